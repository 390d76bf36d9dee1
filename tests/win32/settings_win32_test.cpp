// The settings file through the private-profile functions, and the worker
// threads' priorities with their radio groups.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "host/command_line.h"
#include "host/menu_commands.h"
#include "host/priority.h"
#include "host/shell.h"
#include "support/console_capture.h"

namespace {

// Tests the settings file and the worker priorities on real Windows objects: a profile file, two
// waiting threads and two popup menus, which the fixture puts into the shell's globals and takes
// out again. A priority comes from a menu index or from the file, goes to a thread and is shown as
// the one checked item of its group. savePriorities takes it from the thread, not from the menu,
// and writes it to the file. The tests cover these parts singly, then the whole circle, and last
// how the settings path is found.
const char* const ITEM_NAMES[PRIORITY_ITEM_COUNT] = {"Time Critical", "Highest", "High", "Normal",
                                                     "Low",           "Lowest",  "Idle"};
// Runs parallel to ITEM_NAMES: index 4 is "Low" in one and -1 in the other. The numbers are the
// Windows thread priority values.
const int LEVELS[PRIORITY_ITEM_COUNT] = {15, 2, 1, 0, -1, -2, -15};

DWORD WINAPI waitForStop(LPVOID stop) {
    // The thread only waits, so it stays alive with a priority that can be set and read until the
    // event is signalled.
    WaitForSingleObject(static_cast<HANDLE>(stop), INFINITE);
    return 0;
}

// settingsPath on a file of the test's own (absent until written), two real
// threads in threadHandles 0 and 1 and the two radio groups as real menus.
class SettingsTest : public ::testing::Test {
protected:
    // The globals are saved before any is replaced. The path gets a name but no file, so a test
    // without writeIni starts with no settings at all.
    void SetUp() override {
        std::memcpy(savedSettings, settingsPath, sizeof settingsPath);
        std::memcpy(savedHandles, threadHandles, sizeof threadHandles);
        savedMc68k = mc68kPriorityMenu;
        savedRti = rtiPriorityMenu;

        ini = temporaryPath("settings") + ".ini";
        std::snprintf(settingsPath, sizeof settingsPath, "%s", ini.c_str());

        // TRUE makes this a manual-reset event, so a single SetEvent releases both threads. An
        // auto-reset event would release one, and TearDown would wait forever for the other.
        stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        for (HANDLE& thread : threads) thread = CreateThread(nullptr, 0, waitForStop, stop, 0, nullptr);
        threadHandles[THREAD_CPU] = threads[0];
        threadHandles[THREAD_RTI] = threads[1];
        threadHandles[THREAD_MONITOR] = nullptr;

        mc68kPriorityMenu = groupMenu(IDM_PRIORITY_MC68K);
        rtiPriorityMenu = groupMenu(IDM_PRIORITY_RTI);
    }
    void TearDown() override {
        SetEvent(stop);
        // Both threads must have ended before the event they wait on is closed.
        WaitForMultipleObjects(2, threads, TRUE, INFINITE);
        for (HANDLE thread : threads) CloseHandle(thread);
        CloseHandle(stop);
        // Destroys the menus the globals hold now, not necessarily those of SetUp, so a test that
        // replaces a menu must destroy the old one itself.
        DestroyMenu(mc68kPriorityMenu);
        DestroyMenu(rtiPriorityMenu);
        std::remove(ini.c_str());

        std::memcpy(settingsPath, savedSettings, sizeof settingsPath);
        std::memcpy(threadHandles, savedHandles, sizeof threadHandles);
        mc68kPriorityMenu = savedMc68k;
        rtiPriorityMenu = savedRti;
    }

    static HMENU groupMenu(uint32_t firstCommand) {
        HMENU menu = CreatePopupMenu();
        // Command ids run on from the first one, so item i has firstCommand + i. The lookups in
        // checkedItems depend on this.
        for (uint32_t i = 0; i < PRIORITY_ITEM_COUNT; i++) AppendMenuA(menu, MF_STRING, firstCommand + i, ITEM_NAMES[i]);
        return menu;
    }

    // The checked items of a group, by name, "," between them.
    static std::string checkedItems(HMENU menu, uint32_t firstCommand) {
        std::string names;
        for (uint32_t i = 0; i < PRIORITY_ITEM_COUNT; i++) {
            // GetMenuState returns all bits set for an id that is not in the menu, which would
            // count as checked here, so a group must hold every item.
            if (GetMenuState(menu, firstCommand + i, MF_BYCOMMAND) & MF_CHECKED) {
                if (!names.empty()) names += ",";
                names += ITEM_NAMES[i];
            }
        }
        return names;
    }

    // Replaces the whole file and closes it within the statement. Binary mode keeps "\r\n" as
    // given, where text mode would add a second carriage return.
    void writeIni(const std::string& text) { std::ofstream(ini, std::ios::binary) << text; }
    std::string text(const char* section, const char* key, const char* fallback) {
        char buffer[256];
        // With the buffer full of x, a zero found afterwards must have been written by
        // readSettingText.
        std::memset(buffer, 'x', sizeof buffer);
        readSettingText(section, key, fallback, buffer, sizeof buffer);
        EXPECT_NE(std::memchr(buffer, '\0', sizeof buffer), nullptr);
        return buffer;
    }

    std::string ini;
    HANDLE stop = nullptr;
    HANDLE threads[2] = {};

private:
    char savedSettings[sizeof settingsPath] = {};
    HANDLE savedHandles[THREAD_COUNT] = {};
    HMENU savedMc68k = nullptr;
    HMENU savedRti = nullptr;
};

// ---- reading ----

TEST_F(SettingsTest, WithoutAFileEveryKeyGivesItsDefault) {
    // version_name is asked for with two different defaults, which shows that the result comes
    // from the argument and not from a fixed text.
    struct TextKey {
        const char* section;
        const char* key;
        const char* fallback;
    } texts[] = {{"system", "version_name", "QUELM V7"}, {"system", "version_name", ""},
                 {"system", "zip", ""}, {"system", "boot", ""}, {"system", "cg", ""}};
    for (const TextKey& k : texts) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(text(k.section, k.key, k.fallback), k.fallback);
    }
    struct IntKey {
        const char* section;
        const char* key;
        int fallback;
    } ints[] = {{"rti", "rate_of_time", 100}, {"rti", "rate_of_Vsync", 16}, {"rti", "rate_of_Hsync", 150},
                {"priority", "m68k", 0}, {"priority", "rti", 0}};
    for (const IntKey& k : ints) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(readSettingInt(k.section, k.key, k.fallback), k.fallback);
    }
}

TEST_F(SettingsTest, AnEmptyValueIsNotTheDefault) {
    writeIni("[system]\r\nversion_name=\r\nzip=roms.zip\r\n[rti]\r\nrate_of_time=250\r\n");
    EXPECT_EQ(text("system", "version_name", "QUELM V7"), "");
    EXPECT_EQ(text("system", "zip", ""), "roms.zip");
    // The section exists but the key does not. In the next line the section itself is missing, and
    // both give the fallback.
    EXPECT_EQ(text("system", "boot", "missing"), "missing");
    EXPECT_EQ(text("other", "version_name", "QUELM V7"), "QUELM V7");
    EXPECT_EQ(readSettingInt("rti", "rate_of_time", 100), 250);
    EXPECT_EQ(readSettingInt("rti", "rate_of_Vsync", 16), 16);
}

TEST_F(SettingsTest, ALongTextValueIsCutTo255Characters) {
    writeIni("[system]\r\nzip=" + std::string(400, 'z') + "\r\n");
    // The buffer has 256 bytes and the last one used is the terminating zero, which leaves 255 for
    // the text.
    EXPECT_EQ(text("system", "zip", ""), std::string(255, 'z'));
}

TEST_F(SettingsTest, IntegersReadBackWithTheirSign) {
    // Values with a leading blank must read like those without. 16 and -16 come back unchanged,
    // because the range is checked by setWorkerPriority and not by the reader.
    struct Case {
        const char* value;
        int expected;
    } cases[] = {{"15", 15}, {" 2", 2}, {" 1", 1}, {" 0", 0}, {"-1", -1}, {"-2", -2}, {"-15", -15},
                 {"16", 16}, {"-16", -16}, {"2147483647", INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        writeIni(std::string("[priority]\r\nm68k=") + c.value + "\r\n");
        // The default 7 is none of the expected results, so a value that was not read cannot pass.
        EXPECT_EQ(readSettingInt("priority", "m68k", 7), c.expected);
    }
}

// ---- setWorkerPriority ----

TEST_F(SettingsTest, EachLevelSetsTheThreadAndChecksItsItemAlone) {
    // Nothing is reset between the rounds, so each call must also remove the check of the level
    // before it. The other thread and its group must not change.
    for (uint32_t i = 0; i < PRIORITY_ITEM_COUNT; i++) {
        SCOPED_TRACE(ITEM_NAMES[i]);
        setWorkerPriority(THREAD_RTI, LEVELS[i], rtiPriorityMenu, IDM_PRIORITY_RTI);
        EXPECT_EQ(GetThreadPriority(threads[1]), LEVELS[i]);
        EXPECT_EQ(checkedItems(rtiPriorityMenu, IDM_PRIORITY_RTI), ITEM_NAMES[i]);
        EXPECT_EQ(checkedItems(mc68kPriorityMenu, IDM_PRIORITY_MC68K), "");
        EXPECT_EQ(GetThreadPriority(threads[0]), 0);
    }
}

TEST_F(SettingsTest, APriorityOutOfRangeChangesNothing) {
    // Starts from -1 and "Low", since a new thread has priority 0 and no checked item, and a wrong
    // reset to 0 would be hard to notice.
    setWorkerPriority(THREAD_CPU, -1, mc68kPriorityMenu, IDM_PRIORITY_MC68K);
    // 16 and -16 lie just outside the accepted range of -15 to 15. INT_MIN has no positive
    // counterpart in an int, so a range check that negates the value would go wrong on it.
    for (int priority : {16, -16, 100, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(priority);
        setWorkerPriority(THREAD_CPU, priority, mc68kPriorityMenu, IDM_PRIORITY_MC68K);
        EXPECT_EQ(GetThreadPriority(threads[0]), -1);
        EXPECT_EQ(checkedItems(mc68kPriorityMenu, IDM_PRIORITY_MC68K), "Low");
    }
    // A thread index past the three workers.
    setWorkerPriority(THREAD_COUNT, 2, mc68kPriorityMenu, IDM_PRIORITY_MC68K);
    EXPECT_EQ(checkedItems(mc68kPriorityMenu, IDM_PRIORITY_MC68K), "Low");
}

TEST_F(SettingsTest, APriorityInRangeThatIsNoLevelChecksNormal) {
    setWorkerPriority(THREAD_CPU, -15, mc68kPriorityMenu, IDM_PRIORITY_MC68K);
    ASSERT_EQ(checkedItems(mc68kPriorityMenu, IDM_PRIORITY_MC68K), "Idle");
    for (int priority : {5, -7, 14, -14}) {
        SCOPED_TRACE(priority);
        // Each round goes back to "Idle" first, so the "Normal" found below was set by this round
        // and not left by the last.
        setWorkerPriority(THREAD_CPU, -15, mc68kPriorityMenu, IDM_PRIORITY_MC68K);
        setWorkerPriority(THREAD_CPU, priority, mc68kPriorityMenu, IDM_PRIORITY_MC68K);
        EXPECT_EQ(checkedItems(mc68kPriorityMenu, IDM_PRIORITY_MC68K), "Normal");
    }
}

// ---- loadPriorities ----

TEST_F(SettingsTest, WithoutAFileBothGroupsCheckNormal) {
    // Both threads are moved away from 0 first, so the 0 read below must come from loadPriorities:
    // a missing key counts as priority 0 and is applied.
    SetThreadPriority(threads[0], -2);
    SetThreadPriority(threads[1], 1);
    loadPriorities();
    EXPECT_EQ(GetThreadPriority(threads[0]), 0);
    EXPECT_EQ(GetThreadPriority(threads[1]), 0);
    EXPECT_EQ(checkedItems(mc68kPriorityMenu, IDM_PRIORITY_MC68K), "Normal");
    EXPECT_EQ(checkedItems(rtiPriorityMenu, IDM_PRIORITY_RTI), "Normal");
}

TEST_F(SettingsTest, StoredPrioritiesAreAppliedAndOutOfRangeOnesIgnored) {
    // The last value is the one savePriorities stores for a thread whose priority it cannot read.
    struct Case {
        const char* rti;
    } cases[] = {{"16"}, {"-16"}, {"2147483647"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rti);
        SetThreadPriority(threads[0], 0);
        // With -1 as the start, an ignored value can be told from one replaced by the default 0.
        // m68k comes from the same file and is still applied, so one refused value does not stop
        // the other.
        SetThreadPriority(threads[1], -1);
        writeIni(std::string("[priority]\r\nm68k=-15\r\nrti=") + c.rti + "\r\n");
        loadPriorities();
        EXPECT_EQ(GetThreadPriority(threads[0]), -15);
        EXPECT_EQ(checkedItems(mc68kPriorityMenu, IDM_PRIORITY_MC68K), "Idle");
        EXPECT_EQ(GetThreadPriority(threads[1]), -1);
        EXPECT_EQ(checkedItems(rtiPriorityMenu, IDM_PRIORITY_RTI), "");
    }
}

// ---- savePriorities ----
// The values are handed over as " 0", "-2" ...; the profile functions store
// a value without its leading blanks.

TEST_F(SettingsTest, ShutDownCreatesTheFileWithBothPriorities) {
    // New threads have priority 0, so both keys are written as 0.
    savePriorities();
    EXPECT_EQ(readFile(ini), "[priority]\r\nm68k=0\r\nrti=0\r\n");
}

TEST_F(SettingsTest, EachLevelIsWrittenAndReadsBack) {
    const char* const written[PRIORITY_ITEM_COUNT] = {"15", "2", "1", "0", "-1", "-2", "-15"};
    for (uint32_t i = 0; i < PRIORITY_ITEM_COUNT; i++) {
        SCOPED_TRACE(ITEM_NAMES[i]);
        // Without the old file the whole text can be compared, and the keys appear in the order
        // they are written, m68k before rti.
        std::remove(ini.c_str());
        setWorkerPriority(THREAD_CPU, menuIndexToPriority(i), mc68kPriorityMenu, IDM_PRIORITY_MC68K);
        setWorkerPriority(THREAD_RTI, -2, rtiPriorityMenu, IDM_PRIORITY_RTI);
        savePriorities();
        EXPECT_EQ(readFile(ini), std::string("[priority]\r\nm68k=") + written[i] + "\r\nrti=-2\r\n");
        // 99 is no possible priority, so it would show that the key was not found. Comparing with
        // LEVELS also checks menuIndexToPriority: index 5 is stored as -2.
        EXPECT_EQ(readSettingInt("priority", "m68k", 99), LEVELS[i]);
        EXPECT_EQ(readSettingInt("priority", "rti", 99), -2);
    }
}

TEST_F(SettingsTest, WritingThePrioritiesKeepsTheRestOfTheFile) {
    writeIni("[system]\r\nzip=roms.zip\r\nboot=boot\r\n[priority]\r\nrti=15\r\nother=1\r\n");
    SetThreadPriority(threads[0], -1);
    SetThreadPriority(threads[1], 2);
    savePriorities();
    // rti exists and is replaced where it stands, while m68k is new and goes to the end of its
    // section. Other keys and sections keep their place.
    EXPECT_EQ(readFile(ini), "[system]\r\nzip=roms.zip\r\nboot=boot\r\n[priority]\r\nrti=2\r\nother=1\r\nm68k=-1\r\n");
}

TEST_F(SettingsTest, AThreadWhosePriorityCannotBeReadGivesTheErrorValue) {
    // GetThreadPriority fails on a null handle and returns its error value, 0x7FFFFFFF, which is
    // INT_MAX and is stored like any other number.
    threadHandles[THREAD_RTI] = nullptr;
    savePriorities();
    EXPECT_EQ(readSettingInt("priority", "rti", 0), INT_MAX);
    EXPECT_EQ(readFile(ini), "[priority]\r\nm68k=0\r\nrti=2147483647\r\n");
    // The next start leaves that thread alone.
    threadHandles[THREAD_RTI] = threads[1];
    // Priority 1 is neither the default nor the stored value, so finding it again proves that the
    // stored INT_MAX was refused as out of range.
    SetThreadPriority(threads[1], 1);
    loadPriorities();
    EXPECT_EQ(GetThreadPriority(threads[1]), 1);
    EXPECT_EQ(checkedItems(rtiPriorityMenu, IDM_PRIORITY_RTI), "");
}

// Choosing "Lowest" for the timing thread, shutting down and starting again.
TEST_F(SettingsTest, ALevelChosenBeforeShutDownIsCheckedAtTheNextStart) {
    // The sixth item, index 5, is "Lowest". Taking the first id off the command gives that index
    // back, and menuIndexToPriority turns it into -2.
    uint32_t lowest = IDM_PRIORITY_RTI + 5;
    setWorkerPriority(THREAD_RTI, menuIndexToPriority(lowest - IDM_PRIORITY_RTI), rtiPriorityMenu, IDM_PRIORITY_RTI);
    savePriorities();
    EXPECT_EQ(readSettingInt("priority", "rti", 0), -2);

    // The thread goes back to 0 and the menu is built anew without a check, so only the file can
    // carry the choice over to loadPriorities.
    SetThreadPriority(threads[1], 0);
    DestroyMenu(rtiPriorityMenu);
    rtiPriorityMenu = groupMenu(IDM_PRIORITY_RTI);
    loadPriorities();
    EXPECT_EQ(GetThreadPriority(threads[1]), -2);
    EXPECT_EQ(checkedItems(rtiPriorityMenu, IDM_PRIORITY_RTI), "Lowest");
    EXPECT_EQ(checkedItems(mc68kPriorityMenu, IDM_PRIORITY_MC68K), "Normal");
}

// ---- the settings path ----

// Without a backslash in the command line the settings file is ".\\quelm.ini":
// the profile functions take it in the current directory.
TEST_F(SettingsTest, TheCurrentDirectorySettingsPathIsUsedAsItIs) {
    // The current directory belongs to the whole process, so it is kept here and put back for the
    // tests that follow.
    char savedDirectory[MAX_PATH];
    GetCurrentDirectoryA(sizeof savedDirectory, savedDirectory);
    std::string directory = temporaryPath("cwd");
    ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryA(directory.c_str()));

    char programDir[PROGRAM_DIRECTORY_SIZE];
    // The leading ".\" matters: the profile functions look for a bare file name in the Windows
    // directory, not in the current one.
    programPathsFromCommandLine("quelm.exe", programDir, settingsPath);
    ASSERT_STREQ(settingsPath, ".\\quelm.ini");
    savePriorities();
    std::string file = directory + "\\quelm.ini";
    EXPECT_EQ(readFile(file), "[priority]\r\nm68k=0\r\nrti=0\r\n");
    EXPECT_EQ(readSettingInt("priority", "m68k", 99), 0);

    // The order counts: a directory cannot be removed while it is the current one or still holds a
    // file.
    SetCurrentDirectoryA(savedDirectory);
    std::remove(file.c_str());
    RemoveDirectoryA(directory.c_str());
}

// The program's own command line starts with its quoted path.
TEST_F(SettingsTest, StartUpMakesTheProgramsDirectoryCurrent) {
    // initSettingsPath changes the current directory and programDirectory besides settingsPath.
    // The fixture restores only the last, so the other two are saved here.
    char savedDirectory[MAX_PATH];
    GetCurrentDirectoryA(sizeof savedDirectory, savedDirectory);
    char savedProgramDirectory[sizeof programDirectory];
    std::memcpy(savedProgramDirectory, programDirectory, sizeof programDirectory);

    char module[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, module, MAX_PATH), 0u);
    std::string directory(module);
    // Cuts at the last backslash and drops it too: "C:\t\a.exe" gives "C:\t". That is why the
    // expected settings path adds "\quelm.ini" with its own backslash.
    directory.resize(directory.rfind('\\'));

    initSettingsPath();
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_STREQ(programDirectory, directory.c_str());
    EXPECT_STREQ(settingsPath, (directory + "\\quelm.ini").c_str());
    // Compared without regard to case, because Windows paths ignore it and the two calls may spell
    // the same directory differently.
    EXPECT_EQ(lstrcmpiA(current, directory.c_str()), 0) << current;

    SetCurrentDirectoryA(savedDirectory);
    std::memcpy(programDirectory, savedProgramDirectory, sizeof programDirectory);
}

}  // namespace
