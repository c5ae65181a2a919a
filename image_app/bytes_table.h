// The bytes pane's table. Screen readers get the cells of the rows in sight, not the millions of
// a 128 MiB image, and hear the current cell by its place among them. A selection runs over
// addresses, from the byte pressed (or the cursor when Shift is held) to the byte reached, as text
// does, not over a rectangle of cells.
#pragma once

#include "memory/memory_image.h"

#include <QTableView>
#include <optional>

class EditsLayer;
class HexModel;

class BytesTable : public QTableView {
    Q_OBJECT
public:
    explicit BytesTable(QWidget* parent = nullptr);

    // The addresses selected, first to last byte; none without a selection.
    std::optional<AddressSpan> selectedSpan() const;
    // Selects the bytes of `span` (not empty) and makes its first byte current.
    void selectSpan(AddressSpan span);
    // Makes the byte at `address` (or the nearest row) current again, once the image is built
    // again, without scrolling.
    void keepCurrent(uint64_t address);
    // Hex digits typed over a held byte write it into `edits`, high digit first.
    void setEdits(EditsLayer* edits) { edits_ = edits; }

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const HexModel& hex() const;
    // The address a cell stands for: its byte, or its row's first (`last`: final) byte on the
    // address and text cells.
    uint64_t addressAt(const QModelIndex& index, bool last) const;
    // The cell of `address`'s byte.
    QModelIndex cellOf(uint64_t address) const;
    void select(uint64_t first, uint64_t last);

    EditsLayer* edits_ = nullptr;
    std::optional<uint64_t> lowDigitAt_; // the byte whose high digit was just typed
};
