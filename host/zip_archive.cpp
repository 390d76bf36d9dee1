/*
 * Finds a named member in a zip image held in memory and unpacks it into a block of fixed size.
 * The offset that findMember returns goes, with the same image, to loadMember, which lets
 * memberData bound the compressed bytes and inflateMember expand them. The object has no fields,
 * so calls share nothing but the caller's buffers. Sums on header offsets are made in 64 bits, so
 * they cannot wrap near 4 GB.
 */
#include "host/zip_archive.h"

#include <zlib.h>

#include <cstring>

constinit ZipArchive zipArchive;

namespace {

uint32_t readU16(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8; }
// Little-endian, low half first: bytes 78 56 34 12 (hex) give 0x12345678.
uint32_t readU32(const uint8_t* at) { return readU16(at) | readU16(at + 2) << 16; }

}  // namespace

uint32_t ZipArchive::findSignature(uint8_t kind, const uint8_t* data, uint32_t length) const {
    uint8_t pattern[4] = {0x50, 0x4B, 3, 4};
    if (kind == ZIP_CENTRAL_DIRECTORY) {
        pattern[2] = 1;
        pattern[3] = 2;
    } else if (kind == ZIP_END_OF_CENTRAL_DIRECTORY) {
        pattern[2] = 5;
        pattern[3] = 6;
    }
    // Without this check the unsigned length - 4 would wrap and the loop would run far past the
    // data.
    if (length < 4) return ZIP_NOT_FOUND;
    for (uint32_t i = 0; i < length - 4; i++)
        if (std::memcmp(data + i, pattern, 4) == 0) return i;
    return ZIP_NOT_FOUND;
}

uint32_t ZipArchive::findMember(const uint8_t* data, uint32_t length, const char* name) const {
    const uint64_t nameLength = std::strlen(name);
    uint64_t position = 0;
    while (position < length) {
        uint32_t offset = findSignature(ZIP_LOCAL_FILE_HEADER, data + position, uint32_t(length - position));
        if (offset == ZIP_NOT_FOUND) return ZIP_NOT_FOUND;
        position += offset;
        // A header or a name that the image cuts off ends the search: no
        // later header could fit either.
        if (position + ZIP_LOCAL_HEADER_SIZE > length) return ZIP_NOT_FOUND;
        if (position + ZIP_LOCAL_HEADER_SIZE + nameLength > length) return ZIP_NOT_FOUND;
        // The stored name length is not consulted, so "boot" also matches "boot.bin"; the first
        // match in image order wins.
        if (std::memcmp(data + position + ZIP_LOCAL_HEADER_SIZE, name, nameLength) == 0)
            return uint32_t(position);
        // Skips the header and data size but not the name or extra field, and the signature search
        // covers the rest. With an 8-byte name and 100 data bytes, the search resumes at 130 and
        // finds the next header at 138.
        position += ZIP_LOCAL_HEADER_SIZE + uint64_t(readU32(data + position + ZIP_COMPRESSED_SIZE));
    }
    return ZIP_NOT_FOUND;
}

ZipMemberData ZipArchive::memberData(const uint8_t* data, uint32_t length, uint32_t header) const {
    if (uint64_t(header) + ZIP_LOCAL_HEADER_SIZE > length) return {data + length, 0};
    const uint8_t* at = data + header;
    uint64_t start = uint64_t(header) + ZIP_LOCAL_HEADER_SIZE + readU16(at + ZIP_NAME_LENGTH) +
                     readU16(at + ZIP_EXTRA_LENGTH);
    if (start > length) return {data + length, 0};
    uint64_t size = readU32(at + ZIP_COMPRESSED_SIZE);
    // With 1000 image bytes, a start of 900 and a stated size of 300, the length becomes 100.
    if (size > length - start) size = length - start;
    return {data + start, uint32_t(size)};
}

int ZipArchive::inflateMember(const uint8_t* source, uint32_t sourceLength, uint8_t* destination,
                              uint32_t destinationLength, uint32_t* written) const {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    z.zalloc = Z_NULL;
    z.zfree = Z_NULL;
    z.opaque = Z_NULL;
    z.next_in = Z_NULL;
    z.avail_in = 0;
    // Negative window bits select raw deflate, as zip stores it, with no zlib header or checksum;
    // loadMember therefore checks the CRC itself.
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(source);
    z.avail_in = sourceLength;
    z.next_out = destination;
    z.avail_out = destinationLength;
    // One call is enough because the whole input and the whole output block are supplied at once.
    int result = inflate(&z, Z_NO_FLUSH);
    if (written) *written = destinationLength - z.avail_out;
    inflateEnd(&z);
    return result;
}

bool ZipArchive::loadMember(const uint8_t* data, uint32_t length, uint32_t header, uint8_t* destination,
                            uint32_t destinationLength) const {
    if (uint64_t(header) + ZIP_LOCAL_HEADER_SIZE > length) return false;
    const uint8_t* at = data + header;
    const ZipMemberData member = memberData(data, length, header);
    uint32_t written = 0;
    bool ended = false;  // the member's whole data went into the block
    switch (readU16(at + ZIP_METHOD)) {
    case ZIP_DEFLATED: {
        const int result = inflateMember(member.data, member.length, destination, destinationLength, &written);
        ended = result == Z_STREAM_END;
        // A data error, input that ends before the stream does, or no input.
        if (!ended && !(result == Z_OK && written == destinationLength)) return false;
        break;
    }
    case ZIP_STORED:
        written = member.length < destinationLength ? member.length : destinationLength;
        if (written != 0) std::memcpy(destination, member.data, written);
        // False when either the block or the image's end cut the copy short.
        ended = written == readU32(at + ZIP_COMPRESSED_SIZE);
        // Data cut off by the image's end before the block is full.
        if (!ended && written != destinationLength) return false;
        break;
    default:
        return false;
    }
    // A member that yields no bytes counts as a failure, even if its header says 0.
    if (written == 0) return false;
    // A member larger than its block leaves only its first bytes, which no
    // header field describes; one that fitted must be what its header says.
    const uint32_t size = readU32(at + ZIP_UNCOMPRESSED_SIZE);
    // A 0x30000-byte member in a 0x20000 block is accepted here without a CRC check. One of
    // exactly the block's size goes on to the check below even if ended is false.
    if (!ended && size > destinationLength) return true;
    return written == size && crc32(0, destination, written) == readU32(at + ZIP_CRC32);
}
