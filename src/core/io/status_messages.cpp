#include "io/status_messages.h"

#include "base/messages.h"

namespace tavrel {

std::string_view MessageFor(FileStatus status) {
  switch (status) {
    case FileStatus::Ok:
      return {};
    case FileStatus::CannotRead:
      return text::CannotRead;
    case FileStatus::TooLarge:
      return text::TooLarge;
    case FileStatus::CannotWrite:
      return text::CannotWrite;
  }
  return text::CannotRead;
}

std::string_view MessageFor(BmpStatus status, std::string_view whenNotBmp) {
  switch (status) {
    case BmpStatus::Ok:
      return {};
    case BmpStatus::NotBmp:
      return whenNotBmp;
    case BmpStatus::NotIndexed8:
      return text::Not256Colour;
    case BmpStatus::BadSize:
      return text::BadImageSize;
    case BmpStatus::BadPalette:
      return text::BadPalette;
    case BmpStatus::PixelsMissing:
      return text::PixelsMissing;
  }
  return whenNotBmp;
}

std::string_view MessageFor(BmhStatus status) {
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

std::string_view MessageFor(TilStatus status) {
  switch (status) {
    case TilStatus::Ok:
      return {};
    case TilStatus::NotTil:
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
  }
  return text::NotTil;
}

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
