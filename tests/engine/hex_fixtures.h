// Building HEX text and running the HEX engines on files in a private folder.
#pragma once

#include "conversions/bin_to_hex.h"
#include "conversions/hex_reader.h"
#include "no_stop.h"
#include "test_files.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace hexfixtures {

using testfiles::Bytes;

// One record line without its ending, upper-case digits, correct checksum.
inline std::string Record(uint8_t type, uint16_t address, const Bytes& data = {}) {
    std::string line = ":";
    uint8_t sum = 0;
    // Each byte goes into the text and the sum together, so the checksum covers the count, the
    // address, the type and the data.
    auto put = [&](uint8_t byte) {
        // Two digits and the terminating null.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        line += digits;
        sum = static_cast<uint8_t>(sum + byte);
    };
    // The count field is one byte, so `data` may hold at most 255 bytes. With 256 the count would
    // wrap to 00.
    put(static_cast<uint8_t>(data.size()));
    put(static_cast<uint8_t>(address >> 8));
    put(static_cast<uint8_t>(address));
    put(type);
    for (uint8_t byte : data)
        put(byte);
    // The checksum brings the sum of all bytes to 0 modulo 256. For type 4 with data 08 00 the sum
    // is 02 + 04 + 08 = 0E, so the checksum is F2.
    put(static_cast<uint8_t>(-sum));
    return line;
}

// A type 04 record sets the upper 16 address bits for the data records that follow. Linear(0x0801)
// gives :020000040801F1.
inline std::string Linear(uint16_t upper) {
    return Record(4, 0, {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)});
}

// The lines joined, each followed by `ending`.
inline std::string Lines(std::initializer_list<std::string> lines,
                         const std::string& ending = "\r\n") {
    std::string text;
    for (const std::string& line : lines)
        text += line + ending;
    return text;
}

// Bytes first, first + 1, ... (mod 256).
inline Bytes Counting(size_t count, uint8_t first = 0) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

struct BinToHex {
    ResultCode rc;
    std::string hex;
};

// Runs Bin2Hex on real files and returns the text even when the conversion fails, so a test can
// check what was written up to then.
inline BinToHex ConvertBin(const Bytes& bin, uint32_t base, HexFlush flush = HexFlush::EveryRecord,
                           const std::atomic<bool>& stop = kNoStop) {
    testfiles::TempDir dir;
    testfiles::WriteFile(dir / "in.bin", bin);
    FILE* source = std::fopen((dir / "in.bin").c_str(), "rb");
    FILE* dest = std::fopen((dir / "out.hex").c_str(), "wb");
    const ResultCode rc = Bin2Hex(source, dest, base, stop, flush);
    std::fclose(source);
    // The destination must be closed before it is read back, or buffered text would be missing.
    std::fclose(dest);
    return {rc, testfiles::ReadText(dir / "out.hex")};
}

struct HexToBin {
    ResultCode rc;
    Bytes bin;
};

// The reverse of ConvertBin: the bytes are returned whatever the result code is.
inline HexToBin ConvertHex(const std::string& hex, const std::atomic<bool>& stop = kNoStop) {
    testfiles::TempDir dir;
    testfiles::WriteText(dir / "in.hex", hex);
    FILE* source = std::fopen((dir / "in.hex").c_str(), "rb");
    FILE* dest = std::fopen((dir / "out.bin").c_str(), "wb");
    const ResultCode rc = Hex2Bin(source, dest, stop);
    std::fclose(source);
    std::fclose(dest);
    return {rc, testfiles::ReadFile(dir / "out.bin")};
}

struct Extent {
    ResultCode rc;
    uint32_t length;
    uint32_t lowest;
};

// The text goes through a file because HexScan reads from a stream. It has no destination, and its
// results come back through the two pointers.
inline Extent ScanHex(const std::string& hex, const std::atomic<bool>& stop = kNoStop) {
    testfiles::TempDir dir;
    testfiles::WriteText(dir / "in.hex", hex);
    FILE* source = std::fopen((dir / "in.hex").c_str(), "rb");
    // The filler makes a value that the scan left alone visible. With 0 it would look like the
    // result of a file without data.
    Extent extent{CONV_OK, 0xDEADBEEF, 0xDEADBEEF};
    extent.rc = HexScan(source, &extent.length, &extent.lowest, stop);
    std::fclose(source);
    return extent;
}

} // namespace hexfixtures
