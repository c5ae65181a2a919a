// The Intel HEX record writer shared by BIN to HEX and ELF to HEX.
// Each record is one line ending in CR LF, upper-case digits, written with one write and flushed.
#pragma once

#include "result.h"

#include <cstdint>
#include <cstdio>

// Type-04 record naming the 64 KiB window that holds `address` (its upper 16 bits).
ResultCode WriteLinearAddressRecord(FILE* dest, uint32_t address);
// Type-00 record of 1 to 16 bytes; `offset` is the low 16 bits of the first byte's address.
ResultCode WriteDataRecord(FILE* dest, uint16_t offset, const uint8_t* data, unsigned count);
// The end-of-file record ":00000001FF".
ResultCode WriteEndRecord(FILE* dest);
