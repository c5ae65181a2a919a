// The bytes table as screen readers see it: a table whose children are the cells of the rows in
// sight, each named by its address and value; the rows out of sight are reached by scrolling.
#pragma once

#include <QAccessibleWidget>
#include <unordered_map>

class QTableView;

class BytesAccessible : public QAccessibleWidget {
public:
    explicit BytesAccessible(QTableView* view);
    ~BytesAccessible() override;

    // Makes Qt build this interface for every BytesTable; once is enough.
    static void install();
    // The child index of the cell `index`, when its row is in sight; else -1.
    static int childOf(QTableView* view, const QModelIndex& index);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QTableView* view() const;
    // The rows in sight, first and one past the last.
    std::pair<int, int> rowsInSight() const;
    QAccessibleInterface* cell(int row, int column) const;
    void forgetCells() const;

    mutable std::unordered_map<qint64, QAccessible::Id> cells_;
};
