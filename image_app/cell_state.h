// What a cell of the window's tables is beyond its text. The models say it, so that they need no
// colours (and no Qt GUI library); CellStyle gives each state its look on screen.
#pragma once

#include <Qt>

enum class CellState {
    Absent = 1, // a byte the image doesn't hold, or a gap row
    Differing,  // a byte that differs from the compared image
    Failed,     // an input that can't be read
    Overlap,    // a stretch of the map that several inputs hold
    Changed,    // an input changed on disk since it was read
    Edited,     // a byte typed over the image (the edits layer)
};

// The role under which a model gives a cell's CellState as an int; no value for a plain cell.
inline constexpr int CellStateRole = Qt::UserRole + 1;
