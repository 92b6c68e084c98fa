#pragma once
// Reading what a grid cell looks like on screen: whether it holds red text.
#include "platform/ui/UDBGrid.h"

#include <QColor>
#include <QImage>

namespace zev::test {

inline bool redTextIn(ui::TDBGrid &grid, int row, int column)
{
    grid.RefreshRows();
    const QImage shot = grid.grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(row, column)).translated(grid.viewport()->pos());
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                return true;
        }
    return false;
}

} // namespace zev::test
