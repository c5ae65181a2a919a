// BIN to Intel HEX: a raw image becomes HEX records placed at a base address.
#pragma once

#include "core/result.h"
#include "formats/hex/hex_writer.h"

#include <cstdint>
#include <cstdio>

// Converts the whole of `source` ("rb") into records on `destination` ("w"), the first byte at
// `base`. With HexFlush::EveryRecord every record is flushed as it is written; either way, after
// a stop or a failure the destination holds complete records only. Returns CONV_OK,
// CONV_ERR_STOPPED (`stop`, tested before each data record), CONV_ERR_ADDRESS_4G,
// CONV_ERR_READ_SOURCE, CONV_ERR_WRITE_DEST, or CONV_ERR_BAD_PARAM when a stream is missing.
ResultCode Bin2Hex(FILE* source, FILE* destination, uint32_t base, const std::atomic<bool>& stop,
                   HexFlush flush = HexFlush::EveryRecord);
