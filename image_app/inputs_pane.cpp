/*
 * Wraps the inputs model in a labelled table and turns the view's current row into the target of
 * remove and move. The model does the range checks, so a current row of -1 can be passed on as it
 * is.
 */
#include "inputs_pane.h"

#include "table_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

InputsPane::InputsPane(QWidget* parent) : QWidget(parent) {
    view_ = NewTable(&model_, tr("Inputs"));
    view_->horizontalHeader()->setSectionResizeMode(InputsModel::File,
                                                    QHeaderView::ResizeToContents);
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &InputsPane::currentChanged);
    auto* label = new QLabel(tr("&Inputs, in order of priority"));
    label->setBuddy(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(view_);
}

int InputsPane::currentRow() const {
    // With nothing current the index is invalid, and an invalid index has row -1.
    return view_->currentIndex().row();
}

void InputsPane::ensureCurrent() {
    if (currentRow() < 0 && model_.rowCount() > 0)
        view_->setCurrentIndex(model_.index(0, 0));
}

void InputsPane::removeCurrent() {
    model_.remove(currentRow());
}

void InputsPane::moveCurrent(int by) {
    // Read before the move: the view's current index can follow the moved row, and adding `by` to
    // that would overshoot by one.
    const int row = currentRow();
    if (model_.move(row, by))
        view_->setCurrentIndex(model_.index(row + by, 0));
}
