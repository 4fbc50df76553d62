#pragma once

#include <cstdio>

#include "cli/cli_options.h"
#include "cli/cli_progress.h"
#include "convert/ui.h"

namespace tavrel::cli {

// The batch's person on a terminal: messages on standard error, the
// completion message on standard output, questions answered by the options or
// asked on the terminal; the progress, when shown, on its own line of
// standard error that every other text clears first.
class CliUi : public Ui {
 public:
  CliUi(const CommandLine& line, bool interactive, std::FILE* in, std::FILE* out, std::FILE* err,
        ProgressLine* progress = nullptr);

  void ShowMessage(const std::string& text) override;
  void ShowCompletion(const std::string& text) override;
  bool AskOverwrite(const std::string& text, QuestionKind kind) override;
  std::optional<bool> StandingAnswer() override;
  void ProcessMessages() override {}
  ConvertOptions Options() override { return options_; }
  bool StopRequested() override;
  void PathSkipped(const std::string& path, SkipReason reason) override;
  void FramesLeftOut(const std::string& leftOut, const std::string& missing) override;
  void OldFramesRemoved(const std::string& folder, const std::string& first,
                        const std::string& last, std::uint32_t count) override;
  void ProgressChanged(const BatchProgress& progress) override;
  void FramesProgressed(std::uint32_t done, std::uint32_t total) override;

 private:
  void ClearProgress();

  ConvertOptions options_;
  Answer answer_;
  bool interactive_;
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  ProgressLine* progress_;
};

// Ctrl+C, SIGTERM and SIGHUP (on Windows Ctrl+C and Ctrl+Break) ask the batch
// to stop before its next path; a second one abandons the running write,
// leaving no temporary file, and a third ends the process at once. A signal
// ignored at start stays ignored. Closing the console window stops the batch
// at once, as two interrupts do (see HandleConsoleEvents).
void InstallInterruptHandler();
bool Interrupted();

}  // namespace tavrel::cli
