/*
 * Gives the status enums and Outcome an overload of PrintTo each, so that a failed EXPECT_EQ shows
 * an enumerator's name. gtest finds these functions by argument-dependent lookup, so they have to
 * stay in the namespace of the enums they print, and a test must include this header before it
 * compares such values. Each known value returns from inside its switch. A value without a case
 * drops out of the switch and is printed as the type's name with its number.
 */
#pragma once

#include <ostream>

#include "base/outcome.h"
#include "formats/bmh_format.h"
#include "formats/bmp.h"
#include "formats/hf_block.h"
#include "formats/til_format.h"
#include "io/files.h"

// Statuses by name in test failures, where gtest would print their bytes.
namespace tavrel {

// The switch has no default, so a compiler that warns about unhandled enumerators can point to one
// added to BmpStatus later.
inline void PrintTo(BmpStatus status, std::ostream* os) {
  switch (status) {
    case BmpStatus::Ok:
      *os << "Ok";
      return;
    case BmpStatus::NotBmp:
      *os << "NotBmp";
      return;
    case BmpStatus::NotIndexed8:
      *os << "NotIndexed8";
      return;
    case BmpStatus::BadSize:
      *os << "BadSize";
      return;
    case BmpStatus::BadPalette:
      *os << "BadPalette";
      return;
    case BmpStatus::PixelsMissing:
      *os << "PixelsMissing";
      return;
  }
  *os << "BmpStatus " << static_cast<int>(status);
}

// A number with no enumerator stays readable: 99 cast to TilStatus prints "TilStatus 99".
inline void PrintTo(TilStatus status, std::ostream* os) {
  switch (status) {
    case TilStatus::Ok:
      *os << "Ok";
      return;
    case TilStatus::NotTil:
      *os << "NotTil";
      return;
    case TilStatus::NoFrames:
      *os << "NoFrames";
      return;
    case TilStatus::DecodeFailed:
      *os << "DecodeFailed";
      return;
    case TilStatus::EncodeFailed:
      *os << "EncodeFailed";
      return;
    case TilStatus::TooLarge:
      *os << "TooLarge";
      return;
    case TilStatus::FrameSize:
      *os << "FrameSize";
      return;
    case TilStatus::FixedFrameSize:
      *os << "FixedFrameSize";
      return;
    case TilStatus::FrameTooShort:
      *os << "FrameTooShort";
      return;
    case TilStatus::FirstFrameMissing:
      *os << "FirstFrameMissing";
      return;
    case TilStatus::NotBitmap:
      *os << "NotBitmap";
      return;
    case TilStatus::FrameSizeDiffers:
      *os << "FrameSizeDiffers";
      return;
    case TilStatus::FramePaletteDiffers:
      *os << "FramePaletteDiffers";
      return;
  }
  *os << "TilStatus " << static_cast<int>(status);
}

inline void PrintTo(BmhStatus status, std::ostream* os) {
  switch (status) {
    case BmhStatus::Ok:
      *os << "Ok";
      return;
    case BmhStatus::NotBmh:
      *os << "NotBmh";
      return;
    case BmhStatus::TooLarge:
      *os << "TooLarge";
      return;
    case BmhStatus::DecodeFailed:
      *os << "DecodeFailed";
      return;
    case BmhStatus::EncodeFailed:
      *os << "EncodeFailed";
      return;
  }
  *os << "BmhStatus " << static_cast<int>(status);
}

// Ends without a line break, as the overloads above do, because gtest puts the text into its own
// message.
inline void PrintTo(Outcome outcome, std::ostream* os) {
  switch (outcome) {
    case Outcome::Converted:
      *os << "Converted";
      return;
    case Outcome::Declined:
      *os << "Declined";
      return;
    case Outcome::Refused:
      *os << "Refused";
      return;
  }
  *os << "Outcome " << static_cast<int>(outcome);
}

}  // namespace tavrel
