#pragma once

#include "formats/bmh_format.h"
#include "formats/bmp.h"
#include "formats/hf_block.h"
#include "formats/til_format.h"
#include "io/files.h"
#include "io/status_messages.h"
#include "lib/tavrel.h"

// The core's statuses in the C interface's terms, and each status's text.
namespace tavrel::lib {

tavrel_status StatusOf(FileStatus status);
tavrel_status StatusOf(BmpStatus status);
tavrel_status StatusOf(BmhStatus status);
tavrel_status StatusOf(TilStatus status);
tavrel_status StatusOf(ShowStatus status);
tavrel_status StatusOf(const Refusal& refusal);

const char* TextOf(tavrel_status status);

}  // namespace tavrel::lib
