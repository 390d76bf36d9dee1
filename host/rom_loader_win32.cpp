// Loads the boot and character-generator ROM images out of the zip archive
// and resets the processor from the boot ROM's vectors.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/devices.h"
#include "core/processor.h"
#include "host/shell.h"
#include "host/zip_archive.h"

namespace {

constexpr uint32_t BOOT_ROM_SIZE = 0x20000;
constexpr uint32_t CG_ROM_SIZE = 0xC0000;
// The boot ROM's upper half ($FF0000-$FFFFFF) is copied to RAM at $000000.
constexpr uint32_t BOOT_COPY_OFFSET = 0x10000;
constexpr uint32_t BOOT_COPY_SIZE = 0x10000;

void reportError(const char* text) { showMessageBox(mainWindow, text, "ERROR", MB_OK); }

void reportUnreadable(const char* archivePath) {
    char text[320];
    std::snprintf(text, sizeof text, "cannot read rom archive: %s", archivePath);
    reportError(text);
}

// The whole archive file in one heap buffer (freed by the caller), or null.
uint8_t* readArchive(const char* archivePath, uint32_t* size) {
    HANDLE file = CreateFileA(archivePath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    DWORD high = 0;
    DWORD low = GetFileSize(file, &high);
    // Sizes of 4 GB and more do not fit the reader's 32-bit offsets.
    if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0) {
        CloseHandle(file);
        return nullptr;
    }
    uint8_t* image = static_cast<uint8_t*>(std::malloc(low ? low : 1));
    DWORD read = 0;
    if (!image || !ReadFile(file, image, low, &read, nullptr) || read != low) {
        std::free(image);
        CloseHandle(file);
        return nullptr;
    }
    CloseHandle(file);
    *size = low;
    return image;
}

// The texts of a ROM member's two failures.
struct RomTexts {
    const char* notFound;
    const char* damaged;
};
constexpr RomTexts BOOT_ROM_TEXTS = {"boot rom not found", "boot rom is damaged"};
constexpr RomTexts CG_ROM_TEXTS = {"cg rom not found", "cg rom is damaged"};

// Finds the member named by [system] `key` and loads it into the block;
// false, after its box, when there is no such member or it is damaged.
bool loadRom(const uint8_t* image, uint32_t size, const char* key, uint8_t* destination, uint32_t capacity,
             const RomTexts& texts) {
    char f_bin[256];
    readSettingText("system", key, "", f_bin, sizeof f_bin);
    const uint32_t header = zipArchive.findMember(image, size, f_bin);
    if (header == ZIP_NOT_FOUND) {
        reportError(texts.notFound);
        return false;
    }
    if (!zipArchive.loadMember(image, size, header, destination, capacity)) {
        reportError(texts.damaged);
        return false;
    }
    return true;
}

}  // namespace

void loadRoms() {
    char f_zip[256];
    readSettingText("system", "zip", "", f_zip, sizeof f_zip);
    uint32_t size = 0;
    uint8_t* image = readArchive(f_zip, &size);
    if (!image) {
        reportUnreadable(f_zip);
        return;
    }

    // A missing or damaged boot member also skips the cg member.
    if (loadRom(image, size, "boot", bootRom.data, BOOT_ROM_SIZE, BOOT_ROM_TEXTS) &&
        loadRom(image, size, "cg", cgRom.data, CG_ROM_SIZE, CG_ROM_TEXTS)) {
        std::memcpy(mainRam.data, bootRom.data + BOOT_COPY_OFFSET, BOOT_COPY_SIZE);
        processorCore.reset();
    }
    std::free(image);
}
