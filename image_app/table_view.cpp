#include "table_view.h"

#include "cell_style.h"

#include <QHeaderView>
#include <QTableView>

QTableView* NewTable(QAbstractItemModel* model, const QString& name) {
    auto* view = new QTableView;
    StyleTable(view, model, name);
    return view;
}

void StyleTable(QTableView* view, QAbstractItemModel* model, const QString& name) {
    view->setModel(model);
    view->setItemDelegate(new CellStyle(view));
    view->setAccessibleName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setTabKeyNavigation(false);
}
