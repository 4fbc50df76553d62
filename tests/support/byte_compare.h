#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "io/files.h"

namespace tavrel::testing {

// Compares two byte buffers and, when they differ, says where: both sizes, the
// first differing offset, and a hex window around it in each buffer.
::testing::AssertionResult BytesEqual(const char* expectedExpression, const char* actualExpression,
                                      ByteView expected, ByteView actual);

// The same for series of frames: the count, then the first frame that differs.
::testing::AssertionResult FramesEqual(const char* expectedExpression, const char* actualExpression,
                                       const std::vector<Bytes>& expected,
                                       const std::vector<Bytes>& actual);

}  // namespace tavrel::testing

#define EXPECT_FRAMES_EQ(expected, actual) \
  EXPECT_PRED_FORMAT2(::tavrel::testing::FramesEqual, expected, actual)
#define EXPECT_BYTES_EQ(expected, actual) \
  EXPECT_PRED_FORMAT2(::tavrel::testing::BytesEqual, expected, actual)
#define ASSERT_BYTES_EQ(expected, actual) \
  ASSERT_PRED_FORMAT2(::tavrel::testing::BytesEqual, expected, actual)
