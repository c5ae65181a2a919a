/*
 * Lays out text the way DrawText does, for measuring and for painting. LayoutText first strips the
 * prefix characters and notes which characters to underline, then has Layout split the text into
 * lines, and finally either reports the size or draws line by line. Lines are index ranges into
 * the stripped text, and the underline flags use the same indexes. Measuring and drawing share
 * Layout::Width, so tab stops and alignment agree between them.
 */
#include "text_layout.h"

#include <QFontMetrics>
#include <QPainter>

#include <vector>

namespace platform {

namespace {

// A half-open range of the stripped text; begin equals end for an empty line.
struct Line {
    int begin;
    int end; // one past the last character
};

class Layout {
public:
    Layout(const QFont& font, UINT format) : metrics(font), format(format) {
        // Tab stops lie eight average characters apart. The minimum of 1 keeps tabWidth above
        // zero, since Width divides by it.
        tabWidth = 8 * std::max(1, metrics.averageCharWidth());
    }

    // Width of text[begin, end) drawn from x = 0, tabs expanded to the tab stops.
    int Width(const QString& text, int begin, int end) const {
        int x = 0;
        int run = begin;
        for (int i = begin; i < end; ++i) {
            if (text[i] == '\t' && (format & DT_EXPANDTABS)) {
                x += metrics.horizontalAdvance(text.mid(run, i - run));
                // Moves on to the next stop, even from a position exactly on one: with stops every
                // 48 pixels, 30 becomes 48 and 48 becomes 96.
                x = (x / tabWidth + 1) * tabWidth;
                run = i + 1;
            }
        }
        return x + metrics.horizontalAdvance(text.mid(run, end - run));
    }

    std::vector<Line> Lines(const QString& text, int maxWidth) const {
        std::vector<Line> lines;
        const bool single = format & DT_SINGLELINE;
        const bool wrap = (format & DT_WORDBREAK) && !single;
        int start = 0;
        const int n = int(text.size());
        // The test includes n, so that empty text still gives one line and a final line break
        // gives an empty last one: "a\n" yields {0, 1} and {2, 2}.
        while (start <= n) {
            int end = single ? n : int(text.indexOf('\n', start));
            if (end < 0)
                end = n;
            const int next = end + 1;
            // Drops the '\r' of a "\r\n" pair; next was computed before, so the scan still resumes
            // after the '\n'.
            if (end > start && text[end - 1] == '\r' && !single)
                --end;
            if (wrap)
                Wrap(text, start, end, maxWidth, lines);
            else
                lines.push_back({start, end});
            start = next;
            if (single)
                break;
        }
        return lines;
    }

    const QFontMetrics metrics;
    const UINT format;
    int tabWidth = 0;

private:
    // Breaks a paragraph at blanks so that each line fits; a word wider than the rectangle stays
    // whole on its own line.
    void Wrap(const QString& text, int begin, int end, int maxWidth,
              std::vector<Line>& lines) const {
        // With characters 10 wide and a maxWidth of 50, "aa bb cc" has blanks at 2 and 5, both
        // within the width. The whole text needs 80, so the line breaks at 5, giving "aa bb" and
        // then "cc".
        int start = begin;
        while (true) {
            int breakAt = -1;
            int i = start;
            while (i < end) {
                if (text[i] == ' ') {
                    // Without an earlier blank to go back to, the scan accepts this one, which
                    // leaves a word that is too wide whole.
                    if (Width(text, start, i) > maxWidth && breakAt > start)
                        break;
                    breakAt = i;
                }
                ++i;
            }
            if (i >= end && (Width(text, start, end) <= maxWidth || breakAt <= start)) {
                lines.push_back({start, end});
                return;
            }
            // breakAt lies beyond start here, so each round moves forward and the loop ends.
            int lineEnd = breakAt;
            while (lineEnd > start && text[lineEnd - 1] == ' ')
                --lineEnd;
            lines.push_back({start, lineEnd});
            start = breakAt;
            while (start < end && text[start] == ' ')
                ++start;
            // Only blanks were left, and they make no extra line.
            if (start >= end)
                return;
        }
    }
};

// Removes the prefix characters: "&x" underlines x, "&&" is one '&'.
QString StripPrefix(const QString& text, std::vector<bool>& underline) {
    QString plain;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            underline.resize(size_t(plain.size()) + 1, false);
            underline[size_t(plain.size())] = text[i] != '&';
        }
        plain.append(text[i]);
    }
    underline.resize(size_t(plain.size()), false);
    return plain;
}

} // namespace

int LayoutText(QPainter* painter, const QFont& font, const QString& source, RECT& rect, UINT format,
               const QColor& colour, const QColor& background) {
    std::vector<bool> underline;
    const QString text = (format & DT_NOPREFIX) ? source : StripPrefix(source, underline);
    // Under DT_NOPREFIX the vector is still empty; this gives every character a flag, which the
    // drawing loop indexes without checking.
    underline.resize(size_t(text.size()), false);

    const Layout layout(font, format);
    // Read before DT_CALCRECT changes the rectangle: the width passed in is what the text wraps
    // to.
    const int available = rect.right - rect.left;
    const std::vector<Line> lines = layout.Lines(text, available);
    const int lineHeight = layout.metrics.height();
    const int height = lineHeight * int(lines.size());

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, layout.Width(text, line.begin, line.end));
        rect.right = rect.left + widest;
        rect.bottom = rect.top + height;
        return height;
    }
    if (!painter)
        return height;

    int top = rect.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect.bottom - lineHeight;
    }
    painter->save();
    painter->setFont(font);
    painter->setPen(colour);
    // Intersecting keeps a clip that the caller has already set on the painter.
    if (!(format & DT_NOCLIP))
        painter->setClipRect(QRect(rect.left, rect.top, available, rect.bottom - rect.top),
                             Qt::IntersectClip);
    for (const Line& line : lines) {
        const int width = layout.Width(text, line.begin, line.end);
        int left = rect.left;
        if (format & DT_CENTER)
            left = rect.left + (available - width) / 2;
        else if (format & DT_RIGHT)
            left = rect.right - width;
        if (background.isValid())
            painter->fillRect(QRect(left, top, width, lineHeight), background);
        const int baseline = top + layout.metrics.ascent();
        int run = line.begin;
        // The loop runs up to line.end itself to draw the last run. Expanded tabs are never drawn;
        // they only move the x at which the next run starts.
        for (int i = line.begin; i <= line.end; ++i) {
            if (i == line.end || (text[i] == '\t' && (format & DT_EXPANDTABS))) {
                const int x = left + layout.Width(text, line.begin, run);
                painter->drawText(QPoint(x, baseline), text.mid(run, i - run));
                run = i + 1;
            }
        }
        for (int i = line.begin; i < line.end; ++i) {
            if (!underline[size_t(i)])
                continue;
            // Both edges are measured from the start of the line, so the underline follows any
            // tabs before the character.
            const int x0 = left + layout.Width(text, line.begin, i);
            const int x1 = left + layout.Width(text, line.begin, i + 1);
            const int y = baseline + std::max(1, layout.metrics.underlinePos());
            painter->fillRect(QRect(x0, y, std::max(1, x1 - x0), 1), colour);
        }
        top += lineHeight;
    }
    painter->restore();
    return height;
}

} // namespace platform
