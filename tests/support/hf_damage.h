#pragma once

#include "base/little_endian.h"
#include "formats/hf_block.h"
#include "io/files.h"

namespace tavrel::testing {

// `block`, an HF block that ends where its bytes do, less its payload's last
// byte, with PayloadBits and BlockSize to match: its last code runs past the
// payload's end. Fewer PayloadBits alone would not cut it, since every bit of
// the payload's bytes is read.
inline Bytes WithoutLastPayloadByte(const Bytes& block) {
  Bytes cut(block.begin(), block.end() - 1);
  const std::int64_t bytes = hf::SectionBytes(LoadI32(&block[hf::PayloadBitsOffset]));
  StoreI32(&cut[hf::PayloadBitsOffset], static_cast<std::int32_t>((bytes - 1) * 8));
  StoreI32(&cut[hf::BlockSizeOffset], LoadI32(&block[hf::BlockSizeOffset]) - 1);
  return cut;
}

}  // namespace tavrel::testing
