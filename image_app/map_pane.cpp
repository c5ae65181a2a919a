/*
 * Puts the drawn map above a list of the same segments and ties the two together: a new current
 * row in one is passed to the other, and activating a segment in either sends out its start
 * address. Both share one segment vector, so a row number means the same segment on both sides.
 */
#include "map_pane.h"

#include "cell_style.h"
#include "image_map.h"

#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QVBoxLayout>

MapPane::MapPane(QWidget* parent) : QWidget(parent) {
    map_ = new ImageMap;
    auto* scroll = new QScrollArea;
    scroll->setWidget(map_);
    scroll->setWidgetResizable(true);
    scroll->setAccessibleName(tr("Memory map"));
    // One row height for all, so that the list never measures its million rows.
    list_ = new QListView;
    list_->setModel(&ranges_);
    list_->setItemDelegate(new CellStyle(list_));
    list_->setUniformItemSizes(true);
    list_->setAccessibleName(tr("Map ranges"));
    connect(map_, &ImageMap::currentChanged, list_,
            [this](int row) { list_->setCurrentIndex(ranges_.index(row)); });
    connect(map_, &ImageMap::segmentActivated, this,
            [this](int i) { emit addressActivated(map_->segments()[i].span.start); });
    connect(map_, &ImageMap::hovered, this, &MapPane::hovered);
    // The selection model comes with the model, so this must follow setModel. The two connections
    // feed each other, but the round ends here: setting the row that is already current changes
    // nothing and sends no signal.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, map_,
            [this](const QModelIndex& current) { map_->setCurrent(current.row()); });
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
        emit addressActivated(ranges_.segment(index.row()).span.start);
    });

    auto* mapLabel = new QLabel(tr("&Map"));
    mapLabel->setBuddy(map_);
    auto* listLabel = new QLabel(tr("Ran&ges"));
    listLabel->setBuddy(list_);
    // Narrower than the map by an address: its labels' ends scroll into sight on a small screen.
    setMinimumWidth(labelledWidth() -
                    fontMetrics().horizontalAdvance(QStringLiteral("0x00000000-")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mapLabel);
    layout->addWidget(scroll, 3);
    layout->addWidget(listLabel);
    layout->addWidget(list_, 1);
}

int MapPane::labelledWidth() const {
    return map_->minimumWidth() + 24;
}

// The list's model is filled before the map, so that a row the map reports as current already
// exists in the list.
void MapPane::setSegments(SegmentsPointer segments, const QStringList& names) {
    segments_ = std::move(segments);
    ranges_.setSegments(segments_, names);
    map_->setSegments(segments_, names);
}
