/*
 * Drives a PreviewSession through a fake port and real files in a temporary folder, covering
 * playback, zoom, painting, PNG export, facts and reload. A test writes a small TIL or BMP, opens
 * it, sends keys, timer ticks or direct calls, then checks both the session's own state and what
 * reached the port. The port's answers, such as the screen room, export paths and Yes or No, must
 * be set before the call that asks for them. The pixel values carry frame numbers, so a wrong
 * frame, cell or row order shows up as a wrong colour.
 */
#include "app/preview_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <random>

#include "base/messages.h"
#include "bmp_fixture.h"
#include "byte_compare.h"
#include "temp_dir.h"
#include "til_test_frames.h"

namespace tavrel::app {
namespace {

using testing::TempDir;

// A toolkit that records what the session asked of it. Its "PNG" is the
// pixels themselves, so a test can see what was exported.
class FakePreviewPort final : public PreviewPort {
 public:
  // Calls in the order they came, so back() is the session's latest visible act. Timer calls and
  // path requests are not logged here; they show in timer and suggested.
  std::vector<std::string> log;
  std::optional<int> timer;                            // the running timer's interval
  // Taken from the front, one per export. An entry that is nullopt is a Cancel too.
  std::deque<std::optional<std::string>> exportPaths;  // none left: Cancel
  std::vector<std::string> suggested;
  bool encoderFails = false;
  bool answerYes = false;
  // Large enough that the room never limits the start zoom of the small test pictures.
  layout::Size room{.Width = 4096, .Height = 4096};

  // Runs inside ShowPicture, so a test can check what the session already reports at the moment a
  // window would draw.
  std::function<void()> onShowPicture;
  void ShowPicture() override {
    log.push_back("picture");
    if (onShowPicture) onShowPicture();
  }
  void ShowFrame() override { log.push_back("frame"); }
  void ShowFacts() override { log.push_back("facts"); }
  layout::Size PictureRoom() override { return room; }
  void StartTimer(int milliseconds) override { timer = milliseconds; }
  void StopTimer() override { timer.reset(); }
  std::optional<std::string> ChooseExportPath(const std::string& suggestedPath) override {
    suggested.push_back(suggestedPath);
    if (exportPaths.empty()) return std::nullopt;
    auto path = exportPaths.front();
    exportPaths.pop_front();
    return path;
  }
  std::optional<std::vector<std::uint8_t>> EncodePng(const BgraImage& image) override {
    if (encoderFails) return std::nullopt;
    return image.Pixels;
  }
  void ShowPlain(const std::string& text) override { log.push_back("plain: " + text); }
  bool Ask(const std::string& text, QuestionKind kind) override {
    log.push_back((kind == QuestionKind::Information ? "information: " : "confirmation: ") + text);
    return answerYes;
  }
};

// Palette entry i is (blue i, green 255 - i, red 7).
bmp::Palette TestPalette() {
  // The fourth byte of each entry stays 0, so an alpha of 255 in a painted pixel cannot have come
  // from the palette.
  bmp::Palette palette{};
  for (std::size_t i = 0; i < bmp::PaletteEntries; ++i) {
    palette[i * 4] = static_cast<std::uint8_t>(i);
    palette[i * 4 + 1] = static_cast<std::uint8_t>(255 - i);
    palette[i * 4 + 2] = 7;
  }
  return palette;
}

// Frames of 3x2 whose top-left pixel is the frame number + 1 and whose other
// pixels are 0 (empty), but for the bottom-right one, which is 9.
Bytes WriteTestTil(std::uint32_t frames, const TilOptions& options = {}) {
  const std::int32_t width = options.FixedFrame ? til::FixedWidth : 3;
  const std::int32_t height = options.FixedFrame ? til::FixedHeight : 2;
  std::vector<Bytes> stored;
  for (std::uint32_t k = 0; k < frames; ++k) {
    std::vector<std::uint8_t> topDown(static_cast<std::size_t>(width * height), 0);
    // The number must fit a byte and differ from 0 and from the 9 in the other corner, which holds
    // for up to 8 frames.
    topDown.front() = static_cast<std::uint8_t>(k + 1);
    topDown.back() = 9;
    stored.push_back(testing::StoredPixels(width, height, topDown));
  }
  // The views point into the buffers of stored, so they are made once all frames are in and stored
  // must live until WriteTil returns.
  const std::vector<ByteView> views(stored.begin(), stored.end());
  Bytes file;
  // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
  // functions.
  EXPECT_EQ(WriteTil(views, width, height, TestPalette(), options, file), TilStatus::Ok);
  return file;
}

// Rows run from the top without padding, 4 bytes a pixel: (2, 1) in an image 3 wide starts at (1 *
// 3 + 2) * 4 = 20. The point must lie inside the image. The result is a copy, so the image may be
// a temporary.
std::array<std::uint8_t, 4> PixelAt(const BgraImage& image, std::int32_t x, std::int32_t y) {
  const auto at = image.Pixels.begin() + (static_cast<std::ptrdiff_t>(y) * image.Width + x) * 4;
  return {at[0], at[1], at[2], at[3]};
}

// What TestPalette's entry looks like once painted opaque: index 2 gives blue 2, green 253, red 7,
// alpha 255.
std::array<std::uint8_t, 4> Colour(std::uint8_t index) {
  return {index, static_cast<std::uint8_t>(255 - index), 7, 255};
}

struct PreviewFixture : ::testing::Test {
  TempDir dir;
  FakePreviewPort port;

  // Writes the file and builds the session but loads nothing; the test calls session.Open()
  // itself. Sessions made in one test share the port, and with it the log and the timer.
  PreviewSession Open(const std::string& name, const Bytes& file) {
    dir.Write(name, file);
    return PreviewSession(port, dir.Path(name));
  }
};

TEST_F(PreviewFixture, ATilPlaysOnTheTimerAndGoesRound) {
  PreviewSession session = Open("walk.til", WriteTestTil(3));
  session.Open();
  ASSERT_TRUE(session.HasPicture());
  EXPECT_EQ(session.FrameCount(), 3u);
  EXPECT_TRUE(session.Playing());
  // The speed is in frames a second and the timer in milliseconds, hence the division: 25 a second
  // is 40 ms.
  EXPECT_EQ(port.timer, 1000 / PreviewSession::StartSpeed);
  EXPECT_EQ(session.FrameLabel(), "1 / 3  00.bmp");

  std::vector<std::uint32_t> shown;
  for (int tick = 0; tick < 4; ++tick) {
    session.TimerTicked();
    shown.push_back(session.CurrentFrame());
  }
  // Starting from frame 0, the third tick passes the last of three frames and wraps to 0.
  EXPECT_EQ(shown, (std::vector<std::uint32_t>{1, 2, 0, 1}));

  session.KeyPressed(PreviewKey::PlayPause);
  EXPECT_FALSE(session.Playing());
  EXPECT_FALSE(port.timer);
  session.TimerTicked();  // a tick already queued when the timer stopped
  EXPECT_EQ(session.CurrentFrame(), 1u);

  session.ChooseSpeed(25);
  session.KeyPressed(PreviewKey::PlayPause);
  EXPECT_EQ(port.timer, 40);
  // While playing, a new speed reaches the timer at once, and one above the limit is cut down to
  // it.
  session.ChooseSpeed(1000);
  EXPECT_EQ(session.Speed(), PreviewSession::MaxSpeed);
  EXPECT_EQ(port.timer, 1000 / PreviewSession::MaxSpeed);
}

TEST_F(PreviewFixture, SteppingPausesAndGoesRoundBothWays) {
  PreviewSession session = Open("walk.til", WriteTestTil(3));
  session.Open();
  // From frame 0 a step back wraps to the last frame, 2, and the same key ends the playing.
  session.KeyPressed(PreviewKey::Previous);
  EXPECT_FALSE(session.Playing());
  EXPECT_FALSE(port.timer);
  EXPECT_EQ(session.CurrentFrame(), 2u);
  session.KeyPressed(PreviewKey::Next);
  EXPECT_EQ(session.CurrentFrame(), 0u);
  session.KeyPressed(PreviewKey::Last);
  EXPECT_EQ(session.CurrentFrame(), 2u);
  session.KeyPressed(PreviewKey::First);
  EXPECT_EQ(session.CurrentFrame(), 0u);
  // A chosen frame past the end is held at the last one, not wrapped: 7 modulo 3 would give 1. The
  // label counts from 1, but the name in it counts from 0, so frame 2 reads "3 / 3  02.bmp".
  session.ChooseFrame(7);
  EXPECT_EQ(session.CurrentFrame(), 2u);
  EXPECT_EQ(session.FrameLabel(), "3 / 3  02.bmp");
}

TEST_F(PreviewFixture, ZoomStartsToFitAndStaysWithinItsLimits) {
  PreviewSession small = Open("walk.til", WriteTestTil(2, {.FixedFrame = true}));  // 48x96
  small.Open();
  EXPECT_EQ(small.Zoom(), 4);
  small.ZoomBy(10);
  EXPECT_EQ(small.Zoom(), PreviewSession::MaxZoom);
  // One step down from the limit, which shows that the surplus of the ZoomBy before it was dropped
  // and not kept.
  small.KeyPressed(PreviewKey::ZoomOut);
  EXPECT_EQ(small.Zoom(), PreviewSession::MaxZoom - 1);
  small.ZoomBy(-10);
  EXPECT_EQ(small.Zoom(), PreviewSession::MinZoom);

  PreviewSession large = Open("large.bmp", testing::MakeBmp8(300, 10, {}));
  large.Open();
  // 2x would be 600 pixels wide and still fit the room of 4096, so the room is not the only bound
  // on the start zoom.
  EXPECT_EQ(large.Zoom(), 1);
  EXPECT_FALSE(large.CanPlay());
  EXPECT_FALSE(large.Playing());
}

// Where the screen leaves the window less room, the picture starts smaller:
// no scroll bars at the start where 1x fits.
TEST_F(PreviewFixture, TheStartZoomFitsTheRoomOnTheScreen) {
  const Bytes til = WriteTestTil(2, {.FixedFrame = true});  // 48x96
  struct Case {
    layout::Size Room;
    int Zoom;
  };
  // The largest whole zoom at which both sides fit, up to 4. In 150x300, 3x is 144x288 and fits
  // while 4x is 192x384 and does not; in 1000x200 the height decides, 2x being 192 high and 3x
  // 288. In 40x40 not even 1x fits, and the zoom stays at 1.
  for (const Case c :
       {Case{{.Width = 4096, .Height = 4096}, 4}, Case{{.Width = 150, .Height = 300}, 3},
        Case{{.Width = 1000, .Height = 200}, 2}, Case{{.Width = 40, .Height = 40}, 1}}) {
    port.room = c.Room;
    PreviewSession session = Open("walk.til", til);
    session.Open();
    EXPECT_EQ(session.Zoom(), c.Zoom) << c.Room.Width << "x" << c.Room.Height;
  }
}

TEST_F(PreviewFixture, EmptyTilPixelsShowAsACheckerboardAndOthersInTheirColour) {
  PreviewSession session = Open("walk.til", WriteTestTil(2));
  session.Open();
  const BgraImage image = session.FrameImage(1);
  ASSERT_EQ(image.Width, 3);
  ASSERT_EQ(image.Height, 2);
  EXPECT_EQ(PixelAt(image, 0, 0), Colour(2));
  EXPECT_EQ(PixelAt(image, 2, 1), Colour(9));
  // Equal blue, green and red mean grey. No entry of TestPalette can be grey, since i never equals
  // 255 - i, so this pixel was not painted from the palette. On screen it is opaque, while an
  // export leaves it transparent.
  const auto empty = PixelAt(image, 1, 0);
  EXPECT_EQ(empty[0], empty[1]);
  EXPECT_EQ(empty[1], empty[2]);
  EXPECT_EQ(empty[3], 255);

  // Index 0 of a BMP is a colour like any other.
  PreviewSession bmp = Open("a.bmp", testing::MakeBmp8(2, 1, {0, 5}));
  bmp.Open();
  const BgraImage picture = bmp.FrameImage(0);
  // The fixture's palette is read back from the loaded image, so the test does not depend on its
  // colours. The variable bmp does not hide the namespace here, because a name before :: is looked
  // up among namespaces and types only.
  const bmp::Palette& palette = bmp.Image().Palette();
  EXPECT_EQ(PixelAt(picture, 0, 0),
            (std::array<std::uint8_t, 4>{palette[0], palette[1], palette[2], 255}));
}

// Which cell each frame of a sheet takes, for counts around whole squares.
TEST(SheetLayoutTest, IsAsNearASquareAsWholeRowsAllow) {
  // Columns are the smallest number whose square holds all frames, rows just as many as are then
  // needed: 5 frames need 3 columns and 2 rows, 10 need 4 and 3. With 255 frames one cell of 16x16
  // stays empty.
  const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> cases = {
      {1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 2, 2}, {5, 3, 2}, {9, 3, 3}, {10, 4, 3}, {255, 16, 16}};
  for (const auto& [frames, columns, rows] : cases) {
    const SheetLayout layout = SheetLayoutFor(frames);
    EXPECT_EQ(layout.Columns, columns) << frames << " frames";
    EXPECT_EQ(layout.Rows, rows) << frames << " frames";
  }
}

TEST_F(PreviewFixture, ExportWritesTheFrameOrTheSheetWithEmptyPixelsTransparent) {
  PreviewSession session = Open("walk.til", WriteTestTil(3));
  session.Open();
  session.KeyPressed(PreviewKey::Next);
  // Used in order, so the frame export must come before the sheet export.
  port.exportPaths = {dir.Path("frame.png"), dir.Path("sheet.png")};
  session.ExportFrame();
  session.ExportSheet();
  ASSERT_EQ(port.suggested.size(), 2u);
  // The suggestion lies beside the opened file and carries the frame's number from 0 in two
  // digits.
  EXPECT_EQ(port.suggested[0], dir.Path("walk_01.png"));
  EXPECT_EQ(port.suggested[1], dir.Path("walk_sheet.png"));

  const Bytes frame = dir.Read("frame.png");
  const std::uint8_t transparent[4] = {0, 0, 0, 0};
  ASSERT_EQ(frame.size(), 3u * 2 * 4);
  EXPECT_BYTES_EQ(Colour(2), ByteView(frame).subspan(0, 4));
  EXPECT_BYTES_EQ(transparent, ByteView(frame).subspan(4, 4));
  EXPECT_BYTES_EQ(Colour(9), ByteView(frame).subspan(20, 4));

  // Three frames on a 2x2 grid of 3x2 cells; the fourth cell is empty.
  const Bytes sheet = dir.Read("sheet.png");
  // Two cells of 3 across make 6 pixels, two of 2 down make 4.
  ASSERT_EQ(sheet.size(), 6u * 4 * 4);
  const auto pixel = [&](int x, int y) { return ByteView(sheet).subspan((y * 6 + x) * 4, 4); };
  EXPECT_BYTES_EQ(Colour(1), pixel(0, 0));
  EXPECT_BYTES_EQ(Colour(2), pixel(3, 0));
  // The third frame starts the second row of cells, at (0, 2), and its bottom-right pixel lands at
  // (2, 3).
  EXPECT_BYTES_EQ(Colour(3), pixel(0, 2));
  EXPECT_BYTES_EQ(Colour(9), pixel(2, 3));
  // The last and first pixels of the fourth cell. In a filled cell these two would hold the 9 and
  // the frame number, so finding both transparent shows that no frame was drawn there.
  EXPECT_BYTES_EQ(transparent, pixel(5, 3));
  EXPECT_BYTES_EQ(transparent, pixel(3, 2));
  // rfind from position 0 matches at the start only: the export note stands before the usual
  // facts.
  EXPECT_EQ(session.FactsLine().rfind("sheet.pngに書き出しました  TIL  ", 0), 0u)
      << session.FactsLine();
  EXPECT_EQ(port.log.back(), "facts");
}

// An existing PNG is replaced only on Yes to the question a conversion asks.
TEST_F(PreviewFixture, AnExportOverAnExistingFileAsksFirst) {
  PreviewSession session = Open("a.bmp", testing::MakeBmp8(2, 2, {1, 2, 3, 4}));
  session.Open();
  // A single byte, so the size alone tells whether the file was replaced: 1 if kept, 16 for 2x2
  // pixels of 4 bytes.
  dir.Write("out.png", {7});
  const std::string question =
      "information: " + text::AboutFile(dir.Path("out.png"), text::FileExistsOverwrite);
  for (const bool yes : {false, true}) {
    port.answerYes = yes;
    port.exportPaths = {dir.Path("out.png")};
    session.ExportFrame();
    // After No the question is the last thing logged, so neither a message nor new facts follow
    // it.
    EXPECT_EQ(port.log.back(), yes ? "facts" : question);
    EXPECT_EQ(dir.Read("out.png").size(), yes ? 2u * 2 * 4 : 1u);
  }
  EXPECT_EQ(std::count(port.log.begin(), port.log.end(), question), 2);
  EXPECT_EQ(session.FactsLine().rfind("out.pngに書き出しました", 0), 0u);
  // The export note lasts until the file is loaded again.
  session.Reload();
  EXPECT_EQ(session.FactsLine().find("書き出しました"), std::string::npos);
}

TEST_F(PreviewFixture, AnExportThatFailsSaysSoAndACancelledOneWritesNothing) {
  PreviewSession session = Open("a.bmp", testing::MakeBmp8(2, 2, {1, 2, 3, 4}));
  session.Open();
  session.ExportFrame();  // cancelled
  // The path was asked for even though the answer was Cancel. A BMP's suggestion has no frame
  // number.
  EXPECT_EQ(port.suggested, std::vector<std::string>{dir.Path("a.png")});

  port.encoderFails = true;
  port.exportPaths = {dir.Path("out.png")};
  session.ExportFrame();
  EXPECT_EQ(port.log.back(), "plain: " + text::AboutFile(dir.Path("out.png"), text::CannotWrite));
  // The failed export leaves neither the target nor a partial file in the folder.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a.bmp"});
}

TEST_F(PreviewFixture, ADamagedFileShowsItsMessageAndReloadsOnceMended) {
  Bytes til = WriteTestTil(3);
  const Bytes whole = til;
  til.resize(til.size() - 3);
  PreviewSession session = Open("walk.til", til);
  session.Open();
  EXPECT_FALSE(session.HasPicture());
  EXPECT_EQ(session.Refusal(), text::AboutFile(dir.Path("walk.til"), text::NotTil));
  EXPECT_EQ(session.FrameCount(), 0u);
  EXPECT_FALSE(port.timer);
  session.KeyPressed(PreviewKey::Next);  // nothing to step through
  session.ExportSheet();
  // Without a picture the export ends before the user is asked for a path.
  EXPECT_TRUE(port.suggested.empty());
  EXPECT_EQ(session.FrameImage(0).Width, 0);

  dir.Write("walk.til", whole);
  // What the window draws on ShowPicture already says "playing", at the zoom a fresh open gives.
  port.onShowPicture = [&] {
    EXPECT_TRUE(session.Playing());
    EXPECT_EQ(session.Zoom(), 4);
  };
  // The hook's checks count only if ShowPicture is called; the "picture" entry in the log below
  // proves that it was.
  session.Reload();
  EXPECT_TRUE(session.HasPicture());
  EXPECT_TRUE(session.Playing());
  EXPECT_EQ(port.log.back(), "picture");
  // Frame 0 was already asked for while the file was damaged and gave an empty image, which must
  // not be handed out again after the reload.
  EXPECT_EQ(PixelAt(session.FrameImage(0), 0, 0), Colour(1)) << "the frame painted before is gone";
}

TEST_F(PreviewFixture, AReloadKeepsTheFrameWhereItCanTheZoomAndThePlayState) {
  PreviewSession session = Open("walk.til", WriteTestTil(5));
  session.Open();
  session.ChooseFrame(3);
  session.ZoomBy(-2);
  session.Reload();
  EXPECT_EQ(session.CurrentFrame(), 3u);
  EXPECT_EQ(session.Zoom(), 2);
  // Choosing a frame had paused the playing, and the reload does not start it again.
  EXPECT_FALSE(session.Playing());

  dir.Write("walk.til", WriteTestTil(2));
  session.Reload();
  // Frame 3 no longer exists among two, so the last one is shown.
  EXPECT_EQ(session.CurrentFrame(), 1u);

  session.PlayPause();
  session.Reload();
  EXPECT_TRUE(session.Playing());
  EXPECT_TRUE(port.timer);
  EXPECT_EQ(session.Zoom(), 2);
}

TEST_F(PreviewFixture, TheFactsLineSaysSizeFramesVariantPackingAndRatio) {
  PreviewSession til = Open("walk.til", WriteTestTil(3, {.FixedFrame = true}));
  til.Open();
  const std::string facts = til.FactsLine();
  EXPECT_EQ(facts.rfind("TIL  48×96  3フレーム  ヌビラカ形式  内蔵パレット  HF圧縮  ", 0), 0u)
      << facts;
  // The byte count and the ratio depend on how well the frames pack, so only the wording around
  // them is checked.
  EXPECT_NE(facts.find("バイト（BMPの"), std::string::npos) << facts;

  PreviewSession bmp = Open("a.bmp", testing::MakeBmp8(2, 2, {1, 2, 3, 4}));
  bmp.Open();
  // 14 and 40 bytes of headers, 1,024 of palette and two rows of 2 pixels, each padded to 4 bytes,
  // make 1,086.
  EXPECT_EQ(bmp.FactsLine(), "BMP  2×2  無圧縮  1,086バイト");
  EXPECT_EQ(bmp.Title(), "a.bmp - プレビュー");

  // A file that fails the TIL test tells no variant and no packing.
  PreviewSession damaged = Open("cut.til", Bytes{0xFF, 0xFF, 0, 0, 1, 2, 3, 4});
  damaged.Open();
  EXPECT_EQ(damaged.FactsLine(), "TIL  8バイト") << damaged.FactsLine();
}

}  // namespace
}  // namespace tavrel::app
