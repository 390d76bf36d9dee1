// BTST, BCHG, BCLR, BSET and TAS.
#include <cstdio>
#include <string>
#include <vector>

#include "support/machine_fixture.h"

namespace {

// Register slots of a case: D0-D7, then A0-A7.
enum Slot : unsigned { D0, D1, D2, D3, D4, D5, D6, D7, A0, A1, A2, A3, A4, A5, A6, A7, SLOTS };

struct RegisterValue {
    unsigned slot;
    uint32_t value;
};

struct MemoryBytes {
    uint32_t address;
    std::vector<uint8_t> bytes;
};

constexpr uint32_t CODE = 0x1000;

// One instruction at CODE: the state before, the state after, and the
// trace line it prints under DISP_CODE.
struct InstructionCase {
    std::vector<uint16_t> code;
    uint32_t sr;
    std::vector<RegisterValue> registers;  // registers not named start at 0
    std::vector<MemoryBytes> memory;
    uint32_t wantSr;
    std::vector<RegisterValue> wantRegisters;  // only the registers that change
    std::vector<MemoryBytes> wantMemory;       // every byte the instruction writes
    uint32_t wantPc;
    const char* line;
};

class BitOpsTest : public FlatMachineTest {
protected:
    void check(const InstructionCase& k, bool traced) {
        SCOPED_TRACE(std::string(traced ? "traced: " : "untraced: ") + k.line);
        memory().wipeWritten();
        clearProcessorState();
        console.take();
        for (const MemoryBytes& m : k.memory)
            for (size_t i = 0; i < m.bytes.size(); i++) writeBytes(m.address + uint32_t(i), {m.bytes[i]});
        for (size_t i = 0; i < k.code.size(); i++) writeWords(CODE + 2 * uint32_t(i), {k.code[i]});
        uint32_t want[SLOTS] = {};
        for (const RegisterValue& r : k.registers) cpu.generalRegister(r.slot) = want[r.slot] = r.value;
        for (const RegisterValue& r : k.wantRegisters) want[r.slot] = r.value;
        cpu.sr() = k.sr;
        cpu.usp() = 0x7000;
        cpu.pc() = CODE;
        if (traced) cpu.setFlags(DISP_CODE);
        size_t firstWrite = memory().written.size();

        step();

        EXPECT_EQ(cpu.pc(), k.wantPc);
        EXPECT_EQ(cpu.sr(), k.wantSr);
        for (unsigned s = 0; s < SLOTS; s++) EXPECT_EQ(cpu.generalRegister(s), want[s]) << "register " << s;
        EXPECT_EQ(cpu.usp(), 0x7000u);
        EXPECT_EQ(cpu.ssp(), 0u);
        for (const MemoryBytes& m : k.wantMemory)
            for (size_t i = 0; i < m.bytes.size(); i++)
                EXPECT_EQ(byteAt(m.address + uint32_t(i)), m.bytes[i]) << std::hex << m.address + i;
        for (size_t i = firstWrite; i < memory().written.size(); i++) {
            uint32_t a = memory().written[i];
            bool expected = false;
            for (const MemoryBytes& m : k.wantMemory) expected |= a >= m.address && a < m.address + m.bytes.size();
            EXPECT_TRUE(expected) << "stray write at " << std::hex << a;
        }
        EXPECT_EQ(console.take(), traced ? k.line : "");
    }

    void checkAll(const std::vector<InstructionCase>& cases) {
        for (const InstructionCase& k : cases) {
            check(k, true);
            check(k, false);
        }
    }
};

TEST_F(BitOpsTest, DataRegisterIsALongModulo32) {
    checkAll({
        // 33 is bit 1; only Z changes
        {{0x0300}, 0x201F, {{D1, 33}, {D0, 2}}, {}, 0x201B, {}, {}, 0x1002,
         "00001000 0300                     BTST D1,D0\n"},
        {{0x0300}, 0x2000, {{D1, 33}, {D0, 0xFFFFFFFD}}, {}, 0x2004, {}, {}, 0x1002,
         "00001000 0300                     BTST D1,D0\n"},
        // #$23 is bit 3
        {{0x0800, 0x0023}, 0x2004, {{D0, 0x00000008}}, {}, 0x2000, {}, {}, 0x1004,
         "00001000 0800 0023                BTST #$23,D0\n"},
        {{0x08C0, 0x001F}, 0x2000, {}, {}, 0x2004, {{D0, 0x80000000}}, {}, 0x1004,
         "00001000 08C0 001F                BSET #$1F,D0\n"},
        {{0x08C0, 0x001F}, 0x2004, {{D0, 0x80000000}}, {}, 0x2000, {}, {}, 0x1004,
         "00001000 08C0 001F                BSET #$1F,D0\n"},
        {{0x0840, 0x003F}, 0x2000, {{D0, 0x00000001}}, {}, 0x2004, {{D0, 0x80000001}}, {}, 0x1004,
         "00001000 0840 003F                BCHG #$3F,D0\n"},
        {{0x0880, 0x0000}, 0x2000, {{D0, 0xFFFFFFFF}}, {}, 0x2000, {{D0, 0xFFFFFFFE}}, {}, 0x1004,
         "00001000 0880 0000                BCLR #$0,D0\n"},
        // the bit number is the register's value before the change
        {{0x0140}, 0x2000, {{D0, 3}}, {}, 0x2004, {{D0, 0x0000000B}}, {}, 0x1002,
         "00001000 0140                     BCHG D0,D0\n"},
        {{0x01C1}, 0x2010, {{D0, 0x25}}, {}, 0x2014, {{D1, 0x00000020}}, {}, 0x1002,
         "00001000 01C1                     BSET D0,D1\n"},
        {{0x0B86}, 0x2004, {{D5, 0xFFFFFFFF}, {D6, 0x80000000}}, {}, 0x2000, {{D6, 0}}, {}, 0x1002,
         "00001000 0B86                     BCLR D5,D6\n"},
    });
}

TEST_F(BitOpsTest, MemoryIsAByteModulo8) {
    checkAll({
        {{0x0310}, 0x2000, {{D1, 33}, {A0, 0x2000}}, {{0x2000, {0xFD}}}, 0x2004, {}, {}, 0x1002,
         "00001000 0310                     BTST D1,(A0)\n"},
        // the high byte of the bit-number word is ignored
        {{0x0810, 0xAB23}, 0x2000, {{A0, 0x2000}}, {{0x2000, {0xF7}}}, 0x2004, {}, {}, 0x1004,
         "00001000 0810 AB23                BTST #$23,(A0)\n"},
        {{0x0890, 0x0003}, 0x201F, {{A0, 0x2000}}, {{0x2000, {0xFF}}}, 0x201B, {}, {{0x2000, {0xF7}}}, 0x1004,
         "00001000 0890 0003                BCLR #$3,(A0)\n"},
        {{0x0890, 0x0003}, 0x2000, {{A0, 0x2000}}, {{0x2000, {0xF7}}}, 0x2004, {}, {{0x2000, {0xF7}}}, 0x1004,
         "00001000 0890 0003                BCLR #$3,(A0)\n"},
        {{0x0551}, 0x2000, {{D2, 0x0F}, {A1, 0x2000}}, {{0x2000, {0x00}}}, 0x2004, {}, {{0x2000, {0x80}}}, 0x1002,
         "00001000 0551                     BCHG D2,(A1)\n"},
        // bytes on A7 step by 2, on A0-A6 by 1
        {{0x01E7}, 0x2000, {{D0, 1}, {A7, 0x3000}}, {{0x2FFE, {0x00}}}, 0x2004, {{A7, 0x2FFE}}, {{0x2FFE, {0x02}}},
         0x1002, "00001000 01E7                     BSET D0,-(A7)\n"},
        {{0x011F}, 0x2004, {{A7, 0x3000}}, {{0x3000, {0x01}}}, 0x2000, {{A7, 0x3002}}, {}, 0x1002,
         "00001000 011F                     BTST D0,(A7)+\n"},
        {{0x01D8}, 0x2000, {{D0, 9}, {A0, 0x2000}}, {{0x2000, {0x00}}}, 0x2004, {{A0, 0x2001}}, {{0x2000, {0x02}}},
         0x1002, "00001000 01D8                     BSET D0,(A0)+\n"},
        {{0x01A0}, 0x2000, {{D0, 7}, {A0, 0x2001}}, {{0x2000, {0x80}}}, 0x2000, {{A0, 0x2000}}, {{0x2000, {0x00}}},
         0x1002, "00001000 01A0                     BCLR D0,-(A0)\n"},
        {{0x03A8, 0xFFFE}, 0x2004, {{A0, 0x2002}}, {{0x2000, {0x01}}}, 0x2000, {}, {{0x2000, {0x00}}}, 0x1004,
         "00001000 03A8 FFFE                BCLR D1,$FFFE(A0)\n"},
        // word index A0 = $0002, d8 = 2
        {{0x0871, 0x0004, 0x8002}, 0x2000, {{A0, 0x00010002}, {A1, 0x2000}}, {{0x2004, {0x10}}}, 0x2000, {},
         {{0x2004, {0x00}}}, 0x1006, "00001000 0871 0004 8002           BCHG #$4,$02(A1,X8)\n"},
        {{0x0538, 0x8000}, 0x2004, {{D2, 7}}, {{0xFF8000, {0x80}}}, 0x2000, {}, {}, 0x1004,
         "00001000 0538 8000                BTST D2,$8000\n"},
        // all 32 address bits go to the bus, which decodes 24
        {{0x08F9, 0x0002, 0x01FF, 0x0010}, 0x2000, {}, {{0xFF0010, {0x00}}}, 0x2004, {}, {{0xFF0010, {0x04}}}, 0x1008,
         "00001000 08F9 0002 01FF 0010      BSET #$2,$01FF0010\n"},
    });
}

TEST_F(BitOpsTest, ImmediateAndProgramCounterRelative) {
    checkAll({
        // bit 2 of $34, the low byte of the immediate word
        {{0x013C, 0x1234}, 0x2004, {{D0, 2}}, {}, 0x2000, {}, {}, 0x1004, "00001000 013C 1234                BTST D0,#$34\n"},
        {{0x013C, 0x1234}, 0x2000, {{D0, 3}}, {}, 0x2004, {}, {}, 0x1004, "00001000 013C 1234                BTST D0,#$34\n"},
        // register form: base $1002; immediate form: base $1004
        {{0x073A, 0x0020}, 0x2004, {{D3, 8}}, {{0x1022, {0x01}}}, 0x2000, {}, {}, 0x1004,
         "00001000 073A 0020                BTST D3,$0020(PC)\n"},
        {{0x083A, 0x0007, 0x0020}, 0x2004, {}, {{0x1024, {0x80}}}, 0x2000, {}, {}, 0x1006,
         "00001000 083A 0007 0020           BTST #$7,$0020(PC)\n"},
        {{0x033B, 0x0004}, 0x2004, {{D0, 0x10}}, {{0x1016, {0x01}}}, 0x2000, {}, {}, 0x1004,
         "00001000 033B 0004                BTST D1,$04(PC,X0)\n"},
        {{0x083B, 0x0001, 0x0004}, 0x2004, {{D0, 0x10}}, {{0x1018, {0x02}}}, 0x2000, {}, {}, 0x1006,
         "00001000 083B 0001 0004           BTST #$1,$04(PC,X0)\n"},
        // BCHG, BCLR and BSET write a d16(PC) destination
        {{0x01FA, 0x0010}, 0x2000, {{D0, 4}}, {{0x1012, {0x00}}}, 0x2004, {}, {{0x1012, {0x10}}}, 0x1004,
         "00001000 01FA 0010                BSET D0,$0010(PC)\n"},
        {{0x087A, 0x0000, 0x0010}, 0x2000, {}, {{0x1014, {0x01}}}, 0x2000, {}, {{0x1014, {0x00}}}, 0x1006,
         "00001000 087A 0000 0010           BCHG #$0,$0010(PC)\n"},
        {{0x08BA, 0x0005, 0x0030}, 0x2000, {}, {{0x1034, {0x20}}}, 0x2000, {}, {{0x1034, {0x00}}}, 0x1006,
         "00001000 08BA 0005 0030           BCLR #$5,$0030(PC)\n"},
    });
}

TEST_F(BitOpsTest, BchgTwiceRestoresTheByte) {
    cpu.d(2) = 5;
    cpu.a(1) = 0x2000;
    writeBytes(0x2000, {0x5A});
    runAt(CODE, {0x0551});
    EXPECT_EQ(byteAt(0x2000), 0x7Au);
    EXPECT_EQ(cpu.sr() & SR_Z, SR_Z);
    cpu.pc() = CODE;
    step();
    EXPECT_EQ(byteAt(0x2000), 0x5Au);
    EXPECT_EQ(cpu.sr() & SR_Z, 0u);
}

TEST_F(BitOpsTest, Tas) {
    checkAll({
        // only bit 7 of the register changes
        {{0x4AC0}, 0x201B, {{D0, 0x12345600}}, {}, 0x2014, {{D0, 0x12345680}}, {}, 0x1002,
         "00001000 4AC0                     TAS D0\n"},
        // N and Z from the byte before bit 7 is set
        {{0x4AD0}, 0x2004, {{A0, 0x2000}}, {{0x2000, {0x80}}}, 0x2008, {}, {{0x2000, {0x80}}}, 0x1002,
         "00001000 4AD0                     TAS (A0)\n"},
        {{0x4AD0}, 0x2018, {{A0, 0x2000}}, {{0x2000, {0x7F}}}, 0x2010, {}, {{0x2000, {0xFF}}}, 0x1002,
         "00001000 4AD0                     TAS (A0)\n"},
        {{0x4AF8, 0x8000}, 0x2000, {}, {{0xFF8000, {0x01}}}, 0x2000, {}, {{0xFF8000, {0x81}}}, 0x1004,
         "00001000 4AF8 8000                TAS $8000\n"},
        {{0x4ADF}, 0x2000, {{A7, 0x3000}}, {{0x3000, {0x00}}}, 0x2004, {{A7, 0x3002}}, {{0x3000, {0x80}}}, 0x1002,
         "00001000 4ADF                     TAS (A7)+\n"},
        {{0x4AE1}, 0x2000, {{A1, 0x2001}}, {{0x2000, {0x00}}}, 0x2004, {{A1, 0x2000}}, {{0x2000, {0x80}}}, 0x1002,
         "00001000 4AE1                     TAS -(A1)\n"},
        {{0x4AEB, 0xFFFF}, 0x2000, {{A3, 0x2001}}, {{0x2000, {0x33}}}, 0x2000, {}, {{0x2000, {0xB3}}}, 0x1004,
         "00001000 4AEB FFFF                TAS $FFFF(A3)\n"},
        // long index D3
        {{0x4AF2, 0x3810}, 0x2000, {{A2, 0x2000}, {D3, 0x00010000}}, {{0x12010, {0x55}}}, 0x2000, {},
         {{0x12010, {0xD5}}}, 0x1004, "00001000 4AF2 3810                TAS $10(A2,X3)\n"},
        {{0x4AF9, 0x0001, 0x8000}, 0x2000, {}, {{0x18000, {0xFF}}}, 0x2008, {}, {{0x18000, {0xFF}}}, 0x1006,
         "00001000 4AF9 0001 8000           TAS $00018000\n"},
    });
}

TEST_F(BitOpsTest, HolesAreIllegal) {
    // ILLEGAL, #imm destinations of the static forms and of BCHG/BCLR/BSET,
    // An with the static form, d8(PC,Xn) for BCHG/BCLR/BSET, TAS on An and
    // PC-relative or immediate operands, mode 7 register 5
    const uint16_t opcodes[] = {0x4AFC, 0x083C, 0x08FC, 0x01FC, 0x0808, 0x0848, 0x017B, 0x087B,
                                0x01BB, 0x4AC8, 0x4AFA, 0x4AFB, 0x013D, 0x083D};
    for (uint16_t op : opcodes) {
        for (bool traced : {true, false}) {
            SCOPED_TRACE(op);
            memory().wipeWritten();
            clearProcessorState();
            console.take();
            cpu.setFlags(PROCESSOR_ACTIVE | (traced ? DISP_CODE : 0));
            cpu.sr() = 0x2015;
            cpu.a(0) = 0x2000;
            runAt(CODE, {op, 0x0001, 0x0010});
            EXPECT_EQ(cpu.pc(), CODE);
            EXPECT_EQ(cpu.sr(), 0x2015u);
            EXPECT_EQ(cpu.a(0), 0x2000u);
            EXPECT_EQ(byteAt(0x2000), 0u);
            EXPECT_FALSE(cpu.flagSet(PROCESSOR_ACTIVE));
            char want[64];
            std::snprintf(want, sizeof want, "%s<MC68K>\tgic addr=00001000 code=%04X\n", traced ? "00001000 " : "",
                          op);
            EXPECT_EQ(console.take(), want);
        }
    }
}

}  // namespace
