#include "convert/til_convert.h"

#include <array>
#include <limits>
#include <optional>
#include <span>

#include "base/little_endian.h"
#include "base/messages.h"
#include "base/paths.h"
#include "convert/refusal.h"
#include "formats/bmp.h"
#include "formats/til_format.h"
#include "io/bmp_file.h"
#include "io/files.h"
#include "io/status_messages.h"

namespace tavrel {
namespace {

constexpr std::size_t MaxTilSize = Int32Max;
// A frame is at most 255x255 pixels; even as the least efficient RLE8 or with
// a colour profile behind it, its file stays far below this.
constexpr std::size_t MaxFrameFileSize = 16u << 20;

// Reads and decodes frame files one after another. A frame's headers are
// judged first, its size among them, and its pixels decoded only then: a
// file of a few bytes can claim billions of pixels. Its buffers, and those of
// an image read into again, are kept from frame to frame: a series of fresh
// ones costs more than decoding the frames.
class FrameReader {
 public:
  // Opens the frame file at `path` and judges its headers, which Header()
  // then holds; returns why it cannot be read.
  Refusal Open(const std::string& path) { return AsTilFrame(OpenBmpFile(path, reader_, file_)); }
  const BmpHeader& Header() const { return file_.Header; }

  // Reads and decodes the rest of the frame file opened last, which is read
  // through the handle its headers came from.
  Refusal Decode(BmpImage& image) {
    const Refusal refusal = ReadBmpRest(reader_, MaxFrameFileSize, file_);
    return AsTilFrame(Refuses(refusal) ? refusal : ReadBmp(file_.Data, image));
  }

  // Open, then Decode when the headers give a `width` x `height` frame.
  Refusal Load(const std::string& path, std::int32_t width, std::int32_t height, BmpImage& image) {
    if (const Refusal refusal = Open(path); Refuses(refusal)) return refusal;
    if (Header().Width != width || Header().Height != height) return TilStatus::FrameSizeDiffers;
    return Decode(image);
  }

 private:
  FileReader reader_;
  BmpFile file_;
};

// A TIL file holds one palette. A frame may store its palette differently
// (shorter, or with other unused entries), but every colour its pixels use
// must be the one "00.bmp" gives that index.
bool SameColours(const BmpImage& frame, const bmp::Palette& palette) {
  std::array<bool, bmp::PaletteEntries> used{};
  for (const std::uint8_t index : frame.Pixels) used[index] = true;
  for (std::size_t index = 0; index < used.size(); ++index) {
    const std::size_t at = index * bmp::PaletteEntrySize;
    // Blue, green and red; the fourth byte carries no colour.
    if (used[index] &&
        !std::equal(palette.begin() + at, palette.begin() + at + 3, frame.Palette.begin() + at)) {
      return false;
    }
  }
  return true;
}

// Why the frame file at `path` cannot follow `first` in one TIL file; none
// when `frame` then holds it.
Refusal ReadLaterFrame(FrameReader& reader, const std::string& path, const BmpImage& first,
                       BmpImage& frame) {
  if (const Refusal refusal = reader.Load(path, first.Header.Width, first.Header.Height, frame);
      Refuses(refusal)) {
    return refusal;
  }
  return SameColours(frame, first.Palette) ? TilStatus::Ok : TilStatus::FramePaletteDiffers;
}

// A TIL file read back holds the frames of `folder`, and the palette of its
// first frame where the variant stores one. The frame files are read again
// rather than kept, so that a long series is never held in memory.
SameAsSource HoldsFrames(const std::string& folder, const bmp::Palette& palette) {
  return [&folder, &palette](ByteView written) {
    TilContents contents;
    if (ReadTil(written, contents) != TilStatus::Ok) return false;
    if (!contents.FixedFrame && contents.Palette != palette) return false;
    Bytes pixels(static_cast<std::size_t>(contents.Width) *
                 static_cast<std::size_t>(contents.Height));
    FrameReader reader;
    BmpImage frame;
    for (std::uint32_t i = 0; i < contents.FrameCount; ++i) {
      if (Refuses(reader.Load(JoinPath(folder, FrameFileName(i)), contents.Width, contents.Height,
                              frame))) {
        return false;
      }
      if (!DrawTilFrame(contents, i, static_cast<std::size_t>(contents.Width), pixels) ||
          frame.Pixels != pixels) {
        return false;
      }
    }
    return !FileExists(JoinPath(folder, FrameFileName(contents.FrameCount)));
  };
}

// The frame files of `folder` behind the first `count`: the series ends at the
// first missing number, and the first file behind that gap is named so that
// nothing is left out in silence.
std::optional<std::uint32_t> FirstFrameLeftOut(const std::string& folder, std::uint32_t count) {
  std::optional<std::uint32_t> first;
  for (const std::string& name : FileNamesIn(folder)) {
    const std::optional<std::uint32_t> index = FrameIndexOf(name);
    if (index && *index > count && (!first || *index < *first)) first = index;
  }
  return first;
}

// Every frame is read, checked and packed in memory first, so that a refused
// folder leaves an existing TIL file as it was. Only the frame records are
// kept, not the frames.
Outcome EncodeTil(const std::string& folder, const std::string& output, const TilOptions& options,
                  const OutputReader* verify, Ui& ui) {
  const std::string first = JoinPath(folder, FrameFileName(0));
  if (!FileExists(first)) return Refuse(ui, first, TilStatus::FirstFrameMissing);
  FrameReader reader;
  if (const Refusal refusal = reader.Open(first); Refuses(refusal)) {
    return Refuse(ui, first, refusal);
  }
  const std::int32_t width = reader.Header().Width;
  const std::int32_t height = reader.Header().Height;
  // The frames take their size from "00.bmp", whichever file was given.
  if (const TilStatus status = TilAssembler::CheckSize(width, height, options);
      status != TilStatus::Ok) {
    return Refuse(ui, first, status);
  }
  BmpImage firstFrame;
  if (const Refusal refusal = reader.Decode(firstFrame); Refuses(refusal)) {
    return Refuse(ui, first, refusal);
  }

  std::uint32_t frameCount = 1;
  while (frameCount < std::numeric_limits<std::uint32_t>::max() &&
         FileExists(JoinPath(folder, FrameFileName(frameCount)))) {
    ++frameCount;
  }

  TilAssembler assembler(width, height);
  assembler.Reserve(frameCount);
  BmpImage frame;
  for (std::uint32_t i = 0; i < frameCount; ++i) {
    const std::string path = JoinPath(folder, FrameFileName(i));
    if (i > 0) {
      if (const Refusal refusal = ReadLaterFrame(reader, path, firstFrame, frame);
          Refuses(refusal)) {
        return Refuse(ui, path, refusal);
      }
    }
    const BmpImage& image = i == 0 ? firstFrame : frame;
    if (const TilStatus status = assembler.AddFrame(image.Pixels); status != TilStatus::Ok) {
      return Refuse(ui, folder, status);
    }
    ui.FramesProgressed(i + 1, frameCount);
    ui.ProcessMessages();
  }

  Bytes file;
  if (const TilStatus status = assembler.Finish(options, firstFrame.Palette, file);
      status != TilStatus::Ok) {
    return Refuse(ui, folder, status);
  }
  const ByteView parts[] = {file};
  const Outcome outcome =
      WriteOutput(output, parts, verify, HoldsFrames(folder, firstFrame.Palette), ui);
  if (outcome == Outcome::Converted) {
    if (const std::optional<std::uint32_t> leftOut = FirstFrameLeftOut(folder, frameCount)) {
      ui.FramesLeftOut(JoinPath(folder, FrameFileName(*leftOut)), FrameFileName(frameCount));
    }
  }
  return outcome;
}

// Reads and checks the whole file before anything is created.
Refusal ReadTilFile(const std::string& path, TilContents& contents) {
  Bytes file;
  if (const FileStatus status = ReadWholeFile(path, file, MaxTilSize); status != FileStatus::Ok) {
    return status;
  }
  return ReadTil(file, contents);
}

// The frames of a TIL file are known in size before any is drawn: refuse at
// once when the disk cannot take them all, rather than fail halfway. A system
// that cannot tell its free space is taken at its word when writing.
bool FramesFit(const std::string& folder, const TilContents& contents) {
  const std::string existing = IsDirectory(folder) ? folder : DirectoryPart(folder);
  const std::optional<std::uint64_t> free = FreeSpace(existing.empty() ? "." : existing);
  if (!free) return true;
  const std::uint64_t frameFileSize =
      bmp::DataOffset +
      std::uint64_t{bmp::RowStride(contents.Width)} * static_cast<std::uint64_t>(contents.Height);
  return std::uint64_t{contents.FrameCount} * frameFileSize <= *free;
}

// The old frame files that would continue a new series of `count` frames in
// `folder` go with the replacement: packing the folder again must give the
// same frames, not old ones behind new ones. Returns how many there are.
std::uint32_t RemoveOldSeriesBehind(FileGroupWriter& frames, const std::string& folder,
                                    std::uint32_t count) {
  std::uint32_t next = count;
  while (next < std::numeric_limits<std::uint32_t>::max() &&
         FileExists(JoinPath(folder, FrameFileName(next)))) {
    frames.Remove(JoinPath(folder, FrameFileName(next)));
    ++next;
  }
  return next - count;
}

// The folder is replaced as a whole: every frame goes to a temporary file
// first, and they are moved into place only when all are written; old frame
// files that would continue the series go then, and `removed` counts them.
// Frames are drawn one at a time, so only the data block stays in memory
// throughout. A FileStatus refusal is about `failed`; a TilStatus one, a
// frame that does not draw, about the TIL file.
Refusal WriteFrames(const TilContents& contents, const std::string& folder,
                    FileGroupWriter::Place place, const OutputReader* verify, Ui& ui,
                    std::string& failed, std::uint32_t& removed) {
  const auto headers = bmp::CanonicalHeaders(contents.Width, contents.Height, contents.Palette);
  const std::size_t stride = bmp::RowStride(contents.Width);
  Bytes pixels(stride * static_cast<std::size_t>(contents.Height));
  FileGroupWriter frames(place);
  for (std::uint32_t j = 0; j < contents.FrameCount; ++j) {
    const std::string frame = JoinPath(folder, FrameFileName(j));
    if (!DrawTilFrame(contents, j, stride, pixels)) return TilStatus::NotTil;
    const ByteView parts[] = {headers, pixels};
    if (const FileStatus added = AddVerified(frames, frame, parts, verify, SameBytes(parts));
        added != FileStatus::Ok) {
      failed = frame;
      return added;
    }
    ui.FramesProgressed(j + 1, contents.FrameCount);
    ui.ProcessMessages();
  }
  removed = RemoveOldSeriesBehind(frames, folder, contents.FrameCount);
  if (const FileStatus committed = frames.Commit(); committed != FileStatus::Ok) {
    failed = folder;
    removed = 0;
    return committed;
  }
  return FileStatus::Ok;
}

// A new folder is filled under a temporary name and then named: until then,
// and after any failure or a kill, there is no folder of its name. The
// temporary one goes too when the writing throws, out of memory above all.
// A FileStatus refusal is about the folder.
Refusal WriteNewFolder(const TilContents& contents, const std::string& folder,
                       const OutputReader* verify, Ui& ui) {
  const std::optional<std::string> building = CreateTemporaryFolder(folder);
  if (!building) return FileStatus::CannotWrite;
  Refusal written;
  std::string failed;
  std::uint32_t removed = 0;  // none: the folder is new
  try {
    written = WriteFrames(contents, *building, FileGroupWriter::Place::InItsOwnFolder, verify, ui,
                          failed, removed);
  } catch (...) {
    RemoveFolderTree(*building);
    throw;
  }
  if (!Refuses(written) && !MoveFolderInPlace(*building, folder)) {
    written = FileStatus::CannotWrite;
  }
  if (Refuses(written)) RemoveFolderTree(*building);
  return written;
}

}  // namespace

Outcome FramesToTil(const std::string& path, const TilOptions& options, Ui& ui,
                    const OutputReader* verify) {
  // The frames are read from the folder as given ("" for the working
  // folder); the TIL file beside it needs the folder's own name.
  const std::string folder = DirectoryPart(path);
  const std::string output = NamedFolder(folder) + std::string(til::Extension);
  if (NameExists(output) && !ui.AskOverwrite(text::AboutFile(output, text::TilFileExistsOverwrite),
                                             QuestionKind::Confirmation)) {
    return Outcome::Declined;
  }

  // The given file stands for its folder; only its headers are judged here.
  Bytes head;
  std::uint64_t size = 0;
  if (const FileStatus status = ReadFileHead(path, BmpHeaderBytes, head, size);
      status != FileStatus::Ok) {
    return Refuse(ui, path, status);
  }
  if (head.size() < BmpHeaderBytes || LoadU16(head.data()) != bmp::Signature) {
    return Refuse(ui, path, TilStatus::NotBitmap);
  }
  // The fixed-frame variant refuses every first frame that is not 48x96 in its
  // own words, one of no drawable size too.
  if (options.FixedFrame) {
    BmpHeader header;
    if (const BmpStatus status = ParseBmpHeader(head, size, header); status != BmpStatus::Ok) {
      return Refuse(ui, path, AsTilFrame(status));
    }
    if (TilAssembler::CheckSize(header.Width, header.Height, options) ==
        TilStatus::FixedFrameSize) {
      return Refuse(ui, path, TilStatus::FixedFrameSize);
    }
  }
  return EncodeTil(folder, output, options, verify, ui);
}

Outcome TilToFrames(const std::string& path, Ui& ui, const OutputReader* verify) {
  const std::string folder = ChangeExtension(path, "");
  const bool folderExisted = IsDirectory(folder);
  if (folderExisted && !ui.AskOverwrite(text::AboutFile(folder, text::FolderExistsOverwrite),
                                        QuestionKind::Confirmation)) {
    return Outcome::Declined;
  }

  TilContents contents;
  if (const Refusal refusal = ReadTilFile(path, contents); Refuses(refusal)) {
    return Refuse(ui, path, refusal);
  }
  if (!FramesFit(folder, contents)) return Refuse(ui, folder, FileStatus::CannotWrite);

  std::string failed;
  std::uint32_t removed = 0;
  Refusal written;
  if (folderExisted) {
    written = WriteFrames(contents, folder, FileGroupWriter::Place::BesideOthers, verify, ui,
                          failed, removed);
  } else {
    written = WriteNewFolder(contents, folder, verify, ui);
    failed = folder;
  }
  if (Refuses(written)) {
    return Refuse(ui, std::holds_alternative<FileStatus>(written) ? failed : path, written);
  }
  if (removed > 0) {
    ui.OldFramesRemoved(folder, FrameFileName(contents.FrameCount),
                        FrameFileName(contents.FrameCount + removed - 1), removed);
  }
  return Outcome::Converted;
}

}  // namespace tavrel
