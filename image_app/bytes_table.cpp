#include "bytes_table.h"

#include "bytes_accessible.h"
#include "plain_interface.h"

BytesTable::BytesTable(QWidget* parent) : QTableView(parent) {
    BytesAccessible::install();
    DropPlainInterface<BytesAccessible>(this);
}

// QTableView numbers the cell it tells screen readers of among all the model's cells; this table
// tells them its place among the cells in sight.
void BytesTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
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
