/*
 * Runs a preview window without drawing it: state lives here, and the port is told which part to
 * show again after a change. Loading fills one result that the facts line, the frame painting and
 * the exports read. Commands from keys, menus and the timer change the frame, zoom or play state
 * and end in a port call. Frames are painted from palette indexes to BGRA on demand, with a
 * checkerboard behind empty pixels on screen and transparency in exported files.
 */
#include "app/preview_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/captions.h"
#include "base/messages.h"
#include "base/paths.h"
#include "io/files.h"

namespace tavrel::app {
namespace {

// A sheet of more pixels than this (a gigabyte of colours) is not made.
constexpr std::uint64_t MaxSheetPixels = std::uint64_t{1} << 28;

constexpr std::uint8_t Opaque = 255;
constexpr std::uint8_t CheckerLight = 255;
constexpr std::uint8_t CheckerDark = 204;

enum class EmptyPixels { Checkerboard, Transparent };

std::string Grouped(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  // A comma goes in wherever the digits still to come make a multiple of three: 1234567 has six
  // left after the 1 and three after the 4, giving 1,234,567.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

using Items = std::vector<std::string>;

std::string Size(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + std::string(caption::SizeTimes) + std::to_string(height);
}

std::string Size(const BmpFacts& image) {
  // A top-down BMP stores its height negated. It is widened before the sign is turned, since the
  // lowest 32-bit value has no positive counterpart.
  return Size(image.Width, image.TopDown() ? -std::int64_t{image.Height} : image.Height);
}

std::string SizeAndRatio(std::uint64_t size, std::uint64_t unpacked) {
  std::string text = Grouped(size) + std::string(caption::Bytes);
  // An unpacked size of 0 stands for unknown, so the ratio is left out rather than divided by
  // zero. Otherwise 50 bytes out of 200 read as 25.0%.
  if (unpacked == 0) return text;
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.1f%%",
                100.0 * static_cast<double>(size) / static_cast<double>(unpacked));
  return text + std::string(caption::OfBmpBefore) + percent + std::string(caption::OfBmpAfter);
}

// What the frame files a TIL file unpacks to take together.
std::uint64_t FrameFilesSize(const TilFacts& til) {
  if (!til.FrameCount || til.Width <= 0 || til.Height <= 0) return 0;
  // Headers and palette are counted once per frame, because each frame unpacks to a BMP file of
  // its own. The sum is done in 64 bits.
  const std::uint64_t frameFile =
      bmp::DataOffset + std::uint64_t{bmp::RowStride(til.Width)} * std::uint64_t(til.Height);
  return frameFile * *til.FrameCount;
}

Items BmpItems(const BmpFacts& facts, std::uint64_t size) {
  if (!facts.Headers) return {SizeAndRatio(size, 0)};
  return {std::string(caption::Bmp), Size(facts),
          std::string(facts.Compression == bmp::Rle8 ? caption::Rle8 : caption::Uncompressed),
          SizeAndRatio(size, 0)};
}

Items BmhItems(const BmhFacts& facts, std::uint64_t size) {
  Items items = {std::string(caption::Bmh)};
  if (facts.Image) items.push_back(Size(*facts.Image));
  items.push_back(std::string(caption::HfPacked));
  // Without image facts the unpacked size is not used, and the line shows the packed size alone.
  items.push_back(SizeAndRatio(size, facts.Image ? facts.UnpackedSize : 0));
  return items;
}

Items TilItems(const TilFacts& til, std::uint64_t size) {
  Items items = {std::string(caption::Til)};
  if (til.Width > 0 && til.Height > 0) items.push_back(Size(til.Width, til.Height));
  if (til.FrameCount)
    items.push_back(std::to_string(*til.FrameCount) + std::string(caption::Frames));
  // A file that fails the TIL test has no variant and no packing to tell.
  if (til.VariantKnown) {
    items.push_back(til.FixedFrame
                        ? std::string(caption::FixedFrame) + std::string(caption::Variant)
                        : std::string(caption::OrdinaryVariant));
    if (til.FixedFrame) items.push_back(std::string(caption::BuiltInPalette));
    items.push_back(std::string(til.Packed ? caption::HfPacked : caption::Uncompressed));
  }
  items.push_back(SizeAndRatio(size, FrameFilesSize(til)));
  return items;
}

// What is known of a file of each kind; nothing of a file of none.
Items FactItems(const FileInfo& info) {
  // Each case dereferences the facts of its own kind unchecked, so whoever sets the kind must fill
  // the matching facts too.
  switch (info.Kind) {
    case FileKind::Bmp:
      return BmpItems(*info.Bmp, info.Size);
    case FileKind::Bmh:
      return BmhItems(*info.Bmh, info.Size);
    case FileKind::Til:
      return TilItems(*info.Til, info.Size);
    case FileKind::Unknown:
    case FileKind::Folder:
      break;
  }
  return {};
}

std::string Joined(const std::vector<std::string>& items) {
  std::string line;
  for (const std::string& item : items) {
    if (!line.empty()) line += "  ";
    line += item;
  }
  return line;
}

void PutPixel(std::uint8_t* at, const bmp::Palette& palette, std::uint8_t index) {
  const std::size_t entry = std::size_t{index} * bmp::PaletteEntrySize;
  // The entry's first three bytes are already in blue, green, red order, as BMP palettes store
  // them. Alpha is set here and not taken from the palette.
  at[0] = palette[entry];
  at[1] = palette[entry + 1];
  at[2] = palette[entry + 2];
  at[3] = Opaque;
}

void PutEmpty(std::uint8_t* at, EmptyPixels empty, std::int32_t x, std::int32_t y) {
  if (empty == EmptyPixels::Transparent) {
    std::fill_n(at, 4, std::uint8_t{0});
    return;
  }
  // The squares are counted from the frame's own corner. Adding the column and row of a square and
  // testing for even makes neighbours differ both across and down.
  const bool light =
      ((x / PreviewSession::CheckerSize) + (y / PreviewSession::CheckerSize)) % 2 == 0;
  std::fill_n(at, 3, light ? CheckerLight : CheckerDark);
  at[3] = Opaque;
}

// Paints frame `index` into `image` with its top left at (left, top).
void PaintFrame(const Picture& picture, std::uint32_t index, EmptyPixels empty, BgraImage& image,
                std::int32_t left, std::int32_t top) {
  // One byte per pixel, rows from the top down without padding, so a row starts at y times the
  // width. The target rows use the whole image's stride instead, which is what lets a frame land
  // inside a sheet.
  const Bytes indexes = picture.Frame(index);
  const std::int32_t width = picture.Width();
  const std::size_t imageStride = std::size_t(image.Width) * 4;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* from = indexes.data() + std::size_t(y) * std::size_t(width);
    std::uint8_t* to =
        image.Pixels.data() + std::size_t(top + y) * imageStride + std::size_t(left) * 4;
    for (std::int32_t x = 0; x < width; ++x, to += 4) {
      // Index 0 is an ordinary colour unless the picture says it marks empty pixels.
      if (from[x] == 0 && picture.ZeroIsEmpty()) {
        PutEmpty(to, empty, x, y);
      } else {
        PutPixel(to, picture.Palette(), from[x]);
      }
    }
  }
}

BgraImage BlankImage(std::int32_t width, std::int32_t height) {
  BgraImage image;
  image.Width = width;
  image.Height = height;
  // All bytes zero means fully transparent, which is how sheet cells beyond the last frame stay.
  image.Pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
  return image;
}

BgraImage SingleFrame(const Picture& picture, std::uint32_t index, EmptyPixels empty) {
  BgraImage image = BlankImage(picture.Width(), picture.Height());
  PaintFrame(picture, index, empty, image, 0, 0);
  return image;
}

}  // namespace

PreviewSession::PreviewSession(PreviewPort& port, std::string path, PictureLoader load)
    : port_(port), path_(std::move(path)), load_(std::move(load)) {
  if (!load_) load_ = [](const std::string& file) { return LoadPicture(file); };
}

void PreviewSession::Load() {
  // The cached image is keyed by frame number alone, so it must be dropped here or a reload would
  // go on showing the old file's pixels. The frame, zoom and timer are left to the callers, which
  // treat them differently.
  exported_.clear();
  paintedIndex_.reset();
  painted_ = BgraImage{};
  loaded_ = load_(path_);
  opened_ = true;
}

void PreviewSession::Open() {
  Load();
  frame_ = 0;
  // Zoom and playing both depend on the loaded picture, so they follow the load. The port is told
  // last, when the play state it draws is settled.
  zoom_ = StartZoom();
  if (CanPlay()) StartPlaying();
  port_.ShowPicture();
}

// The largest zoom up to 4x that keeps the picture within StartSide pixels a
// side and within the window's room; 1x for a picture larger than that.
int PreviewSession::StartZoom() const {
  int zoom = MinZoom;
  if (!HasPicture()) return zoom;
  const std::int64_t width = loaded_.Image.Width();
  const std::int64_t height = loaded_.Image.Height();
  const layout::Size room = port_.PictureRoom();
  // Tried one step at a time: a 100 by 60 picture in a room of 350 by 400 fits at 3x (300 by 180)
  // but not at 4x (400 wide), so 3x is chosen if StartSide allows it. The starting zoom itself is
  // not tested, so a picture too large for the room still gets it.
  auto fits = [&](int z) {
    return std::max(width, height) * z <= StartSide && width * z <= room.Width &&
           height * z <= room.Height;
  };
  while (zoom < 4 && fits(zoom + 1)) ++zoom;
  return zoom;
}

// The file may have changed in any way: a frame past the new end shows the
// last one, and the animation goes on if it was playing.
void PreviewSession::Reload() {
  // Both flags are taken before stopping and loading, which overwrite what they are read from.
  // Having had no picture counts as playing, so a file that becomes readable starts moving as it
  // would on opening.
  const bool hadPicture = HasPicture();
  const bool wasPlaying = playing_ || !hadPicture;
  StopPlaying();
  Load();
  // The count is unsigned, so the zero case is split off before subtracting 1. With frame 9
  // showing and 4 frames in the new file, frame 3 is shown.
  frame_ = std::min(frame_, FrameCount() == 0 ? 0 : FrameCount() - 1);
  // A file that showed only its message gets the zoom it would have opened with.
  if (!hadPicture) zoom_ = StartZoom();
  if (wasPlaying && CanPlay()) StartPlaying();
  port_.ShowPicture();
}

void PreviewSession::KeyPressed(PreviewKey key) {
  switch (key) {
    case PreviewKey::PlayPause:
      PlayPause();
      return;
    case PreviewKey::Next:
      Step(1);
      return;
    case PreviewKey::Previous:
      Step(-1);
      return;
    case PreviewKey::First:
      ChooseFrame(0);
      return;
    case PreviewKey::Last:
      if (FrameCount() > 0) ChooseFrame(FrameCount() - 1);
      return;
    case PreviewKey::ZoomIn:
      ZoomBy(1);
      return;
    case PreviewKey::ZoomOut:
      ZoomBy(-1);
      return;
  }
}

void PreviewSession::PlayPause() {
  if (!CanPlay()) return;
  if (playing_) {
    StopPlaying();
  } else {
    StartPlaying();
  }
  port_.ShowFrame();
}

void PreviewSession::StartPlaying() {
  playing_ = true;
  // Whole milliseconds, rounded down: 30 frames a second gives 33. The division relies on the
  // speed never being zero, which holds while MinSpeed is above it.
  port_.StartTimer(1000 / speed_);
}

void PreviewSession::StopPlaying() {
  // Callers may stop without checking first; the port hears of it only when a timer is running.
  if (!playing_) return;
  playing_ = false;
  port_.StopTimer();
}

// Stepping goes round: past the last frame comes the first.
void PreviewSession::Step(int frames) {
  if (!HasPicture()) return;
  StopPlaying();
  const auto count = static_cast<std::int64_t>(FrameCount());
  // The remainder of a negative number is negative in C++, so the count is added and the remainder
  // taken again: one back from frame 0 of 5 gives -1, then 4. Signed 64-bit values keep the
  // unsigned frame number from wrapping.
  const std::int64_t next = ((std::int64_t{frame_} + frames) % count + count) % count;
  Show(static_cast<std::uint32_t>(next));
}

void PreviewSession::ChooseFrame(std::uint32_t index) {
  if (!HasPicture()) return;
  StopPlaying();
  // Subtracting 1 relies on a picture having at least one frame.
  Show(std::min(index, FrameCount() - 1));
}

void PreviewSession::Show(std::uint32_t index) {
  frame_ = index;
  port_.ShowFrame();
}

void PreviewSession::ChooseSpeed(int framesPerSecond) {
  speed_ = std::clamp(framesPerSecond, MinSpeed, MaxSpeed);
  // A running timer keeps its old interval until started again; when paused, the new speed is
  // picked up by the next start.
  if (playing_) port_.StartTimer(1000 / speed_);
  port_.ShowFrame();
}

void PreviewSession::ZoomBy(int steps) {
  zoom_ = std::clamp(zoom_ + steps, MinZoom, MaxZoom);
  port_.ShowFrame();
}

void PreviewSession::TimerTicked() {
  // A tick that arrives after playing stopped must not move the frame. Advancing goes through
  // Show, since Step would stop the animation.
  if (!playing_ || !CanPlay()) return;
  Show((frame_ + 1) % FrameCount());
}

// Commands that belong to the main window fall through without effect.
void PreviewSession::CommandChosen(Command command) {
  if (command == Command::ExportFrame) ExportFrame();
  if (command == Command::ExportSheet) ExportSheet();
  if (command == Command::Reload) Reload();
}

void PreviewSession::ExportFrame() {
  if (!HasPicture()) return;
  const std::string stem = ChangeExtension(path_, "");
  // An animation's frame number goes into the name so that exports of different frames do not
  // collide: if frame 0 is named 00.bmp, a.til suggests a_00.png.
  const std::string suggested =
      CanPlay() ? stem + "_" + ChangeExtension(FrameFileName(frame_), ".png") : stem + ".png";
  Export(suggested, ExportedFrame(loaded_.Image, frame_));
}

void PreviewSession::ExportSheet() {
  if (!HasPicture()) return;
  // The sheet is made before a path is asked for, so one that is too large is refused without a
  // pointless dialog.
  const std::optional<BgraImage> sheet = SpriteSheet(loaded_.Image);
  if (!sheet) {
    port_.ShowPlain(text::AboutFile(path_, text::TooLarge));
    return;
  }
  Export(ChangeExtension(path_, "") + "_sheet.png", *sheet);
}

// The PNG is written as every output is: whole, or not at all, and over an
// existing file only after the question a conversion asks.
void PreviewSession::Export(const std::string& suggestedPath, const BgraImage& image) {
  const std::optional<std::string> path = port_.ChooseExportPath(suggestedPath);
  if (!path) return;
  if (FileExists(*path) &&
      !port_.Ask(text::AboutFile(*path, text::FileExistsOverwrite), QuestionKind::Information)) {
    return;
  }
  const std::optional<std::vector<std::uint8_t>> png = port_.EncodePng(image);
  // Encoding comes first, so a failed encoding leaves an existing file untouched. Either failure
  // gives the same message and leaves the earlier export note standing.
  if (!png || WriteFileAtomic(*path, *png) != FileStatus::Ok) {
    port_.ShowPlain(text::AboutFile(*path, text::CannotWrite));
    return;
  }
  exported_ = FileNamePart(*path);
  port_.ShowFacts();
}

std::string PreviewSession::Title() const {
  return FileNamePart(path_) + std::string(caption::PreviewTitle);
}

std::string PreviewSession::FactsLine() const {
  Items items = FactItems(loaded_.Facts);
  // The export note goes in front of the facts and stays until the next load clears it.
  if (!exported_.empty()) items.insert(items.begin(), exported_ + std::string(caption::Exported));
  return Joined(items);
}

std::string PreviewSession::FrameLabel() const {
  if (!HasPicture()) return {};
  // Counted from 1 for the person, while the file name is made from the frame number counted from
  // 0.
  return std::to_string(frame_ + 1) + " / " + std::to_string(FrameCount()) + "  " +
         FrameFileName(frame_);
}

const BgraImage& PreviewSession::FrameImage(std::uint32_t index) const {
  // An empty cache key differs from every index, so the first call after a load paints. The
  // returned reference is to the single cached image, which a call for another frame or a load
  // overwrites.
  if (paintedIndex_ != index) {
    painted_ =
        HasPicture() ? SingleFrame(loaded_.Image, index, EmptyPixels::Checkerboard) : BgraImage{};
    paintedIndex_ = index;
  }
  return painted_;
}

SheetLayout SheetLayoutFor(std::uint32_t frames) {
  if (frames == 0) return {};
  // As near to square as whole cells allow: 10 frames have a root of about 3.16, so 4 columns, and
  // (10 + 3) / 4 gives 3 rows. Zero frames returned earlier, as they would divide by zero here.
  const auto columns =
      static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<double>(frames))));
  return {.Columns = columns, .Rows = (frames + columns - 1) / columns};
}

BgraImage ExportedFrame(const Picture& picture, std::uint32_t index) {
  return SingleFrame(picture, index, EmptyPixels::Transparent);
}

std::optional<BgraImage> SpriteSheet(const Picture& picture) {
  const SheetLayout layout = SheetLayoutFor(picture.FrameCount());
  const std::uint64_t width = std::uint64_t{layout.Columns} * std::uint64_t(picture.Width());
  const std::uint64_t height = std::uint64_t{layout.Rows} * std::uint64_t(picture.Height());
  // Checked before anything is allocated. With neither side zero, the limit also keeps each side
  // within 32 bits for the casts below.
  if (width * height > MaxSheetPixels) return std::nullopt;
  BgraImage sheet = BlankImage(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  for (std::uint32_t index = 0; index < picture.FrameCount(); ++index) {
    // Cells fill left to right, then down: with 4 columns, frame 5 goes to column 1 of row 1, both
    // counted from 0.
    PaintFrame(picture, index, EmptyPixels::Transparent, sheet,
               static_cast<std::int32_t>(index % layout.Columns) * picture.Width(),
               static_cast<std::int32_t>(index / layout.Columns) * picture.Height());
  }
  return sheet;
}

}  // namespace tavrel::app
