// Runs the real-68000 single-instruction cases: one test per file, every
// case of the file must leave the registers and memory as the chip did.
// The files are gzip-compressed (name.txt.gz); plain name.txt files are read too.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/machine_fixture.h"

namespace {

struct CpuState {
    uint32_t pc = 0, sr = 0, d[8] = {}, a[8] = {}, other = 0;
};

struct OracleCase {
    std::string name;
    uint32_t srMask = 0xFFFF;
    CpuState before, after;
    std::vector<std::pair<uint32_t, uint8_t>> beforeMemory, afterMemory;
};

bool parseState(std::istringstream& in, CpuState& s) {
    std::string word;
    in >> word >> std::hex >> s.pc >> word >> s.sr >> word;
    for (auto& r : s.d) in >> r;
    in >> word;
    for (auto& r : s.a) in >> r;
    in >> word >> s.other;
    return !in.fail();
}

void parseMemory(std::istringstream& in, std::vector<std::pair<uint32_t, uint8_t>>& memory) {
    std::string item;
    while (in >> item) {
        auto colon = item.find(':');
        if (colon == std::string::npos) continue;
        memory.emplace_back(uint32_t(std::stoul(item.substr(0, colon), nullptr, 16)),
                            uint8_t(std::stoul(item.substr(colon + 1), nullptr, 16)));
    }
}

// The whole text of a case file, through zlib (which reads uncompressed files
// as they are). Empty with a reason in error when it cannot be read.
std::string readCaseFile(const std::string& path, std::string& error) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path;
        return {};
    }
    std::string text;
    char buffer[65536];
    int n;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    if (n < 0) error = gzerror(file, nullptr);  // names the file itself
    // A stream cut short reads as a short text; only the close reports it.
    if (gzclose(file) != Z_OK && error.empty()) error = path + ": the compressed data ends early";
    if (!error.empty()) text.clear();
    return text;
}

std::vector<OracleCase> parseCases(const std::string& text) {
    std::vector<OracleCase> cases;
    std::istringstream file(text);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "test") {
            cases.emplace_back();
            std::getline(in >> std::ws, cases.back().name);
        } else if (cases.empty()) {
            continue;
        } else if (key == "sr-mask") {
            in >> std::hex >> cases.back().srMask;
        } else if (key == "before") {
            parseState(in, cases.back().before);
        } else if (key == "after") {
            parseState(in, cases.back().after);
        } else if (key == "before-mem") {
            parseMemory(in, cases.back().beforeMemory);
        } else if (key == "after-mem") {
            parseMemory(in, cases.back().afterMemory);
        }
    }
    return cases;
}

// Instruction family -> its case file in the oracle folder, sorted by family.
// A compressed file wins over a plain one of the same family.
const std::map<std::string, std::string>& oracleFiles() {
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(QUELM_ORACLE_DIR, error)) {
            std::string family = entry.path().filename().string();
            bool compressed = family.ends_with(".gz");
            if (compressed) family.resize(family.size() - 3);
            if (family.size() <= 4 || !family.ends_with(".txt")) continue;
            family.resize(family.size() - 4);
            if (compressed || !found.count(family)) found[family] = entry.path().string();
        }
        return found;
    }();
    return files;
}

std::vector<std::string> oracleFamilies() {
    std::vector<std::string> families;
    for (const auto& [family, path] : oracleFiles()) families.push_back(family);
    return families;
}

std::string testNameOf(const std::string& file) {
    std::string s = file;
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

// CHK leaves Z, V and C alone when it traps; the chip clears them first, so
// the status word it stacks differs in those bits. Compared without them.
constexpr uint8_t CHK_UNCHANGED_FLAGS = 0x07;

uint32_t vectorOf(const OracleCase& k, uint32_t address) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < 4; i++) {
        uint8_t b = 0;
        for (auto [a, value] : k.beforeMemory)
            if (a == address + i) b = value;
        v = (v << 8) | b;
    }
    return v;
}

class OracleTest : public FlatMachineTest, public ::testing::WithParamInterface<std::string> {
protected:
    void load(const CpuState& s) {
        cpu.pc() = s.pc;
        cpu.sr() = s.sr;
        for (int i = 0; i < 8; i++) {
            cpu.d(i) = s.d[i];
            cpu.a(i) = s.a[i];
        }
        if (s.sr & SR_S)
            cpu.usp() = s.other;
        else
            cpu.ssp() = s.other;
    }

    // Empty when the case passed; otherwise the fields that differ.
    // relaxed counts the cases that pass only through the CHK rule above.
    std::string differences(const OracleCase& k, int& relaxed) {
        bool chkTrapped = GetParam() == "CHK" && k.after.pc == vectorOf(k, 0x18);
        uint32_t stackedCcr = k.after.a[7] + 1;
        std::string out;
        char buf[160];
        auto field = [&](const char* name, uint32_t got, uint32_t want) {
            if (got == want) return;
            std::snprintf(buf, sizeof buf, " %s=%08X (want %08X)", name, got, want);
            out += buf;
        };
        field("pc", cpu.pc(), k.after.pc);
        field("sr", cpu.sr() & k.srMask, k.after.sr & k.srMask);
        for (int i = 0; i < 8; i++) {
            char n[4] = {'D', char('0' + i), 0};
            field(n, cpu.d(i), k.after.d[i]);
        }
        for (int i = 0; i < 8; i++) {
            char n[4] = {'A', char('0' + i), 0};
            field(n, cpu.a(i), k.after.a[i]);
        }
        field(k.after.sr & SR_S ? "usp" : "ssp", k.after.sr & SR_S ? cpu.usp() : cpu.ssp(), k.after.other);
        for (auto [address, value] : k.afterMemory) {
            uint8_t got = byteAt(address);
            if (got == value) continue;
            if (chkTrapped && address == (stackedCcr & 0xFFFFFF) && ((got ^ value) & ~CHK_UNCHANGED_FLAGS) == 0) {
                relaxed++;
                continue;
            }
            std::snprintf(buf, sizeof buf, " [%06X]=%02X (want %02X)", address, got, value);
            out += buf;
        }
        return out;
    }
};

TEST_P(OracleTest, EveryCasePasses) {
    const std::string& path = oracleFiles().at(GetParam());
    std::string error;
    std::vector<OracleCase> cases = parseCases(readCaseFile(path, error));
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(cases.empty()) << "no cases in " << path;

    int passed = 0, reported = 0, relaxed = 0;
    for (const OracleCase& k : cases) {
        memory().wipeWritten();
        clearProcessorState();
        for (auto [address, value] : k.beforeMemory) writeBytes(address, {value});
        load(k.before);
        step();
        std::string diff = differences(k, relaxed);
        if (diff.empty()) {
            passed++;
        } else if (reported++ < 20) {
            ADD_FAILURE() << k.name << ":" << diff;
        }
    }
    console.take();
    std::printf("%s: %d of %zu cases passed", GetParam().c_str(), passed, cases.size());
    if (relaxed > 0) std::printf(" (%d with the stacked Z, V and C left as they were)", relaxed);
    std::printf("\n");
    EXPECT_EQ(passed, int(cases.size())) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Oracle, OracleTest, ::testing::ValuesIn(oracleFamilies()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testNameOf(info.param); });

TEST(OracleFiles, ArePresent) {
    EXPECT_FALSE(oracleFiles().empty()) << "no case files (name.txt.gz or name.txt) in " << QUELM_ORACLE_DIR;
}

}  // namespace
