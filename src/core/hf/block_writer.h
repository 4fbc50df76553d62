#pragma once

#include "hf/code_tree.h"
#include "hf_block.h"

namespace tavrel::hf {

// Appends the block that holds `data` in the code of `book`, which must be a
// complete prefix code made for the data's `counts`.
HfStatus WriteBlock(ByteView data, const ByteCounts& counts, const CodeBook& book, Bytes& block);

}  // namespace tavrel::hf
