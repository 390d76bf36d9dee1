// The console debugger on the third worker thread.
#pragma once

#include <cstdint>

// The processor kinds the monitor can drive; it selects the prompt.
constexpr uint32_t PROC_M68K = 1;

constexpr uint32_t INPUT_LINE_SIZE = 256;

class Monitor {
public:
    // Every field starts zero with no start-up code: the object is constinit.
    uint32_t processorKind = 0;
    char inputLine[INPUT_LINE_SIZE] = {};
    uint32_t parsePosition = 0;
    uint32_t dumpAddress = 0;
    uint32_t firstArgument = 0;
    uint32_t secondArgument = 0;
    uint32_t unassembleAddress = 0;

    // The thread loop: prompt, read a line, run it, pause 200 ms; for ever.
    [[noreturn]] void run();
    // One pass of the loop without its pause: the first pass only selects
    // the processor kind; later ones prompt, read one line and run it.
    void pass();
    // Runs the command in inputLine, if the line holds one.
    void execute();
    // Finds the command letter in inputLine and leaves its index in
    // parsePosition; false when a blank or the line's end comes first.
    bool findCommand();

private:
    // The text at parsePosition + offset, never past the line's end.
    const char* argumentText(uint32_t offset) const;
    char subLetter() const { return *argumentText(1); }

    void dump();
    void unassemble();
    void edit();
    void breakpoint();
    void interrupt();
    void registerCommand();
    void writeCommand();
    void memoryView();
    void flagCommand();
};

extern constinit Monitor monitor;

// Ends the program as the main window's destroy message does; the host
// provides it (the main window on Windows, the test programs natively).
void endProgram();
