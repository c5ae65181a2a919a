/*
 * Keeps a range as the text of two fields and a mode that says how to read the second; no span is
 * stored, it is worked out from the texts when asked for. Typing reports a change directly, while
 * a change of mode first rewrites the second field.
 */
#include "range_edit.h"

#include "address_edit.h"
#include "address_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

RangeEdit::RangeEdit(const QString& name, QWidget* parent) : QWidget(parent), name_(name) {
    start_ = NewAddressEdit(name + tr(" start"));
    mode_ = new QComboBox;
    mode_->addItem(tr("to (inclusive)"), int(Mode::Last));
    mode_->addItem(tr("length"), int(Mode::Length));
    mode_->setAccessibleName(name + tr(" given as"));
    second_ = NewAddressEdit(name + tr(" end"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(start_);
    layout->addWidget(mode_);
    layout->addWidget(second_);
    layout->addStretch();
    setFocusProxy(start_);
    connect(start_, &QLineEdit::textChanged, this, &RangeEdit::changed);
    connect(second_, &QLineEdit::textChanged, this, &RangeEdit::changed);
    // Connected after the box is filled: adding its first item already changes the current index,
    // and modeChanged uses second_, which is made later.
    connect(mode_, &QComboBox::currentIndexChanged, this, &RangeEdit::modeChanged);
}

RangeEdit::Mode RangeEdit::mode() const {
    return Mode(mode_->currentData().toInt());
}

void RangeEdit::setMode(Mode mode) {
    mode_->setCurrentIndex(mode_->findData(int(mode)));
}

std::optional<AddressSpan> RangeEdit::span() const {
    const auto start = ParseAddressText(start_->text());
    const auto second = ParseAddressText(second_->text());
    if (!start || !second)
        return std::nullopt;
    // Worked out in 64 bits, so that a last byte of 0xFFFFFFFF gives the end 0x100000000 and not
    // zero. The check below then refuses a length of zero and a last byte before the start.
    const uint64_t end = mode() == Mode::Last ? uint64_t(*second) + 1 : *start + uint64_t(*second);
    if (end <= *start)
        return std::nullopt;
    return AddressSpan{*start, end};
}

void RangeEdit::setSpan(const AddressSpan& span) {
    const QSignalBlocker quiet(this); // one change for the two fields
    start_->setText(AddressText(span.start));
    second_->setText(AddressText(mode() == Mode::Last ? span.end - 1 : span.end - span.start));
    emit changed();
}

void RangeEdit::modeChanged() {
    // The same span in the other form: a mode changes how it is written, not what it is.
    const bool last = mode() == Mode::Last;
    second_->setAccessibleName(name_ + (last ? tr(" end") : tr(" length")));
    second_->setPlaceholderText(last ? QStringLiteral("0x00000000") : tr("bytes"));
    const auto start = ParseAddressText(start_->text());
    const auto second = ParseAddressText(second_->text());
    // From 0x100, the last byte 0x1FF and the length 0x100 turn into each other. A length of zero
    // has no last byte, and a last byte before the start has no length; such a number stays as
    // typed and is read in the new mode.
    if (start && second && (last ? *second > 0 : *second >= *start)) {
        const QSignalBlocker quiet(second_);
        second_->setText(
            AddressText(last ? *start + uint64_t(*second) - 1 : uint64_t(*second) + 1 - *start));
    }
    emit changed();
}
