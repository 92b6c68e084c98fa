#include "platform/ui/UDateTimePicker.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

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

namespace {

// Digits alone, no more than a section holds: typed into that section.
bool sectionDigits(const QString &typed, int width)
{
    if (typed.isEmpty() || typed.size() > width)
        return false;
    for (const QChar c : typed)
        if (!c.isDigit())
            return false;
    return true;
}

int sectionWidth(QDateTimeEdit::Section s)
{
    return s == QDateTimeEdit::YearSection ? 4 : 2;
}

} // namespace

QDate TypedDateEdit::withSection(int section, const QString &digits) const
{
    const QDate d = date();
    const int v = digits.toInt();
    const auto clamped = [](int y, int m, int day) {
        const QDate first(y, m, 1);
        return first.isValid() ? QDate(y, m, std::min(day, first.daysInMonth())) : QDate();
    };
    QDate out;
    switch (sectionAt(section)) {
    case QDateTimeEdit::YearSection:
        out = clamped(digits.size() <= 2 ? 2000 + v : v, d.month(), d.day()); // "26" is 2026
        break;
    case QDateTimeEdit::MonthSection:
        out = v >= 1 && v <= 12 ? clamped(d.year(), v, d.day()) : QDate();
        break;
    case QDateTimeEdit::DaySection:
        out = QDate(d.year(), d.month(), v);
        break;
    default:
        break;
    }
    return out.isValid() && out >= minimumDate() && out <= maximumDate() ? out : QDate();
}

void TypedDateEdit::takeTyped()
{
    const QString typed = std::exchange(typed_, QString());
    if (sectionDigits(typed, sectionWidth(sectionAt(section_)))) {
        if (const QDate d = withSection(section_, typed); d.isValid())
            setDate(d);
    }
    // What shows is the date, never what was typed towards it.
    lineEdit()->setText(date() == minimumDate() && !specialValueText().isEmpty() ? specialValueText()
                                                                                 : date().toString(displayFormat()));
}

void TypedDateEdit::selectSection(int section)
{
    section_ = std::clamp(section, 0, sectionCount() - 1);
    setCurrentSectionIndex(section_);
    setSelectedSection(sectionAt(section_));
}

// Digits of a section show in their section; a whole date as it is typed. What shows is not
// read back as the date (the edit would take "2022/01/ 2" as the 2nd).
void TypedDateEdit::showTyping()
{
    const QSignalBlocker quiet(lineEdit());
    const QDateTimeEdit::Section s = sectionAt(section_);
    if (!sectionDigits(typed_, sectionWidth(s)) || date() == minimumDate()) {
        lineEdit()->setText(typed_);
        return;
    }
    const QString format = displayFormat();
    const QString token = s == QDateTimeEdit::YearSection ? QStringLiteral("yyyy")
                          : s == QDateTimeEdit::MonthSection ? QStringLiteral("MM")
                                                             : QStringLiteral("dd");
    const int at = format.indexOf(token);
    QString text = date().toString(format);
    if (at >= 0)
        text.replace(at, token.size(), typed_.rightJustified(token.size(), QLatin1Char(' ')));
    lineEdit()->setText(text);
}

void TypedDateEdit::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text();
    const bool dateChar = t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char('/'));
    if (dateChar) {
        if (typed_.isEmpty())
            section_ = std::max(0, currentSectionIndex());
        typed_ += t;
        const QDate d = parseTyped(typed_);
        if (d.isValid() && d >= minimumDate() && d <= maximumDate())
            setDate(d);
        showTyping();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Backspace && !typed_.isEmpty()) {
        typed_.chop(1);
        showTyping();
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Right || e->key() == Qt::Key_Left) && e->modifiers() == Qt::NoModifier) {
        // From section to section: the digits typed are taken first.
        const int from = typed_.isEmpty() ? std::max(0, currentSectionIndex()) : section_;
        takeTyped();
        selectSection(from + (e->key() == Qt::Key_Right ? 1 : -1));
        e->accept();
        return;
    }
    if (!typed_.isEmpty()) {
        const int at = section_;
        takeTyped();
        selectSection(at);
    }
    QDateEdit::keyPressEvent(e);
}

void TypedDateEdit::focusInEvent(QFocusEvent *e)
{
    typed_.clear();
    QDateEdit::focusInEvent(e);
}

void TypedDateEdit::focusOutEvent(QFocusEvent *e)
{
    takeTyped();
    QDateEdit::focusOutEvent(e);
}

bool TypedDateEdit::focusNextPrevChild(bool next)
{
    // Tab leaves the edit (the edit of dates would walk its sections).
    return QWidget::focusNextPrevChild(next);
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
