#pragma once

#include "base/bytes.h"
#include "formats/hf/code_tree.h"

namespace tavrel::hf {

// How often each byte value occurs in `data`.
ByteCounts CountBytes(ByteView data);

// The counts of the data's first half (its first size / 2 bytes) and of the
// rest, from which a writer knows where the codes of the second half start.
struct HalfCounts {
  ByteCounts First{};
  ByteCounts Second{};

  ByteCounts Total() const;
  bool operator==(const HalfCounts&) const = default;
};

HalfCounts CountHalves(ByteView data);

}  // namespace tavrel::hf
