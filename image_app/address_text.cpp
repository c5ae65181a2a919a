/*
 * Turns addresses, bytes and sizes into display text and typed addresses back into numbers.
 */
#include "address_text.h"

#include "core/base_address.h"

#include <QLocale>

// Eight digits is a minimum: 0x100000000 keeps its nine.
QString AddressText(uint64_t address) {
    return QStringLiteral("0x") +
           QString::number(address, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

QString ByteText(uint8_t byte) {
    return QStringLiteral("0x") +
           QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString SpanText(const AddressSpan& span) {
    return AddressText(span.start) + QLatin1Char('-') + AddressText(span.end);
}

// The English locale fixes the comma grouping whatever the user's locale; 1,572,864 gives "1.5 MiB
// (1,572,864 bytes)".
QString SizeText(uint64_t bytes) {
    const QString exact = QLocale(QLocale::English).toString(static_cast<qulonglong>(bytes));
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 bytes").arg(exact);
    return QStringLiteral("%1 MiB (%2 bytes)").arg(bytes / 1048576.0, 0, 'f', 1).arg(exact);
}

std::optional<uint32_t> ParseAddressText(const QString& text) {
    uint32_t value = 0;
    // The array is named because the string_view below only borrows its bytes. Spaces around the
    // address are dropped first.
    const QByteArray bytes = text.trimmed().toLatin1();
    if (!ParseStrictAddress(std::string_view(bytes.constData(), bytes.size()), value))
        return std::nullopt;
    return value;
}
