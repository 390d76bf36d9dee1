// The console log stream: its three modes and the log file.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/write_recorder.h"
#include "support/machine_fixture.h"

namespace {

// Drives the shared logStream through console, debugger and file-and-console mode and compares
// what reaches the console with what reaches the log file. Tests open a file through open(), which
// records success in fileOpen, and read the file back only after closeLogFile(). Because the
// stream outlives each test, TearDown relies on fileOpen to find a file that is still open. The
// last test works without the fixture and counts single writes.
class LogStreamTest : public ::testing::Test {
protected:
    ConsoleCapture console;
    std::string logPath = temporaryPath("log");
    std::string otherPath = temporaryPath("log");

    // closeLogFile acts only in file mode, so that mode is put back first if a file is open under
    // another one. Without the fileOpen check, file mode could be forced with no file behind it.
    // The close comes before the removal because Windows does not normally delete an open file.
    void TearDown() override {
        // Leave no file open, whatever the test did to the mode.
        if (logStream.mode.load() != LOG_FILE_AND_CONSOLE && fileOpen) logStream.mode.store(LOG_FILE_AND_CONSOLE);
        logStream.closeLogFile();
        std::remove(logPath.c_str());
        std::remove(otherPath.c_str());
    }

    // Success is read from the mode, since a rejected name leaves the mode unchanged.
    void open(const std::string& argument) {
        logStream.openLogFile(argument.c_str());
        fileOpen = logStream.mode.load() == LOG_FILE_AND_CONSOLE;
    }

    // Kept apart from the mode, which can be changed while the file stays open. A test that closes
    // the file itself must reset this.
    bool fileOpen = false;
};

TEST_F(LogStreamTest, ConsoleModeWritesTheTextWhole) {
    logStream.write("abc");
    logStream.write("\tline two\n");
    logStream.write("");
    EXPECT_EQ(console.take(), "abc\tline two\n");
}

TEST_F(LogStreamTest, PrintFormatsBeforeWriting) {
    logStream.print("%08X %04X %02X %s\n", 0xABCDu, 0x12u, 0xFu, "x");
    EXPECT_EQ(console.take(), "0000ABCD 0012 0F x\n");
}

// The capture has to start before the first write. The two texts arrive joined as they are, with
// no line break added after the prompt.
TEST_F(LogStreamTest, DebuggerModeWritesNothingToTheConsole) {
    logStream.mode.store(LOG_DEBUGGER);
#ifndef _WIN32
    testing::internal::CaptureStderr();  // the native stand-in for the debugger output
#endif
    logStream.write("to the debugger\n");
    logStream.print("M68K>");
#ifndef _WIN32
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to the debugger\nM68K>");
#endif
    EXPECT_EQ(console.take(), "");
}

TEST_F(LogStreamTest, FileAndConsoleModeWritesBoth) {
    open(logPath);
    ASSERT_EQ(logStream.mode.load(), uint32_t(LOG_FILE_AND_CONSOLE));
    EXPECT_EQ(console.take(), "");
    logStream.write("first\n");
    logStream.print("%s\n", "second");
    EXPECT_EQ(console.take(), "first\nsecond\n");
    logStream.closeLogFile();
    fileOpen = false;
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_CONSOLE));
    logStream.write("after\n");
    EXPECT_EQ(console.take(), "after\n");
    EXPECT_EQ(readFile(logPath), "first\nsecond\n");
}

// The old content is longer than the new text, so overwriting without truncation would leave a
// visible tail.
TEST_F(LogStreamTest, OpeningTruncatesAnExistingFile) {
    FILE* f = std::fopen(logPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("old content that must go", f);
    std::fclose(f);
    open(logPath);
    logStream.write("new");
    logStream.closeLogFile();
    fileOpen = false;
    EXPECT_EQ(readFile(logPath), "new");
    console.take();
}

// Leading blanks are skipped and the name ends at the next blank, so the second path is ignored.
// The temporary path must itself contain no blanks for this to hold.
TEST_F(LogStreamTest, NameIsTheFirstWordOfTheArgument) {
    open("  " + logPath + "   " + otherPath + "\n");
    ASSERT_TRUE(fileOpen);
    logStream.write("x");
    logStream.closeLogFile();
    fileOpen = false;
    EXPECT_EQ(readFile(logPath), "x");
    EXPECT_FALSE(std::filesystem::exists(otherPath));
    EXPECT_EQ(console.take(), "x");
}

// The first file stays in use. Closing returns to console mode, which shows that the second call
// did not replace the remembered mode with file mode.
TEST_F(LogStreamTest, SecondOpenDoesNothing) {
    open(logPath);
    logStream.openLogFile(otherPath.c_str());
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_FILE_AND_CONSOLE));
    EXPECT_FALSE(std::filesystem::exists(otherPath));
    logStream.write("still the first\n");
    EXPECT_EQ(console.take(), "still the first\n");
    logStream.closeLogFile();
    fileOpen = false;
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_CONSOLE));
    EXPECT_EQ(readFile(logPath), "still the first\n");
}

TEST_F(LogStreamTest, CloseWithoutAnOpenFileDoesNothing) {
    const uint32_t modes[] = {LOG_CONSOLE, LOG_DEBUGGER};
    for (uint32_t mode : modes) {
        logStream.mode.store(mode);
        logStream.closeLogFile();
        EXPECT_EQ(logStream.mode.load(), mode);
    }
    logStream.mode.store(LOG_CONSOLE);
    EXPECT_EQ(console.take(), "");
}

// While the file is open, text goes to the console even though the stream came from debugger mode.
// Closing brings back debugger mode, not a fixed default.
TEST_F(LogStreamTest, CloseRestoresTheModeInForceAtOpen) {
    logStream.mode.store(LOG_DEBUGGER);
    open(logPath);
    ASSERT_TRUE(fileOpen);
    logStream.write("both\n");
    logStream.closeLogFile();
    fileOpen = false;
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_DEBUGGER));
    logStream.mode.store(LOG_CONSOLE);
    EXPECT_EQ(console.take(), "both\n");
    EXPECT_EQ(readFile(logPath), "both\n");
}

// A missing directory and arguments without any word fail alike. The line written afterwards shows
// that the console still works after each failure.
TEST_F(LogStreamTest, InvalidNamesAreReportedAndChangeNothing) {
    const std::string missingDirectory = logPath + "_missing/log.txt";
    const std::string arguments[] = {missingDirectory, "", "   \t ", "\n"};
    for (const std::string& argument : arguments) {
        SCOPED_TRACE("argument \"" + argument + "\"");
        logStream.openLogFile(argument.c_str());
        EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_CONSOLE));
        EXPECT_EQ(console.take(), "may be invalid filename\n");
        logStream.write("console only\n");
        EXPECT_EQ(console.take(), "console only\n");
    }
}

TEST_F(LogStreamTest, InvalidNameMessageGoesToTheCurrentTarget) {
    logStream.mode.store(LOG_DEBUGGER);
#ifndef _WIN32
    testing::internal::CaptureStderr();
#endif
    logStream.openLogFile("");
#ifndef _WIN32
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "may be invalid filename\n");
#endif
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_DEBUGGER));
    logStream.mode.store(LOG_CONSOLE);
    EXPECT_EQ(console.take(), "");
}

// Only the mode decides where text goes: "two" and "three" miss the file, while "one" and "four"
// reach it.
TEST_F(LogStreamTest, ConsoleModeSetWhileAFileIsOpen) {
    open(logPath);
    ASSERT_TRUE(fileOpen);
    logStream.write("one\n");
    logStream.mode.store(LOG_CONSOLE);  // as the monitor's debugger-output command does
    logStream.write("two\n");
    logStream.closeLogFile();  // not in file mode: does not close
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_CONSOLE));
    logStream.write("three\n");
    EXPECT_EQ(console.take(), "one\ntwo\nthree\n");
    // The file is still open: back in file mode it receives output again.
    logStream.mode.store(LOG_FILE_AND_CONSOLE);
    logStream.write("four\n");
    logStream.closeLogFile();
    fileOpen = false;
    EXPECT_EQ(readFile(logPath), "one\nfour\n");
    console.take();
}

#ifndef _WIN32
// Formatted text is put together first and written once, so "formatted-7" is one entry and not one
// per field. Nothing here sets the mode, so the stream must already be in console mode.
TEST(LogStreamWrites, EachTextIsOneWrite) {
    WriteRecorder recorder;
    ASSERT_TRUE(recorder.ready());
    logStream.write("a whole line of text\n");
    logStream.print("%s-%d", "formatted", 7);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"a whole line of text\n", "formatted-7"}));
}
#endif

}  // namespace
