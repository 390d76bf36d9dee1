// The processor thread: reset, the run loop, interrupt acceptance and the
// illegal-instruction report.
#include "core/log_stream.h"
#include "core/os.h"
#include "core/processor.h"
#include "cpu/execute.h"

// Memory must be mapped first, since reset reads over the bus. The initial flags leave
// PROCESSOR_ACTIVE clear, so the loop idles until another thread starts it or requests a step.
void ProcessorCore::cpuThreadMain() {
    reset();
    storeFlags(INITIAL_CONTROL_FLAGS);
    runLoop();
}

// The long at address 0 becomes the supervisor stack pointer and the long at 4 the first pc.
// Setting SR_S alone leaves the interrupt mask at 0.
void ProcessorCore::reset() {
    stackPointer() = readLong(0);
    pc() = readLong(4);
    sr() = SR_S;
}

void ProcessorCore::runLoop() {
    for (;;) {
        if (flagSet(PROCESSOR_ACTIVE))
            runActive();
        else if (!runLoopPass())
            os::sleepMs(1);
    }
}

bool ProcessorCore::runLoopPass() {
    if (flagSet(PROCESSOR_ACTIVE)) {
        runMode<true>();
        return true;
    }
    if (flagSet(SINGLE_STEP)) {
        // With interrupts enabled, a step looks for them every time, without run mode's 32-pass
        // spacing.
        if (flagSet(DISP_ENABLE_INTRPT)) acceptInterrupts();
        executeOneInstruction(*this, flags());
        // Cleared once the instruction is done, so a thread that sees the bit
        // clear also sees the step's registers and memory.
        clearFlags(SINGLE_STEP);
        if (flagSet(DISP_REGISTER)) dumpRegisters();
        return true;
    }
    return false;
}

void ProcessorCore::runActive() { runMode<false>(); }

// Every non-empty slot that equals pc stops the processor with its line.
void ProcessorCore::breakpointHit(uint32_t at) {
    // Empty slots hold 0, so at pc 0 run mode's quick test matches them; this return keeps that
    // from counting as a break.
    if (at == 0) return;
    for (auto& slot : breakpoints) {
        if (slot.load(std::memory_order_relaxed) == at) {
            clearFlags(PROCESSOR_ACTIVE);
            logStream.print("Break @ %08X\n", at);
        }
    }
}

// The flags read after an instruction serve the next pass's tests; a change
// by another thread in between is seen one pass later.
template <bool Once>
void ProcessorCore::runMode() {
    uint8_t counter = runPassCounter;
    uint32_t f = flags();
    while (f & PROCESSOR_ACTIVE) {
        // The low five bits are 0 on one pass in 32. The 8-bit counter wraps from 255 to 0, so the
        // spacing holds.
        if ((counter & 0x1F) == 0 && (f & DISP_ENABLE_INTRPT)) [[unlikely]] {
            acceptInterrupts();
            f = flags();
        }
        counter++;
        executeOneInstruction(*this, f);
        f = flags();
        if (f & DISP_REGISTER) [[unlikely]]
            dumpRegisters();
        if (f & DISP_ENABLE_BRKPOINT) {
            // pc already names the next instruction, so a break comes before that one runs.
            // Starting on a breakpoint address executes its instruction first.
            uint32_t at = pc();
            bool hit = breakpoints[0].load(std::memory_order_relaxed) == at ||
                       breakpoints[1].load(std::memory_order_relaxed) == at ||
                       breakpoints[2].load(std::memory_order_relaxed) == at ||
                       breakpoints[3].load(std::memory_order_relaxed) == at;
            if (hit) [[unlikely]] {
                breakpointHit(at);
                f = flags();
            }
        }
        if (Once) break;
    }
    runPassCounter = counter;
    // Another thread may have cleared the flag while the last instruction was still writing; this
    // release covers those late writes.
    if (!(f & PROCESSOR_ACTIVE)) publishState();
}

void ProcessorCore::enterException(uint32_t vectorAddress, uint32_t newMask) {
    uint32_t oldSr = sr();
    // From user mode the stacks are switched before the push, so the frame lands on the supervisor
    // stack.
    if (!(oldSr & SR_S)) {
        usp() = stackPointer();
        stackPointer() = ssp();
    }
    uint32_t sp = stackPointer() - 6;
    stackPointer() = sp;
    writeWord(sp, static_cast<uint16_t>(oldSr));
    writeLong(sp + 2, pc());
    // An oldSr of 0x0004 with newMask 6 gives 0x2604. Request levels can reach 15, so the cap
    // keeps them inside the three-bit field.
    sr() = (oldSr & ~SR_INTERRUPT_MASK) | SR_S | ((newMask > 7 ? 7 : newMask) << 8);
    pc() = readLong(vectorAddress);
}

void ProcessorCore::acceptInterrupts() {
    if (interruptRequests[NMI_REQUEST].load(std::memory_order_relaxed) & IRQ_PENDING) {
        if (flagSet(DISP_CODE)) logStream.write("<INT>\tNMI\n");
        enterException(NMI_REQUEST * 4, 7);
        interruptRequests[NMI_REQUEST].fetch_and(static_cast<uint8_t>(~IRQ_PENDING), std::memory_order_relaxed);
        return;
    }
    uint8_t anyPending = 0;
    for (uint32_t v = FIRST_MASKABLE_REQUEST; v <= LAST_MASKABLE_REQUEST; v++)
        anyPending |= interruptRequests[v].load(std::memory_order_relaxed);
    if (!(anyPending & IRQ_PENDING)) return;

    uint32_t level = (sr() & SR_INTERRUPT_MASK) >> 8;
    int chosen = -1;
    for (uint32_t v = FIRST_MASKABLE_REQUEST; v <= LAST_MASKABLE_REQUEST; v++) {
        uint8_t request = interruptRequests[v].load(std::memory_order_relaxed);
        // level rises with each pick, and a later vector wins a tie: with mask 3 and vectors 24
        // and 26 pending at level 5, 26 is taken, through address 0x68.
        if ((request & IRQ_PENDING) && (request & IRQ_LEVEL_MASK) >= level) {
            chosen = static_cast<int>(v);
            level = request & IRQ_LEVEL_MASK;
        }
    }
    if (chosen < 0) return;
    if (flagSet(DISP_DEVICE_ACCESS)) logStream.print("<M68K INT>\t%02X\n", chosen);
    enterException(static_cast<uint32_t>(chosen) * 4, level);
    interruptRequests[chosen].fetch_and(static_cast<uint8_t>(~IRQ_PENDING), std::memory_order_relaxed);
}

// pc is not moved, so it still names the illegal word after the stop; the benchmark looks for it
// there.
void ProcessorCore::reportIllegalInstruction() {
    uint16_t code = readWord(pc());
    logStream.print("<MC68K>\tgic addr=%08X code=%04X\n", pc(), code);
    clearFlags(PROCESSOR_ACTIVE);
}
