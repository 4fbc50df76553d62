#pragma once

#include <string>
#include <vector>

#include "options.h"
#include "outcome.h"
#include "ui.h"

namespace tavrel {

struct BatchResult {
  int Converted = 0;
  int Refused = 0;     // rejected inputs, failed conversions, unknown extensions
  bool Stopped = false;  // the person asked to stop; no completion message was shown
};

// The four conversions the batch dispatches to; tests replace them to watch
// the dispatch.
class Conversions {
 public:
  virtual ~Conversions() = default;
  virtual Outcome BmpToBmh(const std::string& path, Ui& ui);
  virtual Outcome BmhToBmp(const std::string& path, Ui& ui);
  virtual Outcome FramesToTil(const std::string& path, bool compress, bool fixed, Ui& ui);
  virtual Outcome TilToFrames(const std::string& path, Ui& ui);
};

// Converts every path of one drop or one open dialog, in order, then shows the
// completion message.
BatchResult RunBatch(std::vector<std::string> paths, Ui& ui);
BatchResult RunBatch(std::vector<std::string> paths, Ui& ui, Conversions& conversions);

// Picks the conversion by the lower-cased extension and the options.
Outcome ConvertFile(const std::string& path, const ConvertOptions& options, Ui& ui,
                    Conversions& conversions);

}  // namespace tavrel
