#include "bmp_file.h"

#include "status_messages.h"

namespace tavrel {

std::string_view LoadBmpFile(const std::string& path, std::size_t limit,
                             std::string_view whenNotBmp, BmpFile& out) {
  // The buffer is kept for the caller who reads file after file into it.
  out.Data.clear();
  out.Header = BmpHeader{};
  FileReader reader;
  FileStatus status = reader.Open(path);
  if (status == FileStatus::Ok) status = reader.ReadHead(BmpHeaderBytes, out.Data);
  if (status != FileStatus::Ok) return MessageFor(status);
  if (const BmpStatus bmpStatus = ParseBmpHeader(out.Data, reader.Size(), out.Header);
      bmpStatus != BmpStatus::Ok) {
    return MessageFor(bmpStatus, whenNotBmp);
  }
  if (status = reader.ReadRest(out.Data, limit); status != FileStatus::Ok) {
    return MessageFor(status);
  }
  // The file may have changed since its head was read; judge what was read.
  return MessageFor(ParseBmpHeader(out.Data, out.Data.size(), out.Header), whenNotBmp);
}

}  // namespace tavrel
