/*
 * Compares two vectors component by component, so a failure names the component that is off.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/math/Math.h"

inline void ExpectNear(const Platform::Vector3& a, const Platform::Vector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
