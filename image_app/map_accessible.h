// The map as screen readers see it: a list whose items are the segments in sight (a million
// segments are never a million children), each named as the map labels it, the current one
// focused and selected.
#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <unordered_map>

class ImageMap;

class MapAccessible : public QAccessibleWidget {
public:
    explicit MapAccessible(ImageMap* map);
    ~MapAccessible() override;

    // Makes Qt build this interface for every ImageMap; once is enough.
    static void install();
    // Tells screen readers of the map's new segments, or of a new current one.
    static void segmentsChanged(ImageMap* map);
    static void currentChanged(ImageMap* map);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    ImageMap* map() const;
    // The item of segment `segment`, made once and kept until the segments change.
    QAccessibleInterface* item(int segment) const;
    void forgetItems();

    mutable std::unordered_map<int, QAccessible::Id> items_;
};
