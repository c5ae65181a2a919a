/*
 * Gathers what a request must know about its files before its job starts: the source reading and
 * the names that may be written.
 */
#include "request_checks.h"

#include "conversions/elf_source.h"
#include "core/output_names.h"

#include <sys/stat.h>

bool DestinationExists(const std::string& dest) {
    struct stat info {};
    // stat follows links, so a link to nothing counts as absent.
    return stat(dest.c_str(), &info) == 0;
}

std::shared_ptr<ElfSource> RequestElfSource(const std::string& source,
                                            const char* multipleExtension) {
    if (multipleExtension == nullptr || NamesNoFile(source))
        return nullptr;
    return std::make_shared<ElfSource>(source);
}

std::vector<std::string> RequestOutputNames(const std::string& dest, const char* multipleExtension,
                                            const ElfSource* elf) {
    std::vector<std::string> names{dest};
    if (elf == nullptr || elf->result() != CONV_OK)
        return names;
    const int count = elf->segments().count;
    // The list the job writes in Multiple mode; All In One writes the typed name.
    for (const std::string& name : OutputFileNames(dest, count, 0, multipleExtension)) {
        // Listing the typed name twice would make RunRequest's check for names sharing one file
        // compare it with itself.
        if (name != dest)
            names.push_back(name);
    }
    return names;
}
