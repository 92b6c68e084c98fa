/*
 * The item texts and the choice live in the QListWidget itself, so the getters ask the widget and
 * hold no second copy.
 */
#pragma once
// List boxes: items, the chosen item (ItemIndex, -1 none) and, with MultiSelect, several.
#include "platform/ui/UControl.h"

#include <QListWidget>
#include <QStringList>

namespace zev::ui {

class TListBox : public TControlOf<QListWidget> {
    Q_OBJECT
public:
    explicit TListBox(QWidget *parent, const QString &name = {});

    QStringList Items() const;
    void SetItems(const QStringList &items);
    void AddItem(const QString &item) { addItem(item); }
    void ClearItems() { clear(); }
    int ItemCount() const { return count(); }
    // With MultiSelect this is the row the keyboard stands on, which need not be selected itself.
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int i);
    // Read back from the selection mode, so a mode other than the extended one gives false.
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool v);
    bool Selected(int i) const;
    void SetSelected(int i, bool v);
    bool Sorted() const { return isSortingEnabled(); }
    void SetSorted(bool v);
};

} // namespace zev::ui
