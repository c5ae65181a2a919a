// The value inspector's rows: the bytes at the cursor read as 8/16/32/64-bit unsigned and signed
// integers and as float32/float64, in both byte orders. A value whose bytes the image does not
// all hold (a gap or the image's end) reads "none".
#pragma once

#include "memory/memory_image.h"

#include <QAbstractTableModel>
#include <optional>

class ValueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Type = 0, LittleEndian, BigEndian, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Reads the values at `address` of `image`; none without either.
    void inspect(const MemoryImage* image, std::optional<uint64_t> address);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    uint8_t bytes_[8] = {};
    int held_ = 0; // how many bytes from the cursor on the image holds, without a gap
};
