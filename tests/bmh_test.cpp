#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "base/little_endian.h"
#include "bmp_fixture.h"
#include "byte_compare.h"
#include "convert/bmh_convert.h"
#include "convert/bmh_pieces.h"
#include "fake_ui.h"
#include "formats/bmh_format.h"
#include "formats/bmp.h"
#include "hf_damage.h"
#include "image_compare.h"
#include "status_print.h"
#include "temp_dir.h"

namespace tavrel {
namespace {
namespace fs = std::filesystem;
using testing::FakeUi;
using testing::TempDir;

constexpr const char* Not256 = "\nは２５６色ビットマップファイルではありません";
constexpr const char* NotBmhText = "\nはbmhファイルではありません";

// Data offsets (behind the 14-byte file header) that the BMH writer sets.
bool IsNormalisedField(std::size_t dataOffset) {
  return dataOffset < 4 || (dataOffset >= 12 && dataOffset < 16) ||
         (dataOffset >= 24 && dataOffset < 40);
}

Bytes SpriteLikeBmp(std::int32_t width = 13, std::int32_t height = 7) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), 0);
  for (std::size_t i = 0; i < pixels.size(); i += 3)
    pixels[i] = static_cast<std::uint8_t>(i % 250 + 1);
  return testing::MakeBmp8(width, height, pixels);
}

// A BMP file packed as the conversion packs it.
Bytes Pack(const Bytes& source) {
  BmpHeader header;
  Bytes bmh;
  EXPECT_EQ(ParseBmpHeader(source, source.size(), header), BmpStatus::Ok);
  EXPECT_EQ(BmpToBmhBytes(source, header, bmh), BmhStatus::Ok);
  return bmh;
}

// Every BMP written back has the canonical layout.
void ExpectCanonical(const Bytes& bmp) {
  ASSERT_GE(bmp.size(), bmp::DataOffset);
  EXPECT_EQ(LoadU32(&bmp[bmp::FileSizeField]), bmp.size());
  EXPECT_EQ(LoadU32(&bmp[bmp::PixelOffsetField]), bmp::DataOffset);
  EXPECT_EQ(LoadU32(&bmp[bmp::InfoSizeField]), bmp::InfoHeaderSize);
  EXPECT_EQ(LoadU32(&bmp[bmp::ColoursUsedField]), 256u);
}

// The BMP written back equals the source from offset 14 on but for the
// normalised fields, and carries a rebuilt file header.
void ExpectRestored(const Bytes& source, const Bytes& restored) {
  ASSERT_EQ(restored.size(), source.size());
  EXPECT_EQ(restored[0], 'B');
  EXPECT_EQ(restored[1], 'M');
  EXPECT_EQ(LoadU32(&restored[2]), restored.size());
  EXPECT_EQ(LoadU32(&restored[6]), 0u);
  EXPECT_EQ(LoadU32(&restored[10]), 1078u);
  for (std::size_t i = 14; i < source.size(); ++i) {
    if (!IsNormalisedField(i - 14)) {
      ASSERT_EQ(restored[i], source[i]) << "offset " << i;
    }
  }
  EXPECT_EQ(LoadU32(&restored[14]), 40u);
  EXPECT_EQ(LoadU16(&restored[26]), 1u);
  EXPECT_EQ(LoadU16(&restored[28]), 8u);
  EXPECT_EQ(LoadU32(&restored[38]), 0u);
  EXPECT_EQ(LoadU32(&restored[42]), 0u);
  EXPECT_EQ(LoadU32(&restored[46]), 256u);
  EXPECT_EQ(LoadU32(&restored[50]), 256u);
}

TEST(BmhConversionTest, BmpGoesToBmhAndBackBesideItsSource) {
  TempDir dir;
  Bytes source = SpriteLikeBmp();
  StoreU16(&source[26], 3);      // planes
  StoreU32(&source[50], 7);      // colours important
  StoreU32(&source[6], 0xBEEF);  // reserved words are not kept
  dir.Write("PIC.BMP", source);
  FakeUi ui;

  ASSERT_EQ(BmpToBmh(dir.Path("PIC.BMP"), ui), Outcome::Converted);
  const Bytes bmh = dir.Read("PIC.bmh");
  EXPECT_EQ(LoadU32(&bmh[0]), bmh.size());
  EXPECT_EQ(LoadU32(&bmh[4]), source.size() - 14);
  EXPECT_EQ(LoadU32(&bmh[8]), 17992u);

  dir.MakeFolder("back");
  fs::copy_file(dir.Root() / "PIC.bmh", dir.Root() / "back" / "PIC.BMH");
  ASSERT_EQ(BmhToBmp(dir.Path("back/PIC.BMH"), ui), Outcome::Converted);
  ExpectRestored(source, dir.Read("back/PIC.bmp"));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.questions.empty());
}

// The data a BMH file holds for a source in the canonical layout: the source
// from offset 14 on, with the fields the writer sets.
Bytes CanonicalBmhData(const Bytes& source) {
  Bytes data(source.begin() + bmp::FileHeaderSize, source.end());
  StoreU32(&data[0], 40);
  StoreU16(&data[12], 1);
  StoreU16(&data[14], 8);
  StoreU32(&data[24], 0);
  StoreU32(&data[28], 0);
  StoreU32(&data[32], 256);
  StoreU32(&data[36], 256);
  return data;
}

// Width and height are the pixels' business, not the BMH conversion's: a
// canonical file of any size fields is packed as any other, and comes back.
TEST(BmhConversionTest, SizeFieldsOfNoDrawableImageArePackedAsTheyStand) {
  struct Case {
    const char* Name;
    std::int32_t Width;
    std::int32_t Height;
  };
  for (const Case c :
       {Case{"zero width", 0, 3}, Case{"zero height", 4, 0}, Case{"negative width", -4, 3},
        Case{"lowest height", 4, std::numeric_limits<std::int32_t>::min()}}) {
    SCOPED_TRACE(c.Name);
    Bytes source = SpriteLikeBmp(4, 3);
    StoreI32(&source[bmp::WidthField], c.Width);
    StoreI32(&source[bmp::HeightField], c.Height);
    TempDir dir;
    dir.Write("in.bmp", source);
    FakeUi ui;
    ASSERT_EQ(BmpToBmh(dir.Path("in.bmp"), ui), Outcome::Converted);
    Bytes data;
    ASSERT_EQ(HuffDecode(dir.Read("in.bmh"), data), HfStatus::Ok);
    EXPECT_BYTES_EQ(CanonicalBmhData(source), data);

    dir.MakeFolder("back");
    fs::rename(dir.Root() / "in.bmh", dir.Root() / "back" / "in.bmh");
    ASSERT_EQ(BmhToBmp(dir.Path("back/in.bmh"), ui), Outcome::Converted);
    ExpectRestored(source, dir.Read("back/in.bmp"));
    EXPECT_TRUE(ui.messages.empty());
  }
}

// The file header's size field follows the file, cut or not.
void CutLastRowPadding(Bytes& file, std::int32_t width) {
  file.resize(file.size() - (bmp::RowStride(width) - static_cast<std::size_t>(width)));
  StoreU32(&file[bmp::FileSizeField], static_cast<std::uint32_t>(file.size()));
}

// A file whose last row lacks its padding gets it in the canonical layout, as
// zeros; rows read at the width are not padded.
TEST(BmhConversionTest, PaddedRowsArePackedComplete) {
  struct Case {
    const char* Name;
    bool PadRows;
    std::size_t Zeros;
  };
  for (const Case c : {Case{"last row's padding missing", true, 3},
                       Case{"rows of the width in a file too short for padded ones", false, 0}}) {
    SCOPED_TRACE(c.Name);
    testing::BmpLayout layout;
    layout.PaletteEntries = 16;
    layout.PadRows = c.PadRows;
    Bytes source = testing::MakeBmp8(13, 7, std::vector<std::uint8_t>(13 * 7, 9), layout);
    if (c.PadRows) CutLastRowPadding(source, 13);
    Bytes data;
    ASSERT_EQ(HuffDecode(Pack(source), data), HfStatus::Ok);
    Bytes pixels(source.begin() + LoadU32(&source[bmp::PixelOffsetField]), source.end());
    pixels.resize(pixels.size() + c.Zeros, 0);
    EXPECT_BYTES_EQ(pixels, ByteView(data).subspan(bmp::DataOffset - bmp::FileHeaderSize));
  }
}

constexpr std::int32_t LargeWidth = 3001;
constexpr std::int32_t LargeHeight = 3000;

// Noise: codes of 8 bits, a payload longer than the window it is read through.
std::vector<std::uint8_t> Noise() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(LargeWidth) * LargeHeight);
  std::mt19937 random(7);
  for (std::uint8_t& pixel : pixels) pixel = static_cast<std::uint8_t>(random() >> 24);
  return pixels;
}

// Each value half as frequent as the one before: codes of many lengths, so a
// piece's payload is known only at the most, and the window moves on with
// bytes still to decode, the last time too, when it reaches the payload's end.
std::vector<std::uint8_t> Skewed() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(LargeWidth) * LargeHeight);
  std::mt19937 random(7);
  for (std::uint8_t& pixel : pixels) {
    pixel = static_cast<std::uint8_t>(std::countr_zero(random() | 1u << 24));
  }
  return pixels;
}

struct LargeImage {
  const char* Name;
  testing::BmpLayout Layout;
  std::vector<std::uint8_t> (*Pixels)();
  bool LastRowUnpadded = false;  // the file ends with the last row's pixels
};

// Images from 8 MiB on are packed piece by piece as they are read, and
// unpacked piece by piece as they are written: the files are those the whole
// image in memory gives, whatever the layout, and a damaged one replaces
// nothing.
TEST(BmhConversionTest, LargeImagesConvertAsWholeOnesDo) {
  testing::BmpLayout odd;
  odd.InfoSize = 124;
  odd.PaletteEntries = 40;
  odd.Gap = 13;
  odd.Trailing = 5;
  testing::BmpLayout oddEndingInPixels = odd;
  oddEndingInPixels.Trailing = 0;
  for (const LargeImage& c :
       {LargeImage{"noise", testing::BmpLayout{}, Noise},
        LargeImage{"noise, v5 header, short palette, gap, trailing bytes", odd, Noise},
        LargeImage{"skewed values", testing::BmpLayout{}, Skewed},
        LargeImage{"noise, v5 header, short palette, gap, last row unpadded", oddEndingInPixels,
                   Noise, true}}) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    Bytes source = testing::MakeBmp8(LargeWidth, LargeHeight, c.Pixels(), c.Layout);
    if (c.LastRowUnpadded) CutLastRowPadding(source, LargeWidth);
    ASSERT_GE(source.size(), std::size_t{8} << 20);
    dir.Write("big.bmp", source);
    FakeUi ui;
    ASSERT_EQ(BmpToBmh(dir.Path("big.bmp"), ui), Outcome::Converted);
    const Bytes bmh = Pack(source);
    EXPECT_BYTES_EQ(bmh, dir.Read("big.bmh"));

    TempDir back;
    back.Write("big.bmh", bmh);
    ASSERT_EQ(BmhToBmp(back.Path("big.bmh"), ui), Outcome::Converted);
    Bytes bmp;
    ASSERT_EQ(BmhToBmpBytes(bmh, bmp), BmhStatus::Ok);
    EXPECT_BYTES_EQ(bmp, back.Read("big.bmp"));
    // Every row comes back whole, its padding too.
    EXPECT_GE(bmp.size(), bmp::DataOffset + bmp::RowStride(LargeWidth) * LargeHeight);
    EXPECT_TRUE(ui.messages.empty());

    // The last code runs past the payload's end: found in the last piece.
    back.Write("big.bmh", testing::WithoutLastPayloadByte(bmh));
    EXPECT_EQ(BmhToBmp(back.Path("big.bmh"), ui), Outcome::Refused);
    EXPECT_EQ(ui.messages, std::vector<std::string>{back.Path("big.bmh") + "\nerror in decord"});
    EXPECT_BYTES_EQ(bmp, back.Read("big.bmp"));
    EXPECT_EQ(back.List(), (std::vector<std::string>{"big.bmh", "big.bmp"}));
  }
}

// A file whose headers changed after they were judged, to a palette longer
// than the head read for it, is refused, not read past that head.
TEST(BmhConversionTest, LargeImageWhoseHeadersChangedIsRefused) {
  const std::vector<std::uint8_t> pixels(std::size_t{3000} * 3000, 7);
  testing::BmpLayout shortPalette;
  shortPalette.PaletteEntries = 16;
  const Bytes judged = testing::MakeBmp8(3000, 3000, pixels, shortPalette);
  const Bytes onDisk = testing::MakeBmp8(3000, 3000, pixels);
  BmpHeader header;
  ASSERT_EQ(ParseBmpHeader(judged, judged.size(), header), BmpStatus::Ok);
  TempDir dir;
  dir.Write("big.bmp", onDisk);
  FileReader file;
  ASSERT_EQ(file.Open(dir.Path("big.bmp")), FileStatus::Ok);
  FakeUi ui;
  EXPECT_EQ(PackBmpInPieces(dir.Path("big.bmp"), file, header, dir.Path("big.bmh"), ui),
            Outcome::Refused);
  EXPECT_EQ(ui.messages, std::vector<std::string>{dir.Path("big.bmp") + "\nを読み込めません"});
  EXPECT_EQ(dir.List(), std::vector<std::string>{"big.bmp"});
}

// A large file replaced under its name after its head was judged: every
// piece still comes from the file that was judged, never some from the
// other. (Where the open file keeps its name, the replacing fails and the
// same holds.)
TEST(BmhConversionTest, LargeImageReplacedAfterItsHeadWasJudgedIsPackedAsJudged) {
  std::vector<std::uint8_t> pixels(std::size_t{3000} * 3000);
  std::mt19937 random(3);
  for (std::uint8_t& pixel : pixels) pixel = static_cast<std::uint8_t>(random() >> 28);
  const Bytes original = testing::MakeBmp8(3000, 3000, pixels);
  for (std::uint8_t& pixel : pixels) pixel ^= 0x0F;
  const Bytes replacement = testing::MakeBmp8(3000, 3000, pixels);
  TempDir dir;
  dir.Write("big.bmp", original);
  dir.Write("other.bmp", replacement);

  FileReader file;
  ASSERT_EQ(file.Open(dir.Path("big.bmp")), FileStatus::Ok);
  Bytes head;
  ASSERT_EQ(file.ReadHead(BmpHeaderBytes, head), FileStatus::Ok);
  BmpHeader header;
  ASSERT_EQ(ParseBmpHeader(head, file.Size(), header), BmpStatus::Ok);
  std::error_code replacing;
  fs::rename(dir.Root() / "other.bmp", dir.Root() / "big.bmp", replacing);

  FakeUi ui;
  ASSERT_EQ(PackBmpInPieces(dir.Path("big.bmp"), file, header, dir.Path("big.bmh"), ui),
            Outcome::Converted);
  EXPECT_BYTES_EQ(Pack(original), dir.Read("big.bmh"));
  EXPECT_TRUE(ui.messages.empty());
}

TEST(BmhConversionTest, SameSourceGivesIdenticalFiles) {
  TempDir dir;
  dir.Write("a.bmp", SpriteLikeBmp(64, 64));
  FakeUi ui;
  ASSERT_EQ(BmpToBmh(dir.Path("a.bmp"), ui), Outcome::Converted);
  const Bytes first = dir.Read("a.bmh");
  ASSERT_EQ(BmpToBmh(dir.Path("a.bmp"), ui), Outcome::Converted);
  EXPECT_BYTES_EQ(first, dir.Read("a.bmh"));
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0].Text, dir.Path("a.bmh") + "\nは存在します。上書きしますか");
  EXPECT_EQ(ui.questions[0].Kind, QuestionKind::Information);
}

TEST(BmhConversionTest, ExtensionlessSourceGetsTheExtensionAppended) {
  TempDir dir;
  dir.Write("noext", SpriteLikeBmp());
  FakeUi ui;
  ASSERT_EQ(BmpToBmh(dir.Path("noext"), ui), Outcome::Converted);
  EXPECT_TRUE(dir.Exists("noext.bmh"));
}

struct RejectedSource {
  const char* Name;
  Bytes Content;
};

TEST(BmhConversionTest, RefusedSourcesLeaveAnAcceptedOverwriteUntouched) {
  const Bytes good = SpriteLikeBmp();
  Bytes notBm = good;
  notBm[0] = 'b';
  const std::vector<RejectedSource> sources = {
      {"24 bits", testing::MakeBmpOfDepth(24, 5, 5)},
      {"4 bits", testing::MakeBmpOfDepth(4, 5, 5)},
      {"1 bit", testing::MakeBmpOfDepth(1, 5, 5)},
      {"not BM", notBm},
      {"empty", {}},
      {"file header only", Bytes(good.begin(), good.begin() + 14)},
      {"one byte short of the headers", Bytes(good.begin(), good.begin() + 53)},
  };
  for (const RejectedSource& source : sources) {
    TempDir dir;
    dir.Write("x.bmp", source.Content);
    const Bytes previous = {'o', 'l', 'd'};
    dir.Write("x.bmh", previous);
    FakeUi ui;  // answers Yes
    EXPECT_EQ(BmpToBmh(dir.Path("x.bmp"), ui), Outcome::Refused) << source.Name;
    EXPECT_EQ(ui.messages, std::vector<std::string>{dir.Path("x.bmp") + Not256}) << source.Name;
    EXPECT_EQ(dir.Read("x.bmh"), previous) << source.Name;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"x.bmh", "x.bmp"})) << source.Name;
  }
}

TEST(BmhConversionTest, DeclinedQuestionReadsAndChangesNothing) {
  for (const char* source : {"a.bmp", "a.bmh"}) {
    TempDir dir;
    const std::string output = std::string(source) == "a.bmp" ? "a.bmh" : "a.bmp";
    dir.Write(source, {1, 2, 3});  // would be refused if it were read
    dir.Write(output, {9, 9});
    FakeUi ui;
    ui.defaultAnswer = false;
    const Outcome outcome = std::string(source) == "a.bmp" ? BmpToBmh(dir.Path(source), ui)
                                                           : BmhToBmp(dir.Path(source), ui);
    EXPECT_EQ(outcome, Outcome::Declined);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].Text, dir.Path(output) + "\nは存在します。上書きしますか");
    EXPECT_EQ(dir.Read(output), (Bytes{9, 9}));
  }
}

TEST(BmhConversionTest, FolderOfTheOutputsNameRaisesNoQuestionAndFailsTheWrite) {
  TempDir dir;
  dir.Write("a.bmp", SpriteLikeBmp());
  dir.MakeFolder("a.bmh");
  FakeUi ui;
  EXPECT_EQ(BmpToBmh(dir.Path("a.bmp"), ui), Outcome::Refused);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(ui.messages, std::vector<std::string>{dir.Path("a.bmh") + "\nを書き込めません"});
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bmh", "a.bmp"}));
}

// Any name that stands where the output goes is asked about, a link that
// leads nowhere too; declined, it stays as it was.
TEST(BmhConversionTest, DanglingLinkAtTheOutputIsAskedAbout) {
  if (!testing::SymlinksAvailable) GTEST_SKIP() << testing::NoSymlinks;
  TempDir dir;
  dir.Write("a.bmp", SpriteLikeBmp());
  fs::create_symlink(dir.Root() / "nowhere", dir.Root() / "a.bmh");
  FakeUi ui;
  ui.defaultAnswer = false;
  EXPECT_EQ(BmpToBmh(dir.Path("a.bmp"), ui), Outcome::Declined);
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0].Text, dir.Path("a.bmh") + "\nは存在します。上書きしますか");
  EXPECT_TRUE(fs::is_symlink(dir.Root() / "a.bmh"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bmh", "a.bmp"}));
}

TEST(BmhConversionTest, ReadOnlyOutputIsNotReplaced) {
  TempDir dir;
  dir.Write("a.bmp", SpriteLikeBmp());
  dir.Write("a.bmh", {7});
  fs::permissions(dir.Root() / "a.bmh", fs::perms::owner_read | fs::perms::group_read);
  FakeUi ui;
  EXPECT_EQ(BmpToBmh(dir.Path("a.bmp"), ui), Outcome::Refused);
  EXPECT_EQ(ui.messages, std::vector<std::string>{dir.Path("a.bmh") + "\nを書き込めません"});
  EXPECT_EQ(dir.Read("a.bmh"), Bytes{7});
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.bmh", "a.bmp"}));
}

TEST(BmhConversionTest, MissingSourceIsReportedByName) {
  TempDir dir;
  FakeUi ui;
  EXPECT_EQ(BmhToBmp(dir.Path("gone.bmh"), ui), Outcome::Refused);
  EXPECT_EQ(ui.messages, std::vector<std::string>{dir.Path("gone.bmh") + "\nを読み込めません"});
}

TEST(BmhReadTest, WrongMagicOrShortFileIsNotBmh) {
  const Bytes good = Pack(SpriteLikeBmp());
  Bytes magicTail = good;
  magicTail[10] = 1;
  Bytes lowerCase = good;
  lowerCase[8] = 'h';
  const std::vector<Bytes> files = {
      magicTail, lowerCase, Bytes(good.begin(), good.begin() + 11), {}};
  for (const Bytes& file : files) {
    TempDir dir;
    dir.Write("x.bmh", file);
    dir.Write("x.bmp", {5});
    FakeUi ui;
    EXPECT_EQ(BmhToBmp(dir.Path("x.bmh"), ui), Outcome::Refused);
    EXPECT_EQ(ui.messages, std::vector<std::string>{dir.Path("x.bmh") + NotBmhText});
    EXPECT_EQ(dir.Read("x.bmp"), Bytes{5});
  }
}

TEST(BmhReadTest, DamagedBlockWritesNothingAndKeepsTheOldOutput) {
  const Bytes bmh = Pack(SpriteLikeBmp());
  Bytes cut(bmh.begin(), bmh.end() - 1);
  Bytes absurd = bmh;
  StoreI32(&absurd[4], 0x7FFFFFF0);
  StoreI32(&absurd[24], 0x7FFFFFF0);
  for (const Bytes& file : {cut, absurd}) {
    TempDir dir;
    dir.Write("x.bmh", file);
    dir.Write("x.bmp", {5});
    FakeUi ui;
    EXPECT_EQ(BmhToBmp(dir.Path("x.bmh"), ui), Outcome::Refused);
    EXPECT_EQ(ui.messages, std::vector<std::string>{dir.Path("x.bmh") + "\nerror in decord"});
    EXPECT_EQ(dir.Read("x.bmp"), Bytes{5});
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"x.bmh", "x.bmp"}));
  }
}

// Every cut and every single changed byte: a refusal or a BMP, never a crash
// or a sanitizer report, and never output after a refusal.
TEST(BmhReadTest, DamagedFilesAreRefusedOrRead) {
  const Bytes bmh = Pack(SpriteLikeBmp(6, 4));
  Bytes bmp;
  for (std::size_t length = 0; length < bmh.size(); ++length) {
    EXPECT_NE(BmhToBmpBytes(ByteView(bmh.data(), length), bmp), BmhStatus::Ok) << length;
    EXPECT_TRUE(bmp.empty());
  }
  for (std::size_t at = 0; at < bmh.size(); ++at) {
    for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      Bytes damaged = bmh;
      damaged[at] = static_cast<std::uint8_t>(value);
      if (BmhToBmpBytes(damaged, bmp) == BmhStatus::Ok) {
        EXPECT_EQ(bmp.size(), static_cast<std::size_t>(LoadI32(&damaged[4])) + 14);
      } else {
        EXPECT_TRUE(bmp.empty());
      }
    }
  }
}

// External images: the 8-bit ones our reader accepts go to BMH and back with
// every pixel and colour, each output read back and checked; the rest are
// refused with a message.
TEST(BmhCorpusTest, BmpSuiteImagesConvertOrAreRefused) {
  const fs::path suite = fs::path(TAVREL_CORPUS_DIR) / "bmpsuite";
  if (!fs::is_directory(suite)) GTEST_SKIP() << "no BMP suite at " << suite;
  int converted = 0;
  for (const auto& entry : fs::recursive_directory_iterator(suite)) {
    if (entry.path().extension() != ".bmp") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().string());
    BmpHeader header;
    const bool accepted = ParseBmpHeader(source, source.size(), header) == BmpStatus::Ok;

    TempDir dir;
    dir.Write("in.bmp", source);
    FakeUi ui;
    const OutputReader verify;
    const Outcome outcome = BmpToBmh(dir.Path("in.bmp"), ui, &verify);
    if (!accepted) {
      EXPECT_EQ(outcome, Outcome::Refused);
      EXPECT_EQ(ui.messages.size(), 1u);
      continue;
    }
    ASSERT_EQ(outcome, Outcome::Converted);
    dir.MakeFolder("back");
    fs::rename(dir.Root() / "in.bmh", dir.Root() / "back" / "in.bmh");
    ASSERT_EQ(BmhToBmp(dir.Path("back/in.bmh"), ui, &verify), Outcome::Converted);
    const Bytes restored = dir.Read("back/in.bmp");
    ExpectCanonical(restored);
    BmpImage image;
    if (ReadBmp(source, image) == BmpStatus::Ok) {
      EXPECT_SAME_COLOURS(source, restored);
    } else {
      // Damaged pixel data is carried as it stands and reads the same.
      BmpImage back;
      EXPECT_EQ(ReadBmp(restored, back), ReadBmp(source, image));
    }
    EXPECT_TRUE(ui.messages.empty());
    ++converted;
  }
  EXPECT_GT(converted, 0);
}

}  // namespace
}  // namespace tavrel
