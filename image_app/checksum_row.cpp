/*
 * Lays out one checksum's fields and turns them into a ChecksumRequest and back. The widgets are
 * the only store of what was entered: show() and place() write into them and request() parses them
 * afresh at each call. Edits of the fields are passed on as changed(), while placing_ lets the row
 * tell its own writes from the user's, on which followsCrop_ depends.
 */
#include "checksum_row.h"

#include "address_edit.h"
#include "address_text.h"
#include "image/checksums.h"
#include "range_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

ChecksumRow::ChecksumRow(const QString& name, QWidget* parent) : QWidget(parent) {
    algorithm_ = new QComboBox;
    for (std::string_view algorithm : ChecksumNames())
        algorithm_->addItem(QString::fromLatin1(algorithm.data(), qsizetype(algorithm.size())));
    algorithm_->setAccessibleName(name + tr(" algorithm"));
    order_ = new QComboBox;
    order_->addItem(tr("little-endian"));
    order_->addItem(tr("big-endian"));
    order_->setAccessibleName(name + tr(" byte order"));
    range_ = new RangeEdit(name);
    address_ = NewAddressEdit(name + tr(" address"));

    auto* what = new QHBoxLayout;
    what->addWidget(new QLabel(QStringLiteral("%1:").arg(name)));
    what->addWidget(algorithm_, 1);
    what->addWidget(order_, 1);
    auto* where = new QHBoxLayout;
    where->addWidget(range_);
    where->addWidget(new QLabel(tr("at")));
    where->addWidget(address_);
    where->addStretch();
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(what, 0, 0);
    layout->addLayout(where, 1, 0);

    connect(algorithm_, &QComboBox::currentIndexChanged, this, &ChecksumRow::changed);
    connect(order_, &QComboBox::currentIndexChanged, this, &ChecksumRow::changed);
    // Edits of both the range and the address come here. Outside place(), placing_ is false, so a
    // single edit clears followsCrop_, and it stays cleared until place() is told to follow again.
    const auto moved = [this] {
        followsCrop_ = followsCrop_ && placing_;
        emit changed();
    };
    connect(range_, &RangeEdit::changed, this, moved);
    connect(address_, &QLineEdit::textChanged, this, moved);
}

std::optional<ChecksumRequest> ChecksumRow::request() const {
    const auto range = range_->span();
    const auto address = ParseAddressText(address_->text());
    if (!range || !address)
        return std::nullopt;
    ChecksumRequest request;
    // The dereference relies on ChecksumByName() knowing each name that ChecksumNames() gave the
    // box.
    request.kind = *ChecksumByName(algorithm_->currentText().toStdString());
    request.range = *range;
    request.address = *address;
    // Index 1 is big-endian by the order in which the constructor adds the two items; show()
    // relies on the same order.
    request.bigEndian = order_->currentIndex() == 1;
    return request;
}

void ChecksumRow::show(const ChecksumRequest& request) {
    const std::string_view name = ChecksumName(request.kind);
    algorithm_->setCurrentText(QString::fromLatin1(name.data(), qsizetype(name.size())));
    // followCrop is left at false, so a checksum shown from a request stays where it is when the
    // crop moves.
    place(request.range, request.address);
    order_->setCurrentIndex(request.bigEndian ? 1 : 0);
}

void ChecksumRow::place(const AddressSpan& range, uint64_t address, bool followCrop) {
    // setText() emits textChanged before it returns, so placing_ must be set before the fields are
    // written; otherwise the handler would clear the followsCrop_ just set.
    placing_ = true;
    followsCrop_ = followCrop;
    range_->setSpan(range);
    address_->setText(AddressText(address));
    placing_ = false;
}

void ChecksumRow::focusAlgorithm() {
    algorithm_->setFocus();
}
