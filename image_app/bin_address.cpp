/*
 * Tells from a file's extension whether an address is needed, then repeats a dialog until the text
 * parses or the user cancels; the address accepted last is stored and seeds the next question.
 */
#include "bin_address.h"

#include "address_text.h"
#include "formats/format_table.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QSettings>

namespace {

const QString kLastAddress = QStringLiteral("binAddress");

} // namespace

bool NeedsAddress(const QString& path) {
    const FormatRow* row = FormatOfExtension(path.toStdString());
    return row && !row->holdsAddresses;
}

std::optional<uint32_t> AskBinAddress(QWidget* parent, const QString& path) {
    QSettings stored;
    QString text = stored.value(kLastAddress, QStringLiteral("0x08000000")).toString();
    QString question = QObject::tr("&Address of the first byte of %1 (0x... or decimal):")
                           .arg(QFileInfo(path).fileName());
    for (;;) {
        bool ok = false;
        text = QInputDialog::getText(parent, QObject::tr("BIN Address"), question,
                                     QLineEdit::Normal, text, &ok);
        if (!ok)
            return std::nullopt;
        if (const auto address = ParseAddressText(text)) {
            // Stored as AddressText writes it, so 4096 typed in decimal is offered next time in
            // hexadecimal.
            stored.setValue(kLastAddress, AddressText(*address));
            return address;
        }
        // The two-string arg() fills both places in one pass, so a %2 inside the typed text stays
        // as typed.
        question = QObject::tr("'%1' is not an address. &Address of the first byte of %2 "
                               "(0x... or decimal):")
                       .arg(text, QFileInfo(path).fileName());
    }
}
