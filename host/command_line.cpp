/*
 * Cuts the program's directory out of a bounded copy of the command line, then builds the settings
 * path from the result.
 */
#include "host/command_line.h"

#include <cstdio>
#include <cstring>

void programPathsFromCommandLine(const char* commandLine, char (&directory)[PROGRAM_DIRECTORY_SIZE],
                                 char (&settings)[SETTINGS_PATH_SIZE]) {
    char path[COMMAND_LINE_COPY_SIZE];
    std::snprintf(path, sizeof path, "%s", commandLine ? commandLine : "");
    uint32_t length = static_cast<uint32_t>(std::strlen(path));

    // The directory text runs from `start` to the backslash found searching
    // back from `end` (exclusive), never before `start`.
    uint32_t start = 0;
    uint32_t end = length;
    if (path[0] == '"') {
        start = 1;
        // The search starts at index 2, so a quote directly after the opening one does not count
        // as closing.
        const char* closing = length > 2 ? std::strchr(path + 2, '"') : nullptr;
        if (closing) end = static_cast<uint32_t>(closing - path);
    }

    const char* text = CURRENT_DIRECTORY;
    for (uint32_t i = end; i > start; i--) {
        if (path[i - 1] == '\\') {
            // Cutting here drops the backslash itself; SETTINGS_FILE_NAME brings its own.
            path[i - 1] = '\0';
            text = path + start;
            break;
        }
    }

    std::snprintf(directory, sizeof directory, "%s", text);
    // At most 259 characters plus 10 and the terminator, 270 bytes, so it fits.
    std::snprintf(settings, sizeof settings, "%s%s", directory, SETTINGS_FILE_NAME);
}
