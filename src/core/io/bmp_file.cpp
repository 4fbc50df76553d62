#include "io/bmp_file.h"

#include "io/status_messages.h"

namespace tavrel {

std::string_view OpenBmpFile(const std::string& path, std::string_view whenNotBmp,
                             FileReader& reader, BmpFile& out) {
  // The buffer is kept for the caller who reads file after file into it.
  out.Data.clear();
  out.Header = BmpHeader{};
  FileStatus status = reader.Open(path);
  if (status == FileStatus::Ok) status = reader.ReadHead(BmpHeaderBytes, out.Data);
  if (status != FileStatus::Ok) return MessageFor(status);
  return MessageFor(ParseBmpHeader(out.Data, reader.Size(), out.Header), whenNotBmp);
}

std::string_view ReadBmpRest(FileReader& reader, std::size_t limit, std::string_view whenNotBmp,
                             BmpFile& out) {
  if (const FileStatus status = reader.ReadRest(out.Data, limit); status != FileStatus::Ok) {
    return MessageFor(status);
  }
  // The file may have changed since its head was read; judge what was read.
  return MessageFor(ParseBmpHeader(out.Data, out.Data.size(), out.Header), whenNotBmp);
}

}  // namespace tavrel
