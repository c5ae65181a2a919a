// The window's conversions over the firmware fixtures give the bytes they gave when the
// conversions were first composed of the engine's readers and writers: each case's result code,
// number of files and a checksum of every file are kept in window_outputs.txt.
// MORVANE_WRITE_WINDOW_OUTPUTS=PATH writes that table from the code at hand instead.
#include "conversions/bin_to_hex.h"
#include "conversions/elf_to_bin.h"
#include "conversions/elf_to_hex.h"
#include "conversions/hex_reader.h"
#include "os/open_file.h"

#include "no_stop.h"
#include "test_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

using testfiles::Bytes;
using testfiles::TempDir;

// FNV-1a, 64 bits: enough to tell outputs apart, small enough to keep in a text table.
uint64_t Fnv(uint64_t hash, const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3u;
    return hash;
}

// "CODE FILES CHECKSUM" over every file of `dir`, in name order, each with its name and size.
std::string Summary(ResultCode code, const TempDir& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    uint64_t hash = 0xCBF29CE484222325u;
    for (const auto& file : files) {
        const std::string name =
            file.filename().string() + "=" + std::to_string(std::filesystem::file_size(file)) + ";";
        hash = Fnv(hash, reinterpret_cast<const uint8_t*>(name.data()), name.size());
        const Bytes bytes = testfiles::ReadFile(file.string());
        hash = Fnv(hash, bytes.data(), bytes.size());
    }
    char text[64];
    std::snprintf(text, sizeof text, "%d %zu %016llX", code, files.size(),
                  static_cast<unsigned long long>(hash));
    return text;
}

// A stream conversion from the file `source` to out.* in a fresh folder, the streams opened as the
// window opens them (binary on every system).
template <class Convert>
std::string StreamCase(const std::string& source, const char* sourceMode, const char* destMode,
                       Convert&& convert) {
    TempDir dir;
    FILE* in = OpenFile(source, sourceMode);
    FILE* out = OpenFile(dir / "out", destMode);
    const ResultCode code = convert(in, out);
    std::fclose(in);
    std::fclose(out);
    return Summary(code, dir);
}

template <class Convert> std::string ElfCase(Convert&& convert) {
    TempDir dir;
    return Summary(convert(dir / "out"), dir);
}

// HEX files of the reader's kinds: gaps, records out of order and overlapping, 16-bit segments,
// a record of no bytes above the data, lower case and comments, and none with an end record.
const std::map<std::string, std::string> kHexTexts = {
    {"gaps", ":020000040800F2\n:0400000001020304F2\n:04002000AABBCCDDEE\n:00000001FF\n"},
    {"out-of-order-overlap", ":020000040800F2\n:04002000AABBCCDDEE\n:0400000001020304F2\n"
                             ":0400010011223344A6\n:00000001FF\n"},
    {"segment", ":020000021000EC\r\n:0400000001020304F2\r\n:00000001FF\r\n"},
    {"empty-record-above", ":0400000001020304F2\n:00010000FF\n:00000001FF\n"},
    {"lower-case-comments", "; a comment\n\n:04000000aabbccddee\n text\n:00000001ff\n"},
    {"no-end", ":020000040800F2\n:0400000001020304F2\n"},
    {"end-only", ":00000001FF\n"},
};

std::string ToolchainFile(const std::string& name) {
    return std::string(TOOLCHAIN_TEST_DATA) + "/" + name;
}
std::string ElfFile(const std::string& name) {
    return std::string(ELF_TEST_DATA) + "/" + name;
}

// Every case, named, with its summary from the code at hand.
std::map<std::string, std::string> RunCases(const TempDir& inputs) {
    std::map<std::string, std::string> results;
    for (const auto& [name, text] : kHexTexts) {
        const std::string path = inputs / (name + ".hex");
        testfiles::WriteText(path, text);
        results["hex2bin " + name] = StreamCase(
            path, "r", "wb", [](FILE* in, FILE* out) { return Hex2Bin(in, out, kNoStop); });
    }
    for (const char* bin : {"gcc.bin", "iar.bin", "keil.bin"}) {
        for (uint32_t base : {0x08000000u, 0x0800FFF8u, 0xFFFF0000u}) {
            char name[64];
            std::snprintf(name, sizeof name, "bin2hex %s 0x%08X", bin, base);
            results[name] = StreamCase(ToolchainFile(bin), "rb", "w", [base](FILE* in, FILE* out) {
                return Bin2Hex(in, out, base, kNoStop);
            });
        }
    }
    std::vector<std::string> elves;
    for (const char* name : {"gcc.elf", "iar.out", "keil.out", "mcuxpresso.axf"})
        elves.push_back(ToolchainFile(name));
    for (const char* name : {"avr.elf", "flash-le.elf", "flash-be.elf", "ram-le.elf", "ram-be.elf",
                             "rv32-flash.elf", "rv32-ttext.elf"})
        elves.push_back(ElfFile(name));
    for (const std::string& elf : elves) {
        const std::string file = std::filesystem::path(elf).filename().string();
        for (int allInOne : {0, 1}) {
            const std::string mode = allInOne ? " all-in-one" : " multiple";
            results["elf2bin " + file + mode] = ElfCase([&](const std::string& dest) {
                return Elf2Bin(elf, dest + ".bin", allInOne, kNoStop);
            });
            results["elf2hex " + file + mode] = ElfCase([&](const std::string& dest) {
                return Elf2Hex(elf, dest + ".hex", allInOne, kNoStop);
            });
        }
    }
    return results;
}

TEST(WindowOutputs, FixturesGiveTheBytesTheyGaveBefore) {
    TempDir inputs;
    const std::map<std::string, std::string> results = RunCases(inputs);
    if (const char* write = std::getenv("MORVANE_WRITE_WINDOW_OUTPUTS")) {
        std::ofstream table(write);
        for (const auto& [name, summary] : results)
            table << name << '|' << summary << '\n';
        GTEST_SKIP() << "wrote " << write;
    }
    std::ifstream table(WINDOW_OUTPUTS);
    ASSERT_TRUE(table) << WINDOW_OUTPUTS;
    std::map<std::string, std::string> expected;
    for (std::string line; std::getline(table, line);) {
        const size_t bar = line.find('|');
        expected[line.substr(0, bar)] = line.substr(bar + 1);
    }
    EXPECT_EQ(expected.size(), results.size());
    for (const auto& [name, summary] : results)
        EXPECT_EQ(summary, expected[name]) << name;
}

} // namespace
