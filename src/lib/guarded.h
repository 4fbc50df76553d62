#pragma once

#include <new>

#include "lib/tavrel.h"

namespace tavrel::lib {

// Runs `work`, turning a failed allocation into a status and anything else
// thrown into a failed write, the one thing left that throws: no exception
// leaves the library.
template <typename Work>
tavrel_status Guarded(Work&& work) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return TAVREL_OUT_OF_MEMORY;
  } catch (...) {
    return TAVREL_CANNOT_WRITE;
  }
}

}  // namespace tavrel::lib
