#include "bmh_convert.h"

#include <limits>

#include "bmh_format.h"
#include "files.h"
#include "messages.h"
#include "paths.h"
#include "read_report.h"

namespace tavrel {
namespace {

constexpr std::string_view BmhExtension = ".bmh";
constexpr std::string_view BmpExtension = ".bmp";

// No BMH block can hold more than a signed 32-bit count of bytes, and a BMH
// file is one such block; larger files are refused before they are read.
constexpr std::size_t MaxBmpSize =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) + bmp::FileHeaderSize;
constexpr std::size_t MaxBmhSize = std::numeric_limits<std::int32_t>::max();

// One file in, one file out beside it: ask about an existing output before the
// source is touched, read the source whole, convert in memory, and replace the
// output only with a complete result.
template <typename Convert>
Outcome ConvertBeside(const std::string& source, std::string_view outputExtension,
                      std::size_t sizeLimit, Ui& ui, Convert convert) {
  const std::string output = ChangeExtension(source, outputExtension);
  if (FileExists(output) &&
      !ui.AskOverwrite(text::AboutFile(output, text::FileExistsOverwrite),
                       QuestionKind::Information)) {
    return Outcome::Declined;
  }

  Bytes input;
  if (!ReadSucceeded(ReadWholeFile(source, input, sizeLimit), source, ui)) return Outcome::Refused;

  Bytes result;
  if (const std::string_view rejection = convert(input, result); !rejection.empty()) {
    ui.ShowMessage(text::AboutFile(source, rejection));
    return Outcome::Refused;
  }
  if (WriteFileAtomic(output, result) != FileStatus::Ok) {
    ui.ShowMessage(text::AboutFile(output, text::CannotWrite));
    return Outcome::Refused;
  }
  return Outcome::Converted;
}

}  // namespace

Outcome BmpToBmh(const std::string& path, Ui& ui) {
  return ConvertBeside(path, BmhExtension, MaxBmpSize, ui,
                       [](const Bytes& bmp, Bytes& bmh) -> std::string_view {
                         switch (BmpToBmhBytes(bmp, bmh)) {
                           case BmhStatus::Ok: return {};
                           case BmhStatus::TooLarge: return text::TooLarge;
                           default: return text::Not256Colour;
                         }
                       });
}

Outcome BmhToBmp(const std::string& path, Ui& ui) {
  return ConvertBeside(path, BmpExtension, MaxBmhSize, ui,
                       [](const Bytes& bmh, Bytes& bmp) -> std::string_view {
                         switch (BmhToBmpBytes(bmh, bmp)) {
                           case BmhStatus::Ok: return {};
                           case BmhStatus::TooLarge: return text::TooLarge;
                           case BmhStatus::DecodeFailed: return text::DecodeError;
                           default: return text::NotBmh;
                         }
                       });
}

}  // namespace tavrel
