// The info report of an Intel HEX file: the window's two figures and what the records hold.
#pragma once

#include "core/result.h"
#include "core/result_detail.h"
#include "formats/format_table.h"
#include "formats/hex/hex_layout.h"

#include <cstdint>
#include <string>

struct HexInfo {
    uint32_t baseAddress = 0; // the lowest data address, as the HEX info window shows it
    uint64_t totalLength = 0; // from there to the end of the highest data byte, up to 4 GiB
    HexLayout layout;
};

// Reads the HEX file at `path` ("r") as the commands read it (ReadHexImage): a file without a
// single record line is no HEX file and gives CONV_ERR_HEX_INVALID, as does any record the
// reader refuses (bytes given twice as `options` say, word addresses when they say so); `detail`,
// when given, says where and why.
ResultCode ReadHexInfo(const std::string& path, HexInfo& info, ResultDetail* detail = nullptr,
                       const FormatReadOptions& options = {});

std::string HexInfoText(const std::string& path, const HexInfo& info);
std::string HexInfoJson(const std::string& path, const HexInfo& info);
