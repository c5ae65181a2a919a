// The map: the address space drawn top to bottom, every range, gap and overlap labelled with its
// addresses; long gaps drawn short and marked with a break. Zoom stretches it; hovering shows the
// address under the pointer; a click (or Enter on the current segment) asks to show its bytes.
#pragma once

#include "map_layout.h"

#include <QWidget>

class ImageMap : public QWidget {
    Q_OBJECT
public:
    explicit ImageMap(QWidget* parent = nullptr);

    // The segments to draw (null: none), with the names of the inputs they name.
    void setSegments(SegmentsPointer segments, QStringList names);
    const std::vector<MapSegment>& segments() const;
    // The address drawn at height `y`, when a segment is there.
    std::optional<uint64_t> addressAt(int y) const;
    int current() const { return current_; }
    void setCurrent(int segment);
    // The segments at least partly in sight, first and one past the last.
    std::pair<int, int> segmentsInSight() const;
    // The stretch of the map segment `i` takes, across its whole width.
    QRect segmentRect(int i) const;
    // The text the map draws for segment `i`.
    QString segmentText(int i) const;

    QSize sizeHint() const override;

public slots:
    void zoomIn();
    void zoomOut();

signals:
    void segmentActivated(int segment);
    void currentChanged(int segment);
    void hovered(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    int segmentAt(int y) const;

    SegmentsPointer segments_;
    QStringList names_;
    std::vector<int> tops_; // each segment's top, then the bottom of the last (never decreasing)
    int laidOutFor_ = 0;
    double zoom_ = 1.0;
    int current_ = -1;
};
