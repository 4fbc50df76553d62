/*
 * Checks the message boxes and file dialogs that the Build functions return, by reading their
 * properties and, for the boxes, by showing them and answering as a person would. For questions,
 * questionBox_data crosses the ways to answer with both kinds, and Give turns each into a click, a
 * key press or a close. The boxes are shown without blocking, so a test keeps control, but it must
 * wait until the window is exposed before sending input. Slots run in the order of their
 * declaration, so the test that passes the shared application to InstallJapaneseQtTexts runs last.
 */
#include "qt/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "qt/japanese_texts.h"

namespace tavrel::qt::testing {
enum class Answer { ClickYes, ClickNo, KeyY, KeyN, Enter, Escape, CloseBox };
}  // namespace tavrel::qt::testing

// The columns of questionBox_data hold these enums in QVariants, which needs them declared as
// metatypes. The macro specialises a Qt template and must stand at global scope, so the namespace
// is closed before it and opened again after.
Q_DECLARE_METATYPE(tavrel::QuestionKind)
Q_DECLARE_METATYPE(tavrel::qt::testing::Answer)

namespace tavrel::qt::testing {
namespace {

// Characters that would turn into markup or a mnemonic if the text were not shown as it is.
const QString MessageText = "/tmp/<b>a&b</b>.xyz\nは画像ファイルではありません";

QStringList Captions(const QMessageBox& box) {
  QStringList captions;
  for (const QAbstractButton* button : box.buttons()) captions.append(button->text());
  return captions;
}

QAbstractButton* ButtonCaptioned(const QMessageBox& box, const QString& caption) {
  for (QAbstractButton* button : box.buttons()) {
    if (button->text() == caption) return button;
  }
  // qFatal ends the process, so callers may use the returned pointer without a null check.
  qFatal("no button %s", qPrintable(caption));
}

// Clicks go to a button, but keys go to the box itself: it has to find the button from the bare
// letter without Alt, from its default button for Enter, or from its escape button for Esc.
void Give(QMessageBox& box, Answer answer) {
  switch (answer) {
    case Answer::ClickYes:
      QTest::mouseClick(ButtonCaptioned(box, "はい(&Y)"), Qt::LeftButton);
      break;
    case Answer::ClickNo:
      QTest::mouseClick(ButtonCaptioned(box, "いいえ(&N)"), Qt::LeftButton);
      break;
    case Answer::KeyY:
      QTest::keyClick(&box, Qt::Key_Y);
      break;
    case Answer::KeyN:
      QTest::keyClick(&box, Qt::Key_N);
      break;
    case Answer::Enter:
      QTest::keyClick(&box, Qt::Key_Return);
      break;
    case Answer::Escape:
      QTest::keyClick(&box, Qt::Key_Escape);
      break;
    case Answer::CloseBox:
      box.close();
      break;
  }
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void plainBox();
  void errorBox();
  void questionBox_data();
  void questionBox();
  void boxBlocksOnlyItsOwnWindow();
  void openDialog();
  void saveDialog();
  void openDialogSpeaksJapanese();
};

void DialogsTest::plainBox() {
  const auto box = BuildPlainBox(nullptr, MessageText);
  QCOMPARE(box->windowTitle(), QString("tavrel"));
  QCOMPARE(box->icon(), QMessageBox::NoIcon);
  QCOMPARE(box->textFormat(), Qt::PlainText);
  QCOMPARE(box->text(), MessageText);
  QCOMPARE(Captions(*box), QStringList{"OK"});
  QVERIFY(box->isModal());

  // open() shows the box and returns at once; exec() would wait for an answer that only the lines
  // below can give.
  box->open();
  QVERIFY(QTest::qWaitForWindowExposed(box.get()));
  // A message box with a single button treats Escape as pressing that button.
  QTest::keyClick(box.get(), Qt::Key_Escape);
  QVERIFY(!box->isVisible());
}

void DialogsTest::errorBox() {
  const auto box = BuildErrorBox(nullptr, "bad_alloc");
  QCOMPARE(box->windowTitle(), QString("tavrel"));
  QCOMPARE(box->icon(), QMessageBox::Critical);
  QCOMPARE(box->text(), QString("bad_alloc"));
  QCOMPARE(Captions(*box), QStringList{"OK"});
}

// Seven answers for two kinds make fourteen rows, named like "confirmation, key N". The expected
// result depends on the answer alone; the kind changes just the title and the icon.
void DialogsTest::questionBox_data() {
  QTest::addColumn<QuestionKind>("kind");
  QTest::addColumn<Answer>("answer");
  QTest::addColumn<bool>("yes");
  const struct {
    const char* name;
    Answer answer;
    bool yes;
  } answers[] = {
      {"click Yes", Answer::ClickYes, true},  {"click No", Answer::ClickNo, false},
      {"key Y", Answer::KeyY, true},          {"key N", Answer::KeyN, false},
      {"Enter", Answer::Enter, true},         {"Esc", Answer::Escape, false},
      {"close box", Answer::CloseBox, false},
  };
  for (const auto kind : {QuestionKind::Information, QuestionKind::Confirmation}) {
    for (const auto& a : answers) {
      const char* kindName = kind == QuestionKind::Information ? "information" : "confirmation";
      QTest::addRow("%s, %s", kindName, a.name) << kind << a.answer << a.yes;
    }
  }
}

void DialogsTest::questionBox() {
  QFETCH(QuestionKind, kind);
  QFETCH(Answer, answer);
  QFETCH(bool, yes);
  const bool information = kind == QuestionKind::Information;

  const auto box = BuildQuestionBox(nullptr, MessageText, kind);
  QCOMPARE(box->windowTitle(), QString(information ? "情報" : "確認"));
  QCOMPARE(box->icon(), information ? QMessageBox::Information : QMessageBox::Question);
  QCOMPARE(box->text(), MessageText);
  QCOMPARE(Captions(*box), (QStringList{"はい(&Y)", "いいえ(&N)"}));
  QCOMPARE(box->defaultButton()->text(), QString("はい(&Y)"));
  QVERIFY(box->isModal());

  box->open();
  QVERIFY(QTest::qWaitForWindowExposed(box.get()));
  Give(*box, answer);
  // A key that matches a mnemonic presses its button with a short animation.
  QTRY_VERIFY(!box->isVisible());
  // Read once the box is hidden, when the answer is settled. For "confirmation, Esc" the result
  // must be false, the same as for a click on "いいえ(&N)".
  QCOMPARE(AnsweredYes(*box), yes);
}

// A batch's box keeps the person from the main window, not from a preview.
void DialogsTest::boxBlocksOnlyItsOwnWindow() {
  QPushButton owner("owner");
  QPushButton other("other");
  int ownerClicks = 0;
  int otherClicks = 0;
  connect(&owner, &QPushButton::clicked, [&] { ++ownerClicks; });
  connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
  owner.show();
  other.show();
  QVERIFY(QTest::qWaitForWindowExposed(&other));

  const auto box = BuildPlainBox(&owner, MessageText);
  box->show();  // open() would make any box window-modal; show() keeps what it was built with
  QVERIFY(QTest::qWaitForWindowExposed(box.get()));
  // Clicks as the window system delivers them, through the modal checks.
  for (QWidget* window : {static_cast<QWidget*>(&owner), static_cast<QWidget*>(&other)}) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, window->rect().center());
  }
  QCOMPARE(ownerClicks, 0);
  QCOMPARE(otherClicks, 1);
  // The file dialogs are not shown here: having the modality of the box that the clicks have just
  // tried, they block the same windows.
  for (const auto& dialog : {BuildOpenDialog(&owner), BuildSaveDialog(&owner, "a.png")}) {
    QCOMPARE(dialog->windowModality(), box->windowModality());
  }
}

void DialogsTest::openDialog() {
  const auto dialog = BuildOpenDialog(nullptr);
  QCOMPARE(dialog->nameFilters(),
           (QStringList{"画像ファイル (*.bmp *.bmh *.til)", "すべてのファイル (*)"}));
  QCOMPARE(dialog->selectedNameFilter(), QString("画像ファイル (*.bmp *.bmh *.til)"));
  QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
  QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
}

void DialogsTest::saveDialog() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  // The suggested path is split: its folder becomes the dialog's directory and "walk_03.png" the
  // selected name, though no such file exists.
  const auto dialog = BuildSaveDialog(nullptr, folder.filePath("walk_03.png"));
  QCOMPARE(dialog->nameFilters(), (QStringList{"PNG画像 (*.png)"}));
  QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
  // With this option the dialog accepts the name of an existing file without a question of its
  // own.
  QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
  QCOMPARE(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
  QCOMPARE(dialog->selectedFiles(), (QStringList{folder.filePath("walk_03.png")}));
  // A name typed without a suffix gets this one: "walk" comes back as "walk.png".
  QCOMPARE(dialog->defaultSuffix(), QString("png"));
}

void DialogsTest::openDialogSpeaksJapanese() {
  // The texts go in before the dialog is built, so that labels it takes from Qt during its set-up
  // are looked up among them.
  QVERIFY(InstallJapaneseQtTexts(*QCoreApplication::instance()));
  const auto dialog = BuildOpenDialog(nullptr);
  QCOMPARE(dialog->windowTitle(), QString("開く"));
  QCOMPARE(dialog->labelText(QFileDialog::Reject), QString("キャンセル"));
}

}  // namespace tavrel::qt::testing

// The .moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(tavrel::qt::testing::DialogsTest)
#include "dialogs_test.moc"
