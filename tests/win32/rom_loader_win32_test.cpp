// loadRoms over a real archive made by Info-ZIP zip at build time.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/devices.h"
#include "core/processor.h"
#include "host/shell.h"
#include "host/zip_archive.h"
#include "support/console_capture.h"
#include "support/machine_fixture.h"
#include "win32/message_boxes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs loadRoms from the settings file to the processor reset. The loader reads the archive path
// and two member names, inflates the boot member and then the cg member into their ROM blocks,
// copies the upper 64 KB of the boot ROM to RAM and resets the processor. The fixture gives each
// test its own settings file and archive copy and keeps the memory contents from before. Comparing
// these with the state after the load shows how far it got, and the recorded message box shows why
// it stopped.
constexpr uint32_t BOOT_SIZE = 0x20000;
constexpr uint32_t CG_SIZE = 0xC0000;
// The boot member is 0x4000 bytes longer than its block, so its tail has to be dropped. The cg
// member fills only the first quarter of its block.
constexpr uint32_t BOOT_MEMBER_SIZE = 0x24000;
constexpr uint32_t CG_MEMBER_SIZE = 0x30000;

// The fixture directory as Wine's drive Z: shows the build tree.
std::string fixturePath(const char* file) {
    // Wine maps Z: to the root of the Unix file system, so the fixture directory must be an
    // absolute path: "/b/roms" with "a.zip" becomes "Z:\b\roms\a.zip".
    std::string path = std::string("Z:") + QUELM_ROM_FIXTURE_DIR + "/" + file;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

Bytes readBytes(const std::string& path) {
    std::string text = readFile(path);
    return Bytes(text.begin(), text.end());
}

// Not a real window, only a value to recognise as the owner in a recorded box, which the recorder
// stores without using it.
const HWND FAKE_MAIN_WINDOW = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5A10));

// The machine's memory map with pattern-filled ROMs, a settings file of its
// own and a message box recorder.
class RomLoaderTest : public MachineMapTest {
protected:
    // The base class goes first, since the ROM and RAM contents are read and changed below. The
    // globals are saved before anything that can fail, so TearDown can restore them even after a
    // failed ASSERT here.
    void SetUp() override {
        MachineMapTest::SetUp();
        savedWindow = mainWindow;
        std::memcpy(savedSettings, settingsPath, sizeof settingsPath);
        mainWindow = FAKE_MAIN_WINDOW;
        boxes.clear();
        ini = temporaryPath("roms") + ".ini";
        std::snprintf(settingsPath, sizeof settingsPath, "%s", ini.c_str());

        // A copy of its own: the loader opens the archive without sharing, and
        // the test programs run in parallel.
        archive = temporaryPath("roms") + ".zip";
        // FALSE lets the copy replace a file left by an earlier run. If the copy fails, the ASSERT
        // ends SetUp and the test body is not run.
        ASSERT_TRUE(CopyFileA(fixturePath("roms.zip").c_str(), archive.c_str(), FALSE));
        bootMember = readBytes(fixturePath("boot_rom.bin"));
        cgMember = readBytes(fixturePath("cg_rom.bin"));
        ASSERT_EQ(bootMember.size(), BOOT_MEMBER_SIZE);
        ASSERT_EQ(cgMember.size(), CG_MEMBER_SIZE);

        // As 5 is odd, any 256 neighbouring bytes all differ (offset 0 holds 1, offset 51 holds
        // 0), so even a partial copy over RAM is noticed.
        for (uint32_t i = 0; i < 0x10000; i++) mainRam.data[i] = uint8_t(i * 5 + 1);
        ramBefore = Bytes(mainRam.data, mainRam.data + 0x10000);
        bootBefore = Bytes(bootRom.data, bootRom.data + BOOT_SIZE);
        cgBefore = Bytes(cgRom.data, cgRom.data + CG_SIZE);
        // Neither value matches the reset vectors of the boot ROM, $00FF0100 and $00002000, so a
        // reset cannot go unseen.
        cpu.pc() = 0x12345678;
        cpu.a(7) = 0x9ABCDEF0;
    }
    void TearDown() override {
        std::remove(ini.c_str());
        std::remove(archive.c_str());
        mainWindow = savedWindow;
        std::memcpy(settingsPath, savedSettings, sizeof settingsPath);
        MachineMapTest::TearDown();
    }

    // A null name leaves its key out, while an empty one writes the key without a value, which are
    // two different cases for the loader. The stream closes on return, so the file is complete
    // before loadRoms reads it.
    void configure(const std::string& zip, const char* boot, const char* cg) {
        std::ofstream out(ini, std::ios::binary);
        out << "[system]\r\nzip=" << zip << "\r\n";
        if (boot) out << "boot=" << boot << "\r\n";
        if (cg) out << "cg=" << cg << "\r\n";
    }

    Bytes ram() const { return Bytes(mainRam.data, mainRam.data + 0x10000); }
    Bytes boot() const { return Bytes(bootRom.data, bootRom.data + BOOT_SIZE); }
    Bytes cg() const { return Bytes(cgRom.data, cgRom.data + CG_SIZE); }

    // The RAM copy and the reset come after both members are loaded, so this must hold after a
    // failure at any stage.
    void expectNoCopyAndNoReset() {
        EXPECT_TRUE(ram() == ramBefore);
        EXPECT_EQ(cpu.pc(), 0x12345678u);
        EXPECT_EQ(cpu.a(7), 0x9ABCDEF0u);
    }
    void expectOneBox(const std::string& text) {
        // A failed ASSERT leaves only this helper, not the calling test. It keeps the lines below
        // from indexing an empty list.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].owner, FAKE_MAIN_WINDOW);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, "ERROR");
        EXPECT_EQ(boxes[0].type, UINT(MB_OK));
    }

    // Built with the fixture and destroyed after TearDown, so boxes are caught during SetUp too.
    // The reference below stays valid because the list is static.
    MessageBoxRecorder recorder;
    std::vector<RecordedBox>& boxes = MessageBoxRecorder::boxes();
    std::string ini, archive;
    Bytes bootMember, cgMember, ramBefore, bootBefore, cgBefore;

private:
    HWND savedWindow = nullptr;
    char savedSettings[sizeof settingsPath] = {};
};

// The cg member is smaller than its block, the boot member larger.
TEST_F(RomLoaderTest, BothMembersAreInflatedCopiedToRamAndTheProcessorReset) {
    // A shortened name is enough to find a member, as "boot_rom" does here and "boot" in a later
    // test.
    configure(archive, "boot_rom", "cg_rom.bin");
    loadRoms();

    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(boot() == Bytes(bootMember.begin(), bootMember.begin() + BOOT_SIZE));
    EXPECT_TRUE(Bytes(cgRom.data, cgRom.data + CG_MEMBER_SIZE) == cgMember);
    // Bytes $30000 to $BFFFF of the block must keep their old contents: the loader neither clears
    // nor fills what the member does not reach.
    EXPECT_TRUE(Bytes(cgRom.data + CG_MEMBER_SIZE, cgRom.data + CG_SIZE) ==
                Bytes(cgBefore.begin() + CG_MEMBER_SIZE, cgBefore.end()));

    // RAM $000000-$00FFFF holds boot ROM $FF0000-$FFFFFF.
    for (uint32_t offset = 0; offset < 0x10000; offset++) {
        // Reading through the processor takes the memory map into account as well. The loop stops
        // at the first difference instead of reporting up to 65536 of them.
        if (cpu.readByte(offset) != cpu.readByte(0xFF0000 + offset)) {
            ADD_FAILURE() << "RAM and boot ROM differ at offset " << offset;
            break;
        }
    }
    // The 68000 takes its stack pointer from the first long and its program counter from the
    // second, so a7 and pc must equal these two after the reset.
    EXPECT_EQ(cpu.readLong(0xFF0000), 0x00002000u);
    EXPECT_EQ(cpu.readLong(0xFF0004), 0x00FF0100u);
    EXPECT_EQ(cpu.a(7), 0x00002000u);
    EXPECT_EQ(cpu.pc(), 0x00FF0100u);
    EXPECT_EQ(console.take(), "");
}

TEST_F(RomLoaderTest, EmptyOrMissingNamesTakeTheFirstMemberForBoth) {
    struct Case {
        const char* name;
        const char* boot;
        const char* cg;
    } cases[] = {{"missing", nullptr, nullptr}, {"empty", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ROM blocks are put back, so the second round cannot pass on what the first one
        // loaded.
        std::memcpy(cgRom.data, cgBefore.data(), CG_SIZE);
        std::memcpy(bootRom.data, bootBefore.data(), BOOT_SIZE);
        boxes.clear();
        configure(archive, c.boot, c.cg);
        loadRoms();
        EXPECT_TRUE(boxes.empty());
        // The archive's first member is cg_rom.bin.
        EXPECT_TRUE(boot() == Bytes(cgMember.begin(), cgMember.begin() + BOOT_SIZE));
        EXPECT_TRUE(Bytes(cgRom.data, cgRom.data + CG_MEMBER_SIZE) == cgMember);
        // $FF0000 is the middle of the 128 KB boot block, so RAM receives bytes 0x10000 to 0x1FFFF
        // of whatever was loaded as boot ROM, here the cg member.
        EXPECT_TRUE(ram() == Bytes(cgMember.begin() + 0x10000, cgMember.begin() + 0x20000));
    }
}

TEST_F(RomLoaderTest, AMissingBootMemberSkipsTheCgMember) {
    configure(archive, "nosuch", "cg_rom");
    loadRoms();
    expectOneBox("boot rom not found");
    EXPECT_TRUE(boot() == bootBefore);
    EXPECT_TRUE(cg() == cgBefore);
    expectNoCopyAndNoReset();
}

TEST_F(RomLoaderTest, AMissingCgMemberLeavesTheBootImageButNoCopyAndNoReset) {
    // A setting may be shorter than the member's name but not longer, so the added ".old" makes
    // the search fail.
    configure(archive, "boot", "cg_rom.bin.old");
    loadRoms();
    expectOneBox("cg rom not found");
    EXPECT_TRUE(boot() == Bytes(bootMember.begin(), bootMember.begin() + BOOT_SIZE));
    EXPECT_TRUE(cg() == cgBefore);
    expectNoCopyAndNoReset();
}

// Damaged copies of the fixture archive, as files of the test's own.
class DamagedRomTest : public RomLoaderTest {
protected:
    void TearDown() override {
        std::remove(damaged.c_str());
        RomLoaderTest::TearDown();
    }
    // Where the named member's data lies in the fixture archive.
    ZipMemberData member(const Bytes& image, const char* name) {
        const uint32_t header = zipArchive.findMember(image.data(), uint32_t(image.size()), name);
        // ASSERT cannot be used in a function that returns a value, so a member that is not found
        // is only recorded here.
        EXPECT_NE(header, ZIP_NOT_FOUND) << name;
        // The data pointer in the result points into image, so the offset has to be taken before
        // image is resized or destroyed.
        return zipArchive.memberData(image.data(), uint32_t(image.size()), header);
    }
    void write(const Bytes& image) {
        damaged = temporaryPath("damaged") + ".zip";
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the loader opens it.
        std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), long(image.size()));
        configure(damaged, "boot_rom", "cg_rom");
    }
    std::string damaged;
};

// The archive ends a quarter into the boot member's data: the block is not
// filled, and the cg member is not looked for.
TEST_F(DamagedRomTest, ABootMemberCutShortIsReportedWithNoCopyAndNoReset) {
    Bytes image = readBytes(archive);
    const ZipMemberData boot = member(image, "boot_rom");
    // The cut also takes off the zip directory at the end of the archive, so the boot member must
    // be found from what precedes it.
    image.resize(size_t(boot.data - image.data()) + boot.length / 4);
    write(image);
    loadRoms();
    expectOneBox("boot rom is damaged");
    // The block keeps what was inflated.
    EXPECT_TRUE(Bytes(bootRom.data, bootRom.data + 0x1000) == Bytes(bootMember.begin(), bootMember.begin() + 0x1000));
    // The cg member comes first in the archive and is still whole, so its block is unchanged
    // because the load stopped.
    EXPECT_TRUE(cg() == cgBefore);
    expectNoCopyAndNoReset();
}

// One byte inverted in the middle of the cg member's data.
TEST_F(DamagedRomTest, ADamagedCgMemberIsReportedWithNoCopyAndNoReset) {
    Bytes image = readBytes(archive);
    const ZipMemberData cgData = member(image, "cg_rom");
    // The inversion changes no length, so the member is still found and the error shows only while
    // its data is unpacked or checked.
    image[size_t(cgData.data - image.data()) + cgData.length / 2] ^= 0xFF;
    write(image);
    loadRoms();
    expectOneBox("cg rom is damaged");
    EXPECT_TRUE(boot() == Bytes(bootMember.begin(), bootMember.begin() + BOOT_SIZE));
    expectNoCopyAndNoReset();
}

TEST_F(RomLoaderTest, AnEmptyArchiveHasNoBootMember) {
    std::string empty = temporaryPath("empty") + ".zip";
    { std::ofstream(empty, std::ios::binary); }
    // A file of no bytes can still be read, so the error is a missing member and not an unreadable
    // archive.
    configure(empty, "boot", "cg");
    loadRoms();
    std::remove(empty.c_str());
    expectOneBox("boot rom not found");
    EXPECT_TRUE(boot() == bootBefore);
    expectNoCopyAndNoReset();
}

TEST_F(RomLoaderTest, AnArchiveThatCannotBeReadIsNamedInOneBox) {
    std::string missing = temporaryPath("missing") + ".zip";
    const std::string zip = archive;
    // Opened here without sharing: the loader's open fails.
    HANDLE locked = CreateFileA(zip.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    struct Case {
        const char* name;
        std::string zip;
    } cases[] = {{"missing file", missing}, {"empty setting", ""}, {"locked file", zip},
                 {"a directory", fixturePath("")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        configure(c.zip, "boot", "cg");
        loadRoms();
        expectOneBox("cannot read rom archive: " + c.zip);
        EXPECT_TRUE(boot() == bootBefore);
        EXPECT_TRUE(cg() == cgBefore);
        expectNoCopyAndNoReset();
    }
    // The handle must be closed before TearDown, as the archive cannot be deleted while it is open
    // without sharing.
    CloseHandle(locked);
}

TEST_F(RomLoaderTest, ALongArchivePathIsCutInTheBoxText) {
    // The path has 303 characters. The 255 that remain are "C:\" and 252 times z.
    std::string zip = "C:\\" + std::string(300, 'z');
    configure(zip, "boot", "cg");
    loadRoms();
    expectOneBox("cannot read rom archive: " + zip.substr(0, 255));
    expectNoCopyAndNoReset();
}

}  // namespace
