// The archive reader: signature scan, member search by name prefix, member
// data bounds and the one-call raw inflate.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/zip_archive.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The negative window bits select a raw stream without zlib header and checksum, the form a ZIP
// member holds. The zeroed z_stream makes zlib use its own allocator, and deflateBound comes after
// deflateInit2 because the bound depends on those settings. With that much room a single Z_FINISH
// call completes the stream. Empty input still gives a few bytes, not an empty result.
Bytes deflateRaw(const Bytes& plain) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(deflateBound(&z, static_cast<uLong>(plain.size())));
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The step of 7 alone would repeat every 256 bytes. The added i >> 9 shifts the sequence by one
// every 512 bytes: with seed 1, byte 0 is 1 and byte 512 is 2. Data copied from a wrong offset
// thus shows up, while the content still compresses well.
Bytes pattern(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; i++) b[i] = uint8_t(seed + i * 7 + (i >> 9));
    return b;
}

// Low byte first, as ZIP headers store numbers. Bits above the 16th are dropped, and the two bytes
// must already exist.
void putU16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void putU32(Bytes& b, size_t at, uint32_t v) {
    putU16(b, at, v & 0xFFFF);
    putU16(b, at + 2, v >> 16);
}

// One member: local header, name, extra field, data. The header's
// compressed size is the data's length unless `storedSize` says otherwise.
struct Member {
    std::string name;
    Bytes data;
    // Lies between name and data, so it moves the start of the data.
    std::string extra = "";
    // 64 bits wide so that -1 can mean "take the data's length" while each 32-bit size, 0xFFFFFFFF
    // included, can still be claimed.
    int64_t storedSize = -1;
    // 8 is deflate and 0 is stored.
    uint32_t method = 8;
    // Zero unless set: members built from name and data alone suit the search tests, but
    // loadMember would find their CRC-32 and size wrong.
    uint32_t crc = 0;
    uint32_t size = 0;
    uint32_t flags = 0;
};

uint32_t crcOf(const Bytes& plain) { return uint32_t(crc32(0, plain.data(), uInt(plain.size()))); }

// Members as Info-ZIP writes them: CRC-32 and sizes in the local header.
Member deflatedMember(const std::string& name, const Bytes& plain) {
    // The method is left at its default, 8. The CRC-32 and the size describe the plain bytes, not
    // the compressed ones.
    return {.name = name, .data = deflateRaw(plain), .crc = crcOf(plain), .size = uint32_t(plain.size())};
}
Member storedMember(const std::string& name, const Bytes& plain) {
    return {.name = name, .data = plain, .method = 0, .crc = crcOf(plain), .size = uint32_t(plain.size())};
}

// Writes the fixed 30-byte local header and then the variable parts. The offsets are those of the
// ZIP format: flags at 6, method at 8, CRC-32 at 14, compressed size at 18, plain size at 22, name
// length at 26 and extra length at 28. Fields not set here, such as the time stamp, stay 0.
void appendMember(Bytes& image, const Member& m) {
    Bytes header(30, 0);
    header[0] = 'P', header[1] = 'K', header[2] = 3, header[3] = 4;
    putU16(header, 4, 20);
    putU16(header, 6, m.flags);
    putU16(header, 8, m.method);
    putU32(header, 14, m.crc);
    // A claimed size changes only this field; the data is still appended whole, so header and
    // content can be made to disagree.
    putU32(header, 18, m.storedSize < 0 ? uint32_t(m.data.size()) : uint32_t(m.storedSize));
    putU32(header, 22, m.size);
    putU16(header, 26, uint32_t(m.name.size()));
    putU16(header, 28, uint32_t(m.extra.size()));
    image.insert(image.end(), header.begin(), header.end());
    image.insert(image.end(), m.name.begin(), m.name.end());
    image.insert(image.end(), m.extra.begin(), m.extra.end());
    image.insert(image.end(), m.data.begin(), m.data.end());
}

// Members followed by a central directory stub and an end record.
Bytes archiveOf(const std::vector<Member>& members) {
    Bytes image;
    for (const Member& m : members) appendMember(image, m);
    // Neither signature is that of a local header, so a search for a member runs over this tail
    // without stopping at it.
    const uint8_t tail[] = {'P', 'K', 1, 2, 0, 0, 0, 0, 'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    image.insert(image.end(), std::begin(tail), std::end(tail));
    return image;
}

// Offsets of each member's header in an image made by archiveOf.
std::vector<uint32_t> headerOffsets(const std::vector<Member>& members) {
    std::vector<uint32_t> offsets;
    uint32_t at = 0;
    for (const Member& m : members) {
        offsets.push_back(at);
        // Counts the real data length, as appendMember writes it, so the offsets hold even for
        // members that claim another size.
        at += uint32_t(30 + m.name.size() + m.extra.size() + m.data.size());
    }
    return offsets;
}

uint32_t find(const Bytes& image, const char* name) {
    return zipArchive.findMember(image.data(), uint32_t(image.size()), name);
}

// ---- findSignature ----

TEST(ZipSignatureTest, EachKindFindsItsOwnSignature) {
    // Each signature stands once, at 1, 6 and 10. Kinds other than the three named ones fall back
    // to the local header signature and give 1.
    const Bytes image = {'x', 'P', 'K', 3, 4, 'y', 'P', 'K', 1, 2, 'P', 'K', 5, 6, 'z', 'z'};
    struct Case {
        uint8_t kind;
        uint32_t offset;
    } cases[] = {{ZIP_LOCAL_FILE_HEADER, 1}, {ZIP_CENTRAL_DIRECTORY, 6}, {ZIP_END_OF_CENTRAL_DIRECTORY, 10},
                 {0, 1}, {2, 1}, {4, 1}, {6, 1}, {255, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(zipArchive.findSignature(c.kind, image.data(), uint32_t(image.size())), c.offset);
    }
}

// A signature is found only if at least one byte follows it: in 6 bytes a start at 1 counts and a
// start at 2 does not. Up to a length of 4 no start is left, and an unsigned length - 4 would wrap
// below that, so short images need their own check.
TEST(ZipSignatureTest, TheLastFourBytesAndShortImagesAreNotExamined) {
    const Bytes atEnd = {'a', 'b', 'P', 'K', 3, 4};
    EXPECT_EQ(zipArchive.findSignature(ZIP_LOCAL_FILE_HEADER, atEnd.data(), 6), ZIP_NOT_FOUND);
    const Bytes oneBefore = {'a', 'P', 'K', 3, 4, 'b'};
    EXPECT_EQ(zipArchive.findSignature(ZIP_LOCAL_FILE_HEADER, oneBefore.data(), 6), 1u);
    for (uint32_t length = 0; length <= 4; length++) {
        SCOPED_TRACE(length);
        // Only `length` bytes exist: the sanitizers catch any read past them.
        Bytes tiny(atEnd.begin() + 2, atEnd.begin() + 2 + length);
        EXPECT_EQ(zipArchive.findSignature(ZIP_LOCAL_FILE_HEADER, tiny.data(), length), ZIP_NOT_FOUND);
    }
    EXPECT_EQ(zipArchive.findSignature(ZIP_LOCAL_FILE_HEADER, nullptr, 0), ZIP_NOT_FOUND);
}

// ---- findMember ----

class ZipMemberTest : public ::testing::Test {
protected:
    // Two pairs share a beginning, bootrom and cgrom, so a short prefix fits two members and the
    // archive order decides. Members with and without an extra field alternate.
    std::vector<Member> members = {
        {"bootrom.bin", deflateRaw(pattern(3000, 1)), "UT\x05\x00\x01\x02\x03\x04\x05"},
        {"cgrom.dat", deflateRaw(pattern(5000, 2))},
        {"bootrom.old", deflateRaw(pattern(100, 3))},
        {"cgrom.bin", deflateRaw(pattern(200, 4)), "xy"},
    };
    // Must stay declared after members, since fields are initialised in the order of declaration
    // and both this one and offsets are built from it.
    Bytes image = archiveOf(members);
    std::vector<uint32_t> offsets = headerOffsets(members);
};

// The name is compared from its first character and with case, so "rom" and "BOOT" find nothing.
// The empty name fits the first member, "cgrom.b" passes over cgrom.dat to reach member 3, and a
// name longer than the member's own does not match.
TEST_F(ZipMemberTest, APrefixSelectsTheFirstMatchingMemberInArchiveOrder) {
    struct Case {
        const char* name;
        int member;  // -1: not found
    } cases[] = {
        {"bootrom.bin", 0}, {"bootrom", 0},  {"boot", 0},       {"cgrom.dat", 1}, {"cg", 1},
        {"cgrom.b", 3},     {"bootrom.o", 2}, {"", 0},          {"bootrom.binx", -1},
        {"rom", -1},        {"BOOT", -1},    {"cgrom.bin.", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find(image, c.name), c.member < 0 ? ZIP_NOT_FOUND : offsets[size_t(c.member)]);
    }
}

// The leading bytes end in "PK", directly before a real "PK" signature. A scan that skipped ahead
// after the failed match at 4 could miss the header at 6, and every offset moves by those 6 bytes.
TEST_F(ZipMemberTest, AHeaderAfterLeadingBytesIsFound) {
    Bytes shifted = {'j', 'u', 'n', 'k', 'P', 'K'};
    shifted.insert(shifted.end(), image.begin(), image.end());
    EXPECT_EQ(find(shifted, "cgrom.dat"), offsets[1] + 6);
}

TEST_F(ZipMemberTest, MemberDataStartsBehindNameAndExtraField) {
    for (size_t i = 0; i < members.size(); i++) {
        SCOPED_TRACE(i);
        ZipMemberData d = zipArchive.memberData(image.data(), uint32_t(image.size()), offsets[i]);
        // Stops the test on a wrong length, because the last check in the loop reads that many
        // bytes through the returned pointer.
        ASSERT_EQ(d.length, members[i].data.size());
        // The result points into the image itself and is no copy, so the image has to outlive it.
        EXPECT_EQ(d.data, image.data() + offsets[i] + 30 + members[i].name.size() + members[i].extra.size());
        EXPECT_EQ(Bytes(d.data, d.data + d.length), members[i].data);
    }
}

// Images cut at every length: the search never reads outside the image
// (the sanitizers watch the exact-size copy) and finds a member only when its
// whole header and the compared name are inside.
TEST_F(ZipMemberTest, TruncatedImagesEndTheSearch) {
    const uint32_t cgHeader = offsets[1];
    // Runs one byte past the last threshold, cgHeader + 30 + 9, so each of the three searches is
    // seen on both sides of its limit.
    for (uint32_t length = 0; length <= cgHeader + 40; length++) {
        Bytes cut(image.begin(), image.begin() + length);
        uint32_t boot = zipArchive.findMember(cut.data(), length, "bootrom.bin");
        uint32_t cg = zipArchive.findMember(cut.data(), length, "cgrom.dat");
        uint32_t empty = zipArchive.findMember(cut.data(), length, "");
        SCOPED_TRACE(length);
        // The member's data need not be inside: 30 header bytes and the 11 characters of
        // "bootrom.bin" are enough, and the empty name needs the header alone.
        EXPECT_EQ(boot, length >= 30 + 11 ? 0u : ZIP_NOT_FOUND);
        EXPECT_EQ(empty, length >= 30 ? 0u : ZIP_NOT_FOUND);
        EXPECT_EQ(cg, length >= cgHeader + 30 + 9 ? cgHeader : ZIP_NOT_FOUND);
    }
}

// The first member is found because its name is compared before its size is used to step on. The
// step must not wrap: 30 + 5 + 0xFFFFFFF0 is 19 in 32 bits, which would send the search back into
// the first member.
TEST(ZipMemberSizeTest, ASizeThatRunsPastTheEndEndsTheSearch) {
    for (uint32_t size : {0x00010000u, 0x7FFFFFFFu, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(size);
        Bytes image = archiveOf({{"first", deflateRaw(pattern(50, 1)), "", size}, {"second", deflateRaw(pattern(50, 2))}});
        EXPECT_EQ(find(image, "first"), 0u);
        EXPECT_EQ(find(image, "second"), ZIP_NOT_FOUND);
    }
}

// The data starts at 30 + 3 + 2 = 35. No tail is appended, so the cut at the image end leaves
// exactly the real data.
TEST(ZipMemberSizeTest, ASizeTooLargeIsCutAtTheImageEnd) {
    Bytes data = deflateRaw(pattern(50, 1));
    Bytes image;
    appendMember(image, {"rom", data, "ab", 0xFFFFFFF0u});
    ZipMemberData d = zipArchive.memberData(image.data(), uint32_t(image.size()), 0);
    EXPECT_EQ(d.data, image.data() + 35);
    EXPECT_EQ(d.length, data.size());
}

TEST(ZipMemberSizeTest, NameAndExtraPastTheEndLeaveNoData) {
    Bytes image;
    appendMember(image, {"rom", {1, 2, 3}});
    // Overwrites the extra field's length in the finished header: 30 + 3 + 65535 lies far beyond
    // the 36 bytes of the image.
    putU16(image, 28, 0xFFFF);
    ZipMemberData d = zipArchive.memberData(image.data(), uint32_t(image.size()), 0);
    EXPECT_EQ(d.length, 0u);
    // A header cut off by the end leaves no data either.
    ZipMemberData cut = zipArchive.memberData(image.data(), 29, 0);
    EXPECT_EQ(cut.length, 0u);
}

// Sizes kept in a data descriptor: the header says 0, the search skips only
// the header and the scan finds the next member.
TEST(ZipMemberSizeTest, ADataDescriptorMemberHasNoDataAndTheNextIsStillFound) {
    Bytes firstData = deflateRaw(pattern(400, 5));
    Bytes image;
    // The claimed size of 0 makes the search go on directly behind the name, so it scans the
    // compressed bytes and the descriptor too. Neither may contain a local header signature by
    // chance, or the second member would be looked for at the wrong place.
    appendMember(image, {"first", firstData, "", 0});
    const uint8_t descriptor[] = {'P', 'K', 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    image.insert(image.end(), std::begin(descriptor), std::end(descriptor));
    // Taken before the append, when the image's size is the offset of the next header.
    uint32_t secondAt = uint32_t(image.size());
    appendMember(image, {"second", deflateRaw(pattern(100, 6))});
    image.insert(image.end(), {'P', 'K', 5, 6, 0, 0});

    EXPECT_EQ(find(image, "first"), 0u);
    EXPECT_EQ(find(image, "second"), secondAt);
    ZipMemberData d = zipArchive.memberData(image.data(), uint32_t(image.size()), 0);
    EXPECT_EQ(d.length, 0u);

    // Inflating no input must leave the destination alone, which the fill value shows.
    Bytes destination(400, 0xAA);
    zipArchive.inflateMember(d.data, d.length, destination.data(), uint32_t(destination.size()));
    EXPECT_EQ(destination, Bytes(400, 0xAA));
}

// ---- inflateMember ----

TEST(ZipInflateTest, AMemberLargerThanTheDestinationFillsItWithItsFirstBytes) {
    Bytes plain = pattern(10000, 9);
    Bytes packed = deflateRaw(plain);
    Bytes destination(4096 + 16, 0xEE);
    int result = zipArchive.inflateMember(packed.data(), uint32_t(packed.size()), destination.data(), 4096);
    EXPECT_EQ(result, Z_OK);
    EXPECT_EQ(Bytes(destination.begin(), destination.begin() + 4096), Bytes(plain.begin(), plain.begin() + 4096));
    EXPECT_EQ(Bytes(destination.begin() + 4096, destination.end()), Bytes(16, 0xEE));
}

// Here the stream does end, so the result is Z_STREAM_END. The 2000 bytes behind it keep their
// fill and are not cleared.
TEST(ZipInflateTest, AMemberSmallerThanTheDestinationLeavesTheRestAsItWas) {
    Bytes plain = pattern(1000, 3);
    Bytes packed = deflateRaw(plain);
    Bytes destination(3000, 0x5C);
    int result = zipArchive.inflateMember(packed.data(), uint32_t(packed.size()), destination.data(), 3000);
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(Bytes(destination.begin(), destination.begin() + 1000), plain);
    EXPECT_EQ(Bytes(destination.begin() + 1000, destination.end()), Bytes(2000, 0x5C));
}

// When the output is full exactly at the last byte, the end of the stream still has to be read for
// Z_STREAM_END.
TEST(ZipInflateTest, ExactSizeAndTruncatedInput) {
    Bytes plain = pattern(20000, 4);
    Bytes packed = deflateRaw(plain);
    Bytes exact(20000, 0);
    EXPECT_EQ(zipArchive.inflateMember(packed.data(), uint32_t(packed.size()), exact.data(), 20000), Z_STREAM_END);
    EXPECT_EQ(exact, plain);

    // Half the input: what it decodes to is a prefix of the data.
    Bytes partial(20000, 0x11);
    // The result is not checked here. How many bytes half the input yields depends on zlib, so the
    // test only asks for some correct bytes but not all of them.
    zipArchive.inflateMember(packed.data(), uint32_t(packed.size() / 2), partial.data(), 20000);
    size_t same = 0;
    while (same < plain.size() && partial[same] == plain[same]) same++;
    EXPECT_GT(same, 0u);
    EXPECT_LT(same, plain.size());
}

// The low three bits of 0xFF announce a block of the reserved type 3, so inflate fails before it
// writes a byte. Without input it can make no progress, which zlib reports as Z_BUF_ERROR.
TEST(ZipInflateTest, DataThatIsNoDeflateStreamIsReported) {
    const Bytes junk = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes destination(16, 0x33);
    EXPECT_EQ(zipArchive.inflateMember(junk.data(), uint32_t(junk.size()), destination.data(), 16), Z_DATA_ERROR);
    EXPECT_EQ(destination, Bytes(16, 0x33));
    EXPECT_EQ(zipArchive.inflateMember(nullptr, 0, destination.data(), 16), Z_BUF_ERROR);
    EXPECT_EQ(destination, Bytes(16, 0x33));
}

// ---- loadMember ----

constexpr uint32_t BLOCK = 4096;
// Not zero, so a load that cleared the unused part of the block would be noticed.
constexpr uint8_t FILL = 0xA5;

// What the block holds after a load.
enum class Expect {
    EXACT,       // `block`, then FILL up to the block's end
    PREFIX,      // some first bytes of the member's content, then FILL
    NOT_CHECKED  // whatever damaged data decoded to
};

struct LoadCase {
    const char* name;
    Bytes image;  // the member's header at offset 0
    // The value loadMember must return. It is independent of the block's content: damaged data may
    // be written and still be reported as not sound.
    bool sound;
    Expect expect;
    // May be shorter than BLOCK, as the test extends it with FILL. Left empty, it says that the
    // load wrote nothing.
    Bytes block = {};
    // Used by PREFIX only; those cases pass {} for block to reach it.
    Bytes plain = {};
};

Bytes cut(Bytes image, size_t length) {
    image.resize(length);
    return image;
}

// Changes one byte and keeps the length. A CRC-32 detects every error confined to a single byte,
// so such a member can never pass as sound.
Bytes withByteInverted(Bytes b, size_t at) {
    b[at] ^= 0xFF;
    return b;
}

Bytes first(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(n)); }

std::vector<LoadCase> loadCases() {
    const Bytes plain = pattern(3000, 1);
    const Bytes large = pattern(10000, 2);
    const Bytes exact = pattern(BLOCK, 3);
    const Member deflated = deflatedMember("rom", plain);
    const Member stored = storedMember("rom", plain);
    // The header and the three letters of "rom", without an extra field; the cuts below are
    // measured from here.
    const size_t dataAt = 30 + 3;

    Member inverted = deflated;
    inverted.data = withByteInverted(inverted.data, inverted.data.size() / 2);
    Member storedInverted = stored;
    storedInverted.data = withByteInverted(plain, 1234);
    Member method99 = deflated;
    method99.method = 99;
    // Written to a stream: flag 8, CRC-32 and compressed size 0, the real
    // values in a descriptor behind the data.
    Member streamed = deflated;
    streamed.flags = 8;
    streamed.crc = 0;
    // With a claimed size of 0 no data is taken from the member, so its load writes nothing and is
    // not sound.
    streamed.storedSize = 0;
    Member wrongCrc = deflated;
    wrongCrc.crc ^= 1;
    Member wrongSize = deflated;
    // Claims 2999 bytes for a stream that decodes to 3000: the content arrives whole, and only the
    // comparison of sizes fails.
    wrongSize.size -= 1;
    Member claimsToFit = deflatedMember("rom", large);
    // A true size of 10000 may fill the block and be sound, but 3000 should leave 1096 bytes free.
    // A full block therefore contradicts this header.
    claimsToFit.size = 3000;
    Member noStream = deflated;
    noStream.data = Bytes(6, 0xFF);

    Bytes streamedImage;
    appendMember(streamedImage, streamed);
    const uint8_t descriptor[] = {'P', 'K', 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    streamedImage.insert(streamedImage.end(), std::begin(descriptor), std::end(descriptor));

    // Only the first five cases are sound, among them members of 10000 bytes of which the first
    // 4096 are loaded. Stored data is copied as far as it exists, so the cut at 1500 bytes leaves
    // those 1500 and then FILL. An unknown method, a cut header and a member without content leave
    // the block untouched, and a zero-byte member is not sound even though its header is right.
    return {
        {"deflated", archiveOf({deflated}), true, Expect::EXACT, plain},
        {"stored", archiveOf({stored}), true, Expect::EXACT, plain},
        {"deflated, larger than its block", archiveOf({deflatedMember("rom", large)}), true, Expect::EXACT,
         first(large, BLOCK)},
        {"stored, larger than its block", archiveOf({storedMember("rom", large)}), true, Expect::EXACT,
         first(large, BLOCK)},
        {"deflated, exactly its block", archiveOf({deflatedMember("rom", exact)}), true, Expect::EXACT, exact},
        {"deflated, a byte inverted", archiveOf({inverted}), false, Expect::NOT_CHECKED},
        {"stored, a byte inverted", archiveOf({storedInverted}), false, Expect::EXACT, storedInverted.data},
        {"deflated, cut inside the data", cut(archiveOf({deflated}), dataAt + deflated.data.size() / 2), false,
         Expect::PREFIX, {}, plain},
        {"stored, cut inside the data", cut(archiveOf({stored}), dataAt + 1500), false, Expect::EXACT,
         first(plain, 1500)},
        {"method 99", archiveOf({method99}), false, Expect::EXACT},
        {"sizes in a data descriptor", streamedImage, false, Expect::EXACT},
        {"zero-byte member, stored", archiveOf({storedMember("rom", {})}), false, Expect::EXACT},
        {"zero-byte member, deflated", archiveOf({deflatedMember("rom", {})}), false, Expect::EXACT},
        {"wrong CRC-32", archiveOf({wrongCrc}), false, Expect::EXACT, plain},
        {"wrong uncompressed size", archiveOf({wrongSize}), false, Expect::EXACT, plain},
        {"fits by its header but fills the block", archiveOf({claimsToFit}), false, Expect::EXACT,
         first(large, BLOCK)},
        {"no deflate stream", archiveOf({noStream}), false, Expect::EXACT},
        {"header cut off", cut(archiveOf({deflated}), 29), false, Expect::EXACT},
    };
}

TEST(ZipLoadTest, AMemberIsSoundOnlyWhenItIsWhatItsHeaderSays) {
    for (const LoadCase& c : loadCases()) {
        SCOPED_TRACE(c.name);
        // Exactly the image's bytes: the sanitizers catch a read past them.
        Bytes image = c.image;
        // Made anew for each case, so no bytes of an earlier load can pass for this one's.
        std::vector<uint8_t> block(BLOCK, FILL);
        EXPECT_EQ(zipArchive.loadMember(image.data(), uint32_t(image.size()), 0, block.data(), BLOCK), c.sound);
        switch (c.expect) {
        case Expect::EXACT: {
            Bytes expected = c.block;
            // Extends the expected bytes to the whole block, so a write behind the member's end
            // fails the comparison as well.
            expected.resize(BLOCK, FILL);
            EXPECT_TRUE(block == expected);
            break;
        }
        // Measures how far the block agrees with the content and requires FILL from there on. A
        // content byte that happens to equal FILL only lengthens the match, and the rest still has
        // to be FILL.
        case Expect::PREFIX: {
            size_t same = 0;
            while (same < c.plain.size() && block[same] == c.plain[same]) same++;
            EXPECT_GT(same, 0u);
            EXPECT_LT(same, c.plain.size());
            EXPECT_TRUE(Bytes(block.begin() + long(same), block.end()) == Bytes(BLOCK - same, FILL));
            break;
        }
        // Only the return value counts here, since an inverted byte in a deflate stream may decode
        // to other bytes or to an error.
        case Expect::NOT_CHECKED:
            break;
        }
    }
}

}  // namespace
