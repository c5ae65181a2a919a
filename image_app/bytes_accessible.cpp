/*
 * Exposes a bytes table to assistive technology as a flat list of cells covering only the visible
 * rows. Qt calls Factory to get a BytesAccessible, whose child and childAt both obtain their cells
 * from cell(), which makes them on demand and caches them. A child index counts from the first
 * visible row, so it shifts with scrolling, whereas the cache key uses the absolute row. Each cell
 * looks up its model index afresh on every query.
 */
#include "bytes_accessible.h"

#include "bytes_table.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>

namespace {

// The most cells kept made: scrolling a long image makes new ones, and the old are let go.
constexpr size_t kKeptCells = 4096;

// One cell of the rows in sight.
class CellItem : public QAccessibleInterface {
public:
    CellItem(QTableView* view, int row, int column) : view_(view), row_(row), column_(column) {}

    // A cell may outlive what it describes: it turns invalid once the view is destroyed or the
    // model no longer gives an index for its row and column.
    bool isValid() const override { return view_ && index().isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !isValid())
            return {};
        // The model's accessible text wins; without one, the displayed text is spoken.
        const QVariant spoken = index().data(Qt::AccessibleTextRole);
        return spoken.isValid() ? spoken.toString() : index().data().toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect local = view_->visualRect(index());
        // visualRect answers in viewport coordinates, while an accessible rectangle must be in
        // screen coordinates.
        return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        if (isValid()) {
            state.selected = view_->selectionModel()->isSelected(index());
            // Being the current cell isn't enough: the table must hold the keyboard focus too.
            state.focused = view_->currentIndex() == index() && view_->hasFocus();
        }
        return state;
    }

    int row() const { return row_; }
    int column() const { return column_; }

private:
    QModelIndex index() const {
        return view_ && view_->model() ? view_->model()->index(row_, column_) : QModelIndex();
    }

    // Clears itself when the view is destroyed, which is what the null checks above depend on.
    QPointer<QTableView> view_;
    int row_;
    int column_;
};

// Qt offers an object under the names of its class and its base classes in turn, so the name is
// tested as well as the type. Null leaves the object to other factories.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* view = qobject_cast<BytesTable*>(object);
    return className == QLatin1String("BytesTable") && view ? new BytesAccessible(view) : nullptr;
}

} // namespace

BytesAccessible::BytesAccessible(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}

BytesAccessible::~BytesAccessible() {
    // Registered interfaces are held by Qt's accessibility registry, so the cells wouldn't go away
    // with the map of their ids.
    forgetCells();
}

void BytesAccessible::install() {
    // The static's initialiser runs once however often this is called; the comma gives the void
    // call a value to store.
    static const bool installed = (QAccessible::installFactory(Factory), true);
    (void)installed;
}

int BytesAccessible::childOf(QTableView* view, const QModelIndex& index) {
    auto* accessible = dynamic_cast<BytesAccessible*>(QAccessible::queryAccessibleInterface(view));
    // Without an accessible interface the range is empty, so every row falls outside it and the
    // result is -1.
    const auto [first, last] = accessible ? accessible->rowsInSight() : std::pair{0, 0};
    if (!index.isValid() || index.row() < first || index.row() >= last)
        return -1;
    // The inverse of child(). With 18 columns and row 100 first in sight, row 102, column 5 is 2 *
    // 18 + 5 = 41; child(41) gets back 41 / 18 = 2 rows down and column 5.
    return (index.row() - first) * view->model()->columnCount() + index.column();
}

QTableView* BytesAccessible::view() const {
    return static_cast<QTableView*>(widget());
}

std::pair<int, int> BytesAccessible::rowsInSight() const {
    const QTableView* table = view();
    const int rows = table->model() ? table->model()->rowCount() : 0;
    const int first = table->rowAt(0);
    if (rows == 0 || first < 0 || !table->isVisible())
        return {0, 0};
    const int last = table->rowAt(table->viewport()->height() - 1);
    // rowAt gives -1 when the rows end above the bottom edge; then all rows down to the last are
    // in sight. A partly visible row counts.
    return {first, last < 0 ? rows : last + 1};
}

int BytesAccessible::childCount() const {
    const auto [first, last] = rowsInSight();
    return (last - first) * (view()->model() ? view()->model()->columnCount() : 0);
}

QAccessibleInterface* BytesAccessible::child(int index) const {
    const int columns = view()->model() ? view()->model()->columnCount() : 0;
    // Also guards the division below: with no columns childCount() is 0 and every index is
    // refused.
    if (index < 0 || index >= childCount())
        return nullptr;
    return cell(rowsInSight().first + index / columns, index % columns);
}

int BytesAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* item = dynamic_cast<const CellItem*>(child);
    // Worked out anew from the cell's row and column, so a cell that has been scrolled away gives
    // -1, as does an interface that isn't a CellItem.
    return item ? childOf(view(), view()->model()->index(item->row(), item->column())) : -1;
}

QAccessibleInterface* BytesAccessible::childAt(int x, int y) const {
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(local);
    return index.isValid() ? cell(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* BytesAccessible::cell(int row, int column) const {
    // Widened before multiplying: 200,000,000 rows of 18 columns would overflow an int.
    const qint64 key = qint64(row) * view()->model()->columnCount() + column;
    if (auto known = cells_.find(key); known != cells_.end())
        return QAccessible::accessibleInterface(known->second);
    // The whole cache is dropped at once, and before the new cell is made, so the one returned
    // survives.
    if (cells_.size() >= kKeptCells)
        forgetCells();
    auto* made = new CellItem(view(), row, column);
    cells_[key] = QAccessible::registerAccessibleInterface(made);
    return made;
}

void BytesAccessible::forgetCells() const {
    for (const auto& [key, id] : cells_)
        QAccessible::deleteAccessibleInterface(id);
    // The ids are dead after the loop and must not be found by cell() again.
    cells_.clear();
}
