#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "qt/dialogs.h"

namespace tavrel::qt::testing {

// Entries of FakeDialogs::log: what kind of box, then its text.
inline QString Plain(const QString& text) { return "plain: " + text; }
inline QString Asked(const QString& text, QuestionKind kind) {
  return (kind == QuestionKind::Information ? "information: " : "confirmation: ") + text;
}
inline QString Failure(const QString& text) { return "error: " + text; }

// Answers every box at once and records it. `whilePlain` runs when a plain
// message is up, that is in the middle of a batch, to act as the person would
// while the box is shown.
class FakeDialogs final : public Dialogs {
 public:
  QStringList log;
  bool answerYes = false;
  std::function<void(const QString&)> whilePlain;
  std::deque<std::optional<QStringList>> choices;  // one per File > Open; none left is Cancel
  int chooseCalls = 0;
  std::deque<std::optional<QString>> savePaths;  // one per save dialog; none left is Cancel
  QStringList suggestedSaves;

  void ShowPlain(QWidget*, const QString& text) override {
    log.append(Plain(text));
    if (whilePlain) whilePlain(text);
  }
  bool Ask(QWidget*, const QString& text, QuestionKind kind) override {
    log.append(Asked(text, kind));
    return answerYes;
  }
  void ShowError(QWidget*, const QString& text) override { log.append(Failure(text)); }
  std::optional<QStringList> ChooseFiles(QWidget*) override {
    ++chooseCalls;
    if (choices.empty()) return std::nullopt;
    std::optional<QStringList> chosen = choices.front();
    choices.pop_front();
    return chosen;
  }
  std::optional<QString> ChooseSavePath(QWidget*, const QString& suggested) override {
    suggestedSaves.append(suggested);
    if (savePaths.empty()) return std::nullopt;
    std::optional<QString> path = savePaths.front();
    savePaths.pop_front();
    return path;
  }
};

}  // namespace tavrel::qt::testing
