#include "core/limits.h"
#include "core/text_and_streams.h"
#include "formats/carray/carray_image.h"
#include "formats/text_output.h"
#include "memory/image_records.h"
#include "memory/image_words.h"

#include <cinttypes>

namespace {

constexpr unsigned kElementsALine = 16;

// Why WriteCArrayImage refuses `image` with `options` ("" when it writes it), its code in `code`.
std::string Refusal(const MemoryImage& image, const CArrayOptions& options, ResultCode* code) {
    *code = CONV_ERR_BAD_PARAM;
    const unsigned width = options.elementBytes;
    if (width != 1 && width != 2 && width != 4)
        return "C array elements are 8, 16 or 32 bits wide";
    if (!IsCIdentifier(options.name))
        return "'" + options.name + "' is no C identifier";
    if (image.end() > ADDRESS_SPACE) {
        *code = CONV_ERR_ADDRESS_4G;
        return Format("data at 0x%" PRIX64 " is past the 32-bit addresses of a C array",
                      std::max(image.lowest(), ADDRESS_SPACE));
    }
    return WordRefusal(image, width);
}

// The text of the whole file, into `out`.
ResultCode Emit(const MemoryImage& image, const CArrayOptions& options, TextOutput& out,
                const std::atomic<bool>& stop) {
    const unsigned width = options.elementBytes;
    const std::string type = Format("uint%u_t", 8 * width);
    const std::string qualifier = options.isConst ? "const " : "";
    const std::vector<AddressSpan> spans = image.DataSpans();
    std::string text = "/* A firmware image written by Morvane: " + std::to_string(spans.size()) +
                       (spans.size() == 1 ? " range" : " ranges") + " of " + type + " elements" +
                       (width > 1 ? options.bigEndian ? ", big-endian" : ", little-endian" : "") +
                       ". */\n#include <stdint.h>\n";
    size_t next = 0; // the span whose array comes next
    // One range is NAME, several NAME_0, NAME_1, ...; names of any length, so no Format.
    const auto nameOf = [&](size_t index) {
        return spans.size() == 1 ? options.name : options.name + "_" + std::to_string(index);
    };
    const auto close = [&](size_t index) {
        const AddressSpan& span = spans[index];
        const std::string name = nameOf(index);
        text += "};\n" + qualifier + "uint32_t " + name +
                "_address = " + Format("0x%08" PRIX64 "u;\n", span.start) + qualifier +
                "uint32_t " + name +
                "_length = " + Format("%" PRIu64 "u;\n", span.end - span.start);
    };
    bool stopped = false;
    const bool ok = ForEachImageRecord(
        image, kElementsALine * width, 0,
        [&](uint64_t address, const uint8_t* bytes, unsigned count) {
            stopped = stop.load(std::memory_order_relaxed);
            if (stopped)
                return false;
            if (next < spans.size() && address == spans[next].start) {
                if (next > 0)
                    close(next - 1);
                text += "\n" + qualifier + type + " " + nameOf(next) + "[" +
                        std::to_string((spans[next].end - spans[next].start) / width) + "] = {\n";
                ++next;
            }
            text += "   ";
            for (unsigned i = 0; i < count; i += width)
                text += Format(" 0x%0*" PRIX64 ",", 2 * width,
                               WordAt(bytes + i, width, options.bigEndian));
            text += '\n';
            const bool put = out.Put(text);
            text.clear();
            return put;
        });
    if (stopped)
        return CONV_ERR_STOPPED;
    if (!spans.empty())
        close(spans.size() - 1);
    return ok && out.Put(text) && out.Flush() ? CONV_OK : CONV_ERR_WRITE_DEST;
}

} // namespace

bool IsCIdentifier(std::string_view name) {
    const auto letter = [](char c) {
        return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (name.empty() || !letter(name[0]))
        return false;
    for (const char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

ResultCode WriteCArrayImage(const MemoryImage& image, FILE* dest, const CArrayOptions& options,
                            const std::atomic<bool>& stop, ResultDetail* detail) {
    ResultCode code = CONV_OK;
    if (std::string reason = Refusal(image, options, &code); !reason.empty())
        return Refused(code, detail, {.reason = reason});
    TextOutput out(dest);
    return Emit(image, options, out, stop);
}

uint64_t CArrayOutputSize(const MemoryImage& image, const CArrayOptions& options) {
    ResultCode code = CONV_OK;
    if (!Refusal(image, options, &code).empty())
        return 0;
    static const std::atomic<bool> never{false};
    TextOutput out(nullptr);
    Emit(image, options, out, never);
    return out.count();
}
