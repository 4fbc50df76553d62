// Feeds arbitrary bytes to the TIL reader, either variant: the reader tells
// them apart by the file's second word, so the seeds of both lead there.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/til_format.h"
#include "require.h"

using tavrel::Bytes;
using tavrel::ByteView;
using tavrel::TilContents;
using tavrel::TilStatus;
using tavrel::fuzz::Require;
namespace til = tavrel::til;

namespace {

// Pixels drawn per input, to keep files of thousands of frames from slowing
// the search to a crawl; past it only the last frame is drawn. The reader's
// checks cover every record whatever this says.
constexpr std::size_t DrawBudget = std::size_t{1} << 24;
// Pixels kept for writing the frames out again and comparing.
constexpr std::size_t RoundTripBudget = std::size_t{1} << 22;

std::size_t Stride(const TilContents& contents) { return static_cast<std::size_t>(contents.Width); }

std::size_t PixelCount(const TilContents& contents) {
  return static_cast<std::size_t>(contents.Width) * static_cast<std::size_t>(contents.Height);
}

// Draws the frames as the conversion would, keeping them when the whole
// series fits the round-trip budget. Returns whether all of them were kept.
bool DrawFrames(const TilContents& contents, std::vector<Bytes>& kept) {
  const std::size_t pixels = PixelCount(contents);
  const std::size_t count = contents.FrameCount;
  const bool keep = pixels * count <= RoundTripBudget;
  Bytes frame(pixels);
  std::size_t drawn = 0;
  for (std::size_t j = 0; j < count; ++j) {
    if (drawn + pixels > DrawBudget && j + 1 != count) continue;
    drawn += pixels;
    Require(tavrel::DrawTilFrame(contents, static_cast<std::uint32_t>(j), Stride(contents), frame),
            "every frame of an accepted file draws");
    if (keep) kept.push_back(frame);
  }
  Require(!tavrel::DrawTilFrame(contents, contents.FrameCount, Stride(contents), frame),
          "an index past the last frame is refused");
  Require(std::all_of(frame.begin(), frame.end(), [](std::uint8_t v) { return v == 0; }),
          "a refused frame leaves the pixels zero");
  return keep;
}

// Writing the drawn frames again, in the same variant and packing, must give a
// file that reads back to the same frames.
void CheckRoundTrip(const TilContents& contents, const std::vector<Bytes>& frames) {
  if (frames.empty() || contents.Width > til::MaxSide || contents.Height > til::MaxSide) return;
  const std::vector<ByteView> series(frames.begin(), frames.end());
  Bytes file;
  Require(tavrel::WriteTil(series, contents.Width, contents.Height, contents.Palette,
                           {.Compress = contents.Packed, .FixedFrame = contents.FixedFrame},
                           file) == TilStatus::Ok,
          "drawn frames write");

  TilContents reread;
  Require(tavrel::ReadTil(file, reread) == TilStatus::Ok, "a written file reads");
  Require(reread.FixedFrame == contents.FixedFrame, "a written file keeps its variant");
  Require(reread.Packed == contents.Packed, "a written file keeps its packing");
  Require(reread.Width == contents.Width && reread.Height == contents.Height,
          "a written file keeps the frame size");
  Require(reread.FrameCount == frames.size(), "a written file keeps the frame count");
  Require(contents.FixedFrame || reread.Palette == contents.Palette,
          "a written file keeps the palette");
  Bytes frame(PixelCount(reread));
  for (std::size_t j = 0; j < frames.size(); ++j) {
    Require(tavrel::DrawTilFrame(reread, static_cast<std::uint32_t>(j), Stride(reread), frame),
            "a written frame draws");
    Require(frame == frames[j], "a written frame reads back unchanged");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TilContents contents;
  if (tavrel::ReadTil(ByteView(data, size), contents) != TilStatus::Ok) return 0;
  Require(contents.Width >= 1 && contents.Height >= 1, "an accepted file has a frame size");
  Require(std::size_t{contents.FrameCount} * til::IndexEntrySize <= contents.DataBlock.size(),
          "the frame index lies inside the data block");
  Require(contents.FrameCount > 0, "an accepted file has frames");

  std::vector<Bytes> frames;
  if (DrawFrames(contents, frames)) CheckRoundTrip(contents, frames);
  return 0;
}
