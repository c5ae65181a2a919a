/*
 * Shows an ImageRecipe as a form and writes the form back into a recipe. show() fills the fields,
 * and what no field can hold becomes option words in one text line; apply() does the reverse,
 * reading the fields first and that line last, and returns a message at the first entry it can't
 * use. User edits and most programmatic ones end in the changed signal. Two fields steer others:
 * the output format decides which boxes are enabled and how long a record may be, and the crop
 * moves the checksum rows that follow it.
 */
#include "build_settings.h"

#include "address_edit.h"
#include "address_text.h"
#include "checksum_row.h"
#include "range_edit.h"

#include "image/recipe_command.h"
#include "image/recipe_file.h"
#include "image/recipe_words.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The CRC a new checksum row is: over the crop less its last word, stored in that word.
constexpr uint64_t kDefaultChecksumWidth = 4;

// A labelled field of a form; the label's mnemonic reaches the field.
void AddLabelled(QFormLayout* form, const QString& label, QWidget* field,
                 const QString& accessibleName) {
    field->setAccessibleName(accessibleName);
    auto* text = new QLabel(label);
    text->setBuddy(field);
    form->addRow(text, field);
}

} // namespace

BuildSettings::BuildSettings(QWidget* parent) : QWidget(parent) {
    auto* fields = new QVBoxLayout;
    fields->addLayout(createRangeFields());
    fields->addLayout(createOutputFields());
    columns_ = new QBoxLayout(QBoxLayout::TopToBottom);
    columns_->addLayout(fields);
    columns_->addWidget(createChecksums(), 1, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns_);
    layout->addStretch();
    setFocusProxy(overlap_); // the settings are entered at their first field
    // Needs the boxes made by createOutputFields(), so it can't move above that call.
    setFormat(ImageFormat::Srec);
    // Called outright, because selecting the format that is already current emits no signal and
    // the fields that depend on it would keep their first state.
    formatChanged();
}

QCheckBox* BuildSettings::enabling(const QString& text, QWidget* field) {
    auto* check = new QCheckBox(text);
    // A new check box is unticked and toggled fires only on a change, so the field has to start
    // disabled by hand to match it.
    field->setEnabled(false);
    connect(check, &QCheckBox::toggled, field, &QWidget::setEnabled);
    connect(check, &QCheckBox::toggled, this, &BuildSettings::changed);
    return check;
}

QFormLayout* BuildSettings::createRangeFields() {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    overlap_ = new QComboBox;
    // Each item carries its enum value as data; apply() and show() go by that value, so the items
    // can be reordered or reworded freely.
    overlap_->addItem(tr("Refuse (error)"), int(OverlapPolicy::Error));
    overlap_->addItem(tr("Earlier bytes win (first)"), int(OverlapPolicy::First));
    overlap_->addItem(tr("Later bytes win (last)"), int(OverlapPolicy::Last));
    // Bytes given twice with different values, by two inputs or inside one.
    AddLabelled(form, tr("&Overlaps:"), overlap_, tr("Overlaps"));
    connect(overlap_, &QComboBox::currentIndexChanged, this, &BuildSettings::changed);

    cropRange_ = new RangeEdit(tr("Crop"));
    crop_ = enabling(tr("&Crop to"), cropRange_);
    form->addRow(crop_, cropRange_);
    connect(cropRange_, &RangeEdit::changed, this, &BuildSettings::cropChanged);
    // enabling() has already tied the box to changed. This second connection runs after it, moves
    // the rows that follow the crop and emits changed again, now with the rows in place.
    connect(crop_, &QCheckBox::toggled, this, &BuildSettings::cropChanged);

    fillByte_ = NewAddressEdit(tr("Fill byte"));
    fillByte_->setText(QStringLiteral("0xFF"));
    fill_ = enabling(tr("Fi&ll gaps with"), fillByte_);
    form->addRow(fill_, fillByte_);
    connect(fillByte_, &QLineEdit::textChanged, this, &BuildSettings::changed);
    fillSpan_ = new RangeEdit(tr("Fill range"));
    fillRange_ = enabling(tr("Fill o&nly"), fillSpan_);
    form->addRow(fillRange_, fillSpan_);
    connect(fillSpan_, &RangeEdit::changed, this, &BuildSettings::changed);
    return form;
}

QGroupBox* BuildSettings::createChecksums() {
    auto* checksums = new QGroupBox(tr("Checksums"));
    auto* layout = new QVBoxLayout(checksums);
    checksumRows_ = new QVBoxLayout;
    layout->addLayout(checksumRows_);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(tr("&Add checksum"));
    auto* remove = new QPushButton(tr("Remove chec&ksum"));
    add->setAccessibleName(tr("Add checksum"));
    remove->setAccessibleName(tr("Remove checksum"));
    // An empty span, as the form knows no image here: without a usable crop the new row is left
    // unplaced.
    connect(add, &QPushButton::clicked, this, [this] { addChecksum({}); });
    connect(remove, &QPushButton::clicked, this, &BuildSettings::removeChecksum);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    return checksums;
}

QFormLayout* BuildSettings::createOutputFields() {
    auto* form = new QFormLayout;
    format_ = new QComboBox;
    for (const FormatRow& row : Formats()) {
        // A format without a writer can't be an output, so it gets no item.
        if (row.write)
            format_->addItem(QString::fromLatin1(row.displayName), int(row.format));
    }
    AddLabelled(form, tr("Output forma&t:"), format_, tr("Output format"));
    recordLength_ = new QSpinBox;
    // The range follows the format (formatChanged).
    recordLength_->setRange(0, 255);
    // Shown at the minimum, 0, which apply() takes as no record length given.
    recordLength_->setSpecialValueText(tr("Default"));
    AddLabelled(form, tr("&Record length:"), recordLength_, tr("Record length"));
    srecBytes_ = new QComboBox;
    // The data is the number of address bytes; 0, for automatic, goes into the recipe as it is.
    srecBytes_->addItem(tr("Automatic"), 0);
    srecBytes_->addItem(tr("2 bytes (S1)"), 2);
    srecBytes_->addItem(tr("3 bytes (S2)"), 3);
    srecBytes_->addItem(tr("4 bytes (S3)"), 4);
    AddLabelled(form, tr("S-record address &width:"), srecBytes_, tr("S-record address width"));
    // Which family UF2 inputs give, and the family a UF2 output names.
    uf2Family_ = new QComboBox;
    // Has no data instead of a 0, so that apply() can tell "no family" from a family number by
    // isValid() alone.
    uf2Family_->addItem(tr("None"));
    for (const OptionChoice& family : OptionChoices("--uf2-family"))
        uf2Family_->addItem(QString::fromStdString(family.name), family.value);
    AddLabelled(form, tr("UF2 fami&ly:"), uf2Family_, tr("UF2 family"));
    // The words of a C array or memory file, and the lines of a text output; each enabled by
    // the format's options.
    wordWidth_ = new QComboBox;
    wordWidth_->setAccessibleName(tr("Word width"));
    wordWidth_->addItem(tr("Default (8 bits)"), 0);
    for (const int bits : {8, 16, 32, 64})
        wordWidth_->addItem(tr("%1 bits").arg(bits), bits);
    byteOrder_ = new QComboBox;
    byteOrder_->setAccessibleName(tr("Byte order"));
    // No data here, since false already means little-endian: with this item apply() leaves
    // recipe.bigEndian alone, while the next one sets it to false.
    byteOrder_->addItem(tr("Default (little-endian)"));
    byteOrder_->addItem(tr("Little-endian"), false);
    byteOrder_->addItem(tr("Big-endian"), true);
    auto* words = new QHBoxLayout;
    words->addWidget(wordWidth_, 1);
    words->addWidget(byteOrder_, 1);
    auto* wordsLabel = new QLabel(tr("Word&s:"));
    wordsLabel->setBuddy(wordWidth_);
    form->addRow(wordsLabel, words);
    lineEnding_ = new QComboBox;
    lineEnding_->addItem(tr("Default"));
    lineEnding_->addItem(tr("LF"), int(LineEnding::Lf));
    lineEnding_->addItem(tr("CR LF"), int(LineEnding::CrLf));
    AddLabelled(form, tr("Te&xt line ending:"), lineEnding_, tr("Text line ending"));

    // A BIN whose data lies far apart, written one file per range (--split).
    split_ = new QCheckBox(tr("One &BIN file per range far apart"));
    split_->setToolTip(tr("Each file is named after its first address, as IMAGE-0x100010C0.bin"));
    connect(split_, &QCheckBox::toggled, this, &BuildSettings::changed);
    form->addRow(split_);

    // Every option of merge the fields above don't show, as its words: what an opened recipe
    // holds beyond them stays, and can be changed.
    others_ = new QLineEdit;
    others_->setPlaceholderText(tr("--exclude RANGE, --swap 4, --c-name NAME, ..."));
    others_->setToolTip(tr("Options of morvane-cli merge, quoted as in a shell"));
    AddLabelled(form, tr("Other o&ptions:"), others_, tr("Other options"));
    connect(others_, &QLineEdit::textChanged, this, &BuildSettings::changed);

    // Connected only now that every box exists: the first item added to an empty box becomes
    // current and emits this signal, and formatChanged() reaches for boxes made further down. It
    // also comes before changed, so that listeners find the dependent fields already adjusted.
    connect(format_, &QComboBox::currentIndexChanged, this, &BuildSettings::formatChanged);
    connect(format_, &QComboBox::currentIndexChanged, this, &BuildSettings::changed);
    connect(srecBytes_, &QComboBox::currentIndexChanged, this, &BuildSettings::formatChanged);
    connect(srecBytes_, &QComboBox::currentIndexChanged, this, &BuildSettings::changed);
    connect(uf2Family_, &QComboBox::currentIndexChanged, this, &BuildSettings::changed);
    connect(recordLength_, &QSpinBox::valueChanged, this, &BuildSettings::changed);
    for (QComboBox* box : {wordWidth_, byteOrder_, lineEnding_})
        connect(box, &QComboBox::currentIndexChanged, this, &BuildSettings::changed);
    return form;
}

void BuildSettings::setWide(bool wide) {
    // Only the direction of the one layout turns; no widget is rebuilt, so entries and focus stay.
    columns_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

ChecksumRow* BuildSettings::addRow() {
    // The title is the row's place in checksums_ counted from 1. It stays right because rows are
    // added and removed only at the end.
    auto* row = new ChecksumRow(tr("Checksum %1").arg(checksums_.size() + 1));
    connect(row, &ChecksumRow::changed, this, &BuildSettings::changed);
    // The layout hands the row to the group box as its parent, which owns it; checksums_ keeps a
    // plain pointer for reading and removal.
    checksumRows_->addWidget(row);
    checksums_.push_back(row);
    return row;
}

std::optional<AddressSpan> BuildSettings::crop() const {
    // Empty both when the box is unticked and when the typed range is unusable; callers that must
    // tell the two apart read cropRange_ themselves, as apply() does.
    return crop_->isChecked() ? cropRange_->span() : std::nullopt;
}

void BuildSettings::addChecksum(const AddressSpan& image) {
    ChecksumRow* row = addRow();
    // More than 4 bytes, so that at least one is left to check once the last word is set aside; a
    // shorter crop is treated like none.
    if (const auto crop = this->crop(); crop && crop->end - crop->start > kDefaultChecksumWidth) {
        // A crop of 0x08000000-0x08000400 gives the address 0x080003FC, and the range checked is
        // 0x08000000-0x080003FC.
        const uint64_t address = crop->end - kDefaultChecksumWidth;
        row->place({crop->start, address}, address, true);
    } else if (image.end > image.start) {
        // With no crop to go by, the whole image is covered and the result goes right after its
        // last byte, so it replaces none of the bytes it covers.
        row->place(image, image.end);
    }
    row->focusAlgorithm();
    emit changed();
}

void BuildSettings::cropChanged() {
    const auto crop = this->crop();
    // While the range is half typed, or the crop is unticked or too short, the rows keep the place
    // they had instead of losing it.
    if (crop && crop->end - crop->start > kDefaultChecksumWidth) {
        const uint64_t address = crop->end - kDefaultChecksumWidth;
        for (ChecksumRow* row : checksums_) {
            if (row->followsCrop())
                row->place({crop->start, address}, address, true);
        }
    }
    // Emitted even when no row moved, as the crop itself is part of what apply() builds.
    emit changed();
}

void BuildSettings::removeChecksum() {
    if (checksums_.empty())
        return;
    // Destroying a widget takes it out of its parent and layout, so only the pointer is left to
    // drop, and that after its last use here.
    delete checksums_.back();
    checksums_.pop_back();
    emit changed();
}

int BuildSettings::checksumCount() const {
    return int(checksums_.size());
}

std::optional<QString> BuildSettings::apply(ImageRecipe& recipe) const {
    // Fields are written as they are checked. When a message is returned, the recipe already holds
    // the fields before the wrong one, so it is complete only when nothing is returned.
    recipe.overlap = OverlapPolicy(overlap_->currentData().toInt());
    // Emptied first, so that an unticked box also removes a crop the recipe came with; the fill
    // and the checksums below work the same way.
    recipe.crop.clear();
    if (crop_->isChecked()) {
        const auto crop = cropRange_->span();
        if (!crop)
            return tr("The crop range needs a start and an end or length that holds a byte "
                      "(0x... or decimal)");
        recipe.crop = {*crop};
    }
    recipe.fill.reset();
    recipe.fillRange.reset();
    if (fill_->isChecked()) {
        const auto byte = ParseAddressText(fillByte_->text());
        // The parser takes any 32-bit number, and the cast below would turn 256 into 0, so larger
        // values are refused here.
        if (!byte || *byte > 0xFF)
            return tr("The fill byte is 0 to 255 or 0x00 to 0xFF");
        recipe.fill = uint8_t(*byte);
        // Looked at only under a ticked fill: a fill range alone has no byte to write and is
        // ignored.
        if (fillRange_->isChecked()) {
            recipe.fillRange = fillSpan_->span();
            if (!recipe.fillRange)
                return tr("The fill range needs a start and an end or length that holds a byte");
        }
    }
    recipe.checksums.clear();
    for (size_t i = 0; i < checksums_.size(); ++i) {
        const auto request = checksums_[i]->request();
        // The first row that is incomplete ends the whole call; i + 1 is the number in that row's
        // title.
        if (!request)
            return tr("Checksum %1 needs a range and an address").arg(i + 1);
        recipe.checksums.push_back(*request);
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
    // Assigned for every format, unlike the settings around it: a tick left over from BIN gives
    // false under S-records, while the box itself keeps the tick.
    recipe.split = split_->isChecked() && format() == ImageFormat::Bin;
    const unsigned options = RowOf(format()).options;
    if ((options & OPTION_WORD_WIDTH) && wordWidth_->currentData().toInt() != 0)
        recipe.wordBits = unsigned(wordWidth_->currentData().toInt());
    // Word width and byte order share one option flag, as the order of bytes only matters for
    // words.
    if ((options & OPTION_WORD_WIDTH) && byteOrder_->currentData().isValid())
        recipe.bigEndian = byteOrder_->currentData().toBool();
    if ((options & OPTION_LINE_ENDING) && lineEnding_->currentData().isValid())
        recipe.lineEnding = LineEnding(lineEnding_->currentData().toInt());
    // The free text comes last, because the clear() and reset() calls above would drop a crop or
    // checksum its words had added.
    std::vector<std::string> words;
    auto wrong = SplitRecipeWords(others_->text().toStdString(), words);
    // Words are applied only when the text could be split; either step's message then takes the
    // same way out below.
    if (!wrong)
        wrong = ApplyImageWords(words, recipe);
    if (wrong)
        return tr("Other options: %1").arg(QString::fromStdString(*wrong));
    return std::nullopt;
}

QString BuildSettings::otherOptions(const ImageRecipe& recipe) {
    // The recipe less what the fields show.
    ImageRecipe others = recipe;
    // Everything a field shows must be removed from this copy, or it would appear twice, in its
    // field and in the text. A new field in the form needs its line here too.
    others.inputs.clear();
    others.output.clear();
    others.edits.clear(); // the bytes pane's edits layer shows and keeps them
    others.to.reset();
    others.overlap = OverlapPolicy::Error;
    // The form has room for one crop range, the first. With two crops in the recipe, the second
    // stays here and becomes option words.
    if (!others.crop.empty())
        others.crop.erase(others.crop.begin());
    others.fill.reset();
    others.fillRange.reset();
    // The counterpart of the test in show(): requests of other kinds get a row there, the Crc ones
    // stay here, and so each is shown exactly once.
    std::erase_if(others.checksums,
                  [](const ChecksumRequest& request) { return request.kind != ChecksumKind::Crc; });
    others.recordLength.reset();
    others.srecAddressBytes = 0;
    others.uf2Family.reset();
    others.split = false;
    others.wordBits.reset();
    others.bigEndian.reset();
    others.lineEnding.reset();
    // Quoted as a shell line, since apply() splits the same text into words again.
    return QString::fromStdString(ShellLine(MergeOptionWords(others)));
}

void BuildSettings::show(const ImageRecipe& recipe) {
    // Signals aren't blocked here, so changed goes out several times while old and new fields are
    // mixed; a listener must not write into `recipe` during this call.
    overlap_->setCurrentIndex(overlap_->findData(int(recipe.overlap)));
    // The old rows go before the crop is set and the new ones come after it. Otherwise
    // cropChanged() could move rows that follow the crop away from the addresses the recipe names.
    while (!checksums_.empty())
        removeChecksum();
    crop_->setChecked(!recipe.crop.empty());
    if (!recipe.crop.empty())
        cropRange_->setSpan(recipe.crop.front());
    // Without a fill only the tick goes; the byte typed earlier stays in its disabled field.
    fill_->setChecked(recipe.fill.has_value());
    if (recipe.fill)
        fillByte_->setText(ByteText(*recipe.fill));
    fillRange_->setChecked(recipe.fillRange.has_value());
    if (recipe.fillRange)
        fillSpan_->setSpan(*recipe.fillRange);
    // A CRC by parameters has no row: it is one of the other options.
    for (const ChecksumRequest& request : recipe.checksums) {
        if (request.kind != ChecksumKind::Crc)
            addRow()->show(request);
    }
    // A recipe that names no format shows S-records, as a new form does.
    setFormat(recipe.to.value_or(ImageFormat::Srec));
    // The width first: it sets the longest record (252 for S1 records, 250 for S3).
    srecBytes_->setCurrentIndex(srecBytes_->findData(int(recipe.srecAddressBytes)));
    // Needs the format and width in place: setValue() cuts a number down to the current maximum,
    // which is 0 under a format without record lengths.
    recordLength_->setValue(int(recipe.recordLength.value_or(0)));
    // A family the table does not name is shown by its number.
    if (recipe.uf2Family && uf2Family_->findData(*recipe.uf2Family) < 0)
        uf2Family_->addItem(AddressText(*recipe.uf2Family), *recipe.uf2Family);
    // Item 0 is "None"; any other family has an item by now, from the table or added just above.
    uf2Family_->setCurrentIndex(recipe.uf2Family ? uf2Family_->findData(*recipe.uf2Family) : 0);
    split_->setChecked(recipe.split);
    wordWidth_->setCurrentIndex(wordWidth_->findData(int(recipe.wordBits.value_or(0))));
    // Unset goes to item 0 by position, as that item has no data to search for; the word width
    // above can search for its 0.
    byteOrder_->setCurrentIndex(recipe.bigEndian ? byteOrder_->findData(*recipe.bigEndian) : 0);
    lineEnding_->setCurrentIndex(recipe.lineEnding ? lineEnding_->findData(int(*recipe.lineEnding))
                                                   : 0);
    // Takes the whole recipe and leaves out what the fields now show.
    others_->setText(otherOptions(recipe));
}

void BuildSettings::setSplit(bool split) {
    split_->setChecked(split);
}

ImageFormat BuildSettings::format() const {
    return ImageFormat(format_->currentData().toInt());
}

void BuildSettings::setFormat(ImageFormat format) {
    // `format` must have a writer: others aren't in the list, and the -1 from findData() would
    // leave nothing selected.
    format_->setCurrentIndex(format_->findData(int(format)));
}

void BuildSettings::formatChanged() {
    const FormatRow& row = RowOf(format());
    const bool records = row.options & OPTION_RECORD_LENGTH;
    recordLength_->setEnabled(records);
    // Lowering the maximum lowers the value with it. A length of 252 for S1 becomes 250 when the
    // width changes to S3, and 0, the default, under a format without record lengths.
    recordLength_->setMaximum(
        records ? int(row.recordMax(unsigned(srecBytes_->currentData().toInt()))) : 0);
    // These boxes are only disabled and keep their choice; apply() tests the same flags, so a
    // choice in a disabled box isn't written to the recipe.
    srecBytes_->setEnabled(row.options & OPTION_SREC_ADDRESS_BYTES);
    split_->setEnabled(row.format == ImageFormat::Bin);
    wordWidth_->setEnabled(row.options & OPTION_WORD_WIDTH);
    byteOrder_->setEnabled(row.options & OPTION_WORD_WIDTH);
    lineEnding_->setEnabled(row.options & OPTION_LINE_ENDING);
}
