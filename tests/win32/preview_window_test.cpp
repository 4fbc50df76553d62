// The Win32 preview window in this process: what it paints, how it plays,
// what it exports, and a damaged file, read back from the window itself.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>
// clang-format on

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/messages.h"
#include "bmp_fixture.h"
#include "formats/bmh_format.h"
#include "formats/bmp.h"
#include "formats/til_format.h"
#include "temp_dir.h"
#include "til_test_frames.h"
#include "win32/main_window.h"
#include "win32/preview_windows.h"
#include "window_probe.h"
#include "windows_text/wide_text.h"

namespace tavrel::win32 {
namespace {

using Microsoft::WRL::ComPtr;
using testing::TempDir;
using Colour = std::array<std::uint8_t, 4>;  // blue, green, red, alpha

constexpr std::int32_t TilWidth = 6;
constexpr std::int32_t TilHeight = 4;
constexpr std::uint32_t TilFrames = 3;

// Entry i is (blue i, green 255 - i, red 40 + i): every index its own colour.
bmp::Palette TestPalette() {
  bmp::Palette palette{};
  for (std::size_t i = 0; i < bmp::PaletteEntries; ++i) {
    palette[i * 4] = static_cast<std::uint8_t>(i);
    palette[i * 4 + 1] = static_cast<std::uint8_t>(255 - i);
    palette[i * 4 + 2] = static_cast<std::uint8_t>(40 + i);
  }
  return palette;
}

// Frame k: index 0 (empty) around a diagonal of k + 1 and a bottom row of 9.
Bytes MakeTil(const TilOptions& options) {
  std::vector<Bytes> stored;
  for (std::uint32_t k = 0; k < TilFrames; ++k) {
    std::vector<std::uint8_t> topDown(TilWidth * TilHeight, 0);
    for (std::int32_t i = 0; i < TilHeight; ++i)
      topDown[i * TilWidth + i + 1] = std::uint8_t(k + 1);
    for (std::int32_t x = 0; x < TilWidth; ++x) topDown[(TilHeight - 1) * TilWidth + x] = 9;
    stored.push_back(testing::StoredPixels(TilWidth, TilHeight, topDown));
  }
  const std::vector<ByteView> views(stored.begin(), stored.end());
  Bytes file;
  EXPECT_EQ(WriteTil(views, TilWidth, TilHeight, TestPalette(), options, file), TilStatus::Ok);
  return file;
}

// What a reader decodes: indexes top-down, and the palette.
struct Decoded {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Indexes;
  bmp::Palette Palette{};
};

std::vector<std::uint8_t> FlipRows(const Bytes& bottomUp, std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> rows;
  for (std::int32_t y = height - 1; y >= 0; --y) {
    const auto from = bottomUp.begin() + std::ptrdiff_t(y) * width;
    rows.insert(rows.end(), from, from + width);
  }
  return rows;
}

Decoded DecodeTilFrame(const Bytes& file, std::uint32_t k) {
  TilContents contents;
  EXPECT_EQ(ReadTil(file, contents), TilStatus::Ok);
  Bytes pixels(std::size_t(contents.Width) * std::size_t(contents.Height));
  EXPECT_TRUE(DrawTilFrame(contents, k, std::size_t(contents.Width), pixels));
  return {contents.Width, contents.Height, FlipRows(pixels, contents.Width, contents.Height),
          contents.Palette};
}

Decoded DecodeBmh(const Bytes& file) {
  Bytes bmpFile;
  EXPECT_EQ(BmhToBmpBytes(file, bmpFile), BmhStatus::Ok);
  BmpImage image;
  EXPECT_EQ(ReadBmp(bmpFile, image), BmpStatus::Ok);
  const std::int32_t height = image.Header.Height < 0 ? -image.Header.Height : image.Header.Height;
  return {image.Header.Width, height, FlipRows(image.Pixels, image.Header.Width, height),
          image.Palette};
}

Colour PaletteColour(const bmp::Palette& palette, std::uint8_t index) {
  const std::size_t at = std::size_t{index} * bmp::PaletteEntrySize;
  return {palette[at], palette[at + 1], palette[at + 2], 255};
}

// Pixels read back, four bytes each as in a 32-bit DIB, rows top-down.
struct Grab {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Pixels;

  Colour At(std::int32_t x, std::int32_t y) const {
    const auto at = Pixels.begin() + (std::ptrdiff_t(y) * Width + x) * 4;
    return {at[0], at[1], at[2], at[3]};
  }
};

// A `width` x `height` 32-bit bitmap that `draw` fills through a device
// context, read back.
template <typename Draw>
Grab Drawn(std::int32_t width, std::int32_t height, Draw draw) {
  Grab grab{width, height, {}};
  if (width <= 0 || height <= 0) return grab;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  draw(dc, screen);
  GdiFlush();
  const auto* bytes = static_cast<const std::uint8_t*>(bits);
  grab.Pixels.assign(bytes, bytes + std::size_t(width) * std::size_t(height) * 4);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return grab;
}

// What the control paints into a bitmap of its client area's size.
Grab PaintedClient(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  return Drawn(client.right, client.bottom, [control](HDC dc, HDC) {
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  });
}

// What the screen shows where `control` is.
Grab OnScreen(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  const std::int32_t width = rect.right - rect.left;
  const std::int32_t height = rect.bottom - rect.top;
  return Drawn(width, height, [&](HDC dc, HDC screen) {
    BitBlt(dc, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  });
}

// Anything drawn: a control painted over with the window's background is one colour.
bool ShowsSomething(const Grab& grab) {
  for (std::int32_t y = 0; y < grab.Height; ++y) {
    for (std::int32_t x = 0; x < grab.Width; ++x) {
      if (grab.At(x, y) != grab.At(0, 0)) return true;
    }
  }
  return false;
}

// A PNG file's pixels read back through the Windows Imaging Component.
std::optional<Grab> ReadPng(const std::string& path) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  UINT width = 0;
  UINT height = 0;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory))) ||
      FAILED(factory->CreateDecoderFromFilename(Widen(path).c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&width, &height))) {
    return std::nullopt;
  }
  Grab grab{std::int32_t(width), std::int32_t(height), {}};
  grab.Pixels.resize(std::size_t(width) * height * 4);
  if (FAILED(converter->CopyPixels(nullptr, width * 4, UINT(grab.Pixels.size()),
                                   grab.Pixels.data()))) {
    return std::nullopt;
  }
  return grab;
}

bool IsGrey(const Colour& colour) {
  return colour[0] == colour[1] && colour[1] == colour[2] && colour[3] != 0;
}

class PreviewWindowTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }

  PreviewWindow& Open(const std::string& name, const Bytes& bytes) {
    dir.Write(name, bytes);
    PreviewWindow* window = previews.Open(dir.Path(name));
    EXPECT_NE(window, nullptr);
    Pump();
    return *window;
  }

  // Runs this thread's messages as the program's loop does, until `condition`
  // holds or the patience runs out.
  template <typename Condition>
  bool PumpUntil(Condition condition) {
    return probe::WaitFor([&] {
      Pump();
      return condition();
    });
  }

  void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (previews.PreTranslate(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  void PressKey(const PreviewWindow& window, WPARAM key, bool control = false) {
    BYTE keys[256]{};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(window.Handle(), WM_KEYDOWN, key, 1);
    Pump();
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
  }

  // Every picture pixel is a zoom x zoom block of its colour, the picture centred.
  void ExpectPainted(const PreviewWindow& window, const Decoded& decoded, std::uint32_t frame) {
    const int zoom = window.Session().Zoom();
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    const Grab grab = PaintedClient(window.PictureHandle());
    ASSERT_GE(grab.Width, decoded.Width * zoom);
    ASSERT_GE(grab.Height, decoded.Height * zoom);
    const std::int32_t left = (grab.Width - decoded.Width * zoom) / 2;
    const std::int32_t top = (grab.Height - decoded.Height * zoom) / 2;
    const app::BgraImage shown = window.Session().FrameImage(frame);
    const bool zeroIsEmpty = window.Session().Image().ZeroIsEmpty();
    for (std::int32_t y = 0; y < decoded.Height; ++y) {
      for (std::int32_t x = 0; x < decoded.Width; ++x) {
        const std::uint8_t index = decoded.Indexes[std::size_t(y) * decoded.Width + x];
        Colour expected = PaletteColour(decoded.Palette, index);
        if (index == 0 && zeroIsEmpty) {
          const auto at = shown.Pixels.begin() + (std::ptrdiff_t(y) * shown.Width + x) * 4;
          expected = {at[0], at[1], at[2], 255};
          EXPECT_TRUE(IsGrey(expected)) << "empty pixel " << x << "," << y;
        }
        for (int dy = 0; dy < zoom; ++dy) {
          for (int dx = 0; dx < zoom; ++dx) {
            Colour painted = grab.At(left + x * zoom + dx, top + y * zoom + dy);
            painted[3] = 255;  // the bitmap's fourth byte is not a colour
            ASSERT_EQ(painted, expected)
                << "pixel " << x << "," << y << " block " << dx << "," << dy;
          }
        }
      }
    }
  }

  TempDir dir;
  PreviewWindows previews;
};

TEST_F(PreviewWindowTest, PaintsABmhAsTheReaderDecodesItAtEveryZoom) {
  const Bytes bmp = testing::MakeBmp8(5, 3, {1, 2, 3, 4, 5, 250, 0, 7, 8, 9, 10, 11, 12, 13, 200});
  BmpHeader header;
  ASSERT_EQ(ParseBmpHeader(bmp, bmp.size(), header), BmpStatus::Ok);
  Bytes bmh;
  ASSERT_EQ(BmpToBmhBytes(bmp, header, bmh), BmhStatus::Ok);
  PreviewWindow& window = Open("絵.bmh", bmh);
  EXPECT_EQ(probe::WindowText(window.Handle()), "絵.bmh - プレビュー");
  EXPECT_EQ(window.Session().Zoom(), 4);
  const Decoded decoded = DecodeBmh(bmh);
  ExpectPainted(window, decoded, 0);

  // Ctrl + wheel, three notches down, turned over the picture.
  PostMessageW(window.PictureHandle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -3 * WHEEL_DELTA), 0);
  ASSERT_TRUE(PumpUntil([&] { return window.Session().Zoom() == 1; }));
  ExpectPainted(window, decoded, 0);
  PressKey(window, VK_ADD, true);
  PressKey(window, VK_OEM_PLUS, true);
  EXPECT_EQ(window.Session().Zoom(), 3);
  ExpectPainted(window, decoded, 0);

  // One window per file, however its name is spelled.
  EXPECT_EQ(previews.Open(dir.Path("絵.BMH")), &window);
  EXPECT_EQ(previews.OpenCount(), 1u);
}

TEST_F(PreviewWindowTest, PaintsEachTilFrameWithTheCheckerboardForEmptyPixels) {
  const Bytes til = MakeTil({.Compress = true});
  PreviewWindow& window = Open("歩く.til", til);
  PressKey(window, VK_SPACE);  // stop the animation at frame 0
  ASSERT_FALSE(window.Session().Playing());
  for (std::uint32_t k = 0; k < TilFrames; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    PressKey(window, VK_HOME);
    for (std::uint32_t step = 0; step < k; ++step) PressKey(window, VK_RIGHT);
    ASSERT_EQ(window.Session().CurrentFrame(), k);
    ExpectPainted(window, DecodeTilFrame(til, k), k);
  }
  PressKey(window, VK_SUBTRACT, true);
  ExpectPainted(window, DecodeTilFrame(til, TilFrames - 1), TilFrames - 1);

  // A click on the strip's first cell shows frame 0.
  HWND strip = FindWindowExW(window.Handle(), nullptr, L"TavrelFrameStrip", nullptr);
  ASSERT_NE(strip, nullptr);
  PostMessageW(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  ASSERT_TRUE(PumpUntil([&] { return window.Session().CurrentFrame() == 0; }));
}

std::string ButtonCaption(const PreviewWindow& window) {
  HWND button = FindWindowExW(window.Handle(), nullptr, L"Button", nullptr);
  return button != nullptr ? probe::WindowText(button) : "";
}

TEST_F(PreviewWindowTest, PlaysOnTheTimerSpacePausesAndArrowsStep) {
  PreviewWindow& window = Open("歩く.til", MakeTil({.Compress = false}));
  ASSERT_TRUE(window.Session().Playing());
  EXPECT_EQ(ButtonCaption(window), "一時停止");
  ASSERT_TRUE(PumpUntil([&] { return window.Session().CurrentFrame() != 0; }))
      << "the animation did not advance";

  PressKey(window, VK_SPACE);
  EXPECT_FALSE(window.Session().Playing());
  EXPECT_EQ(ButtonCaption(window), "再生");
  const std::uint32_t paused = window.Session().CurrentFrame();
  PressKey(window, VK_RIGHT);
  EXPECT_EQ(window.Session().CurrentFrame(), (paused + 1) % TilFrames);
  PressKey(window, VK_END);
  EXPECT_EQ(window.Session().CurrentFrame(), TilFrames - 1);

  // The play button, even with the focus on it, takes Space only once.
  SetFocus(FindWindowExW(window.Handle(), nullptr, L"Button", nullptr));
  PressKey(window, VK_SPACE);
  EXPECT_TRUE(window.Session().Playing());
}

// Larger and smaller again: every control stands inside the window and the
// screen shows each of them, the play row and the facts line included.
TEST_F(PreviewWindowTest, AfterAResizeEveryControlIsLaidOutAndPainted) {
  PreviewWindow& window = Open("歩く.til", MakeTil({.Compress = false}));
  PressKey(window, VK_SPACE);
  SetForegroundWindow(window.Handle());
  for (const SIZE size : {SIZE{900, 700}, SIZE{700, 520}}) {
    SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
    SetWindowPos(window.Handle(), HWND_TOP, 0, 0, size.cx, size.cy, SWP_NOMOVE);
    RECT client{};
    GetClientRect(window.Handle(), &client);
    MapWindowPoints(window.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    for (HWND control : probe::Children(window.Handle())) {
      if (!IsWindowVisible(control) || GetParent(control) != window.Handle()) continue;
      const std::string name = probe::ClassOf(control) + " " + probe::WindowText(control);
      RECT rect{}, inside{};
      GetWindowRect(control, &rect);
      EXPECT_TRUE(IntersectRect(&inside, &rect, &client) && EqualRect(&inside, &rect)) << name;
      EXPECT_TRUE(PumpUntil([&] { return ShowsSomething(OnScreen(control)); }))
          << name << " is not painted";
    }
  }
}

// A picture that fits the screen opens at its zoom with no scroll bar, and
// the rows below it open whole: the play row, the strip and the facts line.
TEST_F(PreviewWindowTest, APictureThatFitsTheScreenOpensWhole) {
  std::vector<std::uint8_t> pixels(640 * 480);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i % 251);
  struct Case {
    const char* Name;
    Bytes File;
    int Zoom;
  };
  const Case cases[] = {{"大きい.bmp", testing::MakeBmp8(640, 480, pixels), 1},
                        {"歩く.til", MakeTil({.Compress = false}), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PreviewWindow& window = Open(c.Name, c.File);
    if (c.Zoom != 0) EXPECT_EQ(window.Session().Zoom(), c.Zoom);
    const LONG_PTR style = GetWindowLongPtrW(window.PictureHandle(), GWL_STYLE);
    EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0) << "a scroll bar shows";
    RECT picture{};
    GetClientRect(window.PictureHandle(), &picture);
    const int zoom = window.Session().Zoom();
    EXPECT_GE(picture.right, window.Session().Image().Width() * zoom);
    EXPECT_GE(picture.bottom, window.Session().Image().Height() * zoom);
    for (HWND control : probe::Children(window.Handle())) {
      if (GetParent(control) != window.Handle()) continue;
      RECT client{}, rect{}, inside{};
      GetClientRect(window.Handle(), &client);
      MapWindowPoints(window.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
      GetWindowRect(control, &rect);
      if (IsWindowVisible(control)) {
        EXPECT_TRUE(IntersectRect(&inside, &rect, &client) && EqualRect(&inside, &rect))
            << probe::ClassOf(control) << " " << probe::WindowText(control);
      }
    }
  }
}

// A damaged file opened by a relative path is named by that path, and the
// same file by its full path is the same window.
TEST_F(PreviewWindowTest, AFileIsNamedAsItWasGiven) {
  dir.Write("壊れ.til", {1, 2, 3});
  wchar_t before[MAX_PATH]{};
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW(Widen(dir.Path()).c_str()));
  PreviewWindow* window = previews.Open("壊れ.til");
  ASSERT_NE(window, nullptr);
  Pump();
  EXPECT_EQ(probe::WindowText(window->PictureHandle()), text::AboutFile("壊れ.til", text::NotTil));
  EXPECT_EQ(previews.Open(dir.Path("壊れ.til")), window);
  SetCurrentDirectoryW(before);
}

// Files of other sizes opened beside the main window, which leaves room only
// on its left: none opens within a cascade step of another.
TEST_F(PreviewWindowTest, PreviewsOfAnySizeBesideTheMainWindowCascade) {
  MainWindow form(previews);
  ASSERT_TRUE(form.Create(GetModuleHandleW(nullptr)));
  std::vector<RECT> opened;
  for (const std::int32_t width : {600, 700, 650}) {
    SCOPED_TRACE(width);
    const std::string name = std::to_string(width) + ".bmp";
    PreviewWindow& window =
        Open(name, testing::MakeBmp8(width, 40, std::vector<std::uint8_t>(width * 40, 1)));
    RECT rect{};
    GetWindowRect(window.Handle(), &rect);
    for (const RECT& other : opened) {
      const bool level = std::abs(rect.top - other.top) < 24;
      const bool aligned =
          std::abs(rect.left - other.left) < 24 || std::abs(rect.right - other.right) < 24;
      EXPECT_FALSE(level && aligned)
          << rect.left << "," << rect.top << " on " << other.left << "," << other.top;
    }
    opened.push_back(rect);
  }
  DestroyWindow(form.Handle());
}

// These run with a window manager on the display (see CMakeLists.txt).
using UnderAWindowManager = PreviewWindowTest;

// Resized and maximised by the window manager, not by the program: the
// window is laid out anew each time.
TEST_F(UnderAWindowManager, ThePreviewFollowsEveryResize) {
  PreviewWindow& window = Open("歩く.til", MakeTil({.Compress = false}));
  PressKey(window, VK_SPACE);
  const std::wstring x11 = probe::X11Window(window.Handle());
  ASSERT_FALSE(x11.empty()) << "no X window";
  for (const probe::ManagerStep& step : probe::ResizesByAWindowManager(x11)) {
    SCOPED_TRACE(step.Name);
    RECT before{};
    GetClientRect(window.Handle(), &before);
    probe::RunOnHost(step.Command);
    ASSERT_TRUE(PumpUntil([&] {
      RECT now{};
      GetClientRect(window.Handle(), &now);
      return !EqualRect(&now, &before);
    })) << "the window manager did not resize the window";
    EXPECT_TRUE(PumpUntil([&] { return probe::LaidOutForItsSize(window.Handle()); }))
        << probe::LaidOutForItsSize(window.Handle()).message();
    for (HWND control : probe::Children(window.Handle())) {
      if (!IsWindowVisible(control) || GetParent(control) != window.Handle()) continue;
      EXPECT_TRUE(PumpUntil([&] { return ShowsSomething(OnScreen(control)); }))
          << probe::ClassOf(control) << " " << probe::WindowText(control) << " is not painted";
    }
  }
}

// The menu item of `caption` in the window's menus, at any depth.
UINT CommandOf(HMENU menu, const std::string& caption) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (UINT id = CommandOf(sub, caption)) return id;
      continue;
    }
    wchar_t text[128]{};
    GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
    if (Narrow(text).starts_with(caption)) return GetMenuItemID(menu, i);
  }
  return 0;
}

// Answers the save dialog with `path` and, when `answer` is given, the
// question "情報" that follows with that button; true once both were answered
// and the command has run to its end.
bool Export(PreviewWindowTest& test, const PreviewWindow& window, UINT command,
            const std::string& path, std::optional<int> answer) {
  std::atomic<bool> named = false;
  std::atomic<bool> asked = !answer.has_value();
  std::atomic<bool> done = false;
  std::thread person([&] {
    probe::WaitFor([&] {
      for (HWND dialog : probe::ProcessWindows(GetCurrentProcessId(), L"#32770")) {
        if (!named && probe::AnswerFileDialog(dialog, Widen(path))) named = true;
        if (named && answer && probe::WindowText(dialog) == "情報") {
          PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(*answer, BN_CLICKED), 0);
          asked = true;
        }
      }
      return (named && asked) || done;
    });
  });
  PostMessageW(window.Handle(), WM_COMMAND, command, 0);
  test.PumpUntil([&] { return named && asked; });
  // Returns once the window has handled the command to its end.
  SendMessageW(window.Handle(), WM_NULL, 0, 0);
  test.PumpUntil([&] { return probe::ProcessWindows(GetCurrentProcessId(), L"#32770").empty(); });
  done = true;
  person.join();
  return named && asked;
}

bool HasControlText(const PreviewWindow& window, const std::string& start) {
  for (HWND control : probe::Children(window.Handle())) {
    if (probe::WindowText(control).starts_with(start)) return true;
  }
  return false;
}

TEST_F(PreviewWindowTest, ExportsFrameAndSheetAsPngsOfTheFrames) {
  const Bytes til = MakeTil({.Compress = true});
  PreviewWindow& window = Open("歩く.til", til);
  PressKey(window, VK_SPACE);
  PressKey(window, VK_RIGHT);
  const std::uint32_t shown = window.Session().CurrentFrame();

  auto expectFrame = [&](const Grab& png, std::uint32_t k, std::int32_t left, std::int32_t top) {
    const Decoded decoded = DecodeTilFrame(til, k);
    for (std::int32_t y = 0; y < TilHeight; ++y) {
      for (std::int32_t x = 0; x < TilWidth; ++x) {
        const std::uint8_t index = decoded.Indexes[std::size_t(y) * TilWidth + x];
        const Colour pixel = png.At(left + x, top + y);
        if (index == 0) {
          EXPECT_EQ(pixel[3], 0) << "frame " << k << " pixel " << x << "," << y;
        } else {
          EXPECT_EQ(pixel, PaletteColour(decoded.Palette, index))
              << "frame " << k << " pixel " << x << "," << y;
        }
      }
    }
  };

  const UINT frameCommand = CommandOf(GetMenu(window.Handle()), "このフレームをPNGに…");
  const UINT sheetCommand = CommandOf(GetMenu(window.Handle()), "全フレームを1枚のPNGに…");
  ASSERT_NE(frameCommand, 0u);
  ASSERT_NE(sheetCommand, 0u);
  struct Case {
    UINT Command;
    const char* Name;
  };
  for (const Case c : {Case{frameCommand, "こま.png"}, Case{sheetCommand, "一枚.png"}}) {
    ASSERT_TRUE(Export(*this, window, c.Command, dir.Path(c.Name), std::nullopt)) << c.Name;
  }
  EXPECT_TRUE(HasControlText(window, "一枚.pngに書き出しました  TIL"))
      << "a finished export is told in the facts line";

  // Over an existing file, the question every conversion asks: No keeps it.
  const Bytes before = dir.Read("一枚.png");
  ASSERT_TRUE(Export(*this, window, frameCommand, dir.Path("一枚.png"), IDNO));
  EXPECT_EQ(dir.Read("一枚.png"), before);

  const std::optional<Grab> frame = ReadPng(dir.Path("こま.png"));
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->Width, TilWidth);
  ASSERT_EQ(frame->Height, TilHeight);
  expectFrame(*frame, shown, 0, 0);

  const std::optional<Grab> sheet = ReadPng(dir.Path("一枚.png"));
  ASSERT_TRUE(sheet);
  const app::SheetLayout layout = app::SheetLayoutFor(TilFrames);
  ASSERT_EQ(sheet->Width, std::int32_t(layout.Columns) * TilWidth);
  ASSERT_EQ(sheet->Height, std::int32_t(layout.Rows) * TilHeight);
  for (std::uint32_t k = 0; k < TilFrames; ++k) {
    expectFrame(*sheet, k, std::int32_t(k % layout.Columns) * TilWidth,
                std::int32_t(k / layout.Columns) * TilHeight);
  }
}

TEST_F(PreviewWindowTest, ADamagedTilShowsItsMessageUntilF5AfterMending) {
  const Bytes whole = MakeTil({.Compress = false});
  Bytes cut = whole;
  cut.resize(cut.size() - 3);
  PreviewWindow& window = Open("壊れ.til", cut);
  EXPECT_EQ(probe::WindowText(window.PictureHandle()),
            text::AboutFile(dir.Path("壊れ.til"), text::NotTil));
  EXPECT_FALSE(
      IsWindowVisible(FindWindowExW(window.Handle(), nullptr, L"TavrelFrameStrip", nullptr)));
  PressKey(window, VK_SPACE);  // nothing to play
  EXPECT_FALSE(window.Session().Playing());

  dir.Write("壊れ.til", whole);
  PressKey(window, VK_F5);
  EXPECT_EQ(probe::WindowText(window.PictureHandle()), "");
  EXPECT_TRUE(
      IsWindowVisible(FindWindowExW(window.Handle(), nullptr, L"TavrelFrameStrip", nullptr)));
  EXPECT_TRUE(window.Session().Playing());
  PressKey(window, VK_SPACE);
  ExpectPainted(window, DecodeTilFrame(whole, window.Session().CurrentFrame()),
                window.Session().CurrentFrame());
}

TEST_F(PreviewWindowTest, F5KeepsTheFrameTheZoomAndThePlayState) {
  PreviewWindow& window = Open("歩く.til", MakeTil({.Compress = true}));
  PressKey(window, VK_SPACE);
  PressKey(window, VK_RIGHT);
  PressKey(window, VK_SUBTRACT, true);
  const std::uint32_t frame = window.Session().CurrentFrame();
  const int zoom = window.Session().Zoom();
  PressKey(window, VK_F5);
  EXPECT_EQ(window.Session().CurrentFrame(), frame);
  EXPECT_EQ(window.Session().Zoom(), zoom);
  EXPECT_FALSE(window.Session().Playing());
  EXPECT_TRUE(HasControlText(window, std::to_string(frame + 1) + " / 3"));
  PressKey(window, VK_SPACE);
  PressKey(window, VK_F5);
  EXPECT_TRUE(window.Session().Playing());
  EXPECT_EQ(ButtonCaption(window), "一時停止");
}

// Without a main window the first opens at the work area's top left; every
// next one a step down and right, never on another. Beside a main window, it
// stands clear of it.
TEST_F(PreviewWindowTest, NewWindowsCascadeAndOpenBesideTheMainWindow) {
  PreviewWindow& first = Open("a.til", MakeTil({.Compress = true}));
  PreviewWindow& second = Open("b.til", MakeTil({.Compress = true}));
  RECT a{}, b{};
  GetWindowRect(first.Handle(), &a);
  GetWindowRect(second.Handle(), &b);
  EXPECT_GT(b.left, a.left);
  EXPECT_EQ(b.left - a.left, b.top - a.top);

  MainWindow form(previews);
  ASSERT_TRUE(form.Create(GetModuleHandleW(nullptr)));
  PreviewWindow& beside = Open("c.til", MakeTil({.Compress = true}));
  RECT main{}, c{};
  GetWindowRect(form.Handle(), &main);
  GetWindowRect(beside.Handle(), &c);
  EXPECT_TRUE(c.right <= main.left || c.left >= main.right)
      << c.left << ".." << c.right << " beside " << main.left << ".." << main.right;
  EXPECT_EQ(c.top, main.top);
  DestroyWindow(form.Handle());
}

// Menus cannot be read from another process under wine: the main window's is
// read here. Its File menu gains the preview right after Open, and nothing else.
TEST(MainWindowMenu, FileOffersThePreviewAfterOpen) {
  PreviewWindows previews;
  MainWindow form(previews);
  ASSERT_TRUE(form.Create(GetModuleHandleW(nullptr)));
  HMENU bar = GetMenu(form.Handle());
  ASSERT_EQ(GetMenuItemCount(bar), 1);
  HMENU file = GetSubMenu(bar, 0);
  std::vector<std::string> items;
  for (int i = 0; i < GetMenuItemCount(file); ++i) {
    wchar_t text[128]{};
    GetMenuStringW(file, UINT(i), text, 128, MF_BYPOSITION);
    items.push_back(Narrow(text));
  }
  EXPECT_EQ(items, (std::vector<std::string>{"開く\tCtrl+O", "プレビュー…\tCtrl+P"}));
  EXPECT_EQ(GetMenuItemID(file, 1), UINT(PreviewCommand));
  DestroyWindow(form.Handle());
}

// This test carries the program's resources: its windows show the program's icon.
TEST_F(PreviewWindowTest, WindowsShowTheProgramsIcon) {
  MainWindow form(previews);
  ASSERT_TRUE(form.Create(GetModuleHandleW(nullptr)));
  PreviewWindow& preview = Open("a.til", MakeTil({.Compress = true}));
  const HANDLE programs =
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED);
  ASSERT_NE(programs, nullptr);
  for (HWND window : {form.Handle(), preview.Handle()}) {
    EXPECT_EQ(reinterpret_cast<HANDLE>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)), programs);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
  }
  DestroyWindow(form.Handle());
}

}  // namespace
}  // namespace tavrel::win32
