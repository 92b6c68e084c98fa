/*
 * Keeps one chosen index in step with a set of radio buttons laid out in columns. Clicks and arrow
 * keys check readOnly_ and CanChange() and then go through SetItemIndex(), which marks the
 * buttons, calls Changed() and fires OnClick. Code that calls SetItemIndex() skips those checks
 * but raises the same events.
 */
#include "platform/ui/URadioGroup.h"

#include <QFontMetrics>

namespace zev::ui {

TRadioGroup::TRadioGroup(QWidget *parent, const QString &name, const QString &caption)
    : TControlOf<QGroupBox>(parent, name), group_(new QButtonGroup(this))
{
    mouseClicks_ = false;
    group_->setExclusive(true);
    setTitle(caption);
    setFocusPolicy(Qt::StrongFocus);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == itemIndex_)
            return;
        // Qt has already marked the clicked button by now, while itemIndex_ still holds the old
        // choice. Setting that again moves the mark back and raises no event.
        if (readOnly_ || !CanChange(id)) {
            SetItemIndex(itemIndex_); // put the mark back where it was
            return;
        }
        SetItemIndex(id);
    });
}

void TRadioGroup::SetReadOnly(bool v)
{
    readOnly_ = v;
}

bool TRadioGroup::CanChange(int)
{
    return true;
}

void TRadioGroup::SetItems(const QStringList &items)
{
    items_ = items;
    rebuild();
}

void TRadioGroup::SetItem(int i, const QString &caption)
{
    if (i < 0 || i >= items_.size())
        return;
    items_[i] = caption;
    buttons_[size_t(i)]->setText(caption);
}

void TRadioGroup::SetItemIndex(int i)
{
    if (i < -1 || i >= int(items_.size()))
        i = -1;
    const bool changed = i != itemIndex_;
    itemIndex_ = i;
    // An exclusive group does not let its checked button be unchecked, which an index of -1 needs.
    group_->setExclusive(false);
    for (size_t k = 0; k < buttons_.size(); ++k)
        buttons_[k]->setChecked(int(k) == i);
    group_->setExclusive(true);
    // By now the index and the marks are both new, so handlers see the finished state.
    if (changed) {
        Changed();
        fire(OnClick, static_cast<QObject *>(this));
    }
}

void TRadioGroup::SetColumns(int n)
{
    columns_ = std::max(1, n);
    layoutButtons();
}

void TRadioGroup::rebuild()
{
    for (QRadioButton *b : buttons_)
        delete b;
    buttons_.clear();
    for (int i = 0; i < items_.size(); ++i) {
        auto *b = new QRadioButton(items_[i], this);
        // The focus stays on the group box, whose keyPressEvent() handles the arrows.
        b->setFocusPolicy(Qt::NoFocus);
        group_->addButton(b, i);
        buttons_.push_back(b);
        b->show();
    }
    // Cleared directly, so that SetItemIndex() sees no change and only marks the new buttons; a
    // choice lost to a shorter list raises no event.
    if (itemIndex_ >= int(items_.size()))
        itemIndex_ = -1;
    SetItemIndex(itemIndex_);
    layoutButtons();
}

void TRadioGroup::layoutButtons()
{
    if (buttons_.empty())
        return;
    // The group box's contents rectangle already lies inside its frame and below its title.
    const QRect area = contentsRect().adjusted(2, 0, -2, 0);
    // Rounded up: 5 buttons in 2 columns need 3 rows. Columns fill from the top, so buttons 0 to 2
    // stand left and 3 and 4 right.
    const int rows = (int(buttons_.size()) + columns_ - 1) / columns_;
    const int colWidth = area.width() / columns_;
    const int rowHeight = rows > 0 ? std::max(1, area.height() / rows) : area.height();
    for (size_t k = 0; k < buttons_.size(); ++k) {
        const int col = int(k) / rows;
        const int row = int(k) % rows;
        // A button is centred in a taller row and squeezed into a lower one.
        const int h = std::min(rowHeight, buttons_[k]->sizeHint().height());
        buttons_[k]->setGeometry(area.left() + col * colWidth, area.top() + row * rowHeight + (rowHeight - h) / 2,
                                 colWidth, h);
    }
}

void TRadioGroup::keyPressEvent(QKeyEvent *e)
{
    const int k = e->key();
    const bool arrow = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right;
    // Arrow keys may carry the keypad modifier, so it does not count as a modifier here.
    if (!arrow || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || items_.isEmpty()) {
        TControlOf<QGroupBox>::keyPressEvent(e);
        return;
    }
    QString text = e->text();
    e->accept();
    if (routeKeyPress(*this, e, text) == KeyRoute::Swallowed)
        return;
    const int step = k == Qt::Key_Down || k == Qt::Key_Right ? 1 : -1;
    // The choice stops at the ends without wrapping. With nothing chosen (-1), down gives 0, and
    // up gives -2, which is clamped to 0.
    const int next = std::clamp(itemIndex_ + step, 0, int(items_.size()) - 1);
    if (next != itemIndex_ && !readOnly_ && CanChange(next))
        SetItemIndex(next);
}

void TRadioGroup::resizeEvent(QResizeEvent *e)
{
    TControlOf<QGroupBox>::resizeEvent(e);
    layoutButtons();
}

void TRadioGroup::changeEvent(QEvent *e)
{
    TControlOf<QGroupBox>::changeEvent(e);
    // Both can change the title's height and the buttons' size hints, on which the layout depends.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange)
        layoutButtons();
}

} // namespace zev::ui
