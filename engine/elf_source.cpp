#include "elf_source.h"

ResultCode
WithElfSource(const std::string& sourcePath, ElfPlacement placement,
              const std::function<ResultCode(FILE* source, SegmentTable& segments)>& convert) {
    FILE* source = std::fopen(sourcePath.c_str(), "rb");
    if (!source)
        return CONV_ERR_OPEN_SOURCE;
    SegmentTable segments;
    segments.count = MAX_SEGMENTS;
    ResultCode code = ElfReadSegments(source, segments, placement);
    if (code == CONV_OK)
        code = convert(source, segments);
    std::fclose(source);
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
    return std::fopen(name.c_str(), mode);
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
