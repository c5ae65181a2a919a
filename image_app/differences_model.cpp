/*
 * Serves a list of image differences as table rows, one for each element and in the order given,
 * so a row number is also an index into differences(). setDifferences() swaps the whole list
 * within a model reset, and data() makes a cell's text only when a view asks for it. next() finds
 * rows by binary search, so the list must come sorted by span start.
 */
#include "differences_model.h"

#include "address_text.h"

#include <QStringList>
#include <algorithm>

void DifferencesModel::setDifferences(std::vector<ImageDifference> differences,
                                      const QString& other) {
    // The reset tells views to drop their indexes, current cell and selection, which would
    // otherwise point at rows of the old list.
    beginResetModel();
    differences_ = std::move(differences);
    other_ = other;
    endResetModel();
}

std::vector<AddressSpan> DifferencesModel::spans() const {
    std::vector<AddressSpan> spans;
    for (const ImageDifference& difference : differences_)
        spans.push_back(difference.span);
    return spans;
}

int DifferencesModel::next(uint64_t address, int by) const {
    if (differences_.empty())
        return -1;
    // With differences starting at 0x10, 0x20 and 0x30, going forward from 0x20 gives row 2. From
    // 0x30 it gives 3, one past the end, which the last line wraps to row 0.
    const auto after =
        std::upper_bound(differences_.begin(), differences_.end(), address,
                         [](uint64_t a, const ImageDifference& d) { return a < d.span.start; });
    int row = int(after - differences_.begin()); // the first starting after `address`
    if (by < 0) {
        // The last starting before `address`: one before the one at or after it.
        const auto at =
            std::lower_bound(differences_.begin(), differences_.end(), address,
                             [](const ImageDifference& d, uint64_t a) { return d.span.start < a; });
        // With the same three starts, going back from 0x20 finds row 1 and steps to row 0; from
        // 0x10 it gives -1, which wraps to the last row.
        row = int(at - differences_.begin()) - 1;
    }
    const int count = int(differences_.size());
    // The % of a negative number is negative or zero in C++, hence the added count: with three
    // rows, -1 becomes (-1 + 3) % 3 = 2.
    return (row % count + count) % count;
}

int DifferencesModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(differences_.size());
}

int DifferencesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DifferencesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const ImageDifference& difference = differences_[index.row()];
    // When `held` is false the values aren't read at all, and the cell says so in words instead of
    // showing bytes.
    const auto bytes = [&](const uint8_t* values, bool held) {
        if (!held)
            return tr("none");
        QStringList text;
        for (int i = 0; i < difference.shown(); ++i)
            text << QStringLiteral("%1").arg(values[i], 2, 16, QLatin1Char('0')).toUpper();
        // Only the first shown() bytes are at hand, so a longer span ends in an ellipsis.
        const bool more =
            difference.span.end - difference.span.start > uint64_t(difference.shown());
        return text.join(QLatin1Char(' ')) + (more ? QStringLiteral(" …") : QString());
    };
    switch (index.column()) {
    case Ours:
        return bytes(difference.ours, difference.kind != ImageDifference::Kind::OnlyOther);
    case Theirs:
        return bytes(difference.theirs, difference.kind != ImageDifference::Kind::OnlyThis);
    case Address:
        return AddressText(difference.span.start);
    case Length:
        return SizeText(difference.span.end - difference.span.start);
    case Difference:
        switch (difference.kind) {
        case ImageDifference::Kind::Differ:
            return tr("bytes differ");
        case ImageDifference::Kind::OnlyThis:
            return tr("only in this image");
        case ImageDifference::Kind::OnlyOther:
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
    case Ours:
        return tr("This image");
    case Theirs:
        // The name is empty until a comparison sets it, so the column needs a general title.
        return other_.isEmpty() ? tr("Other") : other_;
    }
    return {};
}
