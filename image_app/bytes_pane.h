// The bytes pane: the built image as rows of 16 bytes and their text, in a fixed-width font with
// columns measured once.
#pragma once

#include "hex_model.h"

#include <QWidget>
#include <optional>

class BytesTable;
class FindBar;
class QTableView;

// The forms a selection of bytes is copied in.
enum class CopyForm { HexText, CArray, RawBytes };

class BytesPane : public QWidget {
    Q_OBJECT
public:
    explicit BytesPane(QWidget* parent = nullptr);

    HexModel& model() { return model_; }
    QTableView* view() const;
    BytesTable* table() const { return view_; }
    FindBar* findBar() const { return findBar_; }
    // Scrolls to `address` and makes its byte current (its row's address cell in a gap row); false
    // when no row shows it or one after it.
    bool showAddress(uint64_t address);
    // Go to Address: shows `address` when the image holds it, or the gap row it lies in, and says
    // when it holds no byte there; an address outside the image is said so and not gone to.
    std::optional<QString> goTo(uint64_t address);
    // The address of the current byte (of its row, on the address or text cell); none without a
    // current cell.
    std::optional<uint64_t> currentAddress() const;
    // The width whole rows take, with the scroll bar and the frame.
    int rowWidth() const;
    // Puts the selected bytes on the clipboard in `form`; else says why not.
    std::optional<QString> copy(CopyForm form) const;

signals:
    // The cursor moved to `address` (none without a current byte), or the image under it changed.
    void cursorMoved(std::optional<uint64_t> address);

private:
    HexModel model_;
    BytesTable* view_;
    FindBar* findBar_;
    std::optional<uint64_t> kept_; // the cursor's address while the image is replaced
};
