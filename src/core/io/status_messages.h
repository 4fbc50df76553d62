#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "formats/bmh_format.h"
#include "formats/bmp.h"
#include "formats/hf_block.h"
#include "formats/til_format.h"
#include "io/files.h"

namespace tavrel {

// What a look at a file for its picture refuses on its own, where no reader
// refused it.
enum class ShowStatus {
  Ok,
  NotImage,  // a file of no kind that has a picture
  TooLarge,  // more pixels than a picture is held with
};

// Why a file is refused, named by the layer that found what is wrong: the
// file could not be read or written, a reader refused its bytes, or a look at
// it refused it. Every step that a caller may refuse a file for returns one
// (or a status it holds); holding any layer's Ok, it refuses nothing.
using Refusal = std::variant<FileStatus, BmpStatus, BmhStatus, TilStatus, ShowStatus>;

bool Refuses(const Refusal& refusal);

// A BMP refused as a TIL frame: the TIL writer calls a file that is no BMP at
// all no bitmap, where the BMH writer calls it no 256-colour bitmap.
Refusal AsTilFrame(const Refusal& refusal);

// What each way of failing tells the person, decided here alone. A refusal of
// nothing has no message.
std::string_view MessageFor(const Refusal& refusal);

// The message about `path` refused for `refusal`: the path, a line break and
// the reason, but the reason alone where the refusal is about no one file.
// Empty for a refusal of nothing.
std::string MessageAbout(std::string_view path, const Refusal& refusal);

// Why a file is damaged, in plain words for a look inside it (info), which
// names the place itself.
std::string_view Explain(BmpStatus status);
std::string_view Explain(HfStatus status);

}  // namespace tavrel
