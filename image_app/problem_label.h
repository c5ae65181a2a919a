// The line above the views that says why the image can't be built or saved, in red; hidden when
// nothing is wrong.
#pragma once

#include <QLabel>

class ProblemLabel : public QLabel {
    Q_OBJECT
public:
    explicit ProblemLabel(QWidget* parent = nullptr);

    // Shows `text`, or hides the line when it is empty.
    void showProblem(const QString& text);
    QString problem() const { return text(); }
};
