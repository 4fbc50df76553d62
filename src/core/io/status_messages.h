#pragma once

#include <string_view>

#include "formats/bmh_format.h"
#include "formats/bmp.h"
#include "formats/hf_block.h"
#include "formats/til_format.h"
#include "io/files.h"

namespace tavrel {

// What each way of failing tells the person, decided here alone. An Ok status
// has no message.

std::string_view MessageFor(FileStatus status);

// `whenNotBmp` likewise, for a file that is no BMP at all: the BMH writer
// calls it no 256-colour bitmap, the TIL writer no bitmap.
std::string_view MessageFor(BmpStatus status, std::string_view whenNotBmp);

std::string_view MessageFor(BmhStatus status);
std::string_view MessageFor(TilStatus status);

// Why a file is damaged, in plain words for a look inside it (info), which
// names the place itself.
std::string_view Explain(BmpStatus status);
std::string_view Explain(HfStatus status);

}  // namespace tavrel
