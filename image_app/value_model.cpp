#include "value_model.h"

#include <bit>
#include <cstring>

namespace {

enum class Kind { Unsigned, Signed, Float };

struct Row {
    const char* name;
    int size;
    Kind kind;
};

constexpr Row kRows[] = {
    {QT_TRANSLATE_NOOP("ValueModel", "8-bit unsigned"), 1, Kind::Unsigned},
    {QT_TRANSLATE_NOOP("ValueModel", "8-bit signed"), 1, Kind::Signed},
    {QT_TRANSLATE_NOOP("ValueModel", "16-bit unsigned"), 2, Kind::Unsigned},
    {QT_TRANSLATE_NOOP("ValueModel", "16-bit signed"), 2, Kind::Signed},
    {QT_TRANSLATE_NOOP("ValueModel", "32-bit unsigned"), 4, Kind::Unsigned},
    {QT_TRANSLATE_NOOP("ValueModel", "32-bit signed"), 4, Kind::Signed},
    {QT_TRANSLATE_NOOP("ValueModel", "64-bit unsigned"), 8, Kind::Unsigned},
    {QT_TRANSLATE_NOOP("ValueModel", "64-bit signed"), 8, Kind::Signed},
    {QT_TRANSLATE_NOOP("ValueModel", "float32"), 4, Kind::Float},
    {QT_TRANSLATE_NOOP("ValueModel", "float64"), 8, Kind::Float},
};

// The `row`'s value of `bytes` read in one byte order.
QString ValueText(const Row& row, const uint8_t* bytes, bool little) {
    uint64_t value = 0;
    for (int i = 0; i < row.size; ++i)
        value |= uint64_t(bytes[little ? i : row.size - 1 - i]) << (8 * i);
    const int bits = 8 * row.size;
    switch (row.kind) {
    case Kind::Unsigned:
        return QString::number(value);
    case Kind::Signed: {
        // Sign-extended from the value's top bit.
        const uint64_t sign = uint64_t(1) << (bits - 1);
        return QString::number(int64_t((value ^ sign) - sign));
    }
    case Kind::Float:
        if (row.size == 4)
            return QString::number(std::bit_cast<float>(uint32_t(value)), 'g', 9);
        return QString::number(std::bit_cast<double>(value), 'g', 17);
    }
    return {};
}

} // namespace

void ValueModel::inspect(const MemoryImage* image, std::optional<uint64_t> address) {
    held_ = 0;
    if (image && address) {
        const uint64_t end = *address + std::min<uint64_t>(sizeof bytes_, ~*address);
        // The bytes held from the cursor on, up to the first missing one.
        while (*address + held_ < end && image->Covers({*address, *address + held_ + 1}))
            ++held_;
        image->Visit({*address, *address + uint64_t(held_)},
                     [this, n = 0](const uint8_t* data, size_t size) mutable {
                         std::memcpy(bytes_ + n, data, size);
                         n += int(size);
                     });
    }
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int ValueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::size(kRows));
}

int ValueModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ValueModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const Row& row = kRows[index.row()];
    if (index.column() == Type)
        return tr(row.name);
    if (row.size > held_)
        return tr("none");
    return ValueText(row, bytes_, index.column() == LittleEndian);
}

QVariant ValueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Type:
        return tr("Type");
    case LittleEndian:
        return tr("Little-endian");
    case BigEndian:
        return tr("Big-endian");
    }
    return {};
}
