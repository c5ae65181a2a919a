// The bytes typed over the image: the edits layer, the highest-priority input, kept as the
// recipe's edits (`--set ADDR=HEXBYTES`) so that the shown command, the saves and the build all
// carry them. Every change is a command on an undo stack; typing both digits of a byte is one.
#pragma once

#include "image/image_recipe.h"

#include <QObject>
#include <QUndoStack>
#include <map>
#include <optional>

class EditsLayer : public QObject {
    Q_OBJECT
public:
    explicit EditsLayer(QObject* parent = nullptr);

    QUndoStack& undoStack() { return stack_; }
    // Sets the byte at `address` to `value`, undoably; `secondDigit` joins it to the byte just
    // begun there, so that one undo takes both digits away.
    void setByte(uint32_t address, uint8_t value, bool secondDigit = false);
    // The byte the layer puts at `address`, if any.
    std::optional<uint8_t> byteAt(uint32_t address) const;
    // The edits as the recipe holds them: one ByteEdit a run of neighbouring bytes.
    std::vector<ByteEdit> edits() const;
    // The spans the layer writes, in address order.
    std::vector<AddressSpan> spans() const;
    // Replaces the layer with `edits` (a recipe opened), forgetting the undo history.
    void use(const std::vector<ByteEdit>& edits);

signals:
    void changed();

private:
    friend class ByteCommand;
    // Puts `value` at `address`, or takes the edit away when `value` is none.
    void put(uint32_t address, std::optional<uint8_t> value);

    std::map<uint32_t, uint8_t> bytes_;
    QUndoStack stack_;
};
