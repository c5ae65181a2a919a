// A range of addresses as a person gives it: a start and its last byte (inclusive), or a start
// and a length; the box between the two fields says which. It reads back as the engine's span,
// whose end is excluded, as the command line writes it.
#pragma once

#include "memory/memory_image.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;

class RangeEdit : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Last, Length };

    // `name` begins the fields' accessible names: "Crop start", "Crop end", "Crop length".
    explicit RangeEdit(const QString& name, QWidget* parent = nullptr);

    // The span typed (end excluded), or none when a field can't be read or the span is empty.
    std::optional<AddressSpan> span() const;
    void setSpan(const AddressSpan& span);
    Mode mode() const;
    void setMode(Mode mode);

signals:
    void changed();

private:
    void modeChanged();

    QString name_;
    QLineEdit* start_;
    QComboBox* mode_;
    QLineEdit* second_; // the last byte's address, or the length
};
