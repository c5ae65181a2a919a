/*
 * Collects the bytes of an address span from a memory image and renders them for the clipboard.
 * SelectedBytes comes first and either returns the whole span or fills in a reason. Its vector
 * then goes to one of the three formatters, which check nothing themselves. Nothing is shared
 * between calls.
 */
#include "byte_selection.h"

#include "address_text.h"

#include <QCoreApplication>
#include <QMimeData>

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("ByteSelection", text);
}

QString Byte(uint8_t byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

std::optional<std::vector<uint8_t>> SelectedBytes(const MemoryImage& image, AddressSpan span,
                                                  QString* problem) {
    // Tested before the reserve below, so no more than the limit is ever allocated. A span of
    // exactly kMaxCopiedBytes passes.
    if (span.end - span.start > kMaxCopiedBytes) {
        *problem = Tr("The selection of %1 is too large to copy (at most %2)")
                       .arg(SizeText(span.end - span.start), SizeText(kMaxCopiedBytes));
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(span.end - span.start);
    image.Visit(span, [&](const uint8_t* data, size_t size) {
        bytes.insert(bytes.end(), data, data + size);
    });
    if (image.Covers(span))
        return bytes;
    // The first address of the span no range holds.
    uint64_t missing = span.start;
    // The break relies on ranges in ascending address order. For the span 0x100 to 0x110 with
    // ranges 0xF0-0x104 and 0x108-0x120 (ends exclusive), the first moves `missing` to 0x104 and
    // the second starts beyond it, so 0x104 is reported.
    for (const ImageRange& range : image.ranges()) {
        if (range.address > missing)
            break;
        missing = std::max(missing, range.end());
    }
    *problem = Tr("The selection holds no byte at %1: select bytes without a gap to copy them")
                   .arg(AddressText(missing));
    return std::nullopt;
}

QString HexText(const std::vector<uint8_t>& bytes) {
    QString text;
    text.reserve(int(bytes.size() * 3));
    for (uint8_t byte : bytes) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += Byte(byte);
    }
    return text;
}

QString CArrayText(const std::vector<uint8_t>& bytes, uint64_t address) {
    // Padding only lengthens: 0x8000 gives bytes_00008000, while an address of more than eight
    // digits keeps them all.
    const QString name = QString::number(address, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    QString text =
        QStringLiteral("const unsigned char bytes_%1[%2] = {").arg(name).arg(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Breaks the line before bytes 0, 12, 24 and so on.
        text += i % 12 == 0 ? QStringLiteral("\n    ") : QStringLiteral(" ");
        text += QStringLiteral("0x") + Byte(bytes[i]) + QLatin1Char(',');
    }
    return text + QStringLiteral("\n};\n");
}

std::unique_ptr<QMimeData> RawBytesData(const std::vector<uint8_t>& bytes) {
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("application/octet-stream"),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    data->setText(HexText(bytes));
    return data;
}
