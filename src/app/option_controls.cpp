/*
 * Translates between conversion options and the checked state of their controls, in both
 * directions.
 */
#include "app/option_controls.h"

namespace tavrel::app {

bool ShowsChecked(const OptionControl& control, ConvertOptions options) {
  return control.Option(options) == control.CheckedMeans;
}

ConvertOptions OptionsShown(const std::function<bool(std::size_t)>& checked) {
  ConvertOptions options;
  for (std::size_t i = 0; i < OptionControls.size(); ++i) {
    const OptionControl& control = OptionControls[i];
    const bool isChecked = checked(i);
    // An unchecked radio button writes nothing, or it would undo its checked sibling's choice.
    if (isChecked || control.Kind == ControlKind::CheckBox) {
      control.Option(options) = isChecked == control.CheckedMeans;
    }
  }
  return options;
}

}  // namespace tavrel::app
