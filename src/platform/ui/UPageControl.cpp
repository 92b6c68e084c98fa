/*
 * Keeps the list of sheets in step with the tabs Qt holds, so that an index means the same page in
 * both. Sheets register when built and sign off when destroyed; hiding a tab leaves its index
 * alone. A tab click or arrow key is caught in the tab bar's event filter, which asks OnChanging
 * and sets a flag before Qt changes the page. The currentChanged signal then fires the sheet's
 * OnShow and, while the flag is set, OnChange.
 */
#include "platform/ui/UPageControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

namespace zev::ui {

TTabSheet::TTabSheet(TPageControl *pageControl, const QString &name, const QString &caption)
    : TControlOf<QWidget>(pageControl, name), pageControl_(pageControl), caption_(caption)
{
    if (pageControl_)
        pageControl_->addSheet(this);
}

TTabSheet::~TTabSheet()
{
    if (pageControl_)
        pageControl_->removeSheet(this);
}

void TTabSheet::SetCaption(const QString &v)
{
    caption_ = v;
    if (pageControl_)
        pageControl_->setTabText(this);
}

void TTabSheet::SetTabVisible(bool v)
{
    tabVisible_ = v;
    if (pageControl_)
        pageControl_->showTab(this, v);
}

int TTabSheet::PageIndex() const
{
    if (!pageControl_)
        return -1;
    const auto &pages = pageControl_->pages_;
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index)
{
    if (pageControl_)
        pageControl_->movePage(this, index);
}

int TTabSheet::TabIndex() const
{
    if (!pageControl_ || !tabVisible_)
        return -1;
    // Counts the visible pages in front of this one: with A, B and C where B is hidden, C has
    // PageIndex 2 but TabIndex 1.
    int n = 0;
    for (TTabSheet *p : pageControl_->pages_) {
        if (p == this)
            return n;
        if (p->tabVisible_)
            ++n;
    }
    return -1;
}

TPageControl::TPageControl(QWidget *parent, const QString &name)
    : TControlOf<QTabWidget>(parent, name)
{
    // A click on a tab takes the focus (the control left sees its exit before the page
    // changes); a click inside a page on what takes no focus itself (a speed button, a label)
    // leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    tabBar()->setFocusPolicy(Qt::StrongFocus);
    // Mouse, key and wheel events go to the tab bar, a child widget, so they have to be watched
    // there.
    tabBar()->installEventFilter(this);
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (TTabSheet *sheet = Page(index))
            fire(sheet->OnShow, static_cast<QObject *>(sheet));
        // The flag is cleared before the handler runs, so that a page set from inside OnChange is
        // not taken for another change by the user.
        if (userChange_) {
            userChange_ = false;
            fire(OnChange, static_cast<QObject *>(this));
        }
    });
}

TPageControl::~TPageControl()
{
    // The sheets die with the tab widget's page stack; they must not call back into it.
    for (TTabSheet *p : pages_)
        p->pageControl_ = nullptr;
    pages_.clear();
}

void TPageControl::addSheet(TTabSheet *sheet)
{
    // The list grows before addTab(), because the first tab added becomes current at once and
    // currentChanged then looks the sheet up by index.
    pages_.push_back(sheet);
    const bool keepCurrent = count() > 0;
    const int current = currentIndex();
    addTab(sheet, sheet->caption_);
    // A new tab must not take over from the page already shown.
    if (keepCurrent)
        setCurrentIndex(current);
}

void TPageControl::removeSheet(TTabSheet *sheet)
{
    const auto it = std::find(pages_.begin(), pages_.end(), sheet);
    if (it == pages_.end())
        return;
    const int index = int(it - pages_.begin());
    // Erased before removeTab(), so that a currentChanged raised by the removal finds its page by
    // the new indices.
    pages_.erase(it);
    removeTab(index);
}

void TPageControl::movePage(TTabSheet *sheet, int index)
{
    const int from = sheet->PageIndex();
    if (from < 0)
        return;
    index = std::clamp(index, 0, PageCount() - 1);
    if (index == from)
        return;
    // Moving A from 0 to 2 in A, B, C first leaves B, C and then gives B, C, A, the same order
    // moveTab() makes. The tab widget moves the page along with its tab.
    pages_.erase(pages_.begin() + from);
    pages_.insert(pages_.begin() + index, sheet);
    tabBar()->moveTab(from, index);
}

void TPageControl::showTab(TTabSheet *sheet, bool visible)
{
    const int index = sheet->PageIndex();
    if (index >= 0)
        setTabVisible(index, visible);
}

void TPageControl::setTabText(TTabSheet *sheet)
{
    const int index = sheet->PageIndex();
    // Qualified because this class's own setTabText() hides the one of QTabWidget.
    if (index >= 0)
        QTabWidget::setTabText(index, sheet->caption_);
}

TTabSheet *TPageControl::Page(int index) const
{
    return index >= 0 && index < PageCount() ? pages_[size_t(index)] : nullptr;
}

TTabSheet *TPageControl::ActivePage() const
{
    return Page(currentIndex());
}

void TPageControl::SetActivePage(TTabSheet *sheet)
{
    // A sheet of another page control is refused too, as its index would pick a wrong page here.
    if (!sheet || sheet->pageControl_ != this || !sheet->tabVisible_)
        return;
    setCurrentIndex(sheet->PageIndex());
}

int TPageControl::ActivePageIndex() const
{
    return currentIndex();
}

void TPageControl::SetActivePageIndex(int index)
{
    SetActivePage(Page(index));
}

int TPageControl::VisiblePageCount() const
{
    return int(std::count_if(pages_.begin(), pages_.end(), [](TTabSheet *p) { return p->tabVisible_; }));
}

bool TPageControl::ActivateVisiblePage(int n)
{
    for (TTabSheet *p : pages_)
        if (p->tabVisible_ && n-- == 0) {
            SetActivePage(p);
            return true;
        }
    return false;
}

void TPageControl::MoveVisiblePagesToFront()
{
    // Gathered first, since SetPageIndex() reorders the list being walked. In A, B, C, D with A
    // and C hidden, B goes to 0 and D to 1, giving B, D, A, C.
    std::vector<TTabSheet *> visible;
    for (TTabSheet *p : pages_)
        if (p->tabVisible_)
            visible.push_back(p);
    for (size_t i = 0; i < visible.size(); ++i)
        visible[i]->SetPageIndex(int(i));
}

TTabSheet *TPageControl::FindNextPage(TTabSheet *current, bool forward) const
{
    if (pages_.empty())
        return nullptr;
    const int n = PageCount();
    // Without a current page the search starts just outside the list, so the first step lands on
    // page 0, or on the last page when going back.
    int i = current ? current->PageIndex() : (forward ? -1 : n);
    for (int step = 0; step < n; ++step) {
        // Adding n keeps the remainder from going negative: back from 0 of 4 pages gives 3. The
        // last step returns to the current page, which is the answer when no other is visible.
        i = (i + (forward ? 1 : -1) + n) % n;
        if (pages_[size_t(i)]->tabVisible_)
            return pages_[size_t(i)];
    }
    return nullptr;
}

bool TPageControl::userMayChangeTo(int index)
{
    if (index < 0 || index == currentIndex() || !isTabVisible(index) || !isTabEnabled(index))
        return false;
    // A connection to the store lost while the page left stores its typing drops that typing:
    // the clerk leaves the page all the same.
    bool allow = true;
    // When fire() returns false, lastFailureLostConnection() decides; otherwise allow does, which
    // the handler may have cleared.
    if (!fire(OnChanging, static_cast<QObject *>(this), allow) ? !lastFailureLostConnection() : !allow)
        return false;
    // The flag must be up when Qt changes the page after this returns. The zero timer lowers it
    // once control is back in the event loop, so that if no change came, a later one by code is
    // not reported as the user's.
    userChange_ = true;
    QTimer::singleShot(0, this, [this] { userChange_ = false; });
    return true;
}

bool TPageControl::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == tabBar()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(e);
            const int index = tabBar()->tabAt(me->position().toPoint());
            // Returning true swallows the press and the page stays; on false the tab bar receives
            // it and makes the change. A failed exit blocks the click before OnChanging is asked.
            if (me->button() == Qt::LeftButton && index >= 0 && index != currentIndex())
                return inputEndedByFailedExit() || !userMayChangeTo(index);
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Left || key == Qt::Key_Right) {
                TTabSheet *next = FindNextPage(ActivePage(), key == Qt::Key_Right);
                // With a single visible page, next is the active page itself, which
                // userMayChangeTo() refuses, so the key is swallowed.
                return !next || !userMayChangeTo(next->PageIndex());
            }
        } else if (e->type() == QEvent::Wheel) {
            return true; // the wheel would change pages without asking
        }
    }
    return TControlOf<QTabWidget>::eventFilter(watched, e);
}

} // namespace zev::ui
