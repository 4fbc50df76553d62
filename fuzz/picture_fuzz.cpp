// Feeds arbitrary bytes to what a preview draws, under each of the three
// names: whatever the bytes, a file is either refused with a message naming
// it or gives frames of exactly its size, and every frame can be drawn.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "describe/picture.h"
#include "io/status_messages.h"
#include "require.h"

using tavrel::fuzz::Require;

namespace {

// Drawing every frame of a long series would make one input take minutes.
constexpr std::uint32_t MaxFramesDrawn = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tavrel::ByteView bytes(data, size);
  for (const std::string name : {"x.bmp", "x.bmh", "x.til"}) {
    tavrel::Picture picture;
    const std::string refusal =
        tavrel::MessageAbout(name, tavrel::DecodePicture(name, bytes, picture));
    if (!refusal.empty()) {
      Require(refusal.rfind(name + "\n", 0) == 0, "a refusal names the file on its first line");
      continue;
    }
    Require(picture.Width() >= 1 && picture.Height() >= 1, "a picture has pixels");
    Require(picture.FrameCount() >= 1, "a picture has a frame");
    const auto frameSize =
        static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height());
    for (std::uint32_t k = 0; k < std::min(picture.FrameCount(), MaxFramesDrawn); ++k) {
      Require(picture.Frame(k).size() == frameSize, "every frame is width x height pixels");
    }
  }
  return 0;
}
