// Arbitrary archive images for the zip reader, searched and loaded as the ROM
// loader does: for the two member names of the demo settings and for the
// empty name, the member search and the checked load into blocks of the two
// ROMs' sizes. Besides the sanitizers' own checks it verifies that a found
// header, its name and the member's data lie inside the image.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/zip_archive.h"

namespace {

constexpr uint32_t BOOT_ROM_SIZE = 0x20000;
constexpr uint32_t CG_ROM_SIZE = 0xC0000;

uint8_t* bootBlock;
uint8_t* cgBlock;

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "zip_fuzz: %s\n", what);
    std::abort();
}

// Searches `name` and, when found, loads the member into the block.
void searchAndLoad(const uint8_t* image, uint32_t length, const char* name, uint8_t* block, uint32_t blockSize) {
    const uint32_t header = zipArchive.findMember(image, length, name);
    if (header == ZIP_NOT_FOUND) return;
    const uint64_t nameEnd = uint64_t(header) + ZIP_LOCAL_HEADER_SIZE + std::strlen(name);
    check(nameEnd <= length, "found header or its name outside the image");
    check(std::memcmp(image + header, "PK\3\4", 4) == 0, "found header has no signature");
    check(std::memcmp(image + header + ZIP_LOCAL_HEADER_SIZE, name, std::strlen(name)) == 0, "name differs");
    const ZipMemberData member = zipArchive.memberData(image, length, header);
    check(member.data >= image && member.data <= image + length, "member data starts outside the image");
    check(member.length <= uint64_t(image + length - member.data), "member data runs past the image");
    zipArchive.loadMember(image, length, header, block, blockSize);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Heap blocks of exactly the ROMs' sizes: AddressSanitizer sees a write past them.
    bootBlock = static_cast<uint8_t*>(std::malloc(BOOT_ROM_SIZE));
    cgBlock = static_cast<uint8_t*>(std::malloc(CG_ROM_SIZE));
    std::memset(bootBlock, 0, BOOT_ROM_SIZE);
    std::memset(cgBlock, 0, CG_ROM_SIZE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    // The archive image: a heap block of exactly the input's size.
    uint8_t* image = static_cast<uint8_t*>(std::malloc(size));
    if (size != 0) {
        if (image == nullptr) return 0;
        std::memcpy(image, data, size);
    }
    const auto length = static_cast<uint32_t>(size);
    searchAndLoad(image, length, QUELM_BOOT_MEMBER, bootBlock, BOOT_ROM_SIZE);
    searchAndLoad(image, length, QUELM_CG_MEMBER, cgBlock, CG_ROM_SIZE);
    // Empty names select the first member for both blocks.
    searchAndLoad(image, length, "", bootBlock, BOOT_ROM_SIZE);
    searchAndLoad(image, length, "", cgBlock, CG_ROM_SIZE);
    std::free(image);
    return 0;
}
