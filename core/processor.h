// The emulated machine's whole processor state, its bus and its debug dumps.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/devices.h"

// ---- page table ----

constexpr uint32_t PAGE_SIZE = 0x10000;
constexpr uint32_t PAGE_COUNT = 65536;
constexpr uint32_t PAGE_READABLE = 0x80000000;
constexpr uint32_t PAGE_WRITABLE = 0x00000002;
constexpr uint32_t PAGE_MEMORY = 0x00000001;

// 32 bytes, so the table is indexed with a shift.
struct alignas(32) PageEntry {
    Device* device = nullptr;
    uint32_t access = 0;
    uint32_t mask = 0;
    uint8_t* base = nullptr;
};

void mapPages(uint8_t space, uint16_t firstPage, uint16_t pageCount, uint32_t access, uint32_t mask,
              Device* device, uint8_t* base);
void buildMemoryMap();

// ---- register file ----

enum RegisterIndex : uint8_t {
    REG_PC = 0,
    REG_SR = 1,
    REG_CONTROL_FLAGS = 2,
    REG_DISASM_CURSOR = 3,
    REG_D0 = 4,
    REG_A0 = 12,
    REG_USP = 20,
    REG_SSP = 21,
    REGISTER_FILE_SIZE = 22,
};

// Status register bits.
constexpr uint32_t SR_C = 0x0001;
constexpr uint32_t SR_V = 0x0002;
constexpr uint32_t SR_Z = 0x0004;
constexpr uint32_t SR_N = 0x0008;
constexpr uint32_t SR_X = 0x0010;
constexpr uint32_t SR_INTERRUPT_MASK = 0x0700;
constexpr uint32_t SR_S = 0x2000;
constexpr uint32_t SR_T = 0x8000;

// Control flags.
constexpr uint32_t PROCESSOR_ACTIVE = 0x0001;
constexpr uint32_t DISP_ENABLE_INTRPT = 0x0004;
constexpr uint32_t DISP_ENABLE_BRKPOINT = 0x0008;
constexpr uint32_t SINGLE_STEP = 0x0010;
constexpr uint32_t DISP_REGISTER = 0x1000;
constexpr uint32_t DISP_DEVICE_ACCESS = 0x2000;
constexpr uint32_t DISP_CODE = 0x4000;
constexpr uint32_t DISP_JUMP_CODE = 0x8000;
constexpr uint32_t INITIAL_CONTROL_FLAGS = DISP_DEVICE_ACCESS | DISP_ENABLE_BRKPOINT | DISP_ENABLE_INTRPT;

// Interrupt-request bytes, indexed by exception vector number.
constexpr uint8_t IRQ_PENDING = 0x80;
constexpr uint8_t IRQ_LEVEL_MASK = 0x0F;
constexpr uint32_t NMI_REQUEST = 11;
constexpr uint32_t FIRST_MASKABLE_REQUEST = 24;
constexpr uint32_t LAST_MASKABLE_REQUEST = 31;

constexpr int BREAKPOINT_COUNT = 4;

class ProcessorCore {
public:
    // Every field starts zero with no start-up code: the object is constinit.
    PageEntry pageTable[PAGE_COUNT]{};
    std::atomic<uint8_t> interruptRequests[256]{};
    // pc, sr, controlFlags, disasmCursor, D0-D7, A0-A7, usp, ssp, addressed by RegisterIndex.
    uint32_t registerFile[REGISTER_FILE_SIZE]{};
    uint32_t previousSr = 0;
    std::atomic<uint64_t> instructionCount{0};
    std::atomic<uint32_t> breakpoints[BREAKPOINT_COUNT]{};

    // ---- named views of the register file ----
    uint32_t& pc() { return registerFile[REG_PC]; }
    uint32_t& sr() { return registerFile[REG_SR]; }
    uint32_t& disasmCursor() { return registerFile[REG_DISASM_CURSOR]; }
    uint32_t& usp() { return registerFile[REG_USP]; }
    uint32_t& ssp() { return registerFile[REG_SSP]; }
    uint32_t* dataRegisters() { return &registerFile[REG_D0]; }
    uint32_t* addressRegisters() { return &registerFile[REG_A0]; }
    uint32_t& d(unsigned n) { return registerFile[REG_D0 + n]; }
    uint32_t& a(unsigned n) { return registerFile[REG_A0 + n]; }
    // D0-D7 then A0-A7, as an index register number selects them.
    uint32_t& generalRegister(unsigned n) { return registerFile[REG_D0 + n]; }
    uint32_t& stackPointer() { return registerFile[REG_A0 + 7]; }

    // The control flag word is shared between threads. A change releases what
    // its thread wrote before it (registers, memory) to the thread that reads
    // the new word: the monitor's edits reach the processor thread when it
    // starts, and the processor's state reaches the monitor once it stops
    // (every monitor command begins with a read of the flags).
    // On x86 these are the same instructions as relaxed accesses.
    std::atomic_ref<uint32_t> controlFlags() { return std::atomic_ref<uint32_t>(registerFile[REG_CONTROL_FLAGS]); }
    uint32_t flags() const {
        return std::atomic_ref<const uint32_t>(registerFile[REG_CONTROL_FLAGS]).load(std::memory_order_acquire);
    }
    bool flagSet(uint32_t flag) const { return (flags() & flag) != 0; }
    void storeFlags(uint32_t value) { controlFlags().store(value, std::memory_order_release); }
    void setFlags(uint32_t bits) { controlFlags().fetch_or(bits, std::memory_order_acq_rel); }
    void clearFlags(uint32_t bits) { controlFlags().fetch_and(~bits, std::memory_order_acq_rel); }
    void toggleFlags(uint32_t bits) { controlFlags().fetch_xor(bits, std::memory_order_acq_rel); }
    // Releases the processor thread's registers and memory to the thread that
    // next reads the flags, without changing them (run mode has just ended).
    void publishState() { controlFlags().fetch_or(0, std::memory_order_release); }

    void setRegister(uint8_t index, uint32_t value);

    // ---- bus ----
    uint8_t readByte(uint32_t address) {
        const PageEntry& e = pageTable[address >> 16];
        if (e.access & PAGE_READABLE) [[likely]]
            return e.device->read8(e.base, address & e.mask);
        return refusedRead(address, 1);
    }
    uint16_t readWord(uint32_t address) {
        const PageEntry& e = pageTable[address >> 16];
        if (e.access & PAGE_READABLE) [[likely]]
            return e.device->read16(e.base, address & e.mask);
        return static_cast<uint16_t>(refusedRead(address, 2));
    }
    uint32_t readLong(uint32_t address) {
        const PageEntry& e = pageTable[address >> 16];
        if (e.access & PAGE_READABLE) [[likely]]
            return e.device->read32(e.base, address & e.mask);
        return refusedRead(address, 4);
    }
    void writeByte(uint32_t address, uint8_t value) {
        const PageEntry& e = pageTable[address >> 16];
        if (e.access & PAGE_WRITABLE) [[likely]]
            return e.device->write8(e.base, address & e.mask, value);
        refusedWrite(address, value, 1);
    }
    void writeWord(uint32_t address, uint16_t value) {
        const PageEntry& e = pageTable[address >> 16];
        if (e.access & PAGE_WRITABLE) [[likely]]
            return e.device->write16(e.base, address & e.mask, value);
        refusedWrite(address, value, 2);
    }
    void writeLong(uint32_t address, uint32_t value) {
        const PageEntry& e = pageTable[address >> 16];
        if (e.access & PAGE_WRITABLE) [[likely]]
            return e.device->write32(e.base, address & e.mask, value);
        refusedWrite(address, value, 4);
    }

    // ---- condition codes of addition and subtraction (X, N, Z, V, C) ----
    void setFlagsAdd8(uint8_t destination, uint8_t source) { sr() = (sr() & ~0x1Fu) | addFlags(destination, source); }
    void setFlagsAdd16(uint16_t destination, uint16_t source) { sr() = (sr() & ~0x1Fu) | addFlags(destination, source); }
    void setFlagsAdd32(uint32_t destination, uint32_t source) { sr() = (sr() & ~0x1Fu) | addFlags(destination, source); }
    void setFlagsSub8(uint8_t destination, uint8_t source) { sr() = (sr() & ~0x1Fu) | subFlags(destination, source); }
    void setFlagsSub16(uint16_t destination, uint16_t source) { sr() = (sr() & ~0x1Fu) | subFlags(destination, source); }
    void setFlagsSub32(uint32_t destination, uint32_t source) { sr() = (sr() & ~0x1Fu) | subFlags(destination, source); }

    // ---- processor thread ----
    [[noreturn]] void cpuThreadMain();
    void reset();
    [[noreturn]] void runLoop();
    // One pass of the run loop; returns false when it found nothing to do.
    bool runLoopPass();
    // Run-mode passes for as long as PROCESSOR_ACTIVE stays set.
    void runActive();
    void acceptInterrupts();
    void reportIllegalInstruction();
    // Pushes the six-byte exception frame and loads pc from the vector.
    void enterException(uint32_t vectorAddress, uint32_t newMask);

    // ---- interpreter ----
    void executeInstruction();
    void disassembleInstruction();  // the monitor's listing of the instruction at disasmCursor

    // ---- dumps ----
    void dumpRegisters();
    void dumpMemory(uint32_t start);
    void saveMemory(uint32_t first, uint32_t second, const char* fileName);

private:
    uint8_t runPassCounter = 0;
    [[gnu::cold, gnu::noinline]] void breakpointHit(uint32_t at);
    // Run-mode passes while PROCESSOR_ACTIVE is set; with Once, one at most.
    template <bool Once>
    void runMode();

    template <typename T>
    static uint32_t addFlags(T destination, T source) {
        constexpr T msb = T(T(1) << (sizeof(T) * 8 - 1));
        T r = T(destination + source);
        uint32_t f = 0;
        if (r == 0) f |= SR_Z;
        if (r & msb) f |= SR_N;
        if (((destination ^ r) & (source ^ r)) & msb) f |= SR_V;
        if (r < destination) f |= SR_C | SR_X;
        return f;
    }

    template <typename T>
    static uint32_t subFlags(T destination, T source) {
        constexpr T msb = T(T(1) << (sizeof(T) * 8 - 1));
        T r = T(destination - source);
        uint32_t f = 0;
        if (r == 0) f |= SR_Z;
        if (r & msb) f |= SR_N;
        if (((destination ^ source) & (destination ^ r)) & msb) f |= SR_V;
        if (source > destination) f |= SR_C | SR_X;
        return f;
    }
    [[gnu::cold, gnu::noinline]] uint32_t refusedRead(uint32_t address, int size);
    [[gnu::cold, gnu::noinline]] void refusedWrite(uint32_t address, uint32_t value, int size);
};

extern constinit ProcessorCore processorCore;
