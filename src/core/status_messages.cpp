/*
 * Turns the status codes of file, BMP, BMH and TIL work into the text a refusal shows. Ok gives an
 * empty view, which FrameReader::Load and ReadTilFile take to mean that nothing was refused, so a
 * failure must never map to empty text.
 */
#include "status_messages.h"

#include "messages.h"

namespace tavrel {

std::string_view MessageFor(FileStatus status, std::string_view whenShort) {
  switch (status) {
    case FileStatus::Ok: return {};
    case FileStatus::CannotRead: return text::CannotRead;
    case FileStatus::TooLarge: return text::TooLarge;
    // This is the caller's own view, not a copy, so its characters must outlive the result.
    case FileStatus::TooShort: return whenShort;
    case FileStatus::CannotWrite: return text::CannotWrite;
  }
  return text::CannotRead;
}

std::string_view MessageFor(BmpStatus status, std::string_view whenNotBmp) {
  switch (status) {
    case BmpStatus::Ok: return {};
    case BmpStatus::NotBmp: return whenNotBmp;
    case BmpStatus::NotIndexed8: return text::Not256Colour;
    case BmpStatus::BadSize: return text::BadImageSize;
    case BmpStatus::BadPalette: return text::BadPalette;
    case BmpStatus::PixelsMissing: return text::PixelsMissing;
  }
  return whenNotBmp;
}

std::string_view MessageFor(BmhStatus status) {
  switch (status) {
    case BmhStatus::Ok: return {};
    case BmhStatus::NotBmh: return text::NotBmh;
    case BmhStatus::TooLarge: return text::TooLarge;
    case BmhStatus::DecodeFailed: return text::DecodeError;
    case BmhStatus::EncodeFailed: return text::EncodeError;
  }
  // Reached only by a value outside the enumerators; a failure text keeps it from passing for Ok.
  return text::NotBmh;
}

std::string_view MessageFor(TilStatus status) {
  switch (status) {
    case TilStatus::Ok: return {};
    case TilStatus::NotTil:
    case TilStatus::NoFrames: return text::NotTil;
    case TilStatus::DecodeFailed: return text::DecodeError;
    case TilStatus::EncodeFailed: return text::EncodeError;
    case TilStatus::TooLarge: return text::TooLarge;
    case TilStatus::FrameSize: return text::FrameSizeUnsupported;
    case TilStatus::FixedFrameSize: return text::FixedFrameSize;
    // BuildTilDataBlock reports this for a frame with fewer than width x height bytes, such as
    // under 4608 at 48x96.
    case TilStatus::FrameTooShort: return text::PixelsMissing;
  }
  return text::NotTil;
}

}  // namespace tavrel
