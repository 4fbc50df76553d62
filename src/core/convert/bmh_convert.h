#pragma once

#include <string>

#include "base/outcome.h"
#include "convert/ui.h"
#include "convert/verify.h"

namespace tavrel {

// pic.bmp -> pic.bmh beside it. With `verify`, the output is read back and
// unpacked before it replaces anything, and must give the BMP's normalised
// bytes.
Outcome BmpToBmh(const std::string& path, Ui& ui, const OutputReader* verify = nullptr);

// pic.bmh -> pic.bmp beside it. With `verify`, the output must read back
// byte for byte.
Outcome BmhToBmp(const std::string& path, Ui& ui, const OutputReader* verify = nullptr);

}  // namespace tavrel
