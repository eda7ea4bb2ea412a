/*
 * An object can be found by name once it is created.
 */
#include <gtest/gtest.h>

#include "engine/scene/Runtime.h"

namespace offroad {
TEST(Runtime, CreatesObjects) {
    Runtime rt;
    rt.createObject("A");
    EXPECT_NE(rt.find("A"), nullptr);
}
}  // namespace offroad
