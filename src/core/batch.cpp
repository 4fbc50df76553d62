#include "batch.h"

#include <unordered_set>
#include <utility>

#include "bmh_convert.h"
#include "extensions.h"
#include "files.h"
#include "messages.h"
#include "paths.h"
#include "til_convert.h"
#include "til_format.h"

namespace tavrel {
namespace {

constexpr std::uint32_t FirstFrame = 0;

// A folder stands for its first frame file; in TIL mode so does every BMP
// file in it. The joins are plain concatenations, as the folder is given.
struct Normalised {
  std::string Path;
  bool StandsForFolder = false;
};

// The mode is read here, and all the options again at dispatch, after the
// pump: a click on the options between the two applies to the conversion,
// while the path was already normalised under the earlier mode. That is how
// the window has always behaved, and the tests hold it.
Normalised Normalise(const std::string& path, Ui& ui) {
  if (IsDirectory(path)) return {JoinPath(path, FrameFileName(FirstFrame)), true};
  if (AsciiLower(Extension(path)) == ext::Bmp && !ui.Options().ToBmh) {
    return {JoinPath(DirectoryPart(path), FrameFileName(FirstFrame)), true};
  }
  return {path, false};
}

}  // namespace

Outcome Conversions::BmpToBmh(const std::string& path, Ui& ui) {
  return tavrel::BmpToBmh(path, ui);
}
Outcome Conversions::BmhToBmp(const std::string& path, Ui& ui) {
  return tavrel::BmhToBmp(path, ui);
}
Outcome Conversions::FramesToTil(const std::string& path, bool compress, bool fixed, Ui& ui) {
  return tavrel::FramesToTil(path, compress, fixed, ui);
}
Outcome Conversions::TilToFrames(const std::string& path, Ui& ui) {
  return tavrel::TilToFrames(path, ui);
}

Outcome ConvertFile(const std::string& path, const ConvertOptions& options, Ui& ui,
                    Conversions& conversions) {
  const std::string extension = AsciiLower(Extension(path));
  if (extension == ext::Bmp) {
    return options.ToBmh
               ? conversions.BmpToBmh(path, ui)
               : conversions.FramesToTil(path, options.Compress, options.FixedFrame, ui);
  }
  if (extension == ext::Bmh) return conversions.BmhToBmp(path, ui);
  if (extension == ext::Til) return conversions.TilToFrames(path, ui);
  ui.ShowMessage(text::AboutFile(path, text::NotImageFile));
  return Outcome::Refused;
}

BatchResult RunBatch(std::vector<std::string> paths, Ui& ui) {
  Conversions conversions;
  return RunBatch(std::move(paths), ui, conversions);
}

BatchResult RunBatch(std::vector<std::string> paths, Ui& ui, Conversions& conversions) {
  BatchResult result;
  auto stopped = [&] { return result.Stopped = ui.StopRequested(); };
  // Every normalised entry so far, whether it existed, was converted or not.
  std::unordered_set<std::string> earlier;
  for (const std::string& path : paths) {
    if (stopped()) return result;
    const Normalised entry = Normalise(path, ui);
    const bool duplicate = !earlier.insert(entry.Path).second;
    if (!FileExists(entry.Path)) {
      ui.PathSkipped(entry.Path,
                     entry.StandsForFolder ? SkipReason::NoFirstFrame : SkipReason::Missing);
      continue;
    }
    // A duplicate still gets its pump before it is passed over: the window
    // has always repainted once per existing entry.
    ui.ProcessMessages();
    if (duplicate) {
      ui.PathSkipped(entry.Path, SkipReason::Duplicate);
      continue;
    }
    // Closing the window while messages ran must not start another conversion.
    if (stopped()) return result;
    switch (ConvertFile(entry.Path, ui.Options(), ui, conversions)) {
      case Outcome::Converted: ++result.Converted; break;
      case Outcome::Refused: ++result.Refused; break;
      case Outcome::Declined: break;
    }
  }
  paths.clear();
  if (stopped()) return result;
  ui.ShowCompletion(std::string(text::Finished));
  return result;
}

}  // namespace tavrel
