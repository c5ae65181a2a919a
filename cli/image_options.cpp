/*
 * Turns the option words of the image commands into an ImageRecipe and refuses values that make no
 * sense. ImageOptionOf tells whether a name is known and takes a value, ApplyImageOption parses
 * one value and stores it, and CheckImageOptions judges the finished recipe. That last step has to
 * wait until all options are applied, because its limits depend on the output format and on other
 * options. The small parsers at the top return an empty optional for bad text, and their callers
 * word the message.
 */
#include "image_options.h"

#include "core/base_address.h"
#include "formats/srec/srec_image.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// One row of the option table; mergeOnly hides the name from convert.
struct OptionSpec {
    const char* name;
    ImageOptionKind kind;
    bool mergeOnly;
};

// The table decides only which names exist and whether a value follows. A new option also needs a
// branch in ApplyImageOption, since a name without one is accepted there and has no effect.
constexpr OptionSpec kOptions[] = {
    {"--to", ImageOptionKind::Valued, false},
    {"--base", ImageOptionKind::Valued, false},
    {"--crop", ImageOptionKind::Valued, false},
    {"--fill", ImageOptionKind::Valued, false},
    {"--fill-range", ImageOptionKind::Valued, false},
    {"--record-length", ImageOptionKind::Valued, false},
    {"--srec-address-bytes", ImageOptionKind::Valued, false},
    {"--start-address", ImageOptionKind::Valued, false},
    {"--no-start-address", ImageOptionKind::Flag, false},
    {"--checksum", ImageOptionKind::Valued, false},
    {"--overlap", ImageOptionKind::Valued, true},
    {"--max-bin-size", ImageOptionKind::Valued, false},
};

// A BIN image spans at most the 4 GiB of 32-bit addresses.
constexpr uint64_t kAddressSpace = uint64_t{1} << 32;

// N, NK, NM or NG (binary units), 1 up to the whole address space.
std::optional<uint64_t> SizeOf(std::string_view text) {
    // Without a unit letter the number counts bytes. "128M" gives unit 1048576 and count 128, so
    // 134217728.
    uint64_t unit = 1;
    if (!text.empty()) {
        switch (std::toupper(static_cast<unsigned char>(text.back()))) {
        case 'K':
            unit = uint64_t{1} << 10;
            break;
        case 'M':
            unit = uint64_t{1} << 20;
            break;
        case 'G':
            unit = uint64_t{1} << 30;
            break;
        }
        // Only a known unit letter is cut off. Another letter stays in the text, the number then
        // ends before the text does, and the size is refused.
        if (unit != 1)
            text.remove_suffix(1);
    }
    uint64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Dividing the limit by the unit keeps the product below from overflowing: for G the limit is
    // 4, so "4G" passes and "5G" is refused. A lone "K" leaves no digits and fails as well.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() || count == 0 ||
        count > kAddressSpace / unit)
        return std::nullopt;
    return count * unit;
}

std::optional<uint32_t> Address(std::string_view text) {
    uint32_t value = 0;
    if (!ParseStrictAddress(text, value))
        return std::nullopt;
    return value;
}

// Plain decimal only: signs, trailing characters and leading zeros are refused, so "16" passes and
// "016" does not. A single "0" gets through, which leaves the lower bound to the caller.
std::optional<unsigned> SmallNumber(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() ||
        (text[0] == '0' && text.size() > 1))
        return std::nullopt;
    return value;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::optional<ChecksumRequest> ParseChecksum(std::string_view text) {
    ChecksumRequest request;
    request.text = text;
    // The first ':' ends the algorithm and the last '@' starts the address, so the ':' of an
    // ending ":be" is not mistaken for the separator. In "crc32:0x0-0x100@0x200:be" they stand at
    // 5 and 15, and the range between them is 9 characters long.
    const size_t colon = text.find(':');
    const size_t at = text.rfind('@');
    if (colon == std::string_view::npos || at == std::string_view::npos || at < colon)
        return std::nullopt;
    const auto kind = ChecksumByName(text.substr(0, colon));
    const auto range = ParseAddressSpan(text.substr(colon + 1, at - colon - 1));
    std::string_view where = text.substr(at + 1);
    // The byte order has to come off before the address is parsed, which would otherwise fail on
    // it. Without a suffix the request keeps its default order.
    if (where.ends_with(":le") || where.ends_with(":be")) {
        request.bigEndian = where.ends_with(":be");
        where.remove_suffix(3);
    }
    const auto address = Address(where);
    if (!kind || !range || !address)
        return std::nullopt;
    request.kind = *kind;
    request.range = *range;
    request.address = *address;
    return request;
}

} // namespace

// The limits quoted in this text are enforced by ApplyImageOption and CheckImageOptions, so a
// change there has to be made here too.
const char* const IMAGE_OPTION_HELP =
    "  --from bin|hex|srec|elf    read every input as this format, whatever its content looks\n"
    "                             like (a BIN image that starts with ':' or 'S' and a digit)\n"
    "  --to bin|hex|srec          the output format, when OUT's extension does not tell it\n"
    "                             (.bin; .hex, .ihx; .s19, .s28, .s37, .srec, .mot)\n"
    "  --base ADDR                where a BIN input without @ADDR starts\n"
    "  --crop RANGE               keep only the bytes (and start address) inside RANGE\n"
    "  --fill BYTE                fill the gaps of the cropped range (without --crop: from the\n"
    "                             lowest to the highest address) with BYTE\n"
    "  --fill-range RANGE         fill the gaps of RANGE instead\n"
    "  --record-length N          data bytes per record: HEX 1 to 255 (default 16),\n"
    "                             S-records 1 to 250, or up to 252 and 251 with\n"
    "                             --srec-address-bytes 2 and 3 (default 32)\n"
    "  --srec-address-bytes 2|3|4 S1, S2 or S3 records (default: the fewest the highest\n"
    "                             address needs)\n"
    "  --max-bin-size SIZE        the longest BIN output, lowest to highest address (default\n"
    "                             128M); SIZE is bytes, or with K, M or G, at most 4G\n"
    "  --start-address ADDR       the start record (type 05, S7/S8/S9) holds ADDR\n"
    "  --no-start-address         no start record (default: the ELF entry point or the\n"
    "                             input's own start record)\n"
    "  --checksum ALGO:RANGE@ADDR[:le|:be]\n"
    "                             store the checksum of RANGE at ADDR, little-endian unless\n"
    "                             :be; after crop and fill; repeatable. ALGO: crc32, crc32c,\n"
    "                             crc32-mpeg2, crc16-ccitt, crc16-xmodem, crc16-modbus, sum8,\n"
    "                             stm32crc (the STM32 CRC unit over 32-bit words)\n"
    "RANGE is START-END (END excluded) or START+LENGTH; ADDR and BYTE are 0x... hexadecimal or\n"
    "decimal. An input is an ELF/AXF file, Intel HEX, Motorola S-records (comment lines may\n"
    "come before the first record) or, when none of these, a BIN image that needs @ADDR or\n"
    "--base.\n";

ImageOptionKind ImageOptionOf(std::string_view name, bool merge) {
    for (const OptionSpec& spec : kOptions) {
        // A merge-only name asked for by convert falls through to None, just like an unknown one.
        if (name == spec.name && (merge || !spec.mergeOnly))
            return spec.kind;
    }
    return ImageOptionKind::None;
}

std::optional<AddressSpan> ParseAddressSpan(std::string_view text) {
    // The first '-' or '+' splits the text, so one at the very start leaves an empty START.
    const size_t split = text.find_first_of("-+");
    if (split == std::string_view::npos)
        return std::nullopt;
    const auto start = Address(text.substr(0, split));
    const auto second = Address(text.substr(split + 1));
    if (!start || !second)
        return std::nullopt;
    // The sum is taken in 64 bits, because an exclusive end may lie one past the last address:
    // 0xFFFFFFFF+1 ends at 0x100000000. The START-END form can't express that end, since END
    // itself must fit 32 bits.
    const uint64_t end = text[split] == '+' ? uint64_t{*start} + *second : *second;
    // This refuses empty spans as well as reversed ones: 0x100-0x100 and 0x100+0 both fail.
    if (end <= *start)
        return std::nullopt;
    return AddressSpan{*start, end};
}

// Each value is checked before it is stored, so a refused one leaves the recipe as it was. Giving
// an option again replaces its earlier value, except that checksums add up in the order given. An
// unknown name returns no error, so names have to be screened with ImageOptionOf first.
std::optional<std::string> ApplyImageOption(std::string_view name, std::string_view value,
                                            ImageRecipe& options) {
    const std::string given = std::string(name) + " " + std::string(value);
    if (name == "--to") {
        const std::string format = Lower(value);
        if (format == "bin")
            options.to = ImageFormat::Bin;
        else if (format == "hex")
            options.to = ImageFormat::Hex;
        else if (format == "srec")
            options.to = ImageFormat::Srec;
        else
            return "--to takes bin, hex or srec";
    } else if (name == "--base" || name == "--start-address") {
        // Both options take one address, so they share the parsing, and the name then picks the
        // field to set.
        const auto address = Address(value);
        if (!address)
            return "bad address in '" + given + "'";
        (name == "--base" ? options.base : options.startAddress) = address;
    } else if (name == "--crop" || name == "--fill-range") {
        const auto span = ParseAddressSpan(value);
        if (!span)
            return "bad range in '" + given + "' (START-END or START+LENGTH)";
        (name == "--crop" ? options.crop : options.fillRange) = span;
    } else if (name == "--fill") {
        // The byte is read with the address parser to get the same decimal and 0x forms. The bound
        // must be tested before the cast, which would quietly turn 0x100 into 0.
        const auto byte = Address(value);
        if (!byte || *byte > 0xFF)
            return "bad byte in '" + given + "' (0 to 255 or 0x00 to 0xFF)";
        options.fill = static_cast<uint8_t>(*byte);
    } else if (name == "--record-length") {
        const auto length = SmallNumber(value);
        // 255 is the HEX limit. The tighter S-record limit is left to CheckImageOptions, because
        // the format and the address width may be given after this option.
        if (!length || *length < 1 || *length > 255)
            return "--record-length takes 1 to 255";
        options.recordLength = length;
    } else if (name == "--srec-address-bytes") {
        const auto bytes = SmallNumber(value);
        if (!bytes || *bytes < 2 || *bytes > 4)
            return "--srec-address-bytes takes 2, 3 or 4";
        options.srecAddressBytes = *bytes;
    } else if (name == "--no-start-address") {
        options.noStartAddress = true;
    } else if (name == "--checksum") {
        const auto request = ParseChecksum(value);
        if (!request)
            return "bad checksum '" + std::string(value) + "' (ALGO:START-END@ADDR[:le|:be])";
        options.checksums.push_back(*request);
    } else if (name == "--max-bin-size") {
        const auto size = SizeOf(value);
        if (!size)
            return "--max-bin-size takes 1 to 4G (bytes, or a number with K, M or G)";
        options.maxBinSize = *size;
    } else if (name == "--overlap") {
        // These words are compared as they stand, unlike those of --to, which ignore case: "First"
        // is refused.
        if (value == "error")
            options.overlap = OverlapPolicy::Error;
        else if (value == "first")
            options.overlap = OverlapPolicy::First;
        else if (value == "last")
            options.overlap = OverlapPolicy::Last;
        else
            return "--overlap takes error, first or last";
    }
    return std::nullopt;
}

ImageInput ParseImageInput(std::string_view operand) {
    const size_t at = operand.rfind('@');
    if (at != std::string_view::npos && at > 0) {
        if (const auto address = Address(operand.substr(at + 1)))
            return {std::string(operand.substr(0, at)), address};
    }
    return {std::string(operand)};
}

std::optional<std::string> CheckImageOptions(const ImageRecipe& options) {
    if (options.fillRange && !options.fill)
        return "--fill-range needs --fill BYTE";
    if (options.startAddress && options.noStartAddress)
        return "--start-address and --no-start-address exclude each other";
    // This comes before OutputFormat is asked, so that by then either --to or the extension
    // settles the format.
    if (!options.to && !FormatOfExtension(options.output))
        return "can't tell the output format from '" + options.output + "': give --to bin|hex|srec";
    const ImageFormat format = OutputFormat(options);
    if (options.recordLength && format == ImageFormat::Bin)
        return "--record-length applies to HEX and S-record outputs, not to BIN";
    // Zero stands for a width that was not given.
    if (options.srecAddressBytes != 0 && format != ImageFormat::Srec)
        return "--srec-address-bytes applies to S-record outputs only";
    // The recipe doesn't record whether the option was given; a size other than the default is
    // what shows it.
    if (options.maxBinSize != MAX_IMAGE_BIN_SIZE && format != ImageFormat::Bin)
        return "--max-bin-size applies to BIN outputs only";
    // With no width given, 251 data bytes are refused because 4 address bytes leave room for 250;
    // with --srec-address-bytes 2 the limit is 252 and they pass.
    if (options.recordLength && format == ImageFormat::Srec) {
        // Without a width the records may need 4 address bytes: the range that fits every width.
        const unsigned most =
            SrecMaxRecordLength(options.srecAddressBytes ? options.srecAddressBytes : 4);
        if (*options.recordLength > most)
            return "--record-length takes 1 to " + std::to_string(most) + " for S-records" +
                   (options.srecAddressBytes
                        ? " of " + std::to_string(options.srecAddressBytes) + " address bytes"
                        : " (up to 252 with --srec-address-bytes 2)");
    }
    return std::nullopt;
}
