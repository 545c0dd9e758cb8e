// CellBrush: the cells a pointer stroke covers on a flat lattice picture.
#pragma once

#include <QPoint>

#include <optional>
#include <vector>

namespace window {

/// Follows one stroke of the pointer from press to release; knows nothing of the lattice.
class CellBrush {
public:
    /// The cells to paint for the pointer at `pixel` (top-left origin) over square cells of
    /// `cellSize` pixels (at least 1): the cell under it when a stroke begins, or with `drag`
    /// every cell on the line from the last cell painted, each once, so a fast drag leaves no
    /// gaps. Pixels left of or above the picture give negative cells; the lattice refuses them.
    std::vector<QPoint> stroke(QPoint pixel, int cellSize, bool drag);

    /// Ends the stroke: the next drag starts afresh where the pointer is.
    void lift() { last_.reset(); }

private:
    std::optional<QPoint> last_;
};

}  // namespace window
