#pragma once

#include <gtest/gtest.h>

#include "files.h"

namespace tavrel::testing {

// Compares two byte buffers and, when they differ, says where: both sizes, the
// first differing offset, and a hex window around it in each buffer.
::testing::AssertionResult BytesEqual(const char* expectedExpression,
                                      const char* actualExpression, ByteView expected,
                                      ByteView actual);

}  // namespace tavrel::testing

#define EXPECT_BYTES_EQ(expected, actual) \
  EXPECT_PRED_FORMAT2(::tavrel::testing::BytesEqual, expected, actual)
#define ASSERT_BYTES_EQ(expected, actual) \
  ASSERT_PRED_FORMAT2(::tavrel::testing::BytesEqual, expected, actual)
