// The Intel HEX writer shared by BIN to HEX and ELF to HEX.
#pragma once

#include "core/result.h"
#include "formats/hex/record_output.h"
#include "formats/record_style.h"

#include <atomic>

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Most data bytes in one record as the window writes them, and as the format allows.
constexpr unsigned MAX_HEX_RECORD_DATA = 16;
constexpr unsigned MAX_HEX_RECORD_LENGTH = 255;

// How the records look: by default as the window writes them.
struct HexRecordStyle {
    LineEnding lineEnding = LineEnding::CrLf;
    HexAddressing addressing = HexAddressing::Linear;
    HexAddressUnit unit = HexAddressUnit::Byte;
};

// Writes Intel HEX records: one line each, upper-case digits, CR LF unless the style says LF.
// Keeps the window of 64 Ki addresses of the next data byte and writes the type-04 (or type-02)
// record itself when the data moves into a new window. Only whole records are ever handed to the
// file, so after Finish the file ends with a complete record whatever stopped the run. Addresses
// and counts given to it are in bytes; with word addresses they are even, and the caller keeps
// segment windows below 1 Mi addresses.
class HexWriter {
public:
    HexWriter(FILE* dest, HexFlush flush, unsigned recordLength = MAX_HEX_RECORD_DATA,
              HexRecordStyle style = {})
        : out_(dest, flush), recordLength_(recordLength), style_(style),
          windowSize_(uint32_t{0x10000} * static_cast<unsigned>(style.unit)) {}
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
    // Data records of the `size` bytes from the next data address on, each of the room
    // PrepareRecord gives, `stop` tested before each (CONV_ERR_STOPPED). Bytes that don't fill
    // their record's room wait for the next call, so that records don't depend on how the data
    // is cut; WriteRest writes them. With `cut` (a read cut short by an error) they are dropped.
    ResultCode Write(const uint8_t* data, size_t size, const std::atomic<bool>& stop,
                     bool cut = false);
    // The waiting bytes of Write, as a shorter record.
    ResultCode WriteRest();
    bool waiting() const { return waiting_ > 0; }
    // The start linear address record (type 05); with segment addressing, the start segment
    // address record (type 03) of an address below 1 Mi addresses.
    ResultCode StartAddress(uint32_t address);
    // The end-of-file record.
    ResultCode End();
    // Hands every gathered record to the file and flushes it. Call on every way out: returns
    // `result`, or CONV_ERR_WRITE_DEST when `result` is CONV_OK and the records can't be written.
    ResultCode Finish(ResultCode result);

private:
    ResultCode NameWindow();
    // `offset` (bytes into the window) and `count` in bytes.
    ResultCode Record(uint8_t type, uint32_t offset, const uint8_t* data, unsigned count);

    RecordOutput out_;
    unsigned recordLength_;
    HexRecordStyle style_;
    uint32_t windowSize_; // bytes of one window: 64 Ki addresses
    bool named_ = false;  // a window has been named
    uint32_t address_ = 0;
    uint32_t window_ = 0;
    // Write's record still short of its room.
    unsigned waiting_ = 0;
    unsigned waitingRoom_ = 0;
    uint8_t waitingBytes_[MAX_HEX_RECORD_LENGTH];
};
