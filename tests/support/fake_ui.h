#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/ui.h"

namespace tavrel::testing {

// A Ui that records what the core showed and answers questions from a script.
class FakeUi : public Ui {
 public:
  struct Question {
    std::string Text;
    QuestionKind Kind;
  };

  void ShowMessage(const std::string& text) override;
  void ShowCompletion(const std::string& text) override;
  bool AskOverwrite(const std::string& text, QuestionKind kind) override;
  void ProcessMessages() override;
  ConvertOptions Options() override;
  bool StopRequested() override { return stop; }
  std::optional<bool> StandingAnswer() override { return standing; }
  void PathSkipped(const std::string& path, SkipReason reason) override;
  void ProgressChanged(const BatchProgress& progress) override { reports.push_back(progress); }
  void FramesProgressed(std::uint32_t done, std::uint32_t total) override {
    frames.emplace_back(done, total);
  }

  // Answers for the next questions, oldest first; when empty, `defaultAnswer`.
  std::deque<bool> answers;
  bool defaultAnswer = true;
  ConvertOptions options;
  bool stop = false;
  std::optional<bool> standing;  // none: a person may be asked
  std::function<void()> onProcessMessages;

  std::vector<std::string> messages;
  std::vector<std::string> completions;
  std::vector<Question> questions;
  std::vector<std::pair<std::string, SkipReason>> skipped;
  std::vector<BatchProgress> reports;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> frames;
  int pumps = 0;
  int optionReads = 0;
};

}  // namespace tavrel::testing
