#include "describe/file_info.h"

#include <algorithm>

#include "base/extensions.h"
#include "base/little_endian.h"
#include "base/messages.h"
#include "base/paths.h"
#include "formats/bmh_format.h"
#include "formats/bmp.h"
#include "formats/hf_block.h"
#include "formats/til_format.h"
#include "io/status_messages.h"

namespace tavrel {
namespace {

std::string At(std::string_view part, std::uint64_t offset) {
  return std::string(part) + " at offset " + std::to_string(offset);
}

// A packed fixed-frame TIL file is an HF block like a BMH file, and a raw one
// has no signature at all: a ".til" name settles it.
FileKind KindOf(const std::string& name, ByteView bytes) {
  const std::string extension = AsciiLower(Extension(name));
  if (extension == ext::Til) return FileKind::Til;
  if (bytes.size() >= 2 && LoadU16(bytes.data()) == bmp::Signature) return FileKind::Bmp;
  if (bytes.size() >= hf::HeaderSize && LoadU32(bytes.data() + hf::MagicOffset) == hf::Magic) {
    return FileKind::Bmh;
  }
  if (bytes.size() >= til::SignatureField + 4 &&
      LoadU32(bytes.data() + til::SignatureField) == til::Signature) {
    return FileKind::Til;
  }
  if (extension == ext::Bmp) return FileKind::Bmp;
  if (extension == ext::Bmh) return FileKind::Bmh;
  return FileKind::Unknown;
}

// The conversion's message about `name`; nothing for an accepted file.
std::string Refusal(const std::string& name, std::string_view message) {
  return message.empty() ? std::string() : text::AboutFile(name, message);
}

std::string TilRefusal(const std::string& name, TilStatus status) {
  // The fixed-frame variant's size refusal names no file.
  if (status == TilStatus::FixedFrameSize) return std::string(text::FixedFrameSize);
  return Refusal(name, MessageFor(status));
}

// Describes an 8-bit BMP, or as much of another BMP as its headers tell.
BmpFacts DescribeBmp(const std::string& name, ByteView bytes, std::optional<Damage>& damage) {
  BmpFacts facts;
  const bool signature =
      bytes.size() >= 2 && LoadU16(bytes.data() + bmp::SignatureField) == bmp::Signature;
  if (!signature || bytes.size() < bmp::HeadersSize) {
    damage = signature
                 ? Damage{"headers", "the file ends at " + std::to_string(bytes.size()) +
                                         " bytes, before the " + std::to_string(bmp::HeadersSize) +
                                         " bytes of the file and information headers"}
                 : Damage{"start", "no \"BM\" signature: not a BMP file"};
    facts.BmhRefusal = Refusal(name, text::Not256Colour);
    facts.TilRefusal = facts.FixedTilRefusal = Refusal(name, text::NotBitmap);
    return facts;
  }
  facts.Headers = true;
  facts.InfoSize = LoadU32(bytes.data() + bmp::InfoSizeField);
  facts.Width = LoadI32(bytes.data() + bmp::WidthField);
  facts.Height = LoadI32(bytes.data() + bmp::HeightField);
  facts.BitsPerPixel = LoadU16(bytes.data() + bmp::BitsPerPixelField);
  facts.Compression = LoadU32(bytes.data() + bmp::CompressionField);
  facts.PixelOffset = LoadU32(bytes.data() + bmp::PixelOffsetField);

  BmpHeader header;
  const BmpStatus headerStatus = ParseBmpHeader(bytes, bytes.size(), header);
  if (headerStatus == BmpStatus::Ok) facts.PaletteEntries = header.PaletteEntries;
  facts.BmhRefusal = Refusal(name, MessageFor(headerStatus, text::Not256Colour));

  // The pixels are judged, never held: a few kilobytes of RLE8 codes may
  // claim gigabytes of them.
  const BmpStatus imageStatus = headerStatus == BmpStatus::Ok ? JudgeBmp(bytes) : headerStatus;
  // The TIL writer judges a frame's size from its headers before its pixels.
  const auto tilRefusal = [&](const TilOptions& options) {
    if (headerStatus == BmpStatus::Ok) {
      const TilStatus size = TilAssembler::CheckSize(header.Width, header.Height, options);
      if (size != TilStatus::Ok) return TilRefusal(name, size);
    }
    return Refusal(name, MessageFor(imageStatus, text::NotBitmap));
  };
  facts.TilRefusal = tilRefusal({.FixedFrame = false});
  facts.FixedTilRefusal = tilRefusal({.FixedFrame = true});
  // Another depth or compression is a kind of BMP tavrel does not take, not
  // a damaged file.
  switch (imageStatus) {
    case BmpStatus::Ok:
    case BmpStatus::NotIndexed8:
      break;
    case BmpStatus::NotBmp:
    case BmpStatus::BadSize:
      damage = Damage{"headers", std::string(Explain(imageStatus))};
      break;
    case BmpStatus::BadPalette:
      damage = Damage{At("palette", header.PaletteOffset()), std::string(Explain(imageStatus))};
      break;
    case BmpStatus::PixelsMissing:
      damage = Damage{At("pixels", header.PixelOffset), std::string(Explain(imageStatus))};
      break;
  }
  return facts;
}

HfFacts DescribeHfHeader(const HfHeader& header) {
  return {header.BlockSize, header.DataSize, header.Magic, header.PayloadBits};
}

// Why an HF block that did not unpack fails, as the codec tells it.
std::string WhyNoDecode(ByteView block) {
  Bytes data;
  return std::string(Explain(HuffDecode(block, data)));
}

BmhFacts DescribeBmh(const std::string& name, ByteView bytes, std::optional<Damage>& damage) {
  BmhFacts facts;
  facts.PackedSize = bytes.size();
  const std::optional<HfHeader> header = ReadHfHeader(bytes);
  if (!header) {
    damage = Damage{"HF header", "the file ends at " + std::to_string(bytes.size()) +
                                     " bytes, before the " + std::to_string(hf::HeaderSize) +
                                     "-byte header"};
    return facts;
  }
  facts.Block = DescribeHfHeader(*header);
  if (header->Magic != hf::Magic) {
    damage = Damage{At("HF header", hf::MagicOffset), "no \"HF\" magic"};
    return facts;
  }
  Bytes bmp;
  switch (BmhToBmpBytes(bytes, bmp)) {
    case BmhStatus::Ok:
      break;
    case BmhStatus::TooLarge:
      damage = Damage{"HF header", "a data size beyond what a BMP file can hold"};
      return facts;
    default:
      damage = Damage{"HF block", WhyNoDecode(bytes)};
      return facts;
  }
  facts.UnpackedSize = bmp.size();
  std::optional<Damage> inside;
  facts.Image = DescribeBmp(name, bmp, inside);
  if (inside) damage = Damage{"image inside: " + inside->Where, inside->Why};
  return facts;
}

// The head of an HF block that the file ends inside: a packed data block cut
// short, which no longer ends the file and so reads as a raw one.
std::optional<HfHeader> CutShortBlock(ByteView block) {
  std::optional<HfHeader> header = ReadHfHeader(block);
  if (!header || header->Magic != hf::Magic || header->BlockSize < 0 ||
      static_cast<std::uint64_t>(header->BlockSize) <= block.size()) {
    return std::nullopt;
  }
  return header;
}

TilFacts DescribeTil(ByteView bytes, std::optional<Damage>& damage) {
  TilFacts facts;
  TilContents contents;
  const TilStatus status = ReadTil(bytes, contents);
  if (status == TilStatus::TooLarge) {
    damage = Damage{"file", "larger than a signed 32-bit size"};
    return facts;
  }
  if (!PassesTilTest(bytes)) {
    damage =
        Damage{"header", bytes.size() < 4 ? "the file ends at " + std::to_string(bytes.size()) +
                                                " bytes, before its first word"
                                          : "shorter than its own first word says"};
    return facts;
  }
  facts.VariantKnown = true;
  facts.FixedFrame = contents.FixedFrame;
  facts.Packed = contents.Packed;
  facts.Width = contents.Width;
  facts.Height = contents.Height;
  const std::size_t dataOffset = contents.FixedFrame ? 0 : til::DataOffset;
  if (bytes.size() < dataOffset) {
    damage = Damage{"header", "the file ends at " + std::to_string(bytes.size()) +
                                  " bytes, before the data block at " + std::to_string(dataOffset)};
    return facts;
  }
  if (contents.Width < 1 || contents.Height < 1 || contents.Width > til::MaxSide ||
      contents.Height > til::MaxSide) {
    damage =
        Damage{"header", "frames of " + std::to_string(contents.Width) + "x" +
                             std::to_string(contents.Height) + ", outside 1 to 255 pixels a side"};
    return facts;
  }
  const ByteView block = bytes.subspan(dataOffset);
  if (contents.Packed) {
    if (const std::optional<HfHeader> header = ReadHfHeader(block)) {
      facts.Block = DescribeHfHeader(*header);
    }
  }
  if (const std::optional<HfHeader> header = CutShortBlock(block);
      header && status != TilStatus::Ok) {
    // Read as raw it would be a frame index of BlockSize / 4 entries: say
    // what it is and where it ends instead.
    facts.Packed = true;
    facts.Block = DescribeHfHeader(*header);
    if (!contents.FixedFrame) facts.FrameCount = LoadU32(bytes.data() + til::FrameCountField);
    damage = Damage{At("HF block of the data block", dataOffset),
                    "its " + std::to_string(header->BlockSize) +
                        " bytes run past the end of the file, " + std::to_string(block.size()) +
                        " bytes into it"};
    return facts;
  }
  if (status == TilStatus::DecodeFailed) {
    damage = Damage{At("HF block of the data block", dataOffset), WhyNoDecode(block)};
    return facts;
  }
  facts.DataBlockSize = contents.DataBlock.size();
  if (status == TilStatus::NoFrames || contents.DataBlock.size() < til::IndexEntrySize) {
    damage = Damage{"frame index", "its first entry counts no frame"};
    return facts;
  }
  facts.FrameCount = contents.FrameCount;
  facts.Frames.reserve(contents.SoundFrames);
  for (std::uint32_t i = 0; i < contents.SoundFrames; ++i) {
    facts.Frames.push_back(BoxOfTilFrame(contents, i));
  }
  if (status == TilStatus::Ok) return facts;
  const std::uint64_t indexSize = std::uint64_t{contents.FrameCount} * til::IndexEntrySize;
  if (indexSize > contents.DataBlock.size()) {
    damage = Damage{"frame index", std::to_string(contents.FrameCount) +
                                       " entries run past the data block of " +
                                       std::to_string(contents.DataBlock.size()) + " bytes"};
    return facts;
  }
  const std::uint32_t bad = contents.SoundFrames;
  const std::uint32_t offset =
      LoadU32(contents.DataBlock.data() + std::size_t{bad} * til::IndexEntrySize);
  damage = Damage{
      "frame " + std::to_string(bad) + ", record at data block offset " + std::to_string(offset),
      "the record reaches past the data block or outside the " + std::to_string(contents.Width) +
          "x" + std::to_string(contents.Height) + " frame"};
  return facts;
}

}  // namespace

FileInfo DescribeFile(const std::string& name, ByteView bytes) {
  FileInfo info;
  info.Size = bytes.size();
  info.Kind = KindOf(name, bytes);
  switch (info.Kind) {
    case FileKind::Bmp:
      info.Bmp = DescribeBmp(name, bytes, info.Damaged);
      break;
    case FileKind::Bmh:
      info.Bmh = DescribeBmh(name, bytes, info.Damaged);
      break;
    case FileKind::Til:
      info.Til = DescribeTil(bytes, info.Damaged);
      break;
    case FileKind::Unknown:
      info.Damaged = Damage{"start",
                            "neither a BMP, a BMH nor a TIL file by its first bytes "
                            "or its extension"};
      break;
  }
  return info;
}

}  // namespace tavrel
