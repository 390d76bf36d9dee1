// The program's directory as it is cut out of the command line, and the
// settings file in it.
#pragma once

#include <cstdint>

// The copy of the command line that the directory is cut out of.
constexpr uint32_t COMMAND_LINE_COPY_SIZE = 260;
constexpr uint32_t PROGRAM_DIRECTORY_SIZE = 260;
constexpr uint32_t SETTINGS_PATH_SIZE = 272;
constexpr const char SETTINGS_FILE_NAME[] = "\\quelm.ini";
// The directory taken when the command line names none.
constexpr const char CURRENT_DIRECTORY[] = ".";

// The command line is copied into a buffer of COMMAND_LINE_COPY_SIZE bytes
// (a longer one is cut to 259 characters). A quoted program path: the text
// after the opening quote up to the last backslash before the closing quote
// (the end of the copy when there is no closing quote). Otherwise: the whole
// copy, arguments included, up to its last backslash. Without a backslash the
// directory is ".". The settings path is the directory followed by "\\quelm.ini".
void programPathsFromCommandLine(const char* commandLine, char (&directory)[PROGRAM_DIRECTORY_SIZE],
                                 char (&settings)[SETTINGS_PATH_SIZE]);
