#pragma once

#include "files.h"
#include "hf/code_tree.h"

namespace tavrel::hf {

// How often each byte value occurs in `data`.
ByteCounts CountBytes(ByteView data);

}  // namespace tavrel::hf
