// The line above the views that says why the image can't be built or saved, in red; hidden when
// nothing is wrong.
#pragma once

#include <QLabel>

class ProblemLabel : public QLabel {
    Q_OBJECT
public:
    explicit ProblemLabel(QWidget* parent = nullptr);

    // Shows `text`, or hides the line when it is empty; a new problem is announced to screen
    // readers once, as an alert.
    void showProblem(const QString& text);
    QString problem() const { return text(); }

signals:
    // A new problem was announced to screen readers (an alert), with its text.
    void announced(const QString& text);
};
