// The Win32 side of the OS interface and the log stream over it, run under Wine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log_stream.h"
#include "core/os.h"
#include "support/console_capture.h"

namespace {

// Checks the OS file calls and the log stream built on them against real files. The file tests
// take a path from TemporaryFiles, write through an os handle or through logStream, close it and
// only then read the file back, because an open file is not shared. The log stream tests also
// compare what ConsoleCapture collected, so that file and console can be told apart. logStream is
// one object for the whole program, so its fixture closes the log and returns the mode to console
// after each test.
void writeText(os::Handle handle, const char* text) {
    uint32_t written = 0;
    os::writeFile(handle, text, static_cast<uint32_t>(std::strlen(text)), &written);
}

// Removes the files it hands out when the test ends.
class TemporaryFiles {
public:
    ~TemporaryFiles() {
        // Member destructors run after the fixture's TearDown, so a log file is already closed
        // when it is deleted here. Removing a path that was never created just fails, and the
        // result is ignored.
        for (const std::string& path : paths) std::remove(path.c_str());
    }
    std::string make(const char* stem) {
        // The path is recorded before any file exists, so a test that stops at a failed ASSERT
        // still gets it deleted. The caller receives a copy, which stays valid when a later call
        // makes the vector grow.
        paths.push_back(temporaryPath(stem));
        return paths.back();
    }

private:
    std::vector<std::string> paths;
};

class Win32FileTest : public ::testing::Test {
protected:
    TemporaryFiles files;
};

TEST_F(Win32FileTest, WriteFileReportsTheBytesWritten) {
    std::string path = files.make("count");
    os::Handle file = os::createFile(path.c_str());
    ASSERT_NE(file, os::invalidHandle());

    // 99 is a count neither write can give, so the 5 and the 0 below must have been stored by
    // writeFile, even for the empty write.
    uint32_t written = 99;
    EXPECT_TRUE(os::writeFile(file, "12345", 5, &written));
    EXPECT_EQ(written, 5u);
    EXPECT_TRUE(os::writeFile(file, "", 0, &written));
    EXPECT_EQ(written, 0u);
    os::closeHandle(file);
    EXPECT_EQ(readFile(path), "12345");
}

TEST_F(Win32FileTest, WriteToAnInvalidHandleFailsWithNoBytes) {
    uint32_t written = 99;
    EXPECT_FALSE(os::writeFile(os::invalidHandle(), "abc", 3, &written));
    EXPECT_EQ(written, 0u);
}

TEST_F(Win32FileTest, CreateReplacesAnExistingFile) {
    std::string path = files.make("replace");
    {
        // The old text is longer than the new one: a create that kept the contents would leave its
        // tail behind "new". The block closes the stream before createFile asks for the file.
        std::ofstream old(path, std::ios::binary);
        old << "a much longer text that was there before";
    }
    os::Handle file = os::createFile(path.c_str());
    ASSERT_NE(file, os::invalidHandle());
    writeText(file, "new");
    os::closeHandle(file);
    EXPECT_EQ(readFile(path), "new");

    // Created again and closed without writing: empty.
    file = os::createFile(path.c_str());
    ASSERT_NE(file, os::invalidHandle());
    os::closeHandle(file);
    EXPECT_EQ(readFile(path), "");
}

TEST_F(Win32FileTest, BytesArriveUnchangedWithoutCarriageReturns) {
    std::string path = files.make("binary");
    os::Handle file = os::createFile(path.c_str());
    ASSERT_NE(file, os::invalidHandle());
    // A translating write would turn the lone line feeds into "\r\n", and a text-mode read would
    // stop at byte 0x1A. The blank after \x1a also ends the escape, as the f of "four" is a hex
    // digit.
    const char text[] = "one\ntwo\r\nthree\x1a four\n";
    uint32_t written = 0;
    // sizeof counts the terminating zero of the array, so one is taken off.
    os::writeFile(file, text, sizeof text - 1, &written);
    os::closeHandle(file);
    EXPECT_EQ(readFile(path), std::string(text, sizeof text - 1));
}

TEST_F(Win32FileTest, AnOpenFileIsNotShared) {
    std::string path = files.make("exclusive");
    os::Handle file = os::createFile(path.c_str());
    ASSERT_NE(file, os::invalidHandle());
    // Windows checks sharing for each handle, so a second create fails even within the same
    // process.
    EXPECT_EQ(os::createFile(path.c_str()), os::invalidHandle());
    os::closeHandle(file);

    // Closed: it can be created again.
    file = os::createFile(path.c_str());
    EXPECT_NE(file, os::invalidHandle());
    os::closeHandle(file);
}

TEST(Win32Console, StandardHandlesAreAvailable) {
    EXPECT_NE(os::standardOutput(), os::invalidHandle());
    EXPECT_NE(os::standardOutput(), nullptr);
    EXPECT_NE(os::standardInput(), os::invalidHandle());
}

// The log stream with its console output captured into a file.
class Win32LogStreamTest : public ::testing::Test {
protected:
    // The log is closed first because closing puts back the mode from before the open. Storing
    // LOG_CONSOLE first could be undone by that.
    void TearDown() override {
        logStream.closeLogFile();
        logStream.mode.store(LOG_CONSOLE);
    }

    // take() returns only what arrived since the last take, which the tests that call it twice
    // rely on.
    ConsoleCapture console;
    TemporaryFiles files;
};

TEST_F(Win32LogStreamTest, LogFileReceivesExactlyTheTextWritten) {
    std::string path = files.make("log");
    logStream.write("before\n");
    logStream.openLogFile(path.c_str());
    ASSERT_EQ(logStream.mode.load(), uint32_t(LOG_FILE_AND_CONSOLE));
    logStream.write("first line\n");
    logStream.write("");
    // %08X pads to eight digits, so 0xC0FFEE comes out as 00C0FFEE. The empty write before it must
    // add nothing to either output.
    logStream.print("%08X %s\n", 0xC0FFEEu, "second");
    logStream.closeLogFile();
    logStream.write("after\n");

    EXPECT_EQ(readFile(path), "first line\n00C0FFEE second\n");
    EXPECT_EQ(console.take(), "before\nfirst line\n00C0FFEE second\nafter\n");
}

TEST_F(Win32LogStreamTest, LogFileNameIsTheFirstWordOfTheArgument) {
    std::string path = files.make("word");
    // The name ends at the first blank after it starts, so this needs a temporary path without
    // blanks.
    std::string argument = "  " + path + "   ignored words\n";
    logStream.openLogFile(argument.c_str());
    ASSERT_EQ(logStream.mode.load(), uint32_t(LOG_FILE_AND_CONSOLE));
    logStream.write("text");
    logStream.closeLogFile();
    EXPECT_EQ(readFile(path), "text");
    EXPECT_EQ(console.take(), "text");
}

TEST_F(Win32LogStreamTest, LogFileReplacesAnOldFile) {
    std::string path = files.make("oldlog");
    {
        std::ofstream old(path, std::ios::binary);
        old << "old contents of the log file\n";
    }
    logStream.openLogFile(path.c_str());
    logStream.write("new\n");
    logStream.closeLogFile();
    EXPECT_EQ(readFile(path), "new\n");
}

TEST_F(Win32LogStreamTest, SecondOpenKeepsTheFirstFile) {
    std::string first = files.make("first");
    std::string second = files.make("second");
    logStream.openLogFile(first.c_str());
    // While a log is open another open is ignored, and the second file is not even created.
    logStream.openLogFile(second.c_str());
    logStream.write("kept\n");
    logStream.closeLogFile();

    EXPECT_EQ(readFile(first), "kept\n");
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(console.take(), "kept\n");
}

TEST_F(Win32LogStreamTest, CloseReleasesTheFile) {
    std::string path = files.make("release");
    logStream.openLogFile(path.c_str());
    // Held without sharing while open.
    EXPECT_EQ(os::createFile(path.c_str()), os::invalidHandle());
    logStream.closeLogFile();
    os::Handle again = os::createFile(path.c_str());
    EXPECT_NE(again, os::invalidHandle());
    os::closeHandle(again);
}

TEST_F(Win32LogStreamTest, DebuggerModeWritesNothingToTheConsole) {
    logStream.mode.store(LOG_DEBUGGER);
    logStream.write("to the debugger\n");
    logStream.print("%d\n", 42);
    EXPECT_EQ(console.take(), "");

    logStream.mode.store(LOG_CONSOLE);
    logStream.write("back\n");
    EXPECT_EQ(console.take(), "back\n");
}

TEST_F(Win32LogStreamTest, CloseRestoresTheModeOfTheOpen) {
    // Two starting modes tell a restored mode from a fixed one: a close that stored LOG_CONSOLE
    // regardless would pass the first round and fail the second.
    const uint32_t modes[] = {LOG_CONSOLE, LOG_DEBUGGER};
    for (uint32_t mode : modes) {
        SCOPED_TRACE(mode);
        std::string path = files.make("restore");
        logStream.mode.store(mode);
        logStream.openLogFile(path.c_str());
        ASSERT_EQ(logStream.mode.load(), uint32_t(LOG_FILE_AND_CONSOLE));
        logStream.write("x");
        logStream.closeLogFile();
        EXPECT_EQ(logStream.mode.load(), mode);
        EXPECT_EQ(readFile(path), "x");
    }
    // File and console in both rounds, whatever the mode before.
    logStream.mode.store(LOG_CONSOLE);
    EXPECT_EQ(console.take(), "xx");
}

TEST_F(Win32LogStreamTest, CloseWithoutALogFileDoesNothing) {
    logStream.mode.store(LOG_DEBUGGER);
    logStream.closeLogFile();
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_DEBUGGER));
    logStream.mode.store(LOG_CONSOLE);
    logStream.closeLogFile();
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_CONSOLE));
    EXPECT_EQ(console.take(), "");
}

TEST_F(Win32LogStreamTest, InvalidFileNamesAreReported) {
    // The directory is never created, so the open fails although the name itself is well formed.
    std::string missingDirectory = temporaryPath("no_such_directory") + "\\log.txt";
    // Windows allows none of |, ? and * in a file name. The last two arguments hold no word at
    // all, so they give no name to open.
    const char* const arguments[] = {
        missingDirectory.c_str(),
        "bad|name.log",
        "what?.log",
        "star*.log",
        "",
        "   \t\n",
    };
    for (const char* argument : arguments) {
        SCOPED_TRACE(argument);
        logStream.openLogFile(argument);
        EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_CONSOLE));
        // This take also empties the capture, so the next comparison sees only the line written
        // after the failed open.
        EXPECT_EQ(console.take(), "may be invalid filename\n");
        logStream.write("still the console\n");
        EXPECT_EQ(console.take(), "still the console\n");
    }
}

}  // namespace
