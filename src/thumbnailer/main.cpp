// tavrel-thumbnail -s SIZE INPUT OUTPUT: writes OUTPUT, a PNG of the first
// frame of INPUT (a BMP, BMH or TIL file) no larger than SIZE pixels a side,
// as the desktop's thumbnailer entry asks. A file the preview would refuse
// gets no thumbnail at all: the desktop then shows the type's icon rather
// than a wrong picture.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "describe/picture.h"
#include "io/files.h"
#include "io/status_messages.h"
#include "thumbnailer/png_writer.h"
#include "thumbnailer/thumbnail.h"

namespace {

constexpr int Made = 0;
constexpr int Refused = 1;
constexpr int UsageStatus = 2;
constexpr std::string_view Usage = "usage: tavrel-thumbnail -s SIZE INPUT OUTPUT\n";

bool ReadSide(std::string_view text, int& side) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, side);
  return error == std::errc{} && stop == end && side >= 1 && side <= tavrel::MaxThumbnailSide;
}

int Fail(const std::string& path, std::string_view why) {
  std::fprintf(stderr, "tavrel-thumbnail: %s: %.*s\n", path.c_str(), int(why.size()), why.data());
  return Refused;
}

}  // namespace

int main(int argc, char** argv) {
  int side = 0;
  if (argc != 5 || std::string_view(argv[1]) != "-s" || !ReadSide(argv[2], side)) {
    std::fputs(Usage.data(), stderr);
    return UsageStatus;
  }
  const std::string input = argv[3];
  const std::string output = argv[4];

  const tavrel::LoadedPicture loaded = tavrel::LoadPicture(input);
  if (tavrel::Refuses(loaded.Refused)) {
    return Fail(input, tavrel::MessageAbout(input, loaded.Refused));
  }
  const tavrel::ThumbnailImage thumbnail = tavrel::MakeThumbnail(loaded.Image, side);
  if (thumbnail.Pixels.empty()) return Fail(input, "no pixels");
  const auto png = tavrel::PngBytes(thumbnail);
  if (!png) return Fail(output, "the PNG could not be made");
  if (tavrel::WriteFileAtomic(output, *png) != tavrel::FileStatus::Ok) {
    return Fail(output, "cannot be written");
  }
  return Made;
}
