#pragma once

#include <array>
#include <optional>

#include "base/bytes.h"
#include "formats/hf/bit_writer.h"
#include "formats/hf/code_tables.h"
#include "formats/hf/code_tree.h"

namespace tavrel::hf {

// Where data is cut in two for writing both parts side by side: the first
// byte of the second part, and the bit of the writer's section where its codes
// begin.
struct PayloadSplit {
  std::size_t Byte = 0;
  std::uint64_t BackStart = 0;
};

// Writes the codes of a block's data, in one go or piece by piece; `counts`
// are the counts of all of it, from which the book was made, and the tables
// made from them serve every piece. The book must outlive the coder.
class PayloadCoder {
 public:
  PayloadCoder(const ByteCounts& counts, const CodeBook& book);

  // Writes the code of every byte of `data`, in order. Larger data is
  // written in the two parts that `split` describes.
  void Write(ByteView data, const PayloadSplit& split, BitWriter& writer) const;

 private:
  const CodeBook& book_;
  SymbolTable symbols_;
  // When every byte value that occurs has an 8-bit code, whole bytes stand
  // for bytes: the code of each byte value as a byte.
  std::optional<std::array<std::uint8_t, Symbols>> byteCodes_;
  std::optional<PairTable> pairs_;  // for larger data, two bytes a lookup
  int group_ = 1;
};

}  // namespace tavrel::hf
