#include "progress.h"

#include <algorithm>
#include <utility>

#include "paths.h"
#include "til_format.h"

namespace tavrel::app {

ProgressView ViewOf(const BatchProgress& progress, std::uint32_t framesDone,
                    std::uint32_t framesTotal) {
  ProgressView view;
  if (progress.PathsTotal == 0) {
    view.Done = ProgressView::Whole;
    return view;
  }
  const std::uint64_t whole = ProgressView::Whole;
  std::uint64_t done = progress.PathsDone * whole;
  if (framesTotal > 0 && !progress.Current.empty()) done += whole * framesDone / framesTotal;
  view.Done = static_cast<int>(std::min(whole, done / progress.PathsTotal));
  if (!progress.Current.empty()) {
    view.Text = std::to_string(progress.PathsDone + 1) + "/" + std::to_string(progress.PathsTotal) +
                " " + ProgressName(progress.Current);
  }
  return view;
}

std::string ProgressName(const std::string& path) {
  const std::string name = FileNamePart(path);
  const std::string folder = FileNamePart(DirectoryPart(path));
  if (AsciiLower(name) != FrameFileName(0) || folder.empty()) return name;
  return folder + Separator() + name;
}

ProgressPace::ProgressPace(Clock clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

bool ProgressPace::Due(bool always) {
  const auto now = clock_();
  if (!always && last_ && now - *last_ < Interval) return false;
  last_ = now;
  return true;
}

}  // namespace tavrel::app
