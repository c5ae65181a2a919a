// What ELF to BIN and ELF to HEX share: the source file with its segment table, the way to a
// segment's bytes, and the naming, creating and closing of the files written from it.
#pragma once

#include "result.h"
#include "segment_table.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Opens the ELF/AXF file ("rb"), reads its table placed as `placement` asks and hands both to
// `convert`; the source is closed on every way out. CONV_ERR_OPEN_SOURCE when it can't be
// opened; a bad table gives ElfReadSegments' result and `convert` is not called, and so does an
// empty one, with CONV_ERR_NO_SEGMENT: a file without program headers (an object file not
// linked yet), or without a loadable one that has bytes. `detail`, when given, says why.
ResultCode
WithElfSource(const std::string& sourcePath, ElfPlacement placement,
              const std::function<ResultCode(FILE* source, SegmentTable& segments)>& convert,
              ResultDetail* detail = nullptr);

// A segment read that came back short (CONV_ERR_ELF_INVALID) names entry `index`'s program
// header in `detail`; any other result passes unchanged.
ResultCode SegmentResult(ResultCode code, const SegmentTable& segments, int index,
                         ResultDetail* detail);

// Positions `source` at a segment's first byte. An offset past the end of the file shows up
// later as a short read; a stream that can't be positioned at all (it would hand out the wrong
// bytes) gives CONV_ERR_READ_SOURCE.
ResultCode SeekSegment(FILE* source, uint32_t offset);

// Why a segment read came back short: a read error, or bytes claimed past the end of the file.
ResultCode ShortSegmentResult(FILE* source);

// Name of entry `index`'s file in Multiple mode: `destPath` itself for one entry, otherwise
// "-index" before `extension` (".bin", ".hex", matched without regard to case) or at the end.
std::string SegmentFileName(const std::string& destPath, int count, int index,
                            const std::string& extension);

// Creates or truncates `path` with `mode`, has `write` fill it and closes it.
// CONV_ERR_CREATE_DEST when it can't be created; a failed close (data that never reached the
// file) turns success into CONV_ERR_WRITE_DEST.
ResultCode WriteDestination(const std::string& path, const char* mode,
                            const std::function<ResultCode(FILE* dest)>& write);

// Multiple mode: one file per entry of `segments`, in table order, named by SegmentFileName
// with `extension` and filled by `write`. Stops at the first failure; earlier files stay.
ResultCode WriteSegmentFiles(const SegmentTable& segments, const std::string& destPath,
                             const std::string& extension, const char* mode,
                             const std::function<ResultCode(FILE* dest, int index)>& write);
