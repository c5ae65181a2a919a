/*
 * Reads an ELF file's segment table once, in the constructor, and supplies the steps that turn
 * segments into output files. A failed open or read is kept as a result, which WithElfSource
 * checks before a conversion gets the stream and table. WriteSegmentFiles sends one file per
 * segment, in table order, through WriteDestination.
 */
#include "conversions/elf_source.h"
#include "os/open_file.h"

ElfSource::ElfSource(const std::string& path) : stream_(OpenFile(path, "rb")) {
    if (stream_ == nullptr) {
        result_ = CONV_ERR_OPEN_SOURCE;
        return;
    }
    // The count goes in as the table's capacity and comes back as the number of segments found.
    segments_.count = MAX_SEGMENTS;
    result_ = ElfReadSegments(stream_, segments_, &detail_, &facts_);
    if (result_ == CONV_OK && segments_.count == 0) {
        result_ = CONV_ERR_NO_SEGMENT;
        detail_ = {.reason = NoSegmentReason(facts_)};
    }
}

ElfSource::~ElfSource() {
    if (stream_ != nullptr)
        std::fclose(stream_);
}

ResultCode
WithElfSource(ElfSource& source,
              const std::function<ResultCode(FILE* source, SegmentTable& segments)>& convert,
              ResultDetail* detail) {
    if (source.result() != CONV_OK) {
        if (detail != nullptr)
            *detail = source.detail();
        return source.result();
    }
    return convert(source.stream(), source.segments());
}

ResultCode SegmentResult(ResultCode code, const SegmentTable& segments, int index,
                         ResultDetail* detail) {
    if (code == CONV_ERR_ELF_INVALID && detail != nullptr)
        *detail = {.header = segments.headers[index],
                   .reason = "segment bytes past the end of the file"};
    return code;
}

ResultCode ShortSegmentResult(FILE* source) {
    // Call this right after a short read: fread returns a short count for an error and for end of
    // file alike, and only the stream's error flag tells them apart.
    return std::ferror(source) ? CONV_ERR_READ_SOURCE : CONV_ERR_ELF_INVALID;
}

FILE* OpenPlainDestination(const std::string& name, const char* mode) {
    return OpenFile(name, mode);
}

ResultCode WriteDestination(const std::string& path, const char* mode,
                            const DestinationOpener& open,
                            const std::function<ResultCode(FILE* dest)>& write) {
    FILE* dest = open(path, mode);
    if (!dest)
        return CONV_ERR_CREATE_DEST;
    const ResultCode code = write(dest);
    const bool closed = std::fclose(dest) == 0;
    // Buffered bytes may fail to reach the disk only at fclose, so a failed close spoils a
    // success; an earlier error or stop keeps its own code.
    return code == CONV_OK && !closed ? CONV_ERR_WRITE_DEST : code;
}

ResultCode WriteSegmentFiles(const SegmentTable& segments, const std::string& destPath,
                             const std::string& extension, const char* mode,
                             const DestinationOpener& open,
                             const std::function<ResultCode(FILE* dest, int index)>& write) {
    const std::vector<std::string> names = OutputFileNames(destPath, segments.count, 0, extension);
    // The first failure ends the loop: with three segments and a failure at index 1, file 0 is
    // already closed and file 2 is never opened.
    for (int i = 0; i < segments.count; ++i) {
        if (ResultCode code = WriteDestination(names[static_cast<size_t>(i)], mode, open,
                                               [&write, i](FILE* dest) { return write(dest, i); }))
            return code;
    }
    return CONV_OK;
}
