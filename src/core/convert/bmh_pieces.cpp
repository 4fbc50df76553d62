#include "convert/bmh_pieces.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "base/messages.h"
#include "convert/refusal.h"
#include "formats/bmh_format.h"
#include "formats/hf_pieces.h"
#include "io/files.h"
#include "io/status_messages.h"
#include "io/two_threads.h"

namespace tavrel {
namespace {

// Large enough that a piece's fixed costs vanish, small enough that the
// buffers of both threads together stay a few megabytes: fresh memory costs
// more than the work done in it.
constexpr std::size_t PieceBytes = std::size_t{512} << 10;

// The block's data is the canonical head, piece 0, then the pixels cut into
// pieces of PieceBytes, pieces 1 on. The pixels are what the file holds from
// Offset on, then the zeros that complete its last row.
struct PixelPieces {
  std::uint64_t Offset = 0;
  std::uint64_t Stored = 0;
  std::uint64_t Size = 0;  // Stored and the zeros

  std::size_t Count() const {
    return static_cast<std::size_t>((Size + PieceBytes - 1) / PieceBytes);
  }
  std::uint64_t At(std::size_t k) const { return Offset + std::uint64_t{k} * PieceBytes; }
  std::size_t SizeOf(std::size_t k) const {
    return static_cast<std::size_t>(std::min<std::uint64_t>(PieceBytes, Size - k * PieceBytes));
  }
};

// One thread's reading: a buffer of its own on the one handle both share, so
// that every piece comes from the file whose head was judged.
class PieceReader {
 public:
  PieceReader(FileReader& file, const PixelPieces& pieces) : file_(file), pieces_(pieces) {}

  // Piece k of the pixels, or nothing when it cannot be read.
  std::optional<ByteView> Read(std::size_t k) {
    const std::uint64_t from = std::uint64_t{k} * PieceBytes;
    const auto stored = static_cast<std::size_t>(std::min<std::uint64_t>(
        pieces_.SizeOf(k), pieces_.Stored - std::min(from, pieces_.Stored)));
    buffer_.resize(stored);
    if (stored > 0 && file_.ReadAt(pieces_.At(k), buffer_) != FileStatus::Ok) return std::nullopt;
    buffer_.resize(pieces_.SizeOf(k), 0);
    return ByteView(buffer_);
  }

 private:
  FileReader& file_;
  const PixelPieces& pieces_;
  Bytes buffer_;
};

using Readers = std::array<PieceReader, 2>;

// Counts the pixel pieces, the even ones on one thread and the odd ones on
// the other.
bool CountPixels(const PixelPieces& pieces, Readers& readers, HfPieceWriter& writer,
                 TwoThreads& threads) {
  std::array<bool, 2> ok = {true, true};
  threads.Run([&](unsigned thread) {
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
bool CodePixels(const PixelPieces& pieces, Readers& readers, const HfPieceWriter& writer,
                const ByteSink& put, std::uint8_t& carry, TwoThreads& threads) {
  std::array<Bytes, 2> coded;
  for (std::size_t round = 0; round < pieces.Count(); round += 2) {
    std::array<bool, 2> ok = {true, true};
    threads.Run([&](unsigned thread) {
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

Outcome PackBmpInPieces(const std::string& path, FileReader& file, const BmpHeader& header,
                        const std::string& output, Ui& ui) {
  const std::uint64_t size = file.Size();
  Bytes head(HeadersAndPaletteBytes(header));
  if (file.ReadAt(0, head) != FileStatus::Ok) return Refuse(ui, path, text::CannotRead);
  // The file may have been written over since its headers were judged, to
  // headers that are not those its head was read for.
  BmpHeader reread;
  if (const BmpStatus status = ParseBmpHeader(head, size, reread); status != BmpStatus::Ok) {
    return Refuse(ui, path, status);
  }
  if (HeadersAndPaletteBytes(reread) != head.size()) return Refuse(ui, path, text::CannotRead);
  const BmhHead canonical = CanonicalHead(head, reread);
  const std::uint64_t stored = size - reread.PixelOffset;
  const PixelPieces pieces{reread.PixelOffset, stored, stored + MissingRowPadding(reread, stored)};
  Readers readers = {PieceReader(file, pieces), PieceReader(file, pieces)};

  HfPieceWriter writer(1 + pieces.Count());
  writer.Count(0, canonical);
  TwoThreads threads;
  if (!CountPixels(pieces, readers, writer, threads)) return Refuse(ui, path, text::CannotRead);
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
           put(writer.Join(0, coded, carry)) &&
           CodePixels(pieces, readers, writer, put, carry, threads);
  });
  if (status == FileStatus::CannotRead) return Refuse(ui, path, text::CannotRead);
  if (status != FileStatus::Ok || group.Commit() != FileStatus::Ok) {
    return Refuse(ui, output, text::CannotWrite);
  }
  return Outcome::Converted;
}

namespace {

// The stretch of payload held at a time when unpacking. A piece needs at
// most half of it, so that a move of the window keeps at most that half and
// reads at least as much anew.
constexpr std::size_t WindowBytes = std::size_t{1} << 20;

// The payload a round of unpacking on two threads decodes, cut in two: the
// first part's thread also writes the round before, so it decodes less.
constexpr std::uint64_t RoundBits = std::uint64_t{1} << 21;
constexpr std::uint64_t FirstPartBits = RoundBits * 3 / 8;
// A round decodes to a byte per bit at most, and a piece decoded on one
// thread to no more than PieceBytes.
constexpr std::size_t PartRoom = static_cast<std::size_t>(RoundBits);
static_assert(PieceBytes <= PartRoom);

// Moves a window along a large block's payload, read from its file, for a
// reader that unpacks it piece by piece.
class PayloadWindow {
 public:
  PayloadWindow(FileReader& file, HfPieceReader& block) : file_(file), block_(block) {}

  // The most of `wanted` bytes of data that one window surely holds the codes of.
  std::size_t Fit(std::size_t wanted) const {
    while (wanted > 1 && block_.PayloadBytesFor(wanted) > WindowBytes / 2) wanted /= 2;
    return wanted;
  }

  // Makes the window hold the codes of the next `count` bytes of data; false
  // when the file cannot be read.
  bool Hold(std::size_t count) {
    return HoldTo(block_.NextPayloadByte() + block_.PayloadBytesFor(count));
  }

  // Makes the window hold the payload from the next code on to byte `end`, or
  // to the payload's end; false when the file cannot be read. The stretch is
  // at most half the window.
  bool HoldTo(std::uint64_t end) {
    const std::uint64_t next = block_.NextPayloadByte();
    end = std::min<std::uint64_t>(end, block_.PayloadBytes());
    if (end <= first_ + size_) return true;
    const std::size_t kept =
        static_cast<std::size_t>(first_ + size_ - std::min(next, first_ + size_));
    // Filled only as far as it is read: fresh memory costs as much as the reading.
    if (!bytes_) bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(WindowBytes);
    std::memmove(bytes_.get(), bytes_.get() + size_ - kept, kept);
    first_ = next;
    const std::size_t more = static_cast<std::size_t>(
        std::min<std::uint64_t>(WindowBytes - kept, block_.PayloadBytes() - (first_ + kept)));
    if (file_.ReadAt(block_.PayloadOffset() + first_ + kept,
                     std::span(bytes_.get() + kept, more)) != FileStatus::Ok) {
      return false;
    }
    size_ = kept + more;
    block_.SetWindow(first_, ByteView(bytes_.get(), size_));
    return true;
  }

 private:
  FileReader& file_;
  HfPieceReader& block_;
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::uint64_t first_ = 0;  // the payload's byte that bytes_ starts with
  std::size_t size_ = 0;     // the bytes of it read
};

// Where a round's data is decoded; two sets take turns, one written while
// the other is decoded into. Filled only as far as they are decoded into.
struct RoundBuffers {
  std::unique_ptr<std::uint8_t[]> First = std::make_unique_for_overwrite<std::uint8_t[]>(PartRoom);
  std::unique_ptr<std::uint8_t[]> Second = std::make_unique_for_overwrite<std::uint8_t[]>(PartRoom);
  // What they hold to be written, in order.
  ByteView FirstBytes;
  ByteView SecondBytes;
};

}  // namespace

Outcome UnpackBmhInPieces(const std::string& path, FileReader& file, ByteView header,
                          const std::string& output, Ui& ui) {
  const std::string_view decodeError = MessageFor(BmhStatus::DecodeFailed);
  const std::optional<std::size_t> headBytes = HfPieceReader::HeadBytes(header);
  if (!headBytes) return Refuse(ui, path, decodeError);
  Bytes head(static_cast<std::size_t>(std::min<std::uint64_t>(*headBytes, file.Size())));
  if (file.ReadAt(0, head) != FileStatus::Ok) return Refuse(ui, path, text::CannotRead);
  HfPieceReader reader;
  if (reader.OpenHead(head, file.Size()) != HfStatus::Ok) return Refuse(ui, path, decodeError);

  const std::size_t size = reader.DataSize();
  PayloadWindow window(file, reader);
  std::array<RoundBuffers, 2> buffers;
  std::size_t decodedSize = 0;
  bool readFailed = false;
  HfStatus decoded = HfStatus::Ok;

  // Decodes a round into `into` on both threads, while the first also writes
  // `done`; false when the payload left is too short for that.
  const auto decodeSplit = [&](RoundBuffers& into, RoundBuffers& done, const ByteSink& put,
                               TwoThreads& threads, bool& written) {
    if (!reader.CanSplit(RoundBits)) return false;
    const std::uint64_t from = reader.NextPayloadBit();
    const std::uint64_t end = from + RoundBits;
    readFailed = !window.HoldTo((end + HfPieceReader::SplitMargin + 7) / 8);
    if (readFailed) return true;
    const std::uint64_t middle = from + FirstPartBits;
    std::size_t firstCount = 0;
    HfSecondPart second;
    threads.Run([&](unsigned thread) {
      if (thread == 0) {
        written = put(done.FirstBytes) && put(done.SecondBytes);
        firstCount = reader.DecodeFirstPart(middle, std::span(into.First.get(), PartRoom));
      } else {
        second = reader.DecodeSecondPart(middle, end, std::span(into.Second.get(), PartRoom));
      }
    });
    const std::optional<std::size_t> before =
        reader.JoinParts(second, std::span(into.First.get(), PartRoom), firstCount);
    into.FirstBytes = ByteView(into.First.get(), firstCount);
    into.SecondBytes =
        before ? ByteView(into.Second.get() + *before, second.Count - *before) : ByteView();
    decodedSize += into.FirstBytes.size() + into.SecondBytes.size();
    return true;
  };
  // Decodes the next piece into `into` on the second thread, as much as one
  // window holds, while the first writes `done`.
  const auto decodeWhole = [&](RoundBuffers& into, RoundBuffers& done, const ByteSink& put,
                               TwoThreads& threads, bool& written) {
    bool ok = true;
    threads.Run([&](unsigned thread) {
      if (thread == 0) {
        written = put(done.FirstBytes) && put(done.SecondBytes);
        return;
      }
      const std::size_t count = window.Fit(std::min(PieceBytes, size - decodedSize));
      readFailed = !window.Hold(count);
      if (readFailed) return;
      decoded = reader.Next(std::span(into.First.get(), count));
      ok = decoded == HfStatus::Ok;
      into.FirstBytes = ByteView(into.First.get(), count);
      into.SecondBytes = {};
      decodedSize += count;
    });
    return ok && !readFailed;
  };

  TwoThreads threads;
  FileGroupWriter group;
  const FileStatus status = group.Add(output, [&](const ByteSink& put) {
    if (!put(BmpFileHeaderFor(size))) return false;
    for (std::size_t round = 0; decodedSize < size; ++round) {
      RoundBuffers& into = buffers[round % 2];
      RoundBuffers& done = buffers[(round + 1) % 2];
      bool written = true;
      if (decodeSplit(into, done, put, threads, written)) {
        if (readFailed) return false;
      } else if (!decodeWhole(into, done, put, threads, written)) {
        return false;
      }
      if (!written) return false;
      done.FirstBytes = done.SecondBytes = {};
    }
    for (const RoundBuffers& done : buffers) {
      if (!put(done.FirstBytes) || !put(done.SecondBytes)) return false;
    }
    return true;
  });
  if (readFailed) return Refuse(ui, path, text::CannotRead);
  if (decoded != HfStatus::Ok) return Refuse(ui, path, decodeError);
  if (status != FileStatus::Ok || group.Commit() != FileStatus::Ok) {
    return Refuse(ui, output, text::CannotWrite);
  }
  return Outcome::Converted;
}

}  // namespace tavrel
