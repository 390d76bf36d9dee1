// The memory map, the six bus operations and their console notes.
#include <cstring>
#include <string>

#include "support/machine_fixture.h"

namespace {

// Exercises the bus from the page table up: where addresses lead, how 8, 16 and 32-bit accesses
// behave at odd addresses, page boundaries and block ends, and what text they leave on the
// console. The accesses go through cpu, and results are checked in the blocks' data, in
// mfp.registers or by reading back. console.take() returns the text written since the last take
// and empties it, so notes must be taken between steps to tell them apart. The note tables run
// through expectNotes() and perform(). The last tests use devices and mapPages() directly.
class BusTest : public MachineMapTest {};

// ---- the memory map ----

struct MapRow {
    // Pages are 64 KB, so a page number is the address shifted right by 16: the row at C0 with 28
    // pages runs from C00000 to E7FFFF.
    uint32_t firstPage, pageCount;
    Device* device;
    uint32_t access;
    MemoryBlock* block;  // null for the I/O page
};

constexpr uint32_t RAM_ACCESS = PAGE_READABLE | PAGE_WRITABLE | PAGE_MEMORY;
// Without PAGE_WRITABLE the bus turns a write away before the block sees it, which is why ROM
// writes in DEVICE_NOTES report "<DEVICE>".
constexpr uint32_t ROM_ACCESS = PAGE_READABLE | PAGE_MEMORY;

const MapRow MAP_ROWS[] = {
    {0x00, 0x10, &mainRam, RAM_ACCESS, &mainRam},
    {0xC0, 0x28, &memoryC00000, RAM_ACCESS, &memoryC00000},
    {0xE8, 0x01, &ioArea, PAGE_READABLE | PAGE_WRITABLE, nullptr},
    {0xED, 0x01, &memoryED0000, RAM_ACCESS, &memoryED0000},
    {0xF0, 0x0C, &cgRom, ROM_ACCESS, &cgRom},
    {0xFE, 0x02, &bootRom, ROM_ACCESS, &bootRom},
};

TEST_F(BusTest, MapHasTheSixRowsWithConsecutiveBases) {
    for (const MapRow& row : MAP_ROWS) {
        for (uint32_t i = 0; i < row.pageCount; i++) {
            SCOPED_TRACE(testing::Message() << "page " << std::hex << row.firstPage + i);
            const PageEntry& e = cpu.pageTable[row.firstPage + i];
            EXPECT_EQ(e.device, row.device);
            EXPECT_EQ(e.access, row.access);
            EXPECT_EQ(e.mask, 0xFFFFu);
            // One block backs all pages of its row, each base 64 KB after the last: page C1 points
            // at memoryC00000.data plus 10000 hex. The I/O page has no storage.
            EXPECT_EQ(e.base, row.block ? row.block->data + i * PAGE_SIZE : nullptr);
        }
    }
}

TEST_F(BusTest, BlocksCoverTheirPagesExactly) {
    for (const MapRow& row : MAP_ROWS) {
        if (row.block) {
            EXPECT_EQ(row.block->size, row.pageCount * PAGE_SIZE);
        }
    }
}

TEST_F(BusTest, OtherPagesOfTheFirst16MbAreUnmapped) {
    for (uint32_t page = 0; page < 256; page++) {
        bool mapped = false;
        for (const MapRow& row : MAP_ROWS) mapped |= page >= row.firstPage && page < row.firstPage + row.pageCount;
        if (mapped) continue;
        const PageEntry& e = cpu.pageTable[page];
        EXPECT_TRUE(e.device == nullptr && e.access == 0 && e.mask == 0 && e.base == nullptr) << "page " << page;
    }
}

// The 68000 has a 24-bit address space, so the table's 65536 entries hold the same 256 pages 256
// times and the top address byte has no effect.
TEST_F(BusTest, EveryGroupOf256PagesRepeatsTheFirst) {
    for (uint32_t group = 1; group < 256; group++) {
        for (uint32_t j = 0; j < 256; j++) {
            const PageEntry& e = cpu.pageTable[group * 256 + j];
            const PageEntry& first = cpu.pageTable[j];
            ASSERT_TRUE(e.device == first.device && e.access == first.access && e.mask == first.mask &&
                        e.base == first.base)
                << "page " << group * 256 + j;
        }
    }
}

// ---- plain accesses ----

TEST_F(BusTest, WordsAndLongsAreBigEndian) {
    cpu.writeLong(0x1000, 0x12345678);
    EXPECT_EQ(mainRam.data[0x1000], 0x12);
    EXPECT_EQ(mainRam.data[0x1003], 0x78);
    EXPECT_EQ(cpu.readWord(0x1000), 0x1234);
    EXPECT_EQ(cpu.readByte(0x1001), 0x34);
    cpu.writeWord(0x2000, 0xBEEF);
    // The low half has not been written, so this also relies on RAM reading zero there at the
    // start of the test.
    EXPECT_EQ(cpu.readLong(0x2000), 0xBEEF0000u);
    cpu.writeByte(0x2003, 0x5A);
    EXPECT_EQ(cpu.readLong(0x2000), 0xBEEF005Au);
    EXPECT_EQ(console.take(), "");
}

TEST_F(BusTest, AddressesAbove16MbReachTheSameBytes) {
    const uint32_t aliases[] = {0x01000000, 0xFF000000, 0x80000000, 0x7F000000};
    for (uint32_t alias : aliases) {
        SCOPED_TRACE(testing::Message() << std::hex << alias);
        // The alias's top byte goes into the value, so 80000000 writes CAFE0080 and a value left
        // by the previous alias cannot pass.
        cpu.writeLong(alias, 0xCAFE0000 | (alias >> 24));
        EXPECT_EQ(cpu.readLong(0x000000), 0xCAFE0000 | (alias >> 24));
        cpu.writeByte(0x000003, 0x77);
        EXPECT_EQ(cpu.readByte(alias + 3), 0x77);
    }
    // The I/O page and the ROMs repeat as well.
    cpu.writeByte(0xFFE88011, 0x42);
    EXPECT_EQ(mfp.registers[0x11], 0x42);
    EXPECT_EQ(cpu.readLong(0x12FE0000), cpu.readLong(0x00FE0000));
    EXPECT_EQ(console.take(), "");
}

// The bus has no alignment check of its own: it takes bytes from the given address upwards, high
// byte first, whether that address is odd or even.
TEST_F(BusTest, OddWordReadTakesTheByteThereAsHighByte) {
    std::memcpy(mainRam.data + 0x3001, "\x11\x22\x33\x44\x55", 5);
    EXPECT_EQ(cpu.readWord(0x3001), 0x1122);
    EXPECT_EQ(cpu.readLong(0x3001), 0x11223344u);
    cpu.writeWord(0x3003, 0xABCD);
    EXPECT_EQ(mainRam.data[0x3002], 0x22);
    EXPECT_EQ(mainRam.data[0x3003], 0xAB);
    EXPECT_EQ(mainRam.data[0x3004], 0xCD);
    EXPECT_EQ(mainRam.data[0x3005], 0x55);
}

TEST_F(BusTest, AccessesAcrossAPageBoundaryInsideABlock) {
    std::memcpy(mainRam.data + 0xFFFE, "\xA1\xA2\xA3\xA4", 4);
    EXPECT_EQ(cpu.readLong(0x00FFFE), 0xA1A2A3A4u);
    EXPECT_EQ(cpu.readWord(0x00FFFF), 0xA2A3);
    // FFFD has not been written and must read 00, so the long is that byte followed by A1 A2 A3.
    EXPECT_EQ(cpu.readLong(0x00FFFD), 0x00A1A2A3u);
    cpu.writeLong(0x00FFFF, 0x01020304);
    EXPECT_EQ(mainRam.data[0xFFFE], 0xA1);
    EXPECT_EQ(mainRam.data[0xFFFF], 0x01);
    EXPECT_EQ(mainRam.data[0x10002], 0x04);
    // The same inside the 2.5 MB block.
    cpu.writeLong(0xC1FFFE, 0xDEADBEEF);
    EXPECT_EQ(memoryC00000.data[0x1FFFE], 0xDE);
    EXPECT_EQ(memoryC00000.data[0x20001], 0xEF);
    EXPECT_EQ(cpu.readLong(0xC1FFFE), 0xDEADBEEFu);
    EXPECT_EQ(console.take(), "");
}

TEST_F(BusTest, ReadOnlyRomsServeReads) {
    EXPECT_EQ(cpu.readByte(0xF00001), cgRom.data[1]);
    EXPECT_EQ(cpu.readWord(0xFE0010), (bootRom.data[0x10] << 8) | bootRom.data[0x11]);
    EXPECT_EQ(cpu.readLong(0xFFFFF0), (uint32_t(bootRom.data[0x1FFF0]) << 24) | (bootRom.data[0x1FFF1] << 16) |
                                          (bootRom.data[0x1FFF2] << 8) | bootRom.data[0x1FFF3]);
    EXPECT_EQ(console.take(), "");
}

// ---- past the end of a block ----

struct BlockEnd {
    const char* name;
    uint32_t lastAddress;  // the block's last byte
    MemoryBlock* block;
    bool writable;
};

// What follows the blocks differs: the C00000 block runs up to the I/O page, the boot ROM up to
// where RAM repeats, and the others up to unmapped pages.
const BlockEnd BLOCK_ENDS[] = {
    {"main RAM", 0x0FFFFF, &mainRam, true},
    {"$C00000 block", 0xE7FFFF, &memoryC00000, true},
    {"$ED0000 block", 0xEDFFFF, &memoryED0000, true},
    {"CG ROM", 0xFBFFFF, &cgRom, false},
    {"boot ROM", 0xFFFFFF, &bootRom, false},
};

TEST_F(BusTest, ReadsPastTheEndOfABlockGiveOnesForTheMissingBytes) {
    for (const BlockEnd& end : BLOCK_ENDS) {
        SCOPED_TRACE(end.name);
        uint8_t* last = end.block->data + end.block->size - 4;
        // Stored straight into the block's data, since the ROMs would refuse the pattern through
        // the bus.
        std::memcpy(last, "\x5A\x6B\x7C\x8D", 4);
        EXPECT_EQ(cpu.readByte(end.lastAddress), 0x8D);
        EXPECT_EQ(cpu.readWord(end.lastAddress), 0x8DFF);
        EXPECT_EQ(cpu.readWord(end.lastAddress - 1), 0x7C8D);
        EXPECT_EQ(cpu.readLong(end.lastAddress), 0x8DFFFFFFu);
        EXPECT_EQ(cpu.readLong(end.lastAddress - 1), 0x7C8DFFFFu);
        EXPECT_EQ(cpu.readLong(end.lastAddress - 2), 0x6B7C8DFFu);
        EXPECT_EQ(cpu.readLong(end.lastAddress - 3), 0x5A6B7C8Du);
        EXPECT_EQ(console.take(), "");
    }
}

TEST_F(BusTest, WritesPastTheEndOfABlockStoreOnlyTheBytesInside) {
    for (const BlockEnd& end : BLOCK_ENDS) {
        // A ROM would refuse the writes with a note.
        if (!end.writable) continue;
        SCOPED_TRACE(end.name);
        uint8_t* last = end.block->data + end.block->size - 4;
        std::memset(last, 0, 4);
        cpu.writeWord(end.lastAddress, 0x1234);
        EXPECT_EQ(last[3], 0x12);
        // A1 and B2 land in the last two bytes; C3 and D4 are dropped.
        cpu.writeLong(end.lastAddress - 1, 0xA1B2C3D4);
        EXPECT_EQ(last[2], 0xA1);
        EXPECT_EQ(last[3], 0xB2);
        cpu.writeLong(end.lastAddress - 2, 0x01020304);
        EXPECT_EQ(last[1], 0x01);
        EXPECT_EQ(last[2], 0x02);
        EXPECT_EQ(last[3], 0x03);
        cpu.writeLong(end.lastAddress, 0xEEEEEEEE);
        // The writes start at the second of the four bytes or later, so the first must still hold
        // the memset's zero.
        EXPECT_EQ(last[0], 0x00);
        EXPECT_EQ(last[3], 0xEE);
        // The access belongs to the page of its first byte: no note for the
        // bytes that would fall on the next page.
        EXPECT_EQ(console.take(), "");
    }
}

TEST_F(BusTest, BytesPastTheEndOfRamAreNotTakenFromTheNextPage) {
    // $100000 is unmapped; a word at $0FFFFF must not read it.
    mainRam.data[0xFFFFF] = 0x42;
    EXPECT_EQ(cpu.readWord(0x0FFFFF), 0x42FF);
    // An unmapped read also gives FF, so the value alone proves little; the empty console shows
    // that page 10 was not asked.
    EXPECT_EQ(console.take(), "");
}

// ---- refused accesses and their notes ----

enum class Access { R1, R2, R4, W1, W2, W4 };

struct NoteCase {
    Access access;
    uint32_t address;
    uint32_t value;  // written value, or the expected read result
    const char* note;
};

// A write returns its own value, so expectNotes() can compare the result with t.value for reads
// and writes alike.
uint32_t perform(ProcessorCore& c, Access a, uint32_t address, uint32_t value) {
    switch (a) {
    case Access::R1: return c.readByte(address);
    case Access::R2: return c.readWord(address);
    case Access::R4: return c.readLong(address);
    case Access::W1: c.writeByte(address, uint8_t(value)); return value;
    case Access::W2: c.writeWord(address, uint16_t(value)); return value;
    case Access::W4: c.writeLong(address, value); return value;
    }
    return 0;
}

void expectNotes(ProcessorCore& c, ConsoleCapture& console, const NoteCase* cases, size_t count) {
    for (size_t i = 0; i < count; i++) {
        const NoteCase& t = cases[i];
        SCOPED_TRACE(t.note);
        // The access comes first and the take right after it, so each note is matched with its own
        // case; the note also labels a failure.
        EXPECT_EQ(perform(c, t.access, t.address, t.value), t.value);
        EXPECT_EQ(console.take(), t.note);
    }
}

// A refused read gives all ones in its width. The written value is printed with two, four or eight
// digits for W1, W2 and W4.
const NoteCase DEVICE_NOTES[] = {
    {Access::R1, 0x00100000, 0xFF, "<DEVICE>\tR1\t00100000\n"},
    {Access::R2, 0x00100001, 0xFFFF, "<DEVICE>\tR2\t00100001\n"},
    {Access::R4, 0x00100000, 0xFFFFFFFF, "<DEVICE>\tR4\t00100000\n"},
    {Access::R4, 0x00BFFFFC, 0xFFFFFFFF, "<DEVICE>\tR4\t00BFFFFC\n"},
    {Access::R1, 0x00FC0000, 0xFF, "<DEVICE>\tR1\t00FC0000\n"},
    {Access::R2, 0x00EE0000, 0xFFFF, "<DEVICE>\tR2\t00EE0000\n"},
    // the note carries all 32 bits of the address
    {Access::R1, 0xAB200000, 0xFF, "<DEVICE>\tR1\tAB200000\n"},
    {Access::W1, 0x00200000, 0x12, "<DEVICE>\tW1\t00200000 < 12\n"},
    {Access::W2, 0x00E90002, 0x00BC, "<DEVICE>\tW2\t00E90002 < 00BC\n"},
    {Access::W4, 0x00FD0000, 0x0000ABCD, "<DEVICE>\tW4\t00FD0000 < 0000ABCD\n"},
    {Access::W4, 0x12300000, 0xDEADBEEF, "<DEVICE>\tW4\t12300000 < DEADBEEF\n"},
    // ROM pages are readable only
    {Access::W1, 0x00FE0000, 0x12, "<DEVICE>\tW1\t00FE0000 < 12\n"},
    {Access::W2, 0x00F00000, 0xBEEF, "<DEVICE>\tW2\t00F00000 < BEEF\n"},
    {Access::W4, 0x00FFFFFC, 0x01020304, "<DEVICE>\tW4\t00FFFFFC < 01020304\n"},
    {Access::W1, 0x01FBFFFF, 0x00, "<DEVICE>\tW1\t01FBFFFF < 00\n"},
};

TEST_F(BusTest, RefusedAccessesWriteTheirDeviceNote) {
    expectNotes(cpu, console, DEVICE_NOTES, std::size(DEVICE_NOTES));
}

TEST_F(BusTest, RomWritesLeaveTheRomUnchanged) {
    // Both ROMs are compared with copies taken before the writes; FFFFFF and FFFFFC fall at boot
    // ROM offsets 1FFFF and 1FFFC, inside the four saved bytes.
    uint8_t cg[4], boot[4];
    std::memcpy(cg, cgRom.data, 4);
    std::memcpy(boot, bootRom.data + 0x1FFFC, 4);
    cpu.writeLong(0xF00000, 0xFFFFFFFF);
    cpu.writeByte(0xFFFFFF, 0x00);
    cpu.writeWord(0xFFFFFC, 0x0000);
    EXPECT_EQ(std::memcmp(cg, cgRom.data, 4), 0);
    EXPECT_EQ(std::memcmp(boot, bootRom.data + 0x1FFFC, 4), 0);
    console.take();
}

TEST_F(BusTest, NotesDoNotDependOnControlFlags) {
    cpu.setFlags(0);
    EXPECT_EQ(cpu.readByte(0x100000), 0xFF);
    cpu.setFlags(DISP_DEVICE_ACCESS | DISP_CODE);
    EXPECT_EQ(cpu.readByte(0x100000), 0xFF);
    EXPECT_EQ(console.take(), "<DEVICE>\tR1\t00100000\n<DEVICE>\tR1\t00100000\n");
}

// ---- the I/O page ----

const NoteCase IO_PAGE_NOTES[] = {
    {Access::R1, 0x00E80000, 0xFF, "<_E8>\tR1\t00000000\n"},
    {Access::R1, 0x00E87FFF, 0xFF, "<_E8>\tR1\t00007FFF\n"},
    {Access::R1, 0x00E88030, 0xFF, "<_E8>\tR1\t00008030\n"},
    {Access::R2, 0x00E87FFE, 0xFFFF, "<_E8>\tR2\t00007FFE\n"},
    {Access::R4, 0x00E8FFFC, 0xFFFFFFFF, "<_E8>\tR4\t0000FFFC\n"},
    {Access::W1, 0x00E80123, 0x9A, "<_E8>\tW1\t00000123 < 9A\n"},
    {Access::W2, 0x00E88030, 0x1234, "<_E8>\tW2\t00008030 < 1234\n"},
    {Access::W4, 0x00E8A000, 0x89ABCDEF, "<_E8>\tW4\t0000A000 < 89ABCDEF\n"},
    // the offset within the page, not the address
    {Access::R1, 0x5AE80010, 0xFF, "<_E8>\tR1\t00000010\n"},
};

TEST_F(BusTest, IoPageOutsideTheMfpWindowIsRefusedWithItsOffset) {
    // The rows with offset 8030 lie just past the last MFP register, 802F, so the page itself
    // refuses them under "<_E8>"; address 5AE80010 is reported as offset 10.
    expectNotes(cpu, console, IO_PAGE_NOTES, std::size(IO_PAGE_NOTES));
}

// ---- the MFP ----

class MfpTest : public MachineMapTest {};

TEST_F(MfpTest, ByteReadIsServedWithANote) {
    EXPECT_EQ(cpu.readByte(0xE88001), 0x00);
    EXPECT_EQ(console.take(), "<MFP>\tR1\t00008001\n");
    // Set without the bus, so the value read can come only from the register that offset 802F
    // selects.
    mfp.registers[0x2F] = 0x9C;
    EXPECT_EQ(cpu.readByte(0xE8802F), 0x9C);
    EXPECT_EQ(console.take(), "<MFP>\tR1\t0000802F\n");
}

TEST_F(MfpTest, ByteWritesAreSilentAndStored) {
    cpu.writeByte(0xE88011, 0x55);
    EXPECT_EQ(console.take(), "");
    EXPECT_EQ(cpu.readByte(0xE88011), 0x55);
    EXPECT_EQ(console.take(), "<MFP>\tR1\t00008011\n");
}

TEST_F(MfpTest, EveryRegisterButTwoStoresTheValue) {
    for (uint32_t i = 0; i < MFP_REGISTER_COUNT; i++) {
        if (i == 0x01 || i == 0x2D) continue;
        // Each register gets its own value, A0 plus its index, so a byte stored in the wrong one
        // shows up.
        cpu.writeByte(0xE88000 + i, uint8_t(0xA0 + i));
        EXPECT_EQ(mfp.registers[i], uint8_t(0xA0 + i)) << "register " << i;
    }
    EXPECT_EQ(console.take(), "");
}

TEST_F(MfpTest, Register1AlwaysBecomes6B) {
    const uint8_t values[] = {0x00, 0xFF, 0x12};
    for (uint8_t v : values) {
        // Cleared first, so 6B has to come from this round's write rather than the one before.
        mfp.registers[1] = 0;
        cpu.writeByte(0xE88001, v);
        EXPECT_EQ(cpu.readByte(0xE88001), 0x6B) << int(v);
    }
    console.take();
}

TEST_F(MfpTest, Register2DOnlyGainsBit7) {
    cpu.writeByte(0xE8802D, 0x00);
    EXPECT_EQ(cpu.readByte(0xE8802D), 0x80);
    mfp.registers[0x2D] = 0x05;
    cpu.writeByte(0xE8802D, 0x7A);
    // The written 7A is not merged in: 05 with bit 7 set is 85, whereas or-ing all three would
    // give FF.
    EXPECT_EQ(mfp.registers[0x2D], 0x85);
    EXPECT_EQ(console.take(), "<MFP>\tR1\t0000802D\n");
}

// An access belongs to the device at its first byte: a word at 802F counts as the MFP's although
// its second byte lies past the last register.
const NoteCase MFP_NOTES[] = {
    {Access::R2, 0x00E88000, 0xFFFF, "<MFP>\tR2\t00008000\n"},
    {Access::R2, 0x00E8802F, 0xFFFF, "<MFP>\tR2\t0000802F\n"},
    {Access::R4, 0x00E88010, 0xFFFFFFFF, "<MFP>\tR4\t00008010\n"},
    {Access::W2, 0x00E88010, 0x1234, "<MFP>\tW2\t00008010 < 1234\n"},
    {Access::W4, 0x00E8802C, 0x0000ABCD, "<MFP>\tW4\t0000802C < 0000ABCD\n"},
};

TEST_F(MfpTest, WordAndLongAccessesAreRefusedWithANote) {
    // Each register holds its own index, so a refused write that stored something, such as 12 in
    // register 10, would be seen below.
    for (uint32_t i = 0; i < MFP_REGISTER_COUNT; i++) mfp.registers[i] = uint8_t(i);
    expectNotes(cpu, console, MFP_NOTES, std::size(MFP_NOTES));
    for (uint32_t i = 0; i < MFP_REGISTER_COUNT; i++) EXPECT_EQ(mfp.registers[i], i);
}

// ---- devices and mapPages on their own ----

struct PlainDevice : Device {};

TEST(DeviceTest, BaseClassReadsOnesAndIgnoresWrites) {
    PlainDevice d;
    // This byte gives the device real storage to touch: reads must answer ones instead of 12, and
    // writes of 0 must leave 12 behind.
    uint8_t byte = 0x12;
    EXPECT_EQ(d.read8(&byte, 0), 0xFF);
    EXPECT_EQ(d.read16(&byte, 0), 0xFFFF);
    EXPECT_EQ(d.read32(&byte, 0), 0xFFFFFFFFu);
    d.write8(&byte, 0, 0);
    d.write16(&byte, 0, 0);
    d.write32(&byte, 0, 0);
    EXPECT_EQ(byte, 0x12);
}

TEST(DeviceTest, EmptyMemoryBlockHasNoStorage) {
    MemoryBlock empty(0);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.size, 0u);
}

TEST(DeviceTest, MemoryBlockKeepsItsAccessesInsideItsStorage) {
    MemoryBlock block(PAGE_SIZE);
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(block.size, PAGE_SIZE);
    block.data[0xFFFE] = 0x11;
    block.data[0xFFFF] = 0x22;
    EXPECT_EQ(block.read16(block.data, 0xFFFF), 0x22FF);
    // The test does not set FFFD, so its byte is taken from the block; 11, 22 and the filler FF
    // follow it.
    EXPECT_EQ(block.read32(block.data, 0xFFFD), (uint32_t(block.data[0xFFFD]) << 24) | 0x1122FFu);
    block.write32(block.data, 0xFFFE, 0xAABBCCDD);
    EXPECT_EQ(block.data[0xFFFE], 0xAA);
    EXPECT_EQ(block.data[0xFFFF], 0xBB);
}

class MapPagesTest : public MachineMapTest {};

TEST_F(MapPagesTest, FillsConsecutivePagesWithConsecutiveBases) {
    PlainDevice d;
    uint8_t* base = mainRam.data;
    // Each entry keeps the pointer to d, so d must live as long as these pages are accessed. The
    // mask 00FF differs from the map's usual FFFF, which shows that it is passed through.
    mapPages(0, 0x20, 3, PAGE_READABLE, 0x00FF, &d, base);
    for (uint32_t i = 0; i < 3; i++) {
        const PageEntry& e = cpu.pageTable[0x20 + i];
        EXPECT_EQ(e.device, &d);
        EXPECT_EQ(e.access, PAGE_READABLE);
        EXPECT_EQ(e.mask, 0x00FFu);
        EXPECT_EQ(e.base, base + i * PAGE_SIZE);
    }
    EXPECT_EQ(cpu.pageTable[0x23].device, nullptr);
    // Reads reach the device; its answer is all ones, without a note.
    EXPECT_EQ(cpu.readLong(0x210000), 0xFFFFFFFFu);
    cpu.writeByte(0x200000, 1);  // not writable: refused
    EXPECT_EQ(console.take(), "<DEVICE>\tW1\t00200000 < 01\n");
}

TEST_F(MapPagesTest, OtherAddressSpacesAreIgnored) {
    PlainDevice d;
    const uint8_t spaces[] = {1, 2, 255};
    for (uint8_t space : spaces) {
        // One call aims at an unmapped page and the next at a mapped one, so both a new entry and
        // an overwritten one would be noticed.
        mapPages(space, 0x20, 1, RAM_ACCESS, 0xFFFF, &d, mainRam.data);
        mapPages(space, 0x00, 1, RAM_ACCESS, 0xFFFF, &d, nullptr);
    }
    EXPECT_EQ(cpu.pageTable[0x20].device, nullptr);
    EXPECT_EQ(cpu.pageTable[0x20].access, 0u);
    EXPECT_EQ(cpu.pageTable[0x00].device, &mainRam);
    EXPECT_EQ(cpu.pageTable[0x00].base, mainRam.data);
}

TEST_F(MapPagesTest, LastPageOfTheTableCanBeMapped) {
    PlainDevice d;
    // Page FFFF is the table's last entry, normally a repeat of the boot ROM's page FF. The read
    // below gives ones without a note, which is PlainDevice's answer; an unmapped page would add a
    // "<DEVICE>" line.
    mapPages(0, 0xFFFF, 1, PAGE_READABLE, 0xFFFF, &d, nullptr);
    EXPECT_EQ(cpu.pageTable[0xFFFF].device, &d);
    EXPECT_EQ(cpu.readByte(0xFFFF0000), 0xFF);
    EXPECT_EQ(console.take(), "");
}

}  // namespace
