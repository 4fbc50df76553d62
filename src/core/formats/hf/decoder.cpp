#include "base/large_buffer.h"
#include "formats/hf/block_reader.h"
#include "formats/hf_block.h"

namespace tavrel {

HfStatus HuffDecode(ByteView block, Bytes& data) {
  hf::BlockReader reader;
  HfStatus status = reader.Open(block);
  if (status == HfStatus::Ok) {
    // Resizing keeps what `data` already holds, which is overwritten anyway.
    ResizeLarge(data, reader.DataSize());
    status = reader.Next(data);
  }
  if (status != HfStatus::Ok) data.clear();
  return status;
}

}  // namespace tavrel
