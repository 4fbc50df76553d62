// Opening a file into a picture: its kind decided as tavrel decides it, its
// frames decoded by the readers the conversions use.
#include "describe/picture.h"

#include <cstring>
#include <string>

#include "formats/file_kind.h"
#include "io/files.h"
#include "lib/guarded.h"
#include "lib/statuses.h"
#include "lib/tavrel.h"

// What the opaque C handle points to. Info is filled once, when the file is opened, so later calls
// read the size and frame count from it without asking the decoded picture again.
struct tavrel_picture {
  tavrel::Picture Image;
  tavrel_picture_info Info{};
};

namespace tavrel::lib {
namespace {

// A hint outside the enumerators becomes Unknown. Open then refuses it with TAVREL_NOT_IMAGE and
// does not fall back to looking at the content, since only TAVREL_KIND_UNKNOWN itself asks for
// that.
FileKind KindOfHint(tavrel_kind hint) {
  switch (hint) {
    case TAVREL_KIND_BMP:
      return FileKind::Bmp;
    case TAVREL_KIND_BMH:
      return FileKind::Bmh;
    case TAVREL_KIND_TIL:
      return FileKind::Til;
    case TAVREL_KIND_UNKNOWN:
      break;
  }
  return FileKind::Unknown;
}

tavrel_kind KindOfPicture(FileKind kind) {
  switch (kind) {
    case FileKind::Bmp:
      return TAVREL_KIND_BMP;
    case FileKind::Bmh:
      return TAVREL_KIND_BMH;
    case FileKind::Til:
      return TAVREL_KIND_TIL;
    case FileKind::Unknown:
    case FileKind::Folder:
      break;
  }
  return TAVREL_KIND_UNKNOWN;
}

// Shared by both opening calls. They set *picture to null beforehand, and it is assigned here only
// after everything else has succeeded, so a failure needs no clean-up by the caller.
tavrel_status Open(std::string_view name, ByteView bytes, tavrel_kind hint,
                   tavrel_picture** picture) {
  const FileKind kind = hint != TAVREL_KIND_UNKNOWN ? KindOfHint(hint) : KindOf(name, bytes);
  if (kind == FileKind::Unknown) return TAVREL_NOT_IMAGE;
  // Held by a unique_ptr so that a failed decode, or an exception on the way to Guarded, frees the
  // half-filled picture.
  auto opened = std::make_unique<tavrel_picture>();
  if (const tavrel_status status = StatusOf(DecodePicture(kind, bytes, opened->Image));
      status != TAVREL_OK) {
    return status;
  }
  const Picture& image = opened->Image;
  const TilContents* til = image.Til();
  // Til() is null for a picture that is not a TIL file. Then the variant is NONE, and packed is 1
  // for a BMH file and 0 for a BMP file; for a TIL file both come from its contents.
  opened->Info = tavrel_picture_info{.kind = KindOfPicture(kind),
                                     .variant = til == nullptr    ? TAVREL_VARIANT_NONE
                                                : til->FixedFrame ? TAVREL_VARIANT_FIXED
                                                                  : TAVREL_VARIANT_ORDINARY,
                                     .packed = til == nullptr ? kind == FileKind::Bmh : til->Packed,
                                     .width = image.Width(),
                                     .height = image.Height(),
                                     .frame_count = image.FrameCount()};
  *picture = opened.release();
  return TAVREL_OK;
}

}  // namespace
}  // namespace tavrel::lib

using namespace tavrel;

extern "C" {

// The result pointer is checked and cleared first, so that even a null path leaves *picture null
// as the header promises.
tavrel_status tavrel_open_file(const char* path, tavrel_kind hint, tavrel_picture** picture) {
  if (picture == nullptr) return TAVREL_INVALID_ARGUMENT;
  *picture = nullptr;
  if (path == nullptr) return TAVREL_INVALID_ARGUMENT;
  return lib::Guarded([&] {
    Bytes bytes;
    if (const FileStatus status = ReadWholeFile(path, bytes, MaxPictureFileSize);
        status != FileStatus::Ok) {
      return lib::StatusOf(status);
    }
    return lib::Open(path, bytes, hint, picture);
  });
}

tavrel_status tavrel_open_memory(const void* data, size_t size, tavrel_kind hint,
                                 tavrel_picture** picture) {
  if (picture == nullptr) return TAVREL_INVALID_ARGUMENT;
  *picture = nullptr;
  // Null data with a size of 0 is let through as an empty file, and Open decides its status.
  if (data == nullptr && size > 0) return TAVREL_INVALID_ARGUMENT;
  return lib::Guarded([&] {
    // There is no file name here, so with an unknown hint KindOf gets an empty one and has only
    // the bytes to go by.
    return lib::Open("", ByteView(static_cast<const std::uint8_t*>(data), size), hint, picture);
  });
}

// Deleting a null pointer does nothing, so the null left by a failed open may be passed here.
void tavrel_picture_free(tavrel_picture* picture) { delete picture; }

tavrel_status tavrel_picture_get_info(const tavrel_picture* picture, tavrel_picture_info* info) {
  if (picture == nullptr || info == nullptr) return TAVREL_INVALID_ARGUMENT;
  *info = picture->Info;
  return TAVREL_OK;
}

tavrel_status tavrel_picture_get_palette(const tavrel_picture* picture, uint8_t palette[1024]) {
  if (picture == nullptr || palette == nullptr) return TAVREL_INVALID_ARGUMENT;
  const bmp::Palette& colours = picture->Image.Palette();
  std::memcpy(palette, colours.data(), colours.size());
  return TAVREL_OK;
}

// The index must be below the frame count: a BMP file has one frame, so only index 0 passes.
tavrel_status tavrel_picture_get_frame(const tavrel_picture* picture, uint32_t index,
                                       uint8_t* pixels, size_t size) {
  if (picture == nullptr || pixels == nullptr || index >= picture->Info.frame_count) {
    return TAVREL_INVALID_ARGUMENT;
  }
  // Each side is widened before multiplying, because the product can exceed int32_t: 50000 x 50000
  // is 2,500,000,000, above 2,147,483,647.
  const std::size_t needed = static_cast<std::size_t>(picture->Info.width) *
                             static_cast<std::size_t>(picture->Info.height);
  if (size < needed) return TAVREL_INVALID_ARGUMENT;
  return lib::Guarded([&] {
    // The span covers exactly width * height bytes, so a larger buffer is accepted and the drawing
    // is given only its first part.
    picture->Image.DrawFrame(index, std::span(pixels, needed));
    return TAVREL_OK;
  });
}

}  // extern "C"
