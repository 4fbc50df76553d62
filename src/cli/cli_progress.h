#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "convert/ui.h"

namespace tavrel::cli {

// One self-updating line on a terminal: paths done of all, the current name,
// bytes per second, the time left, and frames done within a TIL conversion.
// It is drawn with a carriage return and blanks only, so any terminal shows
// it; messages clear it first.
class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // Draws nothing unless `enabled`. `columns` is the terminal's width.
  ProgressLine(std::FILE* err, bool enabled, std::size_t columns);

  void Update(const BatchProgress& progress);
  void Frames(std::uint32_t done, std::uint32_t total);

  // Blanks the line so that a message can take its place, or before the end.
  void Clear();

  // The line for `progress` after `elapsed`, cut to `columns`; exposed for tests.
  static std::string Format(const BatchProgress& progress, std::uint32_t framesDone,
                            std::uint32_t framesTotal, Clock::duration elapsed,
                            std::size_t columns);

 private:
  void Draw();

  std::FILE* err_;
  bool enabled_;
  std::size_t columns_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point drawn_{};
  BatchProgress progress_;
  std::uint32_t framesDone_ = 0;
  std::uint32_t framesTotal_ = 0;
  std::size_t shown_ = 0;  // columns of the line on the terminal now
};

}  // namespace tavrel::cli
