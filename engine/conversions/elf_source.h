// What ELF to BIN and ELF to HEX share: the source file with its segment table, the way to a
// segment's bytes, and the naming, creating and closing of the files written from it.
#pragma once

#include "conversions/segment_table.h"
#include "core/output_names.h"
#include "core/result.h"
#include "formats/elf/elf_file.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// An ELF/AXF file opened for one conversion, with its segment table read once: the table a
// request checks (names, counts, the Multiple / All In One question) is the table its job
// writes. The file is closed with the object.
class ElfSource {
public:
    // Opens `path` ("rb") and reads its table with ElfReadSegments. A file that can't be opened
    // gives CONV_ERR_OPEN_SOURCE; a bad table gives ElfReadSegments' result.
    explicit ElfSource(const std::string& path);
    ~ElfSource();
    ElfSource(const ElfSource&) = delete;
    ElfSource& operator=(const ElfSource&) = delete;

    // CONV_OK, or why the file can't be converted, with `detail()` saying where and why. A table
    // without entries is CONV_ERR_NO_SEGMENT: a file without program headers (an object file
    // not linked yet).
    ResultCode result() const { return result_; }
    const ResultDetail& detail() const { return detail_; }
    FILE* stream() const { return stream_; }
    const ElfFileFacts& facts() const { return facts_; }
    // The table, in program-header order until a job sorts it for All In One.
    SegmentTable& segments() { return segments_; }
    const SegmentTable& segments() const { return segments_; }

private:
    FILE* stream_ = nullptr;
    ResultCode result_ = CONV_OK;
    ResultDetail detail_;
    ElfFileFacts facts_;
    SegmentTable segments_;
};

// Hands the source's stream and table to `convert` when the source is good; otherwise returns
// its result, with its detail in `detail` when given.
ResultCode
WithElfSource(ElfSource& source,
              const std::function<ResultCode(FILE* source, SegmentTable& segments)>& convert,
              ResultDetail* detail = nullptr);

// A segment read that came back short (CONV_ERR_ELF_INVALID) names entry `index`'s program
// header in `detail`; any other result passes unchanged.
ResultCode SegmentResult(ResultCode code, const SegmentTable& segments, int index,
                         ResultDetail* detail);

// Why a segment read came back short: a read error, or bytes claimed past the end of the file.
ResultCode ShortSegmentResult(FILE* source);

// How an ELF/AXF job opens each file it writes: `name` is one of OutputFileNames, `mode` the
// fopen mode. Returns null when the file can't be created; the job closes the stream with fclose
// and checks that close. OpenPlainDestination creates or truncates the file itself.
using DestinationOpener = std::function<FILE*(const std::string& name, const char* mode)>;
FILE* OpenPlainDestination(const std::string& name, const char* mode);

// Opens `path` through `open`, has `write` fill it and closes it. CONV_ERR_CREATE_DEST when it
// can't be opened; a failed close (data that never reached the file) turns success into
// CONV_ERR_WRITE_DEST.
ResultCode WriteDestination(const std::string& path, const char* mode,
                            const DestinationOpener& open,
                            const std::function<ResultCode(FILE* dest)>& write);

// Multiple mode: one file per entry of `segments`, in table order, named by OutputFileNames
// with `extension`, opened through `open` and filled by `write`. Stops at the first failure;
// earlier files stay.
ResultCode WriteSegmentFiles(const SegmentTable& segments, const std::string& destPath,
                             const std::string& extension, const char* mode,
                             const DestinationOpener& open,
                             const std::function<ResultCode(FILE* dest, int index)>& write);
