#include "request_checks.h"

#include "conversions/elf_source.h"
#include "core/output_names.h"

#include <sys/stat.h>

bool DestinationExists(const std::string& dest) {
    struct stat info {};
    return stat(dest.c_str(), &info) == 0;
}

std::vector<std::string> RequestOutputNames(const std::string& source, const std::string& dest,
                                            const char* multipleExtension) {
    std::vector<std::string> names{dest};
    if (multipleExtension == nullptr || NamesNoFile(source))
        return names;
    int count = 0;
    WithElfSource(source, ElfPlacement::RunAddress, [&](FILE*, SegmentTable& segments) {
        count = segments.count;
        return CONV_OK;
    });
    // The list the job writes in Multiple mode; All In One writes the typed name.
    for (const std::string& name : OutputFileNames(dest, count, 0, multipleExtension)) {
        if (name != dest)
            names.push_back(name);
    }
    return names;
}
