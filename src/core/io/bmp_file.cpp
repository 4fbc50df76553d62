#include "io/bmp_file.h"

namespace tavrel {

Refusal OpenBmpFile(const std::string& path, FileReader& reader, BmpFile& out) {
  // The buffer is kept for the caller who reads file after file into it.
  out.Data.clear();
  out.Header = BmpHeader{};
  FileStatus status = reader.Open(path);
  if (status == FileStatus::Ok) status = reader.ReadHead(BmpHeaderBytes, out.Data);
  if (status != FileStatus::Ok) return status;
  return ParseBmpHeader(out.Data, reader.Size(), out.Header);
}

Refusal ReadBmpRest(FileReader& reader, std::size_t limit, BmpFile& out) {
  if (const FileStatus status = reader.ReadRest(out.Data, limit); status != FileStatus::Ok) {
    return status;
  }
  // The file may have changed since its head was read; judge what was read.
  return ParseBmpHeader(out.Data, out.Data.size(), out.Header);
}

}  // namespace tavrel
