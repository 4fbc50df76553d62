/*
 * Puts outputs on disk through a FileGroupWriter and, when a reader is given, compares the
 * temporary file with its source before any commit. WriteOutput goes through WriteVerified, which
 * commits only after AddVerified returns Ok. The comparison itself is the callback `same`, so a
 * caller decides what counts as equal.
 */
#include "convert/verify.h"

#include <algorithm>
#include <limits>

#include "convert/refusal.h"

namespace tavrel {

// The limit passed is the largest size_t, so no smaller cap applies to what is read back.
FileStatus OutputReader::ReadBack(const std::string& temporary, Bytes& bytes) const {
  return ReadWholeFile(temporary, bytes, std::numeric_limits<std::size_t>::max());
}

FileStatus AddVerified(FileGroupWriter& group, const std::string& path,
                       std::span<const ByteView> parts, const OutputReader* verify,
                       const SameAsSource& same) {
  if (group.Add(path, parts) != FileStatus::Ok) return FileStatus::CannotWrite;
  if (verify == nullptr) return FileStatus::Ok;
  const std::optional<std::string> temporary = group.TemporaryFor(path);
  Bytes written;
  // What cannot be read back is not known to be written.
  if (!temporary || verify->ReadBack(*temporary, written) != FileStatus::Ok) {
    return FileStatus::CannotWrite;
  }
  return same(written) ? FileStatus::Ok : FileStatus::Differs;
}

FileStatus WriteVerified(const std::string& path, std::span<const ByteView> parts,
                         const OutputReader* verify, const SameAsSource& same) {
  FileGroupWriter group;
  const FileStatus added = AddVerified(group, path, parts, verify, same);
  // Returning here skips Commit, the step that replaces an old output.
  if (added != FileStatus::Ok) return added;
  return group.Commit();
}

SameAsSource SameBytes(std::span<const ByteView> parts) {
  return [parts](ByteView written) {
    for (const ByteView part : parts) {
      // The size test comes first because first() must not reach past the view. With parts of 54
      // and 100 bytes and 120 written, 66 remain for the second part: false.
      if (written.size() < part.size() || !std::ranges::equal(part, written.first(part.size()))) {
        return false;
      }
      written = written.subspan(part.size());
    }
    // Surplus bytes count as a difference too.
    return written.empty();
  };
}

Outcome WriteOutput(const std::string& output, std::span<const ByteView> parts,
                    const OutputReader* verify, const SameAsSource& same, Ui& ui) {
  const FileStatus written = WriteVerified(output, parts, verify, same);
  return written == FileStatus::Ok ? Outcome::Converted : Refuse(ui, output, written);
}

}  // namespace tavrel
