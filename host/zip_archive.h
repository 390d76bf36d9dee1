// A minimal reader of zip archive images: walks the local file headers only.
#pragma once

#include <cstdint>

// Signature kinds of findSignature: "PK" followed by 1,2 / 5,6 / 3,4.
constexpr uint8_t ZIP_CENTRAL_DIRECTORY = 1;
constexpr uint8_t ZIP_END_OF_CENTRAL_DIRECTORY = 5;
constexpr uint8_t ZIP_LOCAL_FILE_HEADER = 3;  // also every other kind

constexpr uint32_t ZIP_NOT_FOUND = 0xFFFFFFFF;

// Local file header offsets.
constexpr uint32_t ZIP_METHOD = 8;
constexpr uint32_t ZIP_CRC32 = 14;
constexpr uint32_t ZIP_COMPRESSED_SIZE = 18;
constexpr uint32_t ZIP_UNCOMPRESSED_SIZE = 22;
constexpr uint32_t ZIP_NAME_LENGTH = 26;
constexpr uint32_t ZIP_EXTRA_LENGTH = 28;
constexpr uint32_t ZIP_LOCAL_HEADER_SIZE = 30;

// Compression methods.
constexpr uint32_t ZIP_STORED = 0;
constexpr uint32_t ZIP_DEFLATED = 8;

// Where a member's data lies in the image, cut at the image's end.
struct ZipMemberData {
    const uint8_t* data;
    uint32_t length;
};

class ZipArchive {
public:
    // Offset of the first occurrence of the kind's four signature bytes, or ZIP_NOT_FOUND.
    uint32_t findSignature(uint8_t kind, const uint8_t* data, uint32_t length) const;
    // Offset of the first local file header whose stored name begins with
    // `name`, or ZIP_NOT_FOUND. Headers cut off by the image's end end the search.
    uint32_t findMember(const uint8_t* data, uint32_t length, const char* name) const;
    // The data of the member whose local header is at `header`: it starts
    // behind the name and the extra field and runs for the compressed size,
    // but never past the image's end.
    ZipMemberData memberData(const uint8_t* data, uint32_t length, uint32_t header) const;
    // One raw-deflate inflate call from source straight into destination;
    // returns inflate's result code and, when asked, the bytes written.
    int inflateMember(const uint8_t* source, uint32_t sourceLength, uint8_t* destination,
                      uint32_t destinationLength, uint32_t* written = nullptr) const;
    // Puts the member whose local header is at `header` into the block:
    // stored data is copied, deflated data inflated, both cut at the block's
    // size. True when the member is sound: it ended or filled the block, and
    // one that fitted has its header's CRC-32 and size. The block keeps what
    // was written either way.
    bool loadMember(const uint8_t* data, uint32_t length, uint32_t header, uint8_t* destination,
                    uint32_t destinationLength) const;
};

extern constinit ZipArchive zipArchive;
