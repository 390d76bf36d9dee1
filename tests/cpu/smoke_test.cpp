/*
 * Runs one MOVEQ with the trace on; $FF must reach D5 sign-extended, as FFFFFFFF.
 */
#include "support/machine_fixture.h"

class SmokeTest : public FlatMachineTest {};

TEST_F(SmokeTest, MoveqLoadsAndTraces) {
    cpu.setFlags(DISP_CODE);
    runAt(0x1000, {0x7AFF});
    EXPECT_EQ(cpu.d(5), 0xFFFFFFFFu);
    EXPECT_EQ(cpu.pc(), 0x1002u);
    EXPECT_EQ(console.take(), "00001000 7AFF                     MOVEQ #$FF,D5\n");
}
