/*
 * Makes a randomly named folder under the system's temporary folder and keeps a test's files
 * inside it until the object goes. Paths come in as UTF-8 relative to that root and are turned
 * into filesystem paths before use. Failures to create, write or read throw, which ends the test
 * at its fixture.
 */
#include "temp_dir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

namespace tavrel::testing {
namespace fs = std::filesystem;

namespace {
// Through u8string, because a path built from a plain string would be read in the system's own
// narrow encoding.
fs::path FromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}
std::string ToUtf8(const std::u8string& text) { return std::string(text.begin(), text.end()); }
}  // namespace

TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("tavrel-test-" + std::to_string(random()));
    // False means the name was already there, so another number is drawn and no folder is shared.
    if (fs::create_directory(candidate)) {
      root_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken rights from the root; without them its entries could not be removed.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

std::string TempDir::Path(const std::string& relative) const {
  // "walk/00.bmp" is written with "/" on every system; the core gets the
  // path as the system spells it.
  fs::path path = relative.empty() ? root_ : root_ / FromUtf8(relative);
  return ToUtf8(path.make_preferred().u8string());
}

void TempDir::Write(const std::string& relative, const Bytes& bytes) const {
  std::ofstream out(root_ / FromUtf8(relative), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write fixture " + relative);
}

Bytes TempDir::Read(const std::string& relative) const {
  std::ifstream in(root_ / FromUtf8(relative), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + relative);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(const std::string& relative) const {
  return fs::exists(root_ / FromUtf8(relative));
}

void TempDir::MakeFolder(const std::string& relative) const {
  fs::create_directories(root_ / FromUtf8(relative));
}

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    entries.push_back(ToUtf8(fs::relative(entry.path(), root_).generic_u8string()));
  }
  // Directory iteration has no fixed order.
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace tavrel::testing
