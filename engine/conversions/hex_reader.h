// The Intel HEX reader: where a HEX file's data lies (HEX info) and HEX to BIN.
#pragma once

#include "core/limits.h"
#include "core/result.h"
#include "core/result_detail.h"

#include <atomic>
#include <cstdint>
#include <cstdio>

// The longest BIN image HEX to BIN makes, the one image-size limit.
constexpr uint64_t MAX_HEX_IMAGE_SIZE = MAX_IMAGE_SIZE;

// Reads `stream` ("r") from its current position up to the end record or the end of the stream
// and gives the lowest data address and the length from there to the end of the highest data
// byte (both 0 without data). A line ends at CR, LF or CR LF. The results are written only on
// CONV_OK. Other results: CONV_ERR_BAD_PARAM, CONV_ERR_HEX_INVALID (a record refused, or no
// record line at all), CONV_ERR_ADDRESS_4G (data past 0xFFFFFFFF), CONV_ERR_STOPPED (`stop`,
// tested before each line), CONV_ERR_READ_SOURCE. For the invalid and 4 GiB results, `detail`
// (when given) receives the line and the reason.
ResultCode HexScan(FILE* stream, uint32_t* length, uint32_t* lowest, const std::atomic<bool>& stop,
                   ResultDetail* detail = nullptr);

// Scans `source` ("r"), then reads it again from its start into an image filled with 0xFF that
// begins at the lowest data address, and writes the image to `destination` ("wb") in one piece.
// Any failure leaves the destination untouched. Results: those of HexScan, CONV_ERR_HEX_TOO_BIG
// and CONV_ERR_WRITE_DEST. `stop` is tested before each line of both passes.
ResultCode Hex2Bin(FILE* source, FILE* destination, const std::atomic<bool>& stop,
                   ResultDetail* detail = nullptr);

// HEX to BIN as morvane-cli reads: the memory-image reader's strict rules (ReadHexImage), the
// image from the lowest data address with 0xFF in the gaps, at most MAX_HEX_IMAGE_SIZE bytes.
// Any failure leaves the destination as it was. Results: those of ReadHexImage,
// CONV_ERR_BAD_PARAM, CONV_ERR_HEX_TOO_BIG and CONV_ERR_WRITE_DEST.
ResultCode Hex2BinStrict(FILE* source, FILE* destination, const std::atomic<bool>& stop,
                         ResultDetail* detail = nullptr);
