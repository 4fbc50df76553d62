/*
 * Compares byte buffers, or series of them, and words the failure so that the differing spot can
 * be read from the test log. Both comparisons have the shape EXPECT_PRED_FORMAT2 calls: the two
 * expression texts, then the two values. FramesEqual hands each pair of frames to BytesEqual,
 * which prints a HexWindow of either side.
 */
#include "byte_compare.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace tavrel::testing {
namespace {

constexpr std::size_t WindowBefore = 8;
constexpr std::size_t WindowAfter = 8;

// The bytes around `at`, the one at `at` in brackets.
std::string HexWindow(ByteView bytes, std::size_t at) {
  std::string text;
  // Stops at 0, as the unsigned subtraction would wrap for an offset below 8.
  const std::size_t from = at > WindowBefore ? at - WindowBefore : 0;
  const std::size_t to = std::min(bytes.size(), at + WindowAfter + 1);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "@%zu:", from);
  text += buffer;
  for (std::size_t i = from; i < to; ++i) {
    std::snprintf(buffer, sizeof buffer, i == at ? " [%02X]" : " %02X", bytes[i]);
    text += buffer;
  }
  // `at` equals the size when this buffer is the shorter one and matches up to its end.
  if (at >= bytes.size()) text += " [end]";
  return text;
}

}  // namespace

::testing::AssertionResult BytesEqual(const char* expectedExpression, const char* actualExpression,
                                      ByteView expected, ByteView actual) {
  // Taking both ends stops the search at the shorter buffer.
  const auto mismatch =
      std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const auto at = static_cast<std::size_t>(mismatch.first - expected.begin());
  // For 01 02 against 01 02 03, `at` is 2: the end of the first but not of the second, so they
  // differ.
  if (at == expected.size() && at == actual.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << expectedExpression << " and " << actualExpression << " differ first at offset " << at
         << " (sizes " << expected.size() << " and " << actual.size() << ")\n"
         << "  " << expectedExpression << ": " << HexWindow(expected, at) << "\n"
         << "  " << actualExpression << ": " << HexWindow(actual, at);
}

::testing::AssertionResult FramesEqual(const char* expectedExpression, const char* actualExpression,
                                       const std::vector<Bytes>& expected,
                                       const std::vector<Bytes>& actual) {
  // Checked first so that the loop can index both series by the same i.
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure() << expectedExpression << " holds " << expected.size()
                                         << " frames, " << actualExpression << " " << actual.size();
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string name = "frame " + std::to_string(i);
    if (::testing::AssertionResult same = BytesEqual(
            ("expected " + name).c_str(), ("actual " + name).c_str(), expected[i], actual[i]);
        !same) {
      return same;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tavrel::testing
