/* Packs a 256-colour BMP file into a BMH file, in memory: the file is read
 * whole, packed by tavrel_pack_bmh and written out.
 *
 *   bmp_to_bmh hero.bmp hero.bmh
 */
#include <stdio.h>
#include <stdlib.h>
#include <tavrel.h>

/* The caller frees the returned buffer. An empty file gives a buffer with size 0, not NULL, so the
   packer is what judges it. */
static unsigned char* read_file(const char* path, size_t* size) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return NULL;
  unsigned char* data = NULL;
  size_t used = 0, room = 0;
  for (;;) {
    /* Growing a full buffer before the read means that 0 bytes read is the end or an error, not a
       lack of room. A file of 100,000 bytes takes rooms of 65,536, then 131,072. */
    if (used == room) {
      room = room ? room * 2 : 65536;
      unsigned char* grown = realloc(data, room);
      if (grown == NULL) break;
      data = grown;
    }
    size_t got = fread(data + used, 1, room - used, file);
    used += got;
    if (got == 0) break;
  }
  /* The error flag belongs to the stream, so it has to be read before fclose. */
  int failed = ferror(file);
  fclose(file);
  if (failed) {
    free(data);
    return NULL;
  }
  *size = used;
  return data;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s IN.bmp OUT.bmh\n", argv[0]);
    return 2;
  }
  size_t size = 0;
  unsigned char* bmp = read_file(argv[1], &size);
  if (bmp == NULL) {
    fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  tavrel_buffer bmh = {0};
  tavrel_status status = tavrel_pack_bmh(bmp, size, &bmh);
  free(bmp);
  if (status != TAVREL_OK) {
    fprintf(stderr, "%s\n%s\n", argv[1], tavrel_status_text(status));
    return 1;
  }
  FILE* out = fopen(argv[2], "wb");
  int written = out != NULL && fwrite(bmh.data, 1, bmh.size, out) == bmh.size;
  /* fclose writes out what is still buffered, so a full disk may first show here. */
  if (out != NULL && fclose(out) != 0) written = 0;
  tavrel_buffer_free(&bmh);
  if (!written) {
    fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}
