// A sparse memory image: bytes at 64-bit addresses held in ordered, non-overlapping ranges, so
// that memory follows the data held and not the span of its addresses.
#pragma once

#include "memory/image_allocator.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct ImageRange {
    uint64_t address = 0;
    ImageBytes bytes;
    uint64_t end() const { return address + bytes.size(); }
};

// What a write does where the image already holds bytes.
enum class OverlapPolicy {
    Error, // nothing is written and the first shared span is reported
    First, // the bytes held stay
    Last,  // the new bytes replace them
    Same,  // equal bytes are fine (the held ones stay); where they differ, as Error (Write only)
};

// A span of addresses [start, end).
struct AddressSpan {
    uint64_t start = 0;
    uint64_t end = 0;
};

class MemoryImage {
public:
    // Places `size` bytes at `address` (address + size must not pass 2^64). With
    // OverlapPolicy::Error a write onto held bytes changes nothing, returns false and gives the
    // first shared span in `overlap`; with OverlapPolicy::Same the same happens when a held byte
    // differs from the new one, and `overlap` is the first differing byte; First and Last always
    // succeed.
    bool Write(uint64_t address, const uint8_t* data, size_t size, OverlapPolicy policy,
               AddressSpan* overlap = nullptr);
    // The same for a whole range, whose bytes are taken over without a copy where nothing
    // overlaps them.
    bool Write(ImageRange&& range, OverlapPolicy policy, AddressSpan* overlap = nullptr);
    // Moves every range of `other` in (see Write); `other` is left empty. With
    // OverlapPolicy::Error nothing is moved when any byte is shared.
    bool Merge(MemoryImage&& other, OverlapPolicy policy, AddressSpan* overlap = nullptr);

    // Keeps only the bytes inside `span`.
    void Crop(AddressSpan span) { Crop(std::vector<AddressSpan>{span}); }
    // Keeps only the bytes inside any of `spans` (in any order, overlapping or not).
    void Crop(std::vector<AddressSpan> spans);
    // Removes the bytes inside `span`.
    void Cut(AddressSpan span);
    // Moves every byte and the start address by `offset` (two's complement: a negative offset
    // moves down); the caller keeps every address inside the 64-bit space.
    void MoveBy(uint64_t offset);
    // Reverses the order of the bytes of each `unit` bytes, in address order. Every span of data
    // (DataSpans) must start and end at a multiple of `unit` (at most 8), so that each group is
    // the unit at an address multiple.
    void ReverseUnits(unsigned unit);
    // Puts `value` into every address of `span` that holds no byte.
    void Fill(AddressSpan span, uint8_t value);
    // Whether every address of `span` holds a byte.
    bool Covers(AddressSpan span) const;
    // Hands the bytes inside `span` to `visit` in address order, piece by piece.
    void Visit(AddressSpan span, const std::function<void(const uint8_t*, size_t)>& visit) const;

    const std::vector<ImageRange>& ranges() const { return ranges_; }
    bool empty() const { return ranges_.empty(); }
    uint64_t lowest() const { return empty() ? 0 : ranges_.front().address; }
    uint64_t end() const { return empty() ? 0 : ranges_.back().end(); }
    uint64_t byteCount() const;
    // The spans that hold data, touching ranges joined: what a reader calls a range of data.
    std::vector<AddressSpan> DataSpans() const;

    // The execution start address of the image, when its source names one.
    std::optional<uint64_t> start;

private:
    // Index of the first range that ends after `address`.
    size_t FirstEndingAfter(uint64_t address) const;
    // Whether the held bytes from range `at` on that share addresses with the new bytes equal
    // them; gives the first byte that differs in `differing`.
    bool HoldsSame(size_t at, uint64_t address, const uint8_t* data, size_t size,
                   AddressSpan* differing) const;
    // Puts new bytes into the hole [address, address + size) before range `at`.
    void FillHole(size_t at, uint64_t address, const uint8_t* data, size_t size);

    std::vector<ImageRange> ranges_; // ordered by address; neighbours may touch
};
