#include "conversions/elf_source.h"

#include "formats/elf/elf_definitions.h"
#include "os/open_file.h"

std::string NoSegmentReason(const ElfFileFacts& facts) {
    if (!facts.headers.empty())
        return "no loadable program header with bytes in the file";
    return facts.type == ET_REL ? "no program headers: an object file, link it first"
                                : "no program headers";
}

ResultCode
WithElfSource(const std::string& sourcePath, ElfPlacement placement,
              const std::function<ResultCode(FILE* source, SegmentTable& segments)>& convert,
              ResultDetail* detail) {
    FILE* source = OpenFile(sourcePath, "rb");
    if (!source)
        return CONV_ERR_OPEN_SOURCE;
    SegmentTable segments;
    segments.count = MAX_SEGMENTS;
    ResultCode code = ElfReadSegments(source, segments, placement, detail);
    if (code == CONV_OK && segments.count == 0) {
        code = CONV_ERR_NO_SEGMENT;
        // The table has read them already; read again only to say why it came out empty.
        ElfFileFacts facts;
        if (detail != nullptr && ElfReadFacts(source, facts) == CONV_OK)
            *detail = {.reason = NoSegmentReason(facts)};
    } else if (code == CONV_OK) {
        code = convert(source, segments);
    }
    std::fclose(source);
    return code;
}

ResultCode SegmentResult(ResultCode code, const SegmentTable& segments, int index,
                         ResultDetail* detail) {
    if (code == CONV_ERR_ELF_INVALID && detail != nullptr)
        *detail = {.header = segments.headers[index],
                   .reason = "segment bytes past the end of the file"};
    return code;
}

ResultCode SeekSegment(FILE* source, uint32_t offset) {
    return fseeko(source, static_cast<off_t>(offset), SEEK_SET) == 0 ? CONV_OK
                                                                     : CONV_ERR_READ_SOURCE;
}

ResultCode ShortSegmentResult(FILE* source) {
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
    return code == CONV_OK && !closed ? CONV_ERR_WRITE_DEST : code;
}

ResultCode WriteSegmentFiles(const SegmentTable& segments, const std::string& destPath,
                             const std::string& extension, const char* mode,
                             const DestinationOpener& open,
                             const std::function<ResultCode(FILE* dest, int index)>& write) {
    const std::vector<std::string> names = OutputFileNames(destPath, segments.count, 0, extension);
    for (int i = 0; i < segments.count; ++i) {
        if (ResultCode code = WriteDestination(names[static_cast<size_t>(i)], mode, open,
                                               [&write, i](FILE* dest) { return write(dest, i); }))
            return code;
    }
    return CONV_OK;
}
