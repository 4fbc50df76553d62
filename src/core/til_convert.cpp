#include "til_convert.h"

#include <array>
#include <limits>
#include <span>
#include <string_view>

#include "bmp.h"
#include "bmp_file.h"
#include "extensions.h"
#include "files.h"
#include "little_endian.h"
#include "messages.h"
#include "paths.h"
#include "refusal.h"
#include "status_messages.h"
#include "til_format.h"

namespace tavrel {
namespace {

constexpr std::size_t MaxTilSize = Int32Max;
// A frame is at most 255x255 pixels; even as the least efficient RLE8 or with
// a colour profile behind it, its file stays far below this.
constexpr std::size_t MaxFrameFileSize = 16u << 20;

// The fixed-frame variant's size refusal names no file.
Outcome RefuseTil(Ui& ui, std::string_view path, TilStatus status) {
  if (status == TilStatus::FixedFrameSize) {
    ui.ShowMessage(std::string(text::FixedFrameSize));
    return Outcome::Refused;
  }
  return Refuse(ui, path, MessageFor(status));
}

// Reads and decodes frame files one after another. Its buffers, and those
// of an image read into again, are kept from frame to frame: a series of
// fresh ones costs more than decoding the frames.
class FrameReader {
 public:
  // Returns why the frame cannot be read, or nothing.
  std::string_view Load(const std::string& path, BmpImage& image) {
    const std::string_view refusal = LoadBmpFile(path, MaxFrameFileSize, text::NotBitmap, file_);
    return refusal.empty() ? MessageFor(ReadBmp(file_.Data, image), text::NotBitmap) : refusal;
  }

  // Load, telling the person why it cannot.
  bool Read(const std::string& path, BmpImage& image, Ui& ui) {
    const std::string_view refusal = Load(path, image);
    if (refusal.empty()) return true;
    Refuse(ui, path, refusal);
    return false;
  }

 private:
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
      if (!reader.Load(JoinPath(folder, FrameFileName(i)), frame).empty()) return false;
      if (!DrawTilFrame(contents, i, static_cast<std::size_t>(contents.Width), pixels) ||
          frame.Pixels != pixels) {
        return false;
      }
    }
    return !FileExists(JoinPath(folder, FrameFileName(contents.FrameCount)));
  };
}

// Every frame is read, checked and packed in memory first, so that a refused
// folder leaves an existing TIL file as it was. Only the frame records are
// kept, not the frames.
Outcome EncodeTil(const std::string& folder, const std::string& output, bool compress, bool fixed,
                  const OutputReader* verify, Ui& ui) {
  const std::string first = JoinPath(folder, FrameFileName(0));
  if (!FileExists(first)) {
    ui.ShowMessage(std::string(text::TilEncodeError));
    return Outcome::Refused;
  }
  FrameReader reader;
  BmpImage firstFrame;
  if (!reader.Read(first, firstFrame, ui)) return Outcome::Refused;
  const std::int32_t width = firstFrame.Header.Width;
  const std::int32_t height = firstFrame.Header.Height;
  // The frames take their size from "00.bmp", whichever file was given.
  if (const TilStatus status = TilAssembler::CheckSize(width, height, fixed);
      status != TilStatus::Ok) {
    return RefuseTil(ui, first, status);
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
      if (!reader.Read(path, frame, ui)) return Outcome::Refused;
      if (frame.Header.Width != width || frame.Header.Height != height) {
        return Refuse(ui, path, text::FrameSizeDiffers);
      }
      if (!SameColours(frame, firstFrame.Palette)) {
        return Refuse(ui, path, text::FramePaletteDiffers);
      }
    }
    const BmpImage& image = i == 0 ? firstFrame : frame;
    if (const TilStatus status = assembler.AddFrame(image.Pixels); status != TilStatus::Ok) {
      return RefuseTil(ui, folder, status);
    }
    ui.FramesProgressed(i + 1, frameCount);
    ui.ProcessMessages();
  }

  Bytes file;
  if (const TilStatus status = assembler.Finish(compress, fixed, firstFrame.Palette, file);
      status != TilStatus::Ok) {
    return RefuseTil(ui, folder, status);
  }
  const ByteView parts[] = {file};
  return WriteOutput(output, parts, verify, HoldsFrames(folder, firstFrame.Palette), ui);
}

// Reads and checks the whole file before anything is created; says why when
// it refuses.
bool ReadTilFile(const std::string& path, TilContents& contents, Ui& ui) {
  Bytes file;
  std::string_view refusal;
  if (const FileStatus status = ReadWholeFile(path, file, MaxTilSize); status != FileStatus::Ok) {
    refusal = MessageFor(status);
  } else {
    refusal = MessageFor(ReadTil(file, contents));
  }
  if (refusal.empty()) return true;
  Refuse(ui, path, refusal);
  return false;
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

enum class FramesWritten { Ok, Damaged, CannotWrite, Differs };

// The folder is replaced as a whole: every frame goes to a temporary file
// first, and they are moved into place only when all are written. Frames are
// drawn one at a time, so only the data block stays in memory throughout.
// `failed` names what could not be written.
FramesWritten WriteFrames(const TilContents& contents, const std::string& folder,
                          const OutputReader* verify, Ui& ui, std::string& failed) {
  const auto headers = bmp::CanonicalHeaders(contents.Width, contents.Height, contents.Palette);
  const std::size_t stride = bmp::RowStride(contents.Width);
  Bytes pixels(stride * static_cast<std::size_t>(contents.Height));
  FileGroupWriter frames;
  for (std::uint32_t j = 0; j < contents.FrameCount; ++j) {
    const std::string frame = JoinPath(folder, FrameFileName(j));
    if (!DrawTilFrame(contents, j, stride, pixels)) return FramesWritten::Damaged;
    const ByteView parts[] = {headers, pixels};
    switch (AddVerified(frames, frame, parts, verify, SameBytes(parts))) {
      case WriteResult::Written:
        break;
      case WriteResult::CannotWrite:
        failed = frame;
        return FramesWritten::CannotWrite;
      case WriteResult::Differs:
        failed = frame;
        return FramesWritten::Differs;
    }
    ui.FramesProgressed(j + 1, contents.FrameCount);
    ui.ProcessMessages();
  }
  if (frames.Commit() != FileStatus::Ok) {
    failed = folder;
    return FramesWritten::CannotWrite;
  }
  return FramesWritten::Ok;
}

}  // namespace

Outcome FramesToTil(const std::string& path, bool compress, bool fixed, Ui& ui,
                    const OutputReader* verify) {
  const std::string folder = DirectoryPart(path);
  const std::string output = folder + std::string(ext::Til);
  if (NameExists(output) && !ui.AskOverwrite(text::AboutFile(output, text::TilFileExistsOverwrite),
                                             QuestionKind::Confirmation)) {
    return Outcome::Declined;
  }

  // The given file stands for its folder; only its headers are judged here.
  Bytes head;
  std::uint64_t size = 0;
  if (const FileStatus status = ReadFileHead(path, BmpHeaderBytes, head, size);
      status != FileStatus::Ok) {
    return Refuse(ui, path, MessageFor(status));
  }
  if (head.size() < BmpHeaderBytes || LoadU16(head.data()) != bmp::Signature) {
    return Refuse(ui, path, text::NotBitmap);
  }
  if (fixed) {
    BmpHeader header;
    BmpStatus status = ParseBmpHeader(head, size, header);
    if (status == BmpStatus::Ok) status = JudgeBmpSize(header);
    if (status != BmpStatus::Ok) return Refuse(ui, path, MessageFor(status, text::NotBitmap));
    if (TilAssembler::CheckSize(header.Width, header.Height, fixed) == TilStatus::FixedFrameSize) {
      return RefuseTil(ui, path, TilStatus::FixedFrameSize);
    }
  }
  return EncodeTil(folder, output, compress, fixed, verify, ui);
}

Outcome TilToFrames(const std::string& path, Ui& ui, const OutputReader* verify) {
  const std::string folder = ChangeExtension(path, "");
  const bool folderExisted = IsDirectory(folder);
  if (folderExisted && !ui.AskOverwrite(text::AboutFile(folder, text::FolderExistsOverwrite),
                                        QuestionKind::Confirmation)) {
    return Outcome::Declined;
  }

  TilContents contents;
  if (!ReadTilFile(path, contents, ui)) return Outcome::Refused;
  if (!FramesFit(folder, contents)) return Refuse(ui, folder, text::CannotWrite);

  std::string failed;
  FramesWritten written;
  if (folderExisted) {
    written = WriteFrames(contents, folder, verify, ui, failed);
  } else {
    // A new folder is filled under a temporary name and then named: until
    // then, and after any failure or a kill, there is no folder of its name.
    const std::optional<std::string> building = CreateTemporaryFolder(folder);
    if (!building) return Refuse(ui, folder, text::CannotWrite);
    written = WriteFrames(contents, *building, verify, ui, failed);
    if (written == FramesWritten::Ok && !MoveFolderInPlace(*building, folder)) {
      written = FramesWritten::CannotWrite;
    }
    if (written != FramesWritten::Ok) RemoveFolderTree(*building);
    failed = folder;
  }
  switch (written) {
    case FramesWritten::Ok:
      return Outcome::Converted;
    case FramesWritten::Damaged:
      return Refuse(ui, path, text::NotTil);
    case FramesWritten::CannotWrite:
      return Refuse(ui, failed, text::CannotWrite);
    case FramesWritten::Differs:
      return Refuse(ui, failed, text::DiffersOnReading);
  }
  return Outcome::Refused;
}

}  // namespace tavrel
