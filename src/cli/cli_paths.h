#pragma once

#include <string>
#include <vector>

namespace tavrel::cli {

// A path as typed on the command line, made fit for the batch, which joins
// "00.bmp" to a folder and names a TIL file after the folder part of a path.
// Trailing separators and "." components are dropped ("walk/", "walk/." and
// "walk//" are the folder walk). A path whose folder is left implicit ("a.bmp",
// "./a.bmp", ".", "..") gets a folder part that names its folder, reached
// from its parent ("../walk/a.bmp"). Relative paths stay relative, so a
// working folder of any depth works.
std::string BatchPath(const std::string& typed);
std::vector<std::string> BatchPaths(const std::vector<std::string>& typed);

}  // namespace tavrel::cli
