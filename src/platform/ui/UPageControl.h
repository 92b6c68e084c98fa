#pragma once
// Page controls and their tab sheets. Pages keep an order (PageIndex, changeable at run time)
// and a tab visibility; ActivePageIndex counts every page in that order, so after the visible
// pages are moved to the front it is the position among the visible ones. OnChanging (which
// may refuse) and OnChange run when the user changes the page, not when code does.
#include "platform/ui/UControl.h"

#include <QTabWidget>
#include <vector>

namespace zev::ui {

class TPageControl;

class TTabSheet : public TControlOf<QWidget> {
    Q_OBJECT
public:
    // Adds the sheet as the last page of the control.
    TTabSheet(TPageControl *pageControl, const QString &name = {}, const QString &caption = {});
    ~TTabSheet() override;

    bool HasCaption() const override { return true; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString &v) override;

    TPageControl *PageControl() const { return pageControl_; }
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    int PageIndex() const;
    void SetPageIndex(int index);
    // The position among the visible pages, or -1 for a hidden page.
    int TabIndex() const;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

private:
    friend class TPageControl;
    TPageControl *pageControl_;
    QString caption_;
    bool tabVisible_ = true;
};

class TPageControl : public TControlOf<QTabWidget> {
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent, const QString &name = {});
    ~TPageControl() override;

    int PageCount() const { return int(pages_.size()); }
    TTabSheet *Page(int index) const;
    TTabSheet *ActivePage() const;
    // Activating a hidden page is refused; the active page stays.
    void SetActivePage(TTabSheet *sheet);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    int VisiblePageCount() const;
    // The n-th visible page (from 0) becomes active; false when there is none.
    bool ActivateVisiblePage(int n);
    // Gives the visible pages the first page indices, in their present order.
    void MoveVisiblePagesToFront();
    TTabSheet *FindNextPage(TTabSheet *current, bool forward) const;

    std::function<void(QObject *Sender, bool &AllowChange)> OnChanging;
    TNotifyEvent OnChange;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class TTabSheet;
    void addSheet(TTabSheet *sheet);
    void removeSheet(TTabSheet *sheet);
    void movePage(TTabSheet *sheet, int index);
    void showTab(TTabSheet *sheet, bool visible);
    void setTabText(TTabSheet *sheet);
    bool userMayChangeTo(int index);

    std::vector<TTabSheet *> pages_;
    bool userChange_ = false;
};

} // namespace zev::ui
