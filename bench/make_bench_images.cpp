// Writes the inputs of the whole-program benchmarks (bench/programs.sh):
//   make_bench_images OUTPUT_DIR
// big.bmp, a 64 MiB sprite-like 8192x8192 image; small/, 5,000 BMPs of 32x32;
// frames255/, 255 frames of 255x255; frames64/, 2,000 frames of 64x64. All
// canonical 8-bit BMPs with one palette, so that every folder converts.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_data.h"
#include "formats/bmp.h"
#include "formats/til_format.h"

namespace {
namespace fs = std::filesystem;
using tavrel::Bytes;

bool WriteBmp(const fs::path& path, std::int32_t width, std::int32_t height, unsigned seed) {
  const std::size_t stride = tavrel::bmp::RowStride(width);
  const Bytes pixels =
      tavrel::bench::SpriteLikeData(stride * static_cast<std::size_t>(height), seed);
  const auto headers = tavrel::bmp::CanonicalHeaders(width, height, tavrel::bench::GreyPalette());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(headers.data()),
            static_cast<std::streamsize>(headers.size()));
  out.write(reinterpret_cast<const char*>(pixels.data()),
            static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

bool WriteFolder(const fs::path& folder, std::uint32_t count, std::int32_t side, bool asFrames) {
  fs::create_directories(folder);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name = tavrel::FrameFileName(i);
    if (!asFrames) name = "s" + name;
    if (!WriteBmp(folder / name, side, side, i + 1)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bench_images OUTPUT_DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  fs::create_directories(root);
  const bool ok = WriteBmp(root / "big.bmp", 8192, 8192, 7) &&
                  WriteFolder(root / "small", 5000, 32, false) &&
                  WriteFolder(root / "frames255", 255, 255, true) &&
                  WriteFolder(root / "frames64", 2000, 64, true);
  if (!ok) std::fprintf(stderr, "cannot write the benchmark images under %s\n", argv[1]);
  return ok ? 0 : 1;
}
