#include "platform/ui/UDateTimePicker.h"

#include <QCalendarWidget>

namespace zev::ui {

TDateTimePicker::TDateTimePicker(QWidget *parent, const QString &name)
    : TControlOf<QDateEdit>(parent, name)
{
    color_ = clWindow;
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setMinimumDate(QDate(1900, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    setDate(Today());
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QDateEdit::dateChanged, this, [this] { fire(OnChange, static_cast<QObject *>(this)); });
    watchCalendar();
}

void TDateTimePicker::SetDate(TDateTime v)
{
    const QDate d = dateTimeToDate(v);
    if (d.isValid())
        setDate(d);
}

void TDateTimePicker::watchCalendar()
{
    if (watching_ || !calendarWidget())
        return;
    // The calendar lives in a pop-up window of its own; its hiding is the close-up.
    QWidget *popup = calendarWidget()->window();
    popup->installEventFilter(this);
    watching_ = true;
}

bool TDateTimePicker::eventFilter(QObject *watched, QEvent *e)
{
    if (calendarWidget() && watched == calendarWidget()->window()) {
        if (e->type() == QEvent::Show)
            fire(OnDropDown, static_cast<QObject *>(this));
        else if (e->type() == QEvent::Hide)
            fire(OnCloseUp, static_cast<QObject *>(this));
    }
    return TControlOf<QDateEdit>::eventFilter(watched, e);
}

} // namespace zev::ui
