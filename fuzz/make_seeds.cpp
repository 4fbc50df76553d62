// Writes the seed corpus of every fuzz target with the project's own writers:
// make_seeds OUTPUT_DIR creates OUTPUT_DIR/hf_block, OUTPUT_DIR/bmh,
// OUTPUT_DIR/bmp and OUTPUT_DIR/til. Seeds stay small so that replaying them is
// quick; one is a few kilobytes, as the HF reader decodes larger payloads
// another way.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "formats/bmh_format.h"
#include "formats/bmp.h"
#include "formats/hf_block.h"
#include "formats/til_format.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

struct Image {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  Bytes Pixels;  // rows of Width bytes, bottom row first

  void Set(std::int32_t column, std::int32_t imageRow, std::uint8_t value) {
    Pixels[static_cast<std::size_t>(Height - 1 - imageRow) * Width + column] = value;
  }
};

Image Blank(std::int32_t width, std::int32_t height) {
  return Image{width, height, Bytes(static_cast<std::size_t>(width) * height, 0)};
}

// A grey ramp, so that palettes are not all zero.
bmp::Palette GreyPalette() {
  bmp::Palette palette{};
  for (std::size_t i = 0; i < bmp::PaletteEntries; ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      palette[bmp::PaletteEntrySize * i + c] = static_cast<std::uint8_t>(i);
    }
  }
  return palette;
}

// A standard 8-bit BMP with rows padded to four bytes.
Bytes MakeBmp(const Image& image) {
  const std::size_t stride = bmp::RowStride(image.Width);
  const auto headers = bmp::CanonicalHeaders(image.Width, image.Height, GreyPalette());
  Bytes file(headers.begin(), headers.end());
  file.resize(headers.size() + stride * static_cast<std::size_t>(image.Height), 0);
  for (std::int32_t row = 0; row < image.Height; ++row) {
    std::copy_n(image.Pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.Width, image.Width,
                file.begin() + static_cast<std::ptrdiff_t>(bmp::DataOffset + row * stride));
  }
  return file;
}

// The two 4x5 frames of the format's worked example.
std::vector<Image> WorkedExampleFrames() {
  Image drawn = Blank(4, 5);
  drawn.Set(1, 1, 5);
  drawn.Set(3, 1, 6);
  drawn.Set(0, 3, 7);
  return {drawn, Blank(4, 5)};
}

// Fixed-frame frames with a gap in a row, an empty row between drawn ones and
// a diagonal that touches every edge.
std::vector<Image> FixedFrames() {
  Image gaps = Blank(til::FixedWidth, til::FixedHeight);
  gaps.Set(3, 10, 1);
  gaps.Set(9, 10, 2);
  gaps.Set(20, 12, 3);
  Image diagonal = Blank(til::FixedWidth, til::FixedHeight);
  for (std::int32_t row = 0; row < til::FixedHeight; ++row) {
    diagonal.Set(row / 2, row, static_cast<std::uint8_t>(row + 1));
  }
  return {gaps, Blank(til::FixedWidth, til::FixedHeight), diagonal};
}

Image BottomRightPixel() {
  Image image = Blank(til::MaxSide, til::MaxSide);
  image.Set(til::MaxSide - 1, til::MaxSide - 1, 9);
  return image;
}

// Byte values whose counts follow the Fibonacci numbers, which gives codes
// of many different lengths.
Bytes SkewedData() {
  Bytes data;
  std::size_t a = 1, b = 1;
  for (std::uint8_t symbol = 0; symbol < 14; ++symbol) {
    data.insert(data.end(), a, static_cast<std::uint8_t>(symbol * 17));
    const std::size_t next = a + b;
    a = b;
    b = next;
  }
  return data;
}

// Rows of sprites: empty stretches and short runs of colours. Long enough for
// the reader to decode it from several places at once, which only pays on
// larger payloads.
Bytes SpriteRows() {
  Bytes data;
  std::uint32_t state = 1;
  while (data.size() < 24000) {
    state = state * 1103515245 + 12345;
    const std::size_t empty = state >> 16 & 31;
    data.insert(data.end(), empty, 0);
    const std::size_t run = 1 + (state >> 8 & 7);
    data.insert(data.end(), run, static_cast<std::uint8_t>(1 + (state >> 24) % 40));
  }
  return data;
}

class SeedWriter {
 public:
  explicit SeedWriter(fs::path root) : root_(std::move(root)) {}

  void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    if (bytes.empty()) {
      std::fprintf(stderr, "seed %s/%s came out empty\n", target.c_str(), name.c_str());
      failed_ = true;
      return;
    }
    const fs::path folder = root_ / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write seed %s/%s\n", target.c_str(), name.c_str());
      failed_ = true;
    }
  }

  bool Failed() const { return failed_; }

 private:
  fs::path root_;
  bool failed_ = false;
};

Bytes Packed(const Bytes& data) {
  Bytes block;
  HuffEncode(data, block);
  return block;
}

Bytes Bmh(const Image& image) {
  const Bytes source = MakeBmp(image);
  BmpHeader header;
  Bytes bmh;
  if (ParseBmpHeader(source, source.size(), header) == BmpStatus::Ok) {
    BmpToBmhBytes(source, header, bmh);
  }
  return bmh;
}

Bytes Til(const std::vector<Image>& images, const TilOptions& options) {
  std::vector<ByteView> frames;
  for (const Image& image : images) frames.push_back(image.Pixels);
  Bytes file;
  WriteTil(frames, images.front().Width, images.front().Height, GreyPalette(), options, file);
  return file;
}

// The fixed-frame variant stores the raw data block alone.
Bytes RawDataBlock(const std::vector<Image>& images) {
  return Til(images, {.Compress = false, .FixedFrame = true});
}

void WriteHfSeeds(SeedWriter& seeds) {
  const std::string text = "abracadabra";
  seeds.Write("hf_block", "abracadabra", Packed(Bytes(text.begin(), text.end())));
  Bytes twoValues;
  for (int i = 0; i < 64; ++i) twoValues.push_back(i % 3 == 0 ? 0x41 : 0x42);
  seeds.Write("hf_block", "two_values", Packed(twoValues));
  Bytes everyValue;
  for (int i = 0; i < 256; ++i) everyValue.push_back(static_cast<std::uint8_t>(i));
  seeds.Write("hf_block", "every_value", Packed(everyValue));
  seeds.Write("hf_block", "skewed", Packed(SkewedData()));
  seeds.Write("hf_block", "til_data_block", Packed(RawDataBlock(FixedFrames())));
  seeds.Write("hf_block", "sprite_rows", Packed(SpriteRows()));
}

void WriteBmhSeeds(SeedWriter& seeds) {
  seeds.Write("bmh", "frame_4x5.bmh", Bmh(WorkedExampleFrames().front()));
  Image odd = Blank(3, 2);
  odd.Set(0, 0, 200);
  odd.Set(2, 1, 1);
  seeds.Write("bmh", "odd_width_3x2.bmh", Bmh(odd));
  Image ramp = Blank(16, 16);
  for (std::int32_t row = 0; row < 16; ++row) {
    for (std::int32_t column = 0; column < 16; ++column) {
      ramp.Set(column, row, static_cast<std::uint8_t>(row * 16 + column));
    }
  }
  seeds.Write("bmh", "ramp_16x16.bmh", Bmh(ramp));
}

// BMP files as paint programs write them: a short palette behind a V5 header,
// a gap before the pixels, top-down rows, and RLE8 with every escape.
void WriteBmpSeeds(SeedWriter& seeds) {
  Image image = Blank(7, 5);
  for (std::int32_t row = 0; row < 5; ++row)
    image.Set(row, row, static_cast<std::uint8_t>(row + 1));
  const Bytes canonical = MakeBmp(image);
  seeds.Write("bmp", "canonical_7x5.bmp", canonical);

  constexpr std::size_t V5Size = 124;
  constexpr std::uint32_t Colours = 16;
  constexpr std::size_t Gap = 6;
  Bytes unusual(canonical.begin(), canonical.begin() + bmp::HeadersSize);
  unusual.resize(bmp::FileHeaderSize + V5Size, 0);
  const Bytes palette(canonical.begin() + bmp::HeadersSize,
                      canonical.begin() + bmp::HeadersSize + Colours * bmp::PaletteEntrySize);
  unusual.insert(unusual.end(), palette.begin(), palette.end());
  unusual.resize(unusual.size() + Gap, 0);
  const auto pixelOffset = static_cast<std::uint32_t>(unusual.size());
  unusual.insert(unusual.end(), canonical.begin() + bmp::DataOffset, canonical.end());
  StoreU32(&unusual[bmp::FileSizeField], static_cast<std::uint32_t>(unusual.size()));
  StoreU32(&unusual[bmp::PixelOffsetField], pixelOffset);
  StoreU32(&unusual[bmp::InfoSizeField], V5Size);
  StoreU32(&unusual[bmp::ColoursUsedField], Colours);
  seeds.Write("bmp", "v5_16_colours_gap.bmp", unusual);

  Bytes topDown = canonical;
  StoreI32(&topDown[bmp::HeightField], -5);
  seeds.Write("bmp", "top_down.bmp", topDown);

  // Two 3s, a delta over two pixels and a row, an absolute run of three, an
  // end of line, a run past the edge and the end of the bitmap.
  Bytes rle(canonical.begin(), canonical.begin() + bmp::DataOffset);
  const Bytes data = {2, 3, 0, 2, 2, 1, 0, 3, 7, 8, 9, 0, 0, 0, 9, 4, 0, 1};
  rle.insert(rle.end(), data.begin(), data.end());
  StoreU32(&rle[bmp::FileSizeField], static_cast<std::uint32_t>(rle.size()));
  StoreU32(&rle[bmp::CompressionField], bmp::Rle8);
  StoreU32(&rle[bmp::ImageSizeField], static_cast<std::uint32_t>(data.size()));
  seeds.Write("bmp", "rle8_every_escape.bmp", rle);
}

void WriteTilSeeds(SeedWriter& seeds) {
  for (const bool compress : {false, true}) {
    const std::string form = compress ? "packed" : "raw";
    seeds.Write("til", "worked_example_" + form + ".til",
                Til(WorkedExampleFrames(), {.Compress = compress, .FixedFrame = false}));
    seeds.Write("til", "fixed_" + form + ".til",
                Til(FixedFrames(), {.Compress = compress, .FixedFrame = true}));
    seeds.Write("til", "one_empty_fixed_" + form + ".til",
                Til({Blank(til::FixedWidth, til::FixedHeight)},
                    {.Compress = compress, .FixedFrame = true}));
  }
  seeds.Write("til", "bottom_right_255_raw.til",
              Til({BottomRightPixel()}, {.Compress = false, .FixedFrame = false}));
}

}  // namespace
}  // namespace tavrel

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds OUTPUT_DIR\n");
    return 2;
  }
  tavrel::SeedWriter seeds(argv[1]);
  tavrel::WriteHfSeeds(seeds);
  tavrel::WriteBmpSeeds(seeds);
  tavrel::WriteBmhSeeds(seeds);
  tavrel::WriteTilSeeds(seeds);
  return seeds.Failed() ? 1 : 0;
}
