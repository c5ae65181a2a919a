/*
 * Turns the words of image options into fields of an ImageRecipe, checks the finished recipe as a
 * whole, and writes the help for the same options. ImageOptionOf tells whether a word takes a
 * value, ApplyImageOption parses one option through the small parsers above it, and
 * ApplyImageWords runs both over a list of words. CheckImageOptions comes last, once output and
 * inputs are known, because its rules join several options or depend on the output format. Two
 * opposite conventions meet here: functions that give an optional string report a refusal by its
 * text and success by nullopt, while parsers that give an optional value fail with nullopt.
 */
#include "image/recipe_words.h"
#include "core/limits.h"

#include "core/base_address.h"
#include "formats/carray/carray_image.h"
#include "formats/srec/srec_image.h"
#include "formats/uf2/uf2_families.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <type_traits>

namespace {

// One option word as ImageOptionOf finds it. The row decides only whether a value follows; what
// the value means is settled in ApplyImageOption.
struct OptionSpec {
    const char* name;
    // Valued makes ApplyImageWords take the next word as the value, whatever it looks like; Flag
    // leaves the value empty.
    ImageOptionKind kind;
    // A row with this set is passed over by ImageOptionOf unless its caller asks for merge's
    // options.
    bool mergeOnly;
};

// A new option needs a row here, a branch in ApplyImageOption and a line in ImageOptionHelp; one
// limited to some formats also needs entries in kFormatOptions and in the `given` array of
// CheckImageOptions. A row without a branch would be accepted and do nothing. `--from` has no row,
// so ImageOptionOf answers None for it although the help lists it.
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
    {"--length", ImageOptionKind::Valued, false},
    {"--set", ImageOptionKind::Valued, false},
    {"--overlap", ImageOptionKind::Valued, false},
    {"--max-bin-size", ImageOptionKind::Valued, false},
    {"--uf2-family", ImageOptionKind::Valued, false},
    {"--word-width", ImageOptionKind::Valued, false},
    {"--byte-order", ImageOptionKind::Valued, false},
    {"--c-name", ImageOptionKind::Valued, false},
    {"--c-const", ImageOptionKind::Flag, false},
    {"--dfu-vendor", ImageOptionKind::Valued, false},
    {"--dfu-product", ImageOptionKind::Valued, false},
    {"--dfu-device", ImageOptionKind::Valued, false},
    {"--line-ending", ImageOptionKind::Valued, false},
    {"--hex-address", ImageOptionKind::Valued, false},
    {"--hex-word-addresses", ImageOptionKind::Flag, false},
    {"--srec-header", ImageOptionKind::Valued, false},
    {"--srec-count", ImageOptionKind::Flag, false},
    {"--no-srec-count", ImageOptionKind::Flag, false},
    {"--exclude", ImageOptionKind::Valued, false},
    {"--swap", ImageOptionKind::Valued, false},
    {"--split", ImageOptionKind::Flag, false},
    {"--split-gap", ImageOptionKind::Valued, false},
};

// The options that apply to some output formats only, and the format bit that allows each.
struct FormatOptionName {
    // Spelled as on the command line, since CheckImageOptions starts its refusal with this name.
    const char* name;
    // Compared with a format row's `options` for the output and its `readOptions` for inputs.
    // Several names may share one bit, as --word-width and --byte-order do.
    FormatOption bit;
};
// The order is tied to the `given` array in CheckImageOptions: entry i there tells whether the
// option of entry i here was given. Insert, move or remove entries in both places together.
constexpr FormatOptionName kFormatOptions[] = {
    {"--record-length", OPTION_RECORD_LENGTH},
    {"--srec-address-bytes", OPTION_SREC_ADDRESS_BYTES},
    {"--max-bin-size", OPTION_MAX_BIN_SIZE},
    {"--word-width", OPTION_WORD_WIDTH},
    {"--byte-order", OPTION_WORD_WIDTH},
    {"--c-name", OPTION_C_ARRAY},
    {"--c-const", OPTION_C_ARRAY},
    {"--dfu-vendor", OPTION_DFU_IDS},
    {"--dfu-product", OPTION_DFU_IDS},
    {"--dfu-device", OPTION_DFU_IDS},
    // Record formatting of the text formats.
    {"--line-ending", OPTION_LINE_ENDING},
    {"--hex-address", OPTION_HEX_ADDRESS},
    {"--hex-word-addresses", OPTION_HEX_WORD_ADDRESSES},
    {"--srec-header", OPTION_SREC_HEADER},
    {"--srec-count", OPTION_SREC_COUNT},
    {"--no-srec-count", OPTION_SREC_COUNT},
};

// N, NK, NM or NG (binary units), 1 up to the whole address space.
std::optional<uint64_t> SizeOf(std::string_view text) {
    // Stays 1 when the last character is no unit letter, so that plain digits are left whole for
    // the number parser.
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
        // Only a recognised letter is cut off. "64K" leaves "64" with a unit of 1024, giving
        // 65536; a lone "K" leaves nothing and is refused below.
        if (unit != 1)
            text.remove_suffix(1);
    }
    uint64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Dividing the limit by the unit, rather than multiplying the count, keeps the test itself
    // from overflowing. With G the quotient is 4, so "4G" passes and "5G" is refused. The
    // comparison with `end` refuses trailing characters, as in "12x", which from_chars alone would
    // accept as 12.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() || count == 0 ||
        count > ADDRESS_SPACE / unit)
        return std::nullopt;
    return count * unit;
}

// Wraps ParseStrictAddress for every 32-bit number here, not only addresses: ApplyImageOption also
// reads the fill byte and the DfuSe IDs with it and applies their narrower limits afterwards. The
// end of the address space, 0x100000000, does not fit in this type, which is why ParseAddressSpan
// treats it apart.
std::optional<uint32_t> Address(std::string_view text) {
    uint32_t value = 0;
    if (!ParseStrictAddress(text, value))
        return std::nullopt;
    return value;
}

// Reads a plain decimal count: no sign, no spaces, no 0x, and no leading zero, so "0" is read but
// "08" is refused. Limits are left to the caller, such as 1 to 8 for the size of a stored length.
std::optional<unsigned> SmallNumber(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty() ||
        (text[0] == '0' && text.size() > 1))
        return std::nullopt;
    return value;
}

// Takes a trailing ":le" or ":be" off `text`; true for ":be".
bool ByteOrderSuffix(std::string_view& text) {
    // Without a suffix the answer is false as well, which makes little-endian the default. The
    // text is shortened in place, so callers must do this before they parse what stands in front
    // of the suffix.
    const bool big = text.ends_with(":be");
    if (big || text.ends_with(":le"))
        text.remove_suffix(3);
    return big;
}

// Every name is followed by a comma and a space, so the closing "or crc:..." continues the list
// without a special case for the last name.
std::string CatalogueNames() {
    std::string names;
    for (std::string_view name : ChecksumNames())
        names += std::string(name) + ", ";
    return names + "or crc:width=W,poly=P,...";
}

// The RANGE a stored value covers and the ADDR it is stored at, of a checksum or a length
// (`bad` names the word); the reason of a refusal.
std::optional<std::string> ParseStored(std::string_view rangeText, std::string_view where,
                                       const std::string& bad, AddressSpan& range,
                                       uint32_t& address) {
    // Both words are parsed before either result is written, so a refusal leaves `range` and
    // `address` as they were.
    const auto span = ParseAddressSpan(rangeText);
    if (!span)
        return bad + ": bad range '" + std::string(rangeText) + "' (START-END or START+LENGTH)";
    const auto at = Address(where);
    if (!at)
        return bad + ": bad address '" + std::string(where) + "'";
    range = *span;
    address = *at;
    return std::nullopt;
}

// ALGO:RANGE@ADDR[:le|:be], ALGO a catalogue name or crc:PARAMETERS; the reason of a refusal.
std::optional<std::string> ParseChecksum(std::string_view text, ChecksumRequest& request) {
    const std::string bad = "bad checksum '" + std::string(text) + "'";
    // The last '@' separates the address, while the range is looked for between the colon and this
    // '@'.
    const size_t at = text.rfind('@');
    const bool byParameters = text.starts_with("crc:");
    // The parameter form has a colon of its own after "crc", so the search starts behind it. In
    // "crc:width=16,poly=0x1021:0x0-0x100@0x100" the colon found is the one before the range, not
    // the one at index 3.
    const size_t colon = text.find(':', byParameters ? 4 : 0);
    // A colon after the '@' can only belong to the byte order, as in
    // "crc:width=16,poly=0x1021@0x100:be", so the range is missing. With no '@' at all, `at` is
    // npos, the largest size_t, and the next test catches it.
    if (byParameters && (colon == std::string_view::npos || at < colon))
        return bad + " (crc:width=W,poly=P[,init=I,refin=B,refout=B,xorout=X]:RANGE@ADDR[:le|:be])";
    if (colon == std::string_view::npos || at == std::string_view::npos || at < colon)
        return bad + " (ALGO:START-END@ADDR[:le|:be])";
    request.text = text;
    if (byParameters) {
        request.kind = ChecksumKind::Crc;
        // Index 4 is just past "crc:", and the length stops before the colon that opens the range,
        // so only the parameter list is handed over.
        if (auto reason = ParseCrcParameters(text.substr(4, colon - 4), request.crc))
            return bad + ": " + *reason;
    } else if (const auto kind = ChecksumByName(text.substr(0, colon))) {
        request.kind = *kind;
    } else {
        // The refusal lists the whole catalogue, so a misspelled name shows what could have been
        // written.
        return bad + ": unknown algorithm '" + std::string(text.substr(0, colon)) + "' (" +
               CatalogueNames() + ")";
    }
    std::string_view where = text.substr(at + 1);
    // Must come before ParseStored, which expects a bare address: "0x100:be" becomes "0x100" with
    // bigEndian true.
    request.bigEndian = ByteOrderSuffix(where);
    // In "ALGO:0x0-0x100@0x100:be" the colon is at 4 and the '@' at 14, so the range is the 9
    // characters from index 5, "0x0-0x100".
    return ParseStored(text.substr(colon + 1, at - colon - 1), where, bad, request.range,
                       request.address);
}

// RANGE@ADDR[:SIZE][:le|:be], SIZE 1 to 8 bytes (default 4); the reason of a refusal.
std::optional<std::string> ParseLength(std::string_view text, LengthRequest& request) {
    const std::string bad = "bad length '" + std::string(text) + "'";
    const size_t at = text.rfind('@');
    if (at == std::string_view::npos)
        return bad + " (RANGE@ADDR[:SIZE][:le|:be])";
    request.text = text;
    std::string_view where = text.substr(at + 1);
    // The byte order comes off first, because the size stands in front of it. "0x10:2:be" becomes
    // "0x10:2", which then splits into address 0x10 and size 2. Written the other way round,
    // "0x10:be:2" has no suffix to take off, and "be:2" is refused as a size.
    request.bigEndian = ByteOrderSuffix(where);
    if (const size_t colon = where.find(':'); colon != std::string_view::npos) {
        const auto size = SmallNumber(where.substr(colon + 1));
        // Eight is the widest field the option offers. When no size is written, the request keeps
        // the default it was made with.
        if (!size || *size < 1 || *size > 8)
            return bad + ": bad size '" + std::string(where.substr(colon + 1)) + "' (1 to 8 bytes)";
        request.size = *size;
        where = where.substr(0, colon);
    }
    return ParseStored(text.substr(0, at), where, bad, request.range, request.address);
}

// ADDR=HEXBYTES: two hexadecimal digits a byte; the reason of a refusal.
std::optional<std::string> ParseEdit(std::string_view text, ByteEdit& edit) {
    const std::string bad = "bad --set '" + std::string(text) + "'";
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return bad + " (ADDR=HEXBYTES)";
    const auto address = Address(text.substr(0, equals));
    if (!address)
        return bad + ": bad address '" + std::string(text.substr(0, equals)) + "'";
    const std::string_view hex = text.substr(equals + 1);
    const std::string badBytes = bad + ": bad bytes '" + std::string(hex) +
                                 "' (two hexadecimal digits a byte, such as 0102A0FF)";
    // An odd count would leave the last byte with one digit, and the loop below reads two
    // characters at a time without looking at the length again.
    if (hex.empty() || hex.size() % 2 != 0)
        return badBytes;
    edit.bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        uint8_t byte = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
        // The test of `end` catches a pair whose second character is no digit: from_chars reads
        // "1G" as 1 without an error but stops after one character.
        if (error != std::errc{} || end != hex.data() + i + 2)
            return badBytes;
        edit.bytes.push_back(byte);
    }
    // The sum is made in 64 bits so that it cannot wrap. One byte at 0xFFFFFFFF ends exactly at
    // the limit and is allowed; two bytes there are refused.
    if (*address + uint64_t{edit.bytes.size()} > ADDRESS_SPACE)
        return bad + ": the bytes run past the end of the address space";
    edit.address = *address;
    return std::nullopt;
}

} // namespace

namespace {

// An option's lines of the help: the option, then its text in a column of 29, wrapped before
// 92 characters.
std::string HelpLine(const std::string& option, const std::string& text) {
    // Columns count from the start of the line, the option's two leading spaces included. "--crop
    // RANGE" takes 14 of them and is padded with 15 more; an option that reaches column 29 puts
    // its text on the next line.
    constexpr size_t kColumn = 29, kWidth = 92;
    std::string lines = "  " + option;
    if (lines.size() >= kColumn)
        lines += "\n" + std::string(kColumn, ' ');
    else
        lines += std::string(kColumn - lines.size(), ' ');
    size_t used = kColumn;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(at, end - at);
        // `used` above kColumn means that the line already holds a word. A word too long for any
        // line is therefore written on one of its own instead of wrapping again and again. The 1
        // is the space before the word, and a line of exactly 92 characters still fits.
        if (used > kColumn && used + 1 + word.size() > kWidth) {
            lines += "\n" + std::string(kColumn, ' ');
            used = kColumn;
        }
        if (used > kColumn) {
            lines += ' ';
            ++used;
        }
        lines += word;
        used += word.size();
        // After the last word this goes one past the end of the text, which is what stops the
        // loop.
        at = end + 1;
    }
    return lines + "\n";
}

} // namespace

// Builds the help from the same format table that the checks use, so the format names, extensions
// and record limits follow the table. The defaults and limits written out in the strings do not
// follow anything: change them together with the code that applies them.
std::string ImageOptionHelp() {
    std::string extensions;
    for (const FormatRow& row : Formats()) {
        if (!row.write)
            continue;
        // The first writable format opens the parenthesis and later ones are set off by a
        // semicolon. The closing parenthesis is added where the text is used, in the --to line.
        extensions += extensions.empty() ? "(" : "; ";
        for (size_t i = 0; i < row.extensions.size(); ++i)
            extensions += (i ? ", ." : ".") + std::string(row.extensions[i]);
    }
    std::string records;
    for (const FormatRow& row : Formats()) {
        // Width 0 stands for no S-record address width given, as it does in CheckImageOptions; the
        // narrower widths get their own words in the --record-length text.
        if (row.options & OPTION_RECORD_LENGTH)
            records += std::string(records.empty() ? "" : ", ") + row.displayName + " 1 to " +
                       std::to_string(row.recordMax(0)) + " (default " +
                       std::to_string(row.recordDefault) + ")";
    }
    return HelpLine("--from " + FormatList(Readable, ListStyle::Choice),
                    "read every input as this format, whatever its content looks like (a BIN "
                    "image that starts with ':' or 'S' and a digit)") +
           HelpLine("--to " + FormatList(Writable, ListStyle::Choice),
                    "the output format, when OUT's extension does not tell it " + extensions +
                        ")") +
           HelpLine("--base ADDR", "where a BIN input without @ADDR starts") +
           HelpLine("--crop RANGE", "keep only the bytes (and start address) inside RANGE; "
                                    "repeatable, keeping what is inside any of them") +
           HelpLine("--exclude RANGE", "cut the bytes (and start address) inside RANGE out, "
                                       "after the crop; repeatable") +
           HelpLine("--fill BYTE", "fill the gaps of the cropped range (without --crop: from the "
                                   "lowest to the highest address) with BYTE") +
           HelpLine("--fill-range RANGE", "fill the gaps of RANGE instead") +
           HelpLine("--swap 2|4|8", "reverse the bytes of every 2-, 4- or 8-byte unit at an "
                                    "address multiple of its size, after the fill and before the "
                                    "checksums; data must fill whole units") +
           HelpLine("--record-length N", "data bytes per record, block or line: " + records +
                                             "; S-records of 2 and 3 address bytes hold up to "
                                             "252 and 251") +
           HelpLine("--srec-address-bytes 2|3|4",
                    "S1, S2 or S3 records (default: the fewest the highest address needs)") +
           HelpLine("--max-bin-size SIZE",
                    "the longest BIN output, lowest to highest address (default 128M); SIZE is "
                    "bytes, or with K, M or G, at most 4G") +
           HelpLine("--split", "one BIN per range of data, each named OUT-0xADDRESS.bin after "
                               "its first address (fw-0x100010C0.bin): flash and configuration "
                               "blocks far above it; every file is written or none") +
           HelpLine("--split-gap SIZE", "ranges closer than SIZE share a file, their gap filled "
                                        "with 0xFF (default 64K)") +
           HelpLine("--overlap error|first|last",
                    "bytes given twice with different values, by two inputs or inside one: "
                    "error (the default) refuses, first keeps the earlier bytes, last the later") +
           HelpLine("--uf2-family ID|NAME",
                    "read only this family's blocks of UF2 inputs, and name it in a UF2 output: "
                    "a published name (RP2040, RP2350_ARM_S, NRF52840, SAMD51, ESP32S3, "
                    "STM32F4, ...) or a number") +
           HelpLine("--word-width BITS",
                    "the words of a Verilog memory (8, 16, 32 or 64) or the elements of a C array "
                    "(8, 16 or 32); default 8") +
           HelpLine("--byte-order le|be",
                    "a word's first byte is its least (le, the default) or most significant") +
           HelpLine("--c-name NAME", "the C array's name, with NAME_address and NAME_length "
                                     "beside it (default image; several ranges: NAME_0, NAME_1, "
                                     "...)") +
           HelpLine("--c-const", "declare the C array and its symbols const") +
           HelpLine("--dfu-vendor ID", "the DfuSe suffix's USB vendor ID (default 0x0483)") +
           HelpLine("--dfu-product ID", "the DfuSe suffix's USB product ID (default 0xDF11)") +
           HelpLine("--dfu-device BCD", "the DfuSe suffix's device version (default 0xFFFF: any)") +
           HelpLine("--start-address ADDR", "the start record (type 05, S7/S8/S9) holds ADDR") +
           HelpLine("--no-start-address", "no start record (default: the ELF entry point or "
                                          "the input's own start record)") +
           HelpLine("--line-ending lf|crlf",
                    "how the lines of a text output end (default: CR LF for Intel HEX and "
                    "TI-TXT, LF for S-records)") +
           HelpLine("--hex-address linear|segment",
                    "extended linear (type 04, the default) or segment (type 02, up to 1 MiB) "
                    "address records") +
           HelpLine("--hex-word-addresses",
                    "Intel HEX addresses and counts are 16-bit words (TI C2000, dsPIC; srec_cat's "
                    "Intel-16): for a HEX output and every HEX input (inputs read --from hex "
                    "when OUT is no HEX file)") +
           HelpLine("--srec-header TEXT", "the text of the S0 record (default: none)") +
           HelpLine("--srec-count", "an S5 record counting the data records (S6 from 65536 on), "
                                    "refused when there are more than S6 counts (default: "
                                    "written when it fits)") +
           HelpLine("--no-srec-count", "no S5/S6 count record") +
           HelpLine("--checksum ALGO:RANGE@ADDR[:le|:be]",
                    "store the checksum of RANGE at ADDR, little-endian unless :be (the sums "
                    "read their words in the same order, a last odd byte as if a zero byte "
                    "completed its word); after crop and fill; repeatable. ALGO: " +
                        ChecksumCatalogueText() +
                        "; or crc:width=W,poly=P,init=I,refin=B,refout=B,xorout=X, any CRC of 8 "
                        "to 64 bits (B true or false; init, refin, refout and xorout default "
                        "to 0 and false)") +
           HelpLine("--length RANGE@ADDR[:SIZE][:le|:be]",
                    "store the length of RANGE (END - START) at ADDR in SIZE bytes (1 to 8, "
                    "default 4), little-endian unless :be; after fill, before the checksums; "
                    "repeatable") +
           HelpLine("--set ADDR=HEXBYTES",
                    "store the bytes (two hexadecimal digits each, such as 0102A0FF) at ADDR "
                    "over every input's, before crop and fill; repeatable, a later one winning") +
           "RANGE is START-END (END excluded) or START+LENGTH; ADDR and BYTE are 0x... "
           "hexadecimal or\n"
           "decimal. An input is told by its content (comment lines may come before the first "
           "record\n"
           "of a text format) or, when nothing else, a BIN image that needs @ADDR or --base.\n" +
           "IN@+OFFSET or IN@-OFFSET moves every address of any input (a BIN one from --base, "
           "else 0).\n";
}

// Names must match exactly: there are no abbreviations and no "--name=value" form. Callers ask
// this first, because ApplyImageOption itself does not refuse a name it doesn't know.
ImageOptionKind ImageOptionOf(std::string_view name, bool merge) {
    for (const OptionSpec& spec : kOptions) {
        if (name == spec.name && (merge || !spec.mergeOnly))
            return spec.kind;
    }
    return ImageOptionKind::None;
}

// Reads both forms of a range into a start and an excluded end. "0x1000-0x1200" and "0x1000+0x200"
// give the same span, 0x1000 up to 0x1200.
std::optional<AddressSpan> ParseAddressSpan(std::string_view text) {
    const size_t split = text.find_first_of("-+");
    if (split == std::string_view::npos)
        return std::nullopt;
    const auto start = Address(text.substr(0, split));
    const std::string_view rest = text.substr(split + 1);
    // END is excluded: the range up to the last address ends at 0x100000000.
    const bool toTheEnd = text[split] == '-' && (rest == "0x100000000" || rest == "4294967296");
    // Wider than an address, since an excluded end can be 0x100000000, one more than 32 bits hold.
    // That end is recognised by its two exact spellings and only after '-'; every other number
    // goes through Address.
    std::optional<uint64_t> second;
    if (toTheEnd)
        second = ADDRESS_SPACE;
    else if (const auto address = Address(rest))
        second = *address;
    if (!start || !second)
        return std::nullopt;
    // Widening the start before adding keeps the sum from wrapping: 0xFFFFFF00+0x100 ends at
    // 0x100000000, not at 0.
    const uint64_t end = text[split] == '+' ? uint64_t{*start} + *second : *second;
    // Refuses empty and reversed ranges, so a span from here holds at least one byte: both
    // 0x100-0x100 and 0x100+0 give nullopt.
    if (end <= *start)
        return std::nullopt;
    return AddressSpan{*start, end};
}

// Parses the value for one named option and stores it. Ranges of --crop and --exclude, checksums,
// lengths and edits are appended in the order given; for most others a repeated option replaces
// the earlier value. Only what can be judged from the one option is checked here, apart from the
// two S-record count flags; the rest waits for CheckImageOptions.
std::optional<std::string> ApplyImageOption(std::string_view name, std::string_view value,
                                            ImageRecipe& options) {
    const std::string given = std::string(name) + " " + std::string(value);
    if (name == "--uf2-family") {
        options.uf2Family = Uf2FamilyOf(value);
        if (!options.uf2Family)
            return "unknown UF2 family '" + std::string(value) +
                   "' (a family's published name, such as RP2040, or its number)";
    } else if (name == "--to") {
        const FormatRow* row = FormatNamed(value);
        // Knowing the format is not enough: one that can be read but has no writer is refused as
        // an output.
        if (!row || !row->write)
            return "--to takes " + FormatList(Writable);
        options.to = row->format;
    } else if (name == "--base" || name == "--start-address") {
        const auto address = Address(value);
        if (!address)
            return "bad address in '" + given + "'";
        (name == "--base" ? options.base : options.startAddress) = address;
    } else if (name == "--crop" || name == "--exclude" || name == "--fill-range") {
        const auto span = ParseAddressSpan(value);
        if (!span)
            return "bad range in '" + given + "' (START-END or START+LENGTH)";
        if (name == "--fill-range")
            options.fillRange = span;
        else
            (name == "--crop" ? options.crop : options.exclude).push_back(*span);
    } else if (name == "--swap") {
        const auto unit = SmallNumber(value);
        if (!unit || (*unit != 2 && *unit != 4 && *unit != 8))
            return "--swap takes 2, 4 or 8 (the bytes of a unit)";
        options.swap = *unit;
    } else if (name == "--fill") {
        const auto byte = Address(value);
        // The limit must be tested before the cast below, which would otherwise turn 0x1FF into
        // 0xFF without a word.
        if (!byte || *byte > 0xFF)
            return "bad byte in '" + given + "' (0 to 255 or 0x00 to 0xFF)";
        options.fill = static_cast<uint8_t>(*byte);
    } else if (name == "--record-length") {
        const auto length = SmallNumber(value);
        // Only the form is checked. The highest length depends on the output format and the
        // address width, which may come from later options, so even 0 passes here and is refused
        // by CheckImageOptions.
        if (!length)
            return "--record-length takes a number of bytes";
        options.recordLength = length;
    } else if (name == "--srec-address-bytes") {
        const auto bytes = SmallNumber(value);
        if (!bytes || *bytes < 2 || *bytes > 4)
            return "--srec-address-bytes takes 2, 3 or 4";
        options.srecAddressBytes = *bytes;
    } else if (name == "--no-start-address") {
        options.noStartAddress = true;
    } else if (name == "--checksum") {
        ChecksumRequest request;
        // The request is appended only after it has parsed fully, so a half-filled one never
        // reaches the recipe.
        if (auto reason = ParseChecksum(value, request))
            return reason;
        options.checksums.push_back(request);
    } else if (name == "--length") {
        LengthRequest request;
        if (auto reason = ParseLength(value, request))
            return reason;
        options.lengths.push_back(request);
    } else if (name == "--set") {
        ByteEdit edit;
        if (auto reason = ParseEdit(value, edit))
            return reason;
        options.edits.push_back(edit);
    } else if (name == "--max-bin-size") {
        const auto size = SizeOf(value);
        if (!size)
            return "--max-bin-size takes 1 to 4G (bytes, or a number with K, M or G)";
        options.maxBinSize = *size;
    } else if (name == "--word-width") {
        const auto bits = SmallNumber(value);
        if (!bits || (*bits != 8 && *bits != 16 && *bits != 32 && *bits != 64))
            return "--word-width takes 8, 16, 32 or 64";
        options.wordBits = bits;
    } else if (name == "--byte-order") {
        if (value != "le" && value != "be")
            return "--byte-order takes le or be";
        // An explicit "le" stores false instead of leaving the field empty, so CheckImageOptions
        // can tell that the option was given and refuse it for a format without words.
        options.bigEndian = value == "be";
    } else if (name == "--c-name") {
        if (!IsCIdentifier(value))
            return "--c-name takes a C identifier (letters, digits and '_', not first a digit)";
        options.cName = std::string(value);
    } else if (name == "--c-const") {
        options.cConst = true;
    } else if (name == "--dfu-vendor" || name == "--dfu-product" || name == "--dfu-device") {
        const auto id = Address(value);
        // The IDs are 16-bit fields, so the limit is tested before the narrowing cast. Decimal and
        // hexadecimal both work: 1155 and 0x0483 are the same vendor.
        if (!id || *id > 0xFFFF)
            return std::string(name) + " takes 0 to 0xFFFF";
        (name == "--dfu-vendor"    ? options.dfuVendor
         : name == "--dfu-product" ? options.dfuProduct
                                   : options.dfuDevice) = static_cast<uint16_t>(*id);
    } else if (name == "--line-ending") {
        if (value != "lf" && value != "crlf")
            return "--line-ending takes lf or crlf";
        options.lineEnding = value == "lf" ? LineEnding::Lf : LineEnding::CrLf;
    } else if (name == "--hex-address") {
        if (value != "linear" && value != "segment")
            return "--hex-address takes linear or segment";
        options.hexAddressing = value == "linear" ? HexAddressing::Linear : HexAddressing::Segment;
    } else if (name == "--hex-word-addresses") {
        options.hexWordAddresses = true;
    } else if (name == "--srec-header") {
        // An empty text passes and sets the header to an empty string, which is not the same as
        // leaving the option out.
        const bool printable =
            std::all_of(value.begin(), value.end(), [](char c) { return c >= ' ' && c <= '~'; });
        if (!printable || value.size() > SREC_MAX_HEADER)
            return "--srec-header takes up to " + std::to_string(SREC_MAX_HEADER) +
                   " printable ASCII characters";
        options.srecHeader = std::string(value);
    } else if (name == "--srec-count" || name == "--no-srec-count") {
        const bool counted = name == "--srec-count";
        // The flags share one optional, so a conflict has to be caught here, before the second
        // overwrites the first. Repeating the same flag is harmless.
        if (options.srecCount && *options.srecCount != counted)
            return "--srec-count and --no-srec-count exclude each other";
        options.srecCount = counted;
    } else if (name == "--split") {
        options.split = true;
    } else if (name == "--split-gap") {
        const auto size = SizeOf(value);
        if (!size)
            return "--split-gap takes 1 to 4G (bytes, or a number with K, M or G)";
        options.splitGap = *size;
    } else if (name == "--overlap") {
        if (value == "error")
            options.overlap = OverlapPolicy::Error;
        else if (value == "first")
            options.overlap = OverlapPolicy::First;
        else if (value == "last")
            options.overlap = OverlapPolicy::Last;
        else
            return "--overlap takes error, first or last";
    }
    // Also reached by a name that no branch knows, with nothing changed. That is why
    // ApplyImageWords asks ImageOptionOf first.
    return std::nullopt;
}

ImageInput ParseImageInput(std::string_view operand) {
    const size_t at = operand.rfind('@');
    // An '@' in front of everything would leave an empty path, so "@0x10" is taken as a file name.
    if (at != std::string_view::npos && at > 0) {
        ImageInput input{std::string(operand.substr(0, at))};
        const std::string_view place = operand.substr(at + 1);
        if (const auto address = Address(place)) {
            input.address = address;
            return input;
        }
        // The empty test guards substr(1), which throws on an empty view, and also the place[0]
        // below, since `distance` is then empty.
        const auto distance = place.empty() ? std::nullopt : Address(place.substr(1));
        if (distance && (place[0] == '+' || place[0] == '-')) {
            // Widened to 64 bits before the sign is applied, so any 32-bit distance can be
            // negative: "@-0x80000000" gives -2147483648.
            input.offset = place[0] == '+' ? int64_t{*distance} : -int64_t{*distance};
            return input;
        }
    }
    return {std::string(operand)};
}

// Writes an offset in the form ParseImageInput reads: -256 becomes "@-0x00000100", and zero
// "@+0x00000000". The number is padded to eight digits but grows when it needs more.
std::string OffsetWord(int64_t offset) {
    // Room for the longest result: '@', the sign, "0x", 16 digits and the closing zero make 21
    // characters.
    char text[24];
    std::snprintf(
        text, sizeof text, "@%c0x%08llX", offset < 0 ? '-' : '+',
        static_cast<unsigned long long>(offset < 0 ? -uint64_t(offset) : uint64_t(offset)));
    return text;
}

// Checks the rules that need the whole recipe, after all options, the output and the inputs are
// set. It changes nothing and gives the first reason found. The order matters: the output format
// is settled early, and the later tests rely on its row.
std::optional<std::string> CheckImageOptions(const ImageRecipe& options) {
    if (options.fillRange && !options.fill)
        return "--fill-range needs --fill BYTE";
    if (options.startAddress && options.noStartAddress)
        return "--start-address and --no-start-address exclude each other";
    const FormatRow* named = FormatOfExtension(options.output);
    // A --to wins over the extension, which is then not consulted. Without it, the extension must
    // belong to a format that can be written.
    if (!options.to && !(named && named->write))
        return "can't tell the output format from '" + options.output + "': give --to " +
               FormatList(Writable);
    const FormatRow& row = OutputFormat(options);
    // "Given" means different from the default of a fresh recipe, so writing the default gap
    // without --split is let through. The same holds for --max-bin-size below.
    if (options.splitGap != ImageRecipe{}.splitGap && !options.split)
        return "--split-gap needs --split";
    if (options.split && row.format != ImageFormat::Bin)
        return std::string("--split applies to outputs as BIN, not as ") + row.displayName;
    // One entry per row of kFormatOptions, in the same order. The two last entries compare an
    // optional with true and with false, and an empty optional equals neither, so no count flag
    // means neither is given.
    const bool given[] = {options.recordLength.has_value(), options.srecAddressBytes != 0,
                          options.maxBinSize != MAX_IMAGE_SIZE,
                          // The words, the C array and the DfuSe suffix.
                          options.wordBits.has_value(), options.bigEndian.has_value(),
                          options.cName.has_value(), options.cConst, options.dfuVendor.has_value(),
                          options.dfuProduct.has_value(), options.dfuDevice.has_value(),
                          // Record formatting.
                          options.lineEnding.has_value(), options.hexAddressing.has_value(),
                          options.hexWordAddresses, options.srecHeader.has_value(),
                          options.srecCount == true, options.srecCount == false};
    // Catches an entry added on one side only. It compares counts, not order, so swapped entries
    // would compile and blame the wrong option.
    static_assert(std::size(given) == std::size(kFormatOptions));
    for (size_t i = 0; i < std::size(kFormatOptions); ++i) {
        const FormatOption bit = kFormatOptions[i].bit;
        // An option of a format's reader applies to inputs read --from as that format.
        const bool read = std::any_of(
            options.inputs.begin(), options.inputs.end(), [bit](const ImageInput& input) {
                // Only an input with an explicit format counts; one whose format is left to be
                // told by its content does not make a reader's option acceptable.
                return input.format && (RowOf(*input.format).readOptions & bit);
            });
        const auto reads = [bit](const FormatRow& row) { return row.readOptions & bit; };
        // An option passes when the output's format has its bit or when an input's reader uses it.
        // So --hex-word-addresses is accepted for a BIN output if an input is read --from hex, and
        // refused if none is.
        if (given[i] && !(row.options & bit) && !read)
            return std::string(kFormatOptions[i].name) + " applies to outputs as " +
                   FormatList([bit](const FormatRow& row) { return row.options & bit; },
                              ListStyle::DisplayNames) +
                   (FormatList(reads).empty()
                        ? ""
                        : " and to inputs read --from " + FormatList(reads, ListStyle::Choice)) +
                   ", not as " + row.displayName;
    }
    // The general list of widths was checked when the option was applied; this adds the format's
    // own limit, as 64 bits suit a Verilog memory but not a C array.
    if (options.wordBits && *options.wordBits > row.wordBitsMax)
        return "--word-width takes at most " + std::to_string(row.wordBitsMax) + " for " +
               row.displayName;
    // Records of word addresses hold whole words.
    if (options.hexWordAddresses && (row.options & OPTION_HEX_WORD_ADDRESSES) &&
        options.recordLength.value_or(row.recordDefault) % 2 != 0)
        return "--record-length takes an even number of bytes with --hex-word-addresses";
    // Checked only when given; the format's default is taken as it is.
    if (options.recordLength) {
        // The width the writer will use: given, or told by the output's extension.
        const unsigned width = WriteOptions(options).srecAddressBytes;
        // With S-records a wider address leaves less room for data: 252 bytes with 2 address
        // bytes, 251 with 3. The refusal therefore names the width if there is one, or points to
        // --srec-address-bytes 2 when that would allow more.
        const unsigned most = row.recordMax(width);
        if (*options.recordLength < 1 || *options.recordLength > most)
            return "--record-length takes 1 to " + std::to_string(most) + " for " +
                   row.displayName +
                   (width                     ? " of " + std::to_string(width) + " address bytes"
                    : most < row.recordMax(2) ? " (up to " + std::to_string(row.recordMax(2)) +
                                                    " with --srec-address-bytes 2)"
                                              : "");
    }
    return std::nullopt;
}

// Applies a list of words in order and stops at the first refusal; options applied before it stay
// in `options`. The rules across options are not checked here, so a caller still has to run
// CheckImageOptions.
std::optional<std::string> ApplyImageWords(const std::vector<std::string>& words,
                                           ImageRecipe& options) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& name = words[i];
        const ImageOptionKind kind = ImageOptionOf(name, true);
        if (kind == ImageOptionKind::None)
            return "'" + name + "' is no option of merge";
        std::string_view value;
        if (kind == ImageOptionKind::Valued) {
            // Steps onto the value, so the loop's own increment then moves to the next option. The
            // value is taken even if it looks like an option: "--srec-header --split" sets the
            // header to "--split" and splits nothing.
            if (++i == words.size())
                return name + " takes a value";
            value = words[i];
        }
        if (auto reason = ApplyImageOption(name, value, options))
            return reason;
    }
    return std::nullopt;
}

// Gives the published values of an option that has a catalogue, each a name with its number. An
// empty list means that the option has none here, not that its value is free.
std::vector<OptionChoice> OptionChoices(std::string_view option) {
    std::vector<OptionChoice> choices;
    if (option == "--uf2-family") {
        for (const Uf2Family& family : Uf2Families())
            choices.push_back({family.name, family.id});
    }
    return choices;
}
