/*
 * Cuts the address space at the borders of the inputs' ranges, of the built image and, with a
 * build, of the checksums, then classes each piece by who holds its first byte. Neighbours of the
 * same kind and inputs are joined as they come; long gaps, differences and edits are marked
 * afterwards, on the joined segments. The lookups are binary searches, so the spans they search
 * must be in address order without overlaps. The texts find an input's name by its row, the number
 * a segment keeps.
 */
#include "map_layout.h"

#include "address_text.h"

#include <QFileInfo>
#include <QObject>
#include <algorithm>

namespace {

// Finds the first span that ends after the address, which holds it if it also starts at or before
// it. Ends are excluded: with spans 0-16 and 32-48, address 16 passes over the first, stops at the
// second and is not held.
bool Holds(const std::vector<AddressSpan>& spans, uint64_t address) {
    auto span = std::upper_bound(spans.begin(), spans.end(), address,
                                 [](uint64_t a, const AddressSpan& s) { return a < s.end; });
    return span != spans.end() && span->start <= address;
}

// The first difference ending after the span's start is the one to test: if it begins at or past
// the span's end, so do those after it.
bool Touches(const std::vector<ImageDifference>& differences, const AddressSpan& span) {
    auto first =
        std::upper_bound(differences.begin(), differences.end(), span.start,
                         [](uint64_t a, const ImageDifference& d) { return a < d.span.end; });
    return first != differences.end() && first->span.start < span.end;
}

} // namespace

std::vector<MapSegment> LayOutMap(const std::vector<InputSummary>& inputs, const MemoryImage* built,
                                  const std::vector<ImageDifference>& differences,
                                  const std::vector<AddressSpan>& checksums,
                                  const std::vector<AddressSpan>& edited) {
    // Ranges that touch are joined, so that a border inside the built image cuts no segment.
    std::vector<AddressSpan> builtSpans;
    if (built) {
        for (const ImageRange& range : built->ranges()) {
            if (!builtSpans.empty() && builtSpans.back().end == range.address)
                builtSpans.back().end = range.end();
            else if (!range.bytes.empty())
                builtSpans.push_back({range.address, range.end()});
        }
    }
    std::vector<uint64_t> edges;
    for (const InputSummary& input : inputs) {
        for (const AddressSpan& span : input.ranges)
            edges.insert(edges.end(), {span.start, span.end});
    }
    for (const AddressSpan& span : builtSpans)
        edges.insert(edges.end(), {span.start, span.end});
    // A sorted copy, since Holds needs address order and the checksums may come in another.
    std::vector<AddressSpan> stored = checksums;
    std::sort(stored.begin(), stored.end(), [](auto& a, auto& b) { return a.start < b.start; });
    if (built) {
        for (const AddressSpan& span : stored)
            edges.insert(edges.end(), {span.start, span.end});
    }
    std::sort(edges.begin(), edges.end());
    // A border shared by two spans must stay once, or it would give a piece of no bytes.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<MapSegment> segments;
    uint64_t held = 0;
    // No span that is looked up starts or stops inside a piece, so its first address answers for
    // the whole of it. Comparing i + 1 with the size keeps an empty list of edges from wrapping
    // round.
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        MapSegment piece;
        piece.span = {edges[i], edges[i + 1]};
        // A failed input holds nothing of the image: its part read only marks where it failed.
        int failed = -1;
        for (size_t k = 0; k < inputs.size(); ++k) {
            if (!Holds(inputs[k].ranges, piece.span.start))
                continue;
            if (inputs[k].failure.empty())
                piece.inputs.push_back(static_cast<int>(k));
            else if (failed < 0)
                failed = static_cast<int>(k);
        }
        const bool inBuilt = Holds(builtSpans, piece.span.start);
        // A failed input counts only where neither a readable input nor the build holds the piece;
        // the first such row is the one named.
        if (piece.inputs.empty() && !inBuilt && failed >= 0) {
            piece.kind = MapSegment::Kind::Failed;
            piece.inputs = {failed};
        } else if (piece.inputs.size() > 1)
            piece.kind = MapSegment::Kind::Overlap;
        else if (piece.inputs.size() == 1)
            piece.kind = built && !inBuilt ? MapSegment::Kind::Dropped : MapSegment::Kind::Input;
        else if (inBuilt)
            piece.kind = Holds(stored, piece.span.start) ? MapSegment::Kind::Checksum
                                                         : MapSegment::Kind::Added;
        else
            piece.kind = MapSegment::Kind::Gap;
        if (piece.kind != MapSegment::Kind::Gap)
            held += piece.size();
        // Pieces follow each other without holes, so joining only moves the end. With no build, a
        // readable input over 0-0x300 and a failed one at 0x100-0x200 give three pieces of the
        // same kind and inputs, which become one segment again.
        MapSegment* last = segments.empty() ? nullptr : &segments.back();
        if (last && last->kind == piece.kind && last->inputs == piece.inputs)
            last->span.end = piece.span.end;
        else
            segments.push_back(std::move(piece));
    }
    // A gap longer than an eighth of what is held (and than 4 KiB) would squeeze the ranges.
    const uint64_t longGap = std::max<uint64_t>(4096, held / 8);
    // With 64 KiB held, a gap is long above 8 KiB; with 16 KiB held an eighth is 2 KiB, so the
    // limit stays at 4 KiB. A gap of exactly the limit is not shortened.
    for (MapSegment& segment : segments)
        segment.shortened = segment.kind == MapSegment::Kind::Gap && segment.size() > longGap;
    MarkDifferences(segments, differences);
    for (MapSegment& segment : segments) {
        const auto first =
            std::upper_bound(edited.begin(), edited.end(), segment.span.start,
                             [](uint64_t a, const AddressSpan& s) { return a < s.end; });
        segment.edited = first != edited.end() && first->start < segment.span.end;
    }
    return segments;
}

// Writes the flag either way, so a finished layout can be marked anew with another list, and an
// empty list clears it.
void MarkDifferences(std::vector<MapSegment>& segments,
                     const std::vector<ImageDifference>& differences) {
    for (MapSegment& segment : segments)
        segment.differs = Touches(differences, segment.span);
}

QStringList InputNames(const std::vector<InputSummary>& inputs) {
    QStringList names;
    for (const InputSummary& input : inputs) {
        const QString path = QString::fromStdString(input.input.path);
        QString name = QFileInfo(path).fileName();
        if (!input.failure.empty()) {
            // The failure line less the path it starts with: "5: Error: ... (why)".
            QString why = QString::fromStdString(input.failure);
            if (why.startsWith(path + QLatin1Char(':')))
                why = why.mid(path.size() + 1).trimmed();
            name = QObject::tr("%1 (failed: %2)").arg(name, why);
        }
        names << name;
    }
    return names;
}

QString SegmentText(const MapSegment& segment, const QStringList& inputNames) {
    QStringList names;
    // A row past the end of the names gives an empty name instead of failing.
    for (int k : segment.inputs)
        names << inputNames.value(k);
    const QString span = SpanText(segment.span);
    QString text;
    switch (segment.kind) {
    case MapSegment::Kind::Input:
        text = QStringLiteral("%1 %2").arg(names.value(0), span);
        break;
    case MapSegment::Kind::Overlap:
        text = QObject::tr("overlap of %1 %2").arg(names.join(QObject::tr(" and ")), span);
        break;
    case MapSegment::Kind::Added:
        text = QObject::tr("fill %1").arg(span);
        break;
    case MapSegment::Kind::Checksum:
        text = QObject::tr("checksum %1").arg(span);
        break;
    case MapSegment::Kind::Dropped:
        text = QObject::tr("%1 cropped away %2").arg(names.value(0), span);
        break;
    case MapSegment::Kind::Failed:
        text = QStringLiteral("%1 %2").arg(names.value(0), span);
        break;
    case MapSegment::Kind::Gap:
        text = segment.shortened ? QObject::tr("gap %1 (shortened)").arg(span)
                                 : QObject::tr("gap %1").arg(span);
        break;
    }
    // First, so that a label cut short by the map's width still says it.
    if (segment.edited)
        text = QObject::tr("edited: %1").arg(text);
    // Added last, so it leads: a segment with both marks reads "differs: edited: ...".
    if (segment.differs)
        text = QObject::tr("differs: %1").arg(text);
    return text;
}
