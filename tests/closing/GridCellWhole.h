#pragma once
// Whether a grid cell shows its text whole: the text's width within the text rectangle the
// style gives that cell (its margins and grid line taken off), as the grid paints it.
#include "platform/ui/UDBGrid.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace zev::test {

inline bool gridCellWhole(const ui::TDBGrid &grid, int row, int column)
{
    const QModelIndex index = grid.model()->index(row, column);
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.rect = grid.visualRect(index);
    option.font = grid.font();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = index.data(Qt::DisplayRole).toString();
    const QRect text = grid.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &grid);
    return QFontMetrics(option.font).horizontalAdvance(option.text) <= text.width();
}

} // namespace zev::test
