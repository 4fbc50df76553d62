#pragma once

#include <gtest/gtest.h>

#include "io/files.h"

namespace tavrel::testing {

// Both BMP files read with our reader as images of the same size whose every
// pixel has the same colour (blue, green, red); says which pixel differs first.
::testing::AssertionResult SameColours(const char* expectedExpression, const char* actualExpression,
                                       const Bytes& expected, const Bytes& actual);

}  // namespace tavrel::testing

#define EXPECT_SAME_COLOURS(expected, actual) \
  EXPECT_PRED_FORMAT2(::tavrel::testing::SameColours, expected, actual)
