#pragma once

#include <cstdio>
#include <string>

#include "cli/cli_options.h"
#include "describe/file_info.h"

namespace tavrel::cli {

// What DescribeFile found, as lines for people.
std::string InfoText(const std::string& name, const FileInfo& info);

// Describes every file; 1 when one could not be read or is damaged.
int RunInfo(const InfoRequest& request, std::FILE* out, std::FILE* err);

}  // namespace tavrel::cli
