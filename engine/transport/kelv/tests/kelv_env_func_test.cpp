/*
 * Checks that a flag set on one thread reads as set on another.
 */
#include "engine/transport/kelv/kelv_env_func.h"

#include <gtest/gtest.h>

#include <thread>

TEST(KelvEnvFunc, VerboseIsOffUntilSetAndStaysOn) {
    // Holds only while nothing in this process has set it.
    EXPECT_EQ(kelv_global_is_verbose(), 0);
    std::thread setter(kelv_global_set_verbose);
    setter.join();
    EXPECT_EQ(kelv_global_is_verbose(), 1);
    kelv_global_set_verbose();
    EXPECT_EQ(kelv_global_is_verbose(), 1);
}
