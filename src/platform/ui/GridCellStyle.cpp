/*
 * Lets a grid decide by callback how its cells look and what happens to a new cell editor. For
 * each cell, initStyleOption takes the model's values first and then lays the callback's
 * TCellStyle over them. Either callback may be empty, which leaves the standard Qt behaviour.
 */
#include "platform/ui/GridCellStyle.h"

#include <QKeyEvent>

namespace zev::ui {

GridCellDelegate::GridCellDelegate(QObject *parent, StyleFn style, EditorFn editorMade)
    : QStyledItemDelegate(parent), style_(std::move(style)), editorMade_(std::move(editorMade))
{
}

QWidget *GridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor && editorMade_)
        editorMade_(editor, index);
    return editor;
}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // Must run first: it fills the option from the model and would overwrite colours set earlier.
    QStyledItemDelegate::initStyleOption(option, index);
    if (!style_)
        return;
    TCellStyle s;
    const bool selected = option->state & QStyle::State_Selected;
    style_(index, s, selected);
    option->backgroundBrush = QBrush(toQColor(s.color));
    option->palette.setColor(QPalette::Text, toQColor(s.fontColor));
    option->displayAlignment = s.alignment;
    option->font.setBold(s.bold);
    // Selected cells are drawn with the highlight roles of the palette, so these are set apart
    // from the callback's colours.
    if (selected) {
        option->palette.setColor(QPalette::Highlight, toQColor(clHighlight));
        option->palette.setColor(QPalette::HighlightedText, toQColor(clHighlightText));
    }
}

bool GridCellDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // Enter and Tab in an editor belong to the grid's own navigation (routed to it already).
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The base filter would take Enter as the end of editing; false lets the key go on.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return false;
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace zev::ui
