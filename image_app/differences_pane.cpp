/*
 * Lists the differences in a table and emits the start address of the one chosen, whether by
 * mouse, by keyboard or through go().
 */
#include "differences_pane.h"

#include "table_view.h"

#include <QTableView>
#include <QVBoxLayout>

DifferencesPane::DifferencesPane(QWidget* parent) : QWidget(parent) {
    view_ = NewTable(&model_, tr("Differences"));
    // A click goes there, as Enter does.
    const auto show = [this](const QModelIndex& index) {
        emit addressActivated(model_.differences()[index.row()].span.start);
    };
    connect(view_, &QTableView::activated, this, show);
    connect(view_, &QTableView::clicked, this, show);
    // Focus given to the pane lands on the table, so the arrow keys work at once.
    setFocusProxy(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

void DifferencesPane::go(std::optional<uint64_t> address, int by) {
    const int row = address ? model_.next(*address, by) : by > 0 ? 0 : model_.rowCount() - 1;
    if (row < 0)
        return;
    const QModelIndex index = model_.index(row, 0);
    view_->setCurrentIndex(index);
    view_->scrollTo(index);
    // Setting the current index emits neither clicked nor activated, so the address has to be sent
    // from here.
    emit addressActivated(model_.differences()[row].span.start);
}
