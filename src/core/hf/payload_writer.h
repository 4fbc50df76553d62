#pragma once

#include "files.h"
#include "hf/bit_writer.h"
#include "hf/code_tree.h"

namespace tavrel::hf {

// Writes the code of every byte of `data`, in order; `counts` are the data's
// byte counts, from which the book was made.
void WritePayload(ByteView data, const ByteCounts& counts, const CodeBook& book, BitWriter& writer);

}  // namespace tavrel::hf
