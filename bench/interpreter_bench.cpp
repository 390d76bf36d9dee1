// Interpreter throughput: the workload program runs through the run loop with
// PROCESSOR_ACTIVE set and DISP_CODE clear. Prints emulated instructions per
// second; run it under callgrind (scripts/bench.sh) for host instructions per
// emulated instruction.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log_stream.h"
#include "core/processor.h"

extern const unsigned char workload[];
extern const std::size_t workload_size;

int main(int argc, char** argv) {
    uint64_t passes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 50000000;

    logStream.consoleOutput = os::standardOutput();
    buildMemoryMap();
    std::memcpy(mainRam.data, workload, workload_size);
    ProcessorCore& c = processorCore;
    c.reset();
    c.controlFlags().store(INITIAL_CONTROL_FLAGS | PROCESSOR_ACTIVE);

    auto start = std::chrono::steady_clock::now();
    c.runActive(passes);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    uint64_t executed = c.instructionCount.load();
    bool stillRunning = c.flagSet(PROCESSOR_ACTIVE);
    std::printf("emulated instructions: %llu in %.3f s: %.1f million per second%s\n",
                static_cast<unsigned long long>(executed), seconds, executed / seconds / 1e6,
                stillRunning ? "" : " (the program stopped early)");
    return stillRunning ? 0 : 1;
}
