// The bytes pane's Find bar: hex bytes or text, looked for over the whole image from the
// selection on (or back), wrapping round its ends; it says where it found them, that it wrapped,
// or that they are nowhere.
#pragma once

#include "memory/image_search.h"

#include <QWidget>

class BytesTable;
class HexModel;
class QComboBox;
class QLabel;
class QLineEdit;

class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(BytesTable* table, const HexModel* model, QWidget* parent = nullptr);

    // Shows the bar with its field chosen (Ctrl+F).
    void open();
    // Selects the next (previous) match; opens the bar when it has nothing to look for.
    void find(SearchDirection direction);
    // What the last search said.
    QString said() const;

private:
    BytesTable* table_;
    const HexModel* model_;
    QLineEdit* field_;
    QComboBox* mode_;
    QLabel* said_;
};
