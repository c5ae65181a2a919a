// The map pane: the map drawn, and its segments again as a list that the keyboard and screen
// readers reach; the two keep one current segment.
#pragma once

#include "ranges_model.h"

#include <QWidget>

class ImageMap;
class QListView;

class MapPane : public QWidget {
    Q_OBJECT
public:
    explicit MapPane(QWidget* parent = nullptr);
    // The width that shows the map's labels whole, without scrolling.
    int labelledWidth() const;

    // The segments shown (null: none), with the names of the inputs they name.
    void setSegments(SegmentsPointer segments, const QStringList& names);
    ImageMap& map() { return *map_; }
    SegmentsPointer segments() const { return segments_; }

signals:
    // A segment was chosen (a click, or Enter in the map or the list): show its bytes.
    void addressActivated(quint64 address);
    void hovered(const QString& text);

private:
    SegmentsPointer segments_;
    RangesModel ranges_;
    ImageMap* map_;
    QListView* list_;
};
