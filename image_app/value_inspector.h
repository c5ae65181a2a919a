// The value inspector pane: the values the bytes at the bytes view's cursor stand for.
#pragma once

#include "value_model.h"

#include <QWidget>

class QTableView;

class ValueInspector : public QWidget {
    Q_OBJECT
public:
    explicit ValueInspector(QWidget* parent = nullptr);

    ValueModel& model() { return model_; }

private:
    ValueModel model_;
    QTableView* view_;
};
