// The look every table of the window shares: whole rows chosen, cells drawn by their state, rows
// of one fixed height so that a long model is never measured.
#pragma once

class QAbstractItemModel;
class QString;
class QTableView;

QTableView* NewTable(QAbstractItemModel* model, const QString& name);
// Gives `view` that look, over `model`.
void StyleTable(QTableView* view, QAbstractItemModel* model, const QString& name);
