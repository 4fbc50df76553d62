/*
 * Keeps one status line up to date on a terminal. Update and Frames store the newest figures and
 * call Draw, which limits how often the line is written; Format builds the text, and Clear wipes
 * it. The count of columns last shown links these steps, since it tells how many blanks are needed
 * to cover old text. The fields have no lock, so calls must come one at a time.
 */
#include "cli/cli_progress.h"

#include <cinttypes>

#include "cli/platform.h"

namespace tavrel::cli {
namespace {

// Often enough to look alive, seldom enough to cost nothing on a fast batch.
constexpr auto RedrawInterval = std::chrono::milliseconds(100);
constexpr std::size_t DefaultColumns = 80;

// Columns a UTF-8 text takes: Japanese and other wide characters (three-byte
// and longer sequences, near enough) take two.
std::size_t Columns(const std::string& text) {
  // The first byte of a sequence decides the width, and continuation bytes (0x80 to 0xBF) add
  // nothing. So "é" with two bytes counts 1, and "終" with three counts 2.
  std::size_t columns = 0;
  for (const unsigned char c : text) {
    if (c < 0x80) {
      ++columns;
    } else if (c >= 0xE0) {
      columns += 2;
    } else if (c >= 0xC0) {
      ++columns;
    }
  }
  return columns;
}

// The last characters of `text` that fit in `columns`, marked as cut.
std::string Tail(const std::string& text, std::size_t columns) {
  if (Columns(text) <= columns) return text;
  // The dots take three columns, so below four there is no room for even one character of the
  // name.
  if (columns < 4) return "";
  std::size_t start = text.size();
  std::size_t used = 3;  // "..."
  while (start > 0) {
    // Steps back to the first byte of the character, so that a cut never splits a UTF-8 sequence.
    // With 8 columns, "walk/00.bmp" keeps five characters and becomes "...0.bmp".
    std::size_t lead = start - 1;
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    const std::size_t width = Columns(text.substr(lead, start - lead));
    if (used + width > columns) break;
    used += width;
    start = lead;
  }
  return "..." + text.substr(start);
}

std::string Rate(double bytesPerSecond) {
  static constexpr const char* Units[] = {"B/s", "KB/s", "MB/s", "GB/s"};
  std::size_t unit = 0;
  // Stops at the last unit however large the rate: 1500000 gives "1.5 MB/s", and 5000 GB/s stays
  // in GB/s.
  while (bytesPerSecond >= 1000 && unit + 1 < std::size(Units)) {
    bytesPerSecond /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", bytesPerSecond, Units[unit]);
  return text;
}

std::string Duration(std::int64_t seconds) {
  char text[32];
  // 3725 seconds give "1:02:05"; 125 seconds give "2:05".
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64 ":%02" PRId64, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64, seconds / 60, seconds % 60);
  }
  return text;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* err, bool enabled, std::size_t columns)
    : err_(err), enabled_(enabled), columns_(columns == 0 ? DefaultColumns : columns) {}

std::string ProgressLine::Format(const BatchProgress& progress, std::uint32_t framesDone,
                                 std::uint32_t framesTotal, Clock::duration elapsed,
                                 std::size_t columns) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  std::string head = std::to_string(progress.PathsDone) + "/" + std::to_string(progress.PathsTotal);
  std::string tail;
  // Both values divide below, so rate and time left wait for the first finished path. With 4 of 10
  // paths done in 20 seconds, a path takes 5, and the 6 left give "0:30 left".
  if (seconds > 0 && progress.PathsDone > 0) {
    tail += "  " + Rate(static_cast<double>(progress.BytesDone) / seconds);
    const double perPath = seconds / static_cast<double>(progress.PathsDone);
    const double left = perPath * static_cast<double>(progress.PathsTotal - progress.PathsDone);
    tail += "  " + Duration(static_cast<std::int64_t>(left + 0.5)) + " left";
  }
  if (framesTotal > 0) {
    tail += "  frame " + std::to_string(framesDone) + "/" + std::to_string(framesTotal);
  }
  // The name gets what room is left, keeping its end, which tells most.
  const std::string& name = progress.Current;
  // The 2 is for the blanks between head and name. With 80 columns, a head of 4 and a tail of 20,
  // the name gets 53 and the whole line takes 79.
  const std::size_t used = Columns(head) + Columns(tail) + 2;
  // One column stays free, so the line never wraps.
  const std::size_t room = columns > used + 1 ? columns - used - 1 : 0;
  const std::string shown = Tail(name, room);
  return shown.empty() ? head + tail : head + "  " + shown + tail;
}

void ProgressLine::Update(const BatchProgress& progress) {
  progress_ = progress;
  // The frame counts belong to the path before; at a total of 0 Format leaves them out.
  framesDone_ = framesTotal_ = 0;
  Draw();
}

void ProgressLine::Frames(std::uint32_t done, std::uint32_t total) {
  framesDone_ = done;
  framesTotal_ = total;
  Draw();
}

void ProgressLine::Draw() {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  // A skipped draw loses nothing: the figures are already stored, and the next draw shows the
  // newest.
  if (now - drawn_ < RedrawInterval) return;
  drawn_ = now;
  const std::string line = Format(progress_, framesDone_, framesTotal_, now - start_, columns_);
  const std::size_t width = Columns(line);
  // Blanks cover what a longer line left behind.
  WriteText(err_, "\r" + line + std::string(shown_ > width ? shown_ - width : 0, ' '));
  shown_ = width;
}

void ProgressLine::Clear() {
  if (!enabled_ || shown_ == 0) return;
  WriteText(err_, "\r" + std::string(shown_, ' ') + "\r");
  shown_ = 0;
  // Forgetting the last draw lets the next update bring the line back without waiting out the
  // interval.
  drawn_ = {};
}

}  // namespace tavrel::cli
