#pragma once
// What a person sees wrong on a window: a visible caption or button covering another visible
// control of its parent, or reaching past the window's edge.
#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace zev::test {

inline QString describe(const QWidget *w)
{
    QString text;
    if (auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    else if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    return QStringLiteral("%1 \"%2\" %3,%4 %5x%6")
        .arg(w->objectName(), text)
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height());
}

// The faults of the captions and buttons shown in the window, one line each.
inline QStringList layoutFaults(QWidget *window)
{
    QStringList faults;
    const QRect inside = window->rect();
    const auto shown = [window](const QWidget *w) { return w->isVisibleTo(window) && w->width() > 0 && w->height() > 0; };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool caption = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w);
        if (!caption || !shown(w) || !w->parentWidget())
            continue;
        // The controls a caption or button is built of belong to it.
        if (qobject_cast<QAbstractButton *>(w->parentWidget()))
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(r))
            faults << describe(w) + QStringLiteral(" reaches past the window");
        for (QObject *o : w->parentWidget()->children()) {
            auto *other = qobject_cast<QWidget *>(o);
            if (!other || other == w || other->isWindow() || !shown(other))
                continue;
            if (w->geometry().intersects(other->geometry()))
                faults << describe(w) + QStringLiteral(" covers ") + describe(other);
        }
    }
    return faults;
}

// Whether a caption, button or group title of the window reads exactly so; `shown`: one that
// is visible now (else one the settings may show).
inline bool captionShown(QWidget *window, const QString &caption, bool shown = true)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (shown && !w->isVisibleTo(window))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w); l && l->text() == caption)
            return true;
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->text() == caption)
            return true;
        if (w->property("title").toString() == caption)
            return true;
    }
    return false;
}

} // namespace zev::test
