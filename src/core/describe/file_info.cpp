/*
 * Works out what can be told of one BMP, BMH or TIL file from its bytes in memory, and where it
 * first stops being sound. DescribeFile asks KindOf for the kind and hands the bytes to one
 * describer, along with the Damaged slot to fill. A describer gathers facts step by step and stops
 * at the first damage, so what it filled before that still stands. The BMP unpacked from a BMH
 * block goes through the same describer as a BMP file.
 */
#include "describe/file_info.h"

#include <algorithm>

#include "base/little_endian.h"
#include "describe/damage_texts.h"
#include "formats/bmh_format.h"
#include "formats/bmp.h"
#include "formats/hf_block.h"
#include "formats/til_format.h"
#include "io/status_messages.h"

namespace tavrel {
namespace {

namespace damage = text::damage;

// Describes an 8-bit BMP, or as much of another BMP as its headers tell.
BmpFacts DescribeBmp(const std::string& name, ByteView bytes, std::optional<Damage>& damage) {
  BmpFacts facts;
  const bool signature = HasBmpSignature(bytes);
  // The signature picks the message: a file that begins right but ends early is damaged in its
  // headers, one without it at its start. Either way all three refusals are filled and Headers
  // stays false, because the loads below check no bounds.
  if (!signature || bytes.size() < bmp::HeadersSize) {
    damage = signature
                 ? Damage{std::string(damage::Headers),
                          damage::EndsBefore(bytes.size(), damage::BmpHeadersOf(bmp::HeadersSize))}
                 : Damage{std::string(damage::Start), std::string(damage::NoBmSignature)};
    facts.BmhRefusal = MessageAbout(name, BmpStatus::NotBmp);
    facts.TilRefusal = facts.FixedTilRefusal = MessageAbout(name, AsTilFrame(BmpStatus::NotBmp));
    return facts;
  }
  facts.Headers = true;
  // Loaded straight from their offsets, ahead of ParseBmpHeader, so that a BMP the parser refuses
  // still shows its numbers.
  facts.InfoSize = LoadU32(bytes.data() + bmp::InfoSizeField);
  facts.Width = LoadI32(bytes.data() + bmp::WidthField);
  facts.Height = LoadI32(bytes.data() + bmp::HeightField);
  facts.BitsPerPixel = LoadU16(bytes.data() + bmp::BitsPerPixelField);
  facts.Compression = LoadU32(bytes.data() + bmp::CompressionField);
  facts.PixelOffset = LoadU32(bytes.data() + bmp::PixelOffsetField);

  BmpHeader header;
  const BmpStatus headerStatus = ParseBmpHeader(bytes, bytes.size(), header);
  if (headerStatus == BmpStatus::Ok) facts.PaletteEntries = header.PaletteEntries;
  facts.BmhRefusal = MessageAbout(name, headerStatus);

  // The pixels are judged, never held: a few kilobytes of RLE8 codes may
  // claim gigabytes of them.
  const BmpStatus imageStatus = headerStatus == BmpStatus::Ok ? JudgeBmp(bytes) : headerStatus;
  // The TIL writer judges a frame's size from its headers before its pixels.
  const auto tilRefusal = [&](const TilOptions& options) {
    // Only a parsed header has a size to check. When both size and pixels are bad, the size
    // message wins. When parsing failed, imageStatus is the parser's own status, so both TIL
    // variants give that reason.
    if (headerStatus == BmpStatus::Ok) {
      const TilStatus size = TilAssembler::CheckSize(header.Width, header.Height, options);
      if (size != TilStatus::Ok) return MessageAbout(name, size);
    }
    return MessageAbout(name, AsTilFrame(imageStatus));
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
      damage = Damage{std::string(damage::Headers), std::string(Explain(imageStatus))};
      break;
    case BmpStatus::BadPalette:
      damage = Damage{damage::At(damage::Palette, header.PaletteOffset()),
                      std::string(Explain(imageStatus))};
      break;
    case BmpStatus::PixelsMissing:
      damage =
          Damage{damage::At(damage::Pixels, header.PixelOffset), std::string(Explain(imageStatus))};
      break;
  }
  return facts;
}

HfFacts DescribeHfHeader(const HfHeader& header) {
  // Filled by position: the order must match the fields of HfFacts, where BlockSize and DataSize
  // share a type and could be swapped unnoticed.
  return {header.BlockSize, header.DataSize, header.Magic, header.PayloadBits};
}

// Why an HF block that did not unpack fails, as the codec tells it.
std::string WhyNoDecode(ByteView block) {
  // Decodes the block again just for the codec's status; the data is dropped.
  Bytes data;
  return std::string(Explain(HuffDecode(block, data)));
}

BmhFacts DescribeBmh(const std::string& name, ByteView bytes, std::optional<Damage>& damage) {
  BmhFacts facts;
  facts.PackedSize = bytes.size();
  const std::optional<HfHeader> header = ReadHfHeader(bytes);
  if (!header) {
    damage = Damage{std::string(damage::HfHeader),
                    damage::EndsBefore(bytes.size(), damage::HfHeaderOf(hf::HeaderSize))};
    return facts;
  }
  // Kept before the magic is tested, so that a block with the wrong magic still shows its header
  // numbers.
  facts.Block = DescribeHfHeader(*header);
  if (header->Magic != hf::Magic) {
    damage = Damage{damage::At(damage::HfHeader, hf::MagicOffset), std::string(damage::NoHfMagic)};
    return facts;
  }
  Bytes bmp;
  switch (BmhToBmpBytes(bytes, bmp)) {
    case BmhStatus::Ok:
      break;
    case BmhStatus::TooLarge:
      damage = Damage{std::string(damage::HfHeader), std::string(damage::DataSizeBeyondBmp)};
      return facts;
    default:
      damage = Damage{std::string(damage::HfBlock), WhyNoDecode(bytes)};
      return facts;
  }
  facts.UnpackedSize = bmp.size();
  // The image's damage is caught apart so that its place can be prefixed. Offsets in it count from
  // the start of the unpacked BMP, not of the BMH file.
  std::optional<Damage> inside;
  facts.Image = DescribeBmp(name, bmp, inside);
  if (inside) damage = Damage{std::string(damage::ImageInside) + inside->Where, inside->Why};
  return facts;
}

// The head of an HF block that the file ends inside: a packed data block cut
// short, which no longer ends the file and so reads as a raw one.
std::optional<HfHeader> CutShortBlock(ByteView block) {
  std::optional<HfHeader> header = ReadHfHeader(block);
  // A negative BlockSize is ruled out first, since the cast would make it huge and pass it off as
  // cut short. With 100 bytes in the block, a BlockSize of 120 is cut short, while one of 100 is
  // not.
  if (!header || header->Magic != hf::Magic || header->BlockSize < 0 ||
      static_cast<std::uint64_t>(header->BlockSize) <= block.size()) {
    return std::nullopt;
  }
  return header;
}

TilFacts DescribeTil(ByteView bytes, std::optional<Damage>& damage) {
  TilFacts facts;
  TilContents contents;
  // The status is kept and consulted in stages, not acted on at once: the tests below use the
  // variant, packing and size in contents to describe even a file that ReadTil refused.
  const TilStatus status = ReadTil(bytes, contents);
  if (status == TilStatus::TooLarge) {
    damage = Damage{std::string(damage::WholeFile), std::string(damage::BeyondInt32)};
    return facts;
  }
  if (!PassesTilTest(bytes)) {
    damage = Damage{std::string(damage::TilHeader),
                    bytes.size() < 4 ? damage::EndsBefore(bytes.size(), damage::FirstWord)
                                     : std::string(damage::ShorterThanFirstWord)};
    return facts;
  }
  facts.VariantKnown = true;
  facts.FixedFrame = contents.FixedFrame;
  facts.Packed = contents.Packed;
  facts.Width = contents.Width;
  facts.Height = contents.Height;
  // A fixed-frame file has its data block at byte 0; an ordinary one has it behind a header.
  const std::size_t dataOffset = contents.FixedFrame ? 0 : til::DataOffset;
  if (bytes.size() < dataOffset) {
    damage = Damage{std::string(damage::TilHeader),
                    damage::EndsBefore(bytes.size(), damage::DataBlockAt(dataOffset))};
    return facts;
  }
  if (contents.Width < 1 || contents.Height < 1 || contents.Width > til::MaxSide ||
      contents.Height > til::MaxSide) {
    damage = Damage{std::string(damage::TilHeader),
                    damage::FramesOutsideSides(contents.Width, contents.Height)};
    return facts;
  }
  const ByteView block = bytes.subspan(dataOffset);
  if (contents.Packed) {
    if (const std::optional<HfHeader> header = ReadHfHeader(block)) {
      facts.Block = DescribeHfHeader(*header);
    }
  }
  // Only a refused file is taken for a cut one: a raw block that reads soundly stays raw, even if
  // its first bytes look like an HF header.
  if (const std::optional<HfHeader> header = CutShortBlock(block);
      header && status != TilStatus::Ok) {
    // Read as raw it would be a frame index of BlockSize / 4 entries: say
    // what it is and where it ends instead.
    facts.Packed = true;
    facts.Block = DescribeHfHeader(*header);
    // The frame index cannot be read from a cut block, so the count comes from the file's own
    // header, which the fixed-frame variant lacks.
    if (!contents.FixedFrame) facts.FrameCount = LoadU32(bytes.data() + til::FrameCountField);
    damage = Damage{damage::At(damage::DataBlockHfBlock, dataOffset),
                    damage::BlockRunsPastEnd(header->BlockSize, block.size())};
    return facts;
  }
  if (status == TilStatus::DecodeFailed) {
    damage = Damage{damage::At(damage::DataBlockHfBlock, dataOffset), WhyNoDecode(block)};
    return facts;
  }
  facts.DataBlockSize = contents.DataBlock.size();
  if (status == TilStatus::NoFrames || contents.DataBlock.size() < til::IndexEntrySize) {
    damage = Damage{std::string(damage::FrameIndex), std::string(damage::NoFrameCounted)};
    return facts;
  }
  facts.FrameCount = contents.FrameCount;
  facts.Frames.reserve(contents.SoundFrames);
  // Bounded by SoundFrames, not FrameCount, so a damaged file lists just the frames before its
  // first bad one.
  for (std::uint32_t i = 0; i < contents.SoundFrames; ++i) {
    facts.Frames.push_back(BoxOfTilFrame(contents, i));
  }
  if (status == TilStatus::Ok) return facts;
  // Multiplied in 64 bits: 1,073,741,824 entries of 4 bytes make 4,294,967,296, which 32 bits
  // would wrap to 0 and so pass the test below.
  const std::uint64_t indexSize = std::uint64_t{contents.FrameCount} * til::IndexEntrySize;
  if (indexSize > contents.DataBlock.size()) {
    damage =
        Damage{std::string(damage::FrameIndex),
               damage::EntriesRunPastDataBlock(contents.FrameCount, contents.DataBlock.size())};
    return facts;
  }
  // Frames count from 0, so the number of sound ones is also the index of the first bad one: after
  // sound frames 0 to 2 it is 3, whose entry lies 12 bytes into the index. The test above has
  // shown that the whole index is there.
  const std::uint32_t bad = contents.SoundFrames;
  const std::uint32_t offset =
      LoadU32(contents.DataBlock.data() + std::size_t{bad} * til::IndexEntrySize);
  damage = Damage{damage::FrameRecord(bad, offset),
                  damage::RecordOutsideFrame(contents.Width, contents.Height)};
  return facts;
}

}  // namespace

FileInfo DescribeFile(const std::string& name, ByteView bytes) {
  FileInfo info;
  info.Size = bytes.size();
  info.Kind = KindOf(name, bytes);
  // At most one of Bmp, Bmh and Til gets set, and readers tell by that which facts exist. A file
  // of no known kind gets none, only damage at its start.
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
    case FileKind::Folder:
      info.Damaged = Damage{std::string(damage::Start), std::string(damage::OfNoKind)};
      break;
  }
  return info;
}

}  // namespace tavrel
