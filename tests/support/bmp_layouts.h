#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "bmp_fixture.h"

namespace tavrel::testing {

// One 8-bit BMP fixture of each layout that paint programs write: its size,
// its pixels (top row first) and how it is laid out. The pixels use only
// indexes its palette holds, with runs, holes and empty rows for RLE8 to
// encode in every way it can.
struct BmpFixture {
  BmpLayout Layout;
  std::int32_t Width = 13;
  std::int32_t Height = 7;

  std::vector<std::uint8_t> TopDownPixels() const;
  Bytes File() const { return MakeBmp8(Width, Height, TopDownPixels(), Layout); }
};

inline void PrintTo(const BmpFixture& fixture, std::ostream* os) {
  *os << fixture.Layout.Name << " " << fixture.Width << "x" << fixture.Height;
}

std::vector<BmpFixture> AllBmpLayouts();

}  // namespace tavrel::testing
