#include "convert/verify.h"

#include <algorithm>
#include <limits>

#include "base/messages.h"
#include "convert/refusal.h"

namespace tavrel {

FileStatus OutputReader::ReadBack(const std::string& temporary, Bytes& bytes) const {
  return ReadWholeFile(temporary, bytes, std::numeric_limits<std::size_t>::max());
}

WriteResult AddVerified(FileGroupWriter& group, const std::string& path,
                        std::span<const ByteView> parts, const OutputReader* verify,
                        const SameAsSource& same) {
  if (group.Add(path, parts) != FileStatus::Ok) return WriteResult::CannotWrite;
  if (verify == nullptr) return WriteResult::Written;
  const std::optional<std::string> temporary = group.TemporaryFor(path);
  Bytes written;
  if (!temporary || verify->ReadBack(*temporary, written) != FileStatus::Ok) {
    return WriteResult::CannotWrite;
  }
  return same(written) ? WriteResult::Written : WriteResult::Differs;
}

WriteResult WriteVerified(const std::string& path, std::span<const ByteView> parts,
                          const OutputReader* verify, const SameAsSource& same) {
  FileGroupWriter group;
  const WriteResult added = AddVerified(group, path, parts, verify, same);
  if (added != WriteResult::Written) return added;
  return group.Commit() == FileStatus::Ok ? WriteResult::Written : WriteResult::CannotWrite;
}

SameAsSource SameBytes(std::span<const ByteView> parts) {
  return [parts](ByteView written) {
    for (const ByteView part : parts) {
      if (written.size() < part.size() || !std::ranges::equal(part, written.first(part.size()))) {
        return false;
      }
      written = written.subspan(part.size());
    }
    return written.empty();
  };
}

Outcome WriteOutput(const std::string& output, std::span<const ByteView> parts,
                    const OutputReader* verify, const SameAsSource& same, Ui& ui) {
  switch (WriteVerified(output, parts, verify, same)) {
    case WriteResult::Written:
      return Outcome::Converted;
    case WriteResult::CannotWrite:
      return Refuse(ui, output, text::CannotWrite);
    case WriteResult::Differs:
      return Refuse(ui, output, text::DiffersOnReading);
  }
  return Outcome::Refused;
}

}  // namespace tavrel
