/*
 * Turns the facts of a described file into one line of JSON. InfoJsonLine has InfoJson build an
 * ordered object, which nests the object of whichever kind was described, and then writes it out.
 * Keys keep the order in which they are added here, so moving a line changes the output. Facts
 * that were not reached are either null or left out, depending on the key.
 */
#include "describe/info_json.h"

#include <nlohmann/json.hpp>

namespace tavrel {
namespace {

using Json = nlohmann::ordered_json;

Json BmpJson(const BmpFacts& bmp) {
  Json json = Json::object();
  if (bmp.Headers) {
    // The stored sign of the height moves into "rows": -5 becomes height 5, "top-down". It is
    // widened before the minus, because -2147483648 has no positive counterpart in 32 bits.
    json = {{"width", bmp.Width},
            {"height", bmp.TopDown() ? -std::int64_t{bmp.Height} : bmp.Height},
            {"bits_per_pixel", bmp.BitsPerPixel},
            {"rows", bmp.TopDown() ? "top-down" : "bottom-up"},
            {"information_header_size", bmp.InfoSize},
            {"compression", BmpCompressionName(bmp.Compression)},
            {"pixel_offset", bmp.PixelOffset}};
  }
  // Present even without sound headers, as are the three acceptances below; the number is then
  // null.
  json["palette_entries"] = bmp.PaletteEntries ? Json(*bmp.PaletteEntries) : Json(nullptr);
  const auto acceptance = [](const std::string& refusal) {
    return refusal.empty() ? Json{{"accepted", true}}
                           : Json{{"accepted", false}, {"refusal", refusal}};
  };
  json["to_bmh"] = acceptance(bmp.BmhRefusal);
  json["to_til"] = acceptance(bmp.TilRefusal);
  json["to_fixed_til"] = acceptance(bmp.FixedTilRefusal);
  return json;
}

Json HfJson(const HfFacts& block) {
  return {{"block_size", block.BlockSize},
          {"data_size", block.DataSize},
          {"magic", block.Magic},
          {"payload_bits", block.PayloadBits}};
}

Json BmhJson(const BmhFacts& bmh) {
  Json json = {{"hf_header", HfJson(bmh.Block)}, {"packed_size", bmh.PackedSize}};
  if (bmh.Image) {
    json["unpacked_size"] = bmh.UnpackedSize;
    // Packed over unpacked, so smaller is better: 250 bytes for 1000 give 0.25. The divisor is not
    // zero here, since an image is set only after a block has unpacked to a BMP, whose file header
    // counts too.
    json["ratio"] = static_cast<double>(bmh.PackedSize) / static_cast<double>(bmh.UnpackedSize);
    json["image"] = BmpJson(*bmh.Image);
  }
  return json;
}

Json TilJson(const TilFacts& til) {
  // With a null variant, the packing, width and height beside it are mere defaults and say nothing
  // of the file.
  Json json = {{"variant", !til.VariantKnown ? Json(nullptr)
                           : til.FixedFrame  ? Json("fixed-frame")
                                             : Json("ordinary")},
               {"packed", til.Packed},
               {"width", til.Width},
               {"height", til.Height}};
  if (til.Block) json["hf_header"] = HfJson(*til.Block);
  if (til.DataBlockSize) json["data_block_size"] = *til.DataBlockSize;
  if (til.FrameCount) json["frame_count"] = *til.FrameCount;
  // Made an array at the start, so that a file without sound frames gives [] and not null. An
  // empty frame carries no box.
  Json frames = Json::array();
  for (const FrameBox& box : til.Frames) {
    frames.push_back(box.Empty ? Json{{"empty", true}}
                               : Json{{"empty", false},
                                      {"left", box.Left},
                                      {"top", box.Top},
                                      {"width", box.Width},
                                      {"height", box.Height}});
  }
  json["frames"] = std::move(frames);
  return json;
}

}  // namespace

std::string_view BmpCompressionName(std::uint32_t compression) {
  switch (compression) {
    case bmp::Uncompressed:
      return "none";
    case bmp::Rle8:
      return "RLE8";
    case 2:
      return "RLE4";
    case 3:
      return "bit fields";
    default:
      return "other";
  }
}

std::string_view KindName(FileKind kind) {
  switch (kind) {
    case FileKind::Bmp:
      return "bmp";
    case FileKind::Bmh:
      return "bmh";
    case FileKind::Til:
      return "til";
    case FileKind::Unknown:
    case FileKind::Folder:
      break;
  }
  return "unknown";
}

static Json InfoJson(const std::string& name, const FileInfo& info) {
  Json json = {{"file", name}, {"kind", KindName(info.Kind)}, {"size", info.Size}};
  if (info.Bmp) json["bmp"] = BmpJson(*info.Bmp);
  if (info.Bmh) json["bmh"] = BmhJson(*info.Bmh);
  if (info.Til) json["til"] = TilJson(*info.Til);
  // The key is there for sound files too, as null.
  json["damaged"] = info.Damaged ? Json{{"where", info.Damaged->Where}, {"why", info.Damaged->Why}}
                                 : Json(nullptr);
  return json;
}

std::string InfoJsonLine(const std::string& name, const FileInfo& info) {
  // Names need not be UTF-8; what is not is replaced, never refused.
  return InfoJson(name, info).dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace tavrel
