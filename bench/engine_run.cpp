// morvane-engine-run: one engine operation on real files from the command line.
//   morvane-engine-run COMMAND ARGS...
// Success exits 0; a failure prints the operation's message on stderr and exits 1; wrong usage
// exits 2. The streams are opened with the modes the job windows use.
#include "base_address.h"
#include "bin_to_hex.h"
#include "byte_swap.h"
#include "elf_to_bin.h"
#include "elf_to_hex.h"
#include "hex_reader.h"
#include "info_lines.h"
#include "result.h"
#include "segment_table.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Returned by a command that has printed its own error text; no engine produces it.
constexpr ResultCode kReported = -1000;

// A stream closed on every way out of a command.
class Stream {
public:
    Stream(const char* path, const char* mode) : file_(std::fopen(path, mode)) {}
    ~Stream() {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    FILE* get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }

private:
    FILE* file_;
};

// Source and destination opened as a conversion job opens them.
template <class Convert>
ResultCode WithStreams(char** args, const char* sourceMode, const char* destMode,
                       Convert&& convert) {
    Stream source(args[0], sourceMode);
    if (!source)
        return CONV_ERR_OPEN_SOURCE;
    Stream dest(args[1], destMode);
    if (!dest)
        return CONV_ERR_CREATE_DEST;
    return convert(source.get(), dest.get());
}

ResultCode RunBin2Hex(char** args) {
    uint32_t base = 0;
    if (ParseBaseAddress(args[2], &base) != 0) {
        std::fputs("Error: The specified base address is invalid.\n", stderr);
        return kReported;
    }
    return WithStreams(args, "rb", "w",
                       [base](FILE* source, FILE* dest) { return Bin2Hex(source, dest, base); });
}

ResultCode RunHex2Bin(char** args) {
    return WithStreams(args, "r", "wb", Hex2Bin);
}

ResultCode RunHexInfo(char** args) {
    Stream source(args[0], "r");
    if (!source)
        return CONV_ERR_OPEN_SOURCE;
    uint32_t length = 0;
    uint32_t lowest = 0;
    const ResultCode rc = HexScan(source.get(), &length, &lowest);
    if (rc == CONV_OK) {
        for (const std::string& line : HexInfoLines(length, lowest))
            std::printf("%s\n", line.c_str());
    }
    return rc;
}

// The segment choice: 0 Multiple, 1 All In One.
template <ResultCode (*Convert)(const std::string&, const std::string&, int)>
ResultCode RunElfConversion(char** args) {
    if (std::strcmp(args[2], "0") != 0 && std::strcmp(args[2], "1") != 0) {
        std::fputs("Error: The choice must be 0 (Multiple) or 1 (All In One).\n", stderr);
        return kReported;
    }
    return Convert(args[0], args[1], args[2][0] - '0');
}

// The windows' conversions: run addresses, every record flushed.
ResultCode WindowElf2Bin(const std::string& source, const std::string& dest, int allInOne) {
    return Elf2Bin(source, dest, allInOne);
}
ResultCode WindowElf2Hex(const std::string& source, const std::string& dest, int allInOne) {
    return Elf2Hex(source, dest, allInOne);
}

ResultCode RunElfInfo(char** args) {
    Stream source(args[0], "rb");
    if (!source)
        return CONV_ERR_OPEN_SOURCE;
    SegmentTable segments;
    segments.count = MAX_SEGMENTS;
    const ResultCode rc = ElfReadSegments(source.get(), segments);
    if (rc == CONV_OK) {
        for (const std::string& line : ElfInfoLines(segments))
            std::printf("%s\n", line.c_str());
    }
    return rc;
}

ResultCode RunSwap(char** args) {
    g_swapStopRequested = false;
    return WithStreams(args, "rb", "wb", SwapBytes);
}

struct Command {
    const char* name;
    const char* arguments;
    int argumentCount;
    ResultCode (*run)(char** args);
};

// One row per command; a new engine operation needs a row and a Run function.
constexpr Command kCommands[] = {
    {"bin2hex", "SRC DST BASE", 3, RunBin2Hex},
    {"hex2bin", "SRC DST", 2, RunHex2Bin},
    {"hexinfo", "SRC", 1, RunHexInfo},
    {"elf2bin", "SRC DST 0|1", 3, RunElfConversion<WindowElf2Bin>},
    {"elf2hex", "SRC DST 0|1", 3, RunElfConversion<WindowElf2Hex>},
    {"elfinfo", "SRC", 1, RunElfInfo},
    {"swap", "SRC DST", 2, RunSwap},
};

int Usage() {
    std::fputs("usage:\n", stderr);
    for (const Command& command : kCommands)
        std::fprintf(stderr, "  morvane-engine-run %s %s\n", command.name, command.arguments);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) != 0)
            continue;
        if (argc - 2 != command.argumentCount)
            return Usage();
        const ResultCode rc = command.run(argv + 2);
        if (rc == CONV_OK)
            return 0;
        if (rc != kReported)
            std::fprintf(stderr, "%s\n", ResultMessage(rc));
        return 1;
    }
    return Usage();
}
