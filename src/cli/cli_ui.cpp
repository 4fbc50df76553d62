#include "cli_ui.h"

#include <csignal>
#include <string>

#ifndef _WIN32
#include <signal.h>
#endif

namespace tavrel::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

const char* Describe(SkipReason reason) {
  switch (reason) {
    case SkipReason::Missing: return "no such file";
    case SkipReason::NoFirstFrame: return "no first frame file 00.bmp";
    case SkipReason::Duplicate: return "already in this batch";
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

void CliUi::ShowMessage(const std::string& text) {
  std::fprintf(err_, "%s\n", text.c_str());
  std::fflush(err_);
}

void CliUi::ShowCompletion(const std::string& text) {
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

bool CliUi::AskOverwrite(const std::string& text, QuestionKind /*kind*/) {
  if (Interrupted()) return false;
  switch (answer_) {
    case Answer::Yes:
      std::fprintf(err_, "%s: yes\n", text.c_str());
      return true;
    case Answer::No:
      std::fprintf(err_, "%s: no\n", text.c_str());
      return false;
    case Answer::Ask: break;
  }
  if (!interactive_) {
    std::fprintf(err_, "%s: no (not asked: standard input is not a terminal)\n", text.c_str());
    return false;
  }
  std::fprintf(err_, "%s [y/N] ", text.c_str());
  std::fflush(err_);
  char reply[64];
  if (std::fgets(reply, sizeof reply, in_) == nullptr) {
    std::fprintf(err_, "\n");
    return false;
  }
  return !Interrupted() && IsYes(reply);
}

bool CliUi::StopRequested() { return Interrupted(); }

void CliUi::PathSkipped(const std::string& path, SkipReason reason) {
  std::fprintf(err_, "tavrel-cli: warning: skipped %s (%s)\n", path.c_str(), Describe(reason));
  std::fflush(err_);
}

}  // namespace tavrel::cli
