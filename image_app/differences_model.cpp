/*
 * Serves a list of image differences to a table view, one row each, and works out the text only
 * when the view asks for it. The list and the other file's name are replaced together, so a row
 * never pairs a difference with the wrong name.
 */
#include "differences_model.h"

#include "address_text.h"

void DifferencesModel::setDifferences(std::vector<ImageDifference> differences,
                                      const QString& other) {
    // The reset brackets both assignments: views drop their old indexes and read the new row count
    // afterwards.
    beginResetModel();
    differences_ = std::move(differences);
    other_ = other;
    endResetModel();
}

// Keeps the list's order, one span per difference of whatever kind.
std::vector<AddressSpan> DifferencesModel::spans() const {
    std::vector<AddressSpan> spans;
    for (const ImageDifference& difference : differences_)
        spans.push_back(difference.span);
    return spans;
}

int DifferencesModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : int(differences_.size());
}

int DifferencesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DifferencesModel::data(const QModelIndex& index, int role) const {
    // Screen readers get the same text as the display; other roles have no value.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const ImageDifference& difference = differences_[index.row()];
    switch (index.column()) {
    case Address:
        return AddressText(difference.span.start);
    case Length:
        // The span's end is excluded, so the difference is the exact byte count.
        return SizeText(difference.span.end - difference.span.start);
    case Difference:
        switch (difference.kind) {
        case ImageDifference::Kind::Differ:
            return tr("bytes differ");
        case ImageDifference::Kind::OnlyThis:
            return tr("only in this image");
        case ImageDifference::Kind::OnlyOther:
            // The name is the one given to setDifferences().
            return tr("only in %1").arg(other_);
        }
    }
    return {};
}

QVariant DifferencesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Address:
        return tr("Address");
    case Length:
        return tr("Length");
    case Difference:
        return tr("Difference");
    }
    return {};
}
