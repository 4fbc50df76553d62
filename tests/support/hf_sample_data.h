#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

#include "base/bytes.h"

namespace tavrel::testing {

// Rows of sprites: empty stretches, runs of 64 colours, now and then a stray
// value with a long code. Over a mebibyte of it decodes over wide runs.
inline Bytes SpriteLike(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes data(size, 0);
  for (std::size_t at = 0; at < size;) {
    at += random() % 30;
    const std::size_t run = 1 + random() % 12;
    const auto colour =
        static_cast<std::uint8_t>(random() % 500 == 0 ? random() : 1 + random() % 64);
    for (std::size_t k = 0; k < run && at < size; ++k) data[at++] = colour;
  }
  return data;
}

}  // namespace tavrel::testing
