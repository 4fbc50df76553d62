/*
 * Turns a batch's counts into a bar position and a line of text, shortens that line to the room
 * there is, and limits how often reports go out. ViewOf puts the count first and the name from
 * ProgressName last, and ProgressLine relies on that order to split them again. ProgressPace works
 * apart from both.
 */
#include "app/progress.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/paths.h"
#include "formats/til_format.h"

namespace tavrel::app {

ProgressView ViewOf(const BatchProgress& progress, std::uint32_t framesDone,
                    std::uint32_t framesTotal) {
  ProgressView view;
  if (progress.PathsTotal == 0) {
    view.Done = ProgressView::Whole;
    return view;
  }
  const std::uint64_t whole = ProgressView::Whole;
  // Each path is worth 1000 units before the division: 2 of 4 paths done and 1 of 2 frames give
  // (2000 + 500) / 4 = 625.
  std::uint64_t done = progress.PathsDone * whole;
  if (framesTotal > 0 && !progress.Current.empty()) done += whole * framesDone / framesTotal;
  view.Done = static_cast<int>(std::min(whole, done / progress.PathsTotal));
  if (!progress.Current.empty()) {
    view.Name = ProgressName(progress.Current);
    view.Text = std::to_string(progress.PathsDone + 1) + "/" + std::to_string(progress.PathsTotal) +
                " " + view.Name;
  }
  return view;
}

namespace {

constexpr std::string_view Ellipsis = "…";

bool StartsCodePoint(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// Where each code point of `text` starts, and its end.
std::vector<std::size_t> CodePointStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (StartsCodePoint(text[i])) starts.push_back(i);
  }
  // The end offset lets a tail of zero code points start at the end of the name and come out
  // empty.
  starts.push_back(text.size());
  return starts;
}

// `name` with all but `kept` of its code points left out of its middle.
std::string ElidedName(std::string_view name, const std::vector<std::size_t>& starts,
                       std::size_t kept) {
  const std::size_t count = starts.size() - 1;
  const std::size_t head = (kept + 1) / 2;
  const std::size_t tail = kept / 2;
  return std::string(name.substr(0, starts[head])) + std::string(Ellipsis) +
         std::string(name.substr(starts[count - tail]));
}

}  // namespace

std::string ProgressLine(const ProgressView& view,
                         const std::function<bool(std::string_view)>& fits) {
  if (fits(view.Text) || view.Name.empty()) return view.Text;
  const std::string count = view.Text.substr(0, view.Text.size() - view.Name.size());
  const std::vector<std::size_t> starts = CodePointStarts(view.Name);
  // Starts one code point short of the full name, which did not fit. The counter is unsigned, so
  // the loop must return at 0, even with a line still too wide.
  for (std::size_t kept = starts.size() - 2;; --kept) {
    std::string line = count + ElidedName(view.Name, starts, kept);
    if (kept == 0 || fits(line)) return line;
  }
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
  // A refused report leaves last_ alone, so a steady stream of them cannot put off the next one
  // shown.
  if (!always && last_ && now - *last_ < Interval) return false;
  last_ = now;
  return true;
}

}  // namespace tavrel::app
