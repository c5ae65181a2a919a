// The formats written only (C arrays, Verilog memories, DfuSe) against a model: an image of up to
// four pieces at fuzzed addresses (also where data runs past 0xFFFFFFFF), word widths of 1 to 8
// bytes, both byte orders. Each writer must refuse exactly what the model refuses (a width it
// has not, a range of data that is not whole words, data past 32-bit addresses where the format
// has no more) and then write nothing; otherwise it writes the size it foretold, and the plainest
// readers here read its output back as the image's bytes.
#include "formats/carray/carray_image.h"
#include "formats/dfu/dfuse_image.h"
#include "formats/vmem/vmem_image.h"
#include "fuzz_input.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

using fuzzinput::Check;

namespace {

using Model = std::map<uint64_t, uint8_t>;

constexpr uint64_t kStarts[] = {0, 0x08000000, 0xFFFFFF00};
constexpr unsigned kWidths[] = {1, 2, 3, 4, 8};

// The runs of touching bytes: what the writers call a range of data.
std::vector<AddressSpan> Runs(const Model& model) {
    std::vector<AddressSpan> runs;
    for (const auto& [address, byte] : model) {
        if (runs.empty() || runs.back().end != address)
            runs.push_back({address, address});
        runs.back().end = address + 1;
    }
    return runs;
}

bool Whole(const Model& model, unsigned width) {
    for (const AddressSpan& run : Runs(model)) {
        if (run.start % width || run.end % width)
            return false;
    }
    return true;
}

// Runs `write` into a temporary file and gives what it wrote.
template <class Write> std::string Output(Write&& write, ResultCode* code) {
    FILE* stream = std::tmpfile();
    Check(stream != nullptr, "tmpfile");
    *code = write(stream);
    std::string text(static_cast<size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    text.resize(std::fread(text.data(), 1, text.size(), stream));
    std::fclose(stream);
    return text;
}

void PutWord(Model& model, uint64_t address, uint64_t word, unsigned width, bool big) {
    for (unsigned i = 0; i < width; ++i)
        model[address + i] = static_cast<uint8_t>(word >> (8 * (big ? width - 1 - i : i)));
}

// "@ADDR" in words, then words.
Model ReadVmem(const std::string& text, unsigned width, bool big) {
    Model model;
    std::istringstream words(text);
    std::string token;
    uint64_t at = 0;
    while (words >> token) {
        if (token[0] == '@') {
            at = std::stoull(token.substr(1), nullptr, 16);
            continue;
        }
        Check(token.size() == 2 * width, "a Verilog memory word of the wrong width");
        PutWord(model, at++ * width, std::stoull(token, nullptr, 16), width, big);
    }
    return model;
}

// The element lines of each array, placed at the address the array's NAME_address gives.
Model ReadCArrays(const std::string& text, unsigned width, bool big) {
    Model model;
    std::istringstream lines(text);
    std::string line;
    std::vector<uint64_t> elements;
    while (std::getline(lines, line)) {
        if (line.starts_with("    0x")) {
            std::istringstream items(line);
            std::string item;
            while (items >> item)
                elements.push_back(std::stoull(item, nullptr, 16));
        } else if (const size_t at = line.find("_address = 0x"); at != std::string::npos) {
            const uint64_t address = std::stoull(line.substr(at + 11), nullptr, 16);
            for (size_t i = 0; i < elements.size(); ++i)
                PutWord(model, address + i * width, elements[i], width, big);
            elements.clear();
        }
    }
    Check(elements.empty(), "C array elements without an address");
    return model;
}

uint64_t Little(const std::string& bytes, size_t at, unsigned size) {
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value |= uint64_t{static_cast<uint8_t>(bytes.at(at + i))} << (8 * i);
    return value;
}

// The elements of the one target.
Model ReadDfuSe(const std::string& bytes) {
    Model model;
    Check(bytes.size() >= 11 + 274 + 16, "a DfuSe file shorter than its headers");
    Check(Little(bytes, 6, 4) == bytes.size() - 16, "the DfuSe image size");
    size_t at = 11 + 274;
    const uint64_t elements = Little(bytes, 11 + 270, 4);
    for (uint64_t i = 0; i < elements; ++i) {
        const uint64_t address = Little(bytes, at, 4), size = Little(bytes, at + 4, 4);
        at += 8;
        for (uint64_t j = 0; j < size; ++j)
            model[address + j] = static_cast<uint8_t>(bytes.at(at + j));
        at += size;
    }
    Check(at == bytes.size() - 16, "the DfuSe elements do not end at the suffix");
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int format = input.ConsumeIntegralInRange(0, 2);
    const unsigned width = input.PickValueInArray(kWidths);
    const bool big = input.ConsumeBool();
    const uint64_t base = input.PickValueInArray(kStarts);
    MemoryImage image;
    Model model;
    for (int pieces = input.ConsumeIntegralInRange(0, 4); pieces > 0; --pieces) {
        const uint64_t address = base + input.ConsumeIntegralInRange<uint32_t>(0, 0x200);
        const std::vector<uint8_t> bytes =
            input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange(1, 80));
        if (bytes.empty())
            break;
        image.Write(address, bytes.data(), bytes.size(), OverlapPolicy::Last);
        for (size_t i = 0; i < bytes.size(); ++i)
            model[address + i] = bytes[i];
    }
    const bool past4G = !model.empty() && model.rbegin()->first > 0xFFFFFFFF;

    ResultCode code = CONV_OK;
    std::string text;
    uint64_t foretold = 0;
    bool refused = false;
    Model back;
    if (format == 0) {
        const CArrayOptions options{width, big, "image", input.ConsumeBool()};
        refused = (width != 1 && width != 2 && width != 4) || past4G || !Whole(model, width);
        text =
            Output([&](FILE* f) { return WriteCArrayImage(image, f, options, fuzzinput::kNoStop); },
                   &code);
        foretold = CArrayOutputSize(image, options);
        if (code == CONV_OK)
            back = ReadCArrays(text, width, big);
    } else if (format == 1) {
        const VmemOptions options{width, big};
        refused = width == 3 || !Whole(model, width);
        text = Output(
            [&](FILE* f) { return WriteVmemImage(image, f, options, fuzzinput::kNoStop); }, &code);
        foretold = VmemOutputSize(image, options);
        if (code == CONV_OK)
            back = ReadVmem(text, width, big);
    } else {
        refused = past4G;
        text = Output([&](FILE* f) { return WriteDfuSeImage(image, f, {}, fuzzinput::kNoStop); },
                      &code);
        foretold = refused ? 0 : DfuSeOutputSize(image);
        if (code == CONV_OK)
            back = ReadDfuSe(text);
    }
    if (refused) {
        Check(code == CONV_ERR_BAD_PARAM || code == CONV_ERR_ADDRESS_4G, "a refusal's code");
        Check(text.empty(), "a refused image left output behind");
        Check(foretold == 0, "a refused image has a size");
        return 0;
    }
    Check(code == CONV_OK, "an image the model writes was refused");
    Check(foretold == text.size(), "the written size is not foretold");
    Check(back == model, "the output reads back otherwise");
    return 0;
}
