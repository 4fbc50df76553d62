// The real program, driven from another process as a person would drive
// it: drops, clicks, and answers to its boxes by key or by the close button.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/messages.h"
#include "bmp_fixture.h"
#include "convert/bmh_convert.h"
#include "convert/til_convert.h"
#include "fake_ui.h"
#include "run_process.h"
#include "temp_dir.h"
#include "test_drop.h"
#include "win32/main_window.h"
#include "win32/preview_window.h"
#include "window_probe.h"
#include "windows_text/wide_text.h"

namespace tavrel::win32 {
namespace {
using probe::Children;
using probe::ClassOf;
using probe::WaitFor;
using probe::WindowText;
using testing::TempDir;

std::wstring ExecutableBeside(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(self).parent_path() / name).wstring();
}

// The program beside this test: tavrel.exe, or the same with the way in for
// drops that tests take; nothing when it did not start.
PROCESS_INFORMATION StartTavrel(const std::wstring& arguments,
                                const wchar_t* program = L"tavrel_hooked.exe") {
  std::wstring command = L"\"" + ExecutableBeside(program) + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return {};
  }
  return process;
}

// What a box shows, read back from its window.
struct Box {
  HWND Window = nullptr;
  std::string Title;
  std::string Text;
  std::vector<std::string> Buttons;
  int DefaultId = 0;
};

enum class Answer { Enter, Escape, KeyY, KeyN, CloseButton };

class WindowSelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    process_ = StartTavrel(L"");
    ASSERT_NE(process_.hProcess, nullptr);
    ASSERT_TRUE(WaitFor([&] {
      form_ = FindOwnWindow(WindowClassName);
      return form_ != nullptr && WindowText(form_) == "tavrel Ver.0.01d";
    })) << "the window did not appear";
  }

  void TearDown() override {
    if (process_.hProcess == nullptr) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      PostMessageW(form_, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(process_.hProcess, 10000) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 1);
      }
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }

  void Drop(const std::vector<std::string>& paths) {
    std::wstring list;
    for (const std::string& path : paths) list += Widen(path) + L'\0';
    COPYDATASTRUCT data{TestDropTag, static_cast<DWORD>(list.size() * sizeof(wchar_t)),
                        list.data()};
    ASSERT_TRUE(SendMessageW(form_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
  }

  // The next box the window shows.
  Box NextBox() {
    Box box;
    WaitFor([&] {
      box.Window = FindBox();
      return box.Window != nullptr;
    });
    if (box.Window == nullptr) return box;
    box.Title = WindowText(box.Window);
    for (HWND child : Children(box.Window)) {
      if (ClassOf(child) == "Button") box.Buttons.push_back(WindowText(child));
      if (ClassOf(child) == "Static" && !WindowText(child).empty()) box.Text = WindowText(child);
    }
    box.DefaultId = LOWORD(SendMessageW(box.Window, DM_GETDEFID, 0, 0));
    return box;
  }

  HWND FindBox() const { return FindOwnWindow(L"#32770"); }

  // A visible top-level window of this test's tavrel.exe: other runs may
  // share the wine server.
  HWND FindOwnWindow(const wchar_t* className) const {
    const std::vector<HWND> found = probe::ProcessWindows(process_.dwProcessId, className);
    return found.empty() ? nullptr : found.front();
  }

  // Answers as the keyboard or the title bar would, then waits for the box to go.
  static void Give(const Box& box, Answer answer) {
    switch (answer) {
      case Answer::Enter:
        PostMessageW(box.Window, WM_KEYDOWN, VK_RETURN, 0);
        break;
      case Answer::Escape:
        PostMessageW(box.Window, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
      case Answer::KeyY:
        PostMessageW(box.Window, WM_CHAR, 'y', 0);
        break;
      case Answer::KeyN:
        PostMessageW(box.Window, WM_CHAR, 'n', 0);
        break;
      case Answer::CloseButton:
        PostMessageW(box.Window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box.Window); })) << "the box stayed";
  }

  void ExpectPlain(const std::string& text, Answer answer) {
    const Box box = NextBox();
    ASSERT_NE(box.Window, nullptr) << "no box for " << text;
    EXPECT_EQ(box.Title, "tavrel");
    EXPECT_EQ(box.Text, text);
    EXPECT_EQ(box.Buttons, std::vector<std::string>{"OK"});
    Give(box, answer);
  }

  // The control of tavrel.exe's window thread that has the keyboard focus.
  HWND FocusedControl() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(process_.dwThreadId, &info) ? info.hwndFocus : nullptr;
  }

  // A key pressed and released on the control with the focus, as the
  // keyboard delivers it, through the window's message loop.
  void PressKey(WPARAM key) const {
    HWND target = FocusedControl();
    ASSERT_NE(target, nullptr) << "no control has the focus";
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
  }

  bool Checked(const char* caption) const {
    return SendMessageW(Control(caption), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  HWND Control(const char* caption) const {
    for (HWND child : Children(form_)) {
      if (WindowText(child) == caption) return child;
    }
    ADD_FAILURE() << "no control " << caption;
    return nullptr;
  }

  PROCESS_INFORMATION process_{};
  HWND form_ = nullptr;
  TempDir dir;
};

Bytes Converted(const Bytes& bmp) {
  TempDir scratch;
  scratch.Write("x.bmp", bmp);
  testing::FakeUi ui;
  EXPECT_EQ(BmpToBmh(scratch.Path("x.bmp"), ui), Outcome::Converted);
  return scratch.Read("x.bmh");
}

TEST_F(WindowSelfTest, StartsAsDrawn) {
  RECT client{};
  GetClientRect(form_, &client);
  EXPECT_EQ(client.right, 181);
  EXPECT_EQ(client.bottom, 193);

  struct Expected {
    const char* Caption;
    RECT Rect;
    bool Enabled;
    bool Checked;
  };
  const Expected controls[] = {
      {"BMP to ...", {8, 8, 173, 185}, true, false},
      {"BMH", {32, 40, 109, 61}, true, true},
      {"TIL", {32, 64, 101, 81}, true, false},
      {"圧縮する", {48, 80, 123, 107}, false, true},
      {"ヌビラカ", {48, 104, 145, 121}, false, false},
  };
  const std::vector<HWND> children = Children(form_);
  ASSERT_EQ(children.size(), std::size(controls) + 2) << "the band of a batch's work follows";
  for (std::size_t i = std::size(controls); i < children.size(); ++i) {
    EXPECT_FALSE(IsWindowVisible(children[i])) << "the band shows while no batch runs";
  }
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    const Expected& expected = controls[i];
    EXPECT_EQ(WindowText(children[i]), expected.Caption) << "tab order " << i;
    RECT rect{};
    GetWindowRect(children[i], &rect);
    MapWindowPoints(nullptr, form_, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_TRUE(EqualRect(&rect, &expected.Rect)) << expected.Caption;
    EXPECT_EQ(IsWindowEnabled(children[i]) != FALSE, expected.Enabled) << expected.Caption;
    if (i > 0) {
      EXPECT_EQ(SendMessageW(children[i], BM_GETCHECK, 0, 0) == BST_CHECKED, expected.Checked)
          << expected.Caption;
    }
  }

  // Menus do not cross processes under wine; the bar is there, its captions
  // come from the shared texts.
  EXPECT_NE(GetMenu(form_), nullptr);

  // TIL enables the two boxes, BMH disables them again; the ticks stay.
  SendMessageW(Control("TIL"), BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(Control("圧縮する")) && IsWindowEnabled(Control("ヌビラカ")));
  SendMessageW(Control("BMH"), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowEnabled(Control("圧縮する")) || IsWindowEnabled(Control("ヌビラカ")));
  EXPECT_EQ(SendMessageW(Control("圧縮する"), BM_GETCHECK, 0, 0), BST_CHECKED);
}

// Run on screens of more than one size: the window keeps its designed place
// where it fits the work area whole there, and otherwise lies wholly on it.
TEST_F(WindowSelfTest, StartsWhollyOnItsScreen) {
  RECT outer{};
  GetWindowRect(form_, &outer);
  const RECT work = probe::WorkAreaOf(form_);
  const LONG width = outer.right - outer.left;
  const LONG height = outer.bottom - outer.top;
  if (795 + width <= work.right && 125 + height <= work.bottom) {
    EXPECT_EQ(outer.left, 795);
    EXPECT_EQ(outer.top, 125);
  } else {
    RECT inside{};
    EXPECT_TRUE(IntersectRect(&inside, &outer, &work) && EqualRect(&inside, &outer))
        << outer.left << "," << outer.top << " " << width << "x" << height << " on a work area of "
        << work.right - work.left << "x" << work.bottom - work.top;
    EXPECT_EQ(outer.top, 125) << "only as far as it must";
  }
}

// One drop of Japanese names; the question is answered in every way there is.
TEST_F(WindowSelfTest, DroppedFilesAreConvertedAndOnlyYesReplaces) {
  const Bytes bmp = testing::MakeBmp8(5, 3, {1, 2, 3, 4, 5});
  dir.Write("絵.bmp", bmp);
  dir.Write("メモ.txt", {1});
  const Bytes expected = Converted(bmp);
  struct Case {
    Answer Given;
    bool Replaces;
  };
  for (const Case c :
       {Case{Answer::Escape, false}, Case{Answer::CloseButton, false}, Case{Answer::KeyN, false},
        Case{Answer::KeyY, true}, Case{Answer::Enter, true}}) {
    SCOPED_TRACE(static_cast<int>(c.Given));
    dir.Write("絵.bmh", {7});
    Drop({dir.Path("絵.bmp"), dir.Path("メモ.txt")});

    const Box question = NextBox();
    ASSERT_NE(question.Window, nullptr);
    EXPECT_EQ(question.Title, "情報");
    EXPECT_EQ(question.Text, text::AboutFile(dir.Path("絵.bmh"), text::FileExistsOverwrite));
    EXPECT_EQ(question.Buttons, (std::vector<std::string>{"はい(&Y)", "いいえ(&N)"}));
    EXPECT_EQ(question.DefaultId, IDYES);
    Give(question, c.Given);

    ExpectPlain(text::AboutFile(dir.Path("メモ.txt"), text::NotImageFile), Answer::Enter);
    ExpectPlain(std::string(text::Finished), Answer::Escape);
    EXPECT_EQ(dir.Read("絵.bmh"), c.Replaces ? expected : Bytes{7});
    EXPECT_TRUE(WaitFor([&] { return FocusedControl() == Control("BMH"); }))
        << "the checked radio button lost the focus to the boxes";
  }
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"メモ.txt", "絵.bmh", "絵.bmp"}));
}

TEST_F(WindowSelfTest, TilModeTurnsADroppedFolderIntoATilFile) {
  dir.MakeFolder("歩く");
  dir.Write("歩く/00.bmp", testing::MakeBmp8(4, 4, {1, 2, 3}));
  dir.Write("歩く/01.bmp", testing::MakeBmp8(4, 4, {0, 0, 5}));
  TempDir reference;
  reference.MakeFolder("w");
  reference.Write("w/00.bmp", dir.Read("歩く/00.bmp"));
  reference.Write("w/01.bmp", dir.Read("歩く/01.bmp"));
  testing::FakeUi ui;
  ASSERT_EQ(FramesToTil(reference.Path("w/00.bmp"), {.Compress = true, .FixedFrame = false}, ui),
            Outcome::Converted);

  SendMessageW(Control("TIL"), BM_CLICK, 0, 0);
  Drop({dir.Path("歩く")});
  ExpectPlain(std::string(text::Finished), Answer::Enter);
  EXPECT_EQ(dir.Read("歩く.til"), reference.Read("w.til"));

  Drop({dir.Path("歩く/01.bmp")});
  const Box question = NextBox();
  ASSERT_NE(question.Window, nullptr);
  EXPECT_EQ(question.Title, "確認");
  EXPECT_EQ(question.Text, text::AboutFile(dir.Path("歩く.til"), text::TilFileExistsOverwrite));
  EXPECT_EQ(question.Buttons, (std::vector<std::string>{"はい(&Y)", "いいえ(&N)"}));
  Give(question, Answer::KeyN);
  ExpectPlain(std::string(text::Finished), Answer::Enter);
}

// A folder given with a trailing separator is the folder; one without its
// first frame is named in a box before the batch ends.
TEST_F(WindowSelfTest, AFolderWithATrailingSeparatorIsTheFolderAndOneWithoutFramesIsNamed) {
  dir.MakeFolder("歩く");
  dir.MakeFolder("空");
  dir.Write("歩く/00.bmp", testing::MakeBmp8(4, 4, {1, 2, 3}));
  dir.Write("空/01.bmp", testing::MakeBmp8(4, 4, {1, 2, 3}));
  SendMessageW(Control("TIL"), BM_CLICK, 0, 0);
  Drop({dir.Path("歩く") + "\\", dir.Path("空") + "\\"});
  ExpectPlain(dir.Path("空") + "\nには00.bmpがありません", Answer::Enter);
  ExpectPlain(std::string(text::Finished), Answer::Enter);
  EXPECT_TRUE(dir.Exists("歩く.til"));
  EXPECT_FALSE(dir.Exists("歩く/.til"));
  EXPECT_FALSE(dir.Exists("空.til"));
}

// During a batch the band under the check boxes shows the path of how many
// and a bar; it is hidden again once the batch has ended.
TEST_F(WindowSelfTest, TheBandShowsTheBatchsWork) {
  HWND text = FindWindowExW(form_, nullptr, L"Static", nullptr);
  HWND bar = FindWindowExW(form_, nullptr, PROGRESS_CLASSW, nullptr);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(bar, nullptr);
  RECT group{}, below{};
  GetWindowRect(Control("BMP to ..."), &group);
  GetWindowRect(Control("ヌビラカ"), &below);
  for (HWND band : {text, bar}) {
    RECT rect{}, inside{};
    GetWindowRect(band, &rect);
    EXPECT_TRUE(IntersectRect(&inside, &rect, &group) && EqualRect(&inside, &rect));
    EXPECT_GE(rect.top, below.bottom);
  }

  dir.Write("メモ.txt", {1});
  dir.Write("絵.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  Drop({dir.Path("メモ.txt"), dir.Path("絵.bmp")});
  const Box refused = NextBox();
  ASSERT_NE(refused.Window, nullptr);
  EXPECT_TRUE(IsWindowVisible(text) && IsWindowVisible(bar));
  EXPECT_EQ(WindowText(text), "1/2 メモ.txt");
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
  Give(refused, Answer::Enter);

  const Box finished = NextBox();
  ASSERT_NE(finished.Window, nullptr);
  EXPECT_EQ(finished.Text, text::Finished);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 1000) << "the bar stands full at the end";
  Give(finished, Answer::Enter);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(text) && !IsWindowVisible(bar); }));
}

// A name too long for the band is shortened in its middle; the count stays.
TEST_F(WindowSelfTest, TheBandKeepsTheCountOfALongName) {
  const std::string name = "とても長い名前のファイルをここに置いておきますので読んでください.txt";
  dir.Write(name, {1});
  dir.Write("メモ.txt", {1});
  Drop({dir.Path(name), dir.Path("メモ.txt")});
  const Box refused = NextBox();
  ASSERT_NE(refused.Window, nullptr);
  const std::string band = WindowText(FindWindowExW(form_, nullptr, L"Static", nullptr));
  EXPECT_TRUE(band.starts_with("1/2 とても")) << band;
  EXPECT_NE(band.find("…"), std::string::npos) << band;
  EXPECT_TRUE(band.ends_with(".txt")) << band;
  Give(refused, Answer::Enter);
  ExpectPlain(text::AboutFile(dir.Path("メモ.txt"), text::NotImageFile), Answer::Enter);
  ExpectPlain(std::string(text::Finished), Answer::Enter);
}

// A box stands over the window it is about, not in the middle of the screen:
// centred over it, and moved onto the work area only as far as it must.
TEST_F(WindowSelfTest, ABoxOpensOverItsWindow) {
  dir.Write("メモ.txt", {1});
  Drop({dir.Path("メモ.txt")});
  const Box box = NextBox();
  ASSERT_NE(box.Window, nullptr);
  RECT form{}, over{};
  GetWindowRect(form_, &form);
  GetWindowRect(box.Window, &over);
  const RECT work = probe::WorkAreaOf(form_);
  const LONG width = over.right - over.left;
  const LONG height = over.bottom - over.top;
  const LONG left = std::clamp((form.left + form.right - width) / 2, work.left, work.right - width);
  const LONG top =
      std::clamp((form.top + form.bottom - height) / 2, work.top, work.bottom - height);
  EXPECT_LE(std::abs(over.left - left), 1)
      << over.left << ".." << over.right << " over " << form.left << ".." << form.right;
  EXPECT_LE(std::abs(over.top - top), 1)
      << over.top << ".." << over.bottom << " over " << form.top << ".." << form.bottom;
  Give(box, Answer::Enter);
  ExpectPlain(std::string(text::Finished), Answer::Enter);
}

// The keyboard works from the start and goes on working after every box: the
// control that had the focus gets it back, also when the window is activated again.
TEST_F(WindowSelfTest, TheFocusStaysWithTheControlThatHadIt) {
  ASSERT_TRUE(WaitFor([&] { return FocusedControl() == Control("BMH"); }))
      << "the checked radio button has no focus at start";
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitFor([&] { return FocusedControl() == Control("TIL") && Checked("TIL"); }));
  PressKey(VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return FocusedControl() == Control("圧縮する"); }));

  dir.Write("メモ.txt", {1});
  Drop({dir.Path("メモ.txt")});
  ExpectPlain(text::AboutFile(dir.Path("メモ.txt"), text::NotImageFile), Answer::Enter);
  ExpectPlain(std::string(text::Finished), Answer::Enter);
  ASSERT_TRUE(WaitFor([&] { return FocusedControl() == Control("圧縮する"); }))
      << "the focus did not come back after 終了しました";
  PressKey(VK_SPACE);
  EXPECT_TRUE(WaitFor([&] { return !Checked("圧縮する"); })) << "Space did nothing";

  // Another window in front, then this one again.
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                               100, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(other);
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }));
  SetForegroundWindow(form_);
  EXPECT_TRUE(WaitFor([&] { return FocusedControl() == Control("圧縮する"); }))
      << "the focus did not come back when the window was activated again";
  DestroyWindow(other);
}

// Closing the window while a question is up: the question still takes its
// answer, the batch then ends without another box, and the program exits.
TEST_F(WindowSelfTest, ClosingDuringABatchStopsItAndThenCloses) {
  dir.Write("絵.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  dir.Write("絵.bmh", {7});
  dir.Write("メモ.txt", {1});
  Drop({dir.Path("絵.bmp"), dir.Path("メモ.txt")});
  const Box question = NextBox();
  ASSERT_NE(question.Window, nullptr);
  PostMessageW(form_, WM_CLOSE, 0, 0);
  Give(question, Answer::KeyN);
  ASSERT_EQ(WaitForSingleObject(process_.hProcess, 20000), WAIT_OBJECT_0)
      << "the program did not end";
  DWORD code = 1;
  GetExitCodeProcess(process_.hProcess, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(FindBox(), nullptr);
  EXPECT_EQ(dir.Read("絵.bmh"), Bytes{7});
}

// These run with a window manager on the display (see CMakeLists.txt).
using UnderAWindowManager = WindowSelfTest;

// A key pressed on the keyboard: it goes to whichever window has the focus.
void Type(WORD key) {
  INPUT inputs[2]{};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
  }
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof inputs[0]);
}

// Files dropped while a box is up wait for their turn, and the box keeps the
// keyboard: Tab, Space, Enter and Esc work on it without a click.
TEST_F(UnderAWindowManager, ADropDuringABoxLeavesTheKeyboardWithTheBox) {
  dir.Write("絵.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  dir.Write("絵.bmh", {7});
  dir.Write("メモ.txt", {1});
  Drop({dir.Path("絵.bmp")});
  const Box question = NextBox();
  ASSERT_NE(question.Window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == question.Window; }))
      << "the box did not come to the front";
  Drop({dir.Path("メモ.txt")});

  HWND no = FindWindowExW(question.Window, nullptr, L"Button", L"いいえ(&N)");
  ASSERT_NE(no, nullptr);
  Type(VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return FocusedControl() == no; })) << "Tab did not reach the box";
  Type(VK_SPACE);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(question.Window); })) << "Space did not answer";
  EXPECT_EQ(dir.Read("絵.bmh"), Bytes{7});

  struct Next {
    std::string Text;
    WORD Key;
  };
  const Next boxes[] = {{std::string(text::Finished), VK_RETURN},
                        {text::AboutFile(dir.Path("メモ.txt"), text::NotImageFile), VK_ESCAPE},
                        {std::string(text::Finished), VK_RETURN}};
  for (const Next& next : boxes) {
    const Box box = NextBox();
    ASSERT_NE(box.Window, nullptr) << "no box for " << next.Text;
    EXPECT_EQ(box.Text, next.Text);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == box.Window; }))
        << next.Text << ": the box did not come to the front";
    Type(next.Key);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box.Window); })) << next.Text << " stayed";
  }
}

// Resized and maximised by the window manager, not by the program: the
// preview of tavrel.exe is laid out anew each time.
TEST_F(UnderAWindowManager, APreviewFollowsEveryResize) {
  dir.MakeFolder("歩く");
  dir.Write("歩く/00.bmp", testing::MakeBmp8(6, 4, std::vector<std::uint8_t>(24, 1)));
  dir.Write("歩く/01.bmp", testing::MakeBmp8(6, 4, std::vector<std::uint8_t>(24, 2)));
  testing::FakeUi ui;
  ASSERT_EQ(FramesToTil(dir.Path("歩く/00.bmp"), {.Compress = false, .FixedFrame = false}, ui),
            Outcome::Converted);
  PROCESS_INFORMATION preview =
      StartTavrel(L"--preview \"" + Widen(dir.Path("歩く.til")) + L"\"", L"tavrel.exe");
  ASSERT_NE(preview.hProcess, nullptr);
  HWND window = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<HWND> found = probe::ProcessWindows(preview.dwProcessId, PreviewClassName);
    window = found.empty() ? nullptr : found.front();
    return window != nullptr && probe::LaidOutForItsSize(window);
  })) << "the preview did not open";
  const std::wstring x11 = probe::X11Window(window);
  ASSERT_FALSE(x11.empty()) << "no X window";
  for (const probe::ManagerStep& step : probe::ResizesByAWindowManager(x11)) {
    SCOPED_TRACE(step.Name);
    RECT before{};
    GetClientRect(window, &before);
    probe::RunOnHost(step.Command);
    EXPECT_TRUE(WaitFor([&] {
      RECT now{};
      GetClientRect(window, &now);
      return !EqualRect(&now, &before);
    })) << "the window manager did not resize the window";
    EXPECT_TRUE(WaitFor([&] { return probe::LaidOutForItsSize(window); }))
        << probe::LaidOutForItsSize(window).message();
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(preview.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(preview.hProcess, 1);
  }
  CloseHandle(preview.hThread);
  CloseHandle(preview.hProcess);
}

// File > Preview: the open dialog, then one preview window per file, which
// the same file chosen again only brings to the front.
TEST_F(WindowSelfTest, FilePreviewOpensOneWindowPerChosenFile) {
  dir.Write("絵.bmh", Converted(testing::MakeBmp8(5, 3, {1, 2, 3})));
  std::vector<HWND> previews;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    PostMessageW(form_, WM_COMMAND, PreviewCommand, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = FindBox()) != nullptr; })) << "no open dialog";
    ASSERT_TRUE(probe::AnswerFileDialog(dialog, Widen(dir.Path("絵.bmh"))));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    // Returns once the window has handled the menu command to its end.
    SendMessageW(form_, WM_NULL, 0, 0);
    previews = probe::ProcessWindows(process_.dwProcessId, PreviewClassName);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(WindowText(previews.front()), "絵.bmh - プレビュー");
  }
  // A batch's box blocks the main window and leaves the preview usable.
  dir.Write("メモ.txt", {1});
  Drop({dir.Path("メモ.txt")});
  const Box box = NextBox();
  ASSERT_NE(box.Window, nullptr);
  EXPECT_FALSE(IsWindowEnabled(form_));
  EXPECT_TRUE(IsWindowEnabled(previews.front()));
  Give(box, Answer::Enter);
  ExpectPlain(std::string(text::Finished), Answer::Enter);

  // Closing the preview leaves the main window as it was.
  PostMessageW(previews.front(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(previews.front()); }));
  EXPECT_EQ(WaitForSingleObject(process_.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WindowText(form_), "tavrel Ver.0.01d");
}

// "--preview FILE...": a preview window per file, no main window, and the
// program ends with the last of them. A damaged file shows its message.
TEST(CommandLinePreview, OpensOneWindowPerFileAndEndsWithTheLast) {
  TempDir dir;
  dir.Write("絵.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  dir.Write("壊れ.til", {1, 2, 3});
  PROCESS_INFORMATION process = StartTavrel(
      L"--preview \"" + Widen(dir.Path("絵.bmp")) + L"\" \"" + Widen(dir.Path("壊れ.til")) + L"\"",
      L"tavrel.exe");
  ASSERT_NE(process.hProcess, nullptr);
  std::vector<HWND> previews;
  ASSERT_TRUE(WaitFor([&] {
    previews = probe::ProcessWindows(process.dwProcessId, PreviewClassName);
    return previews.size() == 2;
  })) << "the preview windows did not appear";
  EXPECT_TRUE(probe::ProcessWindows(process.dwProcessId, WindowClassName).empty());

  std::vector<std::string> titles;
  for (HWND preview : previews) titles.push_back(WindowText(preview));
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"壊れ.til - プレビュー", "絵.bmp - プレビュー"}));
  for (HWND preview : previews) {
    if (WindowText(preview) != "壊れ.til - プレビュー") continue;
    HWND picture = FindWindowExW(preview, nullptr, L"TavrelPictureArea", nullptr);
    EXPECT_EQ(WindowText(picture), text::AboutFile(dir.Path("壊れ.til"), text::NotTil));
  }

  PostMessageW(previews[0], WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(previews[0]); }));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  PostMessageW(previews[1], WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0)
      << "the program did not end";
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 0u);
  if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
    TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// "--preview" without a file is a usage error: one line, status 2, no window.
TEST(CommandLinePreview, WithoutFilesIsAUsageError) {
  TempDir dir;
  const testing::ProcessRun run = testing::RunProcess(Narrow(ExecutableBeside(L"tavrel.exe")),
                                                      {"--preview"}, dir.Path(), dir.Path());
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "usage: tavrel --preview FILE...\r\n");
  EXPECT_EQ(run.Out, "");
}

// The way in for test drops is the test program's alone.
TEST(TestHooks, TavrelExeTakesNoDropByMessage) {
  TempDir dir;
  dir.Write("絵.bmp", testing::MakeBmp8(5, 3, {1, 2, 3}));
  PROCESS_INFORMATION process = StartTavrel(L"", L"tavrel.exe");
  ASSERT_NE(process.hProcess, nullptr);
  HWND form = nullptr;
  EXPECT_TRUE(WaitFor([&] {
    const std::vector<HWND> found = probe::ProcessWindows(process.dwProcessId, WindowClassName);
    form = found.empty() ? nullptr : found.front();
    return form != nullptr;
  }));
  std::wstring list = Widen(dir.Path("絵.bmp")) + L'\0';
  COPYDATASTRUCT data{TestDropTag, static_cast<DWORD>(list.size() * sizeof(wchar_t)), list.data()};
  EXPECT_FALSE(SendMessageW(form, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
  SendMessageW(form, WM_NULL, 0, 0);
  EXPECT_TRUE(probe::ProcessWindows(process.dwProcessId, L"#32770").empty());
  EXPECT_FALSE(dir.Exists("絵.bmh"));
  PostMessageW(form, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// tavrel.exe carries the project's version, the one tavrel-cli.exe tells,
// and its icon in the sizes Windows asks for. (That its windows show it is
// tested in preview_window_test: wine answers WM_GETICON from another
// process with nothing.)
TEST(Resources, TheProgramHasTheProjectsVersionAndItsIcon) {
  const std::wstring program = ExecutableBeside(L"tavrel.exe");
  DWORD ignored = 0;
  std::vector<std::uint8_t> info(GetFileVersionInfoSizeW(program.c_str(), &ignored));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, DWORD(info.size()), info.data()));
  wchar_t* product = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                             reinterpret_cast<void**>(&product), &length));
  EXPECT_EQ(Narrow(product), TAVREL_VERSION);
  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(numbers, TAVREL_VERSION);

  TempDir dir;
  const testing::ProcessRun cli = testing::RunProcess(
      Narrow(ExecutableBeside(L"..\\cli\\tavrel-cli.exe")), {"--version"}, dir.Path(), dir.Path());
  EXPECT_EQ(cli.Out.substr(0, cli.Out.find_first_of("\r\n")), "tavrel-cli " + Narrow(product));

  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  for (const int side : {16, 32, 48, 256}) {
    HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, 0);
    EXPECT_NE(icon, nullptr) << side << " pixels";
    if (icon != nullptr) DestroyIcon(static_cast<HICON>(icon));
  }
  FreeLibrary(module);
}

}  // namespace
}  // namespace tavrel::win32
