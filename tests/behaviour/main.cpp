// The behaviour tests' start: the backend set up as the program's start
// would, then GoogleTest.

#include "toolkit/driver.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const toolkit::testing::Session session(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
