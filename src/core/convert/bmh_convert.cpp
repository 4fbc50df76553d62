#include "convert/bmh_convert.h"

#include <algorithm>

#include "base/little_endian.h"
#include "base/messages.h"
#include "base/paths.h"
#include "convert/bmh_pieces.h"
#include "convert/refusal.h"
#include "formats/bmh_format.h"
#include "formats/hf_block.h"
#include "io/bmp_file.h"
#include "io/files.h"
#include "io/status_messages.h"

namespace tavrel {
namespace {

// No BMH block can hold more than a signed 32-bit count of bytes, and a BMH
// file is one such block; larger files are refused before they are read.
constexpr std::size_t MaxBmpSize = Int32Max + bmp::FileHeaderSize;
constexpr std::size_t MaxBmhSize = Int32Max;

// Asks before an existing output is replaced: any name there counts, a link
// that leads nowhere included, but not a folder.
bool MayWrite(const std::string& output, Ui& ui) {
  return !NameExists(output) || ui.AskOverwrite(text::AboutFile(output, text::FileExistsOverwrite),
                                                QuestionKind::Information);
}

// A BMH file read back must unpack to the bytes it was packed from: the
// canonical head, then the pixels.
SameAsSource UnpacksTo(const BmhHead& head, ByteView pixels) {
  return [&head, pixels](ByteView written) {
    Bytes unpacked;
    return HuffDecode(written, unpacked) == HfStatus::Ok &&
           unpacked.size() == head.size() + pixels.size() &&
           std::ranges::equal(ByteView(unpacked).first(head.size()), head) &&
           std::ranges::equal(ByteView(unpacked).subspan(head.size()), pixels);
  };
}

}  // namespace

Outcome BmpToBmh(const std::string& path, Ui& ui, const OutputReader* verify) {
  const std::string output = ChangeExtension(path, bmh::Extension);
  if (!MayWrite(output, ui)) return Outcome::Declined;

  FileReader reader;
  BmpFile source;
  if (const Refusal refusal = OpenBmpFile(path, reader, source); Refuses(refusal)) {
    return Refuse(ui, path, refusal);
  }
  if (reader.Size() > MaxBmpSize) return Refuse(ui, path, FileStatus::TooLarge);
  // Read back whole, an output is checked against its source whole too.
  if (verify == nullptr && reader.Size() >= InPiecesFrom) {
    return PackBmpInPieces(path, reader, source.Header, output, ui);
  }
  if (const Refusal refusal = ReadBmpRest(reader, MaxBmpSize, source); Refuses(refusal)) {
    return Refuse(ui, path, refusal);
  }
  Bytes bmh;
  if (const BmhStatus status = BmpToBmhBytes(source.Data, source.Header, bmh);
      status != BmhStatus::Ok) {
    return Refuse(ui, path, status);
  }
  const ByteView parts[] = {bmh};
  if (verify == nullptr) {
    source.Data = Bytes{};
    return WriteOutput(output, parts, nullptr, {}, ui);
  }
  const BmhHead head = CanonicalHead(source.Data, source.Header);
  return WriteOutput(output, parts, verify, UnpacksTo(head, PixelBytes(source.Data, source.Header)),
                     ui);
}

Outcome BmhToBmp(const std::string& path, Ui& ui, const OutputReader* verify) {
  const std::string output = ChangeExtension(path, bmp::Extension);
  if (!MayWrite(output, ui)) return Outcome::Declined;

  // The magic is judged before a large file is read whole.
  Bytes bmh;
  FileReader reader;
  FileStatus read = reader.Open(path);
  if (read == FileStatus::Ok) read = reader.ReadHead(hf::HeaderSize, bmh);
  if (read != FileStatus::Ok) return Refuse(ui, path, read);
  if (const std::optional<HfHeader> header = ReadHfHeader(bmh);
      !header || header->Magic != hf::Magic) {
    return Refuse(ui, path, BmhStatus::NotBmh);
  }
  // Read back whole, an output is checked against its source whole too.
  if (reader.Size() > MaxBmhSize) return Refuse(ui, path, FileStatus::TooLarge);
  if (verify == nullptr && JudgeBmhHeader(bmh) == BmhStatus::Ok &&
      LoadI32(&bmh[hf::DataSizeOffset]) >= static_cast<std::int64_t>(InPiecesFrom)) {
    return UnpackBmhInPieces(path, reader, bmh, output, ui);
  }
  if (read = reader.ReadRest(bmh, MaxBmhSize); read != FileStatus::Ok) {
    return Refuse(ui, path, read);
  }
  // The rebuilt file header and the data are written one after the other,
  // never joined in memory.
  std::array<std::uint8_t, bmp::FileHeaderSize> fileHeader{};
  Bytes data;
  if (const BmhStatus status = UnpackBmh(bmh, fileHeader, data); status != BmhStatus::Ok) {
    return Refuse(ui, path, status);
  }
  bmh = Bytes{};
  const ByteView parts[] = {fileHeader, data};
  return WriteOutput(output, parts, verify, SameBytes(parts), ui);
}

}  // namespace tavrel
