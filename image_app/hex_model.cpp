/*
 * Presents a sparse memory image as a table whose cells are computed on demand. setImage folds the
 * ranges into blocks of consecutive 16-byte lines, with one gap row between blocks; addressOf and
 * rowOf then convert between rows and addresses by binary search over those blocks. data asks
 * addressOf what a row is and, for a row of bytes, takes them from lineAt, which keeps the last
 * line built. Marks, problems and edits are separate span lists that affect how cells are
 * described, not the rows.
 */
#include "hex_model.h"

#include "address_text.h"
#include "cell_state.h"

#include <algorithm>

// The ranges must come in address order, as each one is compared with the last block alone.
void HexModel::setImage(std::shared_ptr<const MemoryImage> image) {
    beginResetModel();
    image_ = std::move(image);
    blocks_.clear();
    rows_ = 0;
    // Forgets the cached line, or lineAt would go on giving the old image's bytes for that row.
    cache_.row = -1;
    if (image_) {
        for (const ImageRange& range : image_->ranges()) {
            if (range.bytes.empty())
                continue;
            const uint64_t first = range.address / kBytesPerRow;
            const uint64_t last = (range.end() - 1) / kBytesPerRow;
            if (!blocks_.empty() && blocks_.back().firstLine + blocks_.back().lines >= first) {
                Block& block = blocks_.back();
                block.lines = std::max(block.lines, last + 1 - block.firstLine);
                continue;
            }
            // A gap row comes before every block but the first.
            const int firstRow = blocks_.empty() ? 0
                                                 : blocks_.back().firstRow +
                                                       static_cast<int>(blocks_.back().lines) + 1;
            // After a block of 3 lines at row 0, the gap row is 3 and the next block starts at row
            // 4.
            blocks_.push_back({first, last + 1 - first, firstRow});
        }
        if (!blocks_.empty()) {
            const uint64_t total = blocks_.back().firstRow + blocks_.back().lines;
            rows_ = static_cast<int>(std::min<uint64_t>(total, INT32_MAX));
        }
    }
    endResetModel();
}

void HexModel::setMarks(std::vector<AddressSpan> marks) {
    marks_ = std::move(marks);
    // Marks change no row, so telling the view of new cell states is enough and no reset is
    // needed; without rows there is no index to name.
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount - 1), {CellStateRole});
}

void HexModel::setProblems(std::vector<AddressSpan> problems) {
    problems_ = std::move(problems);
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount - 1), {CellStateRole});
}

void HexModel::setEdited(std::vector<AddressSpan> edited) {
    edited_ = std::move(edited);
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount - 1), {CellStateRole});
}

int HexModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int HexModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

uint64_t HexModel::addressOf(int row, bool* gap) const {
    // Finds the last block starting at or before the row. The first block starts at row 0, so the
    // search comes up empty just for a model without blocks or a negative row, which give address
    // 0.
    auto block = std::upper_bound(blocks_.begin(), blocks_.end(), row,
                                  [](int r, const Block& b) { return r < b.firstRow; });
    if (block == blocks_.begin()) {
        if (gap)
            *gap = false;
        return 0;
    }
    --block;
    const uint64_t offset = static_cast<uint64_t>(row - block->firstRow);
    if (offset >= block->lines) {
        // The gap row after `block`: from the end of its last line.
        if (gap)
            *gap = true;
        return (block->firstLine + block->lines) * kBytesPerRow;
    }
    if (gap)
        *gap = false;
    return (block->firstLine + offset) * kBytesPerRow;
}

int HexModel::rowOf(uint64_t address) const {
    if (blocks_.empty())
        return -1;
    const uint64_t line = address / kBytesPerRow;
    auto block = std::upper_bound(blocks_.begin(), blocks_.end(), line,
                                  [](uint64_t l, const Block& b) { return l < b.firstLine; });
    if (block == blocks_.begin())
        return 0;
    --block;
    if (line < block->firstLine + block->lines)
        return block->firstRow + static_cast<int>(line - block->firstLine);
    // In the gap after `block`: its gap row, or the last row when nothing follows.
    return std::min(block->firstRow + static_cast<int>(block->lines), rows_ - 1);
}

// The reference is to the one cached line, so its contents last until a call for another row. The
// cells of a row asked for in turn share one build of the line.
const HexModel::Line& HexModel::lineAt(int row) const {
    if (cache_.row == row)
        return cache_;
    cache_ = Line{};
    cache_.row = row;
    bool gap = false;
    const uint64_t start = addressOf(row, &gap);
    if (gap)
        return cache_;
    const auto& ranges = image_->ranges();
    // Starts at the first range that ends after the line's start; the loop then copies the part of
    // each range that falls within these 16 bytes, leaving held false for the rest.
    auto range = std::upper_bound(ranges.begin(), ranges.end(), start,
                                  [](uint64_t a, const ImageRange& r) { return a < r.end(); });
    for (; range != ranges.end() && range->address < start + kBytesPerRow; ++range) {
        const uint64_t from = std::max(range->address, start);
        const uint64_t to = std::min(range->end(), start + kBytesPerRow);
        for (uint64_t a = from; a < to; ++a) {
            cache_.bytes[a - start] = range->bytes[a - range->address];
            cache_.held[a - start] = true;
        }
    }
    return cache_;
}

// Looks at the first span ending after the address, so the spans must be sorted with their ends
// rising too. Ends are exclusive: 0x10-0x14 holds 0x13 but not 0x14.
bool HexModel::In(const std::vector<AddressSpan>& spans, uint64_t address) {
    auto span = std::upper_bound(spans.begin(), spans.end(), address,
                                 [](uint64_t a, const AddressSpan& s) { return a < s.end; });
    return span != spans.end() && span->start <= address;
}

QVariant HexModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_)
        return {};
    bool gap = false;
    const uint64_t start = addressOf(index.row(), &gap);
    const int column = index.column();
    if (gap) {
        // A gap row lies between two blocks, so the search finds the block after it, whose start
        // is the gap's end.
        const uint64_t gapEnd =
            blocks_[std::upper_bound(blocks_.begin(), blocks_.end(), index.row(),
                                     [](int r, const Block& b) { return r < b.firstRow; }) -
                    blocks_.begin()]
                .firstLine *
            kBytesPerRow;
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            if (column == Address)
                return AddressText(start);
            if (column == Text || role == Qt::AccessibleTextRole)
                return tr("gap of %1 up to %2").arg(SizeText(gapEnd - start), AddressText(gapEnd));
            return QStringLiteral("··");
        }
        if (role == CellStateRole)
            return int(CellState::Absent);
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return column == Text ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                              : QVariant(Qt::AlignCenter);
    if (column == Address) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return AddressText(start);
        return {};
    }
    const Line& line = lineAt(index.row());
    if (column == Text) {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        QString text;
        for (int i = 0; i < kBytesPerRow; ++i) {
            const uint8_t c = line.bytes[i];
            text += !line.held[i]           ? QLatin1Char(' ')
                    : c >= 0x20 && c < 0x7F ? QLatin1Char(c)
                                            : QLatin1Char('.');
        }
        return text;
    }
    const int i = column - FirstByte;
    const uint64_t address = start + i;
    switch (role) {
    case Qt::DisplayRole:
        return line.held[i]
                   ? QStringLiteral("%1").arg(line.bytes[i], 2, 16, QLatin1Char('0')).toUpper()
                   : QStringLiteral("--");
    case Qt::AccessibleTextRole:
        return AddressText(address) + QStringLiteral(": ") +
               (!line.held[i]            ? tr("no byte")
                : In(problems_, address) ? tr("%1, overlap").arg(ByteText(line.bytes[i]))
                : In(edited_, address)   ? tr("%1, edited").arg(ByteText(line.bytes[i]))
                                         : ByteText(line.bytes[i]));
    case CellStateRole:
        // The first state that fits wins: a byte both differing and edited shows as Differing.
        return !line.held[i]            ? QVariant(int(CellState::Absent))
               : In(problems_, address) ? QVariant(int(CellState::Overlap))
               : In(marks_, address)    ? QVariant(int(CellState::Differing))
               : In(edited_, address)   ? QVariant(int(CellState::Edited))
                                        : QVariant();
    }
    return {};
}

QVariant HexModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == Address)
        return tr("Address");
    if (section == Text)
        return tr("Text");
    // Section 1 is headed 0 and section 16 F, the last hex digit of the addresses in that column.
    return QStringLiteral("%1").arg(section - FirstByte, 0, 16).toUpper();
}
