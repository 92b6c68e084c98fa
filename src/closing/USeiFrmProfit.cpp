// The gross-profit page of the billing window: the staff range rules, the monthly or free
// period, the report built into its work table (per workstation) with the totals on the
// condition row, and its print.
#include "closing/USeiFrm.h"

#include "closing/FieldDates.h"
#include "closing/GrossProfit.h"
#include "closing/USelSei.h"
#include "core/util/Func.h"
#include "core/data/UDatSei.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/EditVisits.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

// Each picker runs one handler for both closing its calendar and leaving it. The handlers start
// with the `shownDates_` check and pass the accepted date back to `show`, so the exit after a
// close-up finds nothing new to write.
void TSeiFrm::wireGrossProfitPage()
{
    CheckBox4->OnClick = [this](QObject *) { CheckBox4Click(); };
    DateTimePicker10->OnCloseUp = [this](QObject *) { DateTimePicker10Exit(); };
    DateTimePicker10->OnExit = [this](QObject *) { DateTimePicker10Exit(); };
    DateTimePicker8->OnCloseUp = [this](QObject *) { DateTimePicker8Exit(); };
    DateTimePicker8->OnExit = [this](QObject *) { DateTimePicker8Exit(); };
    DateTimePicker9->OnCloseUp = [this](QObject *) { DateTimePicker9Exit(); };
    DateTimePicker9->OnExit = [this](QObject *) { DateTimePicker9Exit(); };
    // Leaving a from-staff sets the range only when the from-staff was changed in that visit;
    // leaving the page's other edits leaves the range alone.
    for (TDBEdit *e : {DBEdit27, DBEdit23})
        bindRangeFromExit(e, [this] { StaffFromExit(); });
    DBEdit28->OnExit = [this](QObject *) { StaffToExit(DBEdit27, DBEdit28); };
    DBEdit24->OnExit = [this](QObject *) { StaffToExit(DBEdit23, DBEdit24); };
    SpeedButton25->OnClick = [this](QObject *) { SpeedButton25Click(); };
    SpeedButton29->OnClick = [this](QObject *) { SpeedButton29Click(); };
    // The edit is captured by value, so each handler passes on its own edit, and
    // `CustomerCodeExit` finds the field to write from it.
    for (TDBEdit *e : {DBEdit25, DBEdit26})
        e->OnExit = [this, e](QObject *) { CustomerCodeExit(e); };
    BitBtn3->OnClick = [this](QObject *) { BitBtn3Click(); };
    SpeedButton27->OnClick = [this](QObject *) { SpeedButton27Click(); };
}

// True only when the setting reads exactly 20日; any other text, 月末 among them, gives calendar
// months.
bool TSeiFrm::twentiethCut() const
{
    return settingText(QStringLiteral("売掛入金集計"), QStringLiteral("月末")) == QStringLiteral("20日");
}

// The staff pick of the invoice page (codes beginning with the text) and of this page (the
// equal code); the name stays only while the range is one member.
void TSeiFrm::pickStaffCode(TDBEdit *fromEdit, TDBEdit *toEdit, bool prefix)
{
    if (!SelSei)
        return;
    // Unless the to-edit already holds the focus, it goes to the from-edit before the pick starts.
    if (!toEdit->Focused())
        fromEdit->SetFocus();
    TTable *staff = SelSei->TJTN;
    pickRangeCode({staff, SelSei->SJTN, "COD", "JTC", "JTN", fromEdit, toEdit, "JTCF", "JTCT", prefix, true},
                  [staff](TTable *h, bool toTarget) {
                      // Compared on the condition row, not on the edits. A pick into the
                      // from-staff writes the picked name in any case; a pick into the to-staff
                      // keeps a name only when both codes are equal: 00003 to 00003 shows it,
                      // 00003 to 00007 empties it.
                      const bool oneMember = h->FieldByName(QStringLiteral("JTCF"))->AsString()
                                             == h->FieldByName(QStringLiteral("JTCT"))->AsString();
                      h->FieldByName(QStringLiteral("JTN"))
                          ->SetAsString(!toTarget || oneMember ? staff->FieldByName(QStringLiteral("JTN"))->AsString()
                                                               : QString());
                  });
}

void TSeiFrm::SpeedButton25Click()
{
    pickStaffCode(DBEdit23, DBEdit24, true);
}

void TSeiFrm::SpeedButton29Click()
{
    pickStaffCode(DBEdit27, DBEdit28, false);
}

// A typed customer code padded to the registration's code width ("12" → "00012").
void TSeiFrm::CustomerCodeExit(TDBEdit *edit)
{
    TTable *h = DatSei->TSSL;
    const QString text = edit->Text().trimmed();
    const QString padded = paddedCustomerCode(text);
    // A code already at full width causes no write, and without an open condition row there is
    // nothing to write to.
    if (padded == text || !h->Active() || h->IsEmpty())
        return;
    h->Edit();
    h->FieldByName(edit->DataField())->SetAsString(padded);
    h->Post();
}

// Leaving the from-staff: the range becomes that one member, or every member when empty.
void TSeiFrm::StaffFromExit()
{
    TTable *h = DatSei->TSSL;
    h->Edit();
    const QString from = h->FieldByName(QStringLiteral("JTCF"))->AsString();
    // With a from-code of 00012 the to-code becomes 00012 too, and the name is left as it is. With
    // an empty from-code the name goes, since it would no longer describe the range, and ZZZZZ
    // becomes the upper end.
    if (!from.isEmpty()) {
        h->FieldByName(QStringLiteral("JTCT"))->SetAsString(from);
    } else {
        h->FieldByName(QStringLiteral("JTN"))->SetAsString(QString());
        h->FieldByName(QStringLiteral("JTCT"))->SetAsString(QStringLiteral("ZZZZZ"));
    }
    h->Post();
}

// Leaving the to-staff: the name stays only while the range is one member.
void TSeiFrm::StaffToExit(TDBEdit *fromEdit, TDBEdit *toEdit)
{
    TTable *h = DatSei->TSSL;
    h->Edit();
    // Both staff ranges share the one condition row, so this empties the name for either pair.
    // Making the codes equal again here does not bring the name back.
    if (fromEdit->Text() != toEdit->Text())
        h->FieldByName(QStringLiteral("JTN"))->SetAsString(QString());
    h->Post();
}

// Only switches which pickers can be used: one date for a monthly report, a from and a to for a
// free period. The stored dates stay as they are until a picker is changed.
void TSeiFrm::CheckBox4Click()
{
    const bool monthly = CheckBox4->Checked();
    DateTimePicker10->SetEnabled(monthly);
    for (QWidget *w : std::initializer_list<QWidget *>{DateTimePicker8, DateTimePicker9, Label41, Label42})
        w->setEnabled(!monthly);
}

// The pickers act on a date the clerk changed; a look at them writes nothing.
void TSeiFrm::DateTimePicker10Exit()
{
    TTable *h = DatSei->TSSL;
    const QDate chosen = DateTimePicker10->AsQDate();
    if (!shownDates_.changed(DateTimePicker10))
        return;
    h->Edit();
    closing::setFieldDate(h->FieldByName(QStringLiteral("DTE")), chosen);
    if (CheckBox4->Checked()) {
        const QDate first(chosen.year(), chosen.month(), 1);
        // The period depends on the month chosen, not on the day. For 15 March 2024 the cut on the
        // 20th gives 21 February to 20 March (1 February plus 20 days, 1 March plus 19); otherwise
        // it is 1 to 31 March, the end being 1 April less one day.
        const QDate from = twentiethCut() ? first.addMonths(-1).addDays(20) : first;
        const QDate to = twentiethCut() ? first.addDays(19) : first.addMonths(1).addDays(-1);
        closing::setFieldDate(h->FieldByName(QStringLiteral("SDTF")), from);
        closing::setFieldDate(h->FieldByName(QStringLiteral("SDTT")), to);
        shownDates_.show(DateTimePicker8, from);
        shownDates_.show(DateTimePicker9, to);
    }
    shownDates_.show(DateTimePicker10, chosen);
    h->Post();
}

void TSeiFrm::DateTimePicker8Exit()
{
    TTable *h = DatSei->TSSL;
    const QDate from = DateTimePicker8->AsQDate();
    if (!shownDates_.changed(DateTimePicker8))
        return;
    h->Edit();
    // A new start also replaces the end. Without the cut on the 20th, a start of 10 February 2024
    // ends on 29 February.
    const QDate to = twentiethCut() ? Func::DateOfDay(20, Func::NextMonthDate(from))
                                    : QDate(from.year(), from.month(), from.daysInMonth());
    closing::setFieldDate(h->FieldByName(QStringLiteral("SDTF")), from);
    closing::setFieldDate(h->FieldByName(QStringLiteral("SDTT")), to);
    shownDates_.show(DateTimePicker8, from);
    shownDates_.show(DateTimePicker9, to);
    h->Post();
}

// Changes the end alone, so a period of another length is set by choosing the start first:
// `DateTimePicker8Exit` would overwrite an end chosen earlier.
void TSeiFrm::DateTimePicker9Exit()
{
    TTable *h = DatSei->TSSL;
    if (!shownDates_.changed(DateTimePicker9))
        return;
    h->Edit();
    closing::setFieldDate(h->FieldByName(QStringLiteral("SDTT")), DateTimePicker9->AsQDate());
    shownDates_.show(DateTimePicker9, DateTimePicker9->AsQDate());
    h->Post();
}

void TSeiFrm::BitBtn3Click()
{
    TArari->DisableControls();
    // Turns the controls on again however the method is left, an exception from the build
    // included.
    struct Enable {
        TTable *t;
        ~Enable() { t->EnableControls(); }
    } enable{TArari};
    Table1->Close();
    // Closed here so that `Arari` takes its opening branch and scopes the table to the workstation
    // again.
    TArari->Close();
    TTable *h = DatSei->TSSL;
    // Taken before the build and bound only after it. A build that throws leaves the list cleared,
    // not tied to conditions it was never built for.
    const closing::BoundRun::Inputs inputs = profitInputs();
    profitList_.clear();
    const bool monthly = CheckBox4->Checked();
    QDate from = closing::fieldDate(h->FieldByName(QStringLiteral("SDTF"))), to = closing::fieldDate(h->FieldByName(QStringLiteral("SDTT")));
    if (monthly) {
        const QDate d = closing::fieldDate(h->FieldByName(QStringLiteral("DTE")));
        // A monthly build reads from the first of the month before to the end of the chosen month:
        // 15 March 2024 gives 1 February to 31 March. That is wide enough for a period of 21
        // February to 20 March. The dates on the condition row are not touched.
        from = QDate(d.year(), d.month(), 1).addMonths(-1);
        to = QDate(d.year(), d.month(), d.daysInMonth());
    }
    Arari(h->FieldByName(QStringLiteral("TCDF"))->AsString(), h->FieldByName(QStringLiteral("TCDT"))->AsString(), from,
          to, h->FieldByName(QStringLiteral("JTCF"))->AsString(), h->FieldByName(QStringLiteral("JTCT"))->AsString());
    profitList_.bind(inputs);
    showRunFooter(profitList_);
    DBGrid6->SetDataSource(SArari);
    GridSet();
    TArari->First();
    if (DBGrid6->CanFocus())
        DBGrid6->SetFocus();
}

// Builds the report in three steps: the monthly windows written to the customers, the calculation
// in memory, then the rows stored in the work table and the totals on the condition row.
void TSeiFrm::Arari(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to,
                    const QString &staffFrom, const QString &staffTo)
{
    TTable *h = DatSei->TSSL;
    closing::GrossProfitRequest r;
    r.codeFrom = codeFrom;
    r.codeTo = codeTo;
    r.staffFrom = staffFrom;
    r.staffTo = staffTo;
    r.from = from;
    r.to = to;
    r.monthly = CheckBox4->Checked();
    r.listWithoutSales = CheckBox3->Checked();
    if (r.monthly) {
        TTable *customers = SelSei->TTOK;
        if (!customers->Active())
            customers->Open();
        // A filter left on the shared customer table would hide customers from the step that
        // writes the windows.
        customers->SetFilter(QString());
        customers->SetFiltered(false);
        closing::writeProfitWindows(*customers, closing::fieldDate(h->FieldByName(QStringLiteral("DTE"))), twentiethCut());
    }
    // Calculated in full before the work table is emptied, so a failure here leaves the earlier
    // rows in place.
    const closing::GrossProfit report = closing::grossProfit(r, h->SessionName());
    if (!TArari->Active()) {
        scopeToWorkstation(*TArari);
        TArari->Open();
    }
    {
        // Emptying the table and appending the new rows are committed together.
        db::TTransaction tx({TArari});
        emptyWorkTable(*TArari);
        for (const QVariantMap &row : report.rows) {
            TArari->Append();
            // The keys of a report row are used as field names, so each must exist in the work
            // table.
            for (auto i = row.cbegin(); i != row.cend(); ++i)
                TArari->FieldByName(i.key())->SetValue(i.value());
            TArari->Post();
        }
        tx.Commit();
    }
    // The totals follow the commit and are posted separately from the rows.
    h->Edit();
    const std::pair<const char *, double> totals[] = {{"SUG", report.sug}, {"DUK", report.duk}, {"AGK", report.agk},
                                                      {"GGK", report.ggk}, {"UAR", report.uar}, {"AGR", report.agr}};
    for (const auto &[f, v] : totals)
        h->FieldByName(QLatin1String(f))->SetAsFloat(v);
    h->Post();
}

void TSeiFrm::SpeedButton27Click()
{
    // Prints only while the list still fits the present conditions, compared with those bound by
    // `BitBtn3Click`.
    if (!listUsable(profitList_, profitInputs()))
        return;
    TTable *c = DatSei->TJSA;
    if (!c->Active())
        c->Open();
    // The layout number comes from the first company row.
    c->First();
    printLayout(c->FieldByName(QStringLiteral("Yobi10FN"))->AsInteger(), PrintModeDialog);
}
