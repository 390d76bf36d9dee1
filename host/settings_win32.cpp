// The settings file, the program's directory and the worker threads' priorities.
#include "host/command_line.h"
#include "host/menu_commands.h"
#include "host/priority.h"
#include "host/shell.h"

// The array sizes written out in shell.h must equal these constants; changing one side alone stops
// the build.
static_assert(sizeof programDirectory == PROGRAM_DIRECTORY_SIZE);
static_assert(sizeof settingsPath == SETTINGS_PATH_SIZE);

namespace {

constexpr int LOWEST_PRIORITY_ACCEPTED = -15;
constexpr int HIGHEST_PRIORITY_ACCEPTED = 15;

// Saves the priority the thread has now, as the system reports it, not the value last asked for.
void savePriority(const char* key, HANDLE thread) {
    char text[PRIORITY_TEXT_SIZE];
    formatPriority(GetThreadPriority(thread), text);
    WritePrivateProfileStringA("priority", key, text, settingsPath);
}

}  // namespace

// Must run before any setting is read or saved, since all of those use settingsPath. The directory
// change makes relative file names resolve against the program's directory.
void initSettingsPath() {
    programPathsFromCommandLine(GetCommandLineA(), programDirectory, settingsPath);
    SetCurrentDirectoryA(programDirectory);
}

void readSettingText(const char* section, const char* key, const char* fallback, char* buffer, DWORD size) {
    GetPrivateProfileStringA(section, key, fallback, buffer, size, settingsPath);
}

int readSettingInt(const char* section, const char* key, int fallback) {
    // The call returns an unsigned number; the cast brings a negative one back, so 0xFFFFFFFE
    // becomes -2.
    return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, settingsPath));
}

void setWorkerPriority(uint32_t threadIndex, int priority, HMENU radioMenu, uint32_t firstCommand) {
    if (threadIndex >= THREAD_COUNT) return;
    if (priority < LOWEST_PRIORITY_ACCEPTED || priority > HIGHEST_PRIORITY_ACCEPTED) return;
    SetThreadPriority(threadHandles[threadIndex], priority);
    // Ticks one item and clears the rest of the group: priority -1 in the RTI group ticks 16 + 4 =
    // 20 within 16-22.
    CheckMenuRadioItem(radioMenu, firstCommand, firstCommand + PRIORITY_ITEM_COUNT - 1,
                       firstCommand + static_cast<uint32_t>(priorityToMenuIndex(priority)), MF_BYCOMMAND);
}

// The worker threads and both priority menus must exist by now.
void loadPriorities() {
    setWorkerPriority(THREAD_CPU, readSettingInt("priority", "m68k", 0), mc68kPriorityMenu, IDM_PRIORITY_MC68K);
    setWorkerPriority(THREAD_RTI, readSettingInt("priority", "rti", 0), rtiPriorityMenu, IDM_PRIORITY_RTI);
}

void savePriorities() {
    savePriority("m68k", threadHandles[THREAD_CPU]);
    savePriority("rti", threadHandles[THREAD_RTI]);
}
