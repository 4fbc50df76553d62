/*
 * Drives the real main window with fake dialogs that answer at once, and checks its layout, its
 * options and how it runs batches of dropped or opened files. A batch test writes input files,
 * hands their paths to the window and calls RunQueued, which lets the queued batch run to its end;
 * the outcome is then read from the fake's log and from the output files on disk. To act in the
 * middle of a batch, a test sets whilePlain, which the fake calls while a message is up, and uses
 * Later to queue a click, drop or close that arrives when the batch next lets events run.
 */
#include "qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <stdexcept>

#include "app/captions.h"
#include "fake_dialogs.h"
#include "qt/qt_text.h"
#include "test_files.h"

namespace tavrel::qt::testing {
namespace {

// The last message of a batch that ran to its end. A batch stopped by closing the window or by an
// escaping exception does not show it, so its place in the log tells where one batch ends and the
// next begins.
const QString Finished = "終了しました";

// The bare text is what whilePlain receives; NotImage adds the "plain: " prefix under which the
// fake logs it. Hooks compare with the first, log checks with the second.
QString NotImageText(const QString& path) { return path + "\nは画像ファイルではありません"; }
QString NotImage(const QString& path) { return Plain(NotImageText(path)); }

// Drops the paths on the window as a file manager does, with Shift held so
// that the manager proposes to move them. Returns what the window settled on.
Qt::DropAction DropOn(QWidget& window, const QStringList& paths) {
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  QMimeData mime;
  mime.setUrls(urls);
  const QPoint at = window.rect().center();
  // Both actions are offered, so the window has a choice: keeping the proposed move would tell a
  // file manager to delete the originals, and the tests therefore expect a copy.
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(&window, &enter);
  // A real drag delivers no drop to a window that refused the enter event.
  if (!enter.isAccepted()) return Qt::IgnoreAction;
  QDropEvent drop(at, offered, &mime, Qt::LeftButton, Qt::ShiftModifier);
  // Guards the test itself: if Shift did not lead Qt to propose a move, a copy in the result would
  // prove nothing, so this returns a value that fails the callers' comparison.
  if (drop.proposedAction() != Qt::MoveAction) return Qt::IgnoreAction;
  QApplication::sendEvent(&window, &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Runs whatever the window has queued; a batch runs to its end inside this
// call because the fake answers every box at once.
void RunQueued() { QCoreApplication::processEvents(); }

// Runs `action` from the event loop, as a click or drop that arrives while a
// batch lets pending events run.
template <typename Action>
void Later(QObject* context, Action action) {
  // The action does not run here but when events are next processed, and it is dropped if the
  // context has been destroyed by then. Actions queued for the same context run in the order they
  // were queued.
  QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

// Where focus goes from `start` on pressing Tab twice.
QStringList TabStops(QWidget& form, const char* start) {
  form.findChild<QWidget*>(start)->setFocus();
  QStringList stops;
  for (int i = 0; i < 2; ++i) {
    // Each key goes to the widget that has the focus at that moment, so the second Tab starts from
    // where the first one landed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    stops.append(QApplication::focusWidget()->objectName());
  }
  return stops;
}

// Puts the three options into one string, so that a single comparison covers them all and a
// failure shows the whole state. The TIL options are included even while BMH is chosen, because
// they keep their values then.
QString Describe(const ConvertOptions& options) {
  return QString("%1 %2 %3")
      .arg(options.ToBmh ? "BMH" : "TIL", options.Til.Compress ? "compress" : "raw",
           options.Til.FixedFrame ? "fixed" : "free");
}

// Ends the run with the name of the missing widget instead of returning null. A widget that has
// the name but another type counts as missing too.
template <typename Widget>
Widget* Find(QWidget& form, const char* name) {
  auto* widget = form.findChild<Widget*>(name);
  if (widget == nullptr) qFatal("no widget %s", name);
  return widget;
}

}  // namespace

// Each test builds a window and a fake of its own; what they share is the application and the
// temporary folder.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void startState();
  void sizeIsFixed();
  void captionsAreDrawnWithTheWindowFont();
  void optionClicks();
  void dropOfFilesAndFolderRunsOneBatch();
  void dropOfAFolderWithATrailingSlashMakesItsTilBesideIt();
  void dropOfAFolderWithoutItsFirstFrameNamesIt();
  void dropKeepsOrderAndFullLengthPaths();
  void dropIgnoresWhatIsNoLocalFile();
  void dropBringsWindowToFront();
  void fileOpenRunsOneBatchAndCancelNone();
  void progressShowsInTheBandDuringABatch();
  void overwriteQuestion_data();
  void overwriteQuestion();
  void optionsChangedDuringBatch_data();
  void optionsChangedDuringBatch();
  void dropOrOpenDuringBatchIsQueued_data();
  void dropOrOpenDuringBatchIsQueued();
  void closeDuringBatchStopsIt();
  void failureEscapingBatchEndsOnlyThatBatch();

 private:
  // Outputs stay here until the test object is destroyed, so each test keeps to paths of its own:
  // an output left by another would bring up the overwrite question and change the log.
  QTemporaryDir dir_;
  QString Path(const QString& relative) const { return dir_.filePath(relative); }
};

void MainWindowTest::initTestCase() {
  QVERIFY(dir_.isValid());
  QApplication::setApplicationName(ToQString(app::caption::ApplicationTitle));
  // Closing a window in one test must not end the test run.
  QApplication::setQuitOnLastWindowClosed(false);
}

void MainWindowTest::startState() {
  // Declared before the window here and in the other tests, so that it is destroyed after the
  // window that refers to it.
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  QCOMPARE(form.windowTitle(), QString("tavrel Ver.0.01d"));
  // The offscreen screen is 800x600: at 795,125 the window would stand
  // partly off it, so it moves left until it is wholly on it.
  QVERIFY(form.screen()->availableGeometry().contains(form.frameGeometry()));
  // The height fits from there: 125 + 193 = 318 leaves ample room for the menu bar above the form,
  // so only the horizontal position has to change.
  QCOMPARE(form.pos().y(), 125);
  // The form is 181 wide, and 795 + 181 = 976 exceeds 800; to be wholly visible the window can
  // start at 619 at the most.
  QVERIFY(form.pos().x() < 795);
  // The drawn size belongs to the central widget, so the menu bar adds to the window's height and
  // takes nothing from the form.
  QCOMPARE(form.centralWidget()->size(), QSize(181, 193));
  QVERIFY(form.acceptDrops());

  auto* group = Find<QGroupBox>(form, "GroupBox1");
  QCOMPARE(group->parentWidget(), form.centralWidget());
  QCOMPARE(group->title(), QString("BMP to ..."));
  QCOMPARE(group->geometry(), QRect(8, 8, 165, 177));

  // The geometries are relative to the group box, the parent of all four controls.
  struct Expected {
    const char* name;
    QString caption;
    QRect geometry;
    bool checked;
    bool enabled;
  };
  const Expected controls[] = {
      {"RadioButton1", "BMH", {24, 32, 77, 21}, true, true},
      {"RadioButton2", "TIL", {24, 56, 69, 17}, false, true},
      {"CheckBox1", "圧縮する", {40, 72, 75, 27}, true, false},
      {"CheckBox2", "ヌビラカ", {40, 96, 97, 17}, false, false},
  };
  for (const Expected& expected : controls) {
    auto* control = Find<QAbstractButton>(form, expected.name);
    QCOMPARE(control->parentWidget(), group);
    QCOMPARE(control->text(), expected.caption);
    QCOMPARE(control->geometry(), expected.geometry);
    QCOMPARE(control->isChecked(), expected.checked);
    QCOMPARE(control->isEnabled(), expected.enabled);
  }

  QStringList focusChain;
  // The focus chain is a ring through the widgets of the window and has no end marker. Widgets
  // outside the group are skipped, and the walk stops at the fourth one found inside it.
  for (QWidget* w = Find<QWidget>(form, "RadioButton1"); focusChain.size() < 4;
       w = w->nextInFocusChain()) {
    if (w->parentWidget() == group) focusChain.append(w->objectName());
  }
  QCOMPARE(focusChain, (QStringList{"RadioButton1", "RadioButton2", "CheckBox1", "CheckBox2"}));
  // Of the two radio buttons only the selected one is a tab stop, and the
  // check boxes are disabled: Tab has nowhere else to go.
  QCOMPARE(TabStops(form, "RadioButton1"), (QStringList{"RadioButton1", "RadioButton1"}));

  const QList<QAction*> menus = form.menuBar()->actions();
  QCOMPARE(menus.size(), 1);
  QCOMPARE(menus.front()->text(), QString("ファイル"));
  QCOMPARE(menus.front()->menu(), Find<QMenu>(form, "File1"));
  const QList<QAction*> items = menus.front()->menu()->actions();
  QCOMPARE(items.size(), 2);  // "開く", then "プレビュー…"
  QCOMPARE(items.front()->objectName(), QString("Open1"));
  QCOMPARE(items.front()->text(), QString("開く"));
  QCOMPARE(items.front()->shortcut(), QKeySequence("Ctrl+O"));

  // The session must start with what the controls show: "compress" comes from CheckBox1, which is
  // ticked although disabled.
  QCOMPARE(Describe(form.Session().Options()), QString("BMH compress free"));
}

// The controls stand where they were drawn: the window neither resizes nor
// offers to maximise. (The offscreen platform maximises whatever it is told
// to, as no window manager would a window of fixed size: that is not tried.)
void MainWindowTest::sizeIsFixed() {
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const QSize drawn = form.size();
  QCOMPARE(form.minimumSize(), drawn);
  QCOMPARE(form.maximumSize(), drawn);
  QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  // Qt clamps a resize to the minimum and maximum size; with both equal to the drawn size, asking
  // for twice as much changes nothing.
  form.resize(drawn * 2);
  QCOMPARE(form.size(), drawn);
}

void MainWindowTest::captionsAreDrawnWithTheWindowFont() {
  FakeDialogs fake;
  MainWindow form(fake);
  QCOMPARE(form.font().pixelSize(), 12);
  // QFontInfo names the family really in use, which can differ from the one requested when that is
  // not installed.
  const QString family = QFontInfo(form.font()).family();
  QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese),
           qPrintable(family));

  // Every character of every caption must come from the window's own font:
  // a character it lacks is drawn as an empty box or by some other font.
  QStringList captions;
  for (auto* button : form.findChildren<QAbstractButton*>()) captions.append(button->text());
  captions.append(Find<QGroupBox>(form, "GroupBox1")->title());
  for (auto* menu : form.findChildren<QMenu*>()) {
    captions.append(menu->title());
    for (auto* action : menu->actions()) captions.append(action->text());
  }
  // A child can have a font set for it or for its class, and the character check below measures
  // only the window's font. The families must therefore agree for that check to cover the
  // children.
  for (auto* child : form.findChildren<QWidget*>()) {
    QVERIFY2(child->font().family() == form.font().family(),
             qPrintable(child->objectName() + " " + child->metaObject()->className()));
  }
  const QFontMetrics metrics(form.font());
  for (const QString& text : captions) {
    for (const QChar ch : text) QVERIFY2(metrics.inFont(ch), qPrintable(text + ": " + ch));
  }
}

void MainWindowTest::optionClicks() {
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  auto* bmh = Find<QRadioButton>(form, "RadioButton1");
  auto* til = Find<QRadioButton>(form, "RadioButton2");
  auto* compress = Find<QCheckBox>(form, "CheckBox1");
  auto* fixed = Find<QCheckBox>(form, "CheckBox2");

  QTest::mouseClick(fixed, Qt::LeftButton);  // disabled: nothing happens
  QCOMPARE(Describe(form.Session().Options()), QString("BMH compress free"));

  QTest::mouseClick(til, Qt::LeftButton);
  QVERIFY(til->isChecked() && !bmh->isChecked());
  QVERIFY(compress->isEnabled() && fixed->isEnabled());
  // With TIL chosen the check boxes are enabled and become tab stops, so Tab now leaves the radio
  // buttons.
  QCOMPARE(TabStops(form, "RadioButton2"), (QStringList{"CheckBox1", "CheckBox2"}));
  QTest::mouseClick(fixed, Qt::LeftButton);
  QCOMPARE(Describe(form.Session().Options()), QString("TIL compress fixed"));

  QTest::mouseClick(bmh, Qt::LeftButton);
  QVERIFY(bmh->isChecked() && !til->isChecked());
  QVERIFY(!compress->isEnabled() && !fixed->isEnabled());
  // Going back to BMH disables the boxes but keeps their ticks, so a later switch to TIL finds the
  // earlier choice.
  QVERIFY(compress->isChecked() && fixed->isChecked());
  QCOMPARE(Describe(form.Session().Options()), QString("BMH compress fixed"));

  // The arrow keys select the other radio button just as a click does.
  bmh->setFocus();
  QTest::keyClick(bmh, Qt::Key_Down);
  QVERIFY(til->isChecked());
  QVERIFY(compress->isEnabled() && fixed->isEnabled());
  QCOMPARE(Describe(form.Session().Options()), QString("TIL compress fixed"));
}

void MainWindowTest::dropOfFilesAndFolderRunsOneBatch() {
  QVERIFY(WriteFile(Path("drop/frames/00.bmp"), SmallBmp()));
  QVERIFY(WriteFile(Path("drop/frames/01.bmp"), SmallBmp()));
  QVERIFY(WriteFile(Path("drop/pic.bmp"), SmallBmp()));
  QVERIFY(WriteFile(Path("drop/note.txt"), "text"));
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();

  QCOMPARE(DropOn(form, {Path("drop/frames"), Path("drop/pic.bmp"), Path("drop/note.txt")}),
           Qt::CopyAction);
  QVERIFY2(fake.log.isEmpty(), "the batch runs after the drop has been answered");
  RunQueued();

  // One closing message for three dropped paths shows that they ran as a single batch. The two
  // converted items add no message of their own.
  QCOMPARE(fake.log, (QStringList{NotImage(Path("drop/note.txt")), Plain(Finished)}));
  // In BMH mode a dropped folder stands for its first frame alone: 00.bmp is converted and 01.bmp
  // is left as it is.
  QVERIFY(QFile::exists(Path("drop/frames/00.bmh")));
  QVERIFY(!QFile::exists(Path("drop/frames/01.bmh")));
  QVERIFY(QFile::exists(Path("drop/pic.bmh")));
  QVERIFY(!form.Session().BatchRunning());
}

// File managers send a folder as "file:///.../walk/".
void MainWindowTest::dropOfAFolderWithATrailingSlashMakesItsTilBesideIt() {
  QVERIFY(WriteFile(Path("slash/walk/00.bmp"), SmallBmp()));
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  Find<QRadioButton>(form, "RadioButton2")->click();

  QCOMPARE(DropOn(form, {Path("slash/walk") + "/"}), Qt::CopyAction);
  RunQueued();
  QCOMPARE(fake.log, QStringList{Plain(Finished)});
  QVERIFY(QFile::exists(Path("slash/walk.til")));
  // This is the name that results if ".til" is appended to "walk/" with the slash still in place.
  QVERIFY(!QFile::exists(Path("slash/walk/.til")));
}

void MainWindowTest::dropOfAFolderWithoutItsFirstFrameNamesIt() {
  QVERIFY(WriteFile(Path("nofirst/walk/01.bmp"), SmallBmp()));
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();

  QCOMPARE(DropOn(form, {Path("nofirst/walk") + "/"}), Qt::CopyAction);
  RunQueued();
  // The message names the folder without the slash it was dropped with, and the batch still goes
  // on to its closing message.
  QCOMPARE(fake.log, (QStringList{Plain(Path("nofirst/walk") + "\nには00.bmpがありません"),
                                  Plain(Finished)}));
  QVERIFY(!QFile::exists(Path("nofirst/walk/01.bmh")));
}

void MainWindowTest::dropKeepsOrderAndFullLengthPaths() {
  // Far beyond 259 bytes, with names that are not ASCII.
  const QString deep = Path(QString(80, u'長') + "/" + QString(60, u'ふ') + "/最後のファイル.txt");
  // Each of these characters takes three bytes in UTF-8, so the two folder names alone make 240 +
  // 180 = 420 bytes. Each name by itself stays below the 255 bytes that common file systems allow.
  QVERIFY(deep.toUtf8().size() > 400);
  QVERIFY(WriteFile(deep, "text"));
  QVERIFY(WriteFile(Path("order/z.txt"), "text"));
  QVERIFY(WriteFile(Path("order/a.txt"), "text"));
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();

  // This order is neither ascending nor descending by path, so sorting anywhere on the way would
  // show in the log.
  QCOMPARE(DropOn(form, {Path("order/z.txt"), deep, Path("order/a.txt")}), Qt::CopyAction);
  RunQueued();

  QCOMPARE(fake.log, (QStringList{NotImage(Path("order/z.txt")), NotImage(deep),
                                  NotImage(Path("order/a.txt")), Plain(Finished)}));
}

void MainWindowTest::dropIgnoresWhatIsNoLocalFile() {
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  QMimeData mime;
  mime.setUrls({QUrl("https://example.invalid/pic.bmp")});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  QVERIFY(!enter.isAccepted());
  // The second case sends a drop with no enter before it and with plain text instead of URLs. A
  // path written as text is not a dropped file, so no batch may start.
  QMimeData textOnly;
  textOnly.setText("/tmp/pic.bmp");
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &textOnly, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &drop);
  RunQueued();
  QVERIFY(fake.log.isEmpty());
}

void MainWindowTest::dropBringsWindowToFront() {
  QVERIFY(WriteFile(Path("front/note.txt"), "text"));
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  QWidget other;
  other.show();
  other.activateWindow();
  // The other window must really be active first, or finding the form active later would not show
  // that the drop raised it.
  QVERIFY(QTest::qWaitForWindowActive(&other));

  QWidget* activeAtFirstBox = nullptr;
  fake.whilePlain = [&](const QString&) {
    // Only the first box counts: the window has to be in front before the batch shows anything.
    if (activeAtFirstBox == nullptr) activeAtFirstBox = QApplication::activeWindow();
  };
  QCOMPARE(DropOn(form, {Path("front/note.txt")}), Qt::CopyAction);
  RunQueued();

  QCOMPARE(fake.log.size(), 2);
  QCOMPARE(activeAtFirstBox, &form);
}

void MainWindowTest::fileOpenRunsOneBatchAndCancelNone() {
  QVERIFY(WriteFile(Path("open/a.txt"), "text"));
  QVERIFY(WriteFile(Path("open/b.bmp"), SmallBmp()));
  QVERIFY(WriteFile(Path("open/c.txt"), "text"));
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  // A shortcut is delivered to the active window, so Ctrl+O further down depends on this wait.
  QVERIFY(QTest::qWaitForWindowActive(&form));
  auto* open = form.findChild<QAction*>("Open1");
  QVERIFY(open != nullptr);

  // An empty optional is Cancel: the dialog counts as asked for, but no batch runs and not even
  // the closing message appears.
  fake.choices = {std::nullopt};
  open->trigger();
  RunQueued();
  QCOMPARE(fake.chooseCalls, 1);
  QVERIFY(fake.log.isEmpty());

  fake.choices = {QStringList{Path("open/c.txt"), Path("open/b.bmp"), Path("open/a.txt")}};
  open->trigger();
  RunQueued();
  // The files are handled in the order the dialog returned them. b.bmp leaves no entry between the
  // other two because it converts without a message.
  QCOMPARE(fake.log, (QStringList{NotImage(Path("open/c.txt")), NotImage(Path("open/a.txt")),
                                  Plain(Finished)}));
  QVERIFY(QFile::exists(Path("open/b.bmh")));

  // Ctrl+O opens the same dialog; cancelling it again starts nothing.
  QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
  RunQueued();
  // Two triggers and the key make three calls. The fake has no choices left by then, so the third
  // call is answered as Cancel.
  QCOMPARE(fake.chooseCalls, 3);
  QCOMPARE(fake.log.size(), 3);
}

// While a batch runs, the band under the check boxes shows the path of how
// many and a bar, the cursor shows work over the window; all gone once it has ended.
void MainWindowTest::progressShowsInTheBandDuringABatch() {
  const QString a = Path("band/a.txt"), b = Path("band/b.txt");
  for (const QString& path : {a, b}) QVERIFY(WriteFile(path, "text"));
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  auto* text = Find<QLabel>(form, "ProgressText");
  auto* bar = Find<QProgressBar>(form, "ProgressBar");
  auto* group = Find<QGroupBox>(form, "GroupBox1");
  QVERIFY(!text->isVisible() && !bar->isVisible());
  // The band has to lie inside the group's frame and start below the last check box, so that it
  // covers no control when it appears.
  for (const QWidget* band : {static_cast<QWidget*>(text), static_cast<QWidget*>(bar)}) {
    QVERIFY(group->contentsRect().contains(band->geometry()));
    QVERIFY(band->geometry().top() > Find<QWidget>(form, "CheckBox2")->geometry().bottom());
  }

  struct Seen {
    bool visible;
    QString text;
    int value;
    Qt::CursorShape cursor;
  };
  QList<Seen> seen;
  // The widgets are read while each message is up, since they are hidden again when RunQueued
  // returns. Two rejected files and the closing message give three records.
  fake.whilePlain = [&](const QString&) {
    seen.append(
        {text->isVisible() && bar->isVisible(), text->text(), bar->value(), form.cursor().shape()});
  };
  DropOn(form, {a, b});
  RunQueued();

  QCOMPARE(fake.log.size(), 3);
  QCOMPARE(seen.size(), 3);
  QVERIFY(seen[0].visible);
  QCOMPARE(seen[0].text, QString("1/2 a.txt"));
  // The bar counts finished work: the text already says 1/2, but the first file is still being
  // reported.
  QCOMPARE(seen[0].value, 0);
  QCOMPARE(seen[0].cursor, Qt::BusyCursor);
  QCOMPARE(seen[2].text, QString());  // "終了しました" is up: the bar stands full
  QCOMPARE(seen[2].value, app::ProgressView::Whole);
  QVERIFY(!text->isVisible() && !bar->isVisible());
  QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
}

void MainWindowTest::overwriteQuestion_data() {
  QTest::addColumn<bool>("answerYes");
  QTest::newRow("yes replaces the output") << true;
  QTest::newRow("no keeps it") << false;
}

void MainWindowTest::overwriteQuestion() {
  QFETCH(bool, answerYes);
  // The bool becomes a digit, giving "ask-1/" and "ask-0/", so the second row does not meet the
  // output of the first.
  const QString folder = QString("ask-%1/").arg(answerYes);
  const QString output = Path(folder + "pic.bmh");
  QVERIFY(WriteFile(Path(folder + "pic.bmp"), SmallBmp()));
  QVERIFY(WriteFile(output, "old"));
  FakeDialogs fake;
  fake.answerYes = answerYes;
  MainWindow form(fake);
  form.show();

  DropOn(form, {Path(folder + "pic.bmp")});
  RunQueued();

  QCOMPARE(fake.log,
           (QStringList{Asked(output + "\nは存在します。上書きしますか", QuestionKind::Information),
                        Plain(Finished)}));
  // One comparison serves both rows: after yes the content must no longer be "old", after no it
  // must be.
  QCOMPARE(ReadFile(output) == "old", !answerYes);
}

// The batch [note.txt, (other.txt,) sub/pic.bmp]; sub holds 00.bmp too. While the
// first message is up the person clicks a radio button; the click reaches the
// window the next time the batch lets pending events run. A BMP file is
// normalised before that point for its own path and dispatched after it.
void MainWindowTest::optionsChangedDuringBatch_data() {
  QTest::addColumn<bool>("startInTil");
  QTest::addColumn<QStringList>("paths");
  QTest::addColumn<QString>("clicked");
  QTest::addColumn<bool>("bmhWritten");

  const QStringList direct = {"note.txt", "sub/pic.bmp"};
  // The additional file gives the queued click one more chance to arrive. The click is queued
  // during note.txt's message and delivered while other.txt is handled, so the mode has changed
  // before pic.bmp is normalised.
  const QStringList later = {"note.txt", "other.txt", "sub/pic.bmp"};
  QTest::newRow("BMH throughout") << false << direct << QString() << true;
  // Without other.txt the click arrives between the two steps for pic.bmp: it is normalised in BMH
  // mode, keeping its own path, and then dispatched in TIL mode, so no pic.bmh is written.
  QTest::newRow("TIL clicked before pic.bmp is dispatched")
      << false << direct << "RadioButton2" << false;
  QTest::newRow("TIL throughout") << true << later << QString() << false;
  QTest::newRow("BMH clicked before pic.bmp is normalised")
      << true << later << "RadioButton1" << true;
}

void MainWindowTest::optionsChangedDuringBatch() {
  QFETCH(bool, startInTil);
  QFETCH(QStringList, paths);
  QFETCH(QString, clicked);
  QFETCH(bool, bmhWritten);
  // The row's name becomes part of the folder, as in "options-BMH-throughout/", which keeps the
  // rows' outputs apart.
  const QString folder = QString("options-%1/").arg(QTest::currentDataTag()).replace(' ', '-');
  QStringList fullPaths;
  for (const QString& path : paths) fullPaths.append(Path(folder + path));
  QVERIFY(WriteFile(Path(folder + "note.txt"), "text"));
  QVERIFY(WriteFile(Path(folder + "other.txt"), "text"));
  QVERIFY(WriteFile(Path(folder + "sub/00.bmp"), SmallBmp()));
  QVERIFY(WriteFile(Path(folder + "sub/pic.bmp"), SmallBmp()));

  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  if (startInTil) QTest::mouseClick(Find<QRadioButton>(form, "RadioButton2"), Qt::LeftButton);
  if (!clicked.isEmpty()) {
    auto* radio = Find<QRadioButton>(form, qPrintable(clicked));
    fake.whilePlain = [&, radio](const QString& text) {
      // Reacts to the first file's message alone; the later messages also come through this hook
      // and would queue the click again.
      if (text != NotImageText(fullPaths.front())) return;
      // Clicking right here would change the option while the message is still up. Queued, the
      // click arrives at the point where the batch itself lets events run, which is the moment
      // under test.
      Later(radio, [radio] { QTest::mouseClick(radio, Qt::LeftButton); });
    };
  }
  DropOn(form, fullPaths);
  RunQueued();

  // Only the two ends of the log are compared, because what lies between depends on whether the
  // row includes other.txt.
  QCOMPARE(fake.log.front(), NotImage(fullPaths.front()));
  QCOMPARE(fake.log.back(), Plain(Finished));
  QCOMPARE(QFile::exists(Path(folder + "sub/pic.bmh")), bmhWritten);
  QVERIFY(!QFile::exists(Path(folder + "sub/00.bmh")));
}

void MainWindowTest::dropOrOpenDuringBatchIsQueued_data() {
  QTest::addColumn<bool>("byDrop");
  QTest::newRow("drop") << true;
  QTest::newRow("File > Open") << false;
}

void MainWindowTest::dropOrOpenDuringBatchIsQueued() {
  QFETCH(bool, byDrop);
  const QString a = Path("queue/a.txt"), b = Path("queue/b.txt"), c = Path("queue/c.txt");
  for (const QString& path : {a, b, c}) QVERIFY(WriteFile(path, "text"));
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  // Used by the File > Open row alone; the drop row passes the path to DropOn directly.
  fake.choices = {QStringList{c}};
  fake.whilePlain = [&](const QString& text) {
    // Without this condition the message for c would queue c once more, and the batches would not
    // come to an end.
    if (text != NotImageText(a)) return;
    Later(&form, [&] {
      if (byDrop) {
        DropOn(form, {c});
      } else {
        form.findChild<QAction*>("Open1")->trigger();
      }
    });
  };

  DropOn(form, {a, b});
  RunQueued();

  // The new path arrives while the first batch is at work, yet it is not added to that batch: b
  // and the closing message come first, then c runs as a batch with a closing message of its own.
  QCOMPARE(fake.log,
           (QStringList{NotImage(a), NotImage(b), Plain(Finished), NotImage(c), Plain(Finished)}));
  QVERIFY(!form.Session().BatchRunning());
}

void MainWindowTest::closeDuringBatchStopsIt() {
  const QString a = Path("close/a.txt"), b = Path("close/b.txt"), c = Path("close/c.txt");
  for (const QString& path : {a, b, c}) QVERIFY(WriteFile(path, "text"));
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();

  // The defaults are the opposite of what is expected, so the checks fail if the queued inspection
  // never runs.
  struct AfterClose {
    bool seen = false;
    bool visible = false;
    bool stopRequested = false;
    bool answer = true;
  } afterClose;
  fake.whilePlain = [&](const QString&) {
    if (fake.log.size() != 1) return;
    // Both calls are queued for the same window and run in this order, so the second one sees the
    // state just after the close request, with the batch still on the stack.
    Later(&form, [&] { form.close(); });
    Later(&form, [&] {
      afterClose.seen = true;
      afterClose.visible = form.isVisible();
      afterClose.stopRequested = form.Session().StopRequested();
      afterClose.answer = form.Session().AskOverwrite("q", QuestionKind::Confirmation);
      form.Session().ShowMessage("m");
      DropOn(form, {c});
    });
  };

  DropOn(form, {a, b, c});
  RunQueued();

  QVERIFY(afterClose.seen);
  QVERIFY2(afterClose.visible, "the window stays until the batch has ended");
  QVERIFY(afterClose.stopRequested);
  QVERIFY2(!afterClose.answer, "a question after the close declines without being shown");
  // The fake answers no by default, so the false answer alone would not show that the question was
  // held back. The log does: a shown question would add "confirmation: q", the message "plain: m",
  // and the drop of c a batch's messages.
  QCOMPARE(fake.log, QStringList{NotImage(a)});
  QVERIFY(!form.Session().BatchRunning());
  QVERIFY2(!form.isVisible(), "the window closes once the batch has ended");
  // A second round of events shows that the drop made after the close left no batch waiting.
  RunQueued();
  QCOMPARE(fake.log.size(), 1);
}

void MainWindowTest::failureEscapingBatchEndsOnlyThatBatch() {
  const QString a = Path("failure/a.txt");
  QVERIFY(WriteFile(a, "text"));
  int runs = 0;
  // Stands in for RunBatch: the first run throws and later ones do the real work. The counter is
  // held by reference, so copies of the lambda inside the window share it.
  auto runner = [&runs](std::vector<std::string> paths, Ui& ui) {
    if (runs++ == 0) throw std::runtime_error("メモリが足りません");
    return RunBatch(std::move(paths), ui);
  };
  FakeDialogs fake;
  MainWindow form(fake, runner);
  form.show();

  DropOn(form, {a});
  RunQueued();
  // The exception's text reaches the error box unchanged, and the failed batch gives no closing
  // message.
  QCOMPARE(fake.log, QStringList{Failure("メモリが足りません")});

  // Dropping the same file again shows that the window has left the failed batch behind and
  // accepts new work.
  DropOn(form, {a});
  RunQueued();
  QCOMPARE(fake.log, (QStringList{Failure("メモリが足りません"), NotImage(a), Plain(Finished)}));
  QVERIFY(form.isVisible());
}

}  // namespace tavrel::qt::testing

// Creates the QApplication that the widgets need before the test object is built, then runs the
// slots in the order of their declaration.
QTEST_MAIN(tavrel::qt::testing::MainWindowTest)
#include "main_window_test.moc"
