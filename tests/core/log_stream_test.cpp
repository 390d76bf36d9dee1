#include "support/machine_fixture.h"
TEST(LogStreamSmoke, WritesWhole) {
    ConsoleCapture console;
    logStream.write("abc");
    EXPECT_EQ(console.take(), "abc");
}
