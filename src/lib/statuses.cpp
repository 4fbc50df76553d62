/*
 * Translates the status types of the core into the single tavrel_status of the C interface, and
 * that status into message text. There is one StatusOf overload for each core type, and the one
 * for Refusal picks among them by the type the variant holds. Several core values may share one C
 * status, so the translation cannot be reversed. Each switch lists its enumerators without a
 * default, and the return after it answers a value outside them.
 */
#include "lib/statuses.h"

#include <variant>

#include "base/messages.h"

namespace tavrel::lib {

// Differs shares TAVREL_CANNOT_WRITE with CannotWrite, so a C caller cannot tell the two apart.
tavrel_status StatusOf(FileStatus status) {
  switch (status) {
    case FileStatus::Ok:
      return TAVREL_OK;
    case FileStatus::CannotRead:
      return TAVREL_CANNOT_READ;
    case FileStatus::TooLarge:
      return TAVREL_TOO_LARGE;
    case FileStatus::CannotWrite:
    case FileStatus::Differs:
      return TAVREL_CANNOT_WRITE;
  }
  return TAVREL_CANNOT_READ;
}

tavrel_status StatusOf(BmpStatus status) {
  switch (status) {
    case BmpStatus::Ok:
      return TAVREL_OK;
    case BmpStatus::NotBmp:
      return TAVREL_NOT_BMP;
    case BmpStatus::NotIndexed8:
      return TAVREL_NOT_256_COLOUR;
    case BmpStatus::BadSize:
      return TAVREL_BAD_IMAGE_SIZE;
    case BmpStatus::BadPalette:
      return TAVREL_BAD_PALETTE;
    case BmpStatus::PixelsMissing:
      return TAVREL_PIXELS_MISSING;
  }
  return TAVREL_NOT_BMP;
}

tavrel_status StatusOf(BmhStatus status) {
  switch (status) {
    case BmhStatus::Ok:
      return TAVREL_OK;
    case BmhStatus::NotBmh:
      return TAVREL_NOT_BMH;
    case BmhStatus::TooLarge:
      return TAVREL_TOO_LARGE;
    case BmhStatus::DecodeFailed:
      return TAVREL_DECODE_FAILED;
    case BmhStatus::EncodeFailed:
      return TAVREL_ENCODE_FAILED;
  }
  return TAVREL_NOT_BMH;
}

// FrameSize and FrameSizeDiffers both become TAVREL_FRAME_SIZE, and NotTil and NoFrames both
// become TAVREL_NOT_TIL. FrameTooShort takes the status that a BMP file with missing pixels gets.
tavrel_status StatusOf(TilStatus status) {
  switch (status) {
    case TilStatus::Ok:
      return TAVREL_OK;
    case TilStatus::NotTil:
    case TilStatus::NoFrames:
      return TAVREL_NOT_TIL;
    case TilStatus::DecodeFailed:
      return TAVREL_DECODE_FAILED;
    case TilStatus::EncodeFailed:
      return TAVREL_ENCODE_FAILED;
    case TilStatus::TooLarge:
      return TAVREL_TOO_LARGE;
    case TilStatus::FrameSize:
      return TAVREL_FRAME_SIZE;
    case TilStatus::FixedFrameSize:
      return TAVREL_FIXED_FRAME_SIZE;
    case TilStatus::FrameTooShort:
      return TAVREL_PIXELS_MISSING;
    // A folder's frame files, which the library is never given.
    case TilStatus::FirstFrameMissing:
      return TAVREL_CANNOT_READ;
    case TilStatus::NotBitmap:
      return TAVREL_NOT_BMP;
    case TilStatus::FrameSizeDiffers:
      return TAVREL_FRAME_SIZE;
    case TilStatus::FramePaletteDiffers:
      return TAVREL_BAD_PALETTE;
  }
  return TAVREL_NOT_TIL;
}

tavrel_status StatusOf(ShowStatus status) {
  switch (status) {
    case ShowStatus::Ok:
      return TAVREL_OK;
    case ShowStatus::NotImage:
      return TAVREL_NOT_IMAGE;
    case ShowStatus::TooLarge:
      return TAVREL_TOO_LARGE;
  }
  return TAVREL_NOT_IMAGE;
}

// The generic lambda is compiled once for each type in the variant, and overload resolution picks
// the StatusOf to call. A type added to Refusal needs its own overload: without one, its value
// could convert back to a Refusal and this function would call itself without end.
tavrel_status StatusOf(const Refusal& refusal) {
  return std::visit([](auto status) { return StatusOf(status); }, refusal);
}

namespace {

// Must return views of whole NUL-terminated constants, never of a part of one or of a temporary,
// because TextOf passes on only the data pointer and drops the length.
std::string_view TextView(tavrel_status status) {
  switch (status) {
    case TAVREL_OK:
      return {};
    case TAVREL_INVALID_ARGUMENT:
      return text::InvalidArgument;
    case TAVREL_NOT_IMAGE:
      return text::NotImageFile;
    case TAVREL_NOT_BMP:
      return text::NotBitmap;
    case TAVREL_NOT_256_COLOUR:
      return text::Not256Colour;
    case TAVREL_BAD_IMAGE_SIZE:
      return text::BadImageSize;
    case TAVREL_BAD_PALETTE:
      return text::BadPalette;
    case TAVREL_PIXELS_MISSING:
      return text::PixelsMissing;
    case TAVREL_NOT_BMH:
      return text::NotBmh;
    case TAVREL_NOT_TIL:
      return text::NotTil;
    case TAVREL_DECODE_FAILED:
      return text::DecodeError;
    case TAVREL_ENCODE_FAILED:
      return text::EncodeError;
    case TAVREL_TOO_LARGE:
      return text::TooLarge;
    case TAVREL_FRAME_SIZE:
      return text::FrameSizeUnsupported;
    case TAVREL_FIXED_FRAME_SIZE:
      return text::FixedFrameSize;
    case TAVREL_CANNOT_READ:
      return text::CannotRead;
    case TAVREL_CANNOT_WRITE:
      return text::CannotWrite;
    case TAVREL_EXISTS:
      return text::AlreadyExists;
    case TAVREL_OUT_OF_MEMORY:
      return text::OutOfMemory;
  }
  // C code can pass any integer as a status, so a number outside the enumerators gets the text for
  // an invalid argument.
  return text::InvalidArgument;
}

}  // namespace

// Every text is a constant of static storage that ends in a NUL, so its
// view's data is a C string.
const char* TextOf(tavrel_status status) {
  const std::string_view text = TextView(status);
  // A default-made view, as TAVREL_OK gives, has a null data pointer. Returning "" in its place
  // means that callers always get a string they can print.
  return text.empty() ? "" : text.data();
}

}  // namespace tavrel::lib
