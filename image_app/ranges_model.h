// The map's segments as a list, for the keyboard and screen readers: one row a segment, its text
// made when the row is shown, so that a million segments cost nothing until they are scrolled.
#pragma once

#include "map_layout.h"

#include <QAbstractListModel>
#include <QStringList>

class RangesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The segments shown (null: none), with the names of the inputs they name.
    void setSegments(SegmentsPointer segments, QStringList names);
    const MapSegment& segment(int row) const { return (*segments_)[row]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    SegmentsPointer segments_;
    QStringList names_;
};
