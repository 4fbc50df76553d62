#pragma once

#include "hf/code_tree.h"
#include "hf/histogram.h"
#include "hf_block.h"

namespace tavrel::hf {

// Appends the block that holds `data` in the code of `book`, which must be a
// complete prefix code for the byte values that the data's `counts` count.
HfStatus WriteBlock(ByteView data, const HalfCounts& counts, const CodeBook& book, Bytes& block);

}  // namespace tavrel::hf
