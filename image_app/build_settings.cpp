#include "build_settings.h"

#include "address_text.h"

#include "formats/uf2/uf2_families.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

struct BuildSettings::ChecksumRow {
    QWidget* widget;
    QComboBox* algorithm;
    QLineEdit* start;
    QLineEdit* end;
    QLineEdit* address;
    QComboBox* order;
};

namespace {

std::optional<AddressSpan> Span(QLineEdit* start, QLineEdit* end) {
    const auto from = ParseAddressText(start->text());
    const auto to = ParseAddressText(end->text());
    if (!from || !to || *to <= *from)
        return std::nullopt;
    return AddressSpan{*from, *to};
}

} // namespace

BuildSettings::BuildSettings(QWidget* parent) : QWidget(parent) {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    overlap_ = new QComboBox;
    overlap_->addItem(tr("Refuse (error)"), int(OverlapPolicy::Error));
    overlap_->addItem(tr("Earlier bytes win (first)"), int(OverlapPolicy::First));
    overlap_->addItem(tr("Later bytes win (last)"), int(OverlapPolicy::Last));
    // Bytes given twice with different values, by two inputs or inside one.
    overlap_->setAccessibleName(tr("Overlaps"));
    setFocusProxy(overlap_); // the settings are entered at their first field
    auto* overlapLabel = new QLabel(tr("&Overlaps:"));
    overlapLabel->setBuddy(overlap_);
    form->addRow(overlapLabel, overlap_);

    const auto spanRow = [this](QCheckBox* check, QLineEdit*& start, QLineEdit*& end,
                                const QString& name) {
        start = addressEdit(name + tr(" start"));
        end = addressEdit(name + tr(" end"));
        auto* row = new QHBoxLayout;
        row->addWidget(start);
        row->addWidget(new QLabel(QStringLiteral("–")));
        row->addWidget(end);
        for (QLineEdit* edit : {start, end}) {
            edit->setEnabled(false);
            connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        }
        connect(check, &QCheckBox::toggled, this, &BuildSettings::changed);
        return row;
    };
    crop_ = new QCheckBox(tr("&Crop to"));
    form->addRow(crop_, spanRow(crop_, cropStart_, cropEnd_, tr("Crop")));

    fill_ = new QCheckBox(tr("Fi&ll gaps with"));
    fillByte_ = addressEdit(tr("Fill byte"));
    fillByte_->setText(QStringLiteral("0xFF"));
    fillByte_->setEnabled(false);
    connect(fill_, &QCheckBox::toggled, fillByte_, &QWidget::setEnabled);
    connect(fill_, &QCheckBox::toggled, this, &BuildSettings::changed);
    form->addRow(fill_, fillByte_);
    fillRange_ = new QCheckBox(tr("Fill o&nly"));
    form->addRow(fillRange_, spanRow(fillRange_, fillStart_, fillEnd_, tr("Fill range")));

    auto* checksums = new QGroupBox(tr("Checksums"));
    auto* checksumLayout = new QVBoxLayout(checksums);
    checksumRows_ = new QVBoxLayout;
    checksumLayout->addLayout(checksumRows_);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(tr("&Add checksum"));
    auto* remove = new QPushButton(tr("Remove chec&ksum"));
    add->setAccessibleName(tr("Add checksum"));
    remove->setAccessibleName(tr("Remove checksum"));
    connect(add, &QPushButton::clicked, this, [this] { addChecksum({}); });
    connect(remove, &QPushButton::clicked, this, &BuildSettings::removeChecksum);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    checksumLayout->addLayout(buttons);

    auto* outputForm = new QFormLayout;
    format_ = new QComboBox;
    for (const FormatRow& row : Formats()) {
        if (row.write)
            format_->addItem(QString::fromLatin1(row.displayName), int(row.format));
    }
    format_->setAccessibleName(tr("Output format"));
    auto* formatLabel = new QLabel(tr("Output forma&t:"));
    formatLabel->setBuddy(format_);
    outputForm->addRow(formatLabel, format_);
    recordLength_ = new QSpinBox;
    // The range follows the format (formatChanged).
    recordLength_->setRange(0, 255);
    recordLength_->setSpecialValueText(tr("Default"));
    recordLength_->setAccessibleName(tr("Record length"));
    auto* lengthLabel = new QLabel(tr("&Record length:"));
    lengthLabel->setBuddy(recordLength_);
    outputForm->addRow(lengthLabel, recordLength_);
    srecBytes_ = new QComboBox;
    srecBytes_->addItem(tr("Automatic"), 0);
    srecBytes_->addItem(tr("2 bytes (S1)"), 2);
    srecBytes_->addItem(tr("3 bytes (S2)"), 3);
    srecBytes_->addItem(tr("4 bytes (S3)"), 4);
    srecBytes_->setAccessibleName(tr("S-record address width"));
    auto* srecLabel = new QLabel(tr("S-record address &width:"));
    srecLabel->setBuddy(srecBytes_);
    outputForm->addRow(srecLabel, srecBytes_);

    // Which family UF2 inputs give, and the family a UF2 output names.
    uf2Family_ = new QComboBox;
    uf2Family_->addItem(tr("None"));
    for (const Uf2Family& family : Uf2Families())
        uf2Family_->addItem(QString::fromLatin1(family.name), family.id);
    uf2Family_->setAccessibleName(tr("UF2 family"));
    auto* familyLabel = new QLabel(tr("UF2 fami&ly:"));
    familyLabel->setBuddy(uf2Family_);
    outputForm->addRow(familyLabel, uf2Family_);

    // A BIN whose data lies far apart, written one file per range (--split).
    split_ = new QCheckBox(tr("One &BIN file per range far apart"));
    split_->setToolTip(tr("Each file is named after its first address, as IMAGE-0x100010C0.bin"));
    connect(split_, &QCheckBox::toggled, this, &BuildSettings::changed);
    outputForm->addRow(split_);

    auto* fields = new QVBoxLayout;
    fields->addLayout(form);
    fields->addLayout(outputForm);
    columns_ = new QBoxLayout(QBoxLayout::TopToBottom);
    columns_->addLayout(fields);
    columns_->addWidget(checksums, 1, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns_);
    layout->addStretch();

    connect(overlap_, &QComboBox::currentIndexChanged, this, &BuildSettings::changed);
    connect(format_, &QComboBox::currentIndexChanged, this, &BuildSettings::formatChanged);
    connect(format_, &QComboBox::currentIndexChanged, this, &BuildSettings::changed);
    connect(srecBytes_, &QComboBox::currentIndexChanged, this, &BuildSettings::formatChanged);
    connect(srecBytes_, &QComboBox::currentIndexChanged, this, &BuildSettings::changed);
    connect(uf2Family_, &QComboBox::currentIndexChanged, this, &BuildSettings::changed);
    connect(recordLength_, &QSpinBox::valueChanged, this, &BuildSettings::changed);
    connect(fillRange_, &QCheckBox::toggled, this, &BuildSettings::changed);
    setFormat(ImageFormat::Srec);
    formatChanged();
}

void BuildSettings::setWide(bool wide) {
    columns_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QLineEdit* BuildSettings::addressEdit(const QString& accessibleName) {
    auto* edit = new QLineEdit;
    edit->setAccessibleName(accessibleName);
    edit->setPlaceholderText(QStringLiteral("0x00000000"));
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0x00000000")) + 16);
    connect(edit, &QLineEdit::textChanged, this, &BuildSettings::changed);
    return edit;
}

BuildSettings::ChecksumRow* BuildSettings::addRow() {
    const QString name = tr("Checksum %1").arg(checksums_.size() + 1);
    auto* row = new ChecksumRow;
    row->widget = new QWidget;
    // Two lines, so that the settings stay narrow: what and how, then where from and to.
    auto* layout = new QGridLayout(row->widget);
    layout->setContentsMargins(0, 0, 0, 0);
    row->algorithm = new QComboBox;
    for (std::string_view algorithm : ChecksumNames())
        row->algorithm->addItem(QString::fromLatin1(algorithm.data(), qsizetype(algorithm.size())));
    row->algorithm->setAccessibleName(name + tr(" algorithm"));
    row->start = addressEdit(name + tr(" start"));
    row->end = addressEdit(name + tr(" end"));
    row->address = addressEdit(name + tr(" address"));
    row->order = new QComboBox;
    row->order->addItem(tr("little-endian"));
    row->order->addItem(tr("big-endian"));
    row->order->setAccessibleName(name + tr(" byte order"));
    auto* what = new QHBoxLayout;
    what->addWidget(new QLabel(QStringLiteral("%1:").arg(name)));
    what->addWidget(row->algorithm, 1);
    what->addWidget(row->order, 1);
    auto* where = new QHBoxLayout;
    where->addWidget(row->start);
    where->addWidget(new QLabel(QStringLiteral("–")));
    where->addWidget(row->end);
    where->addWidget(new QLabel(tr("at")));
    where->addWidget(row->address);
    where->addStretch();
    layout->addLayout(what, 0, 0);
    layout->addLayout(where, 1, 0);
    connect(row->algorithm, &QComboBox::currentIndexChanged, this, &BuildSettings::changed);
    connect(row->order, &QComboBox::currentIndexChanged, this, &BuildSettings::changed);
    checksumRows_->addWidget(row->widget);
    checksums_.push_back(row);
    return row;
}

void BuildSettings::addChecksum(const AddressSpan& image) {
    ChecksumRow* row = addRow();
    const auto crop = crop_->isChecked() ? Span(cropStart_, cropEnd_) : std::nullopt;
    AddressSpan range = image;
    uint64_t address = image.end;
    if (crop && crop->end - crop->start > 4) {
        range = {crop->start, crop->end - 4};
        address = crop->end - 4;
    }
    if (range.end > range.start) {
        row->start->setText(AddressText(range.start));
        row->end->setText(AddressText(range.end));
        row->address->setText(AddressText(address));
    }
    row->algorithm->setFocus();
    emit changed();
}

void BuildSettings::removeChecksum() {
    if (checksums_.empty())
        return;
    delete checksums_.back()->widget;
    delete checksums_.back();
    checksums_.pop_back();
    emit changed();
}

int BuildSettings::checksumCount() const {
    return int(checksums_.size());
}

std::optional<QString> BuildSettings::apply(ImageRecipe& recipe) const {
    recipe.overlap = OverlapPolicy(overlap_->currentData().toInt());
    recipe.crop.clear();
    if (crop_->isChecked()) {
        const auto crop = Span(cropStart_, cropEnd_);
        if (!crop)
            return tr("The crop range needs a start and a greater end (0x... or decimal)");
        recipe.crop = {*crop};
    }
    recipe.fill.reset();
    recipe.fillRange.reset();
    if (fill_->isChecked()) {
        const auto byte = ParseAddressText(fillByte_->text());
        if (!byte || *byte > 0xFF)
            return tr("The fill byte is 0 to 255 or 0x00 to 0xFF");
        recipe.fill = uint8_t(*byte);
        if (fillRange_->isChecked()) {
            recipe.fillRange = Span(fillStart_, fillEnd_);
            if (!recipe.fillRange)
                return tr("The fill range needs a start and a greater end");
        }
    }
    recipe.checksums.clear();
    for (size_t i = 0; i < checksums_.size(); ++i) {
        const ChecksumRow& row = *checksums_[i];
        ChecksumRequest request;
        const QByteArray algorithm = row.algorithm->currentText().toLatin1();
        request.kind = *ChecksumByName(algorithm.toStdString());
        const auto range = Span(row.start, row.end);
        const auto address = ParseAddressText(row.address->text());
        if (!range || !address)
            return tr("Checksum %1 needs a range and an address").arg(i + 1);
        request.range = *range;
        request.address = *address;
        request.bigEndian = row.order->currentIndex() == 1;
        recipe.checksums.push_back(request);
    }
    recipe.to = format();
    recipe.recordLength.reset();
    if (recordLength_->value() > 0)
        recipe.recordLength = unsigned(recordLength_->value());
    recipe.uf2Family.reset();
    if (const QVariant id = uf2Family_->currentData(); id.isValid())
        recipe.uf2Family = id.toUInt();
    // A setting the format has no use for stays in its box for when the format comes back.
    if (RowOf(format()).options & OPTION_SREC_ADDRESS_BYTES)
        recipe.srecAddressBytes = unsigned(srecBytes_->currentData().toInt());
    recipe.split = split_->isChecked() && format() == ImageFormat::Bin;
    return std::nullopt;
}

void BuildSettings::show(const ImageRecipe& recipe) {
    overlap_->setCurrentIndex(overlap_->findData(int(recipe.overlap)));
    crop_->setChecked(!recipe.crop.empty());
    if (!recipe.crop.empty()) {
        cropStart_->setText(AddressText(recipe.crop.front().start));
        cropEnd_->setText(AddressText(recipe.crop.front().end));
    }
    fill_->setChecked(recipe.fill.has_value());
    if (recipe.fill)
        fillByte_->setText(ByteText(*recipe.fill));
    fillRange_->setChecked(recipe.fillRange.has_value());
    if (recipe.fillRange) {
        fillStart_->setText(AddressText(recipe.fillRange->start));
        fillEnd_->setText(AddressText(recipe.fillRange->end));
    }
    while (!checksums_.empty())
        removeChecksum();
    for (const ChecksumRequest& request : recipe.checksums) {
        ChecksumRow* row = addRow();
        const std::string_view name = ChecksumName(request.kind);
        row->algorithm->setCurrentText(QString::fromLatin1(name.data(), qsizetype(name.size())));
        row->start->setText(AddressText(request.range.start));
        row->end->setText(AddressText(request.range.end));
        row->address->setText(AddressText(request.address));
        row->order->setCurrentIndex(request.bigEndian ? 1 : 0);
    }
    setFormat(recipe.to.value_or(ImageFormat::Srec));
    // The width first: it sets the longest record (252 for S1 records, 250 for S3).
    srecBytes_->setCurrentIndex(srecBytes_->findData(int(recipe.srecAddressBytes)));
    recordLength_->setValue(int(recipe.recordLength.value_or(0)));
    // A family the table does not name is shown by its number.
    if (recipe.uf2Family && uf2Family_->findData(*recipe.uf2Family) < 0)
        uf2Family_->addItem(AddressText(*recipe.uf2Family), *recipe.uf2Family);
    uf2Family_->setCurrentIndex(recipe.uf2Family ? uf2Family_->findData(*recipe.uf2Family) : 0);
    split_->setChecked(recipe.split);
}

void BuildSettings::setSplit(bool split) {
    split_->setChecked(split);
}

ImageFormat BuildSettings::format() const {
    return ImageFormat(format_->currentData().toInt());
}

void BuildSettings::setFormat(ImageFormat format) {
    format_->setCurrentIndex(format_->findData(int(format)));
}

void BuildSettings::formatChanged() {
    const FormatRow& row = RowOf(format());
    const bool records = row.options & OPTION_RECORD_LENGTH;
    recordLength_->setEnabled(records);
    recordLength_->setMaximum(
        records ? int(row.recordMax(unsigned(srecBytes_->currentData().toInt()))) : 0);
    srecBytes_->setEnabled(row.options & OPTION_SREC_ADDRESS_BYTES);
    split_->setEnabled(row.format == ImageFormat::Bin);
}
