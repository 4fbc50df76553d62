#include <gtest/gtest.h>

#include <random>

#include "formats/hf/histogram.h"

namespace tavrel::hf {
namespace {

ByteCounts CountOneByOne(ByteView data) {
  ByteCounts counts{};
  for (const std::uint8_t byte : data) ++counts[byte];
  return counts;
}

// The counting takes shortcuts for whole empty words, for zero bytes and for
// bytes below 64, and switches between ways of counting as the data changes:
// every shape of data must still give the plain counts, to the last byte of
// odd lengths.
TEST(CountBytesTest, CountsEveryByteWhateverTheShape) {
  std::mt19937 random(17);
  std::vector<Bytes> samples;
  for (std::size_t size : {0, 1, 7, 15, 17, 2047, 2048, 2049, 100003}) {
    Bytes zeros(size, 0);
    Bytes noise(size);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    Bytes sparse(size, 0);
    for (auto& byte : sparse) {
      if (random() % 5 == 0) byte = static_cast<std::uint8_t>(random());
    }
    // Colours below 64, now and then one above.
    Bytes small(size);
    for (auto& byte : small) {
      byte = static_cast<std::uint8_t>(random() % 300 == 0 ? random() : random() % 64);
    }
    samples.insert(samples.end(), {zeros, noise, sparse, small});
  }
  // Stretches of empty and of busy data, longer than the counting's chunks.
  Bytes stretches;
  for (int stretch = 0; stretch < 40; ++stretch) {
    const std::size_t length = 1000 + random() % 30000;
    for (std::size_t k = 0; k < length; ++k) {
      stretches.push_back(stretch % 3 == 0 ? static_cast<std::uint8_t>(random()) : 0);
    }
  }
  samples.push_back(stretches);

  for (const Bytes& data : samples) {
    ASSERT_EQ(CountBytes(data), CountOneByOne(data)) << data.size();
    const HalfCounts halves = CountHalves(data);
    ASSERT_EQ(halves.First, CountOneByOne(ByteView(data).first(data.size() / 2)));
    ASSERT_EQ(halves.Total(), CountOneByOne(data));
  }
}

}  // namespace
}  // namespace tavrel::hf
