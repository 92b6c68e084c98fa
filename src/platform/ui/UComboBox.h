#pragma once
// Combo boxes: items, item index and text; csDropDown lets the user type, csDropDownList only
// picks. OnChange on every change by the user or by code, OnSelect when an item is picked.
#include "platform/ui/UEdit.h"

#include <QComboBox>
#include <QStringList>

namespace zev::ui {

enum class TComboStyle { csDropDown, csDropDownList };

class TComboBox : public TControlOf<QComboBox> {
    Q_OBJECT
public:
    explicit TComboBox(QWidget *parent, const QString &name = {});

    bool HasCaption() const override { return true; }
    QString Caption() const override { return Text(); }
    void SetCaption(const QString &v) override { SetText(v); }

    TComboStyle Style() const { return isEditable() ? TComboStyle::csDropDown : TComboStyle::csDropDownList; }
    void SetStyle(TComboStyle s);
    QStringList Items() const;
    void SetItems(const QStringList &items);
    void AddItem(const QString &item) { addItem(item); }
    void ClearItems() { clear(); }
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int i) { setCurrentIndex(i); }
    QString Text() const { return currentText(); }
    // Selects the item with this text; an editable box shows any text.
    void SetText(const QString &v);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int n) { setMaxVisibleItems(std::max(1, n)); }
    int MaxLength() const { return maxBytes_; }
    void SetMaxLength(int bytes);
    void SetImeMode(TImeMode mode) { applyImeMode(this, mode); }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

    // An item picked or a text typed in this visit.
    bool ValuePending() const override { return currentText() != textOfVisit_; }

protected:
    void markValueTaken() override { textOfVisit_ = currentText(); }
    void showPopup() override;
    void hidePopup() override;

private:
    void hookEditor();
    int maxBytes_ = 0;
    QString textOfVisit_;
};

} // namespace zev::ui
