// Draws the window's table cells by their CellState: absent bytes in the palette's muted text,
// differing bytes on a red wash, a failed input and an overlap in red.
#pragma once

#include <QStyledItemDelegate>

class CellStyle : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
