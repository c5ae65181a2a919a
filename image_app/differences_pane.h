// The differences pane: the ranges where a compared image differs from the built one.
#pragma once

#include "differences_model.h"

#include <QWidget>
#include <optional>

class QTableView;

class DifferencesPane : public QWidget {
    Q_OBJECT
public:
    explicit DifferencesPane(QWidget* parent = nullptr);

    DifferencesModel& model() { return model_; }
    QTableView* view() const { return view_; }
    // Goes to the difference after (+1) or before (-1) `address`, wrapping around; from no
    // address, to the first or the last.
    void go(std::optional<uint64_t> address, int by);

signals:
    // A difference was chosen: show its bytes.
    void addressActivated(quint64 address);

private:
    DifferencesModel model_;
    QTableView* view_;
};
