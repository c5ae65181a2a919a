/*
 * Reads UF2 files into a memory image and writes images as UF2 blocks. Reading is one pass in
 * large chunks: the reader checks each 512-byte block and stores the data of one family as it
 * comes, while missing blocks or an open choice of family can only be refused after the last one.
 * A refused read can therefore leave data in the image. Writing cuts the image at multiples of the
 * payload size, and the size calculation counts the same cuts, which gives the total that each
 * block must carry before the first is written.
 */
#include "formats/uf2/uf2_image.h"
#include "core/limits.h"

#include "core/text_and_streams.h"
#include "formats/uf2/uf2_families.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kMagicStart0 = 0x0A324655; // "UF2\n"
constexpr uint32_t kMagicStart1 = 0x9E5D5157;
constexpr uint32_t kMagicEnd = 0x0AB16F30;

constexpr uint32_t kNotMainFlash = 0x00000001;
constexpr uint32_t kFileContainer = 0x00001000;
constexpr uint32_t kFamilyPresent = 0x00002000;
constexpr uint32_t kMd5Present = 0x00004000;    // a checksum of a flash range after the data
constexpr uint32_t kExtensionTags = 0x00008000; // tags after the data
// A block with a flag outside this set is refused. The checksum and tag flags are let through, but
// what they announce is not read.
constexpr uint32_t kKnownFlags =
    kNotMainFlash | kFileContainer | kFamilyPresent | kMd5Present | kExtensionTags;

// Byte offsets in a block.
constexpr size_t kFlags = 8, kAddress = 12, kPayload = 16, kNumber = 20, kTotal = 24, kFamily = 28,
                 kData = 32, kEnd = 508;

// Whole blocks read or written with one call.
constexpr size_t kChunk = 128 * UF2_BLOCK_SIZE;

// Built byte by byte, so neither the host's byte order nor the alignment of `bytes` matters: 55 46
// 32 0A gives 0x0A324655. Widening before the shift keeps the top byte out of the sign bit of an
// int.
uint32_t Le32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

void PutLe32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// "RP2040 (0xE48BFF56)", or the number alone for a family without a published name.
std::string FamilyText(uint32_t id) {
    const char* name = Uf2FamilyName(id);
    return name != nullptr ? Format("%s (0x%08" PRIX32 ")", name, id) : Format("0x%08" PRIX32, id);
}

// "family A", "families A and B", "families A, B and C".
std::string FamiliesText(const std::vector<uint32_t>& ids) {
    // `ids` must not be empty, or the text would end after "families "; the callers see to that.
    std::string text = ids.size() == 1 ? "family " : "families ";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            text += i + 1 == ids.size() ? " and " : ", ";
        text += FamilyText(ids[i]);
    }
    return text;
}

// The block numbers seen, as disjoint spans [first, end): blocks in order keep one span.
class BlockNumbers {
public:
    // Adds `number`; false when it was there.
    bool Add(uint32_t number) {
        // The first span that starts above `number`. Only the span before it can hold the number
        // or end right at it.
        auto after = spans_.upper_bound(number);
        if (after != spans_.begin() && std::prev(after)->second > number)
            return false;
        // 64 bits wide, because the end after number 0xFFFFFFFF does not fit in 32.
        const uint64_t end = uint64_t{number} + 1;
        // The number extends the span below and may close the gap to the one above: with [0, 3)
        // and [4, 6), adding 3 gives [0, 4) and then [0, 6).
        if (after != spans_.begin() && std::prev(after)->second == number) {
            auto before = std::prev(after);
            before->second = end;
            if (after != spans_.end() && after->first == end) {
                before->second = after->second;
                spans_.erase(after);
            }
        } else if (after != spans_.end() && after->first == end) {
            // A map key can't be changed, so the span is taken out and put back with the lower
            // start. Its end is read first, as erase invalidates the iterator.
            const uint64_t joinedEnd = after->second;
            spans_.erase(after);
            spans_.emplace(number, joinedEnd);
        } else {
            spans_.emplace(number, end);
        }
        return true;
    }
    // The first span of numbers below `total` not seen, as [first, last]; none when all are.
    std::optional<std::pair<uint64_t, uint64_t>> FirstGap(uint64_t total) const {
        // Touching spans are joined by Add, so only a span that starts at 0 can move `next`.
        uint64_t next = 0;
        for (const auto& [first, end] : spans_) {
            if (first > next)
                break;
            next = end;
        }
        if (next >= total)
            return std::nullopt;
        // `next` is below `total`, which comes from a 32-bit field, so the cast loses nothing.
        // With [0, 3) and [5, 6) of 8 the gap found is 3 to 4; without a later span it runs to
        // total - 1.
        const auto after = spans_.upper_bound(static_cast<uint32_t>(next));
        return std::pair{next, (after == spans_.end() ? total : after->first) - 1};
    }

private:
    // From the first number of a span to one past its last; at least one unseen number lies
    // between two spans.
    std::map<uint32_t, uint64_t> spans_;
};

// One pass over the blocks of a file: checks each, keeps the data of the family read.
class Uf2Reader {
public:
    // Image, layout and repeated-bytes rule are kept by reference and must outlive the reader.
    Uf2Reader(MemoryImage& image, std::optional<uint32_t> asked, Uf2Layout& layout,
              const RepeatedBytes& repeated)
        : image_(image), asked_(asked), layout_(layout), repeated_(repeated) {}

    // Takes block `index` of the file; gives why it is refused, "" when it is not.
    std::string Block(const uint8_t* bytes, uint64_t index) {
        const uint32_t flags = Le32(bytes + kFlags);
        const uint32_t address = Le32(bytes + kAddress);
        const uint32_t payload = Le32(bytes + kPayload);
        const uint32_t number = Le32(bytes + kNumber);
        const uint32_t total = Le32(bytes + kTotal);
        // The magics are judged before the other fields, so that a file of another kind is refused
        // for its magic and not for a senseless payload or flag.
        if (const uint32_t magic = Le32(bytes); magic != kMagicStart0)
            return Format("first magic 0x%08" PRIX32 ", a UF2 block has 0x%08" PRIX32, magic,
                          kMagicStart0);
        if (const uint32_t magic = Le32(bytes + 4); magic != kMagicStart1)
            return Format("second magic 0x%08" PRIX32 ", a UF2 block has 0x%08" PRIX32, magic,
                          kMagicStart1);
        if (const uint32_t magic = Le32(bytes + kEnd); magic != kMagicEnd)
            return Format("final magic 0x%08" PRIX32 ", a UF2 block has 0x%08" PRIX32, magic,
                          kMagicEnd);
        if ((flags & ~kKnownFlags) != 0)
            return Format("unknown flags 0x%08" PRIX32, flags & ~kKnownFlags);
        if ((flags & kFileContainer) != 0)
            return "a file container block (flag 0x00001000), not a flash image";
        // This bound has to come before the store below, which reads as many bytes as the block
        // itself claims.
        if (payload < 1 || payload > UF2_MAX_PAYLOAD)
            return Format("payload of %" PRIu32 " bytes, a block holds 1 to %u", payload,
                          UF2_MAX_PAYLOAD);

        std::optional<uint32_t> family;
        if ((flags & kFamilyPresent) != 0)
            family = Le32(bytes + kFamily);
        // Has to run before the choice below: on the first block it sets firstGroup_, which that
        // choice compares with.
        NoteGroup(family);
        // Two empty optionals are equal, so a file that begins with unflagged blocks has those
        // read when no family is asked for. When one is asked for, an unflagged block does not
        // match it and is skipped.
        const bool read = asked_ ? family == asked_ : family == firstGroup_;
        if (!read) {
            ++layout_.skipped;
            return {};
        }

        // Numbers and totals are checked only within the family read; blocks of others have
        // returned above, so their own numbering can't clash with it.
        if (!readStarted_) {
            readStarted_ = true;
            readFamily_ = family;
            total_ = total;
            totalFrom_ = index;
        } else if (total != total_) {
            return Format("total %" PRIu32 ", block %" PRIu64 " said %" PRIu32, total, totalFrom_,
                          total_);
        }
        if (number >= total_)
            return Format("block number %" PRIu32 ", the total is %" PRIu32, number, total_);
        if (!numbers_.Add(number))
            return Format("block number %" PRIu32 " comes twice", number);

        // Skipped only after its number is noted: the block counts towards the total, and Finish
        // would otherwise report it missing.
        if ((flags & kNotMainFlash) != 0) {
            ++layout_.skipped;
            return {};
        }
        // Added in 64 bits, since a 32-bit sum would wrap: 256 bytes at 0xFFFFFF00 just fit, 257
        // are refused.
        if (uint64_t{address} + payload > ADDRESS_SPACE)
            return Format("data at 0x%08" PRIX32 " runs past 0xFFFFFFFF", address);
        // Once two kept blocks differ the value stays 0, because a payload is at least 1 and can't
        // equal it again.
        if (keptBlocks_++ == 0)
            payload_ = payload;
        else if (payload != payload_)
            payload_ = 0;
        std::string reason;
        StoreInputBytes(image_, address, bytes + kData, payload, repeated_, reason);
        return reason;
    }

    // After the last block: gives why the file as a whole is refused, "" when it is not.
    std::string Finish() {
        layout_.payload = payload_;
        // Data of the first group is already in the image by now, but taking it silently would
        // hide the others. Unflagged blocks count as a group of their own.
        if (!asked_ && groups_ > 1) {
            std::string held = layout_.families.empty() ? "" : FamiliesText(layout_.families);
            if (unflagged_)
                held += held.empty() ? "blocks without a family ID" : " and blocks without one";
            return "the file holds " + held + ": pick one with --uf2-family";
        }
        // Without a family asked for, the first block matches itself and starts the read. So
        // asked_ holds a value here, provided Block has run at least once; ReadUf2Image refuses an
        // empty file before it calls this.
        if (!readStarted_ && layout_.families.empty())
            return "the file names no family, " + FamilyText(*asked_) + " was asked for";
        if (!readStarted_)
            return "the file holds no blocks of " + FamiliesText({*asked_}) + ", only of " +
                   FamiliesText(layout_.families);
        if (const auto gap = numbers_.FirstGap(total_)) {
            const std::string of = readFamily_ ? " of " + FamiliesText({*readFamily_}) : "";
            if (gap->first == gap->second)
                return Format("block %" PRIu64 " of %" PRIu32 "%s is missing", gap->first, total_,
                              of.c_str());
            return Format("blocks %" PRIu64 " to %" PRIu64 " of %" PRIu32 "%s are missing",
                          gap->first, gap->second, total_, of.c_str());
        }
        return {};
    }

private:
    // Counts the family of a block (none: no family flag) among those the file holds.
    void NoteGroup(std::optional<uint32_t> family) {
        if (groups_ == 0)
            firstGroup_ = family;
        if (!family) {
            // Unflagged blocks make one group together, however many there are.
            groups_ += unflagged_ ? 0 : 1;
            unflagged_ = true;
        } else if (std::ranges::find(layout_.families, *family) == layout_.families.end()) {
            layout_.families.push_back(*family);
            ++groups_;
        }
    }

    MemoryImage& image_;
    const std::optional<uint32_t> asked_;
    Uf2Layout& layout_;
    const RepeatedBytes& repeated_;
    // The families seen: none while groups_ is 0.
    size_t groups_ = 0;
    bool unflagged_ = false;
    std::optional<uint32_t> firstGroup_; // read when no family is asked for
    // The numbering of the family read.
    bool readStarted_ = false;
    std::optional<uint32_t> readFamily_;
    uint32_t total_ = 0;
    uint64_t totalFrom_ = 0; // the block that gave total_
    BlockNumbers numbers_;
    uint64_t keptBlocks_ = 0;
    unsigned payload_ = 0;
};

// Calls `run(start, end)` for each run of touching ranges of the image.
template <class Run> void ForEachRun(const MemoryImage& image, Run&& run) {
    const std::vector<ImageRange>& ranges = image.ranges();
    for (size_t i = 0; i < ranges.size();) {
        // Relies on the ranges coming in ascending order: 0x100 to 0x180 followed by 0x180 to
        // 0x200 is one run. Writer and size calculation both go through here and so see the same
        // runs.
        size_t last = i;
        while (last + 1 < ranges.size() && ranges[last + 1].address == ranges[last].end())
            ++last;
        run(ranges[i].address, ranges[last].end());
        i = last + 1;
    }
}

} // namespace

// The size is tested first, so that a shorter start is not read past its end.
bool LooksLikeUf2(const uint8_t* start, size_t size) {
    return size >= 8 && Le32(start) == kMagicStart0 && Le32(start + 4) == kMagicStart1;
}

ResultCode ReadUf2Image(FILE* source, MemoryImage& image, std::optional<uint32_t> family,
                        const std::atomic<bool>& stop, ResultDetail* detail, Uf2Layout* layout,
                        const RepeatedBytes& repeated) {
    Uf2Layout own;
    Uf2Layout& seen = layout != nullptr ? *layout : own;
    // Cleared because the reader only adds to it, and `blocks` also serves as the index of the
    // block being read.
    seen = {};
    Uf2Reader reader(image, family, seen, repeated);
    const auto buffer = std::make_unique<uint8_t[]>(kChunk);
    size_t got;
    do {
        // A short count means the end of the file or an error. A file that fills its last chunk
        // exactly takes one more read, which gives 0.
        got = std::fread(buffer.get(), 1, kChunk, source);
        for (size_t at = 0; at + UF2_BLOCK_SIZE <= got; at += UF2_BLOCK_SIZE) {
            if (stop.load(std::memory_order_relaxed))
                return CONV_ERR_STOPPED;
            if (std::string reason = reader.Block(buffer.get() + at, seen.blocks); !reason.empty())
                return Refused(CONV_ERR_UF2_INVALID, detail,
                               {.reason = Format("block %" PRIu64 ": ", seen.blocks) + reason});
            ++seen.blocks;
        }
    } while (got == kChunk);
    // Tested before the size, as a failed read also cuts the count short and would pass for a file
    // of odd length.
    if (std::ferror(source))
        return CONV_ERR_READ_SOURCE;
    // Chunks are whole blocks, so only the last read can leave a tail: 3 blocks and 100 bytes give
    // 1636.
    const uint64_t size = seen.blocks * UF2_BLOCK_SIZE + got % UF2_BLOCK_SIZE;
    if (size == 0)
        return Refused(CONV_ERR_UF2_INVALID, detail, {.reason = "the file is empty"});
    if (size % UF2_BLOCK_SIZE != 0)
        return Refused(CONV_ERR_UF2_INVALID, detail,
                       {.reason = Format("the file is %" PRIu64
                                         " bytes, not a whole number of 512-byte blocks",
                                         size)});
    if (std::string reason = reader.Finish(); !reason.empty())
        return Refused(CONV_ERR_UF2_INVALID, detail, {.reason = std::move(reason)});
    return CONV_OK;
}

uint64_t Uf2OutputSize(const MemoryImage& image, unsigned payload) {
    uint64_t blocks = 0;
    ForEachRun(image, [&](uint64_t start, uint64_t end) {
        // Counts the payload-sized windows a run touches. With payload 256, the run from 0x80 up
        // to 0x210 touches windows 0 to 2 and takes 3 blocks. `payload` must not be 0.
        blocks += (end - 1) / payload - start / payload + 1;
    });
    return blocks * UF2_BLOCK_SIZE;
}

ResultCode WriteUf2Image(const MemoryImage& image, FILE* dest, const Uf2ImageOptions& options,
                         const std::atomic<bool>& stop, ResultDetail* detail) {
    const unsigned payload = options.payload;
    // Has to come before the size calculation, which divides by the payload.
    if (payload < 1 || payload > UF2_MAX_PAYLOAD)
        return Refused(CONV_ERR_BAD_PARAM, detail,
                       {.reason = Format("UF2 blocks hold 1 to %u data bytes", UF2_MAX_PAYLOAD)});
    if (image.end() > ADDRESS_SPACE)
        return Refused(CONV_ERR_ADDRESS_4G, detail,
                       {.reason = Format("data at 0x%08" PRIX64 " is past 0xFFFFFFFF, the last "
                                         "address a UF2 block holds",
                                         std::max(image.lowest(), ADDRESS_SPACE))});
    const uint64_t total = Uf2OutputSize(image, payload) / UF2_BLOCK_SIZE;
    // Block numbers and total are 32-bit fields. A full 4 GiB image at one byte a block needs one
    // block more than they can state.
    if (total > UINT32_MAX)
        return Refused(CONV_ERR_BAD_PARAM, detail,
                       {.reason = Format("the image needs %" PRIu64 " blocks of %u bytes, more "
                                         "than a UF2 file numbers",
                                         total, payload)});

    const uint32_t flags = options.family ? kFamilyPresent : 0;
    const auto buffer = std::make_unique<uint8_t[]>(kChunk);
    size_t used = 0;
    uint32_t number = 0;
    bool ok = true;
    bool stopped = false;
    ForEachRun(image, [&](uint64_t start, uint64_t end) {
        // ForEachRun can't be broken off, so after a failed write or a stop this condition makes
        // the remaining runs pass without work.
        for (uint64_t address = start; address < end && ok && !stopped;) {
            stopped = stop.load(std::memory_order_relaxed);
            if (stopped)
                break;
            // Up to the next multiple of the payload or the end of the run: at 0x80 with payload
            // 256 the first block takes 128 bytes and the next starts at 0x100. Uf2OutputSize
            // counts by this rule, so the two must change together.
            const uint64_t count = std::min<uint64_t>(payload - address % payload, end - address);
            uint8_t* block = buffer.get() + used;
            // The buffer is used again after each write, so old data would otherwise stay behind a
            // short payload.
            std::memset(block, 0, UF2_BLOCK_SIZE);
            PutLe32(block, kMagicStart0);
            PutLe32(block + 4, kMagicStart1);
            PutLe32(block + kFlags, flags);
            PutLe32(block + kAddress, static_cast<uint32_t>(address));
            PutLe32(block + kPayload, static_cast<uint32_t>(count));
            // Numbering goes on across runs, so the last block gets total - 1.
            PutLe32(block + kNumber, number++);
            PutLe32(block + kTotal, static_cast<uint32_t>(total));
            PutLe32(block + kFamily, options.family.value_or(0));
            uint8_t* data = block + kData;
            // Each call goes on where the one before ended, so the bytes may come in several
            // pieces.
            image.Visit({address, address + count}, [&data](const uint8_t* bytes, size_t n) {
                data = std::copy_n(bytes, n, data);
            });
            PutLe32(block + kEnd, kMagicEnd);
            used += UF2_BLOCK_SIZE;
            // Met exactly, since a chunk is a whole number of blocks; without the reset the next
            // block would land past the buffer.
            if (used == kChunk) {
                ok = std::fwrite(buffer.get(), 1, used, dest) == used;
                used = 0;
            }
            address += count;
        }
    });
    // Chunks already handed over stay in `dest`; the blocks still in the buffer are dropped.
    if (stopped)
        return CONV_ERR_STOPPED;
    // Writes the last, partly filled chunk. For an empty image that is 0 bytes, which counts as
    // success and leaves a file without blocks.
    ok = ok && std::fwrite(buffer.get(), 1, used, dest) == used;
    return ok ? CONV_OK : CONV_ERR_WRITE_DEST;
}
