/*
 * Checks that a conversion reads its output back from disk and compares it before replacing the
 * old file. The conversions take an OutputReader by pointer, and the test steps in there:
 * CorruptingReader damages the temporary file, then lets the base class read it as usual. One
 * parameterized body runs each listed conversion twice in the same folder, first with the plain
 * reader, then with the corrupting one.
 */
#include "convert/verify.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "base/messages.h"
#include "bmp_fixture.h"
#include "convert/bmh_convert.h"
#include "convert/til_convert.h"
#include "fake_ui.h"
#include "temp_dir.h"

namespace tavrel {
namespace {
using testing::FakeUi;
using testing::TempDir;

// Puts a wrong byte into the temporary file between its write and its
// reading back, as a failing disk or cable would.
class CorruptingReader : public OutputReader {
 public:
  FileStatus ReadBack(const std::string& temporary, Bytes& bytes) const override {
    Bytes written;
    if (ReadWholeFile(temporary, written, written.max_size()) != FileStatus::Ok) {
      return FileStatus::CannotRead;
    }
    // Flipping all eight bits changes the middle byte whatever it was (0x00 becomes 0xFF) and
    // keeps the length, so a check of the size alone would not notice.
    written[written.size() / 2] ^= 0xFF;
    // The unnamed stream is destroyed at the end of this statement, so the damaged bytes are
    // flushed and the file closed before the base class reads it.
    std::ofstream(temporary, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(written.data()),
               static_cast<std::streamsize>(written.size()));
    ++corrupted;
    return OutputReader::ReadBack(temporary, bytes);
  }
  mutable int corrupted = 0;
};

// Paths are relative because the parameters are built before the fixture and its temporary folder
// exist; the test body joins them to dir.
struct Case {
  const char* Name;
  std::string Source;  // relative
  std::string Output;  // the file whose old bytes must stay
  std::string Named;   // the file the refusal names
  std::function<Outcome(const std::string&, Ui&, const OutputReader*)> Convert;
};

class VerifyTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir.Write("pic.bmp", testing::MakeBmp8(7, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 4}));
    dir.MakeFolder("walk");
    dir.Write("walk/00.bmp", testing::MakeBmp8(6, 4, {0, 0, 3, 3, 0, 0, 0, 1, 2, 0, 0, 0}));
    dir.Write("walk/01.bmp", testing::MakeBmp8(6, 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0}));
    // The outputs of the other direction, to convert back.
    FakeUi ui;
    // BmhToBmp and TilToFrames take their sources from these two outputs; a failed assertion here
    // keeps the test body from running.
    ASSERT_EQ(BmpToBmh(dir.Path("pic.bmp"), ui), Outcome::Converted);
    ASSERT_EQ(FramesToTil(dir.Path("walk/00.bmp"), {.Compress = true, .FixedFrame = false}, ui),
              Outcome::Converted);
  }

  TempDir dir;
};

// With the plain reader every conversion passes its own check; with a wrong
// byte read back it refuses, naming the output, and the old output stays.
TEST_P(VerifyTest, AWrongByteReadBackIsRefusedAndTheOldOutputKept) {
  const Case& c = GetParam();
  FakeUi ui;
  const OutputReader plain;
  ASSERT_EQ(c.Convert(dir.Path(c.Source), ui, &plain), Outcome::Converted);
  // The second run shares this ui and compares its whole message list, so nothing may be left over
  // from the first.
  EXPECT_TRUE(ui.messages.empty());

  dir.Write(c.Output, {'o', 'l', 'd'});
  const std::vector<std::string> before = dir.List();
  CorruptingReader corrupting;
  EXPECT_EQ(c.Convert(dir.Path(c.Source), ui, &corrupting), Outcome::Refused);
  // One read-back means the conversion stopped at the first bad file, even for TilToFrames, whose
  // TIL was made from two frames.
  EXPECT_EQ(corrupting.corrupted, 1);
  EXPECT_EQ(ui.messages,
            std::vector<std::string>{text::AboutFile(dir.Path(c.Named), text::DiffersOnReading)});
  EXPECT_EQ(dir.Read(c.Output), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(dir.List(), before) << "a temporary file stayed";
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, VerifyTest,
    ::testing::Values(Case{"BmpToBmh", "pic.bmp", "pic.bmh", "pic.bmh",
                           [](const std::string& path, Ui& ui, const OutputReader* verify) {
                             return BmpToBmh(path, ui, verify);
                           }},
                      Case{"BmhToBmp", "pic.bmh", "pic.bmp", "pic.bmp",
                           [](const std::string& path, Ui& ui, const OutputReader* verify) {
                             return BmhToBmp(path, ui, verify);
                           }},
                      Case{"FramesToTil", "walk/01.bmp", "walk.til", "walk.til",
                           [](const std::string& path, Ui& ui, const OutputReader* verify) {
                             return FramesToTil(path, {.Compress = true, .FixedFrame = false}, ui,
                                                verify);
                           }},
                      Case{"TilToFrames", "walk.til", "walk/00.bmp", "walk/00.bmp",
                           [](const std::string& path, Ui& ui, const OutputReader* verify) {
                             return TilToFrames(path, ui, verify);
                           }}),
    [](const ::testing::TestParamInfo<Case>& param) { return param.param.Name; });

}  // namespace
}  // namespace tavrel
