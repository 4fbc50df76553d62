#pragma once

#include <cstdio>
#include <cstdlib>

namespace tavrel::fuzz {

// A broken property is a finding like any crash: abort so that the fuzzer
// keeps the input.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace tavrel::fuzz
