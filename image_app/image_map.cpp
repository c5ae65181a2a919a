#include "image_map.h"

#include "address_text.h"
#include "map_accessible.h"
#include "plain_interface.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 8;
constexpr int kAddressWidth = 92;
constexpr int kBarWidth = 40;
constexpr int kMinHeight = 22;   // a segment is never thinner than a line of text
constexpr int kGapHeight = 6;    // nor a gap thinner than this
constexpr int kBreakHeight = 34; // a shortened gap
// The most the least heights take together: a million segments can't each have a line of text
// (Qt's widgets end at 16777215 pixels).
constexpr double kMaxHeight = 4e6;

// The colours repeat after six inputs: input 6 is drawn like input 0.
QColor InputColor(int input) {
    static const QColor colors[] = {QColor(0x4C, 0x8B, 0xD6), QColor(0x3F, 0xA8, 0x6B),
                                    QColor(0xD6, 0x9A, 0x2E), QColor(0x8E, 0x6B, 0xC8),
                                    QColor(0x2E, 0xA8, 0xB8), QColor(0xB8, 0x6B, 0x4C)};
    return colors[input % std::size(colors)];
}

} // namespace

ImageMap::ImageMap(QWidget* parent) : QWidget(parent) {
    MapAccessible::install();
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Memory map"));
    // Room for the widest label, a gap's range, beside the bar (and a pixel more, as the word
    // wrap rounds the text's width up).
    setMinimumWidth(kMargin * 2 + kAddressWidth + kBarWidth + 8 + 1 +
                    fontMetrics().horizontalAdvance(QStringLiteral("gap 0x00000000-0x00000000")));
    DropPlainInterface<MapAccessible>(this);
}

void ImageMap::setSegments(SegmentsPointer segments, QStringList names) {
    segments_ = std::move(segments);
    names_ = std::move(names);
    const int count = int(this->segments().size());
    current_ = count == 0 ? -1 : std::min(std::max(current_, 0), count - 1);
    layOut();
    update();
    MapAccessible::segmentsChanged(this);
}

const std::vector<MapSegment>& ImageMap::segments() const {
    static const std::vector<MapSegment> none;
    return segments_ ? *segments_ : none;
}

QSize ImageMap::sizeHint() const {
    return {kMargin * 2 + kAddressWidth + kBarWidth + 240,
            tops_.empty() ? 200 : tops_.back() + kMargin};
}

void ImageMap::layOut() {
    tops_.clear();
    const std::vector<MapSegment>& shown = segments();
    if (shown.empty()) {
        setMinimumHeight(0);
        return;
    }
    // Proportional heights for what is not shortened, none below its least height: a line of
    // text for what is held, less for a gap, a break for a shortened gap.
    laidOutFor_ = parentWidget() ? parentWidget()->height() : height();
    const int available = std::max(200, laidOutFor_);
    const double target = available * zoom_ - 2 * kMargin - fontMetrics().height();
    const auto least = [](const MapSegment& segment) {
        return segment.shortened                       ? kBreakHeight
               : segment.kind == MapSegment::Kind::Gap ? kGapHeight
                                                       : kMinHeight;
    };
    uint64_t proportional = 0;
    double leastTotal = 0;
    double fixed = 0;
    for (const MapSegment& segment : shown) {
        leastTotal += least(segment);
        if (segment.shortened)
            fixed += kBreakHeight;
        else
            proportional += segment.size();
    }
    // So many segments that their least heights would pass kMaxHeight: all of them shrink alike,
    // thinner than their labels, which are then left out.
    const double shrink = std::min(1.0, kMaxHeight / leastTotal);
    fixed *= shrink;
    const double scale = proportional ? std::max(0.0, target - fixed) / double(proportional) : 0;
    // The tops are rounded from the running sum, so that thin segments add up to their share.
    double y = kMargin;
    tops_.reserve(shown.size() + 1);
    for (const MapSegment& segment : shown) {
        tops_.push_back(int(std::lround(y)));
        const double proportion = segment.shortened ? 0 : std::min(1e7, segment.size() * scale);
        y += std::max(least(segment) * shrink, proportion);
    }
    tops_.push_back(int(std::lround(y)));
    setMinimumHeight(tops_.back() + kMargin + fontMetrics().height()); // room for the end address
    updateGeometry();
}

int ImageMap::segmentAt(int y) const {
    if (tops_.empty() || y < tops_.front() || y >= tops_.back())
        return -1;
    // The last segment starting at or above `y`: it is at least a pixel tall.
    return int(std::upper_bound(tops_.begin(), tops_.end(), y) - tops_.begin()) - 1;
}

std::optional<uint64_t> ImageMap::addressAt(int y) const {
    const int i = segmentAt(y);
    if (i < 0)
        return std::nullopt;
    const MapSegment& segment = segments()[i];
    const double part = double(y - tops_[i]) / std::max(1, tops_[i + 1] - tops_[i]);
    return segment.span.start + uint64_t(part * double(segment.size()));
}

std::pair<int, int> ImageMap::segmentsInSight() const {
    const QRect sight = visibleRegion().boundingRect();
    if (tops_.empty() || sight.isEmpty())
        return {0, 0};
    const int first = std::max(0, segmentAt(std::max(sight.top(), tops_.front())));
    int last = segmentAt(std::min(sight.bottom(), tops_.back() - 1));
    if (last < 0)
        last = int(segments().size()) - 1;
    return {first, last + 1};
}

QRect ImageMap::segmentRect(int i) const {
    return QRect(0, tops_[i], width(), std::max(1, tops_[i + 1] - tops_[i]));
}

QString ImageMap::segmentText(int i) const {
    return SegmentText(segments()[i], names_);
}

void ImageMap::setCurrent(int segment) {
    if (segment < 0 || segment >= int(segments().size()) || segment == current_)
        return;
    current_ = segment;
    setAccessibleDescription(SegmentText(segments()[segment], names_));
    emit currentChanged(segment);
    update();
    MapAccessible::currentChanged(this);
}

void ImageMap::zoomIn() {
    // Each step is a factor of 1.5, held between 1 and 4096; at 1 the layout aims to fill the
    // parent's height.
    zoom_ = std::min(zoom_ * 1.5, 4096.0);
    layOut();
    update();
}

void ImageMap::zoomOut() {
    zoom_ = std::max(zoom_ / 1.5, 1.0);
    layOut();
    update();
}

void ImageMap::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().base());
    const std::vector<MapSegment>& shown = segments();
    if (shown.empty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter, tr("Open a file to see its map"));
        return;
    }
    const QFontMetrics metrics(font());
    const int barX = kMargin + kAddressWidth;
    const int labelX = barX + kBarWidth + 8;
    // Only the segments in the rectangle to paint, from the one a label's height above it (whose
    // label may reach into it).
    const int from = event->rect().top() - metrics.height() - 4;
    const auto first = std::upper_bound(tops_.begin(), tops_.end() - 1, from);
    for (size_t i = std::max<ptrdiff_t>(0, first - tops_.begin() - 1);
         i < shown.size() && tops_[i] <= event->rect().bottom(); ++i) {
        if (tops_[i + 1] == tops_[i])
            continue; // thinner than a pixel: its neighbours cover it
        const MapSegment& segment = shown[i];
        const QRect bar(barX, tops_[i], kBarWidth, tops_[i + 1] - tops_[i]);
        QColor fill;
        switch (segment.kind) {
        case MapSegment::Kind::Input:
            fill = InputColor(segment.inputs.front());
            break;
        case MapSegment::Kind::Overlap:
            fill = QColor(0xD0, 0x30, 0x30);
            break;
        case MapSegment::Kind::Added:
            fill = QColor(0xB4, 0xB4, 0xB4);
            break;
        case MapSegment::Kind::Checksum:
            fill = QColor(0xD6, 0x9A, 0x2E);
            break;
        case MapSegment::Kind::Dropped:
            fill = InputColor(segment.inputs.front()).lighter(170);
            break;
        case MapSegment::Kind::Failed:
        case MapSegment::Kind::Gap:
            break;
        }
        if (segment.kind == MapSegment::Kind::Failed) {
            // Hatched: bytes were read there, but the input failed and gives none.
            painter.fillRect(bar, palette().color(QPalette::Base));
            painter.fillRect(bar, QBrush(QColor(0xD0, 0x30, 0x30), Qt::BDiagPattern));
            painter.setPen(QColor(0xD0, 0x30, 0x30));
            painter.drawRect(bar.adjusted(0, 0, -1, -1));
        } else if (fill.isValid()) {
            painter.fillRect(bar, fill);
            painter.setPen(palette().color(QPalette::Base));
            painter.drawLine(bar.topLeft(), bar.topRight());
        } else {
            painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
            painter.drawLine(bar.left(), bar.top(), bar.left(), bar.bottom());
            painter.drawLine(bar.right(), bar.top(), bar.right(), bar.bottom());
        }
        if (segment.shortened) {
            // The break: two zigzags across the bar.
            painter.setPen(QPen(palette().color(QPalette::Text), 1));
            for (int line : {bar.top() + bar.height() / 3, bar.top() + 2 * bar.height() / 3}) {
                QPainterPath path;
                path.moveTo(bar.left() - 6, line);
                for (int x = bar.left() - 6, k = 0; x <= bar.right() + 6; x += 6, ++k)
                    path.lineTo(x, line + (k % 2 ? -3 : 3));
                painter.drawPath(path);
            }
        }
        if (segment.edited) {
            painter.setPen(QPen(QColor(0x30, 0x70, 0xE0), 3));
            painter.drawLine(bar.left() - 3, bar.top() + 1, bar.left() - 3, bar.bottom() - 1);
        }
        if (segment.differs) {
            painter.setPen(QPen(QColor(0xD0, 0x30, 0x30), 3));
            painter.drawLine(bar.right() + 3, bar.top() + 1, bar.right() + 3, bar.bottom() - 1);
        }
        if (int(i) == current_ && hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(bar.adjusted(1, 1, -1, -1));
        }
        const int textHeight = std::min(bar.height(), metrics.height() + 4);
        // A label where the segment has room for one (every one held has, unless shrunk).
        const int room = segment.kind == MapSegment::Kind::Gap
                             ? metrics.height()
                             : std::min(kMinHeight, metrics.height());
        if (bar.height() >= room) {
            painter.setPen(segment.kind == MapSegment::Kind::Overlap ||
                                   segment.kind == MapSegment::Kind::Failed
                               ? QColor(0xD0, 0x30, 0x30)
                               : palette().color(QPalette::Text));
            painter.drawText(QRect(kMargin, bar.top(), kAddressWidth - 6, textHeight),
                             Qt::AlignRight | Qt::AlignVCenter, AddressText(segment.span.start));
            // Wrapped where the segment is tall enough, else one line cut short.
            const QString label = SegmentText(segment, names_);
            const QRect labelRect(labelX, bar.top(), width() - labelX - kMargin,
                                  std::max(textHeight, bar.height()));
            if (bar.height() >= 2 * metrics.height())
                painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label);
            else
                painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignTop,
                                 metrics.elidedText(label, Qt::ElideRight, labelRect.width()));
        }
    }
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(
        QRect(kMargin, tops_.back() - metrics.height() / 2, kAddressWidth - 6, metrics.height()),
        Qt::AlignRight | Qt::AlignVCenter, AddressText(shown.back().span.end));
}

void ImageMap::mouseMoveEvent(QMouseEvent* event) {
    const auto address = addressAt(int(event->position().y()));
    const int i = segmentAt(int(event->position().y()));
    if (!address || i < 0) {
        QToolTip::hideText();
        return;
    }
    const QString text =
        AddressText(*address) + QStringLiteral(" — ") + SegmentText(segments()[i], names_);
    QToolTip::showText(event->globalPosition().toPoint(), text, this);
    emit hovered(text);
}

void ImageMap::mousePressEvent(QMouseEvent* event) {
    const int i = segmentAt(int(event->position().y()));
    if (i < 0)
        return;
    // Selecting first means that a receiver of segmentActivated already sees the new current(). A
    // click on the current segment still activates it, although setCurrent() then does nothing.
    setCurrent(i);
    emit segmentActivated(i);
}

void ImageMap::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        setCurrent(current_ - 1);
        break;
    case Qt::Key_Down:
        setCurrent(current_ + 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current_ >= 0)
            emit segmentActivated(current_);
        break;
    default:
        // Passing other keys to the base class leaves them unaccepted, so that the parent can
        // handle them.
        QWidget::keyPressEvent(event);
    }
}

void ImageMap::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // The base class ignores the event, which lets an enclosing scroll area scroll.
        QWidget::wheelEvent(event);
        return;
    }
    event->angleDelta().y() > 0 ? zoomIn() : zoomOut();
}

void ImageMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The height to fill is the scroll area's: a change of it lays the segments out again.
    const int available = parentWidget() ? parentWidget()->height() : height();
    // layOut() sets the minimum height and can itself cause a resize; comparing with the height
    // last used stops that from laying out again without end.
    if (available != laidOutFor_)
        layOut();
}
