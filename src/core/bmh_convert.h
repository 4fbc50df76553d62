#pragma once

#include <string>

#include "outcome.h"
#include "ui.h"

namespace tavrel {

// pic.bmp -> pic.bmh beside it.
Outcome BmpToBmh(const std::string& path, Ui& ui);

// pic.bmh -> pic.bmp beside it.
Outcome BmhToBmp(const std::string& path, Ui& ui);

}  // namespace tavrel
