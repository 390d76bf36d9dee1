// Interpreter throughput: the workload program runs through the run loop's
// run mode with DISP_CODE clear until it stops itself on ILLEGAL. Prints
// the emulated instructions and their rate; scripts/bench.sh also runs it
// under callgrind for host instructions per emulated instruction.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log_stream.h"
#include "core/processor.h"

extern const unsigned char workload[];
extern const std::size_t workload_size;

namespace {
constexpr uint32_t ROUNDS_ADDRESS = 0x100;
constexpr uint16_t ILLEGAL = 0x4AFC;
}  // namespace

int main(int argc, char** argv) {
    uint32_t rounds = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 10000;

    logStream.consoleOutput = os::invalidHandle();  // the closing illegal report is expected
    buildMemoryMap();
    std::memcpy(mainRam.data, workload, workload_size);
    ProcessorCore& c = processorCore;
    c.writeLong(ROUNDS_ADDRESS, rounds);
    c.reset();
    c.controlFlags().store(INITIAL_CONTROL_FLAGS | PROCESSOR_ACTIVE);

    auto start = std::chrono::steady_clock::now();
    c.runActive();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    unsigned long long executed = c.instructionCount.load();
    bool finished = c.readWord(c.pc()) == ILLEGAL;
    std::printf("emulated instructions: %llu in %.3f s: %.1f million per second\n", executed, seconds,
                executed / seconds / 1e6);
    if (!finished) std::printf("the workload stopped early at %08X\n", c.pc());
    return finished ? 0 : 1;
}
