#pragma once
// How one grid cell is drawn: the hook screens use to colour cells (grids call it for every
// cell they paint, after the column's own colours are filled in).
#include "platform/ui/Color.h"

#include <QStyledItemDelegate>
#include <functional>

namespace zev::ui {

struct TCellStyle {
    TColor color = clWindow;
    TColor fontColor = clWindowText;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Paints cells by a style callback and hands its editors to the grid (to route their keys).
class GridCellDelegate : public QStyledItemDelegate {
public:
    using StyleFn = std::function<void(const QModelIndex &, TCellStyle &, bool selected)>;
    using EditorFn = std::function<void(QWidget *editor, const QModelIndex &)>;
    GridCellDelegate(QObject *parent, StyleFn style, EditorFn editorMade);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    StyleFn style_;
    EditorFn editorMade_;
};

} // namespace zev::ui
