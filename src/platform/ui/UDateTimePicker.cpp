#include "platform/ui/UDateTimePicker.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace zev::ui {

namespace detail {

QDate TypedDateEdit::parseTyped(const QString &text)
{
    static const QRegularExpression slashed(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    for (const QRegularExpression *form : {&slashed, &digits}) {
        const QRegularExpressionMatch m = form->match(text);
        if (m.hasMatch())
            return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    return {};
}

void TypedDateEdit::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text();
    const bool dateChar = t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char('/'));
    const bool erase = e->key() == Qt::Key_Backspace && !typed_.isEmpty();
    if (!dateChar && !erase) {
        typed_.clear();
        QDateEdit::keyPressEvent(e);
        return;
    }
    if (dateChar)
        typed_ += t;
    else
        typed_.chop(1);
    const QDate d = parseTyped(typed_);
    if (d.isValid() && d >= minimumDate() && d <= maximumDate())
        setDate(d);
    lineEdit()->setText(typed_);
    e->accept();
}

void TypedDateEdit::focusOutEvent(QFocusEvent *e)
{
    typed_.clear();
    QDateEdit::focusOutEvent(e);
}

} // namespace detail

TDateTimePicker::TDateTimePicker(QWidget *parent, const QString &name)
    : TControlOf<detail::TypedDateEdit>(parent, name)
{
    color_ = clWindow;
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    // The lowest date is day 0, the empty date: it shows as a blank, never as a made-up day.
    setMinimumDate(dateTimeToDate(0));
    setSpecialValueText(QStringLiteral(" "));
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
        if (e->type() == QEvent::Show) {
            if (date() == minimumDate())
                calendarWidget()->setCurrentPage(Today().year(), Today().month());
            fire(OnDropDown, static_cast<QObject *>(this));
        }
        else if (e->type() == QEvent::Hide)
            fire(OnCloseUp, static_cast<QObject *>(this));
    }
    return TControlOf<detail::TypedDateEdit>::eventFilter(watched, e);
}

} // namespace zev::ui
