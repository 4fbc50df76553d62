#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/outcome.h"
#include "convert/ui.h"
#include "convert/verify.h"

namespace tavrel {

struct BatchResult {
  int Converted = 0;
  int Declined = 0;  // the person kept an existing output
  int Refused = 0;   // rejected inputs, failed conversions, unknown extensions
  int Missing = 0;   // paths that name nothing
  int Duplicates = 0;
  int NoFirstFrame = 0;  // folders, or in TIL mode BMP files' folders, without "00.bmp"
  bool Stopped = false;  // the person asked to stop; no completion message was shown

  int Skipped() const { return Missing + Duplicates + NoFirstFrame; }
};

// The four conversions the batch dispatches to; tests replace them to watch
// the dispatch.
class Conversions {
 public:
  // With `verify`, every output is read back through it and compared with its
  // source before it replaces anything.
  explicit Conversions(const OutputReader* verify = nullptr) : verify_(verify) {}
  virtual ~Conversions() = default;
  virtual Outcome BmpToBmh(const std::string& path, Ui& ui);
  virtual Outcome BmhToBmp(const std::string& path, Ui& ui);
  virtual Outcome FramesToTil(const std::string& path, const TilOptions& options, Ui& ui);
  virtual Outcome TilToFrames(const std::string& path, Ui& ui);

 private:
  const OutputReader* verify_;
};

// Converts every path of one drop or one open dialog, in order, then shows the
// completion message. With `jobs` above 1 and a Ui with a standing answer,
// up to `jobs` paths that touch nothing in common convert at a time; what
// the batch tells keeps the order of the paths all the same.
BatchResult RunBatch(std::vector<std::string> paths, Ui& ui);
BatchResult RunBatch(std::vector<std::string> paths, Ui& ui, Conversions& conversions,
                     std::size_t jobs = 1);

// Picks the conversion by the file's kind (its extension) and the options.
Outcome ConvertFile(const std::string& path, const ConvertOptions& options, Ui& ui,
                    Conversions& conversions);

}  // namespace tavrel
