/*
 * Shows a command in a read-only field, which still lets its text be selected, and copies it whole
 * to the clipboard at a press of the button.
 */
#include "command_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CommandBar::CommandBar(QWidget* parent) : QWidget(parent) {
    command_ = new QLineEdit;
    command_->setReadOnly(true);
    command_->setAccessibleName(tr("Command"));
    command_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* label = new QLabel(tr("Comman&d:"));
    // The buddy makes the label's Alt+D shortcut move the focus to the field, since a line edit
    // has no mnemonic of its own.
    label->setBuddy(command_);
    auto* button = new QPushButton(tr("Cop&y"));
    button->setAccessibleName(tr("Copy command"));
    connect(button, &QPushButton::clicked, this, &CommandBar::copy);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(command_, 1);
    layout->addWidget(button);
}

QString CommandBar::command() const {
    return command_->text();
}

void CommandBar::setCommand(const QString& command) {
    command_->setText(command);
}

// Takes the field's whole text, whatever part of it is selected.
void CommandBar::copy() const {
    QApplication::clipboard()->setText(command_->text());
}
