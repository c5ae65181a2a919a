#include "file_dialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QStringList>

#include "app.h"
#include "owner_focus.h"
#include "wnd.h"

namespace {

// Qt name filters from an MFC filter string. Each pair becomes "<description> (<patterns>)",
// with the patterns separated by blanks and "*.*" as "*" (on this platform "*.*" would miss
// names without a dot). The dialog shows only the description, which already names the
// patterns in the form the user knows.
QStringList NameFilters(const std::string& filter) {
    const QStringList parts = QString::fromUtf8(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns << (pattern.trimmed() == u"*.*" ? QStringLiteral("*") : pattern.trimmed());
        filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

CFileDialog::CFileDialog(bool openFileDialog, const char* defExt, const char* fileName,
                         std::uint32_t /*flags*/, const char* filter, CWnd* parent)
    : open_(openFileDialog), defExt_(defExt != nullptr ? defExt : ""),
      fileName_(fileName != nullptr ? fileName : ""), filter_(filter != nullptr ? filter : ""),
      parent_(parent) {}

int CFileDialog::DoModal() {
    CWnd* owner = parent_ != nullptr ? parent_ : AfxGetMainWnd();
    const platform::OwnerFocus ownerFocus(owner != nullptr ? owner->Widget() : nullptr);
    QFileDialog dialog(owner != nullptr ? owner->Widget() : nullptr);
    // The desktop's dialogs show no title of their own.
    dialog.setWindowTitle(open_ ? QStringLiteral("Open") : QStringLiteral("Save As"));
    // The desktop's own dialog where the platform theme offers one; Qt's own without a screen,
    // where the offscreen tests reach into it.
    if (QGuiApplication::platformName() == u"offscreen")
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Open takes only a file that exists, as it is named; Save As any name.
    dialog.setFileMode(open_ ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = NameFilters(filter_);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (m_ofn.lpstrInitialDir != nullptr && *m_ofn.lpstrInitialDir != '\0')
        dialog.setDirectory(QString::fromUtf8(m_ofn.lpstrInitialDir));
    if (!fileName_.empty())
        dialog.selectFile(QString::fromStdString(fileName_));

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    path_ = dialog.selectedFiles().constFirst().toStdString();
    if (!open_ && !defExt_.empty() && FileNameOf(path_).find('.') == std::string::npos)
        path_ += "." + defExt_;
    return IDOK;
}

std::string CFileDialog::GetFileExt() const {
    return FileExtOf(path_);
}

std::string FileExtOf(const std::string& path) {
    const std::string name = FileNameOf(path);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}
