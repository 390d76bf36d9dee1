/*
 * Puts the one global processor into a known state for each test, over flat memory or over the
 * machine's own map. For flat tests, SetUp points the page table at FlatMemory and clears the
 * processor. FlatMemory's write methods end in writeBytes, which logs each address so that
 * TearDown can zero just those bytes. Both fixtures share the page table, so each SetUp fills it
 * anew.
 */
#include "support/machine_fixture.h"

#include <cstdlib>
#include <cstring>

FlatMemory::FlatMemory() : storage(static_cast<uint8_t*>(std::calloc(SIZE, 1))) {}
FlatMemory::~FlatMemory() { std::free(storage); }

// Relies on the log being complete: a byte changed through at() or storage directly is not in it
// and would survive into later tests. A repeated address is just zeroed again.
void FlatMemory::wipeWritten() {
    for (uint32_t a : written) storage[a] = 0;
    written.clear();
}

void FlatMemory::mapAll() {
    for (uint32_t page = 0; page < PAGE_COUNT; page++) {
        // The low eight bits of the page number choose the storage, so page $0100 shares its bytes
        // with page $00.
        processorCore.pageTable[page] =
            PageEntry{this, PAGE_READABLE | PAGE_WRITABLE | PAGE_MEMORY, 0xFFFF, storage + (page & 0xFF) * PAGE_SIZE};
    }
}

uint32_t FlatMemory::readBytes(uint32_t address, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; i++) v = (v << 8) | storage[(address + uint32_t(i)) & (SIZE - 1)];
    return v;
}

// Logs an entry per byte even when the value stays the same, so a test can tell such a write from
// none. For 0x1234 with count 2 the shifts are 8, then 0.
void FlatMemory::writeBytes(uint32_t address, uint32_t value, int count) {
    for (int i = 0; i < count; i++) {
        uint32_t a = (address + uint32_t(i)) & (SIZE - 1);
        storage[a] = uint8_t(value >> (8 * (count - 1 - i)));
        written.push_back(a);
    }
}

// addressOf subtracts storage from base, so storage itself with a full address as offset works as
// well as a page's pointer.
uint8_t FlatMemory::read8(uint8_t* base, uint32_t offset) { return uint8_t(readBytes(addressOf(base, offset), 1)); }
uint16_t FlatMemory::read16(uint8_t* base, uint32_t offset) { return uint16_t(readBytes(addressOf(base, offset), 2)); }
uint32_t FlatMemory::read32(uint8_t* base, uint32_t offset) { return readBytes(addressOf(base, offset), 4); }
void FlatMemory::write8(uint8_t* base, uint32_t offset, uint8_t v) { writeBytes(addressOf(base, offset), v, 1); }
void FlatMemory::write16(uint8_t* base, uint32_t offset, uint16_t v) { writeBytes(addressOf(base, offset), v, 2); }
void FlatMemory::write32(uint8_t* base, uint32_t offset, uint32_t v) { writeBytes(addressOf(base, offset), v, 4); }

void clearProcessorState() {
    ProcessorCore& c = processorCore;
    for (auto& r : c.interruptRequests) r.store(0);
    std::memset(c.registerFile, 0, sizeof c.registerFile);
    c.previousSr = 0;
    c.instructionCount.store(0);
    for (auto& b : c.breakpoints) b.store(0);
}

// ---- FlatMachineTest ----

FlatMemory& FlatMachineTest::memory() {
    static FlatMemory* m = new FlatMemory();  // lives for the whole test program
    return *m;
}

void FlatMachineTest::SetUp() {
    memory().mapAll();
    clearProcessorState();
}

void FlatMachineTest::TearDown() { memory().wipeWritten(); }

void FlatMachineTest::writeWords(uint32_t address, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) {
        memory().write16(memory().storage, address & (FlatMemory::SIZE - 1), w);
        address += 2;
    }
}

void FlatMachineTest::writeBytes(uint32_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) memory().write8(memory().storage, (address++) & (FlatMemory::SIZE - 1), b);
}

void FlatMachineTest::writeLongAt(uint32_t address, uint32_t value) {
    memory().write32(memory().storage, address & (FlatMemory::SIZE - 1), value);
}

uint16_t FlatMachineTest::wordAt(uint32_t address) {
    return uint16_t((byteAt(address) << 8) | byteAt(address + 1));
}

uint32_t FlatMachineTest::longAt(uint32_t address) {
    return (uint32_t(wordAt(address)) << 16) | wordAt(address + 2);
}

void FlatMachineTest::runAt(uint32_t address, std::initializer_list<uint16_t> words) {
    writeWords(address, words);
    cpu.pc() = address;
    step();
}

std::array<uint32_t, 16> FlatMachineTest::runTracedAt(uint32_t address, const std::vector<uint16_t>& words) {
    std::array<uint32_t, 16> before;
    for (unsigned r = 0; r < 16; r++) before[r] = cpu.generalRegister(r);
    // One word at a time, because writeWords takes an initializer_list and a vector cannot be
    // turned into one.
    for (size_t i = 0; i < words.size(); i++) writeWords(address + 2 * uint32_t(i), {words[i]});
    cpu.setFlags(DISP_CODE);
    cpu.pc() = address;
    step();
    return before;
}

void FlatMachineTest::expectGeneralRegisters(const std::array<uint32_t, 16>& before,
                                             const std::vector<std::pair<unsigned, uint32_t>>& changes) {
    for (unsigned r = 0; r < 16; r++) {
        uint32_t want = before[r];
        for (auto [reg, value] : changes)
            if (reg == r) want = value;
        EXPECT_EQ(cpu.generalRegister(r), want) << "register " << r;
    }
}

// ---- MachineMapTest ----

void MachineMapTest::SetUp() {
    // Clears mapAll's entries first, so a page that buildMemoryMap does not set would be left at
    // its default and not point at flat memory.
    for (PageEntry& e : processorCore.pageTable) e = PageEntry{};
    buildMemoryMap();
    clearProcessorState();
    std::memset(mainRam.data, 0, mainRam.size);
    std::memset(memoryC00000.data, 0, memoryC00000.size);
    std::memset(memoryED0000.data, 0, memoryED0000.size);
    // The product wraps at 8 bits, so offset 37 holds 259 - 256 = 3. With factors 7 and 13 the two
    // ROMs agree only at multiples of 128.
    for (uint32_t i = 0; i < cgRom.size; i++) cgRom.data[i] = uint8_t(i * 7);
    for (uint32_t i = 0; i < bootRom.size; i++) bootRom.data[i] = uint8_t(i * 13);
    std::memset(mfp.registers, 0, sizeof mfp.registers);
}

void MachineMapTest::TearDown() {}
