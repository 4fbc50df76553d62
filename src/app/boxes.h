#pragma once

#include <string_view>

#include "app/captions.h"
#include "convert/ui.h"

// What each kind of box looks like and what it blocks, for every toolkit.
namespace tavrel::app {

enum class BoxIcon { None, Information, Question, Error };

// OK alone, or "はい(&Y)" (the default) and "いいえ(&N)", which Esc and the
// close button answer too.
enum class BoxButtons { Ok, YesNo };

struct BoxLook {
  std::string_view Title;
  BoxIcon Icon;
  BoxButtons Buttons;
};

// A message about a file, and the end of a batch.
inline constexpr BoxLook PlainBox{
    .Title = caption::ApplicationTitle, .Icon = BoxIcon::None, .Buttons = BoxButtons::Ok};
// A failure that escaped a batch.
inline constexpr BoxLook ErrorBox{
    .Title = caption::ApplicationTitle, .Icon = BoxIcon::Error, .Buttons = BoxButtons::Ok};

// The two overwrite questions differ in title and icon only.
constexpr BoxLook QuestionBox(QuestionKind kind) {
  return kind == QuestionKind::Information ? BoxLook{.Title = caption::InformationTitle,
                                                     .Icon = BoxIcon::Information,
                                                     .Buttons = BoxButtons::YesNo}
                                           : BoxLook{.Title = caption::ConfirmationTitle,
                                                     .Icon = BoxIcon::Question,
                                                     .Buttons = BoxButtons::YesNo};
}

// Which windows a box or dialog keeps the person from while it is up.
enum class ModalScope {
  OwnerWindow,  // the window it belongs to, and no other
  Application,  // every window of the program
};

// A batch's box blocks the main window while the previews stay usable, and a
// preview's box blocks only that preview: a person can look at a file while
// a question about another one waits.
inline constexpr ModalScope BoxScope = ModalScope::OwnerWindow;

}  // namespace tavrel::app
