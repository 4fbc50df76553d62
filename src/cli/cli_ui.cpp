#include "cli_ui.h"

#include <csignal>
#include <string>

#include "platform.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace tavrel::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

const char* Describe(SkipReason reason) {
  switch (reason) {
    case SkipReason::Missing:
      return "no such file";
    case SkipReason::NoFirstFrame:
      return "no first frame file 00.bmp";
    case SkipReason::Duplicate:
      return "already in this batch";
  }
  return "skipped";
}

bool IsYes(std::string reply) {
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r' || reply.back() == ' ')) {
    reply.pop_back();
  }
  return reply == "y" || reply == "Y" || reply == "yes" || reply == "Yes" || reply == "YES" ||
         reply == "はい";
}

}  // namespace

void InstallInterruptHandler() {
#ifdef _WIN32
  std::signal(SIGINT, OnInterrupt);
#else
  // No SA_RESTART: a question waiting on the terminal returns at once.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
#endif
}

bool Interrupted() { return interrupted != 0; }

CliUi::CliUi(const CommandLine& line, bool interactive, std::FILE* in, std::FILE* out,
             std::FILE* err)
    : options_(line.Options),
      answer_(line.Overwrite),
      interactive_(interactive),
      in_(in),
      out_(out),
      err_(err) {}

void CliUi::ShowMessage(const std::string& text) { WriteText(err_, text + "\n"); }

void CliUi::ShowCompletion(const std::string& text) { WriteText(out_, text + "\n"); }

bool CliUi::AskOverwrite(const std::string& text, QuestionKind /*kind*/) {
  if (Interrupted()) return false;
  switch (answer_) {
    case Answer::Yes:
      WriteText(err_, text + ": yes\n");
      return true;
    case Answer::No:
      WriteText(err_, text + ": no\n");
      return false;
    case Answer::Ask:
      break;
  }
  if (!interactive_) {
    WriteText(err_, text + ": no (not asked: standard input is not a terminal)\n");
    return false;
  }
  WriteText(err_, text + " [y/N] ");
  std::string reply;
  if (!ReadLine(in_, reply)) {
    WriteText(err_, "\n");
    return false;
  }
  return !Interrupted() && IsYes(reply);
}

bool CliUi::StopRequested() { return Interrupted(); }

void CliUi::PathSkipped(const std::string& path, SkipReason reason) {
  WriteText(err_, "tavrel-cli: warning: skipped " + path + " (" + Describe(reason) + ")\n");
}

}  // namespace tavrel::cli
