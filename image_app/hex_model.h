// The hex view of a built image: address, 16 bytes and their text a row. Rows are computed on
// demand from the image's ranges, so that a 128 MiB image costs nothing until it is scrolled;
// a stretch of whole empty lines is one gap row, and a byte not held shows as "--".
#pragma once

#include "memory/image_compare.h"

#include "memory/memory_image.h"

#include <QAbstractTableModel>
#include <memory>
#include <vector>

class HexModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBytesPerRow = 16;
    enum Column { Address = 0, FirstByte = 1, Text = FirstByte + kBytesPerRow, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setImage(std::shared_ptr<const MemoryImage> image);
    const MemoryImage* image() const { return image_.get(); }
    // Spans marked as differing from a compared image.
    void setMarks(std::vector<AddressSpan> marks);
    // Spans where the build has its problem (an overlap refused), in address order.
    void setProblems(std::vector<AddressSpan> problems);
    // Spans the edits layer writes, in address order.
    void setEdited(std::vector<AddressSpan> edited);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The row showing `address`, or the first row after it when it lies in no row; -1 when the
    // image is empty.
    int rowOf(uint64_t address) const;
    // The first address row `row` shows, and whether the row is a gap row.
    uint64_t addressOf(int row, bool* gap = nullptr) const;

private:
    struct Block {
        uint64_t firstLine; // address / 16
        uint64_t lines;
        int firstRow;
    };
    struct Line {
        int row = -1;
        uint8_t bytes[kBytesPerRow] = {};
        bool held[kBytesPerRow] = {};
    };
    const Line& lineAt(int row) const;
    static bool In(const std::vector<AddressSpan>& spans, uint64_t address);

    std::shared_ptr<const MemoryImage> image_;
    std::vector<Block> blocks_;
    std::vector<AddressSpan> marks_;
    std::vector<AddressSpan> problems_;
    std::vector<AddressSpan> edited_;
    int rows_ = 0;
    mutable Line cache_;
};
