/*
 * Holds the one processor object, fills its page table, and prints or saves its state. Bus
 * accesses look up a page and go to its device, or to the refusal paths here when the page lacks
 * the needed access right. Memory dumps and saves read through the same bus, so the map must be
 * built first and device pages respond as they do to the emulated program.
 */
#include "core/processor.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/log_stream.h"
#include "core/os.h"

constinit ProcessorCore processorCore;

void ProcessorCore::setRegister(uint8_t index, uint32_t value) {
    if (index >= REGISTER_FILE_SIZE) return;
    // Other threads read the flag word, so it needs the atomic store, which also releases register
    // edits made before it.
    if (index == REG_CONTROL_FLAGS)
        storeFlags(value);
    else
        registerFile[index] = value;
}

// ---- bus ----

uint32_t ProcessorCore::refusedRead(uint32_t address, int size) {
    logStream.print("<DEVICE>\tR%d\t%08X\n", size, address);
    // A refused read yields all ones at the access width.
    return size == 1 ? 0xFF : size == 2 ? 0xFFFF : 0xFFFFFFFF;
}

void ProcessorCore::refusedWrite(uint32_t address, uint32_t value, int size) {
    switch (size) {
    case 1: logStream.print("<DEVICE>\tW1\t%08X < %02X\n", address, value); break;
    case 2: logStream.print("<DEVICE>\tW2\t%08X < %04X\n", address, value); break;
    default: logStream.print("<DEVICE>\tW4\t%08X < %08X\n", address, value); break;
    }
}

void mapPages(uint8_t space, uint16_t firstPage, uint16_t pageCount, uint32_t access, uint32_t mask,
              Device* device, uint8_t* base) {
    if (space != 0) return;
    // i is 32 bits wide, so firstPage + i cannot wrap to page 0; pages beyond the table are
    // dropped.
    for (uint32_t i = 0; i < pageCount && firstPage + i < PAGE_COUNT; i++) {
        // A null base stays null for every page, as for the I/O page, which has no host storage.
        processorCore.pageTable[firstPage + i] =
            PageEntry{device, access, mask, base == nullptr ? nullptr : base + i * PAGE_SIZE};
    }
}

void buildMemoryMap() {
    constexpr uint32_t RAM = PAGE_READABLE | PAGE_WRITABLE | PAGE_MEMORY;
    constexpr uint32_t ROM = PAGE_READABLE | PAGE_MEMORY;
    mapPages(0, 0x00, 0x10, RAM, 0xFFFF, &mainRam, mainRam.data);
    mapPages(0, 0xC0, 0x28, RAM, 0xFFFF, &memoryC00000, memoryC00000.data);
    mapPages(0, 0xE8, 0x01, PAGE_READABLE | PAGE_WRITABLE, 0xFFFF, &ioArea, nullptr);
    mapPages(0, 0xED, 0x01, RAM, 0xFFFF, &memoryED0000, memoryED0000.data);
    mapPages(0, 0xF0, 0x0C, ROM, 0xFFFF, &cgRom, cgRom.data);
    mapPages(0, 0xFE, 0x02, ROM, 0xFFFF, &bootRom, bootRom.data);
    // Copying the first 256 pages into the other 255 groups makes the top address byte irrelevant:
    // 0x01E88000 reaches the same entry as 0x00E88000. This must follow the mapPages calls, or the
    // copies miss them.
    for (uint32_t group = 1; group < 256; group++)
        std::memcpy(&processorCore.pageTable[group * 256], &processorCore.pageTable[0], 256 * sizeof(PageEntry));
}

// ---- dumps ----

void ProcessorCore::dumpRegisters() {
    const uint32_t* dr = dataRegisters();
    const uint32_t* ar = addressRegisters();
    logStream.print("D0 =%08X D1 =%08X D2 =%08X D3 =%08X PC =%08X\n", dr[0], dr[1], dr[2], dr[3], pc());
    logStream.print("D4 =%08X D5 =%08X D6 =%08X D7 =%08X\n", dr[4], dr[5], dr[6], dr[7]);
    logStream.print("A0 =%08X A1 =%08X A2 =%08X A3 =%08X SSP=%08X\n", ar[0], ar[1], ar[2], ar[3], ssp());
    logStream.print("A4 =%08X A5 =%08X A6 =%08X A7 =%08X USP=%08X\n", ar[4], ar[5], ar[6], ar[7], usp());
    uint32_t status = sr();
    logStream.print("         T S  <I>   XNZVC\nSR =%04X ", status);
    char bits[17];
    // Bit 15 comes first, to line up with the heading: 0x2700 prints as 0010011100000000.
    for (int i = 0; i < 16; i++) bits[i] = (status >> (15 - i)) & 1 ? '1' : '0';
    bits[16] = '\0';
    logStream.write(bits);
    logStream.print("          VSR =%04X\n", flags());
}

namespace {

// 0xA0 to 0xDF are left out because Shift JIS uses that range for single-byte characters.
bool isShiftJisLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || c >= 0xE0; }
bool isShiftJisTrail(uint8_t c) { return c >= 0x40 && c <= 0xFC; }

}  // namespace

void ProcessorCore::dumpMemory(uint32_t start) {
    logStream.print("%08X +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF\n", start);
    for (uint32_t row = 0; row < 16; row++) {
        uint32_t address = start + 16 * row;
        logStream.print("%08X ", address);
        uint8_t bytes[16];
        char buf[256];
        for (uint32_t j = 0; j < 16; j++) {
            // This is a real bus read, so dumping MFP registers puts their log lines in among the
            // rows.
            bytes[j] = readByte(address + j);
            // Each entry overwrites the previous terminator, leaving one 48-character string.
            std::snprintf(buf + 3 * j, sizeof buf - 3 * j, "%02X ", bytes[j]);
        }
        logStream.write(buf);

        char asc[256];
        for (int j = 0; j < 16; j++) {
            uint8_t c = bytes[j];
            // A pair is kept only if both bytes are in this row; a lead byte in the last column
            // prints as a dot.
            if (isShiftJisLead(c) && j + 1 < 16 && isShiftJisTrail(bytes[j + 1])) {
                asc[j] = static_cast<char>(c);
                asc[j + 1] = static_cast<char>(bytes[j + 1]);
                j++;
            } else if (isShiftJisLead(c)) {
                asc[j] = '.';
            } else {
                asc[j] = (c >= 0x21 && c <= 0x7E) ? static_cast<char>(c) : '.';
            }
        }
        asc[16] = '\0';
        logStream.write(asc);
        logStream.write("\n");
    }
}

void ProcessorCore::saveMemory(uint32_t first, uint32_t second, const char* fileName) {
    os::Handle file = os::createFile(fileName);
    if (file == os::invalidHandle()) {
        logStream.write("may be invalid filename\n");
        return;
    }
    if (first > second) {
        uint32_t t = first;
        first = second;
        second = t;
    }
    uint32_t tl2 = 0;
    // The end address is excluded: 0x1000 and 0x1010, in either order, save 16 bytes, and equal
    // addresses leave an empty file.
    for (uint32_t a = first; a < second; a++) {
        uint8_t tc = readByte(a);
        os::writeFile(file, &tc, 1, &tl2);
    }
    os::closeHandle(file);
}
