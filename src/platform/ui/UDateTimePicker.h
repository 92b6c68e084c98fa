#pragma once
// A date picker: a date (no time) shown "yyyy/MM/dd" with a drop-down calendar; OnChange on
// every change and OnCloseUp when the calendar closes. The empty date (day 0, what an empty
// date field reads as) shows empty; its calendar opens on today's month.
#include "platform/sys/DateTime.h"
#include "platform/ui/UControl.h"

#include <QDateEdit>

namespace zev::ui {

namespace detail {

// A date edit that also takes a whole date typed in the short date form ("2024/05/01",
// "2024/5/1" or "20240501") wherever its cursor stands: the first digit starts the date anew,
// each complete valid date is taken at once, and an unfinished one gives way to the date
// when the focus leaves. Arrows and the calendar work on the sections as before.
class TypedDateEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;
    // The date of a typed text; invalid while the text is no complete date.
    static QDate parseTyped(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    QString typed_;
};

} // namespace detail

class TDateTimePicker : public TControlOf<detail::TypedDateEdit> {
    Q_OBJECT
public:
    explicit TDateTimePicker(QWidget *parent, const QString &name = {});

    // The date as a day number (whole days; 0 is 30 Dec 1899).
    TDateTime Date() const { return dateToDateTime(date()); }
    void SetDate(TDateTime v);
    QDate AsQDate() const { return date(); }
    void SetQDate(const QDate &d) { setDate(d); }
    // Same as Date(); pickers of the screens hold dates only.
    TDateTime DateTime() const { return Date(); }
    void SetDateTime(TDateTime v) { SetDate(v); }

    TNotifyEvent OnChange;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void watchCalendar();
    bool watching_ = false;
};

} // namespace zev::ui
