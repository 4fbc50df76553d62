/*
 * Tests the conversion of frame folders to TIL files and back through FramesToTil and TilToFrames,
 * and the routing to them by RunBatch. Most tests share a fixture that owns a temporary folder and
 * a fake user interface: they write input files, run a conversion, then check the outcome, the
 * files left in the folder, and the messages, questions and pumps the fake recorded. Refusals are
 * table driven, each case building its own folder. The later tests damage files, kill a conversion
 * midway, run short of disk space, and send a sprite corpus through every form.
 */
#include "convert/til_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "base/little_endian.h"
#include "bmp_fixture.h"
#include "byte_compare.h"
#include "convert/batch.h"
#include "fake_ui.h"
#include "folder_snapshot.h"
#include "formats/bmp.h"
#include "formats/hf_block.h"
#include "formats/til_format.h"
#include "formats/til_palette.h"
#include "small_tmpfs.h"
#include "status_print.h"
#include "temp_dir.h"
#include "til_test_frames.h"

namespace tavrel {
namespace {
namespace fs = std::filesystem;
using testing::FakeUi;
using testing::StoredPixels;
using testing::TempDir;

// Test names from the cases' own names.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.Name;
}

// These texts follow a file's or folder's path, hence the leading line break. FixedSizeText and
// EncodeTilText are the exceptions: they are whole messages that name no file.
constexpr const char* TilExists = "\nファイルは存在します。上書きしますか？";
constexpr const char* FolderExists = "\nフォルダは存在します。上書きしますか？";
constexpr const char* NotBitmapText = "\nはビットマップファイルではありません";
constexpr const char* FixedSizeText = "ヌビラカ形式は\n48*96でなければなりません";
constexpr const char* EncodeTilText = "error in encordtil";
constexpr const char* NotTilText = "\nはtilファイルではありません";
constexpr const char* DecodeErrorText = "\nerror in decord";

// A frame file as this tool used to write them: rows of exactly `width`
// bytes, which its image size field says.
Bytes Frame(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& topDown,
            std::uint8_t paletteSeed = 1) {
  return testing::MakeBmp8(width, height, topDown, /*padRows=*/false, paletteSeed);
}

// The pixels of a frame file, rows of exactly the width, bottom row first.
Bytes PixelsOf(const Bytes& frameFile) {
  BmpImage image;
  // EXPECT does not stop the function, so after a failed read the caller still gets whatever
  // pixels the image holds and reports a second difference.
  EXPECT_EQ(ReadBmp(frameFile, image), BmpStatus::Ok);
  return image.Pixels;
}
// The palette lies between the 54 bytes of headers and the pixels at 1078: 256 entries of 4 bytes
// make 1024. The file must be at least 1078 bytes long, as the range is not checked here.
Bytes PaletteOf(const Bytes& frameFile) {
  return Bytes(frameFile.begin() + 54, frameFile.begin() + 1078);
}

// The generator starts from the seed on each call, so a test can build a frame again instead of
// keeping it: frame 1 of a folder is made with seed 2, and Sprite(13, 7, 2) gives its pixels once
// more.
std::vector<std::uint8_t> Sprite(std::int32_t width, std::int32_t height, unsigned seed) {
  std::mt19937 random(seed);
  const Bytes stored = testing::SparseFrame(width, height, random);
  return std::vector<std::uint8_t>(stored.begin(), stored.end());
}

class TilConversionTest : public ::testing::Test {
 protected:
  // walk/00.bmp ... with `count` frames of the given size.
  void MakeFolder(int count, std::int32_t width = 13, std::int32_t height = 7) {
    dir.MakeFolder("walk");
    for (int i = 0; i < count; ++i) {
      // Seeds start at 1 and differ per frame, so swapped or repeated frames would show. The
      // palette seed stays at its default for all of them, because a later frame whose used
      // colours differ from the first is refused.
      dir.Write("walk/" + FrameFileName(static_cast<std::uint32_t>(i)),
                Frame(width, height, Sprite(width, height, static_cast<unsigned>(i) + 1)));
    }
  }

  // Hands over the first frame's path, not the folder's. The result lands beside the folder as
  // walk.til, so a second call in the same test meets the file of the first.
  Outcome Encode(const TilOptions& options = {}) {
    return FramesToTil(dir.Path("walk/00.bmp"), options, ui);
  }

  TilContents ReadBack(const std::string& relative) {
    TilContents contents;
    // Works on the raw file and not on anything the encoder returned, so a test that uses it also
    // checks that the written file can be parsed.
    EXPECT_EQ(ReadTil(dir.Read(relative), contents), TilStatus::Ok);
    return contents;
  }

  TempDir dir;
  FakeUi ui;
};

// Two 4x5 frames: frame 0 holds 5, 0, 6 in its second row and 7 at the start
// of its fourth, frame 1 nothing.
Bytes WorkedExampleTil(const TilOptions& options) {
  // The fixed-frame variant allows only 48x96, so the same few pixels are placed in a larger frame
  // there.
  const std::int32_t width = options.FixedFrame ? 48 : 4;
  const std::int32_t height = options.FixedFrame ? 96 : 5;
  // Holds only the top four rows, top row first. With width 4, indexes 5 and 7 are columns 1 and 3
  // of the second row, and index 12 is the start of the fourth.
  std::vector<std::uint8_t> first(static_cast<std::size_t>(width * 4), 0);
  first[static_cast<std::size_t>(width) + 1] = 5;
  first[static_cast<std::size_t>(width) + 3] = 6;
  first[static_cast<std::size_t>(width) * 3] = 7;
  const Bytes frame0 = StoredPixels(width, height, first);
  const Bytes frame1(frame0.size(), 0);
  bmp::Palette palette{};
  // The cast keeps the low byte, so the values run from 255 down to 0 and then start again: entry
  // 256 is 255 once more. A palette shifted by a few bytes would therefore not compare equal.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(255 - i);
  const ByteView frames[] = {frame0, frame1};
  Bytes file;
  EXPECT_EQ(WriteTil(frames, width, height, palette, options, file), TilStatus::Ok);
  return file;
}

// The frame file header fields, set one by one.
Bytes ExpectedFrameFile(std::int32_t width, std::int32_t height, const Bytes& palette,
                        const Bytes& pixels) {
  // Written out by hand so that the expected file does not come from the code under test. Sizes
  // are reckoned as width * height, which fits widths that are multiples of 4, where rows need no
  // padding. For 4x5 the file size field is 20 + 1078 = 1098.
  Bytes file(54, 0);
  file[0] = 'B';
  file[1] = 'M';
  StoreU32(&file[2], static_cast<std::uint32_t>(width * height + 1078));
  StoreU32(&file[10], 1078);
  StoreU32(&file[14], 40);
  StoreI32(&file[18], width);
  StoreI32(&file[22], height);
  StoreU16(&file[26], 1);
  StoreU16(&file[28], 8);
  StoreU32(&file[34], static_cast<std::uint32_t>(width * height));
  StoreU32(&file[46], 256);
  StoreU32(&file[50], 256);
  file.insert(file.end(), palette.begin(), palette.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

TEST_F(TilConversionTest, WorkedExampleUnpacksIntoTheDocumentedFrameFiles) {
  for (const bool compress : {false, true}) {
    const Bytes til = WorkedExampleTil({.Compress = compress});
    dir.Write("walk.til", til);
    ASSERT_EQ(TilToFrames(dir.Path("walk.til"), ui), Outcome::Converted);

    // In the ordinary form the palette follows a header of 32 bytes, and the data block starts at
    // 1056.
    const Bytes palette(til.begin() + 32, til.begin() + 1056);
    Bytes pixels0(20, 0);
    // File offsets minus the start of the pixels. Rows are stored bottom first, so the second of
    // five rows is stored row 3: the 5 in column 1 is at 3 * 4 + 1 = 13, which is 1091 - 1078. The
    // 7 opens the fourth row, stored row 1, at 4.
    pixels0[1091 - 1078] = 5;
    pixels0[1093 - 1078] = 6;
    pixels0[1082 - 1078] = 7;
    EXPECT_BYTES_EQ(ExpectedFrameFile(4, 5, palette, pixels0), dir.Read("walk/00.bmp"));
    EXPECT_BYTES_EQ(ExpectedFrameFile(4, 5, palette, Bytes(20, 0)), dir.Read("walk/01.bmp"));
    EXPECT_EQ(dir.Read("walk/00.bmp").size(), 1098u);
    EXPECT_EQ(dir.List(),
              (std::vector<std::string>{"walk", "walk.til", "walk/00.bmp", "walk/01.bmp"}));
    EXPECT_TRUE(ui.messages.empty());
    // One pump for each of the two frames.
    EXPECT_EQ(ui.pumps, 2);
    // Both the counters and the folder are reset, or the second pass would add to the pumps of the
    // first and find an existing folder to ask about.
    ui = FakeUi{};
    fs::remove_all(dir.Path("walk"));
  }
}

TEST_F(TilConversionTest, FixedFrameFilesCarryTheBuiltInPalette) {
  // The TIL file is made with the descending palette of WorkedExampleTil, yet the frames come out
  // with the built-in one: the fixed-frame form does not carry the palette it was given.
  const Bytes builtIn(BuiltInPalette().begin(), BuiltInPalette().end());
  std::vector<Bytes> unpacked;
  for (const bool compress : {false, true}) {
    dir.Write("walk.til", WorkedExampleTil({.Compress = compress, .FixedFrame = true}));
    ASSERT_EQ(TilToFrames(dir.Path("walk.til"), ui), Outcome::Converted);
    const Bytes frame0 = dir.Read("walk/00.bmp");
    // 1078 bytes of headers and palette and 48 * 96 = 4608 pixels.
    ASSERT_EQ(frame0.size(), 5686u);
    EXPECT_BYTES_EQ(builtIn, PaletteOf(frame0));
    EXPECT_EQ(LoadI32(&frame0[18]), 48);
    EXPECT_EQ(LoadI32(&frame0[22]), 96);
    unpacked.push_back(frame0);
    fs::remove_all(dir.Path("walk"));
  }
  // Packing must not change the result: both forms unpack to the same file, headers included.
  EXPECT_BYTES_EQ(unpacked[0], unpacked[1]);
}

TEST_F(TilConversionTest, FolderBecomesTilFileBesideItInEveryForm) {
  MakeFolder(3);
  for (const bool compress : {false, true}) {
    // The second pass finds the walk.til of the first, so it goes through the overwrite question.
    // No answer is queued for it, and the test relies on the fake agreeing in that case.
    ASSERT_EQ(Encode({.Compress = compress}), Outcome::Converted);
    const TilContents contents = ReadBack("walk.til");
    EXPECT_EQ(contents.Packed, compress);
    EXPECT_FALSE(contents.FixedFrame);
    ASSERT_EQ(contents.FrameCount, 3u);
    const std::vector<Bytes> frames = testing::DrawAllFrames(contents);
    for (std::uint32_t i = 0; i < 3; ++i) {
      EXPECT_BYTES_EQ(PixelsOf(dir.Read("walk/" + FrameFileName(i))), frames[i]) << i;
    }
    // Read from the raw bytes as well, so that a writer and a reader that agreed on a wrong place
    // for the flag would not pass.
    EXPECT_EQ(LoadU32(dir.Read("walk.til").data() + til::PackedField), compress ? 1u : 0u);
  }
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
  EXPECT_EQ(ui.pumps, 6) << "once after each frame";
}

TEST_F(TilConversionTest, FixedFrameFolderBecomesHeaderlessTilFile) {
  MakeFolder(2, 48, 96);
  for (const bool compress : {false, true}) {
    ASSERT_EQ(Encode({.Compress = compress, .FixedFrame = true}), Outcome::Converted);
    const Bytes til = dir.Read("walk.til");
    // Only the raw form can be looked at directly. Its first word is the offset of frame 0, which
    // lies right behind the index: two frames with 4 bytes each give 8.
    if (!compress) {
      EXPECT_EQ(LoadU32(til.data()), 8u) << "begins with the frame index";
    }
    const TilContents contents = ReadBack("walk.til");
    // With no header to say so, the reader has to recognise the variant from the contents alone.
    EXPECT_TRUE(contents.FixedFrame);
    EXPECT_EQ(contents.Packed, compress);
    EXPECT_FRAMES_EQ(
        (std::vector<Bytes>{PixelsOf(dir.Read("walk/00.bmp")), PixelsOf(dir.Read("walk/01.bmp"))}),
        testing::DrawAllFrames(contents));
  }
}

// A paint program pads rows to 4 bytes, this tool's own frame files do not;
// both layouts of the same frames give the same TIL file.
TEST_F(TilConversionTest, PaddedAndUnpaddedRowsGiveTheSameFile) {
  std::vector<Bytes> tils;
  for (const bool padRows : {false, true}) {
    dir.MakeFolder("walk");
    for (int i = 0; i < 2; ++i) {
      // A width of 13 makes the layouts differ: rows take 13 bytes unpadded and 16 padded. A width
      // divisible by 4 would test nothing here.
      dir.Write("walk/" + FrameFileName(static_cast<std::uint32_t>(i)),
                testing::MakeBmp8(13, 7, Sprite(13, 7, static_cast<unsigned>(i) + 1), padRows));
    }
    ASSERT_EQ(Encode({.Compress = false}), Outcome::Converted);
    tils.push_back(dir.Read("walk.til"));
    // Only the folder goes; walk.til stays and is replaced by the next pass. The check after the
    // loop therefore reads the file made from padded rows.
    std::filesystem::remove_all(dir.Root() / "walk");
  }
  EXPECT_BYTES_EQ(tils[0], tils[1]);
  const TilContents contents = ReadBack("walk.til");
  ASSERT_EQ(contents.FrameCount, 2u);
  // Equal files could still be equally wrong, so one frame is also compared with its source
  // pixels.
  EXPECT_BYTES_EQ(testing::DrawAllFrames(contents)[1],
                  testing::StoredPixels(13, 7, Sprite(13, 7, 2)));
}

// The files behind the gap are no part of the series, but the person hears of
// the first of them, once the TIL file is written; names that are no frame
// file's spelling of a number do not count.
TEST_F(TilConversionTest, SeriesEndsAtTheFirstMissingNameAndTheFirstFileLeftOutIsNamed) {
  // The series is 00 and 01, and 02 is the gap. 05 is written before 03, so the message must name
  // the lowest number left out and not the first file found. 3.bmp, 0a.bmp and 002.bmp are not
  // read as numbers.
  MakeFolder(2);
  for (const char* name :
       {"walk/05.bmp", "walk/03.bmp", "walk/3.bmp", "walk/0a.bmp", "walk/002.bmp"}) {
    dir.Write(name, Frame(13, 7, Sprite(13, 7, 9)));
  }
  ASSERT_EQ(Encode(), Outcome::Converted);
  EXPECT_EQ(ReadBack("walk.til").FrameCount, 2u);
  EXPECT_EQ(LoadU32(dir.Read("walk.til").data() + til::FrameCountField), 2u);
  EXPECT_EQ(ui.messages, std::vector<std::string>{dir.Path("walk/03.bmp") +
                                                  "\nは02.bmpが無いためTILに含まれません"});

  // Without a gap nothing is said; a refused folder says only why.
  ui.messages.clear();
  // The three oddly named files stay in the folder, which shows that they alone cause no message.
  std::filesystem::remove(dir.Root() / "walk/03.bmp");
  std::filesystem::remove(dir.Root() / "walk/05.bmp");
  ASSERT_EQ(Encode(), Outcome::Converted);
  EXPECT_TRUE(ui.messages.empty());
  // Now there is a gap again and also a frame of the wrong width, 12 instead of 13. Just one
  // message is expected, so the note about 03.bmp must not come before the refusal.
  dir.Write("walk/03.bmp", Frame(13, 7, Sprite(13, 7, 9)));
  dir.Write("walk/01.bmp", Frame(12, 7, Sprite(12, 7, 9)));
  EXPECT_EQ(Encode(), Outcome::Refused);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], dir.Path("walk/01.bmp") + "\nは00.bmpと幅か高さが違います");
}

TEST(FrameIndexOfTest, ReadsOnlyTheSpellingFrameFileNameGives) {
  // Checks that the two functions are each other's inverse, at both ends of the 32-bit range and
  // around 9 and 10, and 255 and 256.
  for (const std::uint32_t index : {0u, 9u, 10u, 255u, 256u, 0xFFFFFFFFu}) {
    EXPECT_EQ(FrameIndexOf(FrameFileName(index)), index);
  }
  for (const char* name : {"0.bmp", "0a.bmp", "002.bmp", "00.BMP", ".bmp", "0G.bmp", "00.bmpx",
                           "100000000.bmp", "00"}) {
    EXPECT_EQ(FrameIndexOf(name), std::nullopt) << name;
  }
}

// Other frames may store their palettes differently where their pixels do not
// look: other unused entries, another fourth byte.
TEST_F(TilConversionTest, PaletteComesFromTheFirstFrame) {
  dir.MakeFolder("walk");
  dir.Write("walk/00.bmp", Frame(4, 5, {1}, 3));
  // Draws with index 2 on a background of 0, so only those two palette entries matter in this
  // frame.
  Bytes second = Frame(4, 5, {2}, 3);
  // Overwrites entries 3 to 255, from byte 66 up to the pixels. None of them is used by the frame,
  // so the difference must not lead to a refusal.
  std::fill(second.begin() + 54 + 4 * 3, second.begin() + 1078, std::uint8_t{0x77});
  // The fourth byte of entry 2, at 65. The entry is in use, but this byte is no part of its
  // colour.
  second[54 + 4 * 2 + 3] = 0xEE;
  dir.Write("walk/01.bmp", second);
  ASSERT_EQ(Encode(), Outcome::Converted);
  const Bytes til = dir.Read("walk.til");
  EXPECT_BYTES_EQ(PaletteOf(dir.Read("walk/00.bmp")), ByteView(til).subspan(32, 1024));
}

TEST_F(TilConversionTest, ExistingTilFileIsReplacedOnlyAfterYes) {
  MakeFolder(1);
  dir.Write("walk.til", {1, 2, 3});
  // Declining must leave the old bytes in place and say nothing more; the person has already
  // decided.
  ui.answers = {false};
  EXPECT_EQ(Encode(), Outcome::Declined);
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0].Text, dir.Path("walk.til") + TilExists);
  EXPECT_EQ(ui.questions[0].Kind, QuestionKind::Confirmation);
  EXPECT_EQ(dir.Read("walk.til"), (Bytes{1, 2, 3}));
  EXPECT_TRUE(ui.messages.empty());

  ui.answers = {true};
  EXPECT_EQ(Encode(), Outcome::Converted);
  EXPECT_EQ(ReadBack("walk.til").FrameCount, 1u);
}

// One folder that must be refused, and the exact message for it. Setup runs when walk/ exists but
// before walk.til is written, and it has to create the file that GivenFrame names.
struct EncodeRefusal {
  const char* Name;
  std::function<void(const TempDir&)> Setup;
  bool Fixed;
  std::string GivenFrame;  // the path handed over, within walk/
  std::string Message;     // "{dir}/walk/00.bmp\n...": that file of the temporary folder
};

// Without this gtest would print the bytes of the whole case, function object included.
void PrintTo(const EncodeRefusal& c, std::ostream* os) { *os << c.Name; }

constexpr std::string_view DirMarker = "{dir}/";

class TilEncodeRefusalTest : public ::testing::TestWithParam<EncodeRefusal> {};

// Refused folders write nothing: an existing TIL file that the person agreed
// to replace stays as it was, and no other file appears.
TEST_P(TilEncodeRefusalTest, WritesNothing) {
  const EncodeRefusal& c = GetParam();
  TempDir dir;
  FakeUi ui;
  dir.MakeFolder("walk");
  c.Setup(dir);
  dir.Write("walk.til", {9, 9, 9});
  // Taken after the old TIL file is written, so the comparison at the end finds both stray files
  // and missing ones.
  const std::vector<std::string> before = dir.List();

  EXPECT_EQ(
      FramesToTil(dir.Path("walk/" + c.GivenFrame), {.Compress = true, .FixedFrame = c.Fixed}, ui),
      Outcome::Refused);
  std::string message = c.Message;
  // The temporary folder's name is known only at run time, so the cases carry a marker for it. In
  // "{dir}/walk/00.bmp\n..." the marker ends at 6 and the line break is at 17, so the 11
  // characters "walk/00.bmp" go through Path and the rest is appended unchanged. A marked message
  // must contain a line break.
  if (message.starts_with(DirMarker)) {
    const std::size_t lineBreak = message.find('\n');
    const std::size_t start = DirMarker.size();
    message = dir.Path(message.substr(start, lineBreak - start)) + message.substr(lineBreak);
  }
  EXPECT_EQ(ui.messages, std::vector<std::string>{message});
  // The overwrite question comes even for a folder that is then refused, and it comes once.
  EXPECT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(dir.Read("walk.til"), (Bytes{9, 9, 9}));
  EXPECT_EQ(dir.List(), before);
}

// A few bytes whose headers claim 1.8 GB of pixels: refused from its
// headers, it costs nothing.
Bytes ClaimsBillionsOfPixels() { return testing::Rle8Claiming(65543, -28160); }

// A folder whose first frame is not 48x96, for the fixed-frame variant.
EncodeRefusal FixedFrameOf(const char* name, std::int32_t width, std::int32_t height) {
  return {name,
          [width, height](const TempDir& d) { d.Write("walk/00.bmp", Frame(width, height, {1})); },
          true, "00.bmp", FixedSizeText};
}

// A 48x96 frame file whose headers claim another size, none of them drawable.
EncodeRefusal FixedFrameClaiming(const char* name, std::int32_t width, std::int32_t height) {
  return {name,
          [width, height](const TempDir& d) {
            Bytes bmp = Frame(48, 96, {1});
            StoreI32(&bmp[18], width);
            StoreI32(&bmp[22], height);
            d.Write("walk/00.bmp", bmp);
          },
          true, "00.bmp", FixedSizeText};
}

// A negative height in the header means rows stored top first. The frame is built with the
// magnitude, so the file has the right length and differs from an ordinary one only in that field
// and the order of its rows.
Bytes TopDown(std::int32_t width, std::int32_t height) {
  Bytes bmp = Frame(width, height < 0 ? -height : height, {1, 2, 3});
  StoreI32(&bmp[22], height);
  return bmp;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TilEncodeRefusalTest,
    ::testing::Values(
        EncodeRefusal{"NotABitmap",
                      [](const TempDir& d) { d.Write("walk/00.bmp", Bytes(2000, 'x')); }, false,
                      "00.bmp", "{dir}/walk/00.bmp" + std::string(NotBitmapText)},
        EncodeRefusal{"FirstFrameNotABitmapWhenALaterOneIsGiven",
                      [](const TempDir& d) {
                        // Frame 1 is the one handed over, yet the message has to name frame 0,
                        // where reading starts.
                        d.Write("walk/00.bmp", Bytes(2000, 'x'));
                        d.Write("walk/01.bmp", Frame(4, 5, {1}));
                      },
                      false, "01.bmp", "{dir}/walk/00.bmp" + std::string(NotBitmapText)},
        EncodeRefusal{"LaterFrameNotABitmap",
                      [](const TempDir& d) {
                        d.Write("walk/00.bmp", Frame(4, 5, {1}));
                        d.Write("walk/01.bmp", Bytes(2000, 'x'));
                      },
                      false, "00.bmp", "{dir}/walk/01.bmp" + std::string(NotBitmapText)},
        EncodeRefusal{"TooShortForBitmapHeaders",
                      [](const TempDir& d) {
                        // The right first two letters but far fewer than the 54 bytes of headers:
                        // it counts as no bitmap, not as a damaged one.
                        d.Write("walk/00.bmp", {'B', 'M', 0, 0});
                      },
                      false, "00.bmp", "{dir}/walk/00.bmp" + std::string(NotBitmapText)},
        FixedFrameOf("FixedFrameOfAnotherSize", 32, 32),
        FixedFrameOf("FixedFrameOneRowShort", 48, 95),
        FixedFrameOf("FixedFrameOneColumnShort", 47, 96),
        FixedFrameOf("FixedFrameOfTheWidthAlone", 48, 32),
        FixedFrameOf("FixedFrameOfTheHeightAlone", 32, 96),
        FixedFrameClaiming("FixedFrameOfZeroWidth", 0, 96),
        FixedFrameClaiming("FixedFrameOfZeroHeight", 48, 0),
        FixedFrameClaiming("FixedFrameOfMorePixelsThan32BitsCount", 65535, 65535),
        EncodeRefusal{"FixedFrameGivenRightButFirstFrameNot",
                      [](const TempDir& d) {
                        // The size rule is applied to frame 0, not to the frame that was handed
                        // over.
                        d.Write("walk/00.bmp", Frame(32, 32, {1}));
                        d.Write("walk/01.bmp", Frame(48, 96, {1}));
                      },
                      true, "01.bmp", FixedSizeText},
        EncodeRefusal{"NoFirstFrame",
                      [](const TempDir& d) { d.Write("walk/05.bmp", Frame(4, 5, {1})); }, false,
                      "05.bmp", EncodeTilText},
        EncodeRefusal{"FramesWiderThan255",
                      [](const TempDir& d) {
                        d.Write("walk/00.bmp", Frame(300, 10, {1}));
                        d.Write("walk/01.bmp", Frame(300, 10, {2}));
                      },
                      false, "00.bmp",
                      "{dir}/walk/00.bmp\nは幅と高さが1から255のビットマップではありません"},
        EncodeRefusal{"FirstFrameClaimingBillionsOfPixels",
                      [](const TempDir& d) { d.Write("walk/00.bmp", ClaimsBillionsOfPixels()); },
                      false, "00.bmp",
                      "{dir}/walk/00.bmp\nは幅と高さが1から255のビットマップではありません"},
        EncodeRefusal{"FixedFirstFrameClaimingBillionsOfPixels",
                      [](const TempDir& d) {
                        // In the fixed-frame variant the same claim gets the message about 48x96,
                        // not the one about 1 to 255.
                        d.Write("walk/00.bmp", ClaimsBillionsOfPixels());
                        d.Write("walk/01.bmp", Frame(48, 96, {1}));
                      },
                      true, "01.bmp", FixedSizeText},
        EncodeRefusal{"LaterFrameClaimingBillionsOfPixels",
                      [](const TempDir& d) {
                        // For a later frame the comparison with 00.bmp decides, so the message is
                        // about differing sizes and not about the range.
                        d.Write("walk/00.bmp", Frame(4, 5, {1}));
                        d.Write("walk/01.bmp", ClaimsBillionsOfPixels());
                      },
                      false, "00.bmp", "{dir}/walk/01.bmp\nは00.bmpと幅か高さが違います"},
        EncodeRefusal{"FramesHigherThan255",
                      [](const TempDir& d) { d.Write("walk/00.bmp", Frame(2, 256, {1})); }, false,
                      "00.bmp",
                      "{dir}/walk/00.bmp\nは幅と高さが1から255のビットマップではありません"},
        EncodeRefusal{"ZeroWidth",
                      [](const TempDir& d) {
                        Bytes bmp = Frame(4, 5, {1});
                        // Byte 18 holds the width, so zero is claimed while the pixels are still
                        // there.
                        StoreI32(&bmp[18], 0);
                        d.Write("walk/00.bmp", bmp);
                      },
                      false, "00.bmp",
                      "{dir}/walk/00.bmp\nは幅と高さが1から255のビットマップではありません"},
        EncodeRefusal{
            "FirstFrameOf24Bits",
            [](const TempDir& d) { d.Write("walk/00.bmp", testing::MakeBmpOfDepth(24, 4, 5)); },
            false, "00.bmp", "{dir}/walk/00.bmp\nは２５６色ビットマップファイルではありません"},
        EncodeRefusal{"LaterFrameOfAnotherSize",
                      [](const TempDir& d) {
                        d.Write("walk/00.bmp", Frame(4, 5, {1}));
                        d.Write("walk/01.bmp", Frame(4, 6, {1}));
                      },
                      false, "00.bmp", "{dir}/walk/01.bmp\nは00.bmpと幅か高さが違います"},
        EncodeRefusal{"LaterTopDownFrameOfAnotherSize",
                      [](const TempDir& d) {
                        d.Write("walk/00.bmp", Frame(4, 5, {1}));
                        // The heights to compare are 5 and 6: the sign must not matter, and
                        // neither must it hide the difference.
                        d.Write("walk/01.bmp", TopDown(4, -6));
                      },
                      false, "00.bmp", "{dir}/walk/01.bmp\nは00.bmpと幅か高さが違います"},
        EncodeRefusal{"LaterFrameWithAnotherColour",
                      [](const TempDir& d) {
                        // Index 2 is drawn in both frames, so its colour matters. A change in the
                        // lowest bit of one channel is enough for a refusal, in contrast to the
                        // unused entries in PaletteComesFromTheFirstFrame.
                        d.Write("walk/00.bmp", Frame(4, 5, {1, 2}));
                        Bytes other = Frame(4, 5, {2});
                        other[54 + 4 * 2 + 1] ^= 1;  // the green of index 2
                        d.Write("walk/01.bmp", other);
                      },
                      false, "00.bmp", "{dir}/walk/01.bmp\nは00.bmpとパレットの色が違います"},
        EncodeRefusal{"LaterFrameShorterThanItsPixels",
                      [](const TempDir& d) {
                        d.Write("walk/00.bmp", Frame(4, 5, {1}));
                        Bytes cut = Frame(4, 5, {2});
                        // One byte fewer than the headers call for, 1097 instead of 1098.
                        cut.pop_back();
                        d.Write("walk/01.bmp", cut);
                      },
                      false, "00.bmp", "{dir}/walk/01.bmp\nは画素データが足りません"},
        EncodeRefusal{"FirstFrameShorterThanItsPalette",
                      [](const TempDir& d) {
                        Bytes cut = Frame(4, 5, {1});
                        // The headers are whole, but the palette would reach to 1078 and the file
                        // ends at 600.
                        cut.resize(600);
                        d.Write("walk/00.bmp", cut);
                      },
                      false, "00.bmp", "{dir}/walk/00.bmp\nはパレットが正しくありません"}),
    CaseName<EncodeRefusal>);

TEST_F(TilConversionTest, ExistingFolderIsAskedAboutAndKeepsItsOtherFiles) {
  dir.MakeFolder("walk");
  dir.Write("walk/notes.txt", {'h', 'i'});
  // Behind the two frames of the TIL file 02.bmp is missing, so this old file does not continue
  // the series and must survive.
  dir.Write("walk/05.bmp", {5});
  dir.Write("walk/01.bmp", {1});
  dir.Write("walk.til", WorkedExampleTil({.Compress = true}));

  ui.answers = {false};
  EXPECT_EQ(TilToFrames(dir.Path("walk.til"), ui), Outcome::Declined);
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0].Text, dir.Path("walk") + FolderExists);
  EXPECT_EQ(ui.questions[0].Kind, QuestionKind::Confirmation);
  // The one-byte file is still there after the refusal to overwrite; below, its size of 1098 shows
  // that it was replaced.
  EXPECT_EQ(dir.Read("walk/01.bmp"), Bytes{1});
  EXPECT_FALSE(dir.Exists("walk/00.bmp"));
  EXPECT_TRUE(ui.messages.empty());

  ui.answers = {true};
  // The working folder belongs to the whole process, so a conversion must leave it as it found it.
  const fs::path workingFolder = fs::current_path();
  EXPECT_EQ(TilToFrames(dir.Path("walk.til"), ui), Outcome::Converted);
  EXPECT_EQ(fs::current_path(), workingFolder);
  EXPECT_EQ(dir.Read("walk/01.bmp").size(), 1098u);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"walk", "walk.til", "walk/00.bmp", "walk/01.bmp",
                                                  "walk/05.bmp", "walk/notes.txt"}));
}

// A folder replaced by a TIL's frames holds that TIL's series alone: old
// frame files that would continue it go, those behind the old series' gap
// and files of other names stay, so that packing the folder again gives the
// same frames.
TEST_F(TilConversionTest, AReplacedFolderLosesTheOldFramesThatWouldContinueTheSeries) {
  // Old lists the files in the folder beforehand, Left those in it afterwards, and Told the
  // messages. The new series is always 00 and 01, so the search for old frames starts at 02.
  struct Case {
    const char* Name;
    std::vector<const char*> Old;
    std::vector<std::string> Left;
    std::vector<std::string> Told;
  };
  const std::string folder = dir.Path("walk");
  const Case cases[] = {
      {"a longer old series",
       {"00.bmp", "01.bmp", "02.bmp", "03.bmp", "04.bmp", "05.bmp", "07.bmp", "0a.bmp", "x.bmp"},
       {"walk/00.bmp", "walk/01.bmp", "walk/07.bmp", "walk/0a.bmp", "walk/x.bmp"},
       {folder + "\nから古いフレームファイル02.bmp～05.bmp（4個）を削除しました"}},
      {"one old frame behind",
       {"02.bmp", "04.bmp"},
       {"walk/00.bmp", "walk/01.bmp", "walk/04.bmp"},
       {folder + "\nから古いフレームファイル02.bmp（1個）を削除しました"}},
      {"nothing behind", {"00.bmp", "03.bmp"}, {"walk/00.bmp", "walk/01.bmp", "walk/03.bmp"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dir.MakeFolder("walk");
    for (const char* name : c.Old) dir.Write(std::string("walk/") + name, {9});
    dir.Write("walk.til", WorkedExampleTil({.Compress = true}));
    ui.answers = {true};
    // The same fake serves all cases, so messages of the case before would be compared again.
    ui.messages.clear();
    EXPECT_EQ(TilToFrames(dir.Path("walk.til"), ui), Outcome::Converted);
    std::vector<std::string> expected = c.Left;
    expected.insert(expected.begin(), "walk");
    expected.push_back("walk.til");
    // The list from the folder is sorted by bytes, where "walk.til" comes before "walk/00.bmp"
    // because a dot sorts before a slash.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.List(), expected);
    EXPECT_EQ(ui.messages, c.Told);
    fs::remove_all(dir.Path("walk"));
  }
}

TEST_F(TilConversionTest, FrameFileThatCannotBeReplacedStopsWithAMessage) {
  dir.MakeFolder("walk");
  dir.Write("walk/01.bmp", {1});
  // Replaces all rights of the file with read for the owner. Frame 0 has no old file and could be
  // written, so the test shows that the obstacle at frame 1 holds back frame 0 too.
  fs::permissions(dir.Path("walk/01.bmp"), fs::perms::owner_read);
  dir.Write("walk.til", WorkedExampleTil({.Compress = false}));
  EXPECT_EQ(TilToFrames(dir.Path("walk.til"), ui), Outcome::Refused);
  EXPECT_EQ(ui.messages, std::vector<std::string>{dir.Path("walk/01.bmp") + "\nを書き込めません"});
  EXPECT_EQ(dir.Read("walk/01.bmp"), Bytes{1});
  // The folder is replaced whole or not at all: frame 0 was not written either.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"walk", "walk.til", "walk/01.bmp"}));
}

TEST_F(TilConversionTest, RefusedFilesCreateNoFolder) {
  Bytes undecodable = WorkedExampleTil({.Compress = true});
  // Leaves the header, the palette and the first 32 bytes of the packed block as they are. The
  // file is still recognised as a TIL file, so the message is about decoding and not about the
  // kind of file.
  std::fill(undecodable.begin() + 1056 + 32, undecodable.end(), 0xFF);
  Bytes spanPastTheEdge = WorkedExampleTil({.Compress = false});
  // Frame 0 starts at byte 8 of the data block, behind two offsets of 4 bytes, so this is its
  // third byte. The block itself is raw and needs no decoding; only the check of the frame's
  // contents can find the damage.
  spanPastTheEdge[1056 + 10] = 3;  // frame 0's first span starts at column 3 of 4
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {{0x10, 0, 0, 0, 0xFF, 0}, NotTilText},
      {{0x00, 0, 0, 0, 0xFF, 0}, NotTilText},  // no frame: a damaged first word
      {Bytes(64, 0), NotTilText},
      {undecodable, DecodeErrorText},
      {spanPastTheEdge, NotTilText},
  };
  for (const auto& [til, message] : cases) {
    // A new fake for each file, so that exactly one message is expected every time.
    FakeUi fresh;
    dir.Write("walk.til", til);
    EXPECT_EQ(TilToFrames(dir.Path("walk.til"), fresh), Outcome::Refused);
    EXPECT_EQ(fresh.messages, std::vector<std::string>{dir.Path("walk.til") + message});
    EXPECT_EQ(dir.List(), std::vector<std::string>{"walk.til"});
  }
}

// Through the whole conversion: a damaged file either gives frame files or a
// message, and after a message there is no folder.
TEST_F(TilConversionTest, DamagedFilesGiveFramesOrAMessageAndNothingElse) {
  const Bytes til = WorkedExampleTil({.Compress = true, .FixedFrame = true});
  // The reader serves as the judge: where ReadTil accepts the damaged bytes the conversion has to
  // succeed, and where it does not the conversion has to refuse. An ASSERT in here leaves only the
  // lambda, and the loops go on.
  auto check = [&](const Bytes& damaged, const std::string& what) {
    FakeUi fresh;
    dir.Write("walk.til", damaged);
    const Outcome outcome = TilToFrames(dir.Path("walk.til"), fresh);
    TilContents contents;
    const TilStatus status = ReadTil(damaged, contents);
    if (status == TilStatus::Ok) {
      ASSERT_EQ(outcome, Outcome::Converted) << what;
      // The folder, the TIL file and one file per frame.
      EXPECT_EQ(dir.List().size(), 2 + contents.FrameCount) << what;
    } else {
      ASSERT_EQ(outcome, Outcome::Refused) << what;
      EXPECT_EQ(fresh.messages.size(), 1u) << what;
      EXPECT_EQ(dir.List(), std::vector<std::string>{"walk.til"}) << what;
    }
    // Does nothing when there is no folder. After a success it is needed, since the next file must
    // meet an empty place for "nothing was created" to mean something.
    fs::remove_all(dir.Path("walk"));
  };
  // Every shorter length, from the empty file to one byte short of the whole.
  for (std::size_t length = 0; length < til.size(); ++length) {
    check(Bytes(til.begin(), til.begin() + static_cast<std::ptrdiff_t>(length)),
          "cut to " + std::to_string(length));
  }
  for (std::size_t i = 0; i < til.size(); ++i) {
    Bytes damaged = til;
    // XOR with a value other than zero changes the byte whatever it held, so no round repeats the
    // undamaged file.
    damaged[i] ^= 0x5A;
    check(damaged, "byte " + std::to_string(i));
  }
}

TEST_F(TilConversionTest, BatchRoutesFoldersAndTilFilesInTilMode) {
  MakeFolder(2);
  ui.options = {.ToBmh = false, .Til = {.Compress = false, .FixedFrame = false}};
  // The folder itself is handed over here, not a frame in it as in Encode.
  RunBatch({dir.Path("walk")}, ui);
  ASSERT_TRUE(dir.Exists("walk.til"));
  EXPECT_EQ(LoadU32(dir.Read("walk.til").data() + til::PackedField), 0u);

  const Bytes first = dir.Read("walk/00.bmp");
  // Under the new name the frames go to run/, so walk/ keeps the originals for the comparison and
  // no question about an existing folder comes up.
  fs::rename(dir.Path("walk.til"), dir.Path("run.til"));
  // The route does not depend on the mode.
  ui.options = {.ToBmh = true, .Til = {.Compress = true, .FixedFrame = false}};
  RunBatch({dir.Path("run.til")}, ui);
  EXPECT_BYTES_EQ(PixelsOf(first), PixelsOf(dir.Read("run/00.bmp")));
  EXPECT_BYTES_EQ(PaletteOf(first), PaletteOf(dir.Read("run/00.bmp")));
  EXPECT_TRUE(dir.Exists("run/01.bmp"));
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
}

// A conversion killed before its frames are in place: an existing folder
// keeps its frame files byte for byte (the killed run's temporaries are
// recognisable by name), and a new one does not appear at all.
TEST_F(TilConversionTest, KilledConversionLeavesTheFolderAsItWas) {
#ifdef _WIN32
  GTEST_SKIP() << "kills a forked child, which Windows has not";
#else
  dir.Write("walk.til", WorkedExampleTil({.Compress = true}));
  // The existing folder comes first; its removal at the end of the pass prepares the second one.
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "existing folder" : "new folder");
    if (existing) {
      dir.MakeFolder("walk");
      dir.Write("walk/00.bmp", {'o', 'l', 'd'});
      dir.Write("walk/01.bmp", {'o', 'l', 'd', '1'});
    }
    // Taken before the fork, so it shows the state that the killed child must leave behind.
    const auto before = testing::Snapshot(dir);
    // The child works on its own copy of the fixture but on the same files. The handler it sets
    // and the pumps it counts do not reach the parent.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // Killed as the last frame is written, before anything is renamed.
      ui.onProcessMessages = [this] {
        // The TIL file has two frames, so the second pump belongs to the last one. SIGKILL cannot
        // be caught, and so no destructor or cleanup code gets to run.
        if (ui.pumps == 2) kill(getpid(), SIGKILL);
      };
      TilToFrames(dir.Path("walk.til"), ui);
      // Reached only if the kill did not happen. _exit skips destructors, which would otherwise
      // delete the temporary folder under the parent; the parent then sees a normal exit and fails
      // its check for the signal.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const std::vector<std::string> leftovers = testing::Temporaries(dir);
    // Without leftovers the kill may have come too early or too late, and an unchanged folder
    // would prove nothing.
    EXPECT_FALSE(leftovers.empty()) << "the kill came while temporaries existed";
    EXPECT_EQ(testing::SnapshotWithoutTemporaries(dir), before);
    fs::remove_all(dir.Path("walk"));
    // The temporaries lie outside the walk folder as well as inside it, so those still there are
    // removed one by one before the next pass.
    for (const std::string& temporary : leftovers) fs::remove_all(dir.Root() / temporary);
  }
#endif
}

// An ordinary TIL file of `count` empty frames, its data block packed: a few
// bytes that describe frame files of any size. The block is made directly:
// scanning that many frames would take long, and the result is known.
Bytes EmptyFramesTil(std::int32_t width, std::int32_t height, std::size_t count) {
  // Each frame takes 6 bytes: an offset of 4 in the index and a body of 2, 0xFF and 0. For two
  // frames the index holds 8 and 10, and the block is 12 bytes long.
  Bytes block(count * 6);
  for (std::size_t i = 0; i < count; ++i) {
    StoreU32(&block[4 * i], static_cast<std::uint32_t>(4 * count + 2 * i));
    block[4 * count + 2 * i] = 0xFF;
  }
  Bytes til(til::DataOffset, 0);
  StoreU32(&til[til::DataOffsetField], til::DataOffset);
  StoreU32(&til[til::SignatureField], til::Signature);
  StoreI32(&til[til::FrameWidthField], width);
  StoreI32(&til[til::FrameHeightField], height);
  // Packs the block onto the end of til, behind the header and the palette, which stays all zero.
  EXPECT_EQ(HuffEncode(block, til), HfStatus::Ok);
  return til;
}

// The frames a TIL file describes are known before any is drawn: when they
// cannot all fit on the disk, nothing is written. A small packed file can
// legally describe millions of empty frames of 255x255 pixels.
TEST_F(TilConversionTest, FramesTheDiskCannotHoldAreRefusedBeforeAnyIsWritten) {
  // Measured before the TIL file is written; that file only makes the space smaller, so the frames
  // still do not fit.
  const std::optional<std::uint64_t> free = FreeSpace(dir.Path());
  ASSERT_TRUE(free.has_value());
  // One 255x255 frame on disk: each row is padded from 255 to 256 bytes, which gives 66358 bytes
  // in all.
  const std::uint64_t frameFile = 1078 + 256 * 255;
  // Twice what fits: other programs may free space while the test runs, and
  // a file that fits after all would be written out in full.
  const std::uint64_t frames = 2 * (*free / frameFile) + 1000;
  // At 2 to the power of 23 frames the unpacked block alone is about 50 MB. The limit is passed
  // when some 278 GB are free.
  if (frames > (std::uint64_t{1} << 23)) {
    GTEST_SKIP() << "the disk has room for " << *free / frameFile
                 << " frame files; a TIL file describing twice as many would take too long to "
                    "make";
  }
  const Bytes til = EmptyFramesTil(255, 255, static_cast<std::size_t>(frames));
  ASSERT_LT(til.size(), frames * 6) << "a small file";
  dir.Write("walk.til", til);
  // A new folder must not appear, and an existing one must keep its old frame, so both are tried
  // with the same file.
  for (const bool existing : {false, true}) {
    if (existing) {
      dir.MakeFolder("walk");
      dir.Write("walk/00.bmp", {'o', 'l', 'd'});
    }
    const auto before = testing::Snapshot(dir);
    FakeUi fresh;
    EXPECT_EQ(TilToFrames(dir.Path("walk.til"), fresh), Outcome::Refused);
    EXPECT_EQ(fresh.messages, std::vector<std::string>{dir.Path("walk") + "\nを書き込めません"});
    EXPECT_EQ(fresh.pumps, 0) << "refused before the first frame";
    EXPECT_EQ(testing::Snapshot(dir), before);
  }
}

// Frame files are written with rows padded to 4 bytes, and their space is
// reckoned so: on a disk with room for the frames' unpadded rows but not for
// their padded ones, nothing is written. A file system of its own keeps the
// free space still while the test runs.
TEST_F(TilConversionTest, FramesThatFitOnlyWithoutRowPaddingAreRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a small tmpfs, which only Linux mounts";
#else
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
  dir.MakeFolder("disk");
  // Declared in the test body, so it is unmounted before the fixture removes the temporary folder
  // that holds the mount point.
  const testing::SmallTmpfs disk(dir.Path("disk"));
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.Error() << ")";
  // Frames a pixel wide: a row of 1 byte, padded to 4.
  constexpr std::int32_t Height = 255;
  // 1333 bytes for a frame without padding and 2098 with it; only the difference between these two
  // makes the test possible.
  constexpr std::uint64_t Unpadded = 1078 + Height;
  constexpr std::uint64_t Padded = 1078 + 4 * Height;
  const std::optional<std::uint64_t> empty = FreeSpace(dir.Path("disk"));
  ASSERT_TRUE(empty.has_value());
  // Halfway between the two reckonings, leaving room for the TIL file itself.
  const std::uint64_t frames = 2 * *empty / (Unpadded + Padded);
  dir.Write("disk/walk.til", EmptyFramesTil(1, Height, static_cast<std::size_t>(frames)));
  const std::optional<std::uint64_t> free = FreeSpace(dir.Path("disk"));
  ASSERT_TRUE(free.has_value());
  // Checked again with the TIL file in place, because it uses some of the space. Unless both hold,
  // a refusal would not show that the padding was counted.
  ASSERT_LE(frames * Unpadded, *free);
  ASSERT_GT(frames * Padded, *free);

  const auto before = testing::Snapshot(dir);
  EXPECT_EQ(TilToFrames(dir.Path("disk/walk.til"), ui), Outcome::Refused);
  EXPECT_EQ(ui.messages, std::vector<std::string>{dir.Path("disk/walk") + "\nを書き込めません"});
  EXPECT_EQ(ui.pumps, 0) << "refused before the first frame";
  EXPECT_EQ(testing::Snapshot(dir), before);
#endif
}

// Real sprite folders through every form and back, each output read back and
// checked. Frames too small for the fixed-frame variant are drawn into 48x96
// frames first.
TEST(TilCorpusTest, SpriteFoldersComeBackPixelForPixel) {
  const fs::path sprites = fs::path(TAVREL_CORPUS_DIR) / "sprites";
  if (!fs::is_directory(sprites)) GTEST_SKIP() << "no sprite corpus at " << sprites;
  int folders = 0;
  for (const auto& entry : fs::directory_iterator(sprites)) {
    if (!entry.is_directory()) continue;
    ++folders;
    const std::string name = entry.path().filename().string();
    std::vector<Bytes> originals;
    // Stops at the first missing number, which is also where FramesToTil ends a series.
    for (std::uint32_t i = 0; fs::exists(entry.path() / FrameFileName(i)); ++i) {
      std::ifstream in(entry.path() / FrameFileName(i), std::ios::binary);
      originals.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(originals.empty()) << name;
    const std::int32_t width = LoadI32(&originals[0][18]);
    const std::int32_t height = LoadI32(&originals[0][22]);
    // The row arithmetic below takes rows of exactly the width, and the sizes of original and
    // result are compared, so sprites whose rows need padding do not fit this test.
    ASSERT_EQ(width % 4, 0) << name << ": rows carry padding";

    for (const bool fixed : {false, true}) {
      for (const bool compress : {false, true}) {
        // Each of the four combinations gets its own folder and fake, so no run meets the output
        // of another.
        TempDir dir;
        FakeUi ui;
        dir.MakeFolder("anim");
        std::vector<Bytes> expected;
        for (std::size_t i = 0; i < originals.size(); ++i) {
          Bytes frame = originals[i];
          if (fixed) {
            ASSERT_LE(width, 48);
            ASSERT_LE(height, 96);
            // Viewer rows of the sprite, set 20 rows down in a 48x96 frame.
            std::vector<std::uint8_t> canvas(48 * 96, 0);
            for (std::int32_t r = 0; r < height; ++r) {
              // The file stores its bottom row first, so viewer row r is stored row height - 1 -
              // r: in a sprite 40 rows high, row 0 comes from stored row 39.
              for (std::int32_t c = 0; c < width; ++c) {
                canvas[static_cast<std::size_t>((r + 20) * 48 + c)] =
                    frame[static_cast<std::size_t>(1078 + (height - 1 - r) * width + c)];
              }
            }
            frame = Frame(48, 96, canvas);
          }
          expected.push_back(frame);
          dir.Write("anim/" + FrameFileName(static_cast<std::uint32_t>(i)), frame);
        }
        const OutputReader verify;
        ASSERT_EQ(FramesToTil(dir.Path("anim/00.bmp"), {.Compress = compress, .FixedFrame = fixed},
                              ui, &verify),
                  Outcome::Converted)
            << name;
        // Moves the sources out of the way. Otherwise the frames would be unpacked over them, and
        // files that were never written could pass as results.
        fs::rename(dir.Path("anim"), dir.Path("source"));
        ASSERT_EQ(TilToFrames(dir.Path("anim.til"), ui, &verify), Outcome::Converted) << name;
        EXPECT_TRUE(ui.messages.empty()) << name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
          const Bytes back = dir.Read("anim/" + FrameFileName(static_cast<std::uint32_t>(i)));
          const std::string what = name + " frame " + std::to_string(i) +
                                   (fixed ? " fixed" : " ordinary") +
                                   (compress ? " packed" : " raw");
          ASSERT_EQ(back.size(), expected[i].size()) << what;
          EXPECT_BYTES_EQ(PixelsOf(expected[i]), PixelsOf(back)) << what;
          // Only the ordinary form carries a palette, and it has one for all frames, taken from
          // the first. Every frame that comes back is therefore compared with the palette of frame
          // 0.
          if (!fixed) {
            EXPECT_BYTES_EQ(PaletteOf(expected[0]), PaletteOf(back)) << what;
          }
        }
        // The number after the last frame must not exist, or the series would come back longer
        // than it went in.
        EXPECT_FALSE(
            dir.Exists("anim/" + FrameFileName(static_cast<std::uint32_t>(expected.size()))));
      }
    }
  }
  // A corpus folder that exists but is empty would skip the loop and pass without having tested a
  // thing.
  EXPECT_GT(folders, 0) << "the sprite corpus holds no folders";
}

}  // namespace
}  // namespace tavrel
