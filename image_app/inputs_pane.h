// The inputs pane: the table of inputs in their order of priority, with the current row that the
// window's Remove and Move actions work on.
#pragma once

#include "inputs_model.h"

#include <QWidget>

class QTableView;

class InputsPane : public QWidget {
    Q_OBJECT
public:
    explicit InputsPane(QWidget* parent = nullptr);

    InputsModel& model() { return model_; }
    const InputsModel& model() const { return model_; }
    QTableView* view() const { return view_; }
    // The current row, or -1.
    int currentRow() const;
    // Makes the first row current when none is.
    void ensureCurrent();
    void removeCurrent();
    // Moves the current row one place up (-1) or down (+1), keeping it current.
    void moveCurrent(int by);

signals:
    void currentChanged();

private:
    InputsModel model_;
    QTableView* view_;
};
