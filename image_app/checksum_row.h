// One checksum of the build settings: its algorithm and byte order, the range it covers and the
// address it is stored at, on two lines so that the settings stay narrow.
#pragma once

#include "image/image_recipe.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;
class RangeEdit;

class ChecksumRow : public QWidget {
    Q_OBJECT
public:
    // `name` ("Checksum 1") labels the row and begins its fields' accessible names.
    explicit ChecksumRow(const QString& name, QWidget* parent = nullptr);

    // The checksum entered, or none when its range or address can't be read.
    std::optional<ChecksumRequest> request() const;
    void show(const ChecksumRequest& request);
    // Places the checksum over `range`, stored at `address`. A row placed by the crop follows the
    // crop until its range or address is edited.
    void place(const AddressSpan& range, uint64_t address, bool followCrop = false);
    bool followsCrop() const { return followsCrop_; }
    void focusAlgorithm();

signals:
    void changed();

private:
    QComboBox* algorithm_;
    QComboBox* order_;
    RangeEdit* range_;
    QLineEdit* address_;
    bool followsCrop_ = false;
    bool placing_ = false;
};
