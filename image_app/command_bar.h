// The command bar under the views: the morvane-cli command that writes the same file, read-only,
// with a button that copies it.
#pragma once

#include <QWidget>

class QLineEdit;

class CommandBar : public QWidget {
    Q_OBJECT
public:
    explicit CommandBar(QWidget* parent = nullptr);

    QString command() const;
    void setCommand(const QString& command);
    // Puts the command on the clipboard.
    void copy() const;

private:
    QLineEdit* command_;
};
