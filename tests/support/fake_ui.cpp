/*
 * Keeps what it is told in public lists and counters for tests to inspect, and replies from values
 * they set beforehand.
 */
#include "fake_ui.h"

namespace tavrel::testing {

void FakeUi::ShowMessage(const std::string& text) { messages.push_back(text); }

void FakeUi::ShowCompletion(const std::string& text) { completions.push_back(text); }

bool FakeUi::AskOverwrite(const std::string& text, QuestionKind kind) {
  questions.push_back({text, kind});
  if (answers.empty()) return defaultAnswer;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void FakeUi::ProcessMessages() {
  ++pumps;
  // An empty std::function throws when called, hence the test; the hook sees `pumps` already
  // counting this call.
  if (onProcessMessages) onProcessMessages();
}

ConvertOptions FakeUi::Options() {
  ++optionReads;
  return options;
}

void FakeUi::PathSkipped(const std::string& path, SkipReason reason) {
  skipped.emplace_back(path, reason);
}

}  // namespace tavrel::testing
