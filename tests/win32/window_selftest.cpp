// The real tavrel.exe, driven from another process as a person would drive
// it: drops, clicks, and answers to its boxes by key or by the close button.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
// clang-format on

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bmh_convert.h"
#include "bmp_fixture.h"
#include "fake_ui.h"
#include "main_window.h"
#include "messages.h"
#include "temp_dir.h"
#include "til_convert.h"
#include "wide_text.h"

namespace tavrel::win32 {
namespace {
using namespace std::chrono_literals;
using testing::TempDir;

constexpr auto Patience = 20s;

std::wstring ExecutableBeside(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(self).parent_path() / name).wstring();
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return Narrow(text);
}

std::string ClassOf(HWND window) {
  wchar_t name[64];
  return Narrow(std::wstring(name, static_cast<std::size_t>(GetClassNameW(window, name, 64))));
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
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
    SetEnvironmentVariableW(L"TAVREL_TEST_HOOKS", L"1");
    std::wstring command = L"\"" + ExecutableBeside(L"tavrel.exe") + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process_));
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
    struct Search {
      DWORD ProcessId;
      std::string ClassName;
      HWND Found;
    } search{process_.dwProcessId, Narrow(className), nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) {
          auto* s = reinterpret_cast<Search*>(param);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          if (owner == s->ProcessId && IsWindowVisible(window) && ClassOf(window) == s->ClassName) {
            s->Found = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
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
  RECT outer{};
  GetWindowRect(form_, &outer);
  EXPECT_EQ(outer.left, 795);
  EXPECT_EQ(outer.top, 125);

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
  ASSERT_EQ(children.size(), std::size(controls));
  for (std::size_t i = 0; i < children.size(); ++i) {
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
  ASSERT_EQ(FramesToTil(reference.Path("w/00.bmp"), true, false, ui), Outcome::Converted);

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

}  // namespace
}  // namespace tavrel::win32
