#include "bmp_file.h"

#include "status_messages.h"

namespace tavrel {

std::string_view LoadBmpFile(const std::string& path, std::size_t limit,
                             std::string_view whenNotBmp, BmpFile& out) {
  out = BmpFile{};
  Bytes head;
  std::uint64_t size = 0;
  if (const FileStatus status = ReadFileHead(path, BmpHeaderBytes, head, size);
      status != FileStatus::Ok) {
    return MessageFor(status);
  }
  if (const BmpStatus status = ParseBmpHeader(head, size, out.Header); status != BmpStatus::Ok) {
    return MessageFor(status, whenNotBmp);
  }
  if (const FileStatus status = ReadWholeFile(path, out.Data, limit); status != FileStatus::Ok) {
    return MessageFor(status);
  }
  // The file may have changed since its head was read; judge what was read.
  return MessageFor(ParseBmpHeader(out.Data, out.Data.size(), out.Header), whenNotBmp);
}

}  // namespace tavrel
