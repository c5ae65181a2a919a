// The Intel HEX writer shared by BIN to HEX and ELF to HEX.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Most data bytes in one record as the window writes them, and as the format allows.
constexpr unsigned MAX_HEX_RECORD_DATA = 16;
constexpr unsigned MAX_HEX_RECORD_LENGTH = 255;

// When records reach the file.
enum class HexFlush {
    // Each record is written with one write and flushed: the file grows record by record.
    EveryRecord,
    // Records are gathered and handed to the file in large blocks: far fewer writes, for runs
    // where nobody watches the file grow.
    LargeBlocks,
};

// Writes Intel HEX records: one line each, upper-case digits, CR LF. Keeps the 64 KiB window of
// the next data byte and writes the type-04 record itself when the data moves into a new window.
// Only whole records are ever handed to the file, so after Finish the file ends with a complete
// record whatever stopped the run.
class HexWriter {
public:
    HexWriter(FILE* dest, HexFlush flush, unsigned recordLength = MAX_HEX_RECORD_DATA)
        : dest_(dest), flush_(flush), recordLength_(recordLength) {}
    HexWriter(const HexWriter&) = delete;
    HexWriter& operator=(const HexWriter&) = delete;

    // Places the next data byte at `address` and names its window with a type-04 record, also
    // when that window is the one named last.
    ResultCode Start(uint32_t address);
    // Places the next data byte at `address`, naming its window only when it is not the window
    // named last.
    ResultCode MoveTo(uint32_t address);
    // Sets `room` to the bytes the next data record may hold: the record length, fewer up to a
    // window boundary.
    // When the data has reached the end of its window, names the next window first (the window
    // after 0xFFFF0000 is 0), so data that ends on a boundary is followed by that record.
    ResultCode PrepareRecord(unsigned& room);
    // A data record of `count` bytes (1 to the room) at the next data address, which then moves
    // past them.
    ResultCode Data(const uint8_t* data, unsigned count);
    // The start linear address record (type 05).
    ResultCode StartLinear(uint32_t address);
    // The end-of-file record.
    ResultCode End();
    // Hands every gathered record to the file and flushes it. Call on every way out: returns
    // `result`, or CONV_ERR_WRITE_DEST when `result` is CONV_OK and the records can't be written.
    ResultCode Finish(ResultCode result);

private:
    // ':' + 2 + 4 + 2 + data + 2 digits + CR LF.
    static constexpr size_t kMaxLine = 1 + 2 + 4 + 2 + 2 * MAX_HEX_RECORD_LENGTH + 2 + 2;
    static constexpr size_t kBlockSize = 64 * 1024;

    ResultCode NameWindow();
    ResultCode Record(uint8_t type, uint16_t offset, const uint8_t* data, unsigned count);
    ResultCode Hand(bool flushStream);

    FILE* dest_;
    HexFlush flush_;
    unsigned recordLength_;
    bool failed_ = false;
    bool named_ = false; // a window has been named
    uint32_t address_ = 0;
    uint32_t window_ = 0;
    size_t used_ = 0;
    char block_[kBlockSize];
};
