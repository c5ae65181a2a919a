/*
 * Sweeps both images together in address order and cuts the address space wherever either one
 * starts or stops holding bytes. Within such a stretch a side is either wholly held or wholly
 * absent, so one cursor per image settles the whole stretch, and bytes are compared just where
 * both sides hold them. Add joins the pieces as they arrive. The sample bytes are copied in a last
 * pass, once joining can no longer lengthen a span.
 */
#include "memory/image_compare.h"

#include <algorithm>

namespace {

// Walks the ranges of one image in address order.
class Cursor {
public:
    explicit Cursor(const MemoryImage& image) : ranges_(image.ranges()) {}
    // The range holding `address`, or null; ranges before it are passed for good.
    const ImageRange* At(uint64_t address) {
        // The position never moves back, so the addresses asked for must not fall from one call to
        // the next.
        while (at_ < ranges_.size() && ranges_[at_].end() <= address)
            ++at_;
        return at_ < ranges_.size() && ranges_[at_].address <= address ? &ranges_[at_] : nullptr;
    }
    // The first address after `address` where holding or not holding changes.
    uint64_t NextEdge(uint64_t address) {
        At(address);
        if (at_ == ranges_.size())
            return UINT64_MAX;
        // The seam between two touching ranges counts as an edge too, which keeps a stretch inside
        // one range's buffer.
        return ranges_[at_].address > address ? ranges_[at_].address : ranges_[at_].end();
    }

private:
    const std::vector<ImageRange>& ranges_;
    size_t at_ = 0;
};

void Add(std::vector<ImageDifference>& out, uint64_t start, uint64_t end,
         ImageDifference::Kind kind) {
    // A difference running over a seam comes in two pieces: 0x10-0x20 and then 0x20-0x24 of one
    // kind become 0x10-0x24.
    if (!out.empty() && out.back().kind == kind && out.back().span.end == start)
        out.back().span.end = end;
    else
        out.push_back({{start, end}, kind, {}, {}});
}

void Copy(const MemoryImage& image, const ImageDifference& difference, uint8_t* to) {
    const AddressSpan first{difference.span.start,
                            difference.span.start + uint64_t(difference.shown())};
    image.Visit(
        first, [&](const uint8_t* bytes, size_t size) { to = std::copy(bytes, bytes + size, to); });
}

} // namespace

std::vector<ImageDifference> CompareImages(const MemoryImage& image, const MemoryImage& other) {
    std::vector<ImageDifference> out;
    if (image.empty() && other.empty())
        return out;
    Cursor left(image), right(other);
    // An empty image stands in as UINT64_MAX, so the other one decides where the sweep begins.
    uint64_t address = std::min(image.empty() ? UINT64_MAX : image.lowest(),
                                other.empty() ? UINT64_MAX : other.lowest());
    const uint64_t end = std::max(image.end(), other.end());
    while (address < end) {
        const uint64_t next = std::min({left.NextEdge(address), right.NextEdge(address), end});
        const ImageRange* a = left.At(address);
        const ImageRange* b = right.At(address);
        if (a && b) {
            const uint8_t* pa = a->bytes.data() + (address - a->address);
            const uint8_t* pb = b->bytes.data() + (address - b->address);
            const uint64_t length = next - address;
            uint64_t i = 0;
            while (i < length) {
                if (pa[i] == pb[i]) {
                    ++i;
                    continue;
                }
                // Takes the whole run of unequal bytes as one span; equal bytes end it.
                uint64_t j = i;
                while (j < length && pa[j] != pb[j])
                    ++j;
                Add(out, address + i, address + j, ImageDifference::Kind::Differ);
                i = j;
            }
        } else if (a) {
            Add(out, address, next, ImageDifference::Kind::OnlyThis);
        } else if (b) {
            Add(out, address, next, ImageDifference::Kind::OnlyOther);
        }
        address = next;
    }
    for (ImageDifference& difference : out) {
        if (difference.kind != ImageDifference::Kind::OnlyOther)
            Copy(image, difference, difference.ours);
        if (difference.kind != ImageDifference::Kind::OnlyThis)
            Copy(other, difference, difference.theirs);
    }
    return out;
}
