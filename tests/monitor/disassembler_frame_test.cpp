// The listing frame: the fallback, the pieces of a line, the bus notes of
// its re-reads, the cursor advance and its wrap.
#include "monitor/disassembler_support.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#endif

namespace {

// Each test puts opcode words in memory, sets the cursor, calls disassembleInstruction and
// compares the console text and the new cursor. The cursor is the state carried from call to call:
// a call lists one instruction there and moves it past the words it showed. Because console.take()
// also empties the captured text, it has to run between calls whose output is compared separately.
// Two further setups look below the finished line: one swaps the log stream's handle for a socket
// to see separate writes, the other lists from unmapped addresses to make memory reads visible.
TEST_F(DisassemblerTest, OpcodeWithoutCaseListsItsWordAndQuestionMarks) {
    EXPECT_EQ(listAt(0x2000, {0x4AFC, 0x4E71}), "00002000 4AFC                     ???\n");
    EXPECT_EQ(cpu.disasmCursor(), 0x2002u);
    // the next call starts at the very next word
    cpu.disassembleInstruction();
    EXPECT_EQ(console.take(), "00002002 4E71                     NOP\n");
    EXPECT_EQ(cpu.disasmCursor(), 0x2004u);
}

TEST_F(DisassemblerTest, SuccessiveCallsWalkThroughMemory) {
    writeWords(0x3000, {0x303C, 0x1234, 0x4E71, 0x23FC, 0x1234, 0x5678, 0x9ABC, 0xDEF0, 0xFFFF, 0x4E75});
    cpu.disasmCursor() = 0x3000;
    // The cursor is not set again inside the loop, so each line proves the length of the one
    // before: 4 + 2 + 10 + 2 + 2 bytes lead from $3000 to $3014.
    for (int i = 0; i < 5; i++) cpu.disassembleInstruction();
    EXPECT_EQ(console.take(),
              "00003000 303C 1234                MOVE.W #$1234,D0\n"
              "00003004 4E71                     NOP\n"
              "00003006 23FC 1234 5678 9ABC DEF0 MOVE.L #$12345678,$9ABCDEF0\n"
              "00003010 FFFF                     ???\n"
              "00003012 4E75                     RTS\n");
    EXPECT_EQ(cpu.disasmCursor(), 0x3014u);
}

TEST_F(DisassemblerTest, SameAddressListsTheSameLineTwice) {
    std::string first = listAt(0x2000, {0x4198});
    // The first listing left the cursor at $2002, so it must go back before the repeat.
    cpu.disasmCursor() = 0x2000;
    cpu.disassembleInstruction();
    EXPECT_EQ(console.take(), first);
    EXPECT_EQ(first, "00002000 4198                     CHK (A0)+,D0\n");
}

TEST_F(DisassemblerTest, CursorWrapsAtTheTopOfTheAddressSpace) {
    // flat memory wraps at 24 bits, so $FFFFFFFE reaches $FFFFFE
    writeWords(0xFFFFFE, {0x4E71});
    cpu.disasmCursor() = 0xFFFFFFFE;
    cpu.disassembleInstruction();
    EXPECT_EQ(console.take(), "FFFFFFFE 4E71                     NOP\n");
    // The cursor is a full 32-bit value: $FFFFFFFE + 2 overflows to 0.
    EXPECT_EQ(cpu.disasmCursor(), 0u);

    // an extension word past the top is read at address 0
    writeWords(0xFFFFFE, {0x303C});
    writeWords(0x000000, {0x1234});
    cpu.disasmCursor() = 0xFFFFFFFE;
    cpu.disassembleInstruction();
    EXPECT_EQ(console.take(), "FFFFFFFE 303C 1234                MOVE.W #$1234,D0\n");
    EXPECT_EQ(cpu.disasmCursor(), 2u);
}

TEST_F(DisassemblerTest, CursorIsNeitherAlignedNorMasked) {
    // The bytes from $2000 are 00 00 4E 71, so a word read at the odd address $2001 joins 00 and
    // 4E into 004E.
    writeWords(0x2000, {0x0000, 0x4E71});
    cpu.disasmCursor() = 0x01002001;  // reaches $002001 in flat memory
    cpu.disassembleInstruction();
    EXPECT_EQ(console.take(), "01002001 004E                     ???\n");
    EXPECT_EQ(cpu.disasmCursor(), 0x01002003u);
}

TEST_F(DisassemblerTest, ListingDependsOnMemoryOnly) {
    const std::vector<uint16_t> privileged[] = {{0x4E60}, {0x4E72, 0x2000}, {0x46FC, 0x0000},
                                                {0x027C, 0xDFFF}, {0x4E70},   {0x4E73}};
    for (const auto& words : privileged) {
        cpu.sr() = 0x2700;
        cpu.pc() = 0x2000;
        std::string supervisor = listAt(0x2000, words);
        cpu.sr() = 0x0000;
        cpu.pc() = 0x4000;
        // Status register, program counter and flags all differ from the first pass, so a listing
        // that used one of them could break the equality.
        cpu.setFlags(DISP_CODE | PROCESSOR_ACTIVE);
        EXPECT_EQ(listAt(0x2000, words), supervisor);
        EXPECT_EQ(supervisor.find("User State"), std::string::npos) << supervisor;
        cpu.clearFlags(DISP_CODE | PROCESSOR_ACTIVE);
    }
}

#ifndef _WIN32
// Records every LogStream::write as one message of a datagram socket.
class PieceRecorder {
public:
    PieceRecorder() : saved(logStream.consoleOutput) {
        // SOCK_SEQPACKET keeps message boundaries, so two writes can't merge into one received
        // piece as they could on a stream socket.
        if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0) fds[0] = fds[1] = -1;
        logStream.consoleOutput = reinterpret_cast<os::Handle>(static_cast<intptr_t>(fds[0]));
    }
    ~PieceRecorder() {
        // The old handle goes back before the descriptors close, so the log stream is not left
        // pointing at a closed socket.
        logStream.consoleOutput = saved;
        ::close(fds[0]);
        ::close(fds[1]);
    }
    bool ready() const { return fds[0] >= 0; }
    std::vector<std::string> pieces() {
        std::vector<std::string> out;
        char buf[4096];
        for (;;) {
            // MSG_DONTWAIT makes an empty queue return an error instead of blocking, which is how
            // the loop finds the end.
            ssize_t n = ::recv(fds[1], buf, sizeof buf, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            out.emplace_back(buf, size_t(n));
        }
        return out;
    }

private:
    int fds[2];
    os::Handle saved;
};

using Pieces = std::vector<std::string>;

TEST_F(DisassemblerTest, LineReachesTheLogStreamInPieces) {
    struct {
        std::vector<uint16_t> words;
        Pieces pieces;
    } cases[] = {
        {{0x4E71}, {"00002000 ", "4E71                     ", "NOP\n"}},
        {{0x4AFC}, {"00002000 ", "4AFC                     ", "???\n"}},
        {{0x303C, 0x1234}, {"00002000 ", "303C 1234                ", "MOVE.W #$1234,D0\n"}},
        // MOVEM: a head, one piece per register, a tail
        {{0x4890, 0x8001}, {"00002000 ", "4890 8001                ", "MOVEM.W ", "A7/", "D0", ",(A0)\n"}},
        {{0x4CD8, 0x0003}, {"00002000 ", "4CD8 0003                ", "MOVEM.L (A0)+,", "D1/", "D0", "\n"}},
        {{0x48A0, 0x0000}, {"00002000 ", "48A0 0000                ", "MOVEM.W ", ",-(A0)\n"}},
    };
    for (const auto& k : cases) {
        // Clears what a longer earlier case left behind, since the memory outlives each round.
        writeWords(0x2000, {0, 0, 0});
        for (size_t i = 0; i < k.words.size(); i++) writeWords(0x2000 + 2 * uint32_t(i), {k.words[i]});
        cpu.disasmCursor() = 0x2000;
        // Created after the setup and destroyed at the end of each round, so it holds the pieces
        // of a single call.
        PieceRecorder recorder;
        ASSERT_TRUE(recorder.ready());
        cpu.disassembleInstruction();
        EXPECT_EQ(recorder.pieces(), k.pieces);
    }
}
#endif

class DisassemblerMapTest : public MachineMapTest {};

TEST_F(DisassemblerMapTest, UnmappedAddressInterleavesTwoBusNotes) {
    cpu.disasmCursor() = 0x00100000;  // above the 1 MB of RAM
    console.take();
    cpu.disassembleInstruction();
    // The first note comes before the address, so the opcode is read once before anything is
    // written and once more for the word column.
    EXPECT_EQ(console.take(),
              "<DEVICE>\tR2\t00100000\n"
              "00100000 "
              "<DEVICE>\tR2\t00100000\n"
              "FFFF                     ???\n");
    EXPECT_EQ(cpu.disasmCursor(), 0x00100002u);
}

TEST_F(DisassemblerMapTest, EveryPieceReadsItsWordsAgain) {
    // the immediate word lies on the unmapped page after RAM: the column and
    // the text each read it, each read leaves its note
    cpu.writeWord(0x000FFFFE, 0x303C);
    // $000FFFFE is the last word of RAM: reading the opcode leaves no note, while its immediate at
    // $00100000 does.
    cpu.disasmCursor() = 0x000FFFFE;
    console.take();
    cpu.disassembleInstruction();
    EXPECT_EQ(console.take(),
              "000FFFFE "
              "<DEVICE>\tR2\t00100000\n"
              "303C FFFF                "
              "<DEVICE>\tR2\t00100000\n"
              "MOVE.W #$FFFF,D0\n");
    EXPECT_EQ(cpu.disasmCursor(), 0x00100002u);
}

}  // namespace
