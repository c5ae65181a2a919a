/*
 * Keeps a sparse image as a list of byte ranges that is sorted by address, without overlaps and
 * without empty ranges; the binary search in FirstEndingAfter, on which most methods here build,
 * depends on that. Write splits incoming bytes into parts already held, settled by the overlap
 * policy, and holes, which FillHole stores. Ranges may touch without being joined, so code that
 * asks about gaps has to treat touching ranges as one, as Covers and DataSpans do. Crop and Cut
 * build a new list and move untouched ranges into it rather than copying their bytes.
 */
#include "memory/memory_image.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// New bytes that start where a range ends join that range (record by record reading) while the
// range stays within kGrowLimit; otherwise they start a range of their own. A joining range grows
// by doubling, but never past kGrowLimit, so that a copy on growth and the memory it holds for a
// moment stay small, and a large range taken over whole (a BIN part) is never copied to take a
// few bytes more. The limit is one huge page (see image_allocator.h): a dense image is held in
// whole, cheaply faulted pages, and reading one costs little more memory than its bytes.
constexpr size_t kJoinLimit = 64 * 1024;
constexpr size_t kGrowLimit = 2 * 1024 * 1024;

} // namespace

// Since ranges are sorted and apart, their ends rise as well and can be searched. With ranges
// 0x100-0x110 and 0x120-0x130, address 0x110 gives index 1, as an end is exclusive. The result is
// the number of ranges when none ends later.
size_t MemoryImage::FirstEndingAfter(uint64_t address) const {
    const auto found = std::upper_bound(
        ranges_.begin(), ranges_.end(), address,
        [](uint64_t value, const ImageRange& range) { return value < range.end(); });
    return static_cast<size_t>(found - ranges_.begin());
}

// The caller guarantees that the bytes overlap no range and that `at` is the index where a new
// range belongs. Joining leaves the number of ranges as it was and inserting raises it by one,
// which Write uses to keep its index right. The range above is not joined, even if the new bytes
// reach it.
void MemoryImage::FillHole(size_t at, uint64_t address, const uint8_t* data, size_t size) {
    // Taking the capacity into account lets a range beyond kGrowLimit still use room it already
    // has, as this needs no reallocation.
    if (at > 0 && ranges_[at - 1].end() == address && size <= kJoinLimit &&
        ranges_[at - 1].bytes.size() + size <=
            std::max(kGrowLimit, ranges_[at - 1].bytes.capacity())) {
        ImageBytes& bytes = ranges_[at - 1].bytes;
        // Getting here means the total is within kGrowLimit, so the capped size is always enough:
        // a full 1.5 MiB buffer grows to 2 MiB, not 3.
        if (bytes.capacity() - bytes.size() < size)
            bytes.reserve(
                std::min(std::max(2 * bytes.capacity(), bytes.size() + size), kGrowLimit));
        bytes.insert(bytes.end(), data, data + size);
        return;
    }
    ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(at),
                   ImageRange{address, ImageBytes(data, data + size)});
}

// Compares just the addresses the image already holds; new bytes that fall into gaps can't differ.
// The span reported is the first unequal byte alone, not the whole run.
bool MemoryImage::HoldsSame(size_t at, uint64_t address, const uint8_t* data, size_t size,
                            AddressSpan* differing) const {
    const uint64_t end = address + size;
    for (size_t i = at; i < ranges_.size() && ranges_[i].address < end; ++i) {
        const ImageRange& range = ranges_[i];
        const uint64_t from = std::max(address, range.address);
        const uint64_t to = std::min(end, range.end());
        for (uint64_t a = from; a < to; ++a) {
            if (range.bytes[static_cast<size_t>(a - range.address)] != data[a - address]) {
                if (differing)
                    *differing = {a, a + 1};
                return false;
            }
        }
    }
    return true;
}

// Both refusals are decided before the first byte is stored, so a refused write leaves the image
// unchanged.
bool MemoryImage::Write(uint64_t address, const uint8_t* data, size_t size, OverlapPolicy policy,
                        AddressSpan* overlap) {
    if (size == 0)
        return true;
    const uint64_t end = address + size;
    // The common case of records in address order: the bytes go on at the end of the image.
    if (!ranges_.empty() && ranges_.back().end() <= address) {
        FillHole(ranges_.size(), address, data, size);
        return true;
    }
    size_t i = FirstEndingAfter(address);
    const bool shared = i < ranges_.size() && ranges_[i].address < end;
    if (shared && policy == OverlapPolicy::Error) {
        // Names the part shared with the first range hit; further ranges may be hit as well.
        // Writing 0x108-0x120 over a held 0x100-0x110 reports 0x108-0x110.
        if (overlap)
            *overlap = {std::max(address, ranges_[i].address), std::min(end, ranges_[i].end())};
        return false;
    }
    if (shared && policy == OverlapPolicy::Same && !HoldsSame(i, address, data, size, overlap))
        return false;
    // Alternates between held parts and holes. Writing 0xF0-0x120 over a held 0x100-0x110 stores
    // 0xF0-0x100 as a new range, passes or overwrites 0x100-0x110, then appends 0x110-0x120 to the
    // held range.
    for (uint64_t at = address; at < end;) {
        if (i < ranges_.size() && ranges_[i].address <= at) {
            ImageRange& range = ranges_[i];
            const uint64_t shared = std::min(end, range.end());
            // Under any other policy the held bytes stay as they are.
            if (policy == OverlapPolicy::Last)
                std::memcpy(range.bytes.data() + (at - range.address), data + (at - address),
                            static_cast<size_t>(shared - at));
            at = shared;
            ++i;
            continue;
        }
        const uint64_t holeEnd = i < ranges_.size() ? std::min(end, ranges_[i].address) : end;
        const size_t before = ranges_.size();
        FillHole(i, at, data + (at - address), static_cast<size_t>(holeEnd - at));
        // Steps past a range FillHole inserted, so that `i` is again the first range at or above
        // the end of the hole.
        i += ranges_.size() - before;
        at = holeEnd;
    }
    return true;
}

// Without an overlap the buffer itself is taken over, with no copy and no joining to neighbours.
// With one, the bytes go through the copying Write.
bool MemoryImage::Write(ImageRange&& range, OverlapPolicy policy, AddressSpan* overlap) {
    if (range.bytes.empty())
        return true;
    const size_t i = FirstEndingAfter(range.address);
    if (i == ranges_.size() || ranges_[i].address >= range.end()) {
        ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(i), std::move(range));
        return true;
    }
    return Write(range.address, range.bytes.data(), range.bytes.size(), policy, overlap);
}

bool MemoryImage::Merge(MemoryImage&& other, OverlapPolicy policy, AddressSpan* overlap) {
    // Under this policy all ranges are checked before the first is moved, so a refusal leaves both
    // images whole.
    if (policy == OverlapPolicy::Error) {
        for (const ImageRange& range : other.ranges_) {
            const size_t i = FirstEndingAfter(range.address);
            if (i < ranges_.size() && ranges_[i].address < range.end()) {
                if (overlap)
                    *overlap = {std::max(range.address, ranges_[i].address),
                                std::min(range.end(), ranges_[i].end())};
                return false;
            }
        }
    }
    for (ImageRange& range : other.ranges_)
        Write(std::move(range), policy);
    other.ranges_.clear();
    return true;
}

void MemoryImage::Crop(std::vector<AddressSpan> spans) {
    // The union of the spans, in address order, so that the pieces kept never overlap.
    std::sort(spans.begin(), spans.end(),
              [](const AddressSpan& a, const AddressSpan& b) { return a.start < b.start; });
    std::vector<AddressSpan> joined;
    for (const AddressSpan& span : spans) {
        // Touching spans are joined too, so a range lying across both is kept in one piece. An
        // empty span adds nothing, and with no spans left the image ends up empty.
        if (!joined.empty() && span.start <= joined.back().end)
            joined.back().end = std::max(joined.back().end, span.end);
        else if (span.start < span.end)
            joined.push_back(span);
    }
    std::vector<ImageRange> kept;
    for (ImageRange& range : ranges_) {
        for (const AddressSpan& span : joined) {
            const uint64_t from = std::max(range.address, span.start);
            const uint64_t to = std::min(range.end(), span.end);
            if (from >= to)
                continue;
            if (from == range.address && to == range.end()) {
                kept.push_back(std::move(range));
                // The range has been moved from and must not be read again. No other span can want
                // a part of it, as the joined spans don't overlap.
                break;
            }
            const uint8_t* bytes = range.bytes.data();
            kept.push_back(
                {from, ImageBytes(bytes + (from - range.address), bytes + (to - range.address))});
        }
    }
    ranges_ = std::move(kept);
}

// Cutting 0x40-0x80 out of 0x0-0x100 leaves 0x0-0x40 and 0x80-0x100.
void MemoryImage::Cut(AddressSpan span) {
    std::vector<ImageRange> kept;
    for (ImageRange& range : ranges_) {
        if (range.end() <= span.start || range.address >= span.end) {
            kept.push_back(std::move(range));
            continue;
        }
        // The part above the cut is copied out first, because the resize below drops those bytes.
        std::optional<ImageRange> above;
        if (range.end() > span.end) {
            const uint8_t* bytes = range.bytes.data();
            above = ImageRange{span.end, ImageBytes(bytes + (span.end - range.address),
                                                    bytes + range.bytes.size())};
        }
        if (range.address < span.start) {
            range.bytes.resize(static_cast<size_t>(span.start - range.address));
            kept.push_back(std::move(range));
        }
        if (above)
            kept.push_back(std::move(*above));
    }
    ranges_ = std::move(kept);
}

// The addition is modulo 2^64, so a move down is passed as a wrapped value: 0xFFFFFFFFFFFFFF00
// lowers addresses by 0x100. The ranges stay sorted as long as none of them wraps.
void MemoryImage::MoveBy(uint64_t offset) {
    for (ImageRange& range : ranges_)
        range.address += offset;
    if (start)
        *start += offset;
}

void MemoryImage::ReverseUnits(unsigned unit) {
    // Holds pointers into the ranges, so that a unit split over a seam is swapped in place; a unit
    // is therefore at most 8 bytes. Units are counted from the first held byte, not from the
    // address, which calls for data made of whole units. 11 22 33 44 becomes 44 33 22 11 for a
    // unit of 4.
    uint8_t* group[8];
    unsigned held = 0;
    for (ImageRange& range : ranges_) {
        for (uint8_t& byte : range.bytes) {
            group[held++] = &byte;
            if (held < unit)
                continue;
            for (unsigned i = 0; i < unit / 2; ++i)
                std::swap(*group[i], *group[unit - 1 - i]);
            held = 0;
        }
    }
}

// Held bytes are never changed. Each hole becomes a range of its own with all its bytes in memory,
// so a wide span costs its full size.
void MemoryImage::Fill(AddressSpan span, uint8_t value) {
    size_t i = FirstEndingAfter(span.start);
    for (uint64_t at = span.start; at < span.end;) {
        if (i < ranges_.size() && ranges_[i].address <= at) {
            at = ranges_[i++].end();
            continue;
        }
        const uint64_t holeEnd =
            i < ranges_.size() ? std::min(span.end, ranges_[i].address) : span.end;
        ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(i),
                       ImageRange{at, ImageBytes(static_cast<size_t>(holeEnd - at), value)});
        ++i;
        at = holeEnd;
    }
}

// An empty span counts as covered.
bool MemoryImage::Covers(AddressSpan span) const {
    uint64_t at = span.start;
    for (size_t i = FirstEndingAfter(span.start); at < span.end; ++i) {
        if (i == ranges_.size() || ranges_[i].address > at)
            return false;
        at = ranges_[i].end();
    }
    return true;
}

// Calls once for each range touched, in address order, and passes over gaps without a sign, so a
// caller that needs unbroken data has to check Covers first. The pointers lead into the ranges
// themselves and hold just while the image is unchanged.
void MemoryImage::Visit(AddressSpan span,
                        const std::function<void(const uint8_t*, size_t)>& visit) const {
    for (size_t i = FirstEndingAfter(span.start);
         i < ranges_.size() && ranges_[i].address < span.end; ++i) {
        const ImageRange& range = ranges_[i];
        const uint64_t from = std::max(span.start, range.address);
        const uint64_t to = std::min(span.end, range.end());
        visit(range.bytes.data() + (from - range.address), static_cast<size_t>(to - from));
    }
}

uint64_t MemoryImage::byteCount() const {
    uint64_t count = 0;
    for (const ImageRange& range : ranges_)
        count += range.bytes.size();
    return count;
}

std::vector<AddressSpan> MemoryImage::DataSpans() const {
    std::vector<AddressSpan> spans;
    for (const ImageRange& range : ranges_) {
        // Hides how the bytes were split on storing: ranges 0x0-0x10 and 0x10-0x30 come out as
        // 0x0-0x30.
        if (!spans.empty() && spans.back().end == range.address)
            spans.back().end = range.end();
        else
            spans.push_back({range.address, range.end()});
    }
    return spans;
}
