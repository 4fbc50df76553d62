/*
 * Turns the status a conversion step ends with into text for the person. A Refusal holds one of
 * several status enums, and std::visit picks the TextFor overload for the one it holds, so the
 * enum's type chooses the table and its value the line. MessageAbout builds on that: it first
 * drops a refusal of nothing, then decides whether the path belongs in the message. AsTilFrame has
 * to be applied before either, since afterwards the text is already chosen. The Explain overloads
 * stand apart from this path and take a bare status.
 */
#include "io/status_messages.h"

#include "base/messages.h"

namespace tavrel {

namespace {

// The switch has no default label, so a compiler that checks enum switches can point out an
// enumerator left without a text. The return after it answers for a value outside the enumerators,
// so that such a failure still has a message; the other overloads do the same.
std::string_view TextFor(FileStatus status) {
  switch (status) {
    case FileStatus::Ok:
      return {};
    case FileStatus::CannotRead:
      return text::CannotRead;
    case FileStatus::TooLarge:
      return text::TooLarge;
    case FileStatus::CannotWrite:
      return text::CannotWrite;
    case FileStatus::Differs:
      return text::DiffersOnReading;
  }
  return text::CannotRead;
}

// In the BMH writer's words, which take only 256-colour bitmaps; the TIL
// writer's go through AsTilFrame first.
std::string_view TextFor(BmpStatus status) {
  switch (status) {
    case BmpStatus::Ok:
      return {};
    case BmpStatus::NotBmp:
    case BmpStatus::NotIndexed8:
      return text::Not256Colour;
    case BmpStatus::BadSize:
      return text::BadImageSize;
    case BmpStatus::BadPalette:
      return text::BadPalette;
    case BmpStatus::PixelsMissing:
      return text::PixelsMissing;
  }
  return text::Not256Colour;
}

std::string_view TextFor(BmhStatus status) {
  switch (status) {
    case BmhStatus::Ok:
      return {};
    case BmhStatus::NotBmh:
      return text::NotBmh;
    case BmhStatus::TooLarge:
      return text::TooLarge;
    case BmhStatus::DecodeFailed:
      return text::DecodeError;
    case BmhStatus::EncodeFailed:
      return text::EncodeError;
  }
  return text::NotBmh;
}

std::string_view TextFor(TilStatus status) {
  switch (status) {
    case TilStatus::Ok:
      return {};
    case TilStatus::NotTil:
    // A file with no frames gets the same words as one that is no TIL at all.
    case TilStatus::NoFrames:
      return text::NotTil;
    case TilStatus::DecodeFailed:
      return text::DecodeError;
    case TilStatus::EncodeFailed:
      return text::EncodeError;
    case TilStatus::TooLarge:
      return text::TooLarge;
    case TilStatus::FrameSize:
      return text::FrameSizeUnsupported;
    case TilStatus::FixedFrameSize:
      return text::FixedFrameSize;
    case TilStatus::FrameTooShort:
      return text::PixelsMissing;
    case TilStatus::FirstFrameMissing:
      return text::TilEncodeError;
    case TilStatus::NotBitmap:
      return text::NotBitmap;
    case TilStatus::FrameSizeDiffers:
      return text::FrameSizeDiffers;
    case TilStatus::FramePaletteDiffers:
      return text::FramePaletteDiffers;
  }
  return text::NotTil;
}

std::string_view TextFor(ShowStatus status) {
  switch (status) {
    case ShowStatus::Ok:
      return {};
    case ShowStatus::NotImage:
      return text::NotImageFile;
    case ShowStatus::TooLarge:
      return text::TooLargeToShow;
  }
  return text::NotImageFile;
}

// The TIL writer's refusals of a folder as a whole, and its fixed-frame
// variant's of a size, have always named no file.
bool NamesNoFile(const Refusal& refusal) {
  // get_if gives null when the refusal holds another enum, so only a TilStatus can drop the path.
  const auto* til = std::get_if<TilStatus>(&refusal);
  return til != nullptr &&
         (*til == TilStatus::FixedFrameSize || *til == TilStatus::FirstFrameMissing);
}

}  // namespace

bool Refuses(const Refusal& refusal) {
  // The lambda takes the status by value, so decltype names the enum itself and ::Ok is that
  // enum's own. A type added to Refusal needs an Ok, and a TextFor overload for MessageFor.
  return std::visit([](auto status) { return status != decltype(status)::Ok; }, refusal);
}

Refusal AsTilFrame(const Refusal& refusal) {
  // Only NotBmp changes. NotIndexed8 stays a BmpStatus and still reads as Not256Colour.
  if (const auto* bmp = std::get_if<BmpStatus>(&refusal); bmp && *bmp == BmpStatus::NotBmp) {
    return TilStatus::NotBitmap;
  }
  return refusal;
}

std::string_view MessageFor(const Refusal& refusal) {
  return std::visit([](auto status) { return TextFor(status); }, refusal);
}

std::string MessageAbout(std::string_view path, const Refusal& refusal) {
  // Tested first, because the text for Ok is empty and AboutFile would be handed a path with no
  // reason.
  if (!Refuses(refusal)) return {};
  if (NamesNoFile(refusal)) return std::string(MessageFor(refusal));
  return text::AboutFile(path, MessageFor(refusal));
}

// Tells apart what TextFor merges, such as NotBmp and NotIndexed8. The views are of string
// literals, so they stay valid for the whole run; a value outside the enumerators gives an empty
// one.
std::string_view Explain(BmpStatus status) {
  switch (status) {
    case BmpStatus::Ok:
      return {};
    case BmpStatus::NotBmp:
      return "no \"BM\" signature, or too short for the file and information headers";
    case BmpStatus::NotIndexed8:
      return "not 8 bits per pixel, an information header under 40 bytes, or a compression "
             "other than none and RLE8";
    case BmpStatus::BadSize:
      return "a width below 1, a height of 0, or more pixels than 32 bits count";
    case BmpStatus::BadPalette:
      return "no room for a palette entry before the pixels, or the palette runs past the end "
             "of the file";
    case BmpStatus::PixelsMissing:
      return "the pixels start past the end, end before the last row, or an RLE8 run is cut short";
  }
  return {};
}

// HfStatus is not among the types a Refusal holds, so MessageFor cannot take it.
std::string_view Explain(HfStatus status) {
  switch (status) {
    case HfStatus::Ok:
      return {};
    case HfStatus::NoCode:
      return "fewer than two distinct byte values";
    case HfStatus::TooLarge:
      return "a size or bit count beyond the signed 32-bit fields";
    case HfStatus::Truncated:
      return "the block, its code section or its payload ends early";
    case HfStatus::BadHeader:
      return "negative or inconsistent header fields";
    case HfStatus::BadCodeLengths:
      return "code lengths that need more than the 512 nodes of a code tree";
    case HfStatus::MissingBranch:
      return "the payload takes a branch the code tree does not have";
  }
  return {};
}

}  // namespace tavrel
