// The bytes pane's table. Screen readers get the cells of the rows in sight, not the millions of
// a 128 MiB image, and hear the current cell by its place among them.
#pragma once

#include <QTableView>

class BytesTable : public QTableView {
    Q_OBJECT
public:
    explicit BytesTable(QWidget* parent = nullptr);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
};
