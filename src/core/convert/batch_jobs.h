#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/outcome.h"
#include "convert/ui.h"

namespace tavrel {

// The files and folders a conversion of `path` reads or writes, in a form
// that compares across spellings of one name ("a/../b.bmp" and the absolute
// path; letter case, which some systems ignore); relative paths are taken
// from `workingFolder`. Two conversions whose territories overlap never run
// at the same time.
std::vector<std::string> TerritoryOf(const std::string& path, const ConvertOptions& options,
                                     const std::string& workingFolder);
bool TerritoriesOverlap(const std::vector<std::string>& a, const std::vector<std::string>& b);

// Runs a batch's conversions up to `jobs` at a time while everything they
// tell the person keeps the order of the paths: each entry's messages,
// questions and progress are held back until every earlier entry has told
// its own. With one job, or a person who may be asked a question (a Ui
// without a standing answer), everything runs at once on the calling thread,
// as it always has.
class BatchJobs {
 public:
  BatchJobs(Ui& ui, std::size_t jobs);
  ~BatchJobs();
  BatchJobs(const BatchJobs&) = delete;
  BatchJobs& operator=(const BatchJobs&) = delete;

  // Starts the next entry of the batch: what the batch tells about it goes to
  // the Ui returned, which stays valid until the next call.
  Ui& NextEntry();

  // Converts the current entry, the path `path`, with `work`, handed that
  // entry's Ui, once no conversion whose territory overlaps runs: on a worker
  // thread, or at once on the calling thread when there are none. `done`
  // hears its outcome on the calling thread, in the order of the entries.
  using Work = std::function<Outcome(Ui&)>;
  using Done = std::function<void(Outcome)>;
  void Convert(const std::string& path, Work work, Done done);

  // Waits for every conversion and tells what is left, in order.
  void Finish();

 private:
  struct Shared;
  Ui& ui_;
  std::unique_ptr<Shared> shared_;  // none when everything runs on the calling thread
  bool told_ = true;                // the current entry tells the Ui at once
};

}  // namespace tavrel
