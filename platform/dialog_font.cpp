/*
 * Picks an installed font for the face a template names and turns dialog units into pixels.
 * DialogFont replaces known Windows faces and missing ones with a sans-serif face, DialogBaseUnits
 * measures the resulting font, and MapDialogRect scales by those units, so the font has to be
 * settled first.
 */
#include "dialog_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <cstring>

namespace platform {

namespace {

// Faces metric-compatible with the Windows sans-serif dialog faces come first.
const char* const kSansFaces[] = {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans"};

const char* const kWindowsSansFaces[] = {
    "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Arial"};

QString InstalledSansFace() {
    const QStringList families = QFontDatabase::families();
    for (const char* face : kSansFaces) {
        if (families.contains(QString::fromLatin1(face), Qt::CaseInsensitive))
            return QString::fromLatin1(face);
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// Rounds to the nearest integer, halves away from zero: -3 * 6 / 4 is -4.5 and gives -5. The wide
// product avoids overflow; c must be positive.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    return int((product >= 0 ? product + c / 2 : product - c / 2) / c);
}

} // namespace

int LogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(screen->logicalDotsPerInchY() + 0.5) : 96;
}

QFont DialogFont(const char* face, int pointSize) {
    QString family = face ? QString::fromLatin1(face) : QString();
    for (const char* windowsFace : kWindowsSansFaces) {
        if (face && std::strcmp(face, windowsFace) == 0)
            family = InstalledSansFace();
    }
    if (family.isEmpty() || !QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        family = InstalledSansFace();
    QFont font(family);
    // 8 points at 96 dpi are 10.67, so 11 pixels.
    font.setPixelSize(MulDiv(pointSize > 0 ? pointSize : 8, LogicalDpi(), 72));
    return font;
}

QFont DefaultGuiFont() {
    return DialogFont("MS Shell Dlg", 8);
}

BaseUnits DialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average width; adding 1 before halving rounds it. 338 pixels give
    // 13, then 7.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

// Width is scaled apart from position: with base x 6, x 1 and cx 1 both become 2, so right is 4,
// though 2 units alone map to 3.
CRect MapDialogRect(const BaseUnits& units, int x, int y, int cx, int cy) {
    const int left = MulDiv(x, units.x, 4);
    const int top = MulDiv(y, units.y, 8);
    return CRect(left, top, left + MulDiv(cx, units.x, 4), top + MulDiv(cy, units.y, 8));
}

} // namespace platform
