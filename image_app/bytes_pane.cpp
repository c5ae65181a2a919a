/*
 * Builds the bytes view with its label and find bar, and translates between addresses and table
 * cells. showAddress turns an address into a cell and currentAddress does the reverse; goTo adds
 * range checks and messages to the former. When the model resets, the cursor's address is saved
 * beforehand and restored afterwards, then announced through cursorMoved. In goTo and copy an
 * empty result means success and a string is the message for the user.
 */
#include "bytes_pane.h"

#include "address_text.h"
#include "byte_selection.h"
#include "bytes_table.h"
#include "find_bar.h"
#include "table_view.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

BytesPane::BytesPane(QWidget* parent) : QWidget(parent) {
    view_ = new BytesTable;
    StyleTable(view_, &model_, tr("Bytes"));
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    view_->setFont(mono);
    view_->verticalHeader()->hide();
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setTextElideMode(Qt::ElideNone);
    view_->setWordWrap(false);
    QHeaderView* header = view_->horizontalHeader();
    header->setStretchLastSection(false);
    // Fixed sections keep the widths measured below, so no column is resized to its contents as
    // rows scroll by.
    header->setSectionResizeMode(QHeaderView::Fixed);
    const QFontMetrics metrics(mono);
    view_->setColumnWidth(HexModel::Address,
                          metrics.horizontalAdvance(QStringLiteral("0x00000000")) + 16);
    for (int c = HexModel::FirstByte; c < HexModel::Text; ++c)
        view_->setColumnWidth(c, metrics.horizontalAdvance(QStringLiteral("00")) + 6);
    view_->setColumnWidth(
        HexModel::Text,
        metrics.horizontalAdvance(QString(HexModel::kBytesPerRow, QLatin1Char('M'))) + 12);
    // Has to follow the call that makes every section Fixed, which would otherwise undo it. The
    // text column takes up the spare width.
    header->setSectionResizeMode(HexModel::Text, QHeaderView::Stretch);
    auto* label = new QLabel(tr("&Bytes"));
    label->setBuddy(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(view_);
    findBar_ = new FindBar(view_, &model_);
    layout->addWidget(findBar_);
    // A build replaces the image under the cursor: the cursor stays on its address.
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { kept_ = currentAddress(); });
    // The address was taken before the reset, while the model still described the old image. With
    // no cursor then, none is set now.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        if (kept_)
            view_->keepCurrent(*kept_);
    });
    const auto moved = [this] { emit cursorMoved(currentAddress()); };
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, moved);
    // A reset clears the current cell without a currentChanged signal, so it needs its own
    // connection. Slots run in the order they were connected, so this one reports the cursor after
    // it has been restored above.
    connect(&model_, &QAbstractItemModel::modelReset, this, moved);
}

bool BytesPane::showAddress(uint64_t address) {
    const int row = model_.rowOf(address);
    if (row < 0)
        return false;
    bool gap = false;
    const uint64_t start = model_.addressOf(row, &gap);
    // In a row starting at 0x1000, address 0x1005 selects FirstByte + 5. An address before the
    // row's start means the row found is a later one, so its address cell is taken instead.
    const int column = gap || address < start
                           ? HexModel::Address
                           : HexModel::FirstByte + int(address - start) % HexModel::kBytesPerRow;
    const QModelIndex index = model_.index(row, std::min(column, int(HexModel::Text)));
    // Scrolling comes first: making a visible cell current doesn't normally move the rows, so the
    // row stays at the top, or as near as the end of the table allows.
    view_->scrollTo(index, QAbstractItemView::PositionAtTop);
    view_->setCurrentIndex(index);
    view_->setFocus();
    return true;
}

std::optional<QString> BytesPane::goTo(uint64_t address) {
    const MemoryImage* image = model_.image();
    if (!image || image->empty())
        return tr("There are no bytes to go to");
    // end() is exclusive: an image from 0x1000 to 0x2000 refuses 0x2000 and names 0x1FFF as its
    // last address.
    if (address < image->lowest() || address >= image->end())
        return tr("%1 is outside the image, which runs from %2 to %3")
            .arg(AddressText(address), AddressText(image->lowest()), AddressText(image->end() - 1));
    // An address in a gap is shown as well, before the message about it is returned.
    showAddress(address);
    if (image->Covers({address, address + 1}))
        return std::nullopt;
    return tr("%1 holds no byte: it lies in a gap of the image").arg(AddressText(address));
}

std::optional<uint64_t> BytesPane::currentAddress() const {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    const int column = current.column();
    const uint64_t start = model_.addressOf(current.row());
    // In a row starting at 0x1000, column FirstByte + 3 gives 0x1003. The address isn't checked
    // against the image, so it may be one that holds no byte.
    return column >= HexModel::FirstByte && column < HexModel::Text
               ? start + uint64_t(column - HexModel::FirstByte)
               : start;
}

int BytesPane::rowWidth() const {
    // Uses the scroll bar's size hint, so its room is counted even while it is hidden.
    return view_->horizontalHeader()->length() + view_->verticalScrollBar()->sizeHint().width() +
           2 * view_->frameWidth();
}

QTableView* BytesPane::view() const {
    return view_;
}

std::optional<QString> BytesPane::copy(CopyForm form) const {
    const auto span = view_->selectedSpan();
    if (!span || !model_.image())
        return tr("Select bytes to copy them");
    QString problem;
    // A gap or an oversized selection returns here, leaving the clipboard's contents as they were.
    const auto bytes = SelectedBytes(*model_.image(), *span, &problem);
    if (!bytes)
        return problem;
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (form) {
    case CopyForm::HexText:
        clipboard->setText(HexText(*bytes));
        break;
    case CopyForm::CArray:
        clipboard->setText(CArrayText(*bytes, span->start));
        break;
    case CopyForm::RawBytes:
        // The clipboard takes ownership of the MIME data, hence the release.
        clipboard->setMimeData(RawBytesData(*bytes).release());
        break;
    }
    return std::nullopt;
}
