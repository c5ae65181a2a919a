/*
 * Turns the typed text into a byte pattern, looks for it in the hex model's image and selects the
 * match in the table. The table's selection is the only record of where the search stands: find()
 * starts from it and leaves the match selected, so repeated calls step from match to match. The
 * outcome of each search is put in the said_ label.
 */
#include "find_bar.h"

#include "address_text.h"
#include "bytes_table.h"
#include "find_pattern.h"
#include "hex_model.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FindBar::FindBar(BytesTable* table, const HexModel* model, QWidget* parent)
    : QWidget(parent), table_(table), model_(model) {
    field_ = new QLineEdit;
    field_->setAccessibleName(tr("Find"));
    field_->setPlaceholderText(tr("DE AD BE EF"));
    mode_ = new QComboBox;
    mode_->setAccessibleName(tr("Find as"));
    // Each item carries its FindMode as data, so find() depends on neither the order nor the
    // translated text of the items.
    mode_->addItem(tr("Hex bytes"), int(FindMode::HexBytes));
    mode_->addItem(tr("Text"), int(FindMode::Text));
    auto* previous = new QPushButton(tr("&Previous"));
    auto* next = new QPushButton(tr("&Next"));
    auto* close = new QPushButton(tr("Close"));
    said_ = new QLabel;
    said_->setAccessibleName(tr("Find result"));
    auto* label = new QLabel(tr("&Find:"));
    label->setBuddy(field_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(field_, 1);
    layout->addWidget(mode_);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(said_, 1);
    layout->addWidget(close);
    connect(field_, &QLineEdit::returnPressed, this, [this] { find(SearchDirection::Forward); });
    connect(next, &QPushButton::clicked, this, [this] { find(SearchDirection::Forward); });
    connect(previous, &QPushButton::clicked, this, [this] { find(SearchDirection::Backward); });
    connect(close, &QPushButton::clicked, this, [this] {
        hide();
        // The bar's fields can't keep the focus once hidden, so it goes back to the bytes.
        table_->setFocus();
    });
    hide();
}

void FindBar::open() {
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it.
    field_->selectAll();
}

QString FindBar::said() const {
    return said_->text();
}

void FindBar::find(SearchDirection direction) {
    QString problem;
    const auto pattern =
        FindPattern(field_->text(), FindMode(mode_->currentData().toInt()), &problem);
    if (!pattern) {
        // open() makes sure the bar is visible for the message and puts the cursor back in the
        // text to be mended.
        open();
        said_->setText(problem);
        return;
    }
    // From just after the selection's start, so that Next moves on from a match; Previous from
    // its start. Without a selection, from the image's start (end).
    const bool forward = direction == SearchDirection::Forward;
    const auto selected = table_->selectedSpan();
    // With a match selected at 0x100, Next searches from 0x101, not from the match's end, so a
    // match that overlaps it at 0x102 isn't passed over. Previous searches from 0x100.
    const uint64_t from = selected ? selected->start + (forward ? 1 : 0) : forward ? 0 : UINT64_MAX;
    const MemoryImage* image = model_->image();
    // Without an image there is nothing to search, and the answer is the same as for no match.
    const auto match = image ? FindInImage(*image, *pattern, from, direction) : std::nullopt;
    if (!match) {
        said_->setText(tr("Not found: %1").arg(field_->text()));
        return;
    }
    // The span's end is one past the last byte: a four-byte pattern found at 0x100 selects 0x100
    // to 0x103. This also scrolls the match into sight and sets the start for the next search.
    table_->selectSpan({match->address, match->address + pattern->size()});
    said_->setText(!match->wrapped ? tr("Found at %1").arg(AddressText(match->address))
                   : forward
                       ? tr("Found at %1, from the start again").arg(AddressText(match->address))
                       : tr("Found at %1, from the end again").arg(AddressText(match->address)));
}
