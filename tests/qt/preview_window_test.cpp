/*
 * Drives real preview windows with keys, mouse, wheel and menu actions, and holds the painted and
 * exported pixels against the core's own decode. Each test writes its files into a temporary
 * folder, opens a window on them directly or through the main window, then checks the session's
 * state, the labels and the picture. Dialogs are replaced by a fake whose answers must be set
 * before the action that asks for them. Preview windows outlive the test body and are closed by
 * cleanup(), which also covers a test that returns early at a failed check.
 */
#include "qt/preview_window.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "app/captions.h"
#include "fake_dialogs.h"
#include "preview_files.h"
#include "qt/main_window.h"
#include "qt/picture_area.h"
#include "qt/qt_text.h"
#include "test_files.h"

namespace tavrel::qt::testing {
namespace {

QByteArray ToBytes(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
  // findChild searches the whole tree below the window by object name. A missing widget ends the
  // run here, so callers use the result without a null check.
  auto* widget = window.findChild<Widget*>(name);
  if (widget == nullptr) qFatal("no widget %s", name);
  return widget;
}

QImage Painted(PreviewWindow& window) {
  // grab() renders the whole widget, including what is scrolled out of view. The fixed format
  // gives pixelColor 8-bit channels, which compare equal to the colours built from palette bytes.
  return Find<QWidget>(window, "Picture")->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Ctrl and `notches` of the wheel in the picture's area. Qt hands a wheel
// event over the picture on to the area; one sent from here goes no further
// than where it is sent.
void CtrlWheel(PreviewWindow& window, int notches) {
  QWidget* viewport = Find<QAbstractScrollArea>(window, "PictureArea")->viewport();
  const QPointF at(1, 1);
  // The angle is in eighths of a degree, 120 to a notch, so 2 notches send 240 and -3 send -360.
  // sendEvent returns after the event is handled, so callers can check the zoom at once.
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
}

QList<PreviewWindow*> OpenPreviews() {
  QList<PreviewWindow*> previews;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // A closed window is hidden before it is deleted, so the visibility check leaves it out. The
    // order of topLevelWidgets is not defined; callers sort the list or search it.
    if (auto* preview = qobject_cast<PreviewWindow*>(widget); preview && preview->isVisible()) {
      previews.append(preview);
    }
  }
  return previews;
}

void CloseAllPreviews() {
  // The loop runs over a list of its own, so closing windows does not disturb it. Deletions that
  // closing has posted are then carried out at once instead of waiting for an event loop.
  for (PreviewWindow* preview : OpenPreviews()) preview->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Qt Test runs the slots in the order they are declared, all on this one object. The folder and
// the fake dialogs are therefore shared, and files made by one test are still there for the next,
// which is why the tests use different names.
class PreviewWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  // Qt Test calls this after each test function, whether it passed or failed.
  void cleanup() { CloseAllPreviews(); }
  void bmhIsPaintedAsTheReaderDecodesIt();
  void tilFrameChosenInTheStripIsPaintedAsTheReaderDecodesIt();
  void playRunsOnTheTimerAndKeysReachTheSession();
  void exportWritesTheFrameAndTheSheet();
  void damagedFileShowsItsMessageUntilReloaded();
  void reloadKeepsFrameZoomAndPause();
  void previewsOpenBesideTheMainWindowAndCascade();
  void mainWindowOpensOnePreviewPerFile();

 private:
  // A window for `bytes` written to `name`, shown and active.
  PreviewWindow* Open(const QString& name, const Bytes& bytes);

  QTemporaryDir dir_;
  FakeDialogs fake_;
  QString Path(const QString& relative) const { return dir_.filePath(relative); }
};

void PreviewWindowTest::initTestCase() {
  QVERIFY(dir_.isValid());
  QApplication::setApplicationName(ToQString(app::caption::ApplicationTitle));
  // Closing the last preview would otherwise ask the application to quit while later tests still
  // need its event loop.
  QApplication::setQuitOnLastWindowClosed(false);
}

PreviewWindow* PreviewWindowTest::Open(const QString& name, const Bytes& bytes) {
  // QVERIFY returns without a value, so a function that returns a pointer cannot use it; qFatal
  // stops the run instead.
  if (!WriteFile(Path(name), ToBytes(bytes))) qFatal("cannot write %s", qPrintable(name));
  auto* window = new PreviewWindow(fake_, Path(name));
  window->show();
  // Window shortcuts and keyboard focus need the active window, so keys sent earlier could be
  // lost.
  if (!QTest::qWaitForWindowActive(window)) qFatal("the preview never became active");
  return window;
}

void PreviewWindowTest::bmhIsPaintedAsTheReaderDecodesIt() {
  const Bytes bmh = MakeBmh();
  const DecodedFrame decoded = DecodeBmh(bmh);
  PreviewWindow* window = Open("one.bmh", bmh);
  QCOMPARE(window->windowTitle(), QString("one.bmh - プレビュー"));
  // A BMH holds a single picture: there is nothing to play and no sheet to export.
  QVERIFY(!Find<QWidget>(*window, "PlayPause")->isVisible());
  QVERIFY(!Find<QAction>(*window, "ExportSheet")->isEnabled());

  // A small picture starts at 4x; Ctrl+- and Ctrl with the wheel zoom by whole steps.
  QCOMPARE(Find<QLabel>(*window, "Zoom")->text(), QString("拡大 4×"));
  QVERIFY2(PaintedDifference(Painted(*window), decoded, 4, false).isEmpty(),
           qPrintable(PaintedDifference(Painted(*window), decoded, 4, false)));
  // Three steps down from 4x reach 1x; the two wheel notches below then lead to 3x, and Ctrl with
  // the equals key back to 4x.
  for (int i = 0; i < 3; ++i) QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
  QCOMPARE(window->Session().Zoom(), 1);
  QVERIFY2(PaintedDifference(Painted(*window), decoded, 1, false).isEmpty(),
           qPrintable(PaintedDifference(Painted(*window), decoded, 1, false)));
  CtrlWheel(*window, 2);
  QCOMPARE(window->Session().Zoom(), 3);
  QCOMPARE(Find<QLabel>(*window, "Zoom")->text(), QString("拡大 3×"));
  QVERIFY2(PaintedDifference(Painted(*window), decoded, 3, false).isEmpty(),
           qPrintable(PaintedDifference(Painted(*window), decoded, 3, false)));
  QTest::keyClick(window, Qt::Key_Equal, Qt::ControlModifier);
  QCOMPARE(window->Session().Zoom(), 4);
}

void PreviewWindowTest::tilFrameChosenInTheStripIsPaintedAsTheReaderDecodesIt() {
  const Bytes til = MakeTil(4, {.Compress = true});
  PreviewWindow* window = Open("walk.til", til);
  QVERIFY(window->Session().Playing());

  auto* strip = Find<QListWidget>(*window, "FrameStrip");
  QCOMPARE(strip->count(), 4);
  // visualItemRect is in viewport coordinates, so the click must go to the viewport and not to the
  // list itself.
  QTest::mouseClick(strip->viewport(), Qt::LeftButton, {},
                    strip->visualItemRect(strip->item(2)).center());
  // Choosing a frame stops play; a running timer could otherwise move on from frame 2 before the
  // checks below.
  QVERIFY(!window->Session().Playing());
  QCOMPARE(window->Session().CurrentFrame(), 2u);
  QCOMPARE(strip->currentRow(), 2);
  // The label counts from 1 but the name carries the index from 0, so frame 2 reads 3 / 4 and
  // 02.bmp.
  QCOMPARE(Find<QLabel>(*window, "FrameLabel")->text(), QString("3 / 4  02.bmp"));

  const DecodedFrame decoded = DecodeTilFrame(til, 2);
  QVERIFY2(PaintedDifference(Painted(*window), decoded, 4, true).isEmpty(),
           qPrintable(PaintedDifference(Painted(*window), decoded, 4, true)));
  CtrlWheel(*window, -3);
  QVERIFY2(PaintedDifference(Painted(*window), decoded, 1, true).isEmpty(),
           qPrintable(PaintedDifference(Painted(*window), decoded, 1, true)));
}

void PreviewWindowTest::playRunsOnTheTimerAndKeysReachTheSession() {
  const Bytes til = MakeTil(5, {.Compress = false});
  PreviewWindow* window = Open("play.til", til);
  // A reference, so each later check sees the session as it is at that moment.
  const app::PreviewSession& session = window->Session();
  auto* play = Find<QPushButton>(*window, "PlayPause");
  QCOMPARE(play->text(), QString("一時停止"));
  // Keeps the event loop running until the timer has moved play off the first frame, or fails when
  // the time is up.
  QTRY_VERIFY(session.CurrentFrame() != 0);

  // Space pauses even while the button has the focus.
  play->setFocus();
  // A focused button also clicks itself on Space. If both it and the window toggled play, the two
  // would cancel out and play would still be running.
  QTest::keyClick(play, Qt::Key_Space);
  QVERIFY(!session.Playing());
  QCOMPARE(play->text(), QString("再生"));
  const std::uint32_t paused = session.CurrentFrame();
  // qWait runs the event loop, so a timer that was still ticking would get its chance to change
  // the frame.
  QTest::qWait(300);
  QCOMPARE(session.CurrentFrame(), paused);

  QWidget* area = Find<QWidget>(*window, "PictureArea");
  // A scroll area scrolls on the arrow keys by itself, so this shows that they reach the session
  // even with the focus there.
  area->setFocus();
  QTest::keyClick(area, Qt::Key_Right);
  // Stepping wraps round: from frame 4 of 5, Right leads to (4 + 1) % 5 = 0.
  QCOMPARE(session.CurrentFrame(), (paused + 1) % 5);
  QTest::keyClick(area, Qt::Key_End);
  QCOMPARE(session.CurrentFrame(), 4u);
  QTest::keyClick(area, Qt::Key_Left);
  QCOMPARE(session.CurrentFrame(), 3u);
  QTest::keyClick(area, Qt::Key_Home);
  QCOMPARE(session.CurrentFrame(), 0u);
  const QString difference = PaintedDifference(Painted(*window), DecodeTilFrame(til, 0), 4, true);
  QVERIFY2(difference.isEmpty(), qPrintable(difference));

  // The speed box keeps the keys typed into it, and its value is the speed.
  auto* speed = Find<QSpinBox>(*window, "Speed");
  speed->setFocus();
  QTest::keyClick(speed, Qt::Key_Right);
  QTest::keyClick(speed, Qt::Key_Space);
  // Relies on the steps above having left frame 0 and play paused: Right would have shown frame 1,
  // and Space would have started play.
  QCOMPARE(session.CurrentFrame(), 0u);
  QVERIFY(!session.Playing());
  speed->setValue(25);
  QCOMPARE(session.Speed(), 25);

  play->click();
  QVERIFY(session.Playing());
  // No event loop runs between the click and this line, so the timer cannot tick before the
  // starting frame is noted.
  const std::uint32_t from = session.CurrentFrame();
  QTRY_VERIFY(session.CurrentFrame() != from);
}

void PreviewWindowTest::exportWritesTheFrameAndTheSheet() {
  const Bytes til = MakeTil(3, {.Compress = true});
  PreviewWindow* window = Open("export.til", til);
  QTest::keyClick(window, Qt::Key_Right);
  QTest::keyClick(window, Qt::Key_Right);
  QCOMPARE(window->Session().CurrentFrame(), 2u);

  // Answers for the save dialog, taken in order: one for the frame, one for the sheet. None is
  // left for the third export below, which stands for a cancelled dialog.
  fake_.savePaths = {Path("frame.png"), Path("sheet.png")};
  Find<QAction>(*window, "ExportFrame")->trigger();
  Find<QAction>(*window, "ExportSheet")->trigger();
  QCOMPARE(fake_.suggestedSaves.size(), 2);
  // Neither file existed yet, so no question was asked.
  QVERIFY(fake_.log.isEmpty());

  QImage frame(Path("frame.png"), "PNG");
  QCOMPARE(frame.size(), QSize(6, 4));
  QVERIFY2(ExportedDifference(frame, DecodeTilFrame(til, 2), 0, 0).isEmpty(),
           qPrintable(ExportedDifference(frame, DecodeTilFrame(til, 2), 0, 0)));

  // Three frames on two rows of two; the fourth cell stays transparent.
  QImage sheet(Path("sheet.png"), "PNG");
  QCOMPARE(sheet.size(), QSize(12, 8));
  // Cells fill row by row: frame 1 sits at (6, 0) and frame 2 at (0, 4).
  for (std::uint32_t k = 0; k < 3; ++k) {
    const QString difference =
        ExportedDifference(sheet, DecodeTilFrame(til, k), int(k % 2) * 6, int(k / 2) * 4);
    QVERIFY2(difference.isEmpty(), qPrintable(QString("frame %1: %2").arg(k).arg(difference)));
  }
  for (int y = 4; y < 8; ++y) {
    for (int x = 6; x < 12; ++x) QCOMPARE(sheet.pixelColor(x, y).alpha(), 0);
  }

  // A finished export is told in the facts line.
  QVERIFY(Find<QLabel>(*window, "Facts")->text().startsWith("sheet.pngに書き出しました  TIL"));

  // Cancelling the dialog writes nothing.
  Find<QAction>(*window, "ExportFrame")->trigger();
  // The count still rises: the dialog was opened, and the cancelling happened there.
  QCOMPARE(fake_.suggestedSaves.size(), 3);
  QVERIFY(fake_.log.isEmpty());

  // Over an existing file, the question every conversion asks; No keeps it.
  fake_.savePaths = {Path("sheet.png")};
  fake_.answerYes = false;
  Find<QAction>(*window, "ExportFrame")->trigger();
  QCOMPARE(fake_.log, QStringList{Asked(Path("sheet.png") + "\nは存在します。上書きしますか",
                                        QuestionKind::Information)});
  // Still the size of the sheet; an overwrite would have left a single frame of 6 x 4.
  QCOMPARE(QImage(Path("sheet.png"), "PNG").size(), QSize(12, 8));
  fake_.log.clear();
}

void PreviewWindowTest::reloadKeepsFrameZoomAndPause() {
  PreviewWindow* window = Open("reload.til", MakeTil(4, {.Compress = true}));
  const app::PreviewSession& session = window->Session();
  QTest::keyClick(window, Qt::Key_Right);
  // Moves the zoom off the 4x a small picture opens with, and Right has stopped play, so a reload
  // that started afresh would show.
  QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
  const std::uint32_t frame = session.CurrentFrame();
  const int zoom = session.Zoom();
  QTest::keyClick(window, Qt::Key_F5);
  QCOMPARE(session.CurrentFrame(), frame);
  QCOMPARE(session.Zoom(), zoom);
  QVERIFY(!session.Playing());
  QCOMPARE(Find<QListWidget>(*window, "FrameStrip")->currentRow(), int(frame));
  QCOMPARE(Find<QLabel>(*window, "Zoom")->text(), QString("拡大 %1×").arg(zoom));
  // The other half: with play running again, F5 must leave it running and not pause it.
  Find<QPushButton>(*window, "PlayPause")->click();
  QTest::keyClick(window, Qt::Key_F5);
  QVERIFY(session.Playing());
  QCOMPARE(Find<QPushButton>(*window, "PlayPause")->text(), QString("一時停止"));
}

// Beside the main window (on the 800x600 offscreen screen, left of it), and
// the next one of the same size a step down and right.
void PreviewWindowTest::previewsOpenBesideTheMainWindowAndCascade() {
  QVERIFY(WriteFile(Path("beside/a.til"), ToBytes(MakeTil(2, {.Compress = true}))));
  QVERIFY(WriteFile(Path("beside/c.til"), ToBytes(MakeTil(2, {.Compress = true}))));
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // One inner list is one answer of the file dialog, so both files come from a single choice.
  fake.choices = {QStringList{Path("beside/a.til"), Path("beside/c.til")}};
  Find<QAction>(form, "Preview1")->trigger();
  QList<PreviewWindow*> previews = OpenPreviews();
  QCOMPARE(previews.size(), 2);
  // The cascade moves right, so the smaller x belongs to the preview that was placed first.
  std::sort(previews.begin(), previews.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  QVERIFY(previews[0]->frameGeometry().right() < form.frameGeometry().left());
  QCOMPARE(previews[0]->y(), form.y());
  QCOMPARE(previews[1]->pos() - previews[0]->pos(), QPoint(24, 24));
  for (const PreviewWindow* preview : previews) {
    QVERIFY(preview->screen()->availableGeometry().contains(preview->frameGeometry()));
  }
}

void PreviewWindowTest::damagedFileShowsItsMessageUntilReloaded() {
  const Bytes whole = MakeTil(2, {.Compress = false});
  PreviewWindow* window = Open("cut.til", Bytes(whole.begin(), whole.begin() + 40));
  auto* refusal = Find<QLabel>(*window, "Refusal");
  QVERIFY(refusal->isVisible());
  QCOMPARE(refusal->text(), Path("cut.til") + "\nはtilファイルではありません");
  QVERIFY(!Find<QWidget>(*window, "PictureArea")->isVisible());
  QVERIFY(!Find<QAction>(*window, "ExportFrame")->isEnabled());
  QVERIFY(!Find<QWidget>(*window, "PlayPause")->isVisible());
  QVERIFY(Find<QLabel>(*window, "Facts")->text().startsWith("TIL"));

  QVERIFY(WriteFile(Path("cut.til"), ToBytes(whole)));
  QTest::keyClick(window, Qt::Key_F5);
  // The label was looked up before the reload, so the window must keep the same widget and hide
  // it, not build a new one.
  QVERIFY(!refusal->isVisible());
  QVERIFY(Find<QWidget>(*window, "PictureArea")->isVisible());
  QVERIFY(Find<QWidget>(*window, "PlayPause")->isVisible());
  QCOMPARE(Find<QListWidget>(*window, "FrameStrip")->count(), 2);
  QVERIFY(window->Session().Playing());
  const app::PreviewSession& session = window->Session();
  // Play is running, so the frame is not known beforehand. The timer needs the event loop, which
  // does not run between the grab and the reading of CurrentFrame, so both speak of the same
  // frame.
  const QString difference = PaintedDifference(
      Painted(*window), DecodeTilFrame(whole, session.CurrentFrame()), session.Zoom(), true);
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void PreviewWindowTest::mainWindowOpensOnePreviewPerFile() {
  QVERIFY(WriteFile(Path("menu/a.til"), ToBytes(MakeTil(2, {.Compress = true}))));
  QVERIFY(WriteFile(Path("menu/b.bmh"), ToBytes(MakeBmh())));
  QVERIFY(QFile::link(Path("menu/a.til"), Path("menu/link.til")));
  FakeDialogs fake;
  MainWindow form(fake);
  form.show();
  // Active, not just exposed, because Ctrl+P is sent to this window later.
  QVERIFY(QTest::qWaitForWindowActive(&form));

  const QList<QAction*> items = Find<QMenu>(form, "File1")->actions();
  QCOMPARE(items.size(), 2);
  QCOMPARE(items[1]->objectName(), QString("Preview1"));
  QCOMPARE(items[1]->text(), QString("プレビュー…"));
  QCOMPARE(items[1]->shortcut(), QKeySequence("Ctrl+P"));

  fake.choices = {QStringList{Path("menu/a.til"), Path("menu/b.bmh")}};
  items[1]->trigger();
  QCOMPARE(fake.chooseCalls, 1);
  QStringList titles;
  for (PreviewWindow* preview : OpenPreviews()) titles.append(preview->windowTitle());
  titles.sort();
  QCOMPARE(titles, (QStringList{"a.til - プレビュー", "b.bmh - プレビュー"}));
  PreviewWindow* a = nullptr;
  // The titles checked above include this one, so the search finds it and the pointer is not null
  // afterwards.
  for (PreviewWindow* preview : OpenPreviews()) {
    if (preview->windowTitle().startsWith("a.til")) a = preview;
  }

  // The same file by other names brings its window to the front instead.
  fake.choices = {QStringList{Path("menu/./a.til"), Path("menu/link.til")}};
  // The newly opened previews may have taken the activation, and the shortcut needs the main
  // window active.
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
  QCOMPARE(fake.chooseCalls, 2);
  QCOMPARE(OpenPreviews().size(), 2);
  // The window system may grant activation late, so this waits for it instead of checking once.
  QTRY_COMPARE(QApplication::activeWindow(), a);
  QVERIFY(fake.log.isEmpty());

  // A closed preview opens anew.
  a->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(OpenPreviews().size(), 1);
  fake.choices = {QStringList{Path("menu/a.til")}};
  items[1]->trigger();
  QCOMPARE(OpenPreviews().size(), 2);
}

}  // namespace tavrel::qt::testing

// The Q_OBJECT class stands in a .cpp file, so the moc output has to be included below for its
// meta-object to be built.
QTEST_MAIN(tavrel::qt::testing::PreviewWindowTest)
#include "preview_window_test.moc"
