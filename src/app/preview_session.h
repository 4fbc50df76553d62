#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/menus.h"
#include "app/preview_port.h"
#include "describe/picture.h"
#include "io/status_messages.h"

namespace tavrel::app {

using PictureLoader = std::function<LoadedPicture(const std::string& path)>;

enum class PreviewKey { PlayPause, Next, Previous, First, Last, ZoomIn, ZoomOut };

// How a preview window behaves, whatever draws it: one file, its frames, which
// of them is shown, whether they play and how fast, and the zoom. A multi-frame
// TIL starts playing; stepping or choosing a frame pauses it. The play state
// is set before the port is asked to show a picture, so it shows it.
class PreviewSession {
 public:
  static constexpr int MinZoom = 1;
  static constexpr int MaxZoom = 8;
  static constexpr int MinSpeed = 1;  // frames per second
  static constexpr int MaxSpeed = 60;
  static constexpr int StartSpeed = 10;
  // A picture opens at the largest zoom up to 4x that keeps it within this
  // many pixels a side and within the window's room on its screen.
  static constexpr int StartSide = 512;
  // Empty TIL pixels are drawn as a checkerboard of squares this many pixels a side.
  static constexpr int CheckerSize = 4;

  // Without a loader the session reads files with LoadPicture.
  PreviewSession(PreviewPort& port, std::string path, PictureLoader load = {});

  // Events from the toolkit.
  void Open();
  void Reload();
  void KeyPressed(PreviewKey key);
  void PlayPause();
  void Step(int frames);
  void ChooseFrame(std::uint32_t index);
  void ChooseSpeed(int framesPerSecond);
  void ZoomBy(int steps);
  void TimerTicked();
  void ExportFrame();
  // A command of the preview's menu, by its item or its shortcut.
  void CommandChosen(Command command);
  void ExportSheet();

  // What the toolkit draws.
  const std::string& Path() const { return path_; }
  std::string Title() const;
  // Empty while the file shows as a picture; else the message in its place.
  std::string Refusal() const { return MessageAbout(path_, loaded_.Refused); }
  bool HasPicture() const { return opened_ && !Refuses(loaded_.Refused); }
  const Picture& Image() const { return loaded_.Image; }
  std::uint32_t FrameCount() const { return HasPicture() ? loaded_.Image.FrameCount() : 0; }
  std::uint32_t CurrentFrame() const { return frame_; }
  bool Playing() const { return playing_; }
  int Speed() const { return speed_; }
  int Zoom() const { return zoom_; }
  bool CanPlay() const { return FrameCount() > 1; }
  // Size, frames, variant (and for the fixed-frame one its built-in palette),
  // packing, file size and ratio; empty when nothing is known. After an
  // export, the file written leads it until the file is read again.
  std::string FactsLine() const;
  // Which frame shows, counted from 1, and its frame file's name.
  std::string FrameLabel() const;

  // Frame `index` as painted: empty TIL pixels as a checkerboard. The last
  // one asked for is kept until the next call or load, so a change of zoom or
  // speed repaints a large picture without decoding it again.
  const BgraImage& FrameImage(std::uint32_t index) const;

 private:
  void Load();
  int StartZoom() const;
  void StartPlaying();
  void StopPlaying();
  void Show(std::uint32_t index);
  void Export(const std::string& suggestedPath, const BgraImage& image);

  PreviewPort& port_;
  std::string path_;
  PictureLoader load_;
  LoadedPicture loaded_;
  bool opened_ = false;
  mutable std::optional<std::uint32_t> paintedIndex_;
  mutable BgraImage painted_;
  std::uint32_t frame_ = 0;
  bool playing_ = false;
  int speed_ = StartSpeed;
  int zoom_ = MinZoom;
  std::string exported_;  // the name of the last PNG written
};

// How the frames of a sprite sheet are laid out: as near a square as whole
// rows allow, frame 0 at the top left, left to right, then down.
struct SheetLayout {
  std::uint32_t Columns = 0;
  std::uint32_t Rows = 0;
};
SheetLayout SheetLayoutFor(std::uint32_t frames);

// Frame `index` as exported: empty TIL pixels transparent, all others opaque.
BgraImage ExportedFrame(const Picture& picture, std::uint32_t index);
// Every frame on one sheet, laid out by SheetLayoutFor; cells without a frame
// transparent. Nothing when the sheet is too large to make.
std::optional<BgraImage> SpriteSheet(const Picture& picture);

}  // namespace tavrel::app
