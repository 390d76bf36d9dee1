// Register dump, memory dump and memory save.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/write_recorder.h"
#include "support/machine_fixture.h"

namespace {

// ---- register dump ----

class RegisterDumpTest : public FlatMachineTest {
protected:
    // Runs after the base setup and gives each register its own value, so a swapped or repeated
    // column in the dump shows up. D5 becomes D0D0D005, for example, and A7 becomes A0A0A007.
    // EXPECTED_REGISTER_DUMP is written against these values, so change both together.
    void SetUp() override {
        FlatMachineTest::SetUp();
        for (unsigned i = 0; i < 8; i++) {
            cpu.d(i) = 0xD0D0D000 + i;
            cpu.a(i) = 0xA0A0A000 + i;
        }
        cpu.pc() = 0x00FE1234;
        cpu.sr() = 0x2704;
        cpu.usp() = 0x0000F000;
        cpu.ssp() = 0x00080000;
        // The flags end up as the VSR =600C of the expected text: 0x200C from the initial set plus
        // 0x4000 from DISP_CODE.
        cpu.setFlags(INITIAL_CONTROL_FLAGS | DISP_CODE);
    }
};

// Split exactly where dumpRegisters starts a new console write, so the seven pieces serve both as
// joined text and as a list of writes. SR takes three writes: heading with hex value, the sixteen
// binary digits, then VSR.
const std::vector<std::string> EXPECTED_REGISTER_DUMP = {
    "D0 =D0D0D000 D1 =D0D0D001 D2 =D0D0D002 D3 =D0D0D003 PC =00FE1234\n",
    "D4 =D0D0D004 D5 =D0D0D005 D6 =D0D0D006 D7 =D0D0D007\n",
    "A0 =A0A0A000 A1 =A0A0A001 A2 =A0A0A002 A3 =A0A0A003 SSP=00080000\n",
    "A4 =A0A0A004 A5 =A0A0A005 A6 =A0A0A006 A7 =A0A0A007 USP=0000F000\n",
    "         T S  <I>   XNZVC\nSR =2704 ",
    "0010011100000100",
    "          VSR =600C\n",
};

TEST_F(RegisterDumpTest, ExactText) {
    cpu.dumpRegisters();
    std::string expected;
    for (const std::string& piece : EXPECTED_REGISTER_DUMP) expected += piece;
    EXPECT_EQ(console.take(), expected);
}

#ifndef _WIN32
// Compares count, order and content of the writes, which the joined comparison in ExactText cannot
// see. The recorder has to be ready before the dump starts, or the writes would be missed.
TEST_F(RegisterDumpTest, SevenWrites) {
    WriteRecorder recorder;
    ASSERT_TRUE(recorder.ready());
    cpu.dumpRegisters();
    EXPECT_EQ(recorder.take(), EXPECTED_REGISTER_DUMP);
}
#endif

// Bit 15 is printed first, in the column under T, so 0x2000 puts its 1 under S and 0x0700 puts
// three under <I>. The search text includes the preceding newline and the following VSR label,
// which fixes the digits to the right columns.
TEST_F(RegisterDumpTest, SrBitsStandUnderTheirNames) {
    struct {
        uint32_t sr;
        const char* line;
    } cases[] = {
        {0x0000, "SR =0000 0000000000000000"},
        {0xFFFF, "SR =FFFF 1111111111111111"},
        {0x8000, "SR =8000 1000000000000000"},
        {0x2000, "SR =2000 0010000000000000"},
        {0x0700, "SR =0700 0000011100000000"},
        {0x001F, "SR =001F 0000000000011111"},
        {0xA51B, "SR =A51B 1010010100011011"},
    };
    for (const auto& t : cases) {
        cpu.sr() = t.sr;
        cpu.dumpRegisters();
        std::string text = console.take();
        EXPECT_NE(text.find(std::string("\n") + t.line + "          VSR ="), std::string::npos) << text;
    }
}

// With the supervisor bit set, A7 still shows the live 00007FF0 while SSP shows its stored slot,
// 00001111. The dump prints the words as they are and does not work out which stack is active.
TEST_F(RegisterDumpTest, StoredSlotsNotA7) {
    cpu.sr() = SR_S;
    cpu.stackPointer() = 0x00007FF0;
    cpu.ssp() = 0x00001111;
    cpu.usp() = 0x00002222;
    cpu.clearFlags(0xFFFFFFFF);
    cpu.dumpRegisters();
    std::string text = console.take();
    EXPECT_NE(text.find("SSP=00001111\n"), std::string::npos);
    EXPECT_NE(text.find("A7 =00007FF0 USP=00002222\n"), std::string::npos);
    EXPECT_NE(text.find("          VSR =0000\n"), std::string::npos);
}

// ---- memory dump ----

const char* const DUMP_HEADER_TAIL = " +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF\n";

// Each byte takes two digits and a space, plus the terminator, which fills the four-byte buffer
// exactly. The space after the last byte stays and separates the column from the characters.
std::string hexColumn(const std::vector<uint8_t>& bytes) {
    std::string s;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", v);
        s += b;
    }
    return s;
}

// The character column is passed in and not derived from the bytes, so an expected row does not
// repeat the logic under test.
std::string row(uint32_t address, const std::vector<uint8_t>& bytes, const std::string& characters) {
    char a[16];
    std::snprintf(a, sizeof a, "%08X ", address);
    return a + hexColumn(bytes) + characters + "\n";
}

// Keeps the newline on each piece, so comparisons also cover line endings. Empty text gives no
// pieces.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // An unterminated tail ends at the last character. In "ab\nc" the second piece starts at
        // 3, end becomes 3, "c" is pushed and start reaches 4, which ends the loop.
        if (end == std::string::npos) end = text.size() - 1;
        out.push_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return out;
}

class MemoryDumpTest : public FlatMachineTest {
protected:
    void put(uint32_t address, const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); i++) writeBytes(address + uint32_t(i), {bytes[i]});
    }
};

// Each byte is 0x30 plus the low four bits of its address, so all sixteen rows hold the same bytes
// and differ only in their address.
TEST_F(MemoryDumpTest, HeaderAnd16RowsOf16Bytes) {
    for (uint32_t i = 0; i < 256; i++) writeBytes(0x2000 + i, {uint8_t(0x30 + (i & 0x0F))});
    cpu.dumpMemory(0x2000);
    std::vector<std::string> out = lines(console.take());
    ASSERT_EQ(out.size(), 17u);
    EXPECT_EQ(out[0], std::string("00002000") + DUMP_HEADER_TAIL);
    std::vector<uint8_t> bytes;
    for (int j = 0; j < 16; j++) bytes.push_back(uint8_t(0x30 + j));
    for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(out[1 + i], row(0x2000 + 16 * i, bytes, "0123456789:;<=>?"));
}

struct CharacterCase {
    const char* name;
    std::vector<uint8_t> bytes;  // a whole row
    std::string characters;
};

// Bytes 0x21 to 0x7E print as themselves, a lead byte with a valid trail is copied as a pair, and
// the rest become dots. A pair consumes both bytes: in 82 82 40 the first two belong together and
// 40 prints as @. After a failed lead the next byte is judged afresh, so 81 3F gives ".?". Some
// literals are split because a hex escape would otherwise swallow the following A as another
// digit.
const CharacterCase CHARACTER_CASES[] = {
    {"printable and not",
     {0x41, 0x42, 0x00, 0x7F, 0x20, 0x21, 0x7E, 0x0A, 0x09, 0x80, 0xA0, 0xA1, 0xDF, 0x30, 0x7A, 0x5C},
     "AB...!~......0z\\"},
    {"Shift-JIS pair at the start",
     {0x82, 0xA0, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41},
     "\x82\xA0" "AAAAAAAAAAAAAA"},
    {"lead byte in the last column",
     {0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x82},
     "AAAAAAAAAAAAAAA."},
    {"pair in the last two columns",
     {0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0xE0, 0xFC},
     "AAAAAAAAAAAAAA\xE0\xFC"},
    {"lead byte followed by a non-trail",
     {0x82, 0x20, 0x81, 0x3F, 0x9F, 0xFD, 0xFF, 0x3A, 0xE0, 0x00, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41},
     "...?...:..AAAAAA"},
    {"trail range edges",
     {0x81, 0x40, 0x9F, 0xFC, 0xE0, 0x7F, 0xFF, 0x80, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41},
     "\x81\x40\x9F\xFC\xE0\x7F\xFF\x80" "AAAAAAAA"},
    {"lead byte as the trail of a pair",
     {0x82, 0x82, 0x40, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41},
     "\x82\x82@AAAAAAAAAAAAA"},
    {"neither lead nor printable",
     {0x80, 0xA0, 0xDF, 0x7F, 0x1F, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41},
     ".....AAAAAAAAAAA"},
};

TEST_F(MemoryDumpTest, CharacterColumn) {
    for (const CharacterCase& t : CHARACTER_CASES) {
        SCOPED_TRACE(t.name);
        // A short table row would leave bytes of the previous case in memory, so the sizes are
        // checked before anything is written.
        ASSERT_EQ(t.bytes.size(), 16u);
        ASSERT_EQ(t.characters.size(), 16u);
        put(0x3000, t.bytes);
        cpu.dumpMemory(0x3000);
        std::vector<std::string> out = lines(console.take());
        ASSERT_EQ(out.size(), 17u);
        EXPECT_EQ(out[1], row(0x3000, t.bytes, t.characters));
    }
}

// Row addresses are 32-bit and wrap: the second row is at FFFFFFF0 + 10 = 00000000 and the
// sixteenth at FFFFFFF0 + F0 = 000000E0.
TEST_F(MemoryDumpTest, WrapsAtTheTopOfTheAddressSpace) {
    std::vector<uint8_t> top, bottom;
    for (int j = 0; j < 16; j++) {
        top.push_back(uint8_t(0x61 + j));
        bottom.push_back(uint8_t(0x41 + j));
    }
    put(0xFFFFF0, top);  // the flat memory's view of $FFFFFFF0
    put(0x000000, bottom);
    cpu.dumpMemory(0xFFFFFFF0);
    std::vector<std::string> out = lines(console.take());
    ASSERT_EQ(out.size(), 17u);
    EXPECT_EQ(out[0], std::string("FFFFFFF0") + DUMP_HEADER_TAIL);
    EXPECT_EQ(out[1], row(0xFFFFFFF0, top, "abcdefghijklmnop"));
    EXPECT_EQ(out[2], row(0x00000000, bottom, "ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(out[16].substr(0, 9), "000000E0 ");
}

class MappedMemoryDumpTest : public MachineMapTest {};

// The dump starts in the last 16 bytes of RAM, so one row is mapped and fifteen are not. Each
// unmapped byte logs a note as it is read, when the row's address is already on the console. The
// first note therefore shares the address line, and the hex column follows the sixteenth note on a
// line without an address.
TEST_F(MappedMemoryDumpTest, UnmappedBytesReadAsFFWithTheirNotes) {
    cpu.dumpMemory(0x000FFFF0);
    std::vector<std::string> out = lines(console.take());
    // header, a RAM row, then per unmapped row 16 notes and the row itself
    ASSERT_EQ(out.size(), 2u + 15 * 17);
    EXPECT_EQ(out[1], row(0x000FFFF0, std::vector<uint8_t>(16, 0), "................"));
    // The notes land between the address and the hex column.
    EXPECT_EQ(out[2], "00100000 <DEVICE>\tR1\t00100000\n");
    for (int j = 1; j < 16; j++) {
        char note[32];
        std::snprintf(note, sizeof note, "<DEVICE>\tR1\t%08X\n", 0x00100000 + j);
        EXPECT_EQ(out[2 + j], note);
    }
    EXPECT_EQ(out[18], hexColumn(std::vector<uint8_t>(16, 0xFF)) + "................\n");
}

// ---- memory save ----

class SaveMemoryTest : public MachineMapTest {
protected:
    std::string path = temporaryPath("save");
    // Also runs after the test that creates no file; the result of remove is ignored.
    void TearDown() override { std::remove(path.c_str()); }
};

// The end address is exclusive: 0x5010 to 0x501F are saved, 16 bytes. Neighbouring bytes differ,
// so a range shifted by one would fail.
TEST_F(SaveMemoryTest, SavesTheRangeWithoutItsEnd) {
    for (uint32_t i = 0; i < 64; i++) mainRam.data[0x5000 + i] = uint8_t(i * 3 + 1);
    cpu.saveMemory(0x5010, 0x5020, path.c_str());
    EXPECT_EQ(readFile(path), std::string(reinterpret_cast<char*>(mainRam.data + 0x5010), 16));
    EXPECT_EQ(console.take(), "");
}

// The lower address becomes the start and the higher one the exclusive end, giving 0x18 bytes from
// 0x5008 in ascending order.
TEST_F(SaveMemoryTest, ReversedAddressesSaveTheSameBytes) {
    for (uint32_t i = 0; i < 64; i++) mainRam.data[0x5000 + i] = uint8_t(0xF0 - i);
    cpu.saveMemory(0x5020, 0x5008, path.c_str());
    EXPECT_EQ(readFile(path), std::string(reinterpret_cast<char*>(mainRam.data + 0x5008), 0x18));
}

TEST_F(SaveMemoryTest, EqualAddressesCreateAnEmptyFile) {
    {
        // The existing content proves that an empty range still opens and truncates the file.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("old", f);
        std::fclose(f);
    }
    cpu.saveMemory(0x5000, 0x5000, path.c_str());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(readFile(path), "");
    EXPECT_EQ(console.take(), "");
}

// Unmapped bytes keep their place in the file as FF, so its length matches the range. The notes go
// to the console only, one per byte in address order.
TEST_F(SaveMemoryTest, UnmappedBytesAreSavedAsFFWithNotes) {
    for (uint32_t i = 0; i < 16; i++) mainRam.data[0xFFFF0 + i] = uint8_t(0x10 + i);
    cpu.saveMemory(0x0FFFF0, 0x100010, path.c_str());
    std::string expected(reinterpret_cast<char*>(mainRam.data + 0xFFFF0), 16);
    expected += std::string(16, '\xFF');
    EXPECT_EQ(readFile(path), expected);
    std::string notes;
    for (uint32_t a = 0x100000; a < 0x100010; a++) {
        char note[32];
        std::snprintf(note, sizeof note, "<DEVICE>\tR1\t%08X\n", a);
        notes += note;
    }
    EXPECT_EQ(console.take(), notes);
}

// Two adjacent bytes are answered by different devices: the first comes from mfp.registers[0x2F],
// the second reads as FF. The notes carry only the low 16 bits of each address.
TEST_F(SaveMemoryTest, IoPageBytesGoThroughTheMfp) {
    mfp.registers[0x2F] = 0x5A;
    cpu.saveMemory(0xE8802F, 0xE88031, path.c_str());
    EXPECT_EQ(readFile(path), "\x5A\xFF");
    EXPECT_EQ(console.take(), "<MFP>\tR1\t0000802F\n<_E8>\tR1\t00008030\n");
}

// The directory does not exist, so the open fails. The range includes unmapped bytes, and the
// absence of their notes shows that memory is not read once the open has failed.
TEST_F(SaveMemoryTest, InvalidFileNameIsReported) {
    const std::string bad = path + "_missing/file.bin";
    cpu.saveMemory(0x0FFFF0, 0x100010, bad.c_str());
    EXPECT_EQ(console.take(), "may be invalid filename\n");
    EXPECT_FALSE(std::filesystem::exists(bad));
}

}  // namespace
