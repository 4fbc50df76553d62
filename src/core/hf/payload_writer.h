#pragma once

#include "files.h"
#include "hf/bit_writer.h"
#include "hf/code_tree.h"

namespace tavrel::hf {

// Where the payload is cut in two for writing both parts side by side: the
// first byte of the second part, and the bits that the codes before it take.
struct PayloadSplit {
  std::size_t Byte = 0;
  std::uint64_t BitsBefore = 0;
};

// Writes the code of every byte of `data`, in order; `counts` are the data's
// byte counts, from which the book was made. Larger data is written in the
// two parts that `split` describes.
void WritePayload(ByteView data, const ByteCounts& counts, const CodeBook& book,
                  const PayloadSplit& split, BitWriter& writer);

}  // namespace tavrel::hf
