#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "app/captions.h"
#include "app/window_layout.h"
#include "base/options.h"

// The controls that set a conversion's options, described once for every
// toolkit: each toolkit draws them in this order, which is their tab order,
// and reads and enables them through the window session.
namespace tavrel::app {

enum class ControlKind {
  RadioButton,  // one of a run of radio buttons, of which one is checked
  CheckBox,
};

struct OptionControl {
  // The name tests and assistive technology know the control by.
  std::string_view Name;
  ControlKind Kind;
  std::string_view Caption;
  layout::Rect Place;  // within the group box
  // The option the control sets.
  bool& (*Option)(ConvertOptions& options);
  // The option's value while the control is checked. An unchecked check box
  // gives the other value; an unchecked radio button leaves the option to the
  // radio button that is checked.
  bool CheckedMeans = true;
  // Whether the control may be used while the window's options are `options`.
  bool (*Enabled)(const ConvertOptions& options);
};

inline constexpr bool Always(const ConvertOptions&) { return true; }
// The TIL options only mean something in TIL mode; their ticks stay in BMH mode.
inline constexpr bool InTilMode(const ConvertOptions& options) { return !options.ToBmh; }

inline constexpr std::array OptionControls{
    OptionControl{
        .Name = "RadioButton1",
        .Kind = ControlKind::RadioButton,
        .Caption = caption::Bmh,
        .Place = {.Left = 24, .Top = 32, .Width = 77, .Height = 21},
        .Option = [](ConvertOptions& options) -> bool& { return options.ToBmh; },
        .CheckedMeans = true,
        .Enabled = Always,
    },
    OptionControl{
        .Name = "RadioButton2",
        .Kind = ControlKind::RadioButton,
        .Caption = caption::Til,
        .Place = {.Left = 24, .Top = 56, .Width = 69, .Height = 17},
        .Option = [](ConvertOptions& options) -> bool& { return options.ToBmh; },
        .CheckedMeans = false,
        .Enabled = Always,
    },
    OptionControl{
        .Name = "CheckBox1",
        .Kind = ControlKind::CheckBox,
        .Caption = caption::Compress,
        .Place = {.Left = 40, .Top = 72, .Width = 75, .Height = 27},
        .Option = [](ConvertOptions& options) -> bool& { return options.Til.Compress; },
        .Enabled = InTilMode,
    },
    OptionControl{
        .Name = "CheckBox2",
        .Kind = ControlKind::CheckBox,
        .Caption = caption::FixedFrame,
        .Place = {.Left = 40, .Top = 96, .Width = 97, .Height = 17},
        .Option = [](ConvertOptions& options) -> bool& { return options.Til.FixedFrame; },
        .Enabled = InTilMode,
    },
};

// Whether `control` shows checked while the options are `options`.
bool ShowsChecked(const OptionControl& control, ConvertOptions options);

// The options the controls give, `checked` telling whether the control at an
// index of OptionControls is checked.
ConvertOptions OptionsShown(const std::function<bool(std::size_t)>& checked);

// True for the first control of a run of one kind: a run of radio buttons is
// one choice, which keyboard navigation enters and leaves as one.
constexpr bool StartsGroup(std::size_t index) {
  return index == 0 || OptionControls[index].Kind != OptionControls[index - 1].Kind;
}

}  // namespace tavrel::app
