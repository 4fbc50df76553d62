// Feeds arbitrary bytes to the look inside files (info) under each of the
// three names: whatever the bytes, it describes them without reading past
// them, and what it calls sound holds together.

#include <cstddef>
#include <cstdint>

#include "describe/file_info.h"
#include "require.h"

using tavrel::ByteView;
using tavrel::FileInfo;
using tavrel::FrameBox;
using tavrel::fuzz::Require;

namespace {

void CheckTil(const FileInfo& info) {
  Require(info.Kind == tavrel::FileKind::Til, "a .til name is described as TIL");
  const tavrel::TilFacts& til = *info.Til;
  if (!info.Damaged) {
    Require(til.FrameCount && *til.FrameCount == til.Frames.size(),
            "a sound TIL describes every frame");
  }
  if (!til.FrameCount) Require(til.Frames.empty(), "no frame is described before the index");
  for (const FrameBox& box : til.Frames) {
    if (box.Empty) continue;
    Require(box.Width >= 1 && box.Height >= 1 && box.Left >= 0 && box.Top >= 0 &&
                box.Left + box.Width <= til.Width && box.Top + box.Height <= til.Height,
            "a frame's box lies inside the frame");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView bytes(data, size);
  for (const char* name : {"x.bmp", "x.bmh", "x.til"}) {
    const FileInfo info = tavrel::DescribeFile(name, bytes);
    Require(info.Size == size, "the size is the input's");
    Require(info.Bmp.has_value() + info.Bmh.has_value() + info.Til.has_value() <= 1,
            "one kind is described");
    if (info.Til) CheckTil(info);
    if (info.Bmh && !info.Damaged)
      Require(info.Bmh->Image.has_value(), "a sound BMH holds an image");
    if (info.Kind == tavrel::FileKind::Unknown)
      Require(info.Damaged.has_value(), "unknown is said");
  }
  return 0;
}
