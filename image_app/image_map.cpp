/*
 * Draws a column of segments, sized in proportion to their bytes, and turns mouse, key and wheel
 * input into selection and zoom. layOut() computes the pixel tops in tops_; painting, hit testing
 * and the size hint read them, so it must run after a change of the segments, the zoom or the
 * parent's height. The current segment is an index into segments_ that clicks and arrow keys move
 * through setCurrent(), while a click or Enter also emits segmentActivated().
 */
#include "image_map.h"

#include "address_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr int kMargin = 8;
constexpr int kAddressWidth = 92;
constexpr int kBarWidth = 40;
constexpr int kMinHeight = 22;   // a segment is never thinner than a line of text
constexpr int kBreakHeight = 34; // a shortened gap

// The colours repeat after six inputs: input 6 is drawn like input 0.
QColor InputColor(int input) {
    static const QColor colors[] = {QColor(0x4C, 0x8B, 0xD6), QColor(0x3F, 0xA8, 0x6B),
                                    QColor(0xD6, 0x9A, 0x2E), QColor(0x8E, 0x6B, 0xC8),
                                    QColor(0x2E, 0xA8, 0xB8), QColor(0xB8, 0x6B, 0x4C)};
    return colors[input % std::size(colors)];
}

} // namespace

ImageMap::ImageMap(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events come only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Memory map"));
    // Room for the widest label, a gap's range, beside the bar.
    setMinimumWidth(kMargin * 2 + kAddressWidth + kBarWidth + 8 +
                    fontMetrics().horizontalAdvance(QStringLiteral("gap 0x00000000-0x00000000")));
}

void ImageMap::setSegments(std::vector<MapSegment> segments, std::vector<InputSummary> inputs) {
    segments_ = std::move(segments);
    inputs_ = std::move(inputs);
    // Keeps the selected index where it still fits: 5 becomes 2 when three segments remain, and -1
    // becomes 0. currentChanged is not emitted here.
    current_ = segments_.empty() ? -1 : std::min(std::max(current_, 0), int(segments_.size()) - 1);
    layOut();
    update();
}

QSize ImageMap::sizeHint() const {
    return {kMargin * 2 + kAddressWidth + kBarWidth + 240,
            tops_.empty() ? 200 : tops_.back() + kMargin};
}

void ImageMap::layOut() {
    tops_.clear();
    if (segments_.empty()) {
        setMinimumHeight(0);
        return;
    }
    // Proportional heights for what is not shortened, none below a line of text.
    laidOutFor_ = parentWidget() ? parentWidget()->height() : height();
    // A parent that is still very low counts as 200 pixels, so the map has a usable height before
    // it is first shown.
    const int available = std::max(200, laidOutFor_);
    const double target = available * zoom_ - 2 * kMargin - fontMetrics().height();
    uint64_t proportional = 0;
    int fixed = 0;
    for (const MapSegment& segment : segments_) {
        if (segment.shortened)
            fixed += kBreakHeight;
        else
            proportional += segment.size();
    }
    // Shortened gaps take their fixed height first and the rest is shared by size. With 400
    // pixels, zoom 1, a 16-pixel font, one shortened gap and two segments of 0x1000 bytes, target
    // is 368, 334 pixels remain and each segment gets 167. When the fixed part exceeds the target,
    // the scale is 0 and the minimum heights apply.
    const double scale = proportional ? std::max(0.0, target - fixed) / double(proportional) : 0;
    int y = kMargin;
    for (const MapSegment& segment : segments_) {
        tops_.push_back(y);
        const bool gap = segment.kind == MapSegment::Kind::Gap;
        // The minimums can make the map taller than the target. The 1e7 cap is applied before
        // rounding so that the value fits an int.
        const int height = segment.shortened
                               ? kBreakHeight
                               : std::max(gap ? 6 : kMinHeight,
                                          int(std::lround(std::min(1e7, segment.size() * scale))));
        y += height;
    }
    tops_.push_back(y);
    setMinimumHeight(y + kMargin + fontMetrics().height()); // room for the end address
    updateGeometry();
}

int ImageMap::segmentAt(int y) const {
    for (size_t i = 0; i < segments_.size(); ++i) {
        // tops_ has one entry more than segments_, so i + 1 is valid for the last segment too. A y
        // on a shared edge belongs to the lower segment.
        if (y >= tops_[i] && y < tops_[i + 1])
            return int(i);
    }
    return -1;
}

std::optional<uint64_t> ImageMap::addressAt(int y) const {
    const int i = segmentAt(y);
    if (i < 0)
        return std::nullopt;
    const MapSegment& segment = segments_[i];
    // Interpolates within the segment: 0x1000-0x2000 drawn from y 42 to 142 gives 0x1800 at y 92.
    // A shortened gap is spread over its fixed height in the same way, so one pixel there can
    // stand for many addresses.
    const double part = double(y - tops_[i]) / std::max(1, tops_[i + 1] - tops_[i]);
    return segment.span.start + uint64_t(part * double(segment.size()));
}

void ImageMap::setCurrent(int segment) {
    // Rejecting indexes out of range lets the arrow keys pass current_ - 1 or + 1 unchecked, and
    // rejecting the same index keeps currentChanged to real changes.
    if (segment < 0 || segment >= int(segments_.size()) || segment == current_)
        return;
    current_ = segment;
    setAccessibleDescription(SegmentText(segments_[segment], inputs_));
    emit currentChanged(segment);
    update();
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

void ImageMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (segments_.empty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter, tr("Open a file to see its map"));
        return;
    }
    const QFontMetrics metrics(font());
    const int barX = kMargin + kAddressWidth;
    const int labelX = barX + kBarWidth + 8;
    for (size_t i = 0; i < segments_.size(); ++i) {
        const MapSegment& segment = segments_[i];
        const QRect bar(barX, tops_[i], kBarWidth, tops_[i + 1] - tops_[i]);
        // Stays invalid for a gap, which selects the dashed outline below instead of a filled bar.
        QColor fill;
        switch (segment.kind) {
        case MapSegment::Kind::Input:
            // Input and Dropped segments must name at least one input, since front() of an empty
            // list is undefined.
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
        case MapSegment::Kind::Gap:
            break;
        }
        if (fill.isValid()) {
            painter.fillRect(bar, fill);
            // A line in the background colour parts neighbours that share a fill.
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
            // In a bar 34 pixels high the zigzags lie 11 and 22 pixels below its top, each
            // swinging 3 pixels up and down and reaching 6 past both sides.
            for (int line : {bar.top() + bar.height() / 3, bar.top() + 2 * bar.height() / 3}) {
                QPainterPath path;
                path.moveTo(bar.left() - 6, line);
                for (int x = bar.left() - 6, k = 0; x <= bar.right() + 6; x += 6, ++k)
                    path.lineTo(x, line + (k % 2 ? -3 : 3));
                painter.drawPath(path);
            }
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
        // A gap may be only 6 pixels high, too thin for text; other kinds are labelled at any
        // height.
        if (segment.kind != MapSegment::Kind::Gap || bar.height() >= metrics.height()) {
            painter.setPen(segment.kind == MapSegment::Kind::Overlap
                               ? QColor(0xD0, 0x30, 0x30)
                               : palette().color(QPalette::Text));
            painter.drawText(QRect(kMargin, bar.top(), kAddressWidth - 6, textHeight),
                             Qt::AlignRight | Qt::AlignVCenter, AddressText(segment.span.start));
            // Wrapped where the segment is tall enough, else one line cut short.
            const QString label = SegmentText(segment, inputs_);
            const QRect labelRect(labelX, bar.top(), width() - labelX - kMargin,
                                  std::max(textHeight, bar.height()));
            if (bar.height() >= 2 * metrics.height())
                painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label);
            else
                painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignTop,
                                 metrics.elidedText(label, Qt::ElideRight, labelRect.width()));
        }
    }
    // Segments are labelled with their start only, so the end of the last one is drawn separately,
    // centred on the bottom edge.
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(
        QRect(kMargin, tops_.back() - metrics.height() / 2, kAddressWidth - 6, metrics.height()),
        Qt::AlignRight | Qt::AlignVCenter, AddressText(segments_.back().span.end));
}

void ImageMap::mouseMoveEvent(QMouseEvent* event) {
    const auto address = addressAt(int(event->position().y()));
    const int i = segmentAt(int(event->position().y()));
    if (!address || i < 0) {
        QToolTip::hideText();
        return;
    }
    const QString text =
        AddressText(*address) + QStringLiteral(" — ") + SegmentText(segments_[i], inputs_);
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
