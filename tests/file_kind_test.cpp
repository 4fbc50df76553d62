/*
 * Checks how a file's kind is told from its path alone, from its path and first bytes together,
 * and from what is found on disk. Each row of the table runs through both KindOf overloads, so it
 * shows where content overrides the extension and where it does not. The last test covers KindAt,
 * which is given the result of LookAt along with the path.
 */
#include "formats/file_kind.h"

#include <gtest/gtest.h>

#include "base/little_endian.h"
#include "formats/bmh_format.h"
#include "formats/til_format.h"
#include "io/files.h"
#include "temp_dir.h"

namespace tavrel {
namespace {

Bytes Starting(std::uint16_t first) {
  Bytes bytes(hf::HeaderSize, 0);
  StoreU16(bytes.data(), first);
  return bytes;
}

// The default size is the shortest at which the magic counts; one byte less makes the case where
// it is ignored. The size must still leave room for the four bytes at MagicOffset.
Bytes WithHfMagic(std::size_t size = hf::HeaderSize) {
  Bytes bytes(size, 0);
  StoreU32(bytes.data() + hf::MagicOffset, hf::Magic);
  return bytes;
}

Bytes WithTilSignature() {
  Bytes bytes(til::HeaderSize, 0);
  StoreU32(bytes.data() + til::SignatureField, til::Signature);
  return bytes;
}

struct KindCase {
  const char* Name;
  const char* Path;
  Bytes File;
  FileKind ByName;
  FileKind ByContent;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.Name; }

class KindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindTest, ByExtensionAndByFirstBytes) {
  EXPECT_EQ(KindOf(GetParam().Path), GetParam().ByName);
  EXPECT_EQ(KindOf(GetParam().Path, GetParam().File), GetParam().ByContent);
}

// With no usable signature the extension decides. A TIL name holds even over BM or an HF block,
// while other names give way to a signature: x.bmh starting with BM is a Bmp.
INSTANTIATE_TEST_SUITE_P(
    Cases, KindTest,
    ::testing::Values(
        KindCase{"capitals", "A.BMP", Bytes{}, FileKind::Bmp, FileKind::Bmp},
        KindCase{"mixed case", "a.Bmh", Bytes{}, FileKind::Bmh, FileKind::Bmh},
        KindCase{"no extension", "bmp", Bytes{}, FileKind::Unknown, FileKind::Unknown},
        KindCase{"extension of the folder only", "walk.til/frame", Bytes{}, FileKind::Unknown,
                 FileKind::Unknown},
        // A packed fixed-frame TIL file starts like a BMH file; a raw one
        // like nothing at all.
        KindCase{"a TIL name over an HF block", "x.til", WithHfMagic(), FileKind::Til,
                 FileKind::Til},
        KindCase{"a TIL name over BM", "x.til", Starting(bmp::Signature), FileKind::Til,
                 FileKind::Til},
        KindCase{"BM under a BMH name", "x.bmh", Starting(bmp::Signature), FileKind::Bmh,
                 FileKind::Bmp},
        KindCase{"an HF block under another name", "x.png", WithHfMagic(), FileKind::Unknown,
                 FileKind::Bmh},
        KindCase{"a TIL signature under a BMP name", "x.bmp", WithTilSignature(), FileKind::Bmp,
                 FileKind::Til},
        KindCase{"too short for any signature", "x.bmh", Bytes{'B'}, FileKind::Bmh, FileKind::Bmh},
        KindCase{"an HF magic cut short", "x.bmp", WithHfMagic(hf::HeaderSize - 1), FileKind::Bmp,
                 FileKind::Bmp},
        KindCase{"of no kind", "notes.txt", Bytes{1, 2, 3}, FileKind::Unknown, FileKind::Unknown}));

TEST(KindAtTest, AFolderIsAFolderWhateverItsName) {
  testing::TempDir dir;
  const std::string folder = dir.Path("walk.bmp");
  std::filesystem::create_directory(folder);
  EXPECT_EQ(KindAt(folder, LookAt(folder)), FileKind::Folder);
  const std::string missing = dir.Path("gone.til");
  // Nothing exists at this path, so the name alone decides.
  EXPECT_EQ(KindAt(missing, LookAt(missing)), FileKind::Til);
}

}  // namespace
}  // namespace tavrel
