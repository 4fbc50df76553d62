#include "convert/batch.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/messages.h"
#include "base/paths.h"
#include "base/utf8.h"
#include "convert/batch_jobs.h"
#include "convert/bmh_convert.h"
#include "convert/conversion.h"
#include "convert/refusal.h"
#include "convert/til_convert.h"
#include "formats/til_format.h"
#include "io/files.h"

namespace tavrel {
namespace {

constexpr std::uint32_t FirstFrame = 0;
// How a skip names the working folder, where a BMP file given without a
// folder in TIL mode stands for it.
constexpr std::string_view CurrentFolder = ".";

// A folder stands for its first frame file; in TIL mode so does every BMP
// file in it. The joins keep the folder as it is given.
struct Normalised {
  std::string Path;
  bool StandsForFolder = false;
};

// Why an entry that is not there is skipped: a path that names nothing is
// missing, while an existing folder, or a BMP file whose folder it stands
// for, lacks its first frame.
SkipReason WhyAbsent(const PathLook& look, const Normalised& entry) {
  if (!entry.StandsForFolder) return SkipReason::Missing;
  return look.Folder || look.FileSize ? SkipReason::NoFirstFrame : SkipReason::Missing;
}

// What a skip is told about: the path as it was given, or for a folder
// without its first frame that folder, which is what the person dropped or
// whose file they chose; never the "00.bmp" nobody typed.
std::string SkippedName(const std::string& given, const std::string& path, const PathLook& look,
                        SkipReason reason) {
  if (reason != SkipReason::NoFirstFrame) return given;
  if (look.Folder) return path;
  const std::string folder = DirectoryPart(path);
  return folder.empty() ? std::string(CurrentFolder) : folder;
}

void Count(SkipReason reason, BatchResult& result) {
  switch (reason) {
    case SkipReason::Missing:
      ++result.Missing;
      break;
    case SkipReason::NoFirstFrame:
      ++result.NoFirstFrame;
      break;
    case SkipReason::Duplicate:
      ++result.Duplicates;
      break;
  }
}

void Count(Outcome outcome, BatchResult& result) {
  switch (outcome) {
    case Outcome::Converted:
      ++result.Converted;
      break;
    case Outcome::Declined:
      ++result.Declined;
      break;
    case Outcome::Refused:
      ++result.Refused;
      break;
  }
}

// The mode is read here, and all the options again at dispatch, after the
// pump: a click on the options between the two applies to the conversion,
// while the path was already normalised under the earlier mode. That is how
// the window has always behaved, and the tests hold it.
Normalised Normalise(const std::string& path, const PathLook& look, Ui& ui) {
  const FileKind kind = KindAt(path, look);
  if (kind == FileKind::Folder) {
    return {.Path = JoinPath(path, FrameFileName(FirstFrame)), .StandsForFolder = true};
  }
  if (ConversionFor(kind, ui.Options()) == Conversion::FramesToTil) {
    return {.Path = JoinPath(DirectoryPart(path), FrameFileName(FirstFrame)),
            .StandsForFolder = true};
  }
  return {.Path = path, .StandsForFolder = false};
}

// What a conversion throws (memory it cannot get, above all) refuses that
// path only: the batch goes on, and whatever the conversion had written is
// gone with the objects that wrote it. Every front end gets this here.
Outcome ConvertOrRefuse(const std::string& path, Ui& ui, Conversions& conversions) {
  try {
    return ConvertFile(path, ui.Options(), ui, conversions);
  } catch (const std::bad_alloc&) {
    return Refuse(ui, path, text::OutOfMemory);
  } catch (const std::length_error&) {
    // A size beyond what a buffer can ever hold.
    return Refuse(ui, path, text::OutOfMemory);
  } catch (const std::exception&) {
    return Refuse(ui, path, text::CannotConvert);
  }
}

}  // namespace

Outcome Conversions::BmpToBmh(const std::string& path, Ui& ui) {
  return tavrel::BmpToBmh(path, ui, verify_);
}
Outcome Conversions::BmhToBmp(const std::string& path, Ui& ui) {
  return tavrel::BmhToBmp(path, ui, verify_);
}
Outcome Conversions::FramesToTil(const std::string& path, const TilOptions& options, Ui& ui) {
  return tavrel::FramesToTil(path, options, ui, verify_);
}
Outcome Conversions::TilToFrames(const std::string& path, Ui& ui) {
  return tavrel::TilToFrames(path, ui, verify_);
}

Outcome ConvertFile(const std::string& path, const ConvertOptions& options, Ui& ui,
                    Conversions& conversions) {
  switch (ConversionFor(KindOf(path), options)) {
    case Conversion::BmpToBmh:
      return conversions.BmpToBmh(path, ui);
    case Conversion::BmhToBmp:
      return conversions.BmhToBmp(path, ui);
    case Conversion::FramesToTil:
      return conversions.FramesToTil(path, options.Til, ui);
    case Conversion::TilToFrames:
      return conversions.TilToFrames(path, ui);
    case Conversion::None:
      break;
  }
  return Refuse(ui, path, text::NotImageFile);
}

BatchResult RunBatch(std::vector<std::string> paths, Ui& ui) {
  Conversions conversions;
  return RunBatch(std::move(paths), ui, conversions);
}

BatchResult RunBatch(std::vector<std::string> paths, Ui& ui, Conversions& conversions,
                     std::size_t jobs) {
  BatchResult result;
  BatchProgress progress;
  progress.PathsTotal = paths.size();
  BatchJobs running(ui, jobs);
  auto stopped = [&] { return result.Stopped = ui.StopRequested(); };
  // A skipped path is reported as the current one too: a window's band then
  // names the path its box is about.
  auto skip = [&](Ui& told, const std::string& name, SkipReason reason) {
    progress.Current = name;
    told.ProgressChanged(progress);
    told.PathSkipped(name, reason);
    Count(reason, result);
  };
  // Every normalised entry so far, whether it existed, was converted or not.
  std::unordered_set<std::string> earlier;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (stopped()) break;
    progress.PathsDone = i;
    // What the batch tells about this entry, in its turn.
    Ui& told = running.NextEntry();
    // A Windows name with an unpaired surrogate has no UTF-8 spelling: looked
    // for, it would be missing under a name that is not its own.
    if (NativeStyle == PathStyle::Windows && !IsUtf8(paths[i])) {
      told.ShowMessage(text::AboutFile(ShownAsUtf8(paths[i]), text::NameNotHeld));
      ++result.Refused;
      continue;
    }
    // "walk/" is the folder walk, whichever front end it came through. One
    // look at a path tells whether it is a folder, and for a file that stands
    // for itself whether it is there and how much it adds to the progress:
    // small files spend more on looks than on converting.
    const std::string path = WithoutTrailingSeparators(paths[i]);
    const PathLook look = LookAt(path);
    const Normalised entry = Normalise(path, look, ui);
    const bool duplicate = !earlier.insert(entry.Path).second;
    const std::optional<std::uint64_t> size =
        entry.StandsForFolder ? LookAt(entry.Path).FileSize : look.FileSize;
    // An entry that is not there is still a duplicate of an earlier one: a
    // folder without its first frame, met through forty of its files, is
    // told and counted once.
    if (!size) {
      const SkipReason reason = duplicate ? SkipReason::Duplicate : WhyAbsent(look, entry);
      skip(told, SkippedName(paths[i], path, look, reason), reason);
      continue;
    }
    // A duplicate still gets its pump before it is passed over: the window
    // has always repainted once per existing entry.
    ui.ProcessMessages();
    if (duplicate) {
      skip(told, paths[i], SkipReason::Duplicate);
      continue;
    }
    // Closing the window while messages ran must not start another conversion.
    if (stopped()) break;
    progress.Current = entry.Path;
    told.ProgressChanged(progress);
    running.Convert(
        entry.Path,
        [&conversions, path = entry.Path](Ui& converting) {
          return ConvertOrRefuse(path, converting, conversions);
        },
        [&result](Outcome outcome) { Count(outcome, result); });
    progress.BytesDone += *size;
  }
  // Conversions already running finish, and are told, after a stop too.
  running.Finish();
  progress.PathsDone = paths.size();
  progress.Current.clear();
  paths.clear();
  if (result.Stopped || stopped()) return result;
  ui.ProgressChanged(progress);
  ui.ShowCompletion(std::string(text::Finished));
  return result;
}

}  // namespace tavrel
