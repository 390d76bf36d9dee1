// Arbitrary archive images for the zip reader, searched and loaded as the ROM
// loader does: for the two member names of the demo settings and for the
// empty name, the member search and the checked load into the two ROM
// blocks. Besides the sanitizers' own checks it verifies that a found
// header, its name and the member's data lie inside the image.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/devices.h"
#include "host/zip_archive.h"

namespace {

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    // The archive image: a heap block of exactly the input's size.
    uint8_t* image = static_cast<uint8_t*>(std::malloc(size));
    if (size != 0) {
        if (image == nullptr) return 0;
        std::memcpy(image, data, size);
    }
    const auto length = static_cast<uint32_t>(size);
    // Straight into the machine's ROM blocks, whose storage is a heap block
    // of exactly their size, as the loader does.
    searchAndLoad(image, length, QUELM_BOOT_MEMBER, bootRom.data, bootRom.size);
    searchAndLoad(image, length, QUELM_CG_MEMBER, cgRom.data, cgRom.size);
    // Empty names select the first member for both blocks.
    searchAndLoad(image, length, "", bootRom.data, bootRom.size);
    searchAndLoad(image, length, "", cgRom.data, cgRom.size);
    std::free(image);
    return 0;
}
