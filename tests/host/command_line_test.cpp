// The program directory and the settings path cut out of the command line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/command_line.h"

namespace {

struct Paths {
    std::string directory;
    std::string settings;
};

Paths pathsOf(const std::string& commandLine) {
    char directory[PROGRAM_DIRECTORY_SIZE];
    char settings[SETTINGS_PATH_SIZE];
    std::memset(directory, 'x', sizeof directory);
    std::memset(settings, 'x', sizeof settings);
    programPathsFromCommandLine(commandLine.c_str(), directory, settings);
    // Both results are terminated inside their buffers.
    EXPECT_NE(std::memchr(directory, '\0', sizeof directory), nullptr);
    EXPECT_NE(std::memchr(settings, '\0', sizeof settings), nullptr);
    return {directory, settings};
}

struct Case {
    const char* name;
    std::string commandLine;
    std::string directory;
};

TEST(CommandLineTest, DirectoryOfTheProgram) {
    const Case cases[] = {
        {"quoted path with blanks and arguments", "\"C:\\Program Files\\quelm\\quelm.exe\" -a C:\\x\\y",
         "C:\\Program Files\\quelm"},
        {"quoted path, no arguments", "\"D:\\emu\\quelm.exe\"", "D:\\emu"},
        {"unquoted, arguments with a backslash", "C:\\emu\\quelm.exe D:\\roms\\set", "C:\\emu\\quelm.exe D:\\roms"},
        {"unquoted, plain arguments", "C:\\emu\\quelm.exe -x", "C:\\emu"},
        {"drive root, unquoted", "C:\\quelm.exe", "C:"},
        {"drive root, quoted", "\"C:\\quelm.exe\" arg", "C:"},
        {"backslashes only after the closing quote", "\"quelm.exe\" C:\\dir\\file", "."},
        {"missing closing quote", "\"C:\\Program Files\\quelm.exe -a", "C:\\Program Files"},
        {"missing closing quote, no backslash", "\"quelm.exe", "."},
        {"no backslash", "quelm.exe -a b", "."},
        {"empty", "", "."},
        {"a lone quote", "\"", "."},
        {"two quotes", "\"\"", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paths paths = pathsOf(c.commandLine);
        EXPECT_EQ(paths.directory, c.directory);
        EXPECT_EQ(paths.settings, c.directory + "\\quelm.ini");
    }
}

TEST(CommandLineTest, ADriveRootGivesTheDriveAndTheSettingsFileInIt) {
    Paths paths = pathsOf("C:\\quelm.exe");
    EXPECT_EQ(paths.directory, "C:");
    EXPECT_EQ(paths.settings, "C:\\quelm.ini");
}

TEST(CommandLineTest, WithoutABackslashTheCurrentDirectoryIsTaken) {
    Paths paths = pathsOf("quelm");
    EXPECT_EQ(paths.directory, ".");
    EXPECT_EQ(paths.settings, ".\\quelm.ini");
}

// Only the first 259 characters of the command line are looked at.
TEST(CommandLineTest, ALongCommandLineIsCutTo259Characters) {
    const std::string program = "\"C:\\Program Files\\quelm\\quelm.exe\"";
    const std::string arguments(400, 'a');

    // The program's path within the copy: arguments of any length do not matter.
    EXPECT_EQ(pathsOf(program + " " + arguments).directory, "C:\\Program Files\\quelm");

    // Unquoted: the last backslash within the first 259 characters counts.
    std::string unquoted = "C:\\emu\\quelm.exe " + std::string(259 - 17, 'a') + "\\bcd\\" + arguments;
    ASSERT_EQ(unquoted[259], '\\');
    EXPECT_EQ(pathsOf(unquoted).directory, "C:\\emu");

    std::string cutInside = "C:\\emu\\quelm.exe " + std::string(259 - 17 - 1, 'a') + "\\" + arguments;
    EXPECT_EQ(pathsOf(cutInside).directory, cutInside.substr(0, 258));

    // A closing quote past the cut is no closing quote.
    std::string longQuoted = "\"C:\\" + std::string(300, 'd') + "\\quelm.exe\"";
    EXPECT_EQ(pathsOf(longQuoted).directory, "C:");
    std::string longQuotedDirs = "\"C:\\dir\\" + std::string(300, 'd') + "\\quelm.exe\"";
    EXPECT_EQ(pathsOf(longQuotedDirs).directory, "C:\\dir");

    // A command line made of backslashes: the directory is at most 258 characters.
    Paths backslashes = pathsOf(std::string(600, '\\'));
    EXPECT_EQ(backslashes.directory, std::string(258, '\\'));
    EXPECT_EQ(backslashes.settings, std::string(258, '\\') + "\\quelm.ini");
}

}  // namespace
