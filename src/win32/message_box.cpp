/*
 * Runs a modal dialog built in memory and returns the id of the button that ended it. ShowBox
 * makes an empty template and passes the spec to BoxProc, which keeps a pointer to it and calls
 * Layout once, in WM_INITDIALOG. Layout measures the text and captions in the dialog's font,
 * creates the controls and then sizes and places the dialog around them. The spec must stay alive
 * until the modal call returns, since later WM_COMMAND messages read it again.
 */
#include "win32/message_box.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/placement.h"
#include "win32/dpi.h"
#include "windows_text/wide_text.h"

namespace tavrel::win32 {
namespace {

// Laid out at 96 dots per inch and scaled to the box's monitor.
constexpr int Margin = 12;
constexpr int IconGap = 12;
constexpr int ButtonGap = 8;
constexpr int ButtonMinWidth = 75;
constexpr int ButtonHeight = 23;
constexpr int ButtonPadding = 16;
constexpr int TextMinWidth = 120;
// BoxProc looks up command ids among the spec's buttons, so these two stay clear of IDOK, IDYES
// and IDNO.
constexpr int IconControlId = 0x7000;
constexpr int TextControlId = 0x7001;

// DialogBoxIndirectParamW disables the box's owner and no other window.
static_assert(app::BoxScope == app::ModalScope::OwnerWindow);

constexpr BoxButton OkButton[] = {{IDOK, app::caption::Ok}};
constexpr BoxButton YesNoButtons[] = {{IDYES, app::caption::Yes}, {IDNO, app::caption::No}};

// Null means no icon; Layout then creates no icon control and leaves no gap for one.
LPCWSTR SystemIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Information:
      return IDI_INFORMATION;
    case BoxIcon::Question:
      return IDI_QUESTION;
    case BoxIcon::Error:
      return IDI_ERROR;
    case BoxIcon::None:
      break;
  }
  return nullptr;
}

// An empty dialog in the message font; its controls come in WM_INITDIALOG,
// sized to the text.
std::vector<WORD> DialogTemplate(const std::wstring& title) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  const LOGFONTW& font = metrics.lfMessageFont;
  // The template wants points while lfHeight is in pixels, often negative: -12 at 96 dots per inch
  // gives 12 * 72 / 96 = 9 points. A height of 0 still yields 1.
  const int points = std::max(1, MulDiv(std::abs(font.lfHeight), 72, SystemDpi()));

  // The dialog manager reads the template as a run of 16-bit words in a fixed order, so the order
  // of the calls below is the format itself.
  std::vector<WORD> words;
  auto put32 = [&](DWORD value) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
  };
  auto putText = [&](std::wstring_view text) {
    words.insert(words.end(), text.begin(), text.end());
    words.push_back(0);
  };
  // DS_SETFONT makes the dialog manager read a point size and a face name after the title; without
  // the flag those last two entries would not belong there.
  put32(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
  put32(0);                                        // extended style
  words.push_back(0);                              // no items
  for (int i = 0; i < 4; ++i) words.push_back(0);  // x, y, cx, cy: set later
  words.push_back(0);                              // no menu
  words.push_back(0);                              // the standard dialog class
  putText(title);
  words.push_back(static_cast<WORD>(points));
  putText(font.lfFaceName);
  return words;
}

app::layout::Rect AsRect(const RECT& r) {
  return {.Left = r.left, .Top = r.top, .Width = r.right - r.left, .Height = r.bottom - r.top};
}

// Controls start with no size and get their place from Layout. The font has to be sent to each
// one, because only controls listed in a template receive the dialog's font by themselves.
HWND AddControl(HWND dialog, LPCWSTR kind, const std::wstring& text, DWORD style, int id) {
  HWND control =
      CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  SendMessageW(control, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
  return control;
}

// Measures without drawing. Text that wraps keeps within maxWidth and grows downwards; with
// DT_SINGLELINE the width grows to fit the line, so a maxWidth of 0 will do. The old font goes
// back into the DC before its release.
SIZE TextExtent(HWND dialog, const std::wstring& text, UINT format, int maxWidth) {
  HDC dc = GetDC(dialog);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  const HGDIOBJ old = SelectObject(dc, font);
  RECT rect{0, 0, maxWidth, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return {rect.right, rect.bottom};
}

void Layout(HWND dialog, const BoxSpec& spec) {
  const int dpi = WindowDpi(dialog);
  auto px = [dpi](int pixels) { return Scale(pixels, dpi); };

  HWND owner = GetWindow(dialog, GW_OWNER);
  // A hidden or minimized owner gives no useful position, so the work area takes its place in
  // BoxPosition below.
  const bool overOwner = owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner);
  HMONITOR monitor = MonitorFromWindow(overOwner ? owner : dialog, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  // Long text wraps at two thirds of the work area's width: 1280 pixels on one of 1920.
  const int maxTextWidth = (info.rcWork.right - info.rcWork.left) * 2 / 3;

  // Paths have no spaces to break at; DT_EDITCONTROL breaks them anywhere.
  const std::wstring text = Widen(spec.Text);
  const UINT format = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;
  SIZE textSize = TextExtent(dialog, text, format, maxTextWidth);
  textSize.cx = std::max<LONG>(textSize.cx, px(TextMinWidth));

  int left = px(Margin);
  int contentHeight = textSize.cy;
  if (LPCWSTR icon = SystemIcon(spec.Icon)) {
    HWND iconControl = AddControl(dialog, L"STATIC", L"", SS_ICON, IconControlId);
    const int iconSize = GetSystemMetrics(SM_CXICON);
    SendMessageW(iconControl, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
    SetWindowPos(iconControl, nullptr, left, px(Margin), iconSize, iconSize, SWP_NOZORDER);
    left += iconSize + px(IconGap);
    contentHeight = std::max<int>(contentHeight, iconSize);
  }
  // SS_EDITCONTROL and SS_NOPREFIX match the flags the text was measured with; otherwise the lines
  // could break elsewhere and overrun the measured height.
  HWND textControl =
      AddControl(dialog, L"STATIC", text, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, TextControlId);
  SetWindowPos(textControl, nullptr, left, px(Margin), textSize.cx, textSize.cy, SWP_NOZORDER);

  std::vector<int> widths;
  int buttonsWidth = 0;
  for (const BoxButton& button : spec.Buttons) {
    // Measured without DT_NOPREFIX, so the ampersand that marks the access key adds no width.
    const SIZE caption = TextExtent(dialog, Widen(button.Caption), DT_SINGLELINE, 0);
    widths.push_back(
        std::max(px(ButtonMinWidth), static_cast<int>(caption.cx) + px(ButtonPadding)));
    // The gap counts from the second button on: two buttons of 75 pixels take 75 + 8 + 75 = 158.
    buttonsWidth += widths.back() + (widths.size() > 1 ? px(ButtonGap) : 0);
  }
  // The wider of text and button row decides. At 96 dots per inch, text of 120 without an icon
  // ends at 132, while buttons of 158 with their left margin need 170; the right margin makes it
  // 182.
  const int clientWidth =
      std::max(left + static_cast<int>(textSize.cx), buttonsWidth + px(Margin)) + px(Margin);
  const int buttonTop = px(Margin) + contentHeight + px(Margin);
  const int clientHeight = buttonTop + px(ButtonHeight) + px(Margin);

  // The row is aligned to the right margin; in the example above it starts at 182 - 12 - 158 = 12.
  int x = clientWidth - px(Margin) - buttonsWidth;
  HWND defaultButton = nullptr;
  for (std::size_t i = 0; i < spec.Buttons.size(); ++i) {
    const BoxButton& button = spec.Buttons[i];
    const bool isDefault = button.Id == spec.DefaultId;
    // WS_GROUP on the first button alone puts them all in one group, which the arrow keys move
    // through.
    HWND control = AddControl(
        dialog, L"BUTTON", Widen(button.Caption),
        WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
        button.Id);
    SetWindowPos(control, nullptr, x, buttonTop, widths[i], px(ButtonHeight), SWP_NOZORDER);
    if (isDefault) defaultButton = control;
    x += widths[i] + px(ButtonGap);
  }

  // The sizes so far are those of the client area; the caption and frame are added before the
  // dialog is placed.
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const app::layout::Rect work = AsRect(info.rcWork);
  RECT ownerRect{};
  if (overOwner) GetWindowRect(owner, &ownerRect);
  const app::layout::Point at =
      app::BoxPosition({width, height}, overOwner ? AsRect(ownerRect) : work, work);
  SetWindowPos(dialog, nullptr, at.X, at.Y, width, height, SWP_NOZORDER);

  // BS_DEFPUSHBUTTON gives only the look; this message makes Enter choose the button.
  SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(spec.DefaultId), 0);
  if (defaultButton != nullptr) SetFocus(defaultButton);
}

INT_PTR CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // WM_COMMAND does not carry the spec, so its address is kept with the dialog.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      Layout(dialog, *reinterpret_cast<const BoxSpec*>(lParam));
      // TRUE would let the dialog manager move the focus to the first control that takes it.
      return FALSE;  // focus is set
    }
    case WM_COMMAND: {
      const auto* spec = reinterpret_cast<const BoxSpec*>(GetWindowLongPtrW(dialog, DWLP_USER));
      const int id = LOWORD(wParam);
      // Esc and the close button arrive as IDCANCEL.
      if (id == IDCANCEL) {
        EndDialog(dialog, spec->CancelId);
        return TRUE;
      }
      // Only ids of the spec's own buttons end the box.
      for (const BoxButton& button : spec->Buttons) {
        if (button.Id == id) {
          EndDialog(dialog, id);
          return TRUE;
        }
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int ShowBox(HWND owner, const BoxSpec& box) {
  const std::vector<WORD> dialogTemplate = DialogTemplate(Widen(box.Title));
  const INT_PTR result = DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()), owner,
      BoxProc, reinterpret_cast<LPARAM>(&box));
  // Zero or -1 means the dialog could not be run, and that counts as cancelled. Button ids have to
  // be positive to be told apart from it.
  return result <= 0 ? box.CancelId : static_cast<int>(result);
}

int ShowBox(HWND owner, const app::BoxLook& look, std::string_view text) {
  if (look.Buttons == app::BoxButtons::Ok) {
    return ShowBox(owner, {look.Title, text, look.Icon, OkButton, IDOK, IDOK});
  }
  // Enter means yes, while Esc, the close button and a failed dialog mean no.
  return ShowBox(owner, {look.Title, text, look.Icon, YesNoButtons, IDYES, IDNO});
}

}  // namespace tavrel::win32
