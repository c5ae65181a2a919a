#include "bytes_table.h"

#include "bytes_accessible.h"
#include "edits_layer.h"
#include "hex_model.h"
#include "plain_interface.h"

#include <QItemSelectionModel>
#include <QKeyEvent>

BytesTable::BytesTable(QWidget* parent) : QTableView(parent) {
    BytesAccessible::install();
    DropPlainInterface<BytesAccessible>(this);
}

// QTableView numbers the cell it tells screen readers of among all the model's cells; this table
// tells them its place among the cells in sight.
void BytesTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    // Moving on ends a byte half typed; the image built again keeps it.
    if (lowDigitAt_ && current.isValid() && addressAt(current, false) != *lowDigitAt_)
        lowDigitAt_.reset();
    if (!QAccessible::isActive() || !current.isValid())
        return;
    const int child = BytesAccessible::childOf(this, current);
    if (child < 0)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

// QTableView's selection events number the cells among all of them too: the focus event above
// says which cell is current, and each cell says whether it is selected.
void BytesTable::selectionChanged(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
}

const HexModel& BytesTable::hex() const {
    return *static_cast<const HexModel*>(model());
}

uint64_t BytesTable::addressAt(const QModelIndex& index, bool last) const {
    bool gap = false;
    const uint64_t start = hex().addressOf(index.row(), &gap);
    const int column = index.column();
    if (gap)
        return start;
    if (column >= HexModel::FirstByte && column < HexModel::Text)
        return start + uint64_t(column - HexModel::FirstByte);
    return last ? start + HexModel::kBytesPerRow - 1 : start;
}

QModelIndex BytesTable::cellOf(uint64_t address) const {
    const int row = hex().rowOf(address);
    bool gap = false;
    const uint64_t start = hex().addressOf(row, &gap);
    if (gap || address < start)
        return hex().index(row, HexModel::Address);
    const uint64_t offset = std::min<uint64_t>(address - start, HexModel::kBytesPerRow - 1);
    return hex().index(row, HexModel::FirstByte + int(offset));
}

std::optional<AddressSpan> BytesTable::selectedSpan() const {
    if (!selectionModel())
        return std::nullopt;
    std::optional<AddressSpan> span;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        const uint64_t first = addressAt(range.topLeft(), false);
        const uint64_t end = addressAt(range.bottomRight(), true) + 1;
        span = span ? AddressSpan{std::min(span->start, first), std::max(span->end, end)}
                    : AddressSpan{first, end};
    }
    return span;
}

void BytesTable::selectSpan(AddressSpan span) {
    const QModelIndex first = cellOf(span.start);
    if (!first.isValid())
        return;
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    select(span.start, span.end - 1);
    scrollTo(first);
}

void BytesTable::keepCurrent(uint64_t address) {
    if (model()->rowCount() == 0)
        return;
    selectionModel()->setCurrentIndex(cellOf(address), QItemSelectionModel::ClearAndSelect);
}

void BytesTable::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    // The rectangle runs from the point pressed (the anchor) to the point reached, unnormalised.
    const QModelIndex anchor = indexAt(rect.topLeft());
    const QModelIndex reached = indexAt(rect.bottomRight());
    if (!anchor.isValid() || !reached.isValid() || !(command & QItemSelectionModel::Select)) {
        QTableView::setSelection(rect, command);
        return;
    }
    const bool forward = anchor.row() < reached.row() ||
                         (anchor.row() == reached.row() && anchor.column() <= reached.column());
    const QModelIndex& from = forward ? anchor : reached;
    const QModelIndex& to = forward ? reached : anchor;
    select(addressAt(from, false), addressAt(to, true));
}

// Left and right run on over a row's end, as over the bytes in memory.
QModelIndex BytesTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        const int row = current.row();
        if (action == MoveRight && current.column() == HexModel::Text - 1 &&
            row + 1 < model()->rowCount())
            return hex().index(row + 1, HexModel::FirstByte);
        if (action == MoveLeft && current.column() == HexModel::FirstByte && row > 0)
            return hex().index(row - 1, HexModel::Text - 1);
    }
    return QTableView::moveCursor(action, modifiers);
}

void BytesTable::keyPressEvent(QKeyEvent* event) {
    bool digit = false;
    const uint value = event->text().toUInt(&digit, 16);
    const QModelIndex current = currentIndex();
    const int column = current.column();
    const MemoryImage* image = hex().image();
    if (!edits_ || !digit || event->text().size() != 1 || !image || !current.isValid() ||
        column < HexModel::FirstByte || column >= HexModel::Text ||
        (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        QTableView::keyPressEvent(event);
        return;
    }
    const uint64_t address = addressAt(current, false);
    if (!image->Covers({address, address + 1}) || address > UINT32_MAX) {
        QTableView::keyPressEvent(event);
        return;
    }
    // The byte as shown, or as typed while the image is built again.
    uint8_t byte = 0;
    if (const auto typed = edits_->byteAt(uint32_t(address)))
        byte = *typed;
    else
        image->Visit({address, address + 1}, [&](const uint8_t* data, size_t) { byte = *data; });
    if (lowDigitAt_ == address) {
        edits_->setByte(uint32_t(address), uint8_t((byte & 0xF0) | value), true);
        lowDigitAt_.reset();
        setCurrentIndex(moveCursor(MoveRight, Qt::NoModifier));
    } else {
        edits_->setByte(uint32_t(address), uint8_t((value << 4) | (byte & 0x0F)));
        lowDigitAt_ = address;
    }
}

// The bytes first..last as at most three rectangles: the rest of the first row, the whole rows
// between and the start of the last row.
void BytesTable::select(uint64_t first, uint64_t last) {
    const QModelIndex a = cellOf(first);
    const QModelIndex b = cellOf(last);
    const auto cell = [this](int row, int column) { return hex().index(row, column); };
    const int lastByte = HexModel::Text - 1;
    QItemSelection selection;
    if (a.row() == b.row()) {
        selection.select(a, b);
    } else {
        selection.select(a, cell(a.row(), std::max<int>(a.column(), lastByte)));
        if (b.row() > a.row() + 1)
            selection.select(cell(a.row() + 1, HexModel::FirstByte), cell(b.row() - 1, lastByte));
        selection.select(cell(b.row(), std::min<int>(b.column(), HexModel::FirstByte)), b);
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}
