#pragma once
// A radio group: a captioned box of items in columns, one of them chosen (ItemIndex, -1 none).
// OnClick on every change of the choice, by the user or by code.
#include "platform/ui/UControl.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <vector>

namespace zev::ui {

class TRadioGroup : public TControlOf<QGroupBox> {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget *parent, const QString &name = {}, const QString &caption = {});

    bool HasCaption() const override { return true; }
    QString Caption() const override { return title(); }
    void SetCaption(const QString &v) override
    {
        setTitle(v);
        layoutButtons(); // a title takes room above the buttons
    }
    bool HasReadOnly() const override { return true; }
    bool ReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool v) override;

    QStringList Items() const { return items_; }
    void SetItems(const QStringList &items);
    int ItemCount() const { return int(items_.size()); }
    QString Item(int i) const { return items_.value(i); }
    // Changes the caption of one item (settings give "区分1_Caption").
    void SetItem(int i, const QString &caption);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int i);
    int Columns() const { return columns_; }
    void SetColumns(int n);

protected:
    void resizeEvent(QResizeEvent *e) override;
    // The frame and title take their room from the style and font.
    void changeEvent(QEvent *e) override;
    // The arrow keys choose the next or previous item.
    void keyPressEvent(QKeyEvent *e) override;
    // Data-aware groups refuse a change here; returns whether the user's choice may stand.
    virtual bool CanChange(int newIndex);
    virtual void Changed() {}

private:
    void rebuild();
    void layoutButtons();

    QStringList items_;
    std::vector<QRadioButton *> buttons_;
    QButtonGroup *group_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool readOnly_ = false;
};

} // namespace zev::ui
