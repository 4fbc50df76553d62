/*
 * Turns the facts DescribeFile finds in a file into indented lines, and runs the info command over
 * its list of files. RunInfo reads and describes one file at a time, then writes either the JSON
 * line or InfoText. InfoText picks the helper for each set of facts present, and the helpers
 * append to one shared string, each line with its own line break. A BMH file reuses the BMP lines,
 * indented deeper, for the image inside it.
 */
#include "cli/cli_info.h"

#include <cstdint>
#include <limits>

#include "cli/cli_batch.h"
#include "cli/cli_texts.h"
#include "cli/platform.h"
#include "describe/info_json.h"

namespace tavrel::cli {
namespace {

std::string Size(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Messages hold a line break between the path and the text; a line of info
// shows them on one line.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

std::string Acceptance(const std::string& refusal) {
  return refusal.empty() ? "accepted" : "refused: " + OneLine(refusal);
}

std::string Percent(std::uint64_t part, std::uint64_t whole) {
  // An empty whole has no percentage, and the test keeps the division from a zero divisor.
  // Otherwise 1 of 3 gives "33.3%".
  if (whole == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%",
                100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

std::string BitsPerPixel(std::uint16_t bits) {
  return std::to_string(bits) + (bits == 1 ? " bit" : " bits") + " per pixel";
}

// The magic with the characters its bytes spell ("HF" and two zero bytes),
// where they are printable characters followed by nothing but zeros.
std::string MagicText(std::uint32_t magic) {
  std::string characters;
  // The lowest byte comes first, as in a little-endian file: 17992 is 0x4648, so 0x48 gives 'H',
  // then 0x46 gives 'F', and the result is 17992 ("HF"). The loop ends once only zeros are left,
  // so zero bytes at the top are dropped, while a zero below another byte fails the range test and
  // leaves the plain number.
  for (std::uint32_t rest = magic; rest != 0; rest >>= 8) {
    const auto c = static_cast<char>(rest & 0xFF);
    // Bytes from 0x80 up fail here whether char is signed or not: they are either negative or
    // above 0x7E.
    if (c < 0x20 || c > 0x7E) return std::to_string(magic);
    characters += c;
  }
  // Only a magic of 0 gets here without characters.
  if (characters.empty()) return std::to_string(magic);
  return std::to_string(magic) + " (\"" + characters + "\")";
}

void BmpLines(const BmpFacts& bmp, const std::string& indent, std::string& text) {
  if (bmp.Headers) {
    // The height widens to 64 bits before its sign is turned, so even the lowest 32-bit value is
    // negated without overflow.
    text += indent +
            "image: " + Size(bmp.Width, bmp.TopDown() ? -std::int64_t{bmp.Height} : bmp.Height) +
            ", " + BitsPerPixel(bmp.BitsPerPixel) + ", rows " +
            (bmp.TopDown() ? "top-down" : "bottom-up") + "\n";
    text += indent + "information header: " + std::to_string(bmp.InfoSize) +
            " bytes, compression " + std::string(BmpCompressionName(bmp.Compression)) +
            ", pixels at offset " + std::to_string(bmp.PixelOffset) + "\n";
  }
  // This asks whether a count is there, not whether it is above zero, so a palette of 0 entries
  // still gets its line.
  if (bmp.PaletteEntries)
    text += indent + "palette: " + std::to_string(*bmp.PaletteEntries) + " entries\n";
  // The three verdicts stand outside the header test, so a BMP whose headers gave nothing still
  // shows why it is refused.
  text += indent + "to BMH: " + Acceptance(bmp.BmhRefusal) + "\n";
  text += indent + "to TIL: " + Acceptance(bmp.TilRefusal) + "\n";
  text += indent + "to fixed-frame TIL: " + Acceptance(bmp.FixedTilRefusal) + "\n";
}

std::string HfLine(const HfFacts& block) {
  return "HF header: BlockSize " + std::to_string(block.BlockSize) + ", DataSize " +
         std::to_string(block.DataSize) + ", Magic " + MagicText(block.Magic) + ", PayloadBits " +
         std::to_string(block.PayloadBits);
}

void BmhLines(const BmhFacts& bmh, std::string& text) {
  text += "  " + HfLine(bmh.Block) + "\n";
  if (bmh.Image) {
    text += "  packed " + std::to_string(bmh.PackedSize) + " bytes, unpacked " +
            std::to_string(bmh.UnpackedSize) + " bytes (" +
            Percent(bmh.PackedSize, bmh.UnpackedSize) + ")\n";
    text += "  image inside:\n";
    BmpLines(*bmh.Image, "    ", text);
  }
}

std::string BoxText(const FrameBox& box) {
  if (box.Empty) return "empty";
  return Size(box.Width, box.Height) + " at (" + std::to_string(box.Left) + ", " +
         std::to_string(box.Top) + ")";
}

void TilLines(const TilFacts& til, std::string& text) {
  // A file that fails the TIL test is of no variant.
  if (til.VariantKnown) {
    text += std::string("  ") + (til.FixedFrame ? "fixed-frame variant" : "ordinary variant") +
            ", data block " + (til.Packed ? "packed" : "raw");
    if (til.Width > 0) text += ", frames of " + Size(til.Width, til.Height);
    text += "\n";
  }
  // Each part is written only if it was found, so a damaged file shows what could be read of it.
  if (til.Block) text += "  " + HfLine(*til.Block) + "\n";
  if (til.DataBlockSize) text += "  data block: " + std::to_string(*til.DataBlockSize) + " bytes\n";
  if (til.FrameCount) text += "  frames: " + std::to_string(*til.FrameCount) + "\n";
  for (std::size_t i = 0; i < til.Frames.size(); ++i) {
    text += "  frame " + std::to_string(i) + ": " + BoxText(til.Frames[i]) + "\n";
  }
}

}  // namespace

std::string InfoText(const std::string& name, const FileInfo& info) {
  std::string text =
      name + ": " + words::KindTitle(info.Kind) + ", " + std::to_string(info.Size) + " bytes\n";
  if (info.Bmp) BmpLines(*info.Bmp, "  ", text);
  if (info.Bmh) BmhLines(*info.Bmh, text);
  if (info.Til) TilLines(*info.Til, text);
  // The damage comes last, after the facts that were still found.
  if (info.Damaged) text += "  damaged: " + info.Damaged->Where + ": " + info.Damaged->Why + "\n";
  return text;
}

int RunInfo(const InfoRequest& request, std::FILE* out, std::FILE* err) {
  int status = ExitOk;
  for (const std::string& name : request.Files) {
    Bytes bytes;
    if (ReadWholeFile(name, bytes, MaxDescribedFileSize) != FileStatus::Ok) {
      WriteText(err, words::CannotRead(name) + "\n");
      // One bad file does not end the run: the rest are still described, and no later success sets
      // the status back to ExitOk.
      status = ExitFailed;
      continue;
    }
    const FileInfo info = DescribeFile(name, bytes);
    if (info.Damaged) status = ExitFailed;
    const std::string text = request.Json ? InfoJsonLine(name, info) : InfoText(name, info);
    // Nothing is added to the text here, so both forms must bring their own final line break.
    WriteText(out, text);
  }
  return status;
}

}  // namespace tavrel::cli
