#include "core/path_checks.h"
#include "os/file_kind.h"

bool SamePaths(const std::string& source, const std::string& dest) {
    // Equal texts match even when nothing exists there yet, a case SameFile alone would answer
    // with false.
    if (source == dest)
        return true;
    return SameFile(source, dest); // a path that names no file is not the same file as any other
}

bool NamesNoFile(const std::string& path) {
    // Nothing there yet, or out of reach (Missing): opening it reports that.
    const FileKind kind = KindOfPath(path);
    return kind == FileKind::Directory || kind == FileKind::Pipe || kind == FileKind::Socket;
}

namespace {

const char* KindName(FileKind kind) {
    switch (kind) {
    case FileKind::Directory:
        return "a folder";
    case FileKind::Pipe:
        return "a FIFO";
    case FileKind::Socket:
        return "a socket";
    case FileKind::CharDevice:
        return "a character device";
    case FileKind::BlockDevice:
        return "a block device";
    default:
        return "not a regular file";
    }
}

} // namespace

ResultCode CheckSource(const std::string& path, SourceKinds kinds, ResultDetail* detail) {
    const FileKind kind = KindOfPath(path);
    // Settled before the kind, so a folder without read permission gives the open error, not the
    // read error.
    if (kind == FileKind::Missing || !Readable(path))
        return CONV_ERR_OPEN_SOURCE;
    const bool device = kind == FileKind::CharDevice || kind == FileKind::BlockDevice;
    if (kind == FileKind::Regular || (device && kinds == SourceKinds::FilesAndDevices))
        return CONV_OK;
    return Refused(CONV_ERR_READ_SOURCE, detail,
                   {.reason = std::string(KindName(kind)) + ", not a regular file"});
}

OutputProblem CheckOutputs(const std::vector<std::string>& sources,
                           const std::vector<std::string>& outputs) {
    for (const std::string& output : outputs) {
        for (const std::string& source : sources) {
            if (SamePaths(source, output))
                return {OutputProblem::Kind::IsSource, output, source};
        }
    }
    for (const std::string& output : outputs) {
        if (NamesNoFile(output))
            return {OutputProblem::Kind::NoFile, output, ""};
    }
    for (size_t i = 1; i < outputs.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (SamePaths(outputs[j], outputs[i]))
                return {OutputProblem::Kind::SameFileTwice, outputs[i], outputs[j]};
        }
    }
    return {};
}
