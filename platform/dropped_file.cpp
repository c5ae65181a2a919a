#include "dropped_file.h"

#include <QUrl>

#include <vector>

std::optional<std::string> LocalPathFromUriList(std::string_view uriList) {
    std::vector<std::string_view> uris;
    while (!uriList.empty()) {
        const size_t end = uriList.find('\n');
        std::string_view line = uriList.substr(0, end);
        uriList = end == std::string_view::npos ? std::string_view() : uriList.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        if (!line.empty() && line.front() != '#')
            uris.push_back(line);
    }
    if (uris.size() != 1)
        return std::nullopt;
    // Strict parsing refuses a broken escape rather than taking it as text.
    QUrl url =
        QUrl::fromEncoded(QByteArray(uris[0].data(), qsizetype(uris[0].size())), QUrl::StrictMode);
    // A query or fragment has no place in a file URI; only this machine's files are taken.
    if (!url.isValid() || !url.isLocalFile() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (url.host() == "localhost")
        url.setHost(QString());
    else if (!url.host().isEmpty())
        return std::nullopt;
    const QString path = url.toLocalFile();
    // A relative file URI names no file; an encoded NUL is in no path.
    if (!path.startsWith('/') || path.contains(QChar(0)))
        return std::nullopt;
    return path.toStdString();
}
