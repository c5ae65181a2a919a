/*
 * Carries the steps around a conversion that reads an ELF/AXF file. WithElfSource opens the
 * source, has its segments listed and hands both to a callback; WriteSegmentFiles and
 * WriteDestination create the outputs and let another callback fill them. The helpers between them
 * position the source and turn a failed segment read into a result code. Each stream is closed by
 * the function that opened it, so callbacks must leave it open.
 */
#include "elf_source.h"

#include <algorithm>
#include <cctype>
#include <elf.h>

namespace {

bool EndsWithIgnoringCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size())
        return false;
    return std::equal(
        ending.begin(), ending.end(), text.end() - ending.size(),
        [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

// Why a table came out empty.
std::string NoSegmentReason(FILE* source) {
    ElfFileFacts facts;
    // Reads the headers again, because an empty table doesn't tell a file without program headers
    // from one where none qualified. ElfReadFacts seeks to the start itself, so the current
    // position doesn't matter.
    if (ElfReadFacts(source, facts) != CONV_OK || !facts.headers.empty())
        return "no loadable program header with bytes in the file";
    return facts.type == ET_REL ? "no program headers: an object file, link it first"
                                    : "no program headers";
}

} // namespace

ResultCode
WithElfSource(const std::string& sourcePath, ElfPlacement placement,
              const std::function<ResultCode(FILE* source, SegmentTable& segments)>& convert,
              ResultDetail* detail) {
    FILE* source = std::fopen(sourcePath.c_str(), "rb");
    if (!source)
        return CONV_ERR_OPEN_SOURCE;
    SegmentTable segments;
    // Goes in as the table's capacity and comes back as the number of segments found, which the
    // test for 0 relies on.
    segments.count = MAX_SEGMENTS;
    ResultCode code = ElfReadSegments(source, segments, placement, detail);
    if (code == CONV_OK && segments.count == 0) {
        code = CONV_ERR_NO_SEGMENT;
        if (detail != nullptr)
            *detail = {.reason = NoSegmentReason(source)};
    } else if (code == CONV_OK) {
        code = convert(source, segments);
    }
    std::fclose(source);
    return code;
}

ResultCode SegmentResult(ResultCode code, const SegmentTable& segments, int index,
                         ResultDetail* detail) {
    // Other codes, such as CONV_ERR_STOPPED, pass through and leave detail untouched.
    // segments.headers turns the index in the table into the number of the program header in the
    // file.
    if (code == CONV_ERR_ELF_INVALID && detail != nullptr)
        *detail = {.header = segments.headers[index],
                   .reason = "segment bytes past the end of the file"};
    return code;
}

ResultCode SeekSegment(FILE* source, uint32_t offset) {
    // Seeking past the end of a regular file succeeds, so an offset out of range shows up only at
    // the next read.
    return fseeko(source, static_cast<off_t>(offset), SEEK_SET) == 0 ? CONV_OK
                                                                     : CONV_ERR_READ_SOURCE;
}

ResultCode ShortSegmentResult(FILE* source) {
    // Belongs right after a short fread: the stream's error flag tells a failed read from a file
    // that ends too early.
    return std::ferror(source) ? CONV_ERR_READ_SOURCE : CONV_ERR_ELF_INVALID;
}

std::string SegmentFileName(const std::string& destPath, int count, int index,
                            const std::string& extension) {
    if (count <= 1)
        return destPath;
    const std::string suffix = "-" + std::to_string(index);
    // A name that is nothing but the extension gets the suffix at its end.
    if (destPath.size() > extension.size() && EndsWithIgnoringCase(destPath, extension)) {
        // For "fw.bin" with ".bin" and three entries, at is 2 and the names are "fw-0.bin",
        // "fw-1.bin" and "fw-2.bin".
        const size_t at = destPath.size() - extension.size();
        return destPath.substr(0, at) + suffix + destPath.substr(at);
    }
    return destPath + suffix;
}

ResultCode WriteDestination(const std::string& path, const char* mode,
                            const std::function<ResultCode(FILE* dest)>& write) {
    FILE* dest = std::fopen(path.c_str(), mode);
    if (!dest)
        return CONV_ERR_CREATE_DEST;
    const ResultCode code = write(dest);
    // fclose flushes the last buffer, so a full disk may show only here. A failure of write keeps
    // its own code, as the earlier cause.
    const bool closed = std::fclose(dest) == 0;
    return code == CONV_OK && !closed ? CONV_ERR_WRITE_DEST : code;
}

ResultCode WriteSegmentFiles(const SegmentTable& segments, const std::string& destPath,
                             const std::string& extension, const char* mode,
                             const std::function<ResultCode(FILE* dest, int index)>& write) {
    // The first failure ends the loop and its code is returned; files of earlier entries stay on
    // disk.
    for (int i = 0; i < segments.count; ++i) {
        const std::string name = SegmentFileName(destPath, segments.count, i, extension);
        if (ResultCode code =
                WriteDestination(name, mode, [&write, i](FILE* dest) { return write(dest, i); }))
            return code;
    }
    return CONV_OK;
}
