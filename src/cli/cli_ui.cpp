#include "cli/cli_ui.h"

#include <algorithm>
#include <csignal>
#include <iterator>
#include <string>

#include "base/messages.h"
#include "cli/cli_texts.h"
#include "cli/platform.h"
#include "io/files.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace tavrel::cli {
namespace {

// Ctrl+C and the signals a terminal or a service manager sends to end a run.
#ifdef _WIN32
constexpr int InterruptSignals[] = {SIGINT, SIGTERM};
#else
constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
#endif
constexpr std::size_t InterruptSignalCount = std::size(InterruptSignals);

volatile std::sig_atomic_t interrupts = 0;
// Set before the handler is installed; a signal that was ignored when the
// program started (nohup) stays ignored.
bool handled[InterruptSignalCount] = {};

void HandleBy(int number, void (*handler)(int)) {
#ifdef _WIN32
  std::signal(number, handler);
#else
  // No SA_RESTART: a question waiting on the terminal returns at once.
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int other : InterruptSignals) sigaddset(&action.sa_mask, other);
  sigaction(number, &action, nullptr);
#endif
}

bool StartedIgnored(int number) {
#ifdef _WIN32
  void (*previous)(int) = std::signal(number, SIG_IGN);
  std::signal(number, previous);
  return previous == SIG_IGN;
#else
  struct sigaction previous {};
  sigaction(number, nullptr, &previous);
  return previous.sa_handler == SIG_IGN;
#endif
}

// The first interrupt lets the running conversion finish and stops the batch
// before its next path. The second makes the running write fail, which
// removes its temporary file, and gives the signals back their default, so
// that a third ends the process at once. False once that default is back.
bool Interrupt() {
  if (interrupts == 0) {
    interrupts = 1;
    return true;
  }
  if (interrupts == 1) {
    interrupts = 2;
    AbandonWrites();
    for (std::size_t i = 0; i < InterruptSignalCount; ++i) {
      if (handled[i]) HandleBy(InterruptSignals[i], SIG_DFL);
    }
    return true;
  }
  return false;
}

extern "C" void OnInterrupt([[maybe_unused]] int number) {
#ifdef _WIN32
  // The runtime has just reset it; the second interrupt sets the default.
  if (interrupts == 0) std::signal(number, OnInterrupt);
#endif
  Interrupt();
}

bool IsYes(std::string reply) {
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r' || reply.back() == ' ')) {
    reply.pop_back();
  }
  return std::find(std::begin(words::YesReplies), std::end(words::YesReplies), reply) !=
         std::end(words::YesReplies);
}

}  // namespace

void InstallInterruptHandler() {
  for (std::size_t i = 0; i < InterruptSignalCount; ++i) {
    handled[i] = !StartedIgnored(InterruptSignals[i]);
  }
  for (std::size_t i = 0; i < InterruptSignalCount; ++i) {
    if (handled[i]) HandleBy(InterruptSignals[i], OnInterrupt);
  }
  HandleConsoleEvents(Interrupt);
}

bool Interrupted() { return interrupts != 0; }

CliUi::CliUi(const CommandLine& line, bool interactive, std::FILE* in, std::FILE* out,
             std::FILE* err, ProgressLine* progress)
    : options_(line.Options),
      answer_(line.Overwrite),
      interactive_(interactive),
      in_(in),
      out_(out),
      err_(err),
      progress_(progress) {}

void CliUi::ClearProgress() {
  if (progress_ != nullptr) progress_->Clear();
}

void CliUi::ProgressChanged(const BatchProgress& progress) {
  if (progress_ != nullptr) progress_->Update(progress);
}

void CliUi::FramesProgressed(std::uint32_t done, std::uint32_t total) {
  if (progress_ != nullptr) progress_->Frames(done, total);
}

void CliUi::ShowMessage(const std::string& text) {
  ClearProgress();
  WriteText(err_, text + "\n");
}

void CliUi::ShowCompletion(const std::string& text) {
  ClearProgress();
  WriteText(out_, text + "\n");
}

bool CliUi::AskOverwrite(const std::string& text, QuestionKind /*kind*/) {
  if (Interrupted()) return false;
  ClearProgress();
  switch (answer_) {
    case Answer::Yes:
      WriteText(err_, text + std::string(words::AnsweredYes) + "\n");
      return true;
    case Answer::No:
      WriteText(err_, text + std::string(words::AnsweredNo) + "\n");
      return false;
    case Answer::Ask:
      break;
  }
  if (!interactive_) {
    WriteText(err_, text + std::string(words::NotAsked) + "\n");
    return false;
  }
  WriteText(err_, text + std::string(words::Prompt));
  std::string reply;
  if (!ReadLine(in_, reply)) {
    WriteText(err_, "\n");
    return false;
  }
  return !Interrupted() && IsYes(reply);
}

// Only a terminal is ever asked.
std::optional<bool> CliUi::StandingAnswer() {
  switch (answer_) {
    case Answer::Yes:
      return true;
    case Answer::No:
      return false;
    case Answer::Ask:
      break;
  }
  if (interactive_) return std::nullopt;
  return false;
}

bool CliUi::StopRequested() { return Interrupted(); }

void CliUi::PathSkipped(const std::string& path, SkipReason reason) {
  ClearProgress();
  WriteText(err_, words::Skipped(path, reason) + "\n");
}

// A warning, like a skipped path: the TIL file was made and the run's status
// stays what the conversions make it.
void CliUi::FramesLeftOut(const std::string& leftOut, const std::string& missing) {
  ClearProgress();
  WriteText(err_, std::string(words::Warning) + leftOut + text::LeftOutBehindGap(missing) + "\n");
}

// A note, not a warning: the replacement did what it should.
void CliUi::OldFramesRemoved(const std::string& folder, const std::string& first,
                             const std::string& last, std::uint32_t count) {
  ClearProgress();
  WriteText(err_, words::OldFramesRemoved(folder, first, last, count) + "\n");
}

}  // namespace tavrel::cli
