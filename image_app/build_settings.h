// The build settings: overlap policy, crop, fill, checksum rows, the output's format, record
// layout, words and line ends, and every other option of merge as its words. They read back as the
// part of an ImageRecipe they set.
#pragma once

#include "image/image_recipe.h"

#include <QWidget>
#include <optional>

class ChecksumRow;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;
class RangeEdit;

class BuildSettings : public QWidget {
    Q_OBJECT
public:
    explicit BuildSettings(QWidget* parent = nullptr);

    // Sets the settings' fields of `recipe`; gives the reason when a field can't be read.
    std::optional<QString> apply(ImageRecipe& recipe) const;
    // Shows the settings of `recipe` (its inputs and output aside).
    void show(const ImageRecipe& recipe);
    ImageFormat format() const;
    void setFormat(ImageFormat format);
    // Whether a BIN output is written one file per range far apart (--split).
    void setSplit(bool split);

    // Adds a checksum row: CRC-32 of the crop range less its last four bytes, stored there (and
    // following the crop until moved), or of `image` with the value after it.
    void addChecksum(const AddressSpan& image);
    void removeChecksum();
    int checksumCount() const;

    // Lays the settings out in two columns (the checksums beside the rest), for a place below the
    // window's centre, or in one.
    void setWide(bool wide);

signals:
    void changed();

private:
    QFormLayout* createRangeFields();
    QGroupBox* createChecksums();
    QFormLayout* createOutputFields();
    // A check box that enables `field` and changes the settings.
    QCheckBox* enabling(const QString& text, QWidget* field);
    // Fits the record length and S-record width to what the output format takes.
    void formatChanged();
    // Moves the checksums that follow the crop to its end.
    void cropChanged();
    std::optional<AddressSpan> crop() const;
    ChecksumRow* addRow();
    // The merge words of what `recipe` holds beyond the fields.
    static QString otherOptions(const ImageRecipe& recipe);

    QComboBox* overlap_;
    QCheckBox* crop_;
    RangeEdit* cropRange_;
    QCheckBox* fill_;
    QLineEdit* fillByte_;
    QCheckBox* fillRange_;
    RangeEdit* fillSpan_;
    QVBoxLayout* checksumRows_;
    std::vector<ChecksumRow*> checksums_;
    QComboBox* format_;
    QSpinBox* recordLength_;
    QComboBox* srecBytes_;
    QComboBox* uf2Family_;
    QCheckBox* split_;
    QComboBox* wordWidth_;
    QComboBox* byteOrder_;
    QComboBox* lineEnding_;
    QLineEdit* others_;
    QBoxLayout* columns_;
};
