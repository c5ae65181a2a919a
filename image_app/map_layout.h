// The map's pieces: the address space cut where any input or the built image starts or stops
// holding bytes, each piece told by who holds it. Long gaps are marked to be drawn short.
#pragma once

#include "input_summary.h"
#include "memory/image_compare.h"

#include "memory/memory_image.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct MapSegment {
    enum class Kind {
        Input,    // one input holds it
        Overlap,  // several inputs hold it: the overlap policy decides
        Added,    // only the built image holds it: fill
        Checksum, // a checksum the build stores
        Dropped,  // inputs hold it but the built image does not: cropped away
        Gap,      // nothing holds it
        Failed,   // only an input that can't be read held it, up to where it failed
    };
    AddressSpan span;
    Kind kind = Kind::Gap;
    std::vector<int> inputs; // the inputs holding it, by row
    bool shortened = false;  // a long gap, drawn short
    bool differs = false;    // a compared image differs somewhere in it
    bool edited = false;     // the edits layer writes somewhere in it

    uint64_t size() const { return span.end - span.start; }
};

// A layout as the worker computes it and the window's views share it: a million ranges are never
// copied on the window's thread.
using SegmentsPointer = std::shared_ptr<const std::vector<MapSegment>>;

// The segments of `inputs` and `built` (null when the build failed), gaps between them, the
// `checksums` stored, `differences` marking those they touch and the `edited` spans (in address
// order) those they touch.
std::vector<MapSegment> LayOutMap(const std::vector<InputSummary>& inputs, const MemoryImage* built,
                                  const std::vector<ImageDifference>& differences = {},
                                  const std::vector<AddressSpan>& checksums = {},
                                  const std::vector<AddressSpan>& edited = {});

// Marks the segments `differences` touch, and only those.
void MarkDifferences(std::vector<MapSegment>& segments,
                     const std::vector<ImageDifference>& differences);

// The file name of each input, by row, as the segments' texts name them; an input that can't be
// read is named with why.
QStringList InputNames(const std::vector<InputSummary>& inputs);

// "boot.bin 0x08000000-0x08000400", "overlap of boot.bin and app.hex 0x...-0x..." and so on: the
// text the map draws and its accessible name; `names` are the inputs' (InputNames).
QString SegmentText(const MapSegment& segment, const QStringList& names);
