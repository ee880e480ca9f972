/*
 * Fails when built as 64-bit, where pointers take 8 bytes, not 4.
 */
#include <windows.h>
#include <gtest/gtest.h>

TEST(Platform, RunsAs32BitWindowsProcess) {
    EXPECT_EQ(sizeof(void*), 4u);
    EXPECT_NE(GetCurrentProcessId(), 0u);
}
