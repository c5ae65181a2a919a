/*
 * Turns typed text into the bytes to search for, its UTF-8 form or pairs of hex digits, and on
 * failure returns none and puts a translated reason in problem, which must not be null.
 */
#include "find_pattern.h"

#include <QCoreApplication>
#include <QRegularExpression>

std::optional<std::vector<uint8_t>> FindPattern(const QString& text, FindMode mode,
                                                QString* problem) {
    const auto tr = [](const char* words) {
        return QCoreApplication::translate("FindPattern", words);
    };
    if (text.isEmpty()) {
        *problem = tr("Type the bytes to find");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    if (mode == FindMode::Text) {
        const QByteArray utf8 = text.toUtf8();
        bytes.assign(utf8.begin(), utf8.end());
        return bytes;
    }
    // Words apart by spaces or commas, each an optional 0x and whole pairs of digits.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (QString word : text.split(separators, Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            word = word.mid(2);
        // The prefix is gone by now, so a lone 0x is left empty and refused, as is an odd count
        // such as ABC.
        bool ok = word.size() % 2 == 0 && !word.isEmpty();
        for (qsizetype i = 0; ok && i < word.size(); i += 2) {
            const uint value = word.mid(i, 2).toUInt(&ok, 16);
            bytes.push_back(uint8_t(value));
        }
        if (!ok) {
            *problem = tr("'%1' is not hex bytes (two digits a byte, as in DE AD BE EF)")
                           .arg(text.trimmed());
            return std::nullopt;
        }
    }
    // Text of separators alone, such as a comma, passes the loop without a word and ends here.
    if (bytes.empty()) {
        *problem = tr("Type the bytes to find");
        return std::nullopt;
    }
    return bytes;
}
