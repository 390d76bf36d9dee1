// The process-exit releases and the worker threads' start routine, each seen
// from outside: quelm_exit_order_child runs one scenario and exits, and the
// test checks its exit code and what it wrote.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "support/console_capture.h"

namespace {

struct ChildResult {
    bool finished = false;
    DWORD exitCode = 0;
    std::string output;
};

std::string childProgram() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string program = path;
    return program.substr(0, program.find_last_of('\\') + 1) + "quelm_exit_order_child.exe";
}

ChildResult runChild(const char* scenario) {
    ChildResult result;
    const std::string outputPath = temporaryPath("exit_order");
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) return result;

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    char commandLine[2 * MAX_PATH];
    std::snprintf(commandLine, sizeof commandLine, "\"%s\" %s", childProgram().c_str(), scenario);
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process)) {
        // A generous bound: a child that hangs is a failure, not a wait.
        if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
            result.finished = true;
            GetExitCodeProcess(process.hProcess, &result.exitCode);
        } else {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 10000);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(output);
    result.output = readFile(outputPath);
    std::remove(outputPath.c_str());
    return result;
}

struct ChildCase {
    const char* scenario;
    DWORD exitCode;
    const char* output;
};

void PrintTo(const ChildCase& c, std::ostream* out) { *out << c.scenario; }

class ExitOrderTest : public ::testing::TestWithParam<ChildCase> {};

TEST_P(ExitOrderTest, ChildEndsAsExpected) {
    const ChildCase& c = GetParam();
    ChildResult result = runChild(c.scenario);
    ASSERT_TRUE(result.finished) << "output so far: " << result.output;
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.output, c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ExitOrderTest,
    ::testing::Values(
        // Keyboard first, then the display, with the memory blocks still whole,
        // the processor stopped and no worker thread running any more.
        ChildCase{"releases", 0, "keyboard released, then display; worker threads stopped; memory blocks intact\n"},
        // A role outside 0-2: an unowned box, then exit(-1) with the releases run.
        ChildCase{"fourth-start", 0xFFFFFFFF,
                  "message box: owner none, caption \"ERROR\", text \"invalid thread No.\", type 0\n"
                  "exit releases ran\n"},
        ChildCase{"role0", 0, "role 0 runs the processor thread\n"},
        ChildCase{"role1", 0, "role 1 runs the timing thread\n"},
        ChildCase{"role2", 0, "role 2 runs the monitor\n"}),
    [](const ::testing::TestParamInfo<ChildCase>& info) {
        std::string name = info.param.scenario;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

}  // namespace
