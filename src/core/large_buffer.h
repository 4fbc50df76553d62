#pragma once

#include <cstddef>

#include "files.h"

namespace tavrel {

// Resizes `bytes` like resize(). A buffer of many megabytes is first offered
// huge pages where the system has them: filling fresh memory one small page
// at a time costs more than reading, packing and writing it together.
void ResizeLarge(Bytes& bytes, std::size_t size);

}  // namespace tavrel
