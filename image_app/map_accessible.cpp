#include "map_accessible.h"

#include "image_map.h"

namespace {

// One segment of the map, an item of its list.
class SegmentItem : public QAccessibleInterface {
public:
    SegmentItem(ImageMap* map, int segment) : map_(map), segment_(segment) {}

    bool isValid() const override { return map_ && segment_ < int(map_->segments().size()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return map_ ? map_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(map_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? map_->segmentText(segment_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect local = map_->segmentRect(segment_);
        return QRect(map_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        if (map_ && map_->current() == segment_) {
            state.selected = true;
            state.focused = map_->hasFocus();
        }
        state.invisible = !isValid();
        return state;
    }

    int segment() const { return segment_; }

private:
    QPointer<ImageMap> map_;
    int segment_;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* map = qobject_cast<ImageMap*>(object);
    return className == QLatin1String("ImageMap") && map ? new MapAccessible(map) : nullptr;
}

MapAccessible* Of(ImageMap* map) {
    return QAccessible::isActive()
               ? dynamic_cast<MapAccessible*>(QAccessible::queryAccessibleInterface(map))
               : nullptr;
}

} // namespace

MapAccessible::MapAccessible(ImageMap* map) : QAccessibleWidget(map, QAccessible::List) {}

MapAccessible::~MapAccessible() {
    forgetItems();
}

void MapAccessible::install() {
    static const bool installed = (QAccessible::installFactory(Factory), true);
    (void)installed;
}

void MapAccessible::segmentsChanged(ImageMap* map) {
    if (MapAccessible* accessible = Of(map)) {
        accessible->forgetItems();
        QAccessibleEvent event(map, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void MapAccessible::currentChanged(ImageMap* map) {
    MapAccessible* accessible = Of(map);
    if (!accessible || !map->hasFocus())
        return;
    const int index = accessible->indexOfChild(accessible->item(map->current()));
    if (index < 0)
        return;
    QAccessibleEvent event(map, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

ImageMap* MapAccessible::map() const {
    return static_cast<ImageMap*>(widget());
}

int MapAccessible::childCount() const {
    const auto [first, last] = map()->segmentsInSight();
    return last - first;
}

QAccessibleInterface* MapAccessible::child(int index) const {
    const auto [first, last] = map()->segmentsInSight();
    return index >= 0 && first + index < last ? item(first + index) : nullptr;
}

int MapAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* segment = dynamic_cast<const SegmentItem*>(child);
    const auto [first, last] = map()->segmentsInSight();
    return segment && segment->segment() >= first && segment->segment() < last
               ? segment->segment() - first
               : -1;
}

QAccessibleInterface* MapAccessible::childAt(int x, int y) const {
    for (int i = 0, count = childCount(); i < count; ++i) {
        QAccessibleInterface* segment = child(i);
        if (segment && segment->rect().contains(x, y))
            return segment;
    }
    return nullptr;
}

QAccessibleInterface* MapAccessible::item(int segment) const {
    if (auto known = items_.find(segment); known != items_.end())
        return QAccessible::accessibleInterface(known->second);
    auto* made = new SegmentItem(map(), segment);
    items_[segment] = QAccessible::registerAccessibleInterface(made);
    return made;
}

void MapAccessible::forgetItems() {
    for (const auto& [segment, id] : items_)
        QAccessible::deleteAccessibleInterface(id);
    items_.clear();
}
