/* Opens a TIL file and writes each of its frames as a BMP file into a folder
 * that already exists, named as tavrel names frame files: 00.bmp, 01.bmp, ...
 *
 *   til_to_frames walk.til walk
 */
#include <stdio.h>
#include <stdlib.h>
#include <tavrel.h>

static int fail(const char* path, tavrel_status status) {
  fprintf(stderr, "%s\n%s\n", path, tavrel_status_text(status));
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s IN.til FOLDER\n", argv[0]);
    return 2;
  }
  tavrel_picture* picture = NULL;
  tavrel_status status = tavrel_open_file(argv[1], TAVREL_KIND_TIL, &picture);
  if (status != TAVREL_OK) return fail(argv[1], status);

  tavrel_picture_info info;
  uint8_t palette[1024];
  tavrel_picture_get_info(picture, &info);
  tavrel_picture_get_palette(picture, palette);
  size_t size = (size_t)info.width * (size_t)info.height;
  uint8_t* pixels = malloc(size);
  if (pixels == NULL) {
    tavrel_picture_free(picture);
    return fail(argv[1], TAVREL_OUT_OF_MEMORY);
  }
  tavrel_image image = {info.width, info.height, palette};
  char path[4096];
  for (uint32_t k = 0; k < info.frame_count && status == TAVREL_OK; ++k) {
    snprintf(path, sizeof path, "%s/%02X.bmp", argv[2], (unsigned)k);
    status = tavrel_picture_get_frame(picture, k, pixels, size);
    if (status == TAVREL_OK) status = tavrel_save_bmp(path, &image, pixels, TAVREL_REPLACE);
  }
  free(pixels);
  tavrel_picture_free(picture);
  if (status != TAVREL_OK) return fail(path, status);
  printf("%u frames\n", (unsigned)info.frame_count);
  return 0;
}
