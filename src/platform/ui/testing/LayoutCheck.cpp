#include "platform/ui/testing/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionFrame>

namespace zev::ui::testing {

namespace {

// The controls whose own text must show whole.
bool checked(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) ||
           qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// What they must not overlap: any control a user reads or clicks.
bool control(const QWidget *w)
{
    return checked(w) || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QGroupBox *>(w);
}

QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return QStringLiteral("label \"%1\"").arg(l->text());
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return QStringLiteral("button \"%1\"").arg(b->text());
    if (const auto *g = qobject_cast<const QGroupBox *>(w))
        return QStringLiteral("group \"%1\"").arg(g->title());
    return QString::fromLatin1(w->metaObject()->className());
}

// The text the control cannot show in full, or "".
QString cutText(const QWidget *w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->textFormat() == Qt::RichText || l->text().isEmpty())
            return {};
        const int room = l->contentsRect().width() - 2 * l->margin() - 2 * std::max(l->indent(), 0);
        // A wrapped label may break its lines only where the text does.
        for (const QString &line : l->text().split(QLatin1Char('\n')))
            if (fm.horizontalAdvance(line) > room)
                return line;
        const int lines = int(l->text().count(QLatin1Char('\n'))) + 1;
        if (lines * fm.lineSpacing() > l->contentsRect().height() + fm.leading())
            return l->text();
        return {};
    }
    if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
        const bool radio = qobject_cast<const QRadioButton *>(b) != nullptr;
        const QString caption = QString(b->text()).remove(QLatin1Char('&')).trimmed();
        if (!radio && !qobject_cast<const QCheckBox *>(b)) {
            // A push or speed button: the caption and its frame, two pixels each side.
            const int needed = fm.horizontalAdvance(caption) + 4;
            if (!b->icon().isNull() || needed <= b->width())
                return {};
            return QStringLiteral("%1\" needs %2 pixels, has %3 \"").arg(caption).arg(needed).arg(b->width());
        }
        // A box too low for its mark and caption shows only a strip of them.
        if (b->height() < std::min(fm.height(), b->sizeHint().height()))
            return QStringLiteral("%1\" is %2 pixels high, needs %3 \"").arg(b->text()).arg(b->height()).arg(fm.height());
        // The mark, the gap after it and the caption: what the box draws from its left edge.
        const QStyle *st = b->style();
        const int needed = st->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b) +
                           st->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, b) +
                           fm.horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
        if (needed <= b->width())
            return {};
        return QStringLiteral("%1\" needs %2 pixels, has %3 \"").arg(b->text()).arg(needed).arg(b->width());
    }
    return {}; // an edit scrolls its text
}

void checkChildren(QWidget *window, QWidget *parent, QStringList &faults)
{
    QList<QWidget *> shown;
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !w->isWindow() && w->isVisibleTo(window))
            shown << w;
    }
    const QRect windowRect = window->rect();
    for (int i = 0; i < shown.size(); ++i) {
        QWidget *w = shown[i];
        if (checked(w)) {
            if (!parent->rect().contains(w->geometry()))
                faults << QStringLiteral("%1 reaches past its parent %2").arg(nameOf(w), nameOf(parent));
            else if (!windowRect.contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
                faults << QStringLiteral("%1 reaches past the window").arg(nameOf(w));
            const QString cut = cutText(w);
            if (!cut.isEmpty())
                faults << QStringLiteral("%1 cuts its text \"%2\"").arg(nameOf(w), cut);
            for (int k = 0; k < shown.size(); ++k) {
                QWidget *other = shown[k];
                if (k == i || !control(other) || (checked(other) && k < i))
                    continue; // each pair of checked controls once
                if (w->geometry().intersects(other->geometry()))
                    faults << QStringLiteral("%1 overlaps %2").arg(nameOf(w), nameOf(other));
            }
        }
        // A control's own parts (a spin box's edit, a combo's list) are its business.
        if (!qobject_cast<QAbstractSpinBox *>(w) && !qobject_cast<QComboBox *>(w) &&
            !qobject_cast<QAbstractItemView *>(w) && !qobject_cast<QLineEdit *>(w))
            checkChildren(window, w, faults);
    }
}

} // namespace

QStringList layoutFaults(QWidget *window)
{
    QStringList faults;
    checkChildren(window, window, faults);
    return faults;
}

QString editCutText(const QLineEdit *edit)
{
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit);
    const QMargins margins = edit->textMargins();
    // The edit keeps two pixels free on either side of its text.
    const int room = contents.width() - margins.left() - margins.right() - 4;
    return edit->fontMetrics().horizontalAdvance(edit->text()) > room ? edit->text() : QString();
}

bool captionShown(QWidget *window, const QString &caption, bool shown)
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

} // namespace zev::ui::testing
