/*
 * Serves the shared segments as rows, making a row's text from its segment and the input names
 * when a view asks for it. Segments and names are swapped inside one model reset, so that views
 * drop their old rows and never pair new segments with old names.
 */
#include "ranges_model.h"

#include "cell_state.h"

void RangesModel::setSegments(SegmentsPointer segments, QStringList names) {
    beginResetModel();
    segments_ = std::move(segments);
    names_ = std::move(names);
    endResetModel();
}

// A list's rows have no children, so a valid parent has none; with no segments set this also keeps
// data from reaching segment(), which does not check.
int RangesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !segments_ ? 0 : static_cast<int>(segments_->size());
}

QVariant RangesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const MapSegment& shown = segment(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return SegmentText(shown, names_);
    if (role == CellStateRole && shown.kind == MapSegment::Kind::Overlap)
        return int(CellState::Overlap);
    if (role == CellStateRole && shown.kind == MapSegment::Kind::Failed)
        return int(CellState::Failed);
    return {};
}
