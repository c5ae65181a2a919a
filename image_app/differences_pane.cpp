#include "differences_pane.h"

#include "table_view.h"

#include <QTableView>
#include <QVBoxLayout>

DifferencesPane::DifferencesPane(QWidget* parent) : QWidget(parent) {
    view_ = NewTable(&model_, tr("Differences"));
    connect(view_, &QTableView::activated, this, [this](const QModelIndex& index) {
        emit addressActivated(model_.differences()[index.row()].span.start);
    });
    setFocusProxy(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}
