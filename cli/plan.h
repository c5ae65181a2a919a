// The plan of a conversion: every file it reads and writes, worked out and checked once before
// anything is opened for writing, so that a refused request touches nothing.
#pragma once

#include "command_line.h"
#include "conversions/elf_source.h"
#include "failure.h"
#include "formats/elf/elf_file.h"
#include "memory/memory_image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ConversionPlan {
    CommandKind kind = CommandKind::Hex2Bin;
    std::string source;
    std::string dest; // as typed
    // Every file written, in order: OutputFileNames, or with --name-by-address AddressFileName.
    std::vector<std::string> outputs;
    const char* sourceMode = "rb"; // fopen modes, as the job windows open the files
    const char* destMode = "wb";
    uint32_t baseAddress = 0; // bin2hex
    int allInOne = 0;         // elf2bin, elf2hex: 0 Multiple, 1 All In One
    // elf2bin, elf2hex: the source, read once; its table is the one the job writes.
    std::shared_ptr<ElfSource> elf;
    // elf2bin, elf2hex of a 64-bit file or at load addresses: the file goes through the memory
    // image, one part per output, already merged for All In One.
    bool elfImage = false;
    ElfFileFacts facts;
    std::vector<MemoryImage> parts;
    ImageRecipe image; // convert, merge: the inputs and what is done to them; dest is the output
    bool showProgress = false;
};

// The checks, in order: a destination that is the source; a source that is missing, can't be
// read or is no regular file (a job that reads a device or a FIFO need never end); for the
// ELF/AXF conversions the segment table and the Multiple / All In One choice, then every further
// output name against the source and against each other (a link between numbered names); every
// output that is a folder, a FIFO or a socket.
// convert and merge: an output that is one of the inputs, then each input and the output as for
// a source and a destination. Success fills `plan`.
Outcome MakePlan(const Invocation& invocation, ConversionPlan& plan);
