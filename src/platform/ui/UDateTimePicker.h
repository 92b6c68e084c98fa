#pragma once
// A date picker: a date (no time) shown "yyyy/MM/dd" with a drop-down calendar; OnChange on
// every change and OnCloseUp when the calendar closes. The empty date (day 0, what an empty
// date field reads as) shows empty; its calendar opens on today's month.
#include "platform/sys/DateTime.h"
#include "platform/ui/UControl.h"

#include <QDateEdit>

namespace zev::ui {

namespace detail {

// A date edit that takes a date as a clerk types it. A whole date in the short date form
// ("2024/05/01", "2024/5/1" or "20240501") wherever its cursor stands: the first digit starts
// the date anew and each complete valid date is taken at once. Or section by section: the
// digits typed go into the section the cursor stands in (year, month, day), Right and Left
// take them and move to the next or previous section, and leaving the edit takes the last
// ones. An unfinished whole date gives way to the date when the focus leaves. Tab leaves the
// edit, as it leaves every other; Up and Down step the section, the calendar picks a day.
class TypedDateEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;
    // The date of a typed text; invalid while the text is no complete date.
    static QDate parseTyped(const QString &text);
    // Digits typed and not yet taken into the date.
    bool Typing() const { return !typed_.isEmpty(); }
    // Takes the digits typed into a section, if that is what was typed; forgets the typing.
    void takeTyped();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The date with the digits typed for the section (invalid when they make none).
    QDate withSection(int section, const QString &digits) const;
    void selectSection(int section);
    void showTyping();
    QString typed_;
    int section_ = 0; // the section the typing goes into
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

    // A date picked or typed in this visit.
    bool ValuePending() const override { return Typing() || date() != dateOfVisit_; }

protected:
    void leaveValue() override { takeTyped(); }
    void markValueTaken() override { dateOfVisit_ = date(); }
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void watchCalendar();
    bool watching_ = false;
    QDate dateOfVisit_;
};

} // namespace zev::ui
