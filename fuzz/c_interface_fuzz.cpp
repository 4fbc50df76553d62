// Feeds arbitrary bytes to libtavrel's C interface, opened as each kind and
// as none, packed and unpacked: whatever the bytes, a call either gives its
// status with nothing handed out, or a picture whose every frame draws.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lib/tavrel.h"
#include "require.h"

using tavrel::fuzz::Require;

namespace {

// Drawing every frame of a long series would make one input take minutes.
constexpr std::uint32_t MaxFramesDrawn = 64;

void RequireRefused(tavrel_status status) {
  Require(std::strlen(tavrel_status_text(status)) > 0, "every refusal has its text");
}

void Open(const std::uint8_t* data, std::size_t size, tavrel_kind hint) {
  tavrel_picture* picture = nullptr;
  const tavrel_status status = tavrel_open_memory(data, size, hint, &picture);
  if (status != TAVREL_OK) {
    Require(picture == nullptr, "a refused file gives no picture");
    RequireRefused(status);
    return;
  }
  tavrel_picture_info info{};
  Require(tavrel_picture_get_info(picture, &info) == TAVREL_OK, "an open picture tells its facts");
  Require(info.width >= 1 && info.height >= 1 && info.frame_count >= 1,
          "a picture has pixels and a frame");
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(info.width) *
                                   static_cast<std::size_t>(info.height));
  for (std::uint32_t k = 0; k < std::min(info.frame_count, MaxFramesDrawn); ++k) {
    Require(tavrel_picture_get_frame(picture, k, pixels.data(), pixels.size()) == TAVREL_OK,
            "every frame of an open picture draws");
  }
  tavrel_picture_free(picture);
}

void Convert(tavrel_status (*call)(const void*, size_t, tavrel_buffer*), const std::uint8_t* data,
             std::size_t size) {
  tavrel_buffer out{};
  const tavrel_status status = call(data, size, &out);
  if (status != TAVREL_OK) {
    Require(out.data == nullptr && out.size == 0, "a refusal hands nothing out");
    RequireRefused(status);
  }
  tavrel_buffer_free(&out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const tavrel_kind hint :
       {TAVREL_KIND_UNKNOWN, TAVREL_KIND_BMP, TAVREL_KIND_BMH, TAVREL_KIND_TIL}) {
    Open(data, size, hint);
  }
  Convert(tavrel_pack_bmh, data, size);
  Convert(tavrel_unpack_bmh, data, size);
  return 0;
}
