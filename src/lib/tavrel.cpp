// The C interface: each call checks its arguments, hands the work to the
// core and turns what the core says into a tavrel_status. Nothing thrown
// crosses it.
#include "lib/tavrel.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/messages.h"
#include "describe/file_info.h"
#include "describe/info_json.h"
#include "formats/bmh_format.h"
#include "formats/bmp.h"
#include "formats/til_format.h"
#include "io/files.h"
#include "lib/guarded.h"
#include "lib/statuses.h"

using namespace tavrel;

namespace {

// Hands `bytes` to the caller in memory of malloc's, which tavrel_buffer_free gives back.
tavrel_status HandOut(const Bytes& bytes, tavrel_buffer* out) {
  // malloc(0) may return null, which would look like a failure. Asking for 1 byte when there are
  // none makes null mean out of memory and nothing else; the size handed out is still 0.
  auto* data = static_cast<std::uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (data == nullptr) return TAVREL_OUT_OF_MEMORY;
  std::memcpy(data, bytes.data(), bytes.size());
  // The caller's buffer is changed only from here on, so after a failed call it holds what it held
  // before. What it held is not freed, so a buffer in use must be given back before it is passed
  // again.
  out->data = data;
  out->size = bytes.size();
  return TAVREL_OK;
}

// Only the TAVREL_REPLACE bit is looked at, and other bits are ignored. Without it, an existing
// name ends the call before anything is written.
tavrel_status Save(const char* path, const Bytes& bytes, unsigned flags) {
  if ((flags & TAVREL_REPLACE) == 0 && NameExists(path)) return TAVREL_EXISTS;
  return lib::StatusOf(WriteFileAtomic(path, ByteView(bytes)));
}

bool ImageGiven(const tavrel_image* image) { return image != nullptr && image->palette != nullptr; }

// Reads palette.size() bytes from the caller's pointer without a length to check against, so
// ImageGiven must have passed first.
bmp::Palette PaletteOf(const tavrel_image& image) {
  bmp::Palette palette;
  std::memcpy(palette.data(), image.palette, palette.size());
  return palette;
}

// The size must have been checked before this: a negative side cast to size_t becomes enormous,
// and the view would reach far beyond the caller's pixels.
ByteView PixelsOf(const tavrel_image& image, const std::uint8_t* pixels) {
  return ByteView(pixels,
                  static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
}

// The order of the checks matters: the pointers before the image is read, then the lower bounds,
// then the upper limit, and only after them the pixels.
tavrel_status StandardBmp(const tavrel_image* image, const std::uint8_t* pixels, Bytes& file) {
  if (!ImageGiven(image) || pixels == nullptr) return TAVREL_INVALID_ARGUMENT;
  if (image->width < 1 || image->height < 1) return TAVREL_BAD_IMAGE_SIZE;
  if (!FitsStandardBmp(image->width, image->height)) return TAVREL_TOO_LARGE;
  // Callers give rows from the top down and the file stores them bottom-up. A 2 x 2 image passed
  // as 1 2 3 4 is handed on as 3 4 1 2.
  file = StandardBmpFile(image->width, image->height, PaletteOf(*image),
                         FlipRows(PixelsOf(*image, pixels), image->width, image->height));
  return TAVREL_OK;
}

// Goes by way of a complete BMP file, since that file is what a BMH file packs. The header is
// parsed back from the bytes just built because BmpToBmhBytes takes it in that form.
tavrel_status Bmh(const tavrel_image* image, const std::uint8_t* pixels, Bytes& bmh) {
  Bytes file;
  if (const tavrel_status status = StandardBmp(image, pixels, file); status != TAVREL_OK) {
    return status;
  }
  BmpHeader header;
  if (const BmpStatus status = ParseBmpHeader(file, file.size(), header); status != BmpStatus::Ok) {
    return lib::StatusOf(status);
  }
  return lib::StatusOf(BmpToBmhBytes(file, header, bmh));
}

tavrel_status Til(const tavrel_image* image, const std::uint8_t* const* frames, std::size_t count,
                  const tavrel_til_options* options, Bytes& file) {
  if (!ImageGiven(image) || frames == nullptr || count == 0) return TAVREL_INVALID_ARGUMENT;
  const tavrel_til_options given = options ? *options : tavrel_til_options{};
  const TilOptions til{.Compress = given.raw == 0, .FixedFrame = given.fixed != 0};
  // Comes before the first PixelsOf, which relies on a checked size, and spares the work on frames
  // when the size cannot be stored.
  if (const TilStatus status = TilAssembler::CheckSize(image->width, image->height, til);
      status != TilStatus::Ok) {
    return lib::StatusOf(status);
  }
  TilAssembler assembler(image->width, image->height);
  for (std::size_t k = 0; k < count; ++k) {
    // A null among the frames is found only when its turn comes. The frames already added are
    // dropped with the assembler, and since Finish has not run, there is no output.
    if (frames[k] == nullptr) return TAVREL_INVALID_ARGUMENT;
    const Bytes bottomUp = FlipRows(PixelsOf(*image, frames[k]), image->width, image->height);
    if (const TilStatus status = assembler.AddFrame(bottomUp); status != TilStatus::Ok) {
      return lib::StatusOf(status);
    }
  }
  return lib::StatusOf(assembler.Finish(til, PaletteOf(*image), file));
}

// Makes a file's bytes with `make` and hands them to the caller, or writes
// them to `path`: every writing call is one of these two.
template <typename Make>
tavrel_status ToMemory(tavrel_buffer* out, Make&& make) {
  // The null test comes before `make`, so nothing is encoded when there is nowhere to put it.
  if (out == nullptr) return TAVREL_INVALID_ARGUMENT;
  return lib::Guarded([&] {
    Bytes file;
    const tavrel_status status = make(file);
    // The bytes are handed out only after `make` succeeds; otherwise its status goes back to the
    // caller unchanged.
    return status == TAVREL_OK ? HandOut(file, out) : status;
  });
}

// Save looks for an existing file only after `make` has succeeded. A bad image is thus reported as
// such even where the output exists, and TAVREL_EXISTS comes after the whole file has been
// encoded.
template <typename Make>
tavrel_status ToPath(const char* path, unsigned flags, Make&& make) {
  if (path == nullptr) return TAVREL_INVALID_ARGUMENT;
  return lib::Guarded([&] {
    Bytes file;
    const tavrel_status status = make(file);
    return status == TAVREL_OK ? Save(path, file, flags) : status;
  });
}

}  // namespace

extern "C" {

const char* tavrel_status_text(tavrel_status status) { return lib::TextOf(status); }

// Frees the bytes but not the tavrel_buffer struct, which is the caller's. Clearing the fields
// makes a second call on the same struct harmless, because free accepts null.
void tavrel_buffer_free(tavrel_buffer* buffer) {
  if (buffer == nullptr) return;
  std::free(buffer->data);
  buffer->data = nullptr;
  buffer->size = 0;
}

tavrel_status tavrel_write_bmp(const tavrel_image* image, const uint8_t* pixels,
                               tavrel_buffer* out) {
  // The lambda may capture the arguments by reference because ToMemory runs it before returning.
  // The same holds for the calls below.
  return ToMemory(out, [&](Bytes& file) { return StandardBmp(image, pixels, file); });
}

tavrel_status tavrel_save_bmp(const char* path, const tavrel_image* image, const uint8_t* pixels,
                              unsigned flags) {
  return ToPath(path, flags, [&](Bytes& file) { return StandardBmp(image, pixels, file); });
}

tavrel_status tavrel_write_bmh(const tavrel_image* image, const uint8_t* pixels,
                               tavrel_buffer* out) {
  return ToMemory(out, [&](Bytes& file) { return Bmh(image, pixels, file); });
}

tavrel_status tavrel_save_bmh(const char* path, const tavrel_image* image, const uint8_t* pixels,
                              unsigned flags) {
  return ToPath(path, flags, [&](Bytes& file) { return Bmh(image, pixels, file); });
}

tavrel_status tavrel_write_til(const tavrel_image* image, const uint8_t* const* frames,
                               size_t count, const tavrel_til_options* options,
                               tavrel_buffer* out) {
  return ToMemory(out, [&](Bytes& file) { return Til(image, frames, count, options, file); });
}

tavrel_status tavrel_save_til(const char* path, const tavrel_image* image,
                              const uint8_t* const* frames, size_t count,
                              const tavrel_til_options* options, unsigned flags) {
  return ToPath(path, flags, [&](Bytes& file) { return Til(image, frames, count, options, file); });
}

// A null pointer is refused here even with a size of 0, unlike in tavrel_open_memory.
tavrel_status tavrel_pack_bmh(const void* bmp, size_t size, tavrel_buffer* out) {
  if (bmp == nullptr) return TAVREL_INVALID_ARGUMENT;
  return ToMemory(out, [&](Bytes& bmh) {
    const ByteView file(static_cast<const std::uint8_t*>(bmp), size);
    BmpHeader header;
    // The header is read from the caller's own file and passed on with it, so unlike
    // tavrel_write_bmh this does not rebuild the BMP first.
    if (const BmpStatus status = ParseBmpHeader(file, file.size(), header);
        status != BmpStatus::Ok) {
      return lib::StatusOf(status);
    }
    return lib::StatusOf(BmpToBmhBytes(file, header, bmh));
  });
}

tavrel_status tavrel_unpack_bmh(const void* bmh, size_t size, tavrel_buffer* out) {
  if (bmh == nullptr) return TAVREL_INVALID_ARGUMENT;
  return ToMemory(out, [&](Bytes& file) {
    return lib::StatusOf(
        BmhToBmpBytes(ByteView(static_cast<const std::uint8_t*>(bmh), size), file));
  });
}

// A null `json` is caught by ToMemory, before the file is read.
tavrel_status tavrel_describe_file(const char* path, tavrel_buffer* json) {
  if (path == nullptr) return TAVREL_INVALID_ARGUMENT;
  return ToMemory(json, [&](Bytes& text) {
    Bytes bytes;
    // The limit is MaxDescribedFileSize, separate from the one for opening a picture, so the two
    // calls need not accept the same files.
    if (const FileStatus status = ReadWholeFile(path, bytes, MaxDescribedFileSize);
        status != FileStatus::Ok) {
      return lib::StatusOf(status);
    }
    const std::string line = InfoJsonLine(path, DescribeFile(path, bytes));
    // Copies the characters without a terminating NUL, so the caller must go by the buffer's size
    // and not treat the data as a C string.
    text.assign(line.begin(), line.end());
    return TAVREL_OK;
  });
}

}  // extern "C"
