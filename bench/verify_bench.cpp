// What --verify costs: each conversion on real files, with and without
// reading its output back and comparing it with the source.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "convert/bmh_convert.h"
#include "convert/til_convert.h"
#include "convert/verify.h"
#include "formats/bmp.h"
#include "formats/til_format.h"

namespace {
namespace fs = std::filesystem;
using tavrel::Bytes;

// In pixel bytes, the picture is 2048 x 2048 = 4 MiB, and the 64 frames of 128 x 128 make 1 MiB
// together.
constexpr std::int32_t ImageSide = 2048;
constexpr std::int32_t FrameSide = 128;
constexpr std::uint32_t FrameCount = 64;

// Answers Yes, so that every run replaces the last one's output.
class YesUi : public tavrel::Ui {
 public:
  // Keeps just the newest text, which Run reports when a conversion fails.
  void ShowMessage(const std::string& text) override { last = text; }
  bool AskOverwrite(const std::string&, tavrel::QuestionKind) override { return true; }
  void ProcessMessages() override {}
  tavrel::ConvertOptions Options() override { return {}; }
  std::string last;
};

// Sprite-like pixels: mostly 0, with short runs of a few colours.
Bytes SpriteBmp(std::int32_t side, std::mt19937& random) {
  tavrel::bmp::Palette palette{};
  // The cast wraps at 256, so byte 37 holds 259 - 256 = 3. Each call gives the same palette, so
  // the frames of walk share one.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 7);
  const auto headers = tavrel::bmp::CanonicalHeaders(side, side, palette);
  Bytes file(headers.begin(), headers.end());
  const std::size_t pixels = tavrel::bmp::RowStride(side) * static_cast<std::size_t>(side);
  file.resize(file.size() + pixels, 0);
  for (std::size_t at = headers.size(); at < file.size();) {
    // Skips 20 to 119 zero bytes, then fills 4 to 33 with values from 1 to 12, each drawn
    // separately and without regard to rows. A skip can pass the end of the file, so the inner
    // loop tests the position before it writes.
    at += 20 + random() % 100;
    const std::size_t run = 4 + random() % 30;
    for (std::size_t i = 0; i < run && at < file.size(); ++i, ++at) {
      file[at] = static_cast<std::uint8_t>(1 + random() % 12);
    }
  }
  return file;
}

void Write(const fs::path& path, const Bytes& bytes) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before a converter opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A folder holding pic.bmp, pic.bmh, the frame folder walk and walk.til.
const fs::path& Fixture() {
  // Built once, on the first call, which Run makes before its timed loop; later calls return the
  // same path.
  static const fs::path folder = [] {
    std::mt19937 random(2026);
    const fs::path root =
        fs::temp_directory_path() / ("tavrel-verify-bench-" + std::to_string(random()));
    fs::create_directories(root / "walk");
    Write(root / "pic.bmp", SpriteBmp(ImageSide, random));
    for (std::uint32_t i = 0; i < FrameCount; ++i) {
      Write(root / "walk" / tavrel::FrameFileName(i), SpriteBmp(FrameSide, random));
    }
    // The converters being measured also make pic.bmh and walk.til here, as the reverse benchmarks
    // need them for sources.
    YesUi ui;
    tavrel::BmpToBmh((root / "pic.bmp").string(), ui);
    tavrel::FramesToTil((root / "walk" / "00.bmp").string(),
                        {.Compress = true, .FixedFrame = false}, ui);
    return root;
  }();
  return folder;
}

// A frame folder's source is every frame file in it.
std::uintmax_t SourceBytes(const fs::path& source) {
  // The first frame's path stands for its whole folder: 64 files of 1078 + 16,384 bytes count as
  // 1,117,568.
  if (source.filename() != tavrel::FrameFileName(0)) return fs::file_size(source);
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(source.parent_path())) bytes += entry.file_size();
  return bytes;
}

template <typename Convert>
void Run(benchmark::State& state, const std::string& source, Convert convert) {
  const tavrel::OutputReader reader;
  // The benchmark's argument chooses: 0 passes a null reader, which leaves verification out.
  const tavrel::OutputReader* verify = state.range(0) != 0 ? &reader : nullptr;
  const std::string path = (Fixture() / source).string();
  YesUi ui;
  for (auto _ : state) {
    if (convert(path, ui, verify) != tavrel::Outcome::Converted)
      state.SkipWithError(ui.last.c_str());
  }
  // Counts source bytes alone, not what verifying reads back, so the two rates of one conversion
  // compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(SourceBytes(path)));
}

void BM_BmpToBmh(benchmark::State& state) {
  Run(state, "pic.bmp", [](const std::string& p, tavrel::Ui& ui, const tavrel::OutputReader* v) {
    return tavrel::BmpToBmh(p, ui, v);
  });
}
void BM_BmhToBmp(benchmark::State& state) {
  Run(state, "pic.bmh", [](const std::string& p, tavrel::Ui& ui, const tavrel::OutputReader* v) {
    return tavrel::BmhToBmp(p, ui, v);
  });
}
void BM_FramesToTil(benchmark::State& state) {
  Run(state, "walk/00.bmp",
      [](const std::string& p, tavrel::Ui& ui, const tavrel::OutputReader* v) {
        // These options match the ones Fixture packs walk.til with.
        return tavrel::FramesToTil(p, {.Compress = true, .FixedFrame = false}, ui, v);
      });
}
void BM_TilToFrames(benchmark::State& state) {
  Run(state, "walk.til", [](const std::string& p, tavrel::Ui& ui, const tavrel::OutputReader* v) {
    return tavrel::TilToFrames(p, ui, v);
  });
}

BENCHMARK(BM_BmpToBmh)->ArgName("verify")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmhToBmp)->ArgName("verify")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesToTil)->ArgName("verify")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TilToFrames)->ArgName("verify")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The folder has to outlast all the runs, so it is removed here. The early return above comes
  // before Fixture is first called and leaves no folder behind.
  fs::remove_all(Fixture());
  return 0;
}
