/*
 * tavrel: BMH and TIL images, and the 256-colour BMP files they come from.
 *
 * A C11 interface to tavrel's core, usable from C and C++. Every function
 * returns a tavrel_status; tavrel_status_text() gives the message tavrel's
 * programs show for it. Paths are UTF-8 on every system. No call keeps
 * state between calls, so threads may use the library at once, each with
 * its own handles.
 *
 * Ownership: what a call hands out (a tavrel_picture, the bytes of a
 * tavrel_buffer) belongs to the caller until given back with
 * tavrel_picture_free() or tavrel_buffer_free(). Pointers the caller passes
 * in are only read during the call.
 *
 * Pixels are palette indices, one byte each, in rows from the top down, each
 * row exactly `width` bytes. A palette is 256 entries of 4 bytes each, as BMP
 * files store them: blue, green, red, reserved.
 */
#ifndef TAVREL_H
#define TAVREL_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(TAVREL_BUILDING_LIBRARY)
#define TAVREL_API __declspec(dllexport)
#elif defined(TAVREL_STATIC)
#define TAVREL_API
#else
#define TAVREL_API __declspec(dllimport)
#endif
#else
#define TAVREL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum tavrel_status {
  TAVREL_OK = 0,
  TAVREL_INVALID_ARGUMENT, /* a null pointer, a size of zero, a frame index past the last */
  TAVREL_NOT_IMAGE,        /* neither a BMP, a BMH nor a TIL file */
  TAVREL_NOT_BMP,          /* no BMP signature, or too short for the BMP headers */
  TAVREL_NOT_256_COLOUR,   /* a BMP that is not 8 bits per pixel, uncompressed or RLE8 */
  TAVREL_BAD_IMAGE_SIZE,   /* a width below 1, a height of 0, or too many pixels */
  TAVREL_BAD_PALETTE,      /* a palette that does not fit before the pixels */
  TAVREL_PIXELS_MISSING,   /* the file ends before its last row of pixels */
  TAVREL_NOT_BMH,          /* not an HF block */
  TAVREL_NOT_TIL,          /* fails the TIL tests: header, frame index or records */
  TAVREL_DECODE_FAILED,    /* a packed block that does not unpack */
  TAVREL_ENCODE_FAILED,    /* data no packed block can hold (one byte value throughout) */
  TAVREL_TOO_LARGE,        /* sizes beyond the formats' 32-bit fields, or a file too large */
  TAVREL_FRAME_SIZE,       /* TIL frames outside 1 to 255 pixels a side */
  TAVREL_FIXED_FRAME_SIZE, /* the fixed-frame TIL variant takes 48 x 96 frames only */
  TAVREL_CANNOT_READ,      /* the file cannot be opened or read */
  TAVREL_CANNOT_WRITE,     /* the file cannot be written or moved into place */
  TAVREL_EXISTS,           /* the output exists and replacing it was not allowed */
  TAVREL_OUT_OF_MEMORY     /* the memory the data needs cannot be had */
} tavrel_status;

/* The message tavrel's programs show for `status` (UTF-8, Japanese), without
 * the path they show it after; "" for TAVREL_OK. The text is static. */
TAVREL_API const char* tavrel_status_text(tavrel_status status);

typedef enum tavrel_kind {
  TAVREL_KIND_UNKNOWN = 0, /* as a hint: decide by the name and the content */
  TAVREL_KIND_BMP,
  TAVREL_KIND_BMH,
  TAVREL_KIND_TIL
} tavrel_kind;

typedef enum tavrel_variant {
  TAVREL_VARIANT_NONE = 0, /* not a TIL file */
  TAVREL_VARIANT_ORDINARY, /* header, palette and data block */
  TAVREL_VARIANT_FIXED     /* the data block alone, 48 x 96 frames */
} tavrel_variant;

/* Bytes handed out by the library; give them back with tavrel_buffer_free(). */
typedef struct tavrel_buffer {
  uint8_t* data;
  size_t size;
} tavrel_buffer;

TAVREL_API void tavrel_buffer_free(tavrel_buffer* buffer);

/* ---- Reading ---------------------------------------------------------------
 * A picture is a file opened and checked whole: a BMP or BMH file has one
 * frame, a TIL file its frame count. */
typedef struct tavrel_picture tavrel_picture;

typedef struct tavrel_picture_info {
  tavrel_kind kind;
  tavrel_variant variant; /* TAVREL_VARIANT_NONE unless a TIL file */
  int packed;             /* a TIL file whose data block is an HF block; a BMH file: 1 */
  int32_t width;
  int32_t height;
  uint32_t frame_count;
} tavrel_picture_info;

/* Opens the file at `path`. `hint` says what it is; TAVREL_KIND_UNKNOWN
 * decides as tavrel does: a ".til" name is a TIL file, otherwise the content
 * ("BM", the HF block's mark, the TIL signature), then the extension. On
 * failure *picture is NULL. */
TAVREL_API tavrel_status tavrel_open_file(const char* path, tavrel_kind hint,
                                          tavrel_picture** picture);

/* The same for a file's bytes in memory; the bytes are copied as needed, and
 * need not outlive the call. A raw fixed-frame TIL file has no mark of its own:
 * pass TAVREL_KIND_TIL for it. */
TAVREL_API tavrel_status tavrel_open_memory(const void* data, size_t size, tavrel_kind hint,
                                            tavrel_picture** picture);

TAVREL_API void tavrel_picture_free(tavrel_picture* picture);

TAVREL_API tavrel_status tavrel_picture_get_info(const tavrel_picture* picture,
                                                 tavrel_picture_info* info);

/* Copies the palette, 256 entries of blue, green, red, reserved, into `palette`. */
TAVREL_API tavrel_status tavrel_picture_get_palette(const tavrel_picture* picture,
                                                    uint8_t palette[1024]);

/* Draws frame `index` into `pixels`, which holds at least width * height
 * bytes (`size`): rows from the top down. A TIL frame's index 0 is "nothing here". */
TAVREL_API tavrel_status tavrel_picture_get_frame(const tavrel_picture* picture, uint32_t index,
                                                  uint8_t* pixels, size_t size);

/* ---- Writing ---------------------------------------------------------------
 * An image given as pixels and palette. */
typedef struct tavrel_image {
  int32_t width;
  int32_t height;
  const uint8_t* palette; /* 1024 bytes: 256 x (blue, green, red, reserved) */
} tavrel_image;

/* All zero is what tavrel does by default: the ordinary variant, packed. */
typedef struct tavrel_til_options {
  int raw;   /* the data block as it is, not packed as an HF block */
  int fixed; /* the fixed-frame variant: 48 x 96 frames, no header, no palette */
} tavrel_til_options;

/* Writing to a path: the file is written beside its place and moved there
 * whole, so a failed write leaves nothing. An existing file is replaced only
 * with TAVREL_REPLACE; otherwise the call returns TAVREL_EXISTS. */
#define TAVREL_REPLACE 1u

/* A standard BMP file: the canonical headers, the palette, padded rows
 * bottom-up, as tavrel writes frame files. `pixels` are width * height bytes. */
TAVREL_API tavrel_status tavrel_write_bmp(const tavrel_image* image, const uint8_t* pixels,
                                          tavrel_buffer* out);
TAVREL_API tavrel_status tavrel_save_bmp(const char* path, const tavrel_image* image,
                                         const uint8_t* pixels, unsigned flags);

/* A BMH file of that standard BMP. */
TAVREL_API tavrel_status tavrel_write_bmh(const tavrel_image* image, const uint8_t* pixels,
                                          tavrel_buffer* out);
TAVREL_API tavrel_status tavrel_save_bmh(const char* path, const tavrel_image* image,
                                         const uint8_t* pixels, unsigned flags);

/* A TIL file of `count` frames of the image's size, frames[k] being frame k's
 * width * height pixels; `options` NULL is all zero. */
TAVREL_API tavrel_status tavrel_write_til(const tavrel_image* image, const uint8_t* const* frames,
                                          size_t count, const tavrel_til_options* options,
                                          tavrel_buffer* out);
TAVREL_API tavrel_status tavrel_save_til(const char* path, const tavrel_image* image,
                                         const uint8_t* const* frames, size_t count,
                                         const tavrel_til_options* options, unsigned flags);

/* ---- Converting bytes ------------------------------------------------------
 * A BMP file's bytes packed into a BMH file as tavrel-cli packs it (its
 * headers kept, RLE8 staying RLE8), and a BMH file's bytes unpacked into the
 * BMP file tavrel-cli writes. */
TAVREL_API tavrel_status tavrel_pack_bmh(const void* bmp, size_t size, tavrel_buffer* out);
TAVREL_API tavrel_status tavrel_unpack_bmh(const void* bmh, size_t size, tavrel_buffer* out);

/* ---- Describing ------------------------------------------------------------
 * What `tavrel-cli info --json` prints for the file at `path`, as UTF-8 JSON
 * text ending in a line break. A damaged file is described, not refused. */
TAVREL_API tavrel_status tavrel_describe_file(const char* path, tavrel_buffer* json);

/* ---- Converting paths ------------------------------------------------------
 * Converts files and folders beside themselves as tavrel's batch does: a BMP
 * to BMH (or, with `til`, its folder to a TIL file), a BMH to BMP, a folder
 * of frames to a TIL file, a TIL file to its frame folder. */
/* All zero is what tavrel does by default: BMP files to BMH, one path at a time. */
typedef struct tavrel_convert_options {
  int til;   /* TIL mode: a folder, or a BMP file in it, becomes folder.til */
  int raw;   /* TIL data blocks as they are, not packed */
  int fixed; /* the fixed-frame TIL variant */
  int jobs;  /* paths converted at a time where no question can come (no ask_overwrite) */
} tavrel_convert_options;

typedef enum tavrel_skip {
  TAVREL_SKIP_MISSING = 1,    /* the path names nothing */
  TAVREL_SKIP_NO_FIRST_FRAME, /* a folder (in TIL mode, a BMP file's folder) without 00.bmp */
  TAVREL_SKIP_DUPLICATE       /* the same as an earlier path of the batch */
} tavrel_skip;

typedef struct tavrel_callbacks {
  void* context; /* passed to every callback */
  /* Whether to replace an existing output; `question` is the text tavrel
   * shows. NULL: replace nothing. */
  int (*ask_overwrite)(void* context, const char* question);
  /* A message about a path (a refusal, a warning) and the batch's last message. */
  void (*message)(void* context, const char* text);
  /* Paths done of the total, and the path now being converted ("" at the end). */
  void (*progress)(void* context, size_t done, size_t total, const char* current);
  /* A path passed over without converting it, named as it was given (a
   * folder without 00.bmp by that folder). */
  void (*skipped)(void* context, const char* path, tavrel_skip reason);
} tavrel_callbacks;

typedef struct tavrel_summary {
  int converted;
  int declined; /* an existing output kept */
  int refused;  /* inputs refused, conversions that failed */
  int skipped;  /* missing paths, duplicates, folders without 00.bmp */
} tavrel_summary;

/* TAVREL_OK once every path was tried, whatever became of each: `summary`
 * (may be NULL) counts them. `options` and `callbacks` may be NULL. The
 * callbacks are called on the calling thread, in the order of the paths. */
TAVREL_API tavrel_status tavrel_convert(const char* const* paths, size_t count,
                                        const tavrel_convert_options* options,
                                        const tavrel_callbacks* callbacks, tavrel_summary* summary);

#ifdef __cplusplus
}
#endif

#endif /* TAVREL_H */
