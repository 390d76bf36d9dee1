// Everything that serves pages of the address space.
#pragma once

#include <cstdint>

class Device {
public:
    Device() = default;
    virtual uint8_t read8(uint8_t* base, uint32_t offset);
    virtual uint16_t read16(uint8_t* base, uint32_t offset);
    virtual uint32_t read32(uint8_t* base, uint32_t offset);
    virtual void write8(uint8_t* base, uint32_t offset, uint8_t value);
    virtual void write16(uint8_t* base, uint32_t offset, uint16_t value);
    virtual void write32(uint8_t* base, uint32_t offset, uint32_t value);

protected:
    ~Device() = default;
};

// Host storage in 68000 (big-endian) byte order.
class MemoryBlock final : public Device {
public:
    uint8_t* data;
    uint32_t size;

    explicit MemoryBlock(uint32_t bytes);
    ~MemoryBlock();
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;

    uint8_t read8(uint8_t* base, uint32_t offset) override;
    uint16_t read16(uint8_t* base, uint32_t offset) override;
    uint32_t read32(uint8_t* base, uint32_t offset) override;
    void write8(uint8_t* base, uint32_t offset, uint8_t value) override;
    void write16(uint8_t* base, uint32_t offset, uint16_t value) override;
    void write32(uint8_t* base, uint32_t offset, uint32_t value) override;

private:
    // Word and long accesses whose last bytes would run past the end of the
    // storage: bytes past the end read as 0xFF, writes to them go nowhere.
    uint32_t readTail(const uint8_t* at, int bytes) const;
    void writeTail(uint8_t* at, uint32_t value, int bytes);
};

// The I/O page $E8xxxx: offsets 0x8000-0x802F go to the MFP, the rest is logged.
class IoAreaDevice final : public Device {
public:
    uint8_t read8(uint8_t* base, uint32_t offset) override;
    uint16_t read16(uint8_t* base, uint32_t offset) override;
    uint32_t read32(uint8_t* base, uint32_t offset) override;
    void write8(uint8_t* base, uint32_t offset, uint8_t value) override;
    void write16(uint8_t* base, uint32_t offset, uint16_t value) override;
    void write32(uint8_t* base, uint32_t offset, uint32_t value) override;
};

constexpr uint32_t MFP_FIRST_OFFSET = 0x8000;
constexpr uint32_t MFP_REGISTER_COUNT = 48;

// The MFP as a plain file of 48 register bytes.
class MfpDevice final : public Device {
public:
    uint8_t registers[MFP_REGISTER_COUNT];

    uint8_t read8(uint8_t* base, uint32_t offset) override;
    uint16_t read16(uint8_t* base, uint32_t offset) override;
    uint32_t read32(uint8_t* base, uint32_t offset) override;
    void write8(uint8_t* base, uint32_t offset, uint8_t value) override;
    void write16(uint8_t* base, uint32_t offset, uint16_t value) override;
    void write32(uint8_t* base, uint32_t offset, uint32_t value) override;
};

extern MemoryBlock mainRam;
extern MemoryBlock memoryC00000;
extern MemoryBlock memoryED0000;
extern MemoryBlock cgRom;
extern MemoryBlock bootRom;
extern IoAreaDevice ioArea;
extern MfpDevice mfp;
