/*
 * Turns a memory image into $readmemh text, and finds the size of that text by running the same
 * code with no destination. Both entry points ask Refusal first and run Emit only when it has no
 * objection. Emit relies on this: it divides by the word width and reads whole words without
 * checking again.
 */
#include "core/text_and_streams.h"
#include "formats/text_output.h"
#include "formats/vmem/vmem_image.h"
#include "memory/image_records.h"
#include "memory/image_words.h"

#include <cinttypes>

namespace {

constexpr unsigned kWordsALine = 16;

// An empty string means the image can be written.
std::string Refusal(const MemoryImage& image, const VmemOptions& options) {
    const unsigned width = options.wordBytes;
    if (width != 1 && width != 2 && width != 4 && width != 8)
        return "Verilog memory words are 8, 16, 32 or 64 bits wide";
    return WordRefusal(image, width);
}

ResultCode Emit(const MemoryImage& image, const VmemOptions& options, TextOutput& out,
                const std::atomic<bool>& stop) {
    const unsigned width = options.wordBytes;
    uint64_t next = 0; // the address that goes on without an @ADDR line
    bool first = true, stopped = false;
    std::string line;
    const bool ok = ForEachImageRecord(
        image, kWordsALine * width, 0, [&](uint64_t address, const uint8_t* bytes, unsigned count) {
            // Kept outside the lambda because a failed Put also ends the walk with false; this
            // tells a stop from a write error.
            stopped = stop.load(std::memory_order_relaxed);
            if (stopped)
                return false;
            line.clear();
            // Without `first`, data at address 0 would match the initial `next` and lose its @
            // line. With 4-byte words, byte address 0x100 gives "@00000040".
            if (first || address != next)
                line = Format("@%08" PRIX64 "\n", address / width);
            first = false;
            next = address + count;
            for (unsigned i = 0; i < count; i += width) {
                // Bytes 12 34 as a 2-byte word print as "1234" big-endian and "3412"
                // little-endian.
                line +=
                    Format("%0*" PRIX64, 2 * width, WordAt(bytes + i, width, options.bigEndian));
                line += i + width < count ? ' ' : '\n';
            }
            return out.Put(line);
        });
    if (stopped)
        return CONV_ERR_STOPPED;
    return ok && out.Flush() ? CONV_OK : CONV_ERR_WRITE_DEST;
}

} // namespace

ResultCode WriteVmemImage(const MemoryImage& image, FILE* dest, const VmemOptions& options,
                          const std::atomic<bool>& stop, ResultDetail* detail) {
    if (std::string reason = Refusal(image, options); !reason.empty())
        return Refused(CONV_ERR_BAD_PARAM, detail, {.reason = reason});
    TextOutput out(dest);
    return Emit(image, options, out, stop);
}

uint64_t VmemOutputSize(const MemoryImage& image, const VmemOptions& options) {
    if (!Refusal(image, options).empty())
        return 0;
    // Counting can't be stopped: Emit needs a flag, and this one stays false.
    static const std::atomic<bool> never{false};
    TextOutput out(nullptr);
    Emit(image, options, out, never);
    return out.count();
}
