// Decoding one Intel HEX record line, for the record loop of the HEX readers (hex_records.h).
#pragma once

#include "formats/record_style.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum HexRecordType : uint8_t {
    HEX_DATA = 0,
    HEX_END_OF_FILE = 1,
    HEX_SEGMENT_ADDRESS = 2,
    HEX_START_SEGMENT = 3,
    HEX_LINEAR_ADDRESS = 4,
    HEX_START_LINEAR = 5,
};

struct HexRecord {
    uint8_t count; // the count field: bytes, or words with word addresses
    uint16_t address;
    uint8_t type;
    uint16_t size; // data bytes
    uint8_t data[2 * 255];
};

// Decodes a line that starts with ':': size + 5 digit pairs right after the colon that add up
// to 0 mod 256, and a type from 00 to 05, the size being the count field times the bytes of
// `unit`. Word data is put in the image's byte order (record_style.h). Whatever follows the
// checksum is ignored. False when the record is invalid.
bool DecodeHexRecord(const char* line, size_t length, HexRecord* record,
                     HexAddressUnit unit = HexAddressUnit::Byte);

// Why DecodeHexRecord refuses `line`, as a user reads it: a bad character and its column, an
// odd digit count, a count that does not match the line, the checksum found and the one
// the record needs, or an unknown record type. Called only after a refusal, so the decoding itself
// stays as fast as it is.
std::string DescribeHexRecordFault(const char* line, size_t length,
                                   HexAddressUnit unit = HexAddressUnit::Byte);

// The base added to the addresses of the data records that follow `record`: a type-02 record
// sets it to the value of its first two data bytes times 16, a type-04 record to that value
// times 65536, others keep `base`. The record loop lets no such record with fewer bytes through.
uint32_t NextAddressBase(const HexRecord& record, uint32_t base);
