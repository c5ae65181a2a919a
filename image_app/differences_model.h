// The list of differences from a compared image: address, length and which side holds what.
#pragma once

#include "memory/image_compare.h"

#include <QAbstractTableModel>

class DifferencesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Address, Length, Difference, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The differences of the compared file `other` (its name shown) from the built image.
    void setDifferences(std::vector<ImageDifference> differences, const QString& other);
    const std::vector<ImageDifference>& differences() const { return differences_; }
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
