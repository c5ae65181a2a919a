/*
 * Holds the typed bytes in a map by address and changes them through commands on an undo stack.
 * setByte() pushes a ByteCommand, whose redo() and undo() both go through put(), which emits
 * changed(). edits() and spans() are worked out from the map at each call, while use() fills the
 * map directly and leaves nothing to undo.
 */
#include "edits_layer.h"

#include "address_text.h"

#include <QCoreApplication>
#include <QUndoCommand>

// One byte typed: undoing it brings back what the layer held there before (or no edit).
class ByteCommand : public QUndoCommand {
public:
    // before_ is read while the command is built, ahead of the redo() that push() runs, so it
    // still sees the layer as it was.
    ByteCommand(EditsLayer* layer, uint32_t address, uint8_t value, bool secondDigit)
        : layer_(layer), address_(address), before_(layer->byteAt(address)), after_(value),
          secondDigit_(secondDigit) {
        setText(QCoreApplication::translate("EditsLayer", "Edit %1").arg(AddressText(address)));
    }
    void redo() override { layer_->put(address_, after_); }
    void undo() override { layer_->put(address_, before_); }
    // QUndoStack offers a new command to mergeWith() only when both ids are equal and not -1. The
    // cast there relies on no other class on this stack using 1.
    int id() const override { return 1; }
    // The second digit typed over a byte joins the first, and nothing more does.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const ByteCommand*>(other);
        if (!next->secondDigit_ || secondDigit_ || joined_ || next->address_ != address_)
            return false;
        // before_ stays that of the first digit. Typing A then 5 over FF makes the commands AF and
        // A5; joined, they are one step to A5, and its undo goes straight back to FF or to no
        // edit.
        after_ = next->after_;
        joined_ = true;
        return true;
    }

private:
    EditsLayer* layer_;
    uint32_t address_;
    std::optional<uint8_t> before_;
    uint8_t after_;
    bool secondDigit_;
    bool joined_ = false;
};

EditsLayer::EditsLayer(QObject* parent) : QObject(parent) {}

void EditsLayer::setByte(uint32_t address, uint8_t value, bool secondDigit) {
    // The stack owns the command from here and runs its redo() at once; a command that was merged
    // is deleted by the stack.
    stack_.push(new ByteCommand(this, address, value, secondDigit));
}

std::optional<uint8_t> EditsLayer::byteAt(uint32_t address) const {
    const auto found = bytes_.find(address);
    return found == bytes_.end() ? std::nullopt : std::optional<uint8_t>(found->second);
}

void EditsLayer::put(uint32_t address, std::optional<uint8_t> value) {
    if (value)
        bytes_[address] = *value;
    else
        bytes_.erase(address);
    emit changed();
}

std::vector<ByteEdit> EditsLayer::edits() const {
    std::vector<ByteEdit> edits;
    for (const auto& [address, value] : bytes_) {
        // The map runs in address order, so comparing with the end of the last run is enough.
        // Bytes at 0x10, 0x11 and 0x20 give two edits: two bytes at 0x10 and one at 0x20.
        if (edits.empty() || edits.back().address + edits.back().bytes.size() != address)
            edits.push_back({address, {}});
        edits.back().bytes.push_back(value);
    }
    return edits;
}

std::vector<AddressSpan> EditsLayer::spans() const {
    std::vector<AddressSpan> spans;
    for (const ByteEdit& edit : edits())
        spans.push_back({edit.address, edit.address + edit.bytes.size()});
    return spans;
}

void EditsLayer::use(const std::vector<ByteEdit>& edits) {
    // Old commands hold bytes of the layer being replaced; undoing one later would put them into
    // the new layer.
    stack_.clear();
    bytes_.clear();
    for (const ByteEdit& edit : edits) {
        // Where edits overlap, the later one in the list wins. Writing to the map directly, not by
        // put(), gives one changed() for the whole list.
        for (size_t i = 0; i < edit.bytes.size(); ++i)
            bytes_[uint32_t(edit.address + i)] = edit.bytes[i];
    }
    emit changed();
}
