#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "convert/ui.h"

namespace tavrel::app {

// What the window shows of a running batch.
struct ProgressView {
  static constexpr int Whole = 1000;
  // Of Whole: the paths done, and within a TIL conversion the share of its frames done.
  int Done = 0;
  // The path being converted, as "3/10 name"; empty after the last.
  std::string Text;
  // The name at the end of Text.
  std::string Name;
};

// The view's text as a band shows it where `fits` says what it has room for:
// whole where it fits, else with the name shortened in its middle ("…"); the
// count is never shortened.
std::string ProgressLine(const ProgressView& view,
                         const std::function<bool(std::string_view)>& fits);

// The view of `progress`, `framesDone` of `framesTotal` into its current path.
ProgressView ViewOf(const BatchProgress& progress, std::uint32_t framesDone = 0,
                    std::uint32_t framesTotal = 0);

// The name a progress line gives a path: the file's name, and for a folder's
// first frame file the folder's name with it, "walk/00.bmp".
std::string ProgressName(const std::string& path);

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// Hands a batch's progress on at most ten times a second: the first report of
// a batch and its end always, others only when a tenth of a second has passed
// since the last one handed on.
class ProgressPace {
 public:
  static constexpr std::chrono::milliseconds Interval{100};

  // Without a clock, the steady clock.
  explicit ProgressPace(Clock clock = {});

  void BatchStarted() { last_.reset(); }
  // True when a report now is to be shown; `always` for one that must be.
  bool Due(bool always);

 private:
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> last_;
};

}  // namespace tavrel::app
