/*
 * Keeps one summary per input and presents it as a flat table, where the row order is the order
 * handed to the build. Adding, removing, moving or readdressing a row emits inputsChanged, and the
 * summaries of the read that follows come back through setSummaries. That call replaces the rows
 * only if they still match the inputs that were read. Paths marked as changed on disk are kept
 * beside the rows and are forgotten when fresh summaries are taken.
 */
#include "inputs_model.h"

#include "address_text.h"
#include "cell_state.h"

#include <QFileInfo>

int InputsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent asks for the children of a cell; a flat table has none, so the answer must be
    // 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int InputsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

namespace {

// The first `shown` ranges and how many more: the cell shows three, its tip a screenful.
QString RangesText(const std::vector<AddressSpan>& ranges, size_t shown, const QString& between) {
    QStringList parts;
    for (size_t i = 0; i < ranges.size() && i < shown; ++i)
        parts << SpanText(ranges[i]);
    // With five ranges and `shown` 3, the text is three spans followed by "and 2 more".
    if (ranges.size() > shown)
        parts << QObject::tr("and %1 more").arg(ranges.size() - shown);
    return parts.join(between);
}

} // namespace

QVariant InputsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const InputSummary& row = rows_[index.row()];
    const bool failed = !row.failure.empty();
    const bool changed = changed_.count(row.input.path) > 0;
    // Comes before the general cases below, which would otherwise return the plain name. The
    // display shows the short file name, the accessible text the whole path.
    if (changed && index.column() == File &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)) {
        const QString path = QString::fromStdString(row.input.path);
        return tr("%1 (changed on disk: F5 reloads)")
            .arg(role == Qt::DisplayRole ? QFileInfo(path).fileName() : path);
    }
    if (changed && index.column() == File && role == CellStateRole)
        return int(CellState::Changed);
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case File:
            return role == Qt::DisplayRole
                       ? QFileInfo(QString::fromStdString(row.input.path)).fileName()
                       : QString::fromStdString(row.input.path);
        case Format:
            return row.format ? QString::fromLatin1(RowOf(*row.format).displayName) : QString();
        case Address:
            return row.input.address ? AddressText(*row.input.address) : QString();
        case Ranges:
            // A failed input shows its reason where the ranges would stand, and its size cell
            // stays empty.
            if (failed)
                return QString::fromStdString(row.failure);
            return RangesText(row.ranges, 3, QStringLiteral(", "));
        case Size:
            return !failed && !row.ranges.empty() ? SizeText(row.size) : QString();
        case Start:
            return row.start ? AddressText(*row.start) : QString();
        }
    }
    if (role == Qt::ToolTipRole) {
        if (index.column() == File)
            return QString::fromStdString(row.input.path);
        if (index.column() == Ranges && !failed)
            return RangesText(row.ranges, 40, QStringLiteral("\n"));
        // Reached for the other columns, and for the ranges of a failed input, so the reason can
        // be read from any cell but the file's.
        if (failed)
            return QString::fromStdString(row.failure);
    }
    if (role == CellStateRole && failed && index.column() == Ranges)
        return int(CellState::Failed);
    return {};
}

QVariant InputsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case File:
        return tr("File");
    case Format:
        return tr("Format");
    case Address:
        return tr("Address");
    case Ranges:
        return tr("Ranges");
    case Size:
        return tr("Size");
    case Start:
        return tr("Start");
    }
    return {};
}

Qt::ItemFlags InputsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const std::optional<ImageFormat> format = rows_[index.row()].format;
    // An input whose format is still unknown stays editable too, since it may turn out to need an
    // address. Formats that hold their own addresses are locked.
    if (index.column() == Address && !(format && RowOf(*format).holdsAddresses))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool InputsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != Address)
        return false;
    const QString text = value.toString().trimmed();
    std::optional<uint32_t> address;
    // Empty text is valid and clears the address; text that doesn't parse is refused and leaves
    // the row as it was.
    if (!text.isEmpty()) {
        address = ParseAddressText(text);
        if (!address)
            return false;
    }
    // The ranges in the row stay those of the last read until the rebuild that inputsChanged asks
    // for delivers new ones.
    rows_[index.row()].input.address = address;
    emit dataChanged(index, index);
    emit inputsChanged();
    return true;
}

void InputsModel::append(const ImageInput& input) {
    beginInsertRows({}, rowCount(), rowCount());
    InputSummary row;
    row.input = input;
    // The file is not looked at here: the worker reads it (a FIFO would block the window).
    row.format = input.format;
    rows_.push_back(row);
    endInsertRows();
    emit inputsChanged();
}

void InputsModel::remove(int row) {
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    emit inputsChanged();
}

// Swapping equals moving only for neighbours, so `by` must be -1 or +1. Moving row 1 down gives
// `to` 2, and beginMoveRows is told 3, the row it goes before.
bool InputsModel::move(int row, int by) {
    const int to = row + by;
    if (row < 0 || row >= rowCount() || to < 0 || to >= rowCount())
        return false;
    // beginMoveRows takes the row the moved one goes before.
    beginMoveRows({}, row, row, {}, by > 0 ? to + 1 : to);
    std::swap(rows_[row], rows_[to]);
    endMoveRows();
    emit inputsChanged();
    return true;
}

void InputsModel::setSummaries(const std::vector<InputSummary>& summaries) {
    // The answer may belong to an earlier table. Counts are compared first, then each row in
    // order, so nothing is replaced unless every path and address agrees.
    if (summaries.size() != rows_.size())
        return;
    for (size_t i = 0; i < summaries.size(); ++i) {
        // A summary of an input since removed or readdressed is stale: keep the row as it is.
        if (summaries[i].input.path != rows_[i].input.path ||
            summaries[i].input.address != rows_[i].input.address)
            return;
    }
    rows_ = summaries;
    // The rows now describe a newer read, so the marks for changes since the last one no longer
    // apply.
    changed_.clear();
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// The same file may stand in several rows, so the search goes on after the first match.
void InputsModel::markChanged(const std::string& path) {
    changed_.insert(path);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].input.path == path)
            emit dataChanged(index(int(i), 0), index(int(i), ColumnCount - 1));
    }
}

bool InputsModel::anyChanged() const {
    // Asks the rows rather than changed_ itself: the path of a removed input can still be in the
    // set and must not count.
    for (const InputSummary& row : rows_) {
        if (changed_.count(row.input.path))
            return true;
    }
    return false;
}

std::vector<ImageInput> InputsModel::inputs() const {
    std::vector<ImageInput> inputs;
    for (const InputSummary& row : rows_)
        inputs.push_back(row.input);
    return inputs;
}
