#pragma once

#include <map>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tavrel::testing {

// Every entry below the folder with what it is: a file's permissions and
// bytes, a link's target, or "folder". Two equal snapshots mean nothing was
// added, removed or changed.
std::map<std::string, std::string> Snapshot(const TempDir& dir);

// The entries below the folder named as the files layer names its temporary
// files and folders, and everything in such a folder.
std::vector<std::string> Temporaries(const TempDir& dir);

// The folder as anyone else sees it: Snapshot without the temporaries,
// which are the files layer's own.
std::map<std::string, std::string> SnapshotWithoutTemporaries(const TempDir& dir);

}  // namespace tavrel::testing
