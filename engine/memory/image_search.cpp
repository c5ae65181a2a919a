/*
 * Looks for a byte pattern first inside single ranges, straight in their buffers, and then over
 * the seams where ranges touch, in a small joined copy of the bytes around the seam. FirstFrom
 * walks the ranges upward and LastBefore downward, and both ask AcrossEnd about the seam at the
 * end of the range they are at. The order of the two checks differs by direction, since the first
 * hit found is returned as the nearest one. FindInImage runs the walk from the given address and,
 * if that gives nothing, once more over the whole image.
 */
#include "memory/image_search.h"

#include <algorithm>
#include <functional>

namespace {

using Ranges = std::vector<ImageRange>;

// The held bytes around the end of `ranges[i]` within [lo, hi), walking touching neighbours, as
// one buffer starting at `first`.
struct Window {
    uint64_t first = 0;
    std::vector<uint8_t> bytes;
};

// Touching neighbours are followed on both sides, because a pattern longer than a range can run
// over several seams. The walk stops at a gap or once lo and hi are reached, so the copy stays
// small however large the ranges are.
Window Around(const Ranges& ranges, size_t i, uint64_t lo, uint64_t hi) {
    size_t a = i;
    while (a > 0 && ranges[a - 1].end() == ranges[a].address && ranges[a].address > lo)
        --a;
    size_t b = i;
    while (b + 1 < ranges.size() && ranges[b + 1].address == ranges[b].end() &&
           ranges[b].end() < hi)
        ++b;
    Window window;
    window.first = std::max(lo, ranges[a].address);
    const uint64_t last = std::min(hi, ranges[b].end());
    for (size_t k = a; k <= b; ++k) {
        const uint64_t from = std::max(window.first, ranges[k].address);
        const uint64_t to = std::min(last, ranges[k].end());
        if (from < to)
            window.bytes.insert(window.bytes.end(),
                                ranges[k].bytes.begin() + (from - ranges[k].address),
                                ranges[k].bytes.begin() + (to - ranges[k].address));
    }
    return window;
}

// Matches that cross the end of `ranges[i]` into a touching range, starting in [lo, before):
// the first or the last of them.
std::optional<uint64_t> AcrossEnd(const Ranges& ranges, size_t i,
                                  const std::vector<uint8_t>& pattern, uint64_t lo, uint64_t before,
                                  SearchDirection direction) {
    if (i + 1 >= ranges.size() || ranges[i + 1].address != ranges[i].end())
        return std::nullopt;
    const uint64_t boundary = ranges[i].end();
    const uint64_t n = pattern.size();
    // A match over the seam has at least one byte on either side. For 4 bytes and a seam at 0x100
    // it starts at 0xFD to 0xFF, so the window is 0xFD-0x103, its end exclusive. The inner min
    // keeps the start from going below address 0.
    const uint64_t start = std::max(lo, boundary - std::min(boundary, n - 1));
    const Window window = Around(ranges, i, start, boundary + n - 1);
    std::optional<uint64_t> found;
    for (auto at = window.bytes.begin();;) {
        at = std::search(at, window.bytes.end(), pattern.begin(), pattern.end());
        if (at == window.bytes.end())
            break;
        const uint64_t address = window.first + uint64_t(at - window.bytes.begin());
        if (address >= boundary || address >= before)
            break;
        if (address + n > boundary) {
            found = address;
            if (direction == SearchDirection::Forward)
                break;
        }
        // Goes on by one byte and not by the pattern's length, so that overlapping matches count
        // as well; searching backward, the last one found stays.
        ++at;
    }
    return found;
}

std::optional<uint64_t> FirstFrom(const Ranges& ranges, const std::vector<uint8_t>& pattern,
                                  uint64_t from) {
    // The first range ending after `from` either holds it or is the next one above it.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), from,
                               [](uint64_t a, const ImageRange& r) { return a < r.end(); });
    const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
    for (size_t i = size_t(it - ranges.begin()); i < ranges.size(); ++i) {
        const ImageRange& range = ranges[i];
        // Nonzero for the first range visited at most; later ranges begin above `from` and are
        // searched from their first byte.
        const uint64_t skip = from > range.address ? from - range.address : 0;
        const auto begin = range.bytes.begin() + skip;
        const auto at = std::search(begin, range.bytes.end(), searcher);
        if (at != range.bytes.end())
            return range.address + uint64_t(at - range.bytes.begin());
        // A match inside the range starts before any that crosses its end.
        if (auto across = AcrossEnd(ranges, i, pattern, from, UINT64_MAX, SearchDirection::Forward))
            return across;
    }
    return std::nullopt;
}

std::optional<uint64_t> LastBefore(const Ranges& ranges, const std::vector<uint8_t>& pattern,
                                   uint64_t before) {
    auto it = std::lower_bound(ranges.begin(), ranges.end(), before,
                               [](const ImageRange& r, uint64_t a) { return r.address < a; });
    for (size_t i = size_t(it - ranges.begin()); i-- > 0;) {
        const ImageRange& range = ranges[i];
        // A match crossing the range's end starts after any inside it.
        if (auto across = AcrossEnd(ranges, i, pattern, 0, before, SearchDirection::Backward))
            return across;
        // Can't go below zero: the walk starts under the first range whose address is at or above
        // `before`.
        const uint64_t limit = before - range.address; // a match must start below it
        // The end leaves room for a match that starts just below the limit. With a range at 0x100,
        // `before` 0x110 and 4 bytes, the limit is 0x10 and the search ends at offset 0x13, so a
        // match at 0x10F still fits. Testing the limit against the size first keeps the sum from
        // overflowing when `before` is UINT64_MAX.
        const auto end = limit >= range.bytes.size()
                             ? range.bytes.end()
                             : range.bytes.begin() + std::min<uint64_t>(range.bytes.size(),
                                                                        limit + pattern.size() - 1);
        const auto at = std::find_end(range.bytes.begin(), end, pattern.begin(), pattern.end());
        if (at != end)
            return range.address + uint64_t(at - range.bytes.begin());
    }
    return std::nullopt;
}

} // namespace

std::optional<ImageMatch> FindInImage(const MemoryImage& image, const std::vector<uint8_t>& pattern,
                                      uint64_t from, SearchDirection direction) {
    if (pattern.empty())
        return std::nullopt;
    const Ranges& ranges = image.ranges();
    if (direction == SearchDirection::Forward) {
        if (auto at = FirstFrom(ranges, pattern, from))
            return ImageMatch{*at, false};
        // Nothing starts at or after `from`, so whatever this pass finds lies before it.
        if (auto at = FirstFrom(ranges, pattern, 0))
            return ImageMatch{*at, true};
    } else {
        if (auto at = LastBefore(ranges, pattern, from))
            return ImageMatch{*at, false};
        if (auto at = LastBefore(ranges, pattern, UINT64_MAX))
            return ImageMatch{*at, true};
    }
    return std::nullopt;
}
