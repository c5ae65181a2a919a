/*
 * Compares two firmware images address by address and prints the differences as text or JSON.
 * CompareFiles checks both paths, reads each file into a MemoryImage, lets CompareImages find the
 * differing ranges and hands them to Text or Json. Each step that fails ends the run with its own
 * Outcome, and no report is printed unless both files were read. RunCompare passes the final
 * Outcome on in the form that compare's exit status needs.
 */
#include "compare_command.h"

#include "core/path_checks.h"
#include "core/text_and_streams.h"
#include "image/image_inputs.h"
#include "json_writer.h"
#include "memory/image_compare.h"
#include "stop_signals.h"

#include <cinttypes>
#include <new>

namespace {

using Kind = ImageDifference::Kind;

// A side's first bytes of a difference (the engine keeps them for both sides), as hexadecimal
// pairs joined by `separator`, with " ..." after them when the span holds more.
std::string FirstBytes(const ImageDifference& difference, const uint8_t* bytes,
                       const char* separator) {
    std::string text;
    for (int i = 0; i < difference.shown(); ++i)
        text += Format("%s%02X", text.empty() ? "" : separator, bytes[i]);
    const uint64_t length = difference.span.end - difference.span.start;
    // The separator also decides about the ellipsis. With 2 of 5 bytes kept, " " gives "0A 1B ..."
    // for the text report, while "" gives a bare "0A1B", so that the JSON value holds nothing but
    // digits.
    return uint64_t(difference.shown()) < length && *separator ? text + " ..." : text;
}

// Reads one side into `image` and turns the ways it can end into an Outcome. After a failure the
// caller must not use `image`, which may be partly filled.
Outcome Read(const ImageInput& input, const ImageRecipe& recipe, MemoryImage& image) {
    ResultDetail detail;
    ResultCode code = CONV_OK;
    try {
        code = ReadImageInput(input, ReadOptions(recipe), image, StopFlag(), &detail);
    } catch (const std::bad_alloc&) {
        // Named by the file being read, which the program's own catch could not tell.
        return Outcome::DataTooBig(input.path);
    }
    // A read that was interrupted also returns an error code, so a pending signal is looked at
    // first and reported as a stop. A read that finished with CONV_OK counts as done even if a
    // signal has arrived since.
    if (code != CONV_OK && StopSignal() != 0)
        return Outcome::Stopped(input.path, StopSignal());
    return Outcome::Of(input.path, code, detail);
}

// Holds references only, so the paths and images must outlive it; CompareFiles keeps them until
// the report is written.
struct Sides {
    const std::string& a;
    const std::string& b;
    const MemoryImage& imageA;
    const MemoryImage& imageB;
};

std::string Text(const Sides& sides, const std::vector<ImageDifference>& differences) {
    std::string text;
    // Indexed by the value of Kind, so another kind in that enum would need longer arrays as well
    // as a case in the switch.
    uint64_t counts[3] = {}, bytes[3] = {};
    for (const ImageDifference& difference : differences) {
        const AddressSpan span = difference.span;
        const uint64_t length = span.end - span.start;
        counts[static_cast<int>(difference.kind)] += 1;
        bytes[static_cast<int>(difference.kind)] += length;
        // The end of a span lies one past its last byte, hence the -1 in print: a span from 0x1000
        // to 0x1010 shows as 0x00001000-0x0000100F with 0x10 bytes.
        text += Format("0x%08" PRIX64 "-0x%08" PRIX64 "  0x%" PRIX64 " bytes  ", span.start,
                       span.end - 1, length);
        switch (difference.kind) {
        case Kind::Differ:
            text += "differ: " + sides.a + ": " + FirstBytes(difference, difference.ours, " ") +
                    ", " + sides.b + ": " + FirstBytes(difference, difference.theirs, " ");
            break;
        case Kind::OnlyThis:
            text += "only in " + sides.a + ": " + FirstBytes(difference, difference.ours, " ");
            break;
        case Kind::OnlyOther:
            text += "only in " + sides.b + ": " + FirstBytes(difference, difference.theirs, " ");
            break;
        }
        text += "\n";
    }
    // With no difference both images hold the same bytes, so the count of A stands for both.
    if (differences.empty())
        return sides.a + " and " + sides.b + " hold the same bytes at the same addresses (0x" +
               Format("%" PRIX64, sides.imageA.byteCount()) + " bytes)\n";
    // Gives one piece of the summary with a leading comma, such as ", 1 range only in b.bin (0x4
    // bytes)", or nothing for a kind that did not occur.
    auto part = [&](Kind kind, const std::string& what) {
        const int k = static_cast<int>(kind);
        return counts[k] == 0
                   ? std::string()
                   : Format(", %" PRIu64 " %s", counts[k], counts[k] == 1 ? "range" : "ranges") +
                         " " + what + Format(" (0x%" PRIX64 " bytes)", bytes[k]);
    };
    const std::string parts = part(Kind::Differ, "differing") +
                              part(Kind::OnlyThis, "only in " + sides.a) +
                              part(Kind::OnlyOther, "only in " + sides.b);
    // Drops the comma and space before the first piece, whichever kind that is. At least one piece
    // exists, because the case without differences has returned above.
    return text + sides.a + " and " + sides.b + " differ: " + parts.substr(2) + "\n";
}

// Takes the same parameters as Text so that CompareFiles can choose between the two. Equal images
// give "same" as true and an empty "differences" array.
std::string Json(const Sides& sides, const std::vector<ImageDifference>& differences) {
    JsonWriter json;
    json.BeginObject();
    json.Key("a").String(sides.a);
    json.Key("b").String(sides.b);
    json.Key("same").Bool(differences.empty());
    json.Key("differences").BeginArray();
    for (const ImageDifference& difference : differences) {
        const AddressSpan span = difference.span;
        json.BeginObject();
        // The names refer to the keys "a" and "b" above and not to the paths. A range held by one
        // side has the bytes of that side alone.
        json.Key("kind").String(difference.kind == Kind::Differ     ? "differ"
                                : difference.kind == Kind::OnlyThis ? "onlyA"
                                                                    : "onlyB");
        json.Key("start").Number(span.start);
        json.Key("length").Number(span.end - span.start);
        // The first bytes of each side that holds the range, as hexadecimal text.
        if (difference.kind != Kind::OnlyOther)
            json.Key("aBytes").String(FirstBytes(difference, difference.ours, ""));
        if (difference.kind != Kind::OnlyThis)
            json.Key("bBytes").String(FirstBytes(difference, difference.theirs, ""));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return json.text() + "\n";
}

Outcome CompareFiles(const Invocation& invocation) {
    const ImageRecipe& recipe = invocation.image;
    // Both files are checked before either is read: a refused B costs no reading of A.
    for (const ImageInput& input : recipe.inputs) {
        ResultDetail refused;
        if (ResultCode code = CheckSource(input.path, SourceKinds::RegularFilesOnly, &refused))
            return Outcome::Of(input.path, code, refused);
    }
    MemoryImage images[2];
    for (int side = 0; side < 2; ++side) {
        // The indexes rely on the two operands that the command line demands for compare. If A
        // can't be read, B is not read at all.
        if (Outcome read = Read(recipe.inputs[side], recipe, images[side]); !read.succeeded())
            return read;
    }
    const std::vector<ImageDifference> differences = CompareImages(images[0], images[1]);
    const Sides sides{recipe.inputs[0].path, recipe.inputs[1].path, images[0], images[1]};
    // A report that could not be written outranks the result of the comparison; otherwise the exit
    // status would speak for output the user never got.
    if (Outcome written = WriteStandardOutput((invocation.json ? Json : Text)(sides, differences));
        !written.succeeded())
        return written;
    return differences.empty() ? Outcome::Success() : Outcome::Different();
}

} // namespace

// Sends every result through Outcome::Trouble at this one place. The help promises status 1 for
// images that differ and 2 for a file that can't be read, so a failure here must not end like a
// difference.
Outcome RunCompare(const Invocation& invocation) {
    return Outcome::Trouble(CompareFiles(invocation));
}
