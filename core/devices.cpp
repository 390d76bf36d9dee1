/*
 * Serves bus accesses once the page table has picked a device, which receives the page's host
 * pointer and the masked offset. Memory blocks own zero-filled storage and handle words and longs
 * high byte first, with a slower path near a page's end. The I/O page hands accesses inside the
 * MFP window to the register file and logs the others, whose reads return all ones.
 */
#include "core/devices.h"

#include <cstddef>
#include <cstdlib>

#include "core/log_stream.h"

uint8_t Device::read8(uint8_t*, uint32_t) { return 0xFF; }
uint16_t Device::read16(uint8_t*, uint32_t) { return 0xFFFF; }
uint32_t Device::read32(uint8_t*, uint32_t) { return 0xFFFFFFFF; }
void Device::write8(uint8_t*, uint32_t, uint8_t) {}
void Device::write16(uint8_t*, uint32_t, uint16_t) {}
void Device::write32(uint8_t*, uint32_t, uint32_t) {}

// ---- MemoryBlock ----

MemoryBlock::MemoryBlock(uint32_t bytes) : data(nullptr), size(0) {
    // A size of 0 leaves data null, which the destructor's free accepts.
    if (bytes != 0) {
        size = bytes;
        data = static_cast<uint8_t*>(std::calloc(bytes, 1));
        if (data == nullptr) std::abort();  // static construction cannot go on without memory
    }
}

MemoryBlock::~MemoryBlock() { std::free(data); }

// Compared as indices: a pointer past the storage's end must not even be formed.
uint32_t MemoryBlock::readTail(const uint8_t* at, int bytes) const {
    const size_t first = static_cast<size_t>(at - data);
    uint32_t value = 0;
    // Bytes past the end still take their place in the value: a word read at the last byte of
    // storage, holding 0x12, gives 0x12FF. On earlier pages the test passes and the read runs on
    // into the next page.
    for (int i = 0; i < bytes; i++) value = (value << 8) | (first + i < size ? at[i] : 0xFF);
    return value;
}

void MemoryBlock::writeTail(uint8_t* at, uint32_t value, int bytes) {
    const size_t first = static_cast<size_t>(at - data);
    for (int i = 0; i < bytes; i++) {
        // The high byte goes first: writing the long 0x11223344 two bytes before the end stores
        // 0x11 and 0x22 and drops the rest.
        if (first + i < size) at[i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    }
}

// There is no bounds check here, so each mapped page must lie wholly inside the block.
uint8_t MemoryBlock::read8(uint8_t* base, uint32_t offset) { return base[offset]; }

// Only the last page of a block can run past its end, and only at the last
// one (word) or three (long) offsets of the page.
uint16_t MemoryBlock::read16(uint8_t* base, uint32_t offset) {
    const uint8_t* p = base + offset;
    if (offset < 0xFFFF) [[likely]]
        return static_cast<uint16_t>((p[0] << 8) | p[1]);
    return static_cast<uint16_t>(readTail(p, 2));
}

uint32_t MemoryBlock::read32(uint8_t* base, uint32_t offset) {
    const uint8_t* p = base + offset;
    // 0xFFFC is the last offset whose four bytes stay within the page.
    if (offset < 0xFFFD) [[likely]]
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    return readTail(p, 4);
}

void MemoryBlock::write8(uint8_t* base, uint32_t offset, uint8_t value) { base[offset] = value; }

void MemoryBlock::write16(uint8_t* base, uint32_t offset, uint16_t value) {
    uint8_t* p = base + offset;
    if (offset < 0xFFFF) [[likely]] {
        p[0] = static_cast<uint8_t>(value >> 8);
        p[1] = static_cast<uint8_t>(value);
        return;
    }
    writeTail(p, value, 2);
}

void MemoryBlock::write32(uint8_t* base, uint32_t offset, uint32_t value) {
    uint8_t* p = base + offset;
    if (offset < 0xFFFD) [[likely]] {
        p[0] = static_cast<uint8_t>(value >> 24);
        p[1] = static_cast<uint8_t>(value >> 16);
        p[2] = static_cast<uint8_t>(value >> 8);
        p[3] = static_cast<uint8_t>(value);
        return;
    }
    writeTail(p, value, 4);
}

// ---- IoAreaDevice ----

namespace {
// One unsigned comparison tests both ends: 0x802F gives 47 and passes, while 0x7FFF wraps to
// 0xFFFFFFFF and fails.
bool inMfpWindow(uint32_t offset) { return offset - MFP_FIRST_OFFSET < MFP_REGISTER_COUNT; }
}  // namespace

uint8_t IoAreaDevice::read8(uint8_t* base, uint32_t offset) {
    if (inMfpWindow(offset)) return mfp.read8(base, offset);
    logStream.print("<_E8>\tR1\t%08X\n", offset);
    return 0xFF;
}

uint16_t IoAreaDevice::read16(uint8_t* base, uint32_t offset) {
    // Only the first byte's offset decides, so a word at 0x802F goes to the MFP although its
    // second byte lies outside the window.
    if (inMfpWindow(offset)) return mfp.read16(base, offset);
    logStream.print("<_E8>\tR2\t%08X\n", offset);
    return 0xFFFF;
}

uint32_t IoAreaDevice::read32(uint8_t* base, uint32_t offset) {
    if (inMfpWindow(offset)) return mfp.read32(base, offset);
    logStream.print("<_E8>\tR4\t%08X\n", offset);
    return 0xFFFFFFFF;
}

void IoAreaDevice::write8(uint8_t* base, uint32_t offset, uint8_t value) {
    if (inMfpWindow(offset)) return mfp.write8(base, offset, value);
    logStream.print("<_E8>\tW1\t%08X < %02X\n", offset, value);
}

void IoAreaDevice::write16(uint8_t* base, uint32_t offset, uint16_t value) {
    if (inMfpWindow(offset)) return mfp.write16(base, offset, value);
    logStream.print("<_E8>\tW2\t%08X < %04X\n", offset, value);
}

void IoAreaDevice::write32(uint8_t* base, uint32_t offset, uint32_t value) {
    if (inMfpWindow(offset)) return mfp.write32(base, offset, value);
    logStream.print("<_E8>\tW4\t%08X < %08X\n", offset, value);
}

// ---- MfpDevice ----

uint8_t MfpDevice::read8(uint8_t*, uint32_t offset) {
    logStream.print("<MFP>\tR1\t%08X\n", offset);
    // The index is not checked here; callers must have tested the window first, as IoAreaDevice
    // does.
    return registers[offset - MFP_FIRST_OFFSET];
}

void MfpDevice::write8(uint8_t*, uint32_t offset, uint8_t value) {
    uint32_t index = offset - MFP_FIRST_OFFSET;
    // Two registers do not simply store what is written. Index 0x01 takes 0x6B whatever the value,
    // and index 0x2D ignores the value and gains bit 7, so 0x01 there becomes 0x81.
    if (index == 0x01)
        registers[index] = 0x6B;
    else if (index == 0x2D)
        registers[index] |= 0x80;
    else
        registers[index] = value;
}

// Only byte accesses reach the registers; words and longs are logged, read as all ones and change
// nothing.
uint16_t MfpDevice::read16(uint8_t*, uint32_t offset) {
    logStream.print("<MFP>\tR2\t%08X\n", offset);
    return 0xFFFF;
}

uint32_t MfpDevice::read32(uint8_t*, uint32_t offset) {
    logStream.print("<MFP>\tR4\t%08X\n", offset);
    return 0xFFFFFFFF;
}

void MfpDevice::write16(uint8_t*, uint32_t offset, uint16_t value) {
    logStream.print("<MFP>\tW2\t%08X < %04X\n", offset, value);
}

void MfpDevice::write32(uint8_t*, uint32_t offset, uint32_t value) {
    logStream.print("<MFP>\tW4\t%08X < %08X\n", offset, value);
}

// Construction order matters: the memory map and the exit order rely on it.
MemoryBlock mainRam(0x100000);
// Block sizes match the page counts in buildMemoryMap: 0x280000 bytes are the 0x28 pages mapped
// from 0xC0. Change both together, or byte accesses can leave the storage.
MemoryBlock memoryC00000(0x280000);
MemoryBlock memoryED0000(0x10000);
MemoryBlock cgRom(0xC0000);
MemoryBlock bootRom(0x20000);
IoAreaDevice ioArea;
MfpDevice mfp;
