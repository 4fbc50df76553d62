#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/window_layout.h"
#include "convert/ui.h"

namespace tavrel::app {

// Pixels ready to paint or save: four bytes each, blue, green, red, alpha,
// rows from the top down. This is the memory order of a 32-bit Windows DIB,
// of Qt's ARGB32 on little-endian machines and of WIC's 32bppBGRA.
struct BgraImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Pixels;
};

// What a toolkit does for a preview window. The session decides everything;
// the port only draws what the session holds and runs its timer and dialogs.
class PreviewPort {
 public:
  virtual ~PreviewPort() = default;

  // A file was (re)loaded: read everything anew, the frame strip included;
  // or, when the session holds a refusal, show that in the picture's place.
  virtual void ShowPicture() = 0;
  // The current frame, the zoom, the play state or the speed changed.
  virtual void ShowFrame() = 0;
  // The facts line changed.
  virtual void ShowFacts() = 0;

  // How large a picture the window can show whole on its screen, beside
  // everything else it holds (for a file of several frames, the play row and
  // the strip too), in the pixels the zoom multiplies.
  virtual layout::Size PictureRoom() = 0;

  // Calls PreviewSession::TimerTicked every `milliseconds` until stopped.
  virtual void StartTimer(int milliseconds) = 0;
  virtual void StopTimer() = 0;

  // A path to save a PNG at, proposed as `suggestedPath`; nothing when
  // cancelled. The dialog does not ask about an existing file: the session does.
  virtual std::optional<std::string> ChooseExportPath(const std::string& suggestedPath) = 0;
  // `image` as the bytes of a PNG file, made by the toolkit's own image
  // writer; nothing when it fails. The session writes the file.
  virtual std::optional<std::vector<std::uint8_t>> EncodePng(const BgraImage& image) = 0;
  // A modal message, for an export that failed.
  virtual void ShowPlain(const std::string& text) = 0;
  // The overwrite question a conversion asks; true only for an explicit Yes.
  virtual bool Ask(const std::string& text, QuestionKind kind) = 0;
};

}  // namespace tavrel::app
