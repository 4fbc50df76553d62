// libtavrel through its C interface: the bytes tavrel-cli writes, a status
// for each way an input can be wrong with nothing written, and threads.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bmp_fixture.h"
#include "run_process.h"
#include "tavrel.h"
#include "temp_dir.h"

namespace tavrel {
namespace {

using testing::MakeBmp8;
using testing::TempDir;

// A buffer handed out by the library, given back when it goes.
struct Buffer {
  // Starts null and zero-sized, because the destructor runs even when the call that should have
  // filled it failed or was not reached.
  tavrel_buffer Bytes{};
  ~Buffer() { tavrel_buffer_free(&Bytes); }
  // The copy owns its bytes, so it can outlive the library's memory. An empty buffer gives an
  // empty vector, since both ends of the range are then null.
  tavrel::Bytes Copy() const { return tavrel::Bytes(Bytes.data, Bytes.data + Bytes.size); }
};

// Owns a handle from one of the open calls. The tests pass `&picture.Handle` as the out parameter,
// and a failed open leaves the destructor a null handle to free.
struct OpenPicture {
  tavrel_picture* Handle = nullptr;
  ~OpenPicture() { tavrel_picture_free(Handle); }
};

// tavrel-cli, answering yes and showing no progress, on `args` in `folder`.
void RunCli(const TempDir& dir, std::vector<std::string> args) {
  // A folder of its own, so that what RunProcess puts there does not mix with the files in `dir`.
  TempDir scratch;
  args.insert(args.begin(), {"-y", "-q"});
  const testing::ProcessRun run =
      testing::RunProcess(TAVREL_CLI_PATH, args, dir.Path(), scratch.Path());
  // ASSERT_EQ returns from this helper, not from the test that called it. After a failed run the
  // test goes on, and its later comparisons may fail as well.
  ASSERT_EQ(run.Status, 0) << run.Err;
}

// What tavrel-cli prints on standard output for `args` in `folder`, whatever its exit status.
std::string CliOutput(const TempDir& dir, const std::vector<std::string>& args) {
  TempDir scratch;
  return testing::RunProcess(TAVREL_CLI_PATH, args, dir.Path(), scratch.Path()).Out;
}

// Frames of `width` x `height`, top row first, zero around a shape that
// moves from frame to frame, as sprites are.
std::vector<std::uint8_t> SpriteFrame(std::int32_t width, std::int32_t height, int frame) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), 0);
  for (std::int32_t y = height / 4; y < height * 3 / 4; ++y) {
    // The shape moves three columns right per frame and is clipped at the right edge. At 13 x 7,
    // frame 1 covers rows 1 to 4 and columns 3 to 8.
    for (std::int32_t x = frame * 3; x < width / 2 + frame * 3 && x < width; ++x) {
      // Values run from 1 to 40, with zeros scattered inside the shape. At 13 x 7 in frame 1, x=3,
      // y=1 gives 25 % 5 == 0 and so 0, while x=4, y=1 gives 32 % 5 == 2 and so 1 + 5 = 6.
      pixels[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint8_t>((x * 7 + y * 3 + frame) % 5 == 0 ? 0 : 1 + (x + y) % 40);
    }
  }
  return pixels;
}

// What Open copies out of a picture, so that tests can use it after the handle is freed. The
// palette is 256 entries of four bytes, and a frame is one byte per pixel.
struct Decoded {
  tavrel_picture_info Info{};
  std::array<std::uint8_t, 1024> Palette{};
  std::vector<Bytes> Frames;
};

// Uses EXPECT because ASSERT macros need a function that returns void. If no handle comes back,
// the result has no frames, which is why callers check the frame count before indexing.
Decoded Open(const std::string& path, tavrel_kind hint) {
  OpenPicture picture;
  Decoded decoded;
  EXPECT_EQ(tavrel_open_file(path.c_str(), hint, &picture.Handle), TAVREL_OK) << path;
  if (picture.Handle == nullptr) return decoded;
  EXPECT_EQ(tavrel_picture_get_info(picture.Handle, &decoded.Info), TAVREL_OK);
  EXPECT_EQ(tavrel_picture_get_palette(picture.Handle, decoded.Palette.data()), TAVREL_OK);
  for (std::uint32_t k = 0; k < decoded.Info.frame_count; ++k) {
    // The sides are widened before they are multiplied, so the product is formed in size_t. The
    // library is told this size along with the pointer.
    Bytes frame(static_cast<std::size_t>(decoded.Info.width) *
                static_cast<std::size_t>(decoded.Info.height));
    EXPECT_EQ(tavrel_picture_get_frame(picture.Handle, k, frame.data(), frame.size()), TAVREL_OK);
    decoded.Frames.push_back(std::move(frame));
  }
  return decoded;
}

// The command line runs first, in both directions, and its files are the reference. The memory
// calls, the write calls fed with decoded pixels, and the save call must all reproduce them.
TEST(CInterfaceTest, BmpAndBmhGiveTheBytesOfTheCommandLine) {
  TempDir dir;
  const std::int32_t width = 13, height = 7;
  const std::vector<std::uint8_t> pixels = SpriteFrame(width, height, 1);
  const Bytes bmp = MakeBmp8(width, height, pixels);
  // Outputs land beside their input under the same stem, so converting back inside "cli" would
  // overwrite the source hero.bmp. Separate folders keep the three sets apart.
  for (const char* folder : {"cli", "back", "api"}) dir.MakeFolder(folder);
  dir.Write("cli/hero.bmp", bmp);
  RunCli(dir, {"cli/hero.bmp"});
  const Bytes cliBmh = dir.Read("cli/hero.bmh");
  dir.Write("back/hero.bmh", cliBmh);
  RunCli(dir, {"back/hero.bmh"});
  // The expected BMP is the one tavrel-cli writes back, not the source `bmp`. The test does not
  // require those two to be the same bytes.
  const Bytes cliBmp = dir.Read("back/hero.bmp");

  Buffer packed, unpacked;
  ASSERT_EQ(tavrel_pack_bmh(bmp.data(), bmp.size(), &packed.Bytes), TAVREL_OK);
  EXPECT_EQ(packed.Copy(), cliBmh);
  ASSERT_EQ(tavrel_unpack_bmh(cliBmh.data(), cliBmh.size(), &unpacked.Bytes), TAVREL_OK);
  EXPECT_EQ(unpacked.Copy(), cliBmp);

  // Pixels and palette read back write the same files, in memory and to paths.
  const Decoded decoded = Open(dir.Path("cli/hero.bmh"), TAVREL_KIND_UNKNOWN);
  EXPECT_EQ(decoded.Info.kind, TAVREL_KIND_BMH);
  ASSERT_EQ(decoded.Frames.size(), 1u);
  EXPECT_EQ(decoded.Frames[0], Bytes(pixels.begin(), pixels.end()));
  // The image borrows the palette pointer, so `decoded` has to stay alive through the write and
  // save calls below.
  const tavrel_image image{width, height, decoded.Palette.data()};
  Buffer bmh, standard;
  ASSERT_EQ(tavrel_write_bmh(&image, decoded.Frames[0].data(), &bmh.Bytes), TAVREL_OK);
  EXPECT_EQ(bmh.Copy(), cliBmh);
  ASSERT_EQ(tavrel_write_bmp(&image, decoded.Frames[0].data(), &standard.Bytes), TAVREL_OK);
  EXPECT_EQ(standard.Copy(), cliBmp);
  const std::string saved = dir.Path("api/hero.bmh");
  // The last argument 0 forbids replacing a file. It succeeds here because nothing has been
  // written to "api" yet.
  ASSERT_EQ(tavrel_save_bmh(saved.c_str(), &image, decoded.Frames[0].data(), 0), TAVREL_OK);
  EXPECT_EQ(dir.Read("api/hero.bmh"), cliBmh);
}

// One way to write a TIL file. The two flags choose both the command line switches and the library
// options, so the two sides cannot drift apart.
struct TilForm {
  const char* Name;
  bool Packed;
  bool Fixed;
};

// For each form, tavrel-cli packs a folder of three frames and the library must write the same
// bytes to memory and to a path. The file is then taken apart by both, and the frames compared
// with each other and with the source pixels.
TEST(CInterfaceTest, FramesAndTilGiveTheBytesOfTheCommandLineInAllFourForms) {
  const TilForm forms[] = {{"packed", true, false},
                           {"raw", false, false},
                           {"fixed packed", true, true},
                           {"fixed raw", false, true}};
  for (const TilForm& form : forms) {
    SCOPED_TRACE(form.Name);
    TempDir dir;
    // The fixed forms accept just this frame size; another gives TAVREL_FIXED_FRAME_SIZE, as the
    // status table shows. The ordinary forms use it too, so one set of expectations serves all
    // four.
    const std::int32_t width = 48, height = 96;
    std::vector<Bytes> frames;
    for (const char* folder : {"walk", "api", "back"}) dir.MakeFolder(folder);
    for (int k = 0; k < 3; ++k) {
      const std::vector<std::uint8_t> frame = SpriteFrame(width, height, k);
      frames.emplace_back(frame.begin(), frame.end());
      // The name is "0" plus the index, giving 00.bmp to 02.bmp. More than ten frames would need
      // real two-digit formatting, here and where the files are read back.
      dir.Write("walk/0" + std::to_string(k) + ".bmp", MakeBmp8(width, height, frame));
    }
    std::vector<std::string> args = {"--til", "walk"};
    if (!form.Packed) args.push_back("--no-compress");
    if (form.Fixed) args.push_back("--fixed");
    RunCli(dir, args);
    const Bytes cliTil = dir.Read("walk.til");

    // A TIL write takes one palette for all its frames. The one from the first BMP file serves, as
    // the three files are made the same way apart from their pixels.
    const Decoded first = Open(dir.Path("walk/00.bmp"), TAVREL_KIND_UNKNOWN);
    const tavrel_image image{width, height, first.Palette.data()};
    // These pointers lead into the vectors held by `frames`, which must not be changed or resized
    // while the write and save calls use them.
    std::vector<const std::uint8_t*> framePixels;
    for (const Bytes& frame : frames) framePixels.push_back(frame.data());
    // The first field asks for raw output, hence the negation, and the second for fixed frames.
    // The "raw" form gives {1, 0}, matching --no-compress without --fixed.
    const tavrel_til_options options{!form.Packed, form.Fixed};
    Buffer til;
    ASSERT_EQ(
        tavrel_write_til(&image, framePixels.data(), framePixels.size(), &options, &til.Bytes),
        TAVREL_OK);
    EXPECT_EQ(til.Copy(), cliTil);
    const std::string saved = dir.Path("api/walk.til");
    ASSERT_EQ(
        tavrel_save_til(saved.c_str(), &image, framePixels.data(), framePixels.size(), &options, 0),
        TAVREL_OK);
    EXPECT_EQ(dir.Read("api/walk.til"), cliTil);

    // The TIL file's frames, opened and written as BMP files, are the frame
    // files tavrel-cli makes of it.
    dir.Write("back/walk.til", cliTil);
    // Splitting a TIL file writes its frames to a folder named after it. Working in "back" puts
    // them in back/walk, away from the source frames in walk.
    RunCli(dir, {"back/walk.til"});
    const Decoded opened = Open(dir.Path("back/walk.til"), TAVREL_KIND_UNKNOWN);
    EXPECT_EQ(opened.Info.kind, TAVREL_KIND_TIL);
    EXPECT_EQ(opened.Info.variant, form.Fixed ? TAVREL_VARIANT_FIXED : TAVREL_VARIANT_ORDINARY);
    EXPECT_EQ(opened.Info.packed != 0, form.Packed);
    // An ASSERT, since the loop below indexes `opened.Frames` by the count of `frames`.
    ASSERT_EQ(opened.Frames.size(), frames.size());
    // Size and palette now come from the TIL file itself, so the BMP comparison also covers what
    // the file kept of them.
    const tavrel_image read{opened.Info.width, opened.Info.height, opened.Palette.data()};
    for (std::size_t k = 0; k < frames.size(); ++k) {
      EXPECT_EQ(opened.Frames[k], frames[k]) << "frame " << k;
      // Declared inside the loop so that a frame's buffer is freed before the next frame is
      // written.
      Buffer frameFile;
      ASSERT_EQ(tavrel_write_bmp(&read, opened.Frames[k].data(), &frameFile.Bytes), TAVREL_OK);
      EXPECT_EQ(frameFile.Copy(), dir.Read("back/walk/0" + std::to_string(k) + ".bmp"));
    }
  }
}

// Each status the library gives, from a small input, and what the caller
// then holds: nothing handed out, nothing written.
struct StatusCase {
  const char* Name;
  tavrel_status Expected;
  // Makes the call in `dir`, where it may only write "out.*".
  tavrel_status (*Call)(const TempDir& dir, tavrel_buffer& out);
};

// The valid BMP file that most BMP cases damage in one place. Its rows are four bytes wide, so
// they need no padding and the pixels take exactly eight bytes.
Bytes Canonical() { return MakeBmp8(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}); }

// For opens that are expected to fail. A successful open would fail the check below, and its
// handle would not be freed.
tavrel_status OpenBytes(const Bytes& bytes, tavrel_kind hint) {
  // The pointer starts as its own address, which is not null. Had it started null, a library that
  // left it untouched on failure would pass unnoticed.
  tavrel_picture* picture = reinterpret_cast<tavrel_picture*>(&picture);  // must become NULL
  const tavrel_status status = tavrel_open_memory(bytes.data(), bytes.size(), hint, &picture);
  EXPECT_EQ(picture, nullptr);
  return status;
}

// Works on its own copy and overwrites four bytes in place. `at` + 4 must lie within the bytes, as
// nothing here checks it.
Bytes WithU32(Bytes bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
  return bytes;
}

Bytes PackedBmh() {
  tavrel_buffer bmh{};
  const Bytes bmp = Canonical();
  EXPECT_EQ(tavrel_pack_bmh(bmp.data(), bmp.size(), &bmh), TAVREL_OK);
  Bytes bytes(bmh.data, bmh.data + bmh.size);
  tavrel_buffer_free(&bmh);
  return bytes;
}

// Every entry is zero, whatever the name says. The cases that use it are expected to be refused,
// so its colours do not matter.
const std::array<std::uint8_t, 1024> Grey{};

// Rows are independent, as the test gives each a new folder and an empty buffer. A row that has no
// use for `out` leaves it alone, and the checks for an empty buffer still hold.
const StatusCase StatusCases[] = {
    {"null output", TAVREL_INVALID_ARGUMENT,
     [](const TempDir&, tavrel_buffer&) {
       const Bytes bmp = Canonical();
       return tavrel_pack_bmh(bmp.data(), bmp.size(), nullptr);
     }},
    {"frame past the last", TAVREL_INVALID_ARGUMENT,
     [](const TempDir&, tavrel_buffer&) {
       const Bytes bmp = Canonical();
       tavrel_picture* picture = nullptr;
       EXPECT_EQ(tavrel_open_memory(bmp.data(), bmp.size(), TAVREL_KIND_UNKNOWN, &picture),
                 TAVREL_OK);
       std::array<std::uint8_t, 8> pixels{};
       // The file holds one picture, so index 0 is the last valid one. The size 8 is right for 4 x
       // 2 pixels, which leaves the index as the reason for the refusal.
       const tavrel_status status = tavrel_picture_get_frame(picture, 1, pixels.data(), 8);
       tavrel_picture_free(picture);
       return status;
     }},
    {"neither BMP, BMH nor TIL", TAVREL_NOT_IMAGE,
     [](const TempDir&, tavrel_buffer&) { return OpenBytes(Bytes(40, 7), TAVREL_KIND_UNKNOWN); }},
    {"no BM signature", TAVREL_NOT_BMP,
     [](const TempDir&, tavrel_buffer& out) {
       Bytes bmp = Canonical();
       // Packing expects a BMP file, so a broken signature gives this status. The row above opens
       // unknown bytes without a hint and gets TAVREL_NOT_IMAGE instead.
       bmp[0] = 'X';
       return tavrel_pack_bmh(bmp.data(), bmp.size(), &out);
     }},
    {"24 bits per pixel", TAVREL_NOT_256_COLOUR,
     [](const TempDir&, tavrel_buffer& out) {
       const Bytes bmp = testing::MakeBmpOfDepth(24, 2, 2);
       return tavrel_pack_bmh(bmp.data(), bmp.size(), &out);
     }},
    {"width 0 to write", TAVREL_BAD_IMAGE_SIZE,
     [](const TempDir& dir, tavrel_buffer&) {
       const std::string path = dir.Path("out.bmh");
       const std::uint8_t pixel = 0;
       const tavrel_image image{0, 1, Grey.data()};
       return tavrel_save_bmh(path.c_str(), &image, &pixel, 0);
     }},
    {"width 0 to draw", TAVREL_BAD_IMAGE_SIZE,
     [](const TempDir&, tavrel_buffer&) {
       // The width field of a BMP file is at offset 18. The rest of the file stays valid.
       return OpenBytes(WithU32(Canonical(), 18, 0), TAVREL_KIND_BMP);
     }},
    {"palette past the end", TAVREL_BAD_PALETTE,
     [](const TempDir&, tavrel_buffer& out) {
       // Offset 10 says where the pixels start. 54 is 14 + 40, right after the two headers, which
       // leaves no room for a palette in front of the pixels.
       const Bytes bmp = WithU32(Canonical(), 10, 54);
       return tavrel_pack_bmh(bmp.data(), bmp.size(), &out);
     }},
    {"cut in its pixels", TAVREL_PIXELS_MISSING,
     [](const TempDir&, tavrel_buffer&) {
       Bytes bmp = Canonical();
       // Leaves three of the eight pixel bytes, with headers and palette whole.
       bmp.resize(bmp.size() - 5);
       return OpenBytes(bmp, TAVREL_KIND_BMP);
     }},
    {"BMH without the mark", TAVREL_NOT_BMH,
     [](const TempDir&, tavrel_buffer& out) {
       const Bytes bmh(64, 1);
       return tavrel_unpack_bmh(bmh.data(), bmh.size(), &out);
     }},
    {"TIL too short for its header", TAVREL_NOT_TIL,
     [](const TempDir&, tavrel_buffer&) { return OpenBytes(Bytes(3, 0), TAVREL_KIND_TIL); }},
    {"BMH cut in its payload", TAVREL_DECODE_FAILED,
     [](const TempDir&, tavrel_buffer& out) {
       Bytes bmh = PackedBmh();
       // The front of the file is untouched, so it still passes as a BMH file and the failure
       // comes from decoding, not from recognising it.
       bmh.resize(bmh.size() - 2);
       return tavrel_unpack_bmh(bmh.data(), bmh.size(), &out);
     }},
    {"frames larger than 255", TAVREL_FRAME_SIZE,
     [](const TempDir& dir, tavrel_buffer&) {
       const std::string path = dir.Path("out.til");
       const std::vector<std::uint8_t> pixels(256, 1);
       // One past the limit in width alone, with a full 256 pixels behind it, so the side length
       // is what gets refused.
       const tavrel_image image{256, 1, Grey.data()};
       const std::uint8_t* frames[] = {pixels.data()};
       const tavrel_til_options options{0, 0};
       return tavrel_save_til(path.c_str(), &image, frames, 1, &options, 0);
     }},
    {"fixed-frame TIL not 48x96", TAVREL_FIXED_FRAME_SIZE,
     [](const TempDir& dir, tavrel_buffer&) {
       const std::string path = dir.Path("out.til");
       const std::vector<std::uint8_t> pixels(4, 1);
       const tavrel_image image{2, 2, Grey.data()};
       const std::uint8_t* frames[] = {pixels.data()};
       // The second flag asks for fixed frames, which makes the 2 x 2 size wrong.
       const tavrel_til_options options{0, 1};
       return tavrel_save_til(path.c_str(), &image, frames, 1, &options, 0);
     }},
    {"BMP beyond the 32-bit fields", TAVREL_TOO_LARGE,
     [](const TempDir& dir, tavrel_buffer&) {
       const std::string path = dir.Path("out.bmp");
       // 65536 x 65536 is 2^32 pixel bytes, one more than a 32-bit field can hold. A single byte
       // is passed as pixels, so the refusal has to come from the sizes before any pixels are
       // read.
       const tavrel_image image{65536, 65536, Grey.data()};
       const std::uint8_t pixel = 0;
       return tavrel_save_bmp(path.c_str(), &image, &pixel, 0);
     }},
    {"missing file", TAVREL_CANNOT_READ,
     [](const TempDir& dir, tavrel_buffer&) {
       tavrel_picture* picture = nullptr;
       const std::string path = dir.Path("none.bmp");
       return tavrel_open_file(path.c_str(), TAVREL_KIND_UNKNOWN, &picture);
     }},
    {"folder that does not exist", TAVREL_CANNOT_WRITE,
     [](const TempDir& dir, tavrel_buffer&) {
       const std::string path = dir.Path("none/out.bmp");
       const std::uint8_t pixel = 0;
       const tavrel_image image{1, 1, Grey.data()};
       return tavrel_save_bmp(path.c_str(), &image, &pixel, 0);
     }},
    {"output there, replacing not allowed", TAVREL_EXISTS,
     [](const TempDir& dir, tavrel_buffer&) {
       dir.Write("out.bmp", Bytes{1, 2, 3});
       const std::string path = dir.Path("out.bmp");
       const std::uint8_t pixel = 0;
       const tavrel_image image{1, 1, Grey.data()};
       const tavrel_status status = tavrel_save_bmp(path.c_str(), &image, &pixel, 0);
       // The contents are checked here because the test that runs the table looks at file names
       // alone.
       EXPECT_EQ(dir.Read("out.bmp"), (Bytes{1, 2, 3}));
       dir.Write("out.bmp", {});
       return status;
     }},
};

TEST(CInterfaceTest, EachStatusComesFromASmallInputWithNothingWritten) {
  for (const StatusCase& row : StatusCases) {
    SCOPED_TRACE(row.Name);
    TempDir dir;
    tavrel_buffer out{};
    // An EXPECT, so one failing row does not keep the others from running.
    EXPECT_EQ(row.Call(dir, out), row.Expected);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.size, 0u);
    tavrel_buffer_free(&out);
    for (const std::string& entry : dir.List()) {
      // The name out.bmp may stand because the row about replacing puts that file there itself.
      // Another name, such as a leftover temporary file, fails.
      EXPECT_EQ(entry, "out.bmp") << "written: " << entry;
    }
    EXPECT_STRNE(tavrel_status_text(row.Expected), "");
  }
  EXPECT_STREQ(tavrel_status_text(TAVREL_OK), "");
  EXPECT_STREQ(tavrel_status_text(TAVREL_NOT_BMH), "はbmhファイルではありません");
}

// Two threads pack, unpack and open different images at once and get what
// one thread alone gets (run under the sanitizers).
TEST(CInterfaceTest, TwoThreadsConvertAtOnce) {
  // The images differ in size and content, so a result that leaked from one thread into the other
  // would not compare equal.
  std::array<Bytes, 2> sources = {MakeBmp8(31, 17, SpriteFrame(31, 17, 0)),
                                  MakeBmp8(40, 9, SpriteFrame(40, 9, 2))};
  // The returned copy is made before the locals are destroyed. They go in reverse order, so the
  // picture is freed before the buffer it was opened from.
  const auto roundTrip = [](const Bytes& bmp) {
    Buffer bmh, back;
    EXPECT_EQ(tavrel_pack_bmh(bmp.data(), bmp.size(), &bmh.Bytes), TAVREL_OK);
    EXPECT_EQ(tavrel_unpack_bmh(bmh.Bytes.data, bmh.Bytes.size, &back.Bytes), TAVREL_OK);
    OpenPicture picture;
    EXPECT_EQ(tavrel_open_memory(bmh.Bytes.data, bmh.Bytes.size, TAVREL_KIND_BMH, &picture.Handle),
              TAVREL_OK);
    return back.Copy();
  };
  // The reference results are taken before any thread starts.
  const std::array<Bytes, 2> alone = {roundTrip(sources[0]), roundTrip(sources[1])};
  // Each thread writes its own element. A std::vector<bool> would not do, as it packs its elements
  // into shared words and the two writes would race.
  std::array<bool, 2> same = {true, true};
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 2; ++t) {
    // `t` is captured by value because the loop changes it while the threads run. The other locals
    // are captured by reference and outlive the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round)
        same[t] = same[t] && roundTrip(sources[t]) == alone[t];
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(same[0]);
  EXPECT_TRUE(same[1]);
}

// Covers a BMP file, a BMH file, a BMH file cut short by three bytes and a TIL file. The library's
// JSON must match the program's standard output byte for byte.
TEST(CInterfaceTest, DescribesAFileAsInfoJsonDoes) {
  TempDir dir;
  const std::vector<std::uint8_t> pixels = SpriteFrame(9, 5, 0);
  dir.Write("hero.bmp", MakeBmp8(9, 5, pixels));
  RunCli(dir, {"hero.bmp"});
  Bytes cut = dir.Read("hero.bmh");
  cut.resize(cut.size() - 3);
  dir.Write("cut.bmh", cut);
  dir.MakeFolder("walk");
  dir.Write("walk/00.bmp", MakeBmp8(9, 5, pixels));
  RunCli(dir, {"--til", "walk"});
  for (const std::string name : {"hero.bmp", "hero.bmh", "cut.bmh", "walk.til"}) {
    SCOPED_TRACE(name);
    Buffer json;
    // TAVREL_OK is expected for cut.bmh too: a damaged file can still be described. A file that
    // cannot be read is an error, as the end of the test shows.
    ASSERT_EQ(tavrel_describe_file(dir.Path(name).c_str(), &json.Bytes), TAVREL_OK);
    const Bytes expected = [&] {
      // Both sides get the same path string, so a path repeated in the output would not make them
      // differ.
      const std::string out = CliOutput(dir, {"info", "--json", dir.Path(name)});
      return Bytes(out.begin(), out.end());
    }();
    EXPECT_EQ(json.Copy(), expected);
  }
  Buffer none;
  EXPECT_EQ(tavrel_describe_file(dir.Path("none.bmp").c_str(), &none.Bytes), TAVREL_CANNOT_READ);
  EXPECT_EQ(none.Bytes.data, nullptr);
}

// What a batch tells its callbacks, in order.
struct Told {
  std::vector<std::string> Lines;
  // Returned by ask_overwrite. The 0 it starts with means No.
  int Answer = 0;
};

// The command line converts copies in "cli" for reference, while the library converts the same
// inputs in "api". The callbacks log to `told`, which lets the test check what was said and in
// which order.
TEST(CInterfaceTest, ConvertsPathsAsTheBatchDoesAndTellsTheCallbacks) {
  TempDir dir;
  const std::vector<std::uint8_t> pixels = SpriteFrame(12, 6, 2);
  for (const char* folder : {"cli", "cli/walk", "api", "api/walk"}) dir.MakeFolder(folder);
  dir.Write("cli/a.bmp", MakeBmp8(12, 6, pixels));
  dir.Write("cli/walk/00.bmp", MakeBmp8(12, 6, pixels));
  RunCli(dir, {"cli/a.bmp"});
  RunCli(dir, {"--til", "--no-compress", "cli/walk"});
  dir.Write("api/a.bmp", MakeBmp8(12, 6, pixels));
  dir.Write("api/walk/00.bmp", MakeBmp8(12, 6, pixels));
  dir.Write("api/bad.bmh", Bytes(40, 1));

  Told told;
  tavrel_callbacks callbacks{};
  // Handed back to every callback as its first argument. The callbacks are C function pointers and
  // cannot capture, so this is how they reach `told`.
  callbacks.context = &told;
  callbacks.ask_overwrite = [](void* context, const char* question) {
    static_cast<Told*>(context)->Lines.push_back(std::string("ask ") + question);
    return static_cast<Told*>(context)->Answer;
  };
  callbacks.message = [](void* context, const char* text) {
    static_cast<Told*>(context)->Lines.push_back(std::string("message ") + text);
  };
  callbacks.skipped = [](void* context, const char* path, tavrel_skip reason) {
    static_cast<Told*>(context)->Lines.push_back("skipped " + std::to_string(reason) + " " + path);
  };
  const std::string a = dir.Path("api/a.bmp"), bad = dir.Path("api/bad.bmh"),
                    missing = dir.Path("api/none.bmp");
  const char* bmhPaths[] = {a.c_str(), bad.c_str(), missing.c_str()};
  tavrel_summary summary{};
  // Null options give the BMH conversion. The call returns TAVREL_OK although one path is refused
  // and one is missing; those outcomes are counted in the summary.
  ASSERT_EQ(tavrel_convert(bmhPaths, 3, nullptr, &callbacks, &summary), TAVREL_OK);
  EXPECT_EQ(dir.Read("api/a.bmh"), dir.Read("cli/a.bmh"));
  EXPECT_EQ(summary.converted, 1);
  EXPECT_EQ(summary.refused, 1);
  EXPECT_EQ(summary.skipped, 1);
  // The converted file produces no line. The 1 after "skipped" is the number of the tavrel_skip
  // reason for a missing path, and the completion message comes last.
  EXPECT_EQ(told.Lines,
            (std::vector<std::string>{"message " + bad + "\nはbmhファイルではありません",
                                      "skipped 1 " + missing, "message 終了しました"}));

  // TIL mode, raw; then the same path again, its output kept when the answer is No.
  const std::string walk = dir.Path("api/walk");
  const char* tilPaths[] = {walk.c_str()};
  const tavrel_convert_options raw{.til = 1, .raw = 1, .fixed = 0, .jobs = 0};
  // Runs without callbacks. There is no walk.til in "api" yet, so no question comes up.
  ASSERT_EQ(tavrel_convert(tilPaths, 1, &raw, nullptr, &summary), TAVREL_OK);
  EXPECT_EQ(dir.Read("api/walk.til"), dir.Read("cli/walk.til"));
  told.Lines.clear();
  ASSERT_EQ(tavrel_convert(tilPaths, 1, &raw, &callbacks, &summary), TAVREL_OK);
  EXPECT_EQ(summary.declined, 1);
  ASSERT_EQ(told.Lines.size(), 2u);
  // rfind with position 0 matches at the start alone, so this tests for a prefix and leaves the
  // rest of the question open.
  EXPECT_EQ(told.Lines[0].rfind("ask " + dir.Path("api/walk.til"), 0), 0u) << told.Lines[0];
}

}  // namespace
}  // namespace tavrel
