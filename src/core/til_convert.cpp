#include "til_convert.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "bmp.h"
#include "files.h"
#include "little_endian.h"
#include "messages.h"
#include "paths.h"
#include "read_report.h"
#include "til_format.h"

namespace tavrel {
namespace {

constexpr std::string_view TilExtension = ".til";
constexpr std::size_t MaxTilSize = std::numeric_limits<std::int32_t>::max();

bool SidesFit(std::int32_t width, std::int32_t height) {
  return width >= 1 && height >= 1 && width <= til::MaxSide && height <= til::MaxSide;
}

// Reads part of a frame file; says so and returns false when it cannot.
bool ReadFrameBytes(const std::string& frame, std::uint64_t offset, std::span<std::uint8_t> out,
                    Ui& ui) {
  return ReadSucceeded(ReadFileRange(frame, offset, out), frame, ui, text::FrameTooShort);
}

// Frame files of this tool hold rows of exactly `width` bytes. A standard BMP
// pads each row to a multiple of 4 bytes; read as unpadded rows its picture
// would come out sheared. A frame long enough for padded rows of a width that
// needs padding is therefore read row by row at the padded stride.
bool ReadFramePixels(const std::string& frame, std::int32_t width, std::int32_t height,
                     std::span<std::uint8_t> pixels, Ui& ui) {
  const auto rowBytes = static_cast<std::size_t>(width);
  const std::size_t stride = (rowBytes + 3) / 4 * 4;
  if (stride != rowBytes) {
    Bytes padded(stride * static_cast<std::size_t>(height));
    if (ReadFileRange(frame, bmp::DataOffset, padded) == FileStatus::Ok) {
      for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
        std::copy_n(padded.begin() + static_cast<std::ptrdiff_t>(row * stride), rowBytes,
                    pixels.begin() + static_cast<std::ptrdiff_t>(row * rowBytes));
      }
      return true;
    }
  }
  return ReadFrameBytes(frame, bmp::DataOffset, pixels, ui);
}

// Everything is read, checked and packed in memory first, so that a refused
// folder leaves an existing TIL file as it was.
Outcome EncodeTil(const std::string& folder, const std::string& output, bool compress, bool fixed,
                  Ui& ui) {
  const std::string first = JoinPath(folder, FrameFileName(0));
  if (!FileExists(first)) {
    ui.ShowMessage(std::string(text::TilEncodeError));
    return Outcome::Refused;
  }
  std::array<std::uint8_t, bmp::DataOffset> firstHeaders{};
  if (!ReadFrameBytes(first, 0, firstHeaders, ui)) return Outcome::Refused;
  const std::int32_t width = LoadI32(&firstHeaders[bmp::WidthOffset]);
  const std::int32_t height = LoadI32(&firstHeaders[bmp::HeightOffset]);
  if (!SidesFit(width, height)) {
    ui.ShowMessage(text::AboutFile(first, text::FrameSizeUnsupported));
    return Outcome::Refused;
  }
  // The given file may be another frame of the folder; the frames take their
  // size from "00.bmp", and a fixed-frame file is read back as 48x96.
  if (fixed && (width != til::FixedWidth || height != til::FixedHeight)) {
    ui.ShowMessage(std::string(text::FixedFrameSize));
    return Outcome::Refused;
  }

  std::uint32_t frameCount = 1;
  while (frameCount < std::numeric_limits<std::uint32_t>::max() &&
         FileExists(JoinPath(folder, FrameFileName(frameCount)))) {
    ++frameCount;
  }

  Bytes block;
  {
    const std::size_t frameSize =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    Bytes pixels(frameSize * frameCount);
    std::vector<ByteView> frames;
    std::vector<FrameScan> scans;
    frames.reserve(frameCount);
    scans.reserve(frameCount);
    for (std::uint32_t i = 0; i < frameCount; ++i) {
      const std::span<std::uint8_t> frame(pixels.data() + i * frameSize, frameSize);
      if (!ReadFramePixels(JoinPath(folder, FrameFileName(i)), width, height, frame, ui)) {
        return Outcome::Refused;
      }
      frames.push_back(frame);
      scans.push_back(ScanFrame(frame, width, height));
      ui.ProcessMessages();
    }
    if (BuildTilDataBlock(frames, scans, block) != TilStatus::Ok) {
      ui.ShowMessage(text::AboutFile(folder, text::TooLarge));
      return Outcome::Refused;
    }
  }

  if (compress) {
    switch (PackTilDataBlock(block)) {
      case TilStatus::Ok:
        break;
      case TilStatus::TooLarge:
        ui.ShowMessage(text::AboutFile(folder, text::TooLarge));
        return Outcome::Refused;
      default:
        ui.ShowMessage(std::string(text::EncodeError));
        return Outcome::Refused;
    }
  }

  FileStatus written;
  if (fixed) {
    written = WriteFileAtomic(output, block);
  } else {
    if (block.size() > MaxTilSize - til::DataOffset) {
      ui.ShowMessage(text::AboutFile(folder, text::TooLarge));
      return Outcome::Refused;
    }
    const auto header = MakeTilHeader(frameCount, width, height,
                                      static_cast<std::uint32_t>(block.size()), compress);
    const ByteView palette(firstHeaders.data() + bmp::HeadersSize, bmp::PaletteSize);
    const ByteView parts[] = {header, palette, block};
    written = WriteFileAtomic(output, parts);
  }
  if (written != FileStatus::Ok) {
    ui.ShowMessage(text::AboutFile(output, text::CannotWrite));
    return Outcome::Refused;
  }
  return Outcome::Converted;
}

// Reads and checks the whole file before anything is created; says why when
// it refuses.
bool ReadTilFile(const std::string& path, TilContents& contents, Ui& ui) {
  Bytes file;
  if (!ReadSucceeded(ReadWholeFile(path, file, MaxTilSize), path, ui)) return false;
  switch (ReadTil(file, contents)) {
    case TilStatus::Ok:
      return true;
    case TilStatus::DecodeFailed:
      ui.ShowMessage(text::AboutFile(path, text::DecodeError));
      break;
    case TilStatus::TooLarge:
      ui.ShowMessage(text::AboutFile(path, text::TooLarge));
      break;
    default:
      ui.ShowMessage(text::AboutFile(path, text::NotTil));
      break;
  }
  return false;
}

}  // namespace

Outcome FramesToTil(const std::string& path, bool compress, bool fixed, Ui& ui) {
  const std::string folder = DirectoryPart(path);
  const std::string output = folder + std::string(TilExtension);
  if (FileExists(output) && !ui.AskOverwrite(text::AboutFile(output, text::TilFileExistsOverwrite),
                                             QuestionKind::Confirmation)) {
    return Outcome::Declined;
  }

  std::array<std::uint8_t, bmp::HeadersSize> headers{};
  if (!ReadSucceeded(ReadFileRange(path, 0, headers), path, ui, text::NotBitmap)) {
    return Outcome::Refused;
  }
  if (LoadU16(headers.data()) != bmp::Signature) {
    ui.ShowMessage(text::AboutFile(path, text::NotBitmap));
    return Outcome::Refused;
  }
  if (fixed && (LoadI32(&headers[bmp::WidthOffset]) != til::FixedWidth ||
                LoadI32(&headers[bmp::HeightOffset]) != til::FixedHeight)) {
    ui.ShowMessage(std::string(text::FixedFrameSize));
    return Outcome::Refused;
  }
  return EncodeTil(folder, output, compress, fixed, ui);
}

Outcome TilToFrames(const std::string& path, Ui& ui) {
  const std::string folder = ChangeExtension(path, "");
  if (IsDirectory(folder) && !ui.AskOverwrite(text::AboutFile(folder, text::FolderExistsOverwrite),
                                              QuestionKind::Confirmation)) {
    return Outcome::Declined;
  }

  TilContents contents;
  if (!ReadTilFile(path, contents, ui)) return Outcome::Refused;
  if (!CreateFolder(folder)) {
    ui.ShowMessage(text::AboutFile(folder, text::CannotWrite));
    return Outcome::Refused;
  }

  // One frame at a time: only the data block stays in memory throughout.
  const Bytes headers = MakeFrameFileHeaders(contents.Width, contents.Height, contents.Palette);
  Bytes pixels(static_cast<std::size_t>(contents.Width) *
               static_cast<std::size_t>(contents.Height));
  for (std::uint32_t j = 0; j < contents.FrameCount; ++j) {
    const std::string frame = JoinPath(folder, FrameFileName(j));
    if (!DrawTilFrame(contents, j, pixels)) {
      ui.ShowMessage(text::AboutFile(path, text::NotTil));
      return Outcome::Refused;
    }
    const ByteView parts[] = {headers, pixels};
    if (WriteFileAtomic(frame, parts) != FileStatus::Ok) {
      ui.ShowMessage(text::AboutFile(frame, text::CannotWrite));
      return Outcome::Refused;
    }
    ui.ProcessMessages();
  }
  return Outcome::Converted;
}

}  // namespace tavrel
