#include "io/hf_unpack.h"

#include <cstring>
#include <memory>

#include "formats/hf_pieces.h"
#include "io/two_threads.h"

namespace tavrel {
namespace {

// Below this a second thread's start costs more than it saves.
constexpr std::size_t TwoThreadBytes = std::size_t{4} << 20;

// The payload a round decodes, cut in two halves. A round's second half
// decodes to a byte per bit at most, into a buffer small enough to stay in
// the cache until it is copied to its place.
constexpr std::uint64_t RoundBits = std::uint64_t{1} << 21;
constexpr std::size_t SecondHalfRoom = static_cast<std::size_t>(RoundBits / 2);

}  // namespace

HfStatus UnpackHfBlock(ByteView block, std::span<std::uint8_t> data) {
  HfPieceReader reader;
  if (const HfStatus status = reader.Open(block); status != HfStatus::Ok) return status;
  if (reader.DataSize() != data.size()) return HfStatus::BadHeader;
  std::size_t done = 0;
  if (data.size() >= TwoThreadBytes) {
    TwoThreads threads;
    const auto secondHalf = std::make_unique_for_overwrite<std::uint8_t[]>(SecondHalfRoom);
    // The first half is decoded straight into place; where the second half's
    // bytes go is known only when the first has met them.
    while (reader.CanSplit(RoundBits)) {
      const std::uint64_t from = reader.NextPayloadBit();
      const std::uint64_t middle = from + RoundBits / 2;
      std::size_t firstCount = 0;
      HfSecondPart second;
      threads.Run([&](unsigned thread) {
        if (thread == 0) {
          firstCount = reader.DecodeFirstPart(middle, data.subspan(done));
        } else {
          second = reader.DecodeSecondPart(middle, from + RoundBits,
                                           std::span(secondHalf.get(), SecondHalfRoom));
        }
      });
      const std::optional<std::size_t> before =
          reader.JoinParts(second, data.subspan(done), firstCount);
      done += firstCount;
      if (before) {
        const std::size_t count = second.Count - *before;
        std::memcpy(data.data() + done, secondHalf.get() + *before, count);
        done += count;
      }
    }
  }
  return reader.Next(data.subspan(done));
}

}  // namespace tavrel
