// The list of differences from a compared image: address, length, the first bytes of both sides
// and which side holds what.
#pragma once

#include "memory/image_compare.h"

#include <QAbstractTableModel>

class DifferencesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Address, Length, Difference, Ours, Theirs, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The differences of the compared file `other` (its name shown) from the built image.
    void setDifferences(std::vector<ImageDifference> differences, const QString& other);
    const std::vector<ImageDifference>& differences() const { return differences_; }
    // The row of the difference after (+1) or before (-1) `address`, wrapping around; -1 when
    // there is none.
    int next(uint64_t address, int by) const;
    // Each difference's span, for the marks of the map and the hex view.
    std::vector<AddressSpan> spans() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ImageDifference> differences_;
    QString other_;
};
