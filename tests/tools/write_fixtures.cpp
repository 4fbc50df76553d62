// Writes the inputs that the Linux and the Windows tavrel-cli must turn into
// the same bytes: BMP files of awkward sizes and two frame folders.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bmp_fixture.h"

namespace {
namespace fs = std::filesystem;
using tavrel::Bytes;
using tavrel::testing::MakeBmp8;

// Sprite-like pixels: runs of empty space around a figure of a few colours.
std::vector<std::uint8_t> Pixels(int width, int height, int seed) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), 0);
  for (int y = height / 4; y < height - height / 4; ++y) {
    for (int x = width / 5; x < width - width / 5; ++x) {
      pixels[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint8_t>((x * 7 + y * 3 + seed) % 23 + 1);
    }
  }
  return pixels;
}

bool Write(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: write_fixtures FOLDER\n", stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  struct Image {
    const char* Name;
    int Width;
    int Height;
  };
  bool ok = true;
  for (const Image image : {Image{"tiny.bmp", 1, 1}, Image{"odd.bmp", 5, 3},
                            Image{"wide.bmp", 301, 17}, Image{"sprite.bmp", 64, 96}}) {
    ok &= Write(folder / image.Name,
                MakeBmp8(image.Width, image.Height, Pixels(image.Width, image.Height, 1)));
  }
  for (int i = 0; i < 3; ++i) {
    const std::string frame = "0" + std::to_string(i) + ".bmp";
    ok &= Write(folder / "walk" / frame, MakeBmp8(31, 20, Pixels(31, 20, i)));
    ok &= Write(folder / "fixed" / frame, MakeBmp8(48, 96, Pixels(48, 96, i)));
  }
  return ok ? 0 : 1;
}
