#include "bmh_pieces.h"

#include <algorithm>
#include <array>

#include "bmh_format.h"
#include "files.h"
#include "hf/block_reader.h"
#include "hf/block_writer.h"
#include "messages.h"
#include "refusal.h"
#include "status_messages.h"
#include "two_threads.h"

namespace tavrel {
namespace {

// Large enough that a piece's fixed costs vanish, small enough that the
// buffers of both threads together stay a few megabytes.
constexpr std::size_t PieceBytes = std::size_t{2} << 20;

// The block's data is the canonical head, piece 0, then the pixels cut into
// pieces of PieceBytes, pieces 1 on.
struct PixelPieces {
  std::uint64_t Offset = 0;
  std::uint64_t Size = 0;

  std::size_t Count() const {
    return static_cast<std::size_t>((Size + PieceBytes - 1) / PieceBytes);
  }
  std::uint64_t At(std::size_t k) const { return Offset + std::uint64_t{k} * PieceBytes; }
  std::size_t SizeOf(std::size_t k) const {
    return static_cast<std::size_t>(std::min<std::uint64_t>(PieceBytes, Size - k * PieceBytes));
  }
};

// One thread's reading: a handle and a buffer of its own.
class PieceReader {
 public:
  PieceReader(const std::string& path, const PixelPieces& pieces) : pieces_(pieces) {
    ok_ = reader_.Open(path) == FileStatus::Ok;
  }

  // Piece k of the pixels, or nothing when it cannot be read.
  std::optional<ByteView> Read(std::size_t k) {
    buffer_.resize(pieces_.SizeOf(k));
    ok_ = ok_ && reader_.ReadAt(pieces_.At(k), buffer_) == FileStatus::Ok;
    if (!ok_) return std::nullopt;
    return ByteView(buffer_);
  }

 private:
  const PixelPieces& pieces_;
  FileReader reader_;
  Bytes buffer_;
  bool ok_ = false;
};

using Readers = std::array<PieceReader, 2>;

// Counts the pixel pieces, the even ones on one thread and the odd ones on
// the other.
bool CountPixels(const PixelPieces& pieces, Readers& readers, hf::BlockWriter& writer) {
  std::array<bool, 2> ok = {true, true};
  OnTwoThreads([&](unsigned thread) {
    for (std::size_t k = thread; k < pieces.Count() && ok[thread]; k += 2) {
      const std::optional<ByteView> piece = readers[thread].Read(k);
      ok[thread] = piece.has_value();
      if (piece) writer.Count(1 + k, *piece);
    }
  });
  return ok[0] && ok[1];
}

// Codes the pixel pieces two at a time, one on each thread, and hands them
// on in order.
bool CodePixels(const PixelPieces& pieces, Readers& readers, const hf::BlockWriter& writer,
                const ByteSink& put, std::uint8_t& carry) {
  std::array<Bytes, 2> coded;
  for (std::size_t round = 0; round < pieces.Count(); round += 2) {
    std::array<bool, 2> ok = {true, true};
    OnTwoThreads([&](unsigned thread) {
      const std::size_t k = round + thread;
      if (k >= pieces.Count()) return;
      const std::optional<ByteView> piece = readers[thread].Read(k);
      ok[thread] = piece && writer.CodeApart(1 + k, *piece, coded[thread]);
    });
    for (std::size_t k = round; k < std::min(round + 2, pieces.Count()); ++k) {
      if (!ok[k - round] || !put(writer.Join(1 + k, coded[k - round], carry))) return false;
    }
  }
  return true;
}

}  // namespace

Outcome PackBmpInPieces(const std::string& path, std::uint64_t size, const BmpHeader& header,
                        const std::string& output, Ui& ui) {
  Bytes head(HeadersAndPaletteBytes(header));
  FileReader reader;
  if (reader.Open(path) != FileStatus::Ok || reader.Size() != size ||
      reader.ReadAt(0, head) != FileStatus::Ok) {
    return Refuse(ui, path, text::CannotRead);
  }
  // The file may have changed since its headers were judged.
  BmpHeader reread;
  if (const BmpStatus status = ParseBmpHeader(head, size, reread); status != BmpStatus::Ok) {
    return Refuse(ui, path, MessageFor(status, text::Not256Colour));
  }
  const BmhHead canonical = CanonicalHead(head, reread);
  const PixelPieces pieces{reread.PixelOffset, size - reread.PixelOffset};
  Readers readers = {PieceReader(path, pieces), PieceReader(path, pieces)};

  hf::BlockWriter writer(1 + pieces.Count());
  writer.Count(0, canonical);
  if (!CountPixels(pieces, readers, writer)) return Refuse(ui, path, text::CannotRead);
  if (const BmhStatus status = PackedStatus(writer.Plan()); status != BmhStatus::Ok) {
    return Refuse(ui, path, MessageFor(status));
  }

  // A piece that reads differently the second time is not coded, and the
  // file is refused as unreadable.
  FileGroupWriter group;
  const FileStatus status = group.Add(output, [&](const ByteSink& put) {
    std::uint8_t carry = 0;
    Bytes coded;
    return put(writer.Head()) && writer.CodeApart(0, canonical, coded) &&
           put(writer.Join(0, coded, carry)) && CodePixels(pieces, readers, writer, put, carry);
  });
  if (status == FileStatus::CannotRead) return Refuse(ui, path, text::CannotRead);
  if (status != FileStatus::Ok || group.Commit() != FileStatus::Ok) {
    return Refuse(ui, output, text::CannotWrite);
  }
  return Outcome::Converted;
}

Outcome UnpackBmhInPieces(const std::string& path, ByteView bmh, const std::string& output,
                          Ui& ui) {
  hf::BlockReader reader;
  HfStatus decoded = reader.Open(bmh);
  if (decoded != HfStatus::Ok) return Refuse(ui, path, MessageFor(BmhStatus::DecodeFailed));
  const std::size_t size = reader.DataSize();
  const std::size_t pieces = (size + PieceBytes - 1) / PieceBytes;
  std::array<Bytes, 2> buffers;
  const auto decode = [&](std::size_t k) {
    buffers[k % 2].resize(std::min(PieceBytes, size - k * PieceBytes));
    decoded = reader.Next(buffers[k % 2]);
    return decoded == HfStatus::Ok;
  };

  FileGroupWriter group;
  const FileStatus status = group.Add(output, [&](const ByteSink& put) {
    if (!put(BmpFileHeaderFor(size)) || (pieces != 0 && !decode(0))) return false;
    for (std::size_t k = 0; k < pieces; ++k) {
      std::array<bool, 2> ok = {true, true};
      OnTwoThreads([&](unsigned thread) {
        if (thread == 0) {
          ok[0] = put(buffers[k % 2]);
        } else if (k + 1 < pieces) {
          ok[1] = decode(k + 1);
        }
      });
      if (!ok[0] || !ok[1]) return false;
    }
    return true;
  });
  if (decoded != HfStatus::Ok) return Refuse(ui, path, MessageFor(BmhStatus::DecodeFailed));
  if (status != FileStatus::Ok || group.Commit() != FileStatus::Ok) {
    return Refuse(ui, output, text::CannotWrite);
  }
  return Outcome::Converted;
}

}  // namespace tavrel
