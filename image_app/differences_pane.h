// The differences pane: the ranges where a compared image differs from the built one.
#pragma once

#include "differences_model.h"

#include <QWidget>

class QTableView;

class DifferencesPane : public QWidget {
    Q_OBJECT
public:
    explicit DifferencesPane(QWidget* parent = nullptr);

    DifferencesModel& model() { return model_; }
    QTableView* view() const { return view_; }

signals:
    // A difference was chosen: show its bytes.
    void addressActivated(quint64 address);

private:
    DifferencesModel model_;
    QTableView* view_;
};
