/*
 * Checks two vectors axis by axis with non-fatal expectations, so one call can report up to three
 * failures and the calling test still carries on.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/math/Math.h"

// Vectors equal within a tolerance per axis; a failure names both vectors.
inline void ExpectNear(const Platform::Vector3& actual, const Platform::Vector3& expected, float tolerance = 1e-4f,
                       const std::string& what = {}) {
    // The trace lasts until the function returns, so whichever axis fails carries this text.
    SCOPED_TRACE(what + " (" + std::to_string(actual.x) + ", " + std::to_string(actual.y) + ", " +
                 std::to_string(actual.z) + ") vs (" + std::to_string(expected.x) + ", " + std::to_string(expected.y) +
                 ", " + std::to_string(expected.z) + ")");
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
