/*
 * Turns property names and loosely typed values, text included, into calls on live widgets, and
 * reads the same properties back. Both directions normalise the name, then walk a chain of
 * comparisons: what a plain QWidget offers comes first, what needs IControl follows a check that
 * the widget has one. Nothing is cached, so a name is searched afresh at each call.
 */
#include "platform/ui/ComponentProps.h"

#include "platform/ui/FontNames.h"
#include "platform/ui/UControl.h"

#include <QWidget>

namespace zev::ui {

namespace {

// Text is true just for these four words, whereas QVariant's own conversion would take "no" or
// "off" as true.
bool toBool(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("yes")
               || s == QLatin1String("on");
    }
    return v.toBool();
}

// Text that is no decimal integer gives 0, so an unreadable Width asks for 0 and applyProperty
// still returns true.
int toInt(const QVariant &v)
{
    bool ok = false;
    const int n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toInt(&ok) : v.toInt(&ok);
    return ok ? n : 0;
}

// Base 0 accepts decimal and 0x-prefixed text, and reads a leading 0 as octal. Parsing in 64 bits
// keeps system colours, whose high bit overflows an int: "-2147483643" and "0x80000005" both end
// as 0x80000005, clWindow.
TColor toColor(const QVariant &v)
{
    bool ok = false;
    const qlonglong n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok, 0) : v.toLongLong(&ok);
    return ok ? static_cast<TColor>(n) : clBlack;
}

// "Font_Size" and "FontSize" both become "fontsize", so the literals compared with the result must
// be lower case without underscores.
QString key(const QString &property)
{
    QString k = property.toLower();
    k.remove(QLatin1Char('_'));
    return k;
}

} // namespace

QObject *findComponent(const QObject *root, const QString &name)
{
    // Without the empty check, an unnamed root would match an empty name.
    if (!root || name.isEmpty())
        return nullptr;
    if (root->objectName() == name)
        return const_cast<QObject *>(root);
    return root->findChild<QObject *>(name);
}

bool applyProperty(const QObject *root, const QString &component, const QString &property, const QVariant &value)
{
    QObject *o = findComponent(root, component);
    return o && applyProperty(o, property, value);
}

bool applyProperty(QObject *component, const QString &property, const QVariant &value)
{
    auto *w = qobject_cast<QWidget *>(component);
    if (!w)
        return false;
    IControl *c = asControl(w);
    const QString k = key(property);
    // One coordinate changes while the other three are passed as they stand: Left 40 on a 100x30
    // widget at (10, 20) asks for (40, 20, 100, 30).
    const auto geometry = [&](int l, int t, int wd, int h) {
        if (c)
            c->SetBounds(l, t, wd, h);
        else
            w->setGeometry(l, t, wd, h);
    };
    if (k == QLatin1String("visible")) {
        w->setVisible(toBool(value));
    } else if (k == QLatin1String("enabled")) {
        w->setEnabled(toBool(value));
    } else if (k == QLatin1String("hint")) {
        w->setToolTip(value.toString());
    } else if (k == QLatin1String("left")) {
        geometry(toInt(value), w->y(), w->width(), w->height());
    } else if (k == QLatin1String("top")) {
        geometry(w->x(), toInt(value), w->width(), w->height());
    } else if (k == QLatin1String("width")) {
        geometry(w->x(), w->y(), toInt(value), w->height());
    } else if (k == QLatin1String("height")) {
        geometry(w->x(), w->y(), w->width(), toInt(value));
    } else if (k == QLatin1String("tabstop")) {
        // ClickFocus takes the widget out of the Tab order but still lets a click focus it.
        w->setFocusPolicy(toBool(value) ? Qt::StrongFocus : Qt::ClickFocus);
    } else if (!c) {
        // The branches below dereference c, so this test must stay ahead of them.
        return false;
    } else if (k == QLatin1String("caption") || k == QLatin1String("text")) {
        if (!c->HasCaption())
            return false;
        c->SetCaption(value.toString());
    } else if (k == QLatin1String("readonly")) {
        if (!c->HasReadOnly())
            return false;
        c->SetReadOnly(toBool(value));
    } else if (k == QLatin1String("color")) {
        c->SetColor(toColor(value));
    } else if (k == QLatin1String("fontcolor")) {
        c->SetFontColor(toColor(value));
    } else if (k == QLatin1String("fontname")) {
        c->SetFontName(value.toString());
    } else if (k == QLatin1String("fontsize")) {
        c->SetFontSize(toInt(value));
    } else if (k == QLatin1String("fontbold") || k == QLatin1String("fontstylefsbold")) {
        c->SetFontBold(toBool(value));
    } else if (k == QLatin1String("fontitalic") || k == QLatin1String("fontstylefsitalic")) {
        c->SetFontItalic(toBool(value));
    } else {
        return false;
    }
    return true;
}

QVariant readProperty(const QObject *component, const QString &property)
{
    const auto *w = qobject_cast<const QWidget *>(component);
    if (!w)
        return {};
    const IControl *c = dynamic_cast<const IControl *>(w);
    const QString k = key(property);
    // isHidden tells the widget's own state, so a child can read true before its window is shown;
    // Enabled, by contrast, reads false while a parent is disabled.
    if (k == QLatin1String("visible"))
        return !w->isHidden();
    if (k == QLatin1String("enabled"))
        return w->isEnabled();
    if (k == QLatin1String("hint"))
        return w->toolTip();
    if (k == QLatin1String("left"))
        return w->x();
    if (k == QLatin1String("top"))
        return w->y();
    if (k == QLatin1String("width"))
        return w->width();
    if (k == QLatin1String("height"))
        return w->height();
    if (k == QLatin1String("tabstop"))
        return (w->focusPolicy() & Qt::TabFocus) != 0;
    if (!c)
        return {};
    // A control without a caption fails here, matches no later name and ends at the invalid
    // QVariant.
    if ((k == QLatin1String("caption") || k == QLatin1String("text")) && c->HasCaption())
        return c->Caption();
    if (k == QLatin1String("readonly") && c->HasReadOnly())
        return c->ReadOnly();
    if (k == QLatin1String("color"))
        return c->Color();
    if (k == QLatin1String("fontcolor"))
        return c->FontColor();
    if (k == QLatin1String("fontname"))
        return c->FontName();
    if (k == QLatin1String("fontsize"))
        return c->FontSize();
    if (k == QLatin1String("fontbold") || k == QLatin1String("fontstylefsbold"))
        return c->FontBold();
    if (k == QLatin1String("fontitalic") || k == QLatin1String("fontstylefsitalic"))
        return c->FontItalic();
    return {};
}

} // namespace zev::ui
