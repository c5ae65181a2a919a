// The inputs table: each input file with its format, address ranges, size and start address.
// The order is the overlap priority; a BIN input's address is edited in place.
#pragma once

#include "input_summary.h"

#include <QAbstractTableModel>
#include <set>
#include <string>
#include <vector>

class InputsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { File, Format, Address, Ranges, Size, Start, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Adds an input at the end; its row shows the file alone until its summary arrives.
    void append(const ImageInput& input);
    void remove(int row);
    // Moves a row one place up (-1) or down (+1); false at either end.
    bool move(int row, int by);
    // The summaries of a read of every input, in table order.
    void setSummaries(const std::vector<InputSummary>& summaries);

    // Marks the rows of `path` as changed on disk since they were read, until the next read.
    void markChanged(const std::string& path);
    bool anyChanged() const;

    std::vector<ImageInput> inputs() const;
    const std::vector<InputSummary>& summaries() const { return rows_; }

signals:
    // The inputs, their order or an address changed: the image must be built again.
    void inputsChanged();

private:
    std::vector<InputSummary> rows_;
    std::set<std::string> changed_; // the paths changed since the last read
};
