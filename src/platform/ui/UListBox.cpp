/*
 * Maps item access onto QListWidget rows: a row number out of range reads as not selected, is
 * ignored when written and clears the current row when chosen.
 */
#include "platform/ui/UListBox.h"

namespace zev::ui {

TListBox::TListBox(QWidget *parent, const QString &name)
    : TControlOf<QListWidget>(parent, name)
{
    color_ = clWindow;
    mouseClicks_ = false;
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, [this] { fire(OnClick, static_cast<QObject *>(this)); });
}

QStringList TListBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << item(i)->text();
    return items;
}

void TListBox::SetItems(const QStringList &items)
{
    // Clearing drops the current row and the selection too, so a caller that wants to keep the
    // choice must set it again afterwards.
    clear();
    addItems(items);
}

void TListBox::SetItemIndex(int i)
{
    setCurrentRow(i >= 0 && i < count() ? i : -1);
}

void TListBox::SetMultiSelect(bool v)
{
    setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int i) const
{
    const QListWidgetItem *it = item(i);
    return it && it->isSelected();
}

void TListBox::SetSelected(int i, bool v)
{
    if (QListWidgetItem *it = item(i))
        it->setSelected(v);
}

void TListBox::SetSorted(bool v)
{
    // Turning sorting off leaves the rows in sorted order; the order they were added in is not
    // kept.
    setSortingEnabled(v);
    if (v)
        sortItems();
}

} // namespace zev::ui
