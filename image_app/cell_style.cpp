#include "cell_style.h"

#include "cell_state.h"

void CellStyle::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant state = index.data(CellStateRole);
    if (!state.isValid())
        return;
    switch (CellState(state.toInt())) {
    case CellState::Absent:
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::PlaceholderText));
        break;
    case CellState::Differing: {
        // Translucent, so that it reads on light and dark palettes alike; under the selection,
        // the selection's colour turns red so that the tint stays seen.
        option->backgroundBrush = QColor(255, 0, 0, 70);
        const QColor highlight = option->palette.color(QPalette::Highlight);
        option->palette.setColor(
            QPalette::Highlight,
            QColor((highlight.red() + 2 * 0xD0) / 3, highlight.green() / 3, highlight.blue() / 3));
        break;
    }
    case CellState::Changed:
        option->font.setItalic(true);
        option->backgroundBrush = QColor(255, 170, 0, 70);
        break;
    case CellState::Edited:
        option->backgroundBrush = QColor(60, 140, 255, 70);
        break;
    case CellState::Failed:
    case CellState::Overlap:
        option->palette.setColor(QPalette::Text, Qt::red);
        break;
    }
}
