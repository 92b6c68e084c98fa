/*
 * Gives the controls their shared behaviour: alignment in the container, colours and fonts,
 * handing over a typed value, and the route of a key. Alignment is recomputed from the container's
 * children whenever one asks for it or a watched container is resized. Keys pass through the
 * form's and the control's handlers in a fixed order, and the returned KeyRoute says whether the
 * widget still gets them. Keys from an editor nested in a control take the same route through an
 * event filter.
 */
#include "platform/ui/UControl.h"

#include "platform/ui/FontNames.h"
#include "platform/ui/UForm.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace zev::ui {

namespace {

// Re-lays the aligned children of a container that is not one of our controls.
class AlignWatcher final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            IControl::realign(static_cast<QWidget *>(watched));
        // The container still handles its own resize.
        return false;
    }
};

// Set while realign places children, so that a child's request for alignment does not start
// another pass.
bool g_realigning = false;

} // namespace

TForm *IControl::ParentForm() const
{
    // The search starts at the widget itself, so a form finds itself; routeKeyPress relies on this
    // to tell a form from its controls.
    const QWidget *w = Widget();
    while (w) {
        if (auto *form = dynamic_cast<TForm *>(const_cast<QWidget *>(w)))
            return form;
        w = w->parentWidget();
    }
    return nullptr;
}

void IControl::SetBounds(int left, int top, int width, int height)
{
    // Negative sizes become 0. An aligned control is then put back in its slot, but its new
    // position counts in the order among its neighbours.
    Widget()->setGeometry(left, top, std::max(0, width), std::max(0, height));
    requestRealign();
}

void IControl::SetVisible(bool v)
{
    Widget()->setVisible(v);
}

void IControl::SetTabStop(bool v)
{
    // Without a tab stop the control can still be focused by a click.
    Widget()->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

bool IControl::CanFocus() const
{
    const QWidget *w = Widget();
    // isVisibleTo ignores whether the window itself is shown, so the answer also holds before the
    // form opens.
    return w->isEnabled() && w->isVisibleTo(w->window()) && w->focusPolicy() != Qt::NoFocus;
}

void IControl::SetAlign(TAlign a)
{
    align_ = a;
    QWidget *parent = Widget()->parentWidget();
    // A plain widget has no alignment of its own, so a filter watches its resizes. The property
    // keeps it to one filter per container, however many aligned children it has, and the
    // container owns the filter.
    if (parent && !asControl(parent) && !parent->property("zevAlignWatched").toBool()) {
        parent->installEventFilter(new AlignWatcher(parent));
        parent->setProperty("zevAlignWatched", true);
    }
    requestRealign();
}

void IControl::requestRealign()
{
    if (align_ != TAlign::alNone && !g_realigning)
        if (QWidget *parent = Widget()->parentWidget())
            realign(parent);
}

void IControl::realign(QWidget *container)
{
    std::vector<std::pair<IControl *, TAlign>> aligned;
    for (QObject *o : container->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // Hidden children give up their space to the others.
        if (!w || w->isWindow() || w->isHidden())
            continue;
        if (IControl *c = asControl(w); c && c->Align() != TAlign::alNone)
            aligned.emplace_back(c, c->Align());
    }
    if (aligned.empty())
        return;
    g_realigning = true;
    QRect space = container->contentsRect();
    // Places the controls of one kind and takes their strip off the remaining space. QRect's
    // bottom() is top + height - 1, hence the + 1 below. In a container 100 high, a top control of
    // 20 leaves rows 20 to 99; a bottom control of 30 then starts at 99 + 1 - 30 = 70 and leaves
    // rows 20 to 69.
    const auto place = [&](TAlign kind, auto order) {
        std::vector<IControl *> group;
        for (auto &[c, a] : aligned)
            if (a == kind)
                group.push_back(c);
        // Controls at the same position keep their order among the container's children.
        std::stable_sort(group.begin(), group.end(), order);
        for (IControl *c : group) {
            QWidget *w = c->Widget();
            switch (kind) {
            case TAlign::alTop:
                w->setGeometry(space.left(), space.top(), space.width(), w->height());
                space.setTop(space.top() + w->height());
                break;
            case TAlign::alBottom:
                w->setGeometry(space.left(), space.bottom() + 1 - w->height(), space.width(), w->height());
                space.setBottom(space.bottom() - w->height());
                break;
            case TAlign::alLeft:
                w->setGeometry(space.left(), space.top(), w->width(), std::max(0, space.height()));
                space.setLeft(space.left() + w->width());
                break;
            case TAlign::alRight:
                w->setGeometry(space.right() + 1 - w->width(), space.top(), w->width(), std::max(0, space.height()));
                space.setRight(space.right() - w->width());
                break;
            case TAlign::alClient:
                w->setGeometry(space.left(), space.top(), std::max(0, space.width()), std::max(0, space.height()));
                break;
            case TAlign::alNone: break;
            }
        }
    };
    // The order of these calls is the layout rule: top and bottom take the full width, left and
    // right share the height between them, and client controls get what is left. Several client
    // controls share the same rectangle. Within a kind, the control nearest its edge is placed
    // first: of two top controls at 40 and 10, the one at 10 goes on top.
    place(TAlign::alTop, [](IControl *a, IControl *b) { return a->Top() < b->Top(); });
    place(TAlign::alBottom, [](IControl *a, IControl *b) { return a->Top() > b->Top(); });
    place(TAlign::alLeft, [](IControl *a, IControl *b) { return a->Left() < b->Left(); });
    place(TAlign::alRight, [](IControl *a, IControl *b) { return a->Left() > b->Left(); });
    place(TAlign::alClient, [](IControl *, IControl *) { return false; });
    g_realigning = false;
}

void IControl::SetColor(TColor c)
{
    color_ = c;
    colorSet_ = true;
    applyColor();
}

void IControl::applyColor()
{
    QWidget *w = Widget();
    QPalette p = w->palette();
    const QColor qc = toQColor(color_);
    // Widgets differ in the palette role they paint their background with, so all three roles get
    // the colour.
    p.setColor(QPalette::Window, qc);
    p.setColor(QPalette::Base, qc);
    p.setColor(QPalette::Button, qc);
    w->setPalette(p);
    w->setAutoFillBackground(color_ != clNone);
    w->update();
}

void IControl::SetFontColor(TColor c)
{
    fontColor_ = c;
    applyFontColor();
}

void IControl::applyFontColor()
{
    QWidget *w = Widget();
    QPalette p = w->palette();
    const QColor qc = toQColor(fontColor_);
    p.setColor(QPalette::WindowText, qc);
    p.setColor(QPalette::Text, qc);
    p.setColor(QPalette::ButtonText, qc);
    w->setPalette(p);
    w->update();
}

QString IControl::FontName() const
{
    // Returns the name as it was set, not the mapped family the font really uses.
    return fontName_.isEmpty() ? Widget()->font().family() : fontName_;
}

void IControl::SetFontName(const QString &name)
{
    // A blank name keeps the current font.
    if (name.trimmed().isEmpty())
        return;
    fontName_ = name;
    QFont f = Widget()->font();
    // The second family serves when the mapped one is not installed.
    f.setFamilies({mapFontName(name), QStringLiteral("IPAPGothic")});
    Widget()->setFont(f);
}

void IControl::SetFontSize(int points)
{
    if (points <= 0)
        return;
    QFont f = Widget()->font();
    f.setPointSize(points);
    Widget()->setFont(f);
}

void IControl::SetFontBold(bool v)
{
    QFont f = Widget()->font();
    f.setBold(v);
    Widget()->setFont(f);
}

void IControl::SetFontItalic(bool v)
{
    QFont f = Widget()->font();
    f.setItalic(v);
    Widget()->setFont(f);
}

void IControl::SetFont(const QString &name, int points, bool bold, bool italic)
{
    SetFontName(name);
    SetFontSize(points);
    SetFontBold(bold);
    SetFontItalic(italic);
}

bool IControl::TakeValue()
{
    // Hands over the typed value as leaving the control would, but without moving the focus.
    // leaveValue runs first and OnExit only if it succeeded; a failure in either returns false, so
    // the caller can drop its own action.
    if (!ValuePending())
        return true;
    // A leave while the value is taken (an exit handler moving the focus) is this take's own.
    takingValue_ = true;
    const bool taken = guarded([this] { leaveValue(); }) && fire(OnExit, static_cast<QObject *>(Widget()));
    takingValue_ = false;
    // Refused, the value stays pending: the next button or the leave takes it again.
    if (!taken)
        return false;
    valueTaken_ = true;
    // Lets the control record the current value as taken; a combo box remembers its text here, so
    // it is no longer pending.
    markValueTaken();
    return true;
}

bool takeValueBeingTyped(QWidget *button, const QWidget *ownField)
{
    QWidget *focus = QApplication::focusWidget();
    // Nothing has to be taken when no control has the focus, the button has it itself, or it is in
    // another window.
    if (!button || !focus || focus == button || focus->window() != button->window())
        return true;
    // The control that owns the focus: an edit inside a control (a picker's, a combo box's)
    // belongs to it.
    for (QWidget *w = focus; w && !w->isWindow(); w = w->parentWidget())
        if (IControl *c = asControl(w))
            return w == ownField || c->TakeValue();
    return true;
}

namespace {

QChar characterOf(int key, const QString &text)
{
    // Return, Escape and Backspace are recognised by key, as their text is not printable. Other
    // keys yield a character only for a single printable one; a null character means the key types
    // nothing.
    switch (key) {
    case Qt::Key_Return: return QChar(u'\r');
    case Qt::Key_Escape: return QChar(u'\x1b');
    case Qt::Key_Backspace: return QChar(u'\b');
    default: break;
    }
    if (text.size() == 1 && text[0].isPrint())
        return text[0];
    return {};
}

} // namespace

KeyRoute routeKeyPress(IControl &control, QKeyEvent *event, QString &text)
{
    // Runs a key press through its stages: form preview and control OnKeyDown, the form's dialog
    // keys, form preview and control OnKeyPress, then Escape and Enter. Any stage can swallow the
    // key. On PassOn the caller must deliver `text`, which a handler may have changed.
    QWidget *self = control.Widget();
    TForm *form = control.ParentForm();
    // A form handling its own key is not previewed as well, or its handlers would run twice.
    const bool isForm = form && static_cast<QWidget *>(form) == self;
    const bool preview = form && !isForm && form->KeyPreview();
    // The keypad's Enter counts as Return, and its modifier is dropped below, so handlers need not
    // tell the two apart.
    int key = event->key() == Qt::Key_Enter ? int(Qt::Key_Return) : event->key();
    if (key == 0)
        key = Qt::Key_unknown; // 0 means "swallowed" to the handlers
    const TShiftState shift = event->modifiers() & ~Qt::KeypadModifier;
    // The control may be deleted by a handler (a form closing); stop touching it then.
    QPointer<QWidget> alive(self);

    // A handler that fails (its error shown) ends the key's handling, as its exception would:
    // the key goes no further, so no second handler repeats what failed.
    if (preview) {
        if (!fire(form->OnKeyDown, static_cast<QObject *>(form), key, shift) || key == 0 || !alive)
            return KeyRoute::Swallowed;
    }
    if (!fire(control.OnKeyDown, static_cast<QObject *>(self), key, shift) || key == 0 || !alive)
        return KeyRoute::Swallowed;
    // A control that wants a plain Escape keeps it from the form's dialog keys, which would
    // otherwise see it first.
    const bool ownEscape = key == Qt::Key_Escape && shift == Qt::NoModifier && control.WantsEscape();
    if (!ownEscape && form && form->DialogKey(self, key, shift))
        return KeyRoute::Swallowed;

    // Uses the key as the OnKeyDown handlers left it. Keys without a character, such as the
    // arrows, end here and never reach OnKeyPress.
    QChar ch = characterOf(key, text);
    if (ch.isNull())
        return KeyRoute::PassOn;
    // Alt with a character is a button's accelerator, never typing: where no button of the
    // window takes it, the key does nothing.
    if ((shift & Qt::AltModifier) && !(shift & Qt::ControlModifier) && ch.isPrint())
        return KeyRoute::Swallowed;
    // Kept to detect a replacement: if a handler turns "a" into "A", text becomes "A" and that is
    // what gets typed.
    const QChar typed = ch;
    if (preview) {
        if (!fire(form->OnKeyPress, static_cast<QObject *>(form), ch) || ch.isNull() || !alive)
            return KeyRoute::Swallowed;
    }
    if (!fire(control.OnKeyPress, static_cast<QObject *>(self), ch) || ch.isNull() || !alive)
        return KeyRoute::Swallowed;
    if (ch != typed && ch.isPrint())
        text = QString(ch);
    if (ch == QChar(u'\x1b') && ownEscape) {
        guarded([&] { control.EscapePressed(); });
        return KeyRoute::Swallowed;
    }
    if (ch == QChar(u'\r') && !control.WantsReturn()) {
        // Stays false if EnterPressed fails, so the focus then remains on the control. Enter is
        // swallowed whether or not the focus moves.
        bool moveOn = false;
        guarded([&] { moveOn = control.EnterPressed(); });
        if (moveOn && alive && form && !isForm && form->EnterMovesFocus())
            form->SelectNext(self);
        return KeyRoute::Swallowed;
    }
    return KeyRoute::PassOn;
}

KeyRoute routeKeyRelease(IControl &control, QKeyEvent *event)
{
    QWidget *self = control.Widget();
    TForm *form = control.ParentForm();
    const bool isForm = form && static_cast<QWidget *>(form) == self;
    int key = event->key() == Qt::Key_Enter ? int(Qt::Key_Return) : event->key();
    if (key == 0)
        key = Qt::Key_unknown;
    const TShiftState shift = event->modifiers() & ~Qt::KeypadModifier;
    QPointer<QWidget> alive(self);
    if (form && !isForm && form->KeyPreview()) {
        // Unlike on a press, a failing handler does not stop the release here; only a key set to 0
        // or a deleted control does.
        fire(form->OnKeyUp, static_cast<QObject *>(form), key, shift);
        if (key == 0 || !alive)
            return KeyRoute::Swallowed;
    }
    fire(control.OnKeyUp, static_cast<QObject *>(self), key, shift);
    return key == 0 ? KeyRoute::Swallowed : KeyRoute::PassOn;
}

namespace {

// Event filter on an editor inside a control that sends the editor's keys through the control's
// handlers before the editor sees them.
class KeyForwarder final : public QObject {
public:
    KeyForwarder(QObject *parent, IControl &control)
        : QObject(parent), control_(control), guard_(control.Widget()) {}

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // control_ is a plain reference, so guard_ must be checked before each use. A resent event
        // comes through this filter again and must not run the handlers twice.
        if (!guard_ || resending_)
            return false;
        if (e->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(e);
            QString text = ke->text();
            if (routeKeyPress(control_, ke, text) == KeyRoute::Swallowed)
                return true;
            // A key event's text cannot be changed in place for the editor, so a replaced
            // character is sent as a new event and the original is stopped.
            if (text != ke->text()) {
                QKeyEvent changed(ke->type(), ke->key(), ke->modifiers(), text, ke->isAutoRepeat(), ke->count());
                resending_ = true;
                QCoreApplication::sendEvent(watched, &changed);
                resending_ = false;
                return true;
            }
            return false;
        }
        if (e->type() == QEvent::KeyRelease)
            return routeKeyRelease(control_, static_cast<QKeyEvent *>(e)) == KeyRoute::Swallowed;
        return false;
    }

private:
    IControl &control_;
    QPointer<QWidget> guard_;
    bool resending_ = false;
};

} // namespace

void forwardKeysFrom(QWidget *inner, IControl &control)
{
    // The editor owns its filter. The property tells hookEditor that the editor is already hooked,
    // and keysForwardedFromInside that its keys have been routed.
    inner->installEventFilter(new KeyForwarder(inner, control));
    inner->setProperty("zevKeysForwarded", true);
}

bool keysForwardedFromInside(QWidget *control)
{
    // A key that an inner editor ignores is offered by Qt to its parents. This tells the control
    // that such a key has already been through its handlers.
    QWidget *focus = QApplication::focusWidget();
    // Without an active window the application has no focus widget, so the window's own record of
    // it is used.
    if (!focus)
        focus = control->window()->focusWidget();
    return focus && focus != control && control->isAncestorOf(focus) && focus->property("zevKeysForwarded").toBool();
}

} // namespace zev::ui
