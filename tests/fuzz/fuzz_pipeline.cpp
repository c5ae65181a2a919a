// The image pipeline against a model: BIN inputs at fuzzed addresses (or moved there) merged by
// each overlap policy, then byte edits, crops, excludes, fill, swap, lengths, checksums (of the
// catalogue and by parameters) and a start address, as BuildImage does them; the model is a plain
// map from address to byte that follows the same rules one byte at a time. BuildImage must refuse
// exactly what the model refuses, naming the same input or option, and otherwise hold exactly the
// model's bytes in ordered, separate, non-empty ranges. WriteImage's BIN output must be those
// bytes with 0xFF in the gaps, and its HEX and S-record outputs must read back to them.
#include "formats/hex/hex_image.h"
#include "formats/srec/srec_image.h"
#include "fuzz_input.h"
#include "image/image_pipeline.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using fuzzinput::Check;

namespace {

using Model = std::map<uint64_t, uint8_t>;

// Every address lies in a window this wide, so that BIN outputs and filled ranges stay small.
constexpr uint64_t kWindow = 0x4000;
// Where the window starts: at 0, in flash, and where data runs past 0xFFFFFFFF.
constexpr uint32_t kWindowStarts[] = {0, 0x08000000, 0xFFFFE000};

// When refusedBy is set, Predict stopped partway, so bytes and start hold no final result and must
// not be compared.
struct Expected {
    std::string refusedBy; // the subject of the refusal; "" when the recipe is built
    Model bytes;
    std::optional<uint64_t> start;
};

// Spans are half-open: the byte at span.end is outside, so two spans that meet at one address
// share no byte.
bool Inside(uint64_t address, const AddressSpan& span) {
    return span.start <= address && address < span.end;
}

// The first byte at or after span.start decides the answer. With bytes at 0x10 and 0x20, the span
// 0x11 to 0x20 finds 0x20, which is not below the end, so it holds nothing.
bool Holds(const Model& model, AddressSpan span) {
    const auto at = model.lower_bound(span.start);
    return at != model.end() && at->first < span.end;
}

// What the pipeline must make of `recipe`, whose inputs hold `inputs`, by the plainest rules.
Expected Predict(const ImageRecipe& recipe, const std::vector<std::vector<uint8_t>>& inputs) {
    Expected expected;
    // The steps below edit the returned map in place, and their order is part of the prediction:
    // moving one changes both the bytes and which refusal comes first.
    Model& model = expected.bytes;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const ImageInput& input = recipe.inputs[i];
        // One of address and offset must be set, or this reads an empty optional. A moved BIN
        // counts from 0, so its offset is also its final address.
        const uint64_t address = input.address ? *input.address : uint64_t(*input.offset);
        // Placed at an address, data may run past 4 GiB (the writers refuse it); moved, it may
        // not.
        if (input.offset && address + inputs[i].size() > uint64_t{1} << 32) {
            expected.refusedBy = input.path;
            return expected;
        }
        // Only bytes of earlier inputs can clash here, as this input is stored after the loop. An
        // input without bytes never clashes.
        for (size_t j = 0; j < inputs[i].size(); ++j) {
            if (recipe.overlap == OverlapPolicy::Error && model.contains(address + j)) {
                expected.refusedBy = recipe.inputs[i].path;
                return expected;
            }
        }
        // Last overwrites and First keeps what is there. Under Error no address is taken by now,
        // so each byte is simply added.
        for (size_t j = 0; j < inputs[i].size(); ++j) {
            if (recipe.overlap == OverlapPolicy::Last || !model.contains(address + j))
                model[address + j] = inputs[i][j];
        }
    }
    // Edits ignore the overlap policy and may create bytes where no input had any. They come
    // before the crop, which can therefore drop them again. Widening the address first lets an
    // edit at 0xFFFFFFFF continue at 0x100000000 instead of wrapping to 0.
    for (const ByteEdit& edit : recipe.edits) {
        for (size_t j = 0; j < edit.bytes.size(); ++j)
            model[uint64_t{edit.address} + j] = edit.bytes[j];
    }
    // Each crop must hold a byte, and all are tested before anything is erased. An exclude that
    // hits nothing is no refusal.
    for (const AddressSpan& crop : recipe.crop) {
        if (!Holds(model, crop)) {
            expected.refusedBy = "--crop";
            return expected;
        }
    }
    // Without this guard, none_of over an empty list is true for each byte and a recipe without
    // crops would lose its whole image. Several crops keep the union of their spans.
    if (!recipe.crop.empty()) {
        std::erase_if(model, [&](const auto& byte) {
            return std::none_of(recipe.crop.begin(), recipe.crop.end(),
                                [&](const AddressSpan& crop) { return Inside(byte.first, crop); });
        });
    }
    for (const AddressSpan& exclude : recipe.exclude)
        std::erase_if(model, [&](const auto& byte) { return Inside(byte.first, exclude); });
    if (recipe.fill) {
        // An explicit range wins over the crops, and the crops win over the extent of the data.
        // With no range, no crop and no bytes, nothing is filled. Excluded bytes are gone by now,
        // so a fill can put its value in their place.
        std::vector<AddressSpan> spans = recipe.crop;
        if (recipe.fillRange)
            spans = {*recipe.fillRange};
        else if (spans.empty() && !model.empty())
            spans = {{model.begin()->first, model.rbegin()->first + 1}};
        for (const AddressSpan& span : spans) {
            // try_emplace leaves bytes that exist alone, so the fill reaches gaps only.
            for (uint64_t address = span.start; address < span.end; ++address)
                model.try_emplace(address, *recipe.fill);
        }
    }
    if (recipe.swap != 0) {
        // A second map is needed because reversing in place would overwrite bytes that have yet to
        // be read.
        Model swapped;
        for (const auto& [address, byte] : model) {
            // Units are aligned to the address itself, not to the start of the data. With a swap
            // of 4, the byte at 0x1001 belongs to unit 0x1000 and moves to 0x1000 + 4 - 1 - 1 =
            // 0x1002. A unit with any byte absent is refused.
            const uint64_t unit = address - address % recipe.swap;
            for (uint64_t at = unit; at < unit + recipe.swap; ++at) {
                if (!model.contains(at)) {
                    expected.refusedBy = "--swap";
                    return expected;
                }
            }
            swapped[unit + recipe.swap - 1 - (address - unit)] = byte;
        }
        model = std::move(swapped);
    }
    // In 64 bits: a value stored just below 4 GiB runs past it, as the image's bytes do.
    const auto store = [&model](uint64_t address, uint64_t value, unsigned width, bool big) {
        // For the value 0x1234 in 2 bytes, the first address gets 0x12 when big (shift 8) and 0x34
        // when little (shift 0). Existing bytes are overwritten and absent ones created.
        for (unsigned i = 0; i < width; ++i)
            model[address + i] = static_cast<uint8_t>(value >> 8 * (big ? width - 1 - i : i));
    };
    // Lengths follow the swap, so their stored bytes are not reversed. The value is the width of
    // the requested range, whether or not the image holds bytes there.
    for (const LengthRequest& request : recipe.lengths) {
        const uint64_t length = request.range.end - request.range.start;
        // One byte holds a length of 255 but not 256. Eight bytes hold any length, and testing for
        // 8 first avoids a shift by 64, which is undefined.
        if (request.size < 8 && length >= uint64_t{1} << 8 * request.size) {
            expected.refusedBy = "--length " + request.text;
            return expected;
        }
        store(request.address, length, request.size, request.bigEndian);
    }
    // Requests run in order on the current bytes, so a checksum covers the stored lengths and any
    // earlier checksum inside its range.
    for (const ChecksumRequest& request : recipe.checksums) {
        const unsigned width = StoredWidth(request);
        const uint64_t stored = request.address;
        const uint64_t storedEnd = stored + width;
        bool covered = true;
        for (uint64_t address = request.range.start; address < request.range.end; ++address)
            covered = covered && model.contains(address);
        // Storing into the summed range would change the bytes just summed. For the range 0x100 to
        // 0x200 and a width of 4, storing at 0xFC or 0x200 is allowed, while 0xFD and 0x1FF
        // overlap.
        if ((stored < request.range.end && request.range.start < storedEnd) ||
            (request.range.end - request.range.start) % ChecksumUnit(request.kind) != 0 ||
            !covered) {
            expected.refusedBy = "--checksum " + request.text;
            return expected;
        }
        Checksum checksum = ChecksumOf(request);
        // The coverage test above ensures that model[address] finds a byte; on a gap, operator[]
        // would insert a zero.
        for (uint64_t address = request.range.start; address < request.range.end; ++address)
            checksum.Update(&model[address], 1);
        store(stored, checksum.Value(), width, request.bigEndian);
    }
    expected.start = recipe.startAddress;
    return expected;
}

// The image's bytes, checking that its ranges are ordered, separate and not empty.
Model BytesOf(const MemoryImage& image) {
    Model bytes;
    uint64_t previousEnd = 0;
    for (const ImageRange& range : image.ranges()) {
        Check(!range.bytes.empty(), "an empty range");
        // A range may begin exactly where the previous one ended; only a lower address fails.
        Check(bytes.empty() || range.address >= previousEnd, "ranges out of order or overlapping");
        for (size_t i = 0; i < range.bytes.size(); ++i)
            bytes[range.address + i] = range.bytes[i];
        previousEnd = range.end();
    }
    return bytes;
}

// Writes `image` as `format` into memory; gives the result and the text or bytes written.
std::pair<ResultCode, std::string> Written(ImageRecipe recipe, const MemoryImage& image,
                                           ImageFormat format) {
    // The recipe is this function's own copy, so the caller's format stays as it was.
    recipe.to = format;
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    Check(stream != nullptr, "open_memstream");
    const ImageOutcome written = WriteImage(recipe, image, stream, fuzzinput::kNoStop);
    // Closing comes before the copy because open_memstream settles buffer and size only on a flush
    // or close. The buffer is then ours to free.
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return {written.code, text};
}

// Reads `text` back with `read` (ReadHexImage or ReadSrecImage).
template <class Read> MemoryImage ReadBack(const std::string& text, Read read) {
    // The stream reads text in place, so text must outlive it. Mode "r" never writes, which makes
    // the const_cast harmless.
    FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    Check(stream != nullptr, "fmemopen");
    MemoryImage image;
    ResultDetail detail;
    const ResultCode code = read(stream, image, fuzzinput::kNoStop, &detail);
    std::fclose(stream);
    Check(code == CONV_OK, "an output does not read back");
    return image;
}

// Expects an image already found equal to the model, so a failure here points at a writer or
// reader and not at BuildImage.
void CheckOutputs(const ImageRecipe& recipe, const MemoryImage& image, const Expected& expected) {
    const Model& model = expected.bytes;
    const uint64_t end = model.empty() ? 0 : model.rbegin()->first + 1;

    const auto [binCode, bin] = Written(recipe, image, ImageFormat::Bin);
    Check(binCode == CONV_OK, "the BIN output failed");
    // The BIN starts at the lowest byte, not at address 0. Bytes at 0x10 and 0x12 give a size of 3
    // with 0xFF at index 1, and an empty model gives size 0.
    const uint64_t low = model.empty() ? 0 : model.begin()->first;
    Check(bin.size() == end - low, "the BIN output's size");
    for (uint64_t address = low; address < end; ++address) {
        const auto byte = model.find(address);
        Check(static_cast<uint8_t>(bin[address - low]) ==
                  (byte == model.end() ? 0xFF : byte->second),
              "a byte of the BIN output");
    }

    // An end of exactly 0x100000000 still fits, since the last byte is then at 0xFFFFFFFF. The BIN
    // carries no addresses and is expected to succeed either way.
    const bool past4G = end > uint64_t{1} << 32;
    const auto [hexCode, hex] = Written(recipe, image, ImageFormat::Hex);
    Check(hexCode == (past4G ? CONV_ERR_ADDRESS_4G : CONV_OK), "the HEX output's result");
    const auto [srecCode, srec] = Written(recipe, image, ImageFormat::Srec);
    Check(srecCode == (past4G ? CONV_ERR_ADDRESS_4G : CONV_OK), "the S-record output's result");
    if (past4G)
        return;
    const auto readHex = [](FILE* stream, MemoryImage& image, const std::atomic<bool>& stop,
                            ResultDetail* detail) {
        return ReadHexImage(stream, image, stop, detail);
    };
    const auto readSrec = [](FILE* stream, MemoryImage& image, const std::atomic<bool>& stop,
                             ResultDetail* detail) {
        return ReadSrecImage(stream, image, stop, detail);
    };
    for (const MemoryImage& again : {ReadBack(hex, readHex), ReadBack(srec, readSrec)}) {
        Check(BytesOf(again) == model, "an output reads back to other bytes");
        Check(again.start == expected.start, "an output reads back to another start address");
    }
}

// An address of the window that a 32-bit field holds (the window below 4 GiB ends there).
uint32_t Address(FuzzedDataProvider& fuzz, uint64_t window) {
    // For the window at 0xFFFFE000 the sum is 0x100001FFF, so the cap applies and the cast loses
    // nothing.
    const uint64_t last = std::min<uint64_t>(window + kWindow - 1, 0xFFFFFFFF);
    return static_cast<uint32_t>(fuzz.ConsumeIntegralInRange<uint64_t>(window, last));
}

// A span has at least one byte and may run past the window's end. It stays in 64 bits, so in the
// highest window it can even start above 4 GiB.
AddressSpan Span(FuzzedDataProvider& fuzz, uint64_t window, uint64_t longest) {
    const uint64_t start = window + fuzz.ConsumeIntegralInRange<uint64_t>(0, kWindow - 1);
    return {start, start + fuzz.ConsumeIntegralInRange<uint64_t>(1, longest)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzinput::Workspace workspace;
    workspace.Clear();
    // The order of the draws below gives each input its meaning, so moving or adding one makes
    // saved inputs build other recipes.
    FuzzedDataProvider fuzz(data, size);
    const uint64_t window = fuzz.PickValueInArray(kWindowStarts);

    ImageRecipe recipe;
    recipe.overlap =
        fuzz.PickValueInArray({OverlapPolicy::Error, OverlapPolicy::First, OverlapPolicy::Last});
    std::vector<std::vector<uint8_t>> inputs(fuzz.ConsumeIntegralInRange<size_t>(1, 4));
    for (size_t i = 0; i < inputs.size(); ++i) {
        const uint32_t address = Address(fuzz, window);
        // ConsumeBytes gives fewer bytes than asked once the data runs out, so later code goes by
        // the vector's size.
        inputs[i] = fuzz.ConsumeBytes<uint8_t>(fuzz.ConsumeIntegralInRange<size_t>(0, 600));
        const std::string name = "in" + std::to_string(i) + ".bin";
        recipe.inputs.push_back({workspace.WriteFile(name, inputs[i].data(), inputs[i].size()),
                                 address, ImageFormat::Bin});
        // Or read at 0 and moved there.
        if (fuzz.ConsumeBool()) {
            recipe.inputs.back().address.reset();
            recipe.inputs.back().offset = address;
        }
    }
    for (int i = fuzz.ConsumeIntegralInRange(0, 2); i > 0; --i)
        recipe.crop.push_back(Span(fuzz, window, kWindow));
    for (int i = fuzz.ConsumeIntegralInRange(0, 2); i > 0; --i)
        recipe.exclude.push_back(Span(fuzz, window, 300));
    // Zero is listed twice, so two picks in five leave the bytes unswapped.
    recipe.swap = fuzz.PickValueInArray({0u, 0u, 2u, 4u, 8u});
    if (fuzz.ConsumeBool()) {
        recipe.fill = fuzz.ConsumeIntegral<uint8_t>();
        if (fuzz.ConsumeBool())
            recipe.fillRange = Span(fuzz, window, kWindow);
    }
    for (int i = fuzz.ConsumeIntegralInRange(0, 2); i > 0; --i) {
        ByteEdit edit{Address(fuzz, window), {}};
        edit.bytes = fuzz.ConsumeBytes<uint8_t>(fuzz.ConsumeIntegralInRange<size_t>(1, 8));
        recipe.edits.push_back(edit);
    }
    for (int i = fuzz.ConsumeIntegralInRange(0, 2); i > 0; --i) {
        LengthRequest request;
        // The number tells the requests apart when the refusal's subject is compared.
        request.text = "length" + std::to_string(i);
        request.range = Span(fuzz, window, kWindow);
        request.address = Address(fuzz, window);
        request.size = fuzz.ConsumeIntegralInRange<unsigned>(1, 8);
        request.bigEndian = fuzz.ConsumeBool();
        recipe.lengths.push_back(request);
    }
    for (int i = fuzz.ConsumeIntegralInRange(0, 2); i > 0; --i) {
        ChecksumRequest request;
        request.text = "checksum" + std::to_string(i);
        // Crc is the upper bound of the draw, so a kind numbered above it would never be picked.
        request.kind = static_cast<ChecksumKind>(
            fuzz.ConsumeIntegralInRange<int>(0, static_cast<int>(ChecksumKind::Crc)));
        if (request.kind == ChecksumKind::Crc) {
            CrcParameters& crc = request.crc;
            crc.width = fuzz.ConsumeIntegralInRange<unsigned>(8, 64);
            // A width of 8 gives 0xFF. Width 64 is handled apart because shifting by 64 is
            // undefined.
            const uint64_t mask = crc.width == 64 ? ~uint64_t{0} : (uint64_t{1} << crc.width) - 1;
            crc.poly = fuzz.ConsumeIntegralInRange<uint64_t>(1, mask);
            crc.init = fuzz.ConsumeIntegral<uint64_t>() & mask;
            crc.refin = fuzz.ConsumeBool();
            crc.refout = fuzz.ConsumeBool();
            crc.xorout = fuzz.ConsumeIntegral<uint64_t>() & mask;
        }
        request.range = Span(fuzz, window, 700);
        request.address = Address(fuzz, window);
        request.bigEndian = fuzz.ConsumeBool();
        recipe.checksums.push_back(request);
    }
    if (fuzz.ConsumeBool())
        recipe.startAddress = fuzz.ConsumeIntegral<uint32_t>();
    recipe.recordLength = fuzz.ConsumeIntegralInRange<unsigned>(1, 250);

    const Expected expected = Predict(recipe, inputs);
    MemoryImage image;
    const ImageOutcome built = BuildImage(recipe, image, fuzzinput::kNoStop);
    if (!expected.refusedBy.empty()) {
        Check(built.code == CONV_ERR_BAD_PARAM && !built.Message().empty(),
              "the model refuses what the pipeline builds");
        // Only the beginning must match, so the pipeline may add detail after the input's path or
        // the option.
        Check(built.subject.starts_with(expected.refusedBy), "the refusal names another subject");
        return 0;
    }
    Check(built.succeeded(), "the pipeline refuses what the model builds");
    Check(BytesOf(image) == expected.bytes, "the image holds other bytes than the model");
    Check(image.start == expected.start, "the start address");
    CheckOutputs(recipe, image, expected);
    return 0;
}
