// tavrel_convert: the batch, with the caller's callbacks as its Ui.
#include <optional>
#include <string>
#include <vector>

#include "convert/batch.h"
#include "convert/ui.h"
#include "lib/guarded.h"
#include "lib/tavrel.h"

namespace tavrel::lib {
namespace {

// Duplicate leaves the switch for the final return, which also answers a value outside the
// enumerators, so the function returns a reason on every path.
tavrel_skip SkipOf(SkipReason reason) {
  switch (reason) {
    case SkipReason::Missing:
      return TAVREL_SKIP_MISSING;
    case SkipReason::NoFirstFrame:
      return TAVREL_SKIP_NO_FIRST_FRAME;
    case SkipReason::Duplicate:
      break;
  }
  return TAVREL_SKIP_DUPLICATE;
}

class CallbackUi final : public Ui {
 public:
  // The callbacks are copied, and a null pointer becomes a struct of null members. The methods
  // below then need to test only the one callback they call.
  CallbackUi(const ConvertOptions& options, const tavrel_callbacks* callbacks)
      : options_(options), callbacks_(callbacks ? *callbacks : tavrel_callbacks{}) {}

  void ShowMessage(const std::string& text) override {
    if (callbacks_.message) callbacks_.message(callbacks_.context, text.c_str());
  }
  // Any nonzero answer counts as yes. With no callback the answer is false, the same as
  // StandingAnswer gives.
  bool AskOverwrite(const std::string& question, QuestionKind) override {
    return callbacks_.ask_overwrite &&
           callbacks_.ask_overwrite(callbacks_.context, question.c_str()) != 0;
  }
  // Without a callback to ask, every question is answered No, and paths may
  // then convert side by side.
  std::optional<bool> StandingAnswer() override {
    if (callbacks_.ask_overwrite) return std::nullopt;
    return false;
  }
  void ProcessMessages() override {}
  ConvertOptions Options() override { return options_; }
  void PathSkipped(const std::string& path, SkipReason reason) override {
    if (callbacks_.skipped) callbacks_.skipped(callbacks_.context, path.c_str(), SkipOf(reason));
  }
  void ProgressChanged(const BatchProgress& progress) override {
    if (callbacks_.progress) {
      callbacks_.progress(callbacks_.context, progress.PathsDone, progress.PathsTotal,
                          progress.Current.c_str());
    }
  }

 private:
  ConvertOptions options_;
  tavrel_callbacks callbacks_;
};

// The C flags are worded so that all zero is the default, which turns two of them round here: {til
// 0, raw 0, fixed 0} gives ToBmh true, Compress true and FixedFrame false.
ConvertOptions OptionsOf(const tavrel_convert_options& options) {
  return ConvertOptions{.ToBmh = options.til == 0,
                        .Til = {.Compress = options.raw == 0, .FixedFrame = options.fixed != 0}};
}

}  // namespace
}  // namespace tavrel::lib

extern "C" tavrel_status tavrel_convert(const char* const* paths, size_t count,
                                        const tavrel_convert_options* options,
                                        const tavrel_callbacks* callbacks,
                                        tavrel_summary* summary) {
  using namespace tavrel;
  // A null array is accepted when count is 0 and gives an empty batch. Each entry is checked
  // before any conversion starts, because building a std::string from a null pointer is undefined.
  if (paths == nullptr && count > 0) return TAVREL_INVALID_ARGUMENT;
  for (size_t k = 0; k < count; ++k) {
    if (paths[k] == nullptr) return TAVREL_INVALID_ARGUMENT;
  }
  return lib::Guarded([&] {
    const tavrel_convert_options given = options ? *options : tavrel_convert_options{};
    lib::CallbackUi ui(lib::OptionsOf(given), callbacks);
    Conversions conversions;
    // Zero and negative values become 1 before the cast; a jobs of -1 cast directly to size_t
    // would ask for an enormous number.
    const std::size_t jobs = given.jobs > 1 ? static_cast<std::size_t>(given.jobs) : 1;
    const BatchResult result =
        RunBatch(std::vector<std::string>(paths, paths + count), ui, conversions, jobs);
    // Reached only when RunBatch returns. If it throws, Guarded supplies the status and the
    // caller's summary keeps its former contents.
    if (summary != nullptr) {
      *summary = tavrel_summary{.converted = result.Converted,
                                .declined = result.Declined,
                                .refused = result.Refused,
                                .skipped = result.Skipped()};
    }
    return TAVREL_OK;
  });
}
