#pragma once

#include <functional>
#include <string>

#include "base/outcome.h"
#include "convert/ui.h"
#include "io/files.h"

namespace tavrel {

// Reads an output back from its temporary file, before the file replaces
// anything, so that it can be compared with its source. Tests put a wrong
// byte in between the write and the reading.
class OutputReader {
 public:
  virtual ~OutputReader() = default;
  virtual FileStatus ReadBack(const std::string& temporary, Bytes& bytes) const;
};

// Whether what was read back stands for the source.
using SameAsSource = std::function<bool(ByteView written)>;

// Adds `parts` for `path` to `group` and, with `verify`, reads the temporary
// file back and asks `same` about it: Differs when it says no. Nothing is
// committed here.
FileStatus AddVerified(FileGroupWriter& group, const std::string& path,
                       std::span<const ByteView> parts, const OutputReader* verify,
                       const SameAsSource& same);

// One output on its own: added, verified, then moved into place. On any
// failure the old output stays as it was.
FileStatus WriteVerified(const std::string& path, std::span<const ByteView> parts,
                         const OutputReader* verify, const SameAsSource& same);

// The `same` of an output that must read back byte for byte as `parts` one
// after the other. The parts must outlive the returned function.
SameAsSource SameBytes(std::span<const ByteView> parts);

// WriteVerified for a conversion's one output: Converted, or a message naming
// the output and Refused.
Outcome WriteOutput(const std::string& output, std::span<const ByteView> parts,
                    const OutputReader* verify, const SameAsSource& same, Ui& ui);

}  // namespace tavrel
