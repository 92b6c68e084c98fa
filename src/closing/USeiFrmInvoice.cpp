// The invoice page of the billing window: the closing-period rule of the condition row, the
// customer code picks, the read, the three views and the transfer mode.
#include "closing/USeiFrm.h"

#include "closing/ClosingPeriod.h"
#include "closing/USelSei.h"
#include "core/data/UDatSei.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipCorrection.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

// A null field comes back as an invalid QDate, so callers can test isValid() instead of asking the
// field again.
QDate dateField(TTable *t, const char *field)
{
    const db::TField *f = t->FieldByName(QLatin1String(field));
    return f->IsNull() ? QDate() : dateTimeToDate(f->AsDateTime());
}

// The reverse of dateField: an invalid date is stored as null, so an empty period end stays empty.
// The table has to be in edit state already; the callers here put Edit before it and Post after
// it.
void setDateField(TTable *t, const char *field, const QDate &d)
{
    if (d.isValid())
        t->FieldByName(QLatin1String(field))->SetAsDateTime(dateToDateTime(d));
    else
        t->FieldByName(QLatin1String(field))->Clear();
}

} // namespace

void TSeiFrm::wireInvoicePage()
{
    SpeedButton1->OnClick = [this](QObject *) { SpeedButton1Click(); };
    DBEdit15->OnEnter = [this](QObject *) { DBEdit15Enter(); };
    DBEdit15->OnExit = [this](QObject *) { DBEdit15Exit(); };
    // Both pickers of a pair share one handler, which ignores the sender and reads the picker that
    // USeiFrm::PeriodFromDtp points to. Closing the calendar and then leaving the field calls it
    // twice for one pick; its shownDates_ test decides whether there is anything to write.
    for (TDateTimePicker *d : {DateTimePicker2, DateTimePicker11}) {
        d->OnCloseUp = [this](QObject *) { DateTimePicker2Exit(); };
        d->OnExit = [this](QObject *) { DateTimePicker2Exit(); };
    }
    for (TDateTimePicker *d : {DateTimePicker3, DateTimePicker12}) {
        d->OnCloseUp = [this](QObject *) { DateTimePicker3Exit(); };
        d->OnExit = [this](QObject *) { DateTimePicker3Exit(); };
    }
    for (TDateTimePicker *d : {DateTimePicker4, DateTimePicker13}) {
        d->OnCloseUp = [this](QObject *) { DateTimePicker4Exit(); };
        d->OnExit = [this](QObject *) { DateTimePicker4Exit(); };
    }
    SpeedButton28->OnClick = [this](QObject *) { SpeedButton28Click(); };
    // The button is captured by value, because the loop variable is gone by the time of a click
    // and the handler compares the pointer to choose its edits.
    for (TSpeedButton *b : {SpeedButton19, SpeedButton21, SpeedButton26})
        b->OnClick = [this, b](QObject *) { SpeedButton19Click(b); };
    BitBtn1->OnClick = [this](QObject *) { BitBtn1Click(); };
    for (TSpeedButton *b : {SpeedButton11, SpeedButton15, SpeedButton37})
        b->OnClick = [this, b](QObject *) { SpeedButton11Click(b); };
    CheckBox1->OnClick = [this](QObject *) { CheckBox1Click(); };
    SpeedButton10->OnClick = [this](QObject *) { SpeedButton10Click(); };
    wireReceivablesPage();
    wireGrossProfitPage();
    SpeedButton18->OnClick = [this](QObject *) { SpeedButton18Click(); };
    BitBtn4->OnClick = [this](QObject *) { BitBtn4Click(); };
    SpeedButton30->OnClick = [this](QObject *) { SpeedButton30Click(); };
    SpeedButton31->OnClick = [this](QObject *) { SpeedButton31Click(); };
    SpeedButton32->OnClick = [this](QObject *) { SpeedButton32Click(); };
    for (TSpeedButton *b : {SpeedButton33, SpeedButton35})
        b->OnClick = [this, b](QObject *) { SpeedButton33Click(b); };
    SpeedButton34->OnClick = [this](QObject *) { SpeedButton34Click(); };
    SpeedButton36->OnClick = [this](QObject *) { SpeedButton36Click(); };
    SpeedButton38->OnClick = [this](QObject *) { SpeedButton38Click(); };
    wireIssueButtons();
}

// ---------------------------------------------------------------- period

void TSeiFrm::showPeriod()
{
    // Dates go to the pickers through shownDates_, the same object the exit handlers ask for
    // changes, so a date shown from the row can be told from one the clerk picked. A null date
    // leaves its picker as it was.
    TTable *h = USeiFrm::HTable;
    const auto show = [&](TDateTimePicker *dtp, const char *field) {
        const QDate d = dateField(h, field);
        if (dtp && d.isValid())
            shownDates_.show(dtp, d);
    };
    show(USeiFrm::PeriodFromDtp, "SDTF");
    show(USeiFrm::PeriodToDtp, "SDTT");
    show(USeiFrm::IssueDateDtp, "DTE");
}

// Recomputes the whole period from the closing day in SME and the current start, then stores it.
// The issue date DTE is set to the period end, which replaces an issue date picked by hand.
void TSeiFrm::applyClosingDay()
{
    TTable *h = USeiFrm::HTable;
    h->Edit();
    QDate start = dateField(h, "SDTF");
    // A row without a start date takes the period around today.
    if (!start.isValid())
        start = QDate::currentDate();
    const closing::ClosingPeriod p =
        closing::periodOfClosingDay(h->FieldByName(QStringLiteral("SME"))->AsInteger(), start);
    setDateField(h, "SDTF", p.from);
    setDateField(h, "SDTT", p.to);
    setDateField(h, "DTE", p.to);
    // Runs before Post, reading back the values just written to the row being edited.
    showPeriod();
    h->Post();
}

void TSeiFrm::DBEdit15Enter()
{
    TTable *h = USeiFrm::HTable;
    // Kept as text so that an empty field can be told from 0 and put back as it was. No table, a
    // closed one or one without a row gives the empty string.
    closingDayBefore_ = h && h->Active() && !h->IsEmpty() ? h->FieldByName(QStringLiteral("SME"))->AsString() : QString();
}

// A closing day is a day of the month (0 to 31) or 99, the month end; any other value is
// refused and the one before stays with its period.
void TSeiFrm::DBEdit15Exit()
{
    TTable *h = USeiFrm::HTable;
    if (!h)
        return;
    db::TField *day = h->FieldByName(QStringLiteral("SME"));
    // Passing through the edit leaves the period as it stands.
    if (day->AsString() == closingDayBefore_)
        return;
    const int sme = day->AsInteger();
    // An emptied field is accepted too and goes through the period rule like a number. So 20, 31
    // and 99 pass, while 32 and -1 fall through to the restore below.
    if (day->IsNull() || (sme >= 0 && sme <= 31) || sme == closing::kMonthEnd) {
        applyClosingDay();
        // The accepted value becomes the one to compare with, so leaving the edit again without a
        // change does nothing.
        closingDayBefore_ = day->AsString();
        return;
    }
    // The old value is back and posted before the message opens, so the row is not left in edit
    // behind the box. An empty old value is restored with Clear, which makes the field null again.
    h->Edit();
    if (closingDayBefore_.isEmpty())
        day->Clear();
    else
        day->SetAsString(closingDayBefore_);
    h->Post();
    ui::Beep();
    ui::ShowMessage(QStringLiteral("締切日は 0～31 か 99（月末）で入力して下さい！"));
}

// The period pickers act on a date the clerk changed; a look at them writes nothing.
void TSeiFrm::DateTimePicker2Exit()
{
    // A new start moves the end as well: the end is worked out from the closing day and the picked
    // start, and the issue date follows it.
    TTable *h = USeiFrm::HTable;
    if (!h || !USeiFrm::PeriodFromDtp || !shownDates_.changed(USeiFrm::PeriodFromDtp))
        return;
    h->Edit();
    const QDate start = USeiFrm::PeriodFromDtp->AsQDate();
    const QDate end = closing::periodEndFrom(h->FieldByName(QStringLiteral("SME"))->AsInteger(), start);
    setDateField(h, "SDTF", start);
    setDateField(h, "SDTT", end);
    setDateField(h, "DTE", end);
    showPeriod();
    h->Post();
}

// An end picked by hand is taken as it is, without asking the closing day, and the start stays.
// With a start of 1 March and a pick of 15 March, SDTT and DTE both become 15 March.
void TSeiFrm::DateTimePicker3Exit()
{
    TTable *h = USeiFrm::HTable;
    if (!h || !USeiFrm::PeriodToDtp || !shownDates_.changed(USeiFrm::PeriodToDtp))
        return;
    h->Edit();
    const QDate end = USeiFrm::PeriodToDtp->AsQDate();
    setDateField(h, "SDTT", end);
    setDateField(h, "DTE", end);
    showPeriod();
    h->Post();
}

// Changes the issue date alone; the period keeps its start and end.
void TSeiFrm::DateTimePicker4Exit()
{
    TTable *h = USeiFrm::HTable;
    if (!h || !USeiFrm::IssueDateDtp || !shownDates_.changed(USeiFrm::IssueDateDtp))
        return;
    h->Edit();
    setDateField(h, "DTE", USeiFrm::IssueDateDtp->AsQDate());
    showPeriod();
    h->Post();
}

// ---------------------------------------------------------------- code picks

bool TSeiFrm::pickRangeCode(const RangePick &p, const std::function<void(TTable *h, bool toTarget)> &chosen)
{
    // Returns true when a code was picked and stored. The current record of the list table carries
    // the result: it is positioned before the dialog opens and read after the dialog closes.
    TTable *h = USeiFrm::HTable;
    if (!SelSei || !h)
        return false;
    TTable *t = p.list;
    t->SetIndexName(QLatin1String(p.index));
    SelSei->Configure(p.source, {{QStringLiteral("ｺｰﾄﾞ"), 70, QLatin1String(p.codeField)},
                                 {QStringLiteral("名称"), 300, QLatin1String(p.nameField)}});
    // Taken before the dialog opens, since the dialog takes the focus away; it later decides which
    // end of the range receives the code.
    const bool toFocused = p.toEdit->Focused();
    const QString search = toFocused ? p.toEdit->Text() : p.fromEdit->Focused() ? p.fromEdit->Text() : QString();
    // Chooses the edit whose text decides between searching and starting at the top. Without
    // focusedTest that is the from edit even when the to edit has the focus: from empty and to
    // holding 0200 opens the list at its first record, whereas with focusedTest it searches for
    // 0200.
    const TDBEdit *test = p.focusedTest ? (toFocused ? p.toEdit : p.fromEdit) : p.fromEdit;
    if (!test->Text().isEmpty()) {
        // A text that matches no code leaves the list where it was.
        t->Locate(QLatin1String(p.codeField), search, p.prefix ? db::loPartialKey : 0);
    } else {
        t->First();
    }
    // Cancelling leaves before Edit, so the condition row is untouched.
    if (SelSei->ShowModal() != mrOk)
        return false;
    h->Edit();
    h->FieldByName(QLatin1String(toFocused ? p.toTarget : p.fromTarget))
        ->SetAsString(t->FieldByName(QLatin1String(p.codeField))->AsString());
    // The callback runs between Edit and Post, so further fields it sets on the row are stored
    // together with the code.
    if (chosen)
        chosen(h, toFocused);
    h->Post();
    return true;
}

// SelSei is tested here as well as in pickRangeCode, because its table and source are read to
// build the argument. Whichever edits are passed, the code lands in TCDF or TCDT.
void TSeiFrm::pickCustomerCode(TDBEdit *fromEdit, TDBEdit *toEdit, bool prefix, bool focusedTest)
{
    if (SelSei)
        pickRangeCode({SelSei->TTOK, SelSei->STOK, "STCD", "STCD", "NAM", fromEdit, toEdit, "TCDF", "TCDT", prefix,
                       focusedTest});
}

void TSeiFrm::SpeedButton28Click()
{
    // With prefix on, the search accepts a partial code: 12 finds a code that begins with 12.
    pickCustomerCode(DBEdit13, DBEdit14, true, false);
}

void TSeiFrm::SpeedButton19Click(TSpeedButton *Sender)
{
    // These picks look for the full code. The last branch serves SpeedButton26, the remaining
    // button wired to this handler, and it tests the focused edit.
    if (Sender == SpeedButton19)
        pickCustomerCode(DBEdit19, DBEdit20, false, false);
    else if (Sender == SpeedButton21)
        pickCustomerCode(DBEdit21, DBEdit22, false, false);
    else
        pickCustomerCode(DBEdit25, DBEdit26, false, true);
}

// ---------------------------------------------------------------- read and views

void TSeiFrm::BitBtn1Click()
{
    TTable *h = DatSei->TSSL;
    // The conditions are captured before the run and handed to bindRead at the end, so the result
    // is tied to the conditions it was read with.
    const closing::BoundRun::Inputs inputs = readInputs(false);
    // The earlier read is dropped before the check below, so a refusal there leaves no old totals
    // to view or print.
    invoiceRead_.clear();
    clearReadShown(false);
    const QString codeFrom = h->FieldByName(QStringLiteral("TCDF"))->AsString();
    const QString codeTo = h->FieldByName(QStringLiteral("TCDT"))->AsString();
    const QString staffFrom = h->FieldByName(QStringLiteral("JTCF"))->AsString();
    const QString staffTo = h->FieldByName(QStringLiteral("JTCT"))->AsString();
    const int closingDay = h->FieldByName(QStringLiteral("SME"))->AsInteger();
    // Never a previous amount in silence that its invoice's period no longer gives. The transfer
    // mode's read (cash sales in, which no invoice took) issues nothing and is not asked.
    if (!CheckBox1->Checked()
        && !previousInvoicesSettled(
            invoiceRequest(codeFrom, codeTo, dateField(h, "SDTF"), dateField(h, "SDTT"), staffFrom, staffTo, closingDay)))
        return;
    // Set ahead of the run and taken back to 0 if the run throws or gives no customer.
    USeiFrm::CalcDone = 1;
    USeiFrm::LedgerMode = 0;
    // Needs a matching EnableControls on both ways out from here, the rethrow and the normal end.
    TSGoukei->DisableControls();
    Table1->Close();
    TSGoukei->Close();
    try {
        runWithWaitPanel(Panel19, [&] {
            SGoukei(codeFrom, codeTo, dateField(h, "SDTF"), dateField(h, "SDTT"), staffFrom, staffTo, closingDay);
        });
    } catch (...) {
        // A failed read leaves nothing to view or print.
        USeiFrm::CalcDone = 0;
        TSGoukei->EnableControls();
        throw;
    }
    DBGrid2->SetDataSource(SSGoukei);
    DBGrid3->SetDataSource(SSGoukei);
    SpeedButton18->Hide();
    GridSet();
    // The test below looks at the current row, so the table has to stand on its first one. An
    // empty table or a first row without STCD counts as nothing read.
    TSGoukei->First();
    if (TSGoukei->IsEmpty() || TSGoukei->FieldByName(QStringLiteral("STCD"))->IsNull())
        USeiFrm::CalcDone = 0;
    bindRead(false, inputs, USeiFrm::CalcDone == 1);
    if (DBGrid2->CanFocus())
        DBGrid2->SetFocus();
    TSGoukei->EnableControls();
}

void TSeiFrm::SpeedButton11Click(TSpeedButton *Sender)
{
    // Nothing is touched unless the totals still match the conditions; the same test is repeated
    // below, once the closing day may have been applied.
    if (!readUsable(false, true))
        return;
    TSMeisai->DisableControls();
    TSMeisai->Close();
    if (!TSGoukei->Active())
        TSGoukei->Open();
    // A filter left from an earlier view would hide lines of the new one.
    TSMeisai->SetFilter(QString());
    // The button chooses the ledger mode: SpeedButton11 gives 0, SpeedButton15 gives 1, and
    // SpeedButton37 gives 1 with CheckBox5 off or 2 with it on.
    if (Sender == SpeedButton11) {
        USeiFrm::LedgerMode = 0;
        SpeedButton10->SetEnabled(false);
    } else if (Sender == SpeedButton15 || (Sender == SpeedButton37 && !CheckBox5->Checked())) {
        USeiFrm::LedgerMode = 1;
        // In transfer mode this view enables SpeedButton10. For a customer whose ZKB is 2 the
        // period is also set anew from the closing day, which is why the read is tested again
        // further down.
        if (CheckBox1->Checked()) {
            USeiFrm::TensouSkipDlg = 0;
            SpeedButton10->SetEnabled(true);
            if (TSGoukei->FieldByName(QStringLiteral("ZKB"))->AsInteger() == 2)
                applyClosingDay();
        }
    } else {
        SpeedButton10->SetEnabled(false);
        USeiFrm::LedgerMode = 2;
    }
    // A period the closing day gives anew is not the one read.
    if (!readUsable(false, true)) {
        TSMeisai->EnableControls();
        return;
    }
    TTable *h = DatSei->TSSL;
    // The customer on the current totals row is passed as both ends of the range, so the statement
    // covers that one code.
    const QString code = TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString();
    // The setting chooses the builder, 1 for SMeisai2 and anything else for SMeisai.
    // SpeedButton18, which opens the slip behind a line, is shown for SMeisai alone.
    const bool productStatements = settingInt(QStringLiteral("請求Type"), 0) == 1;
    if (productStatements) {
        SMeisai2(code, code, dateField(h, "SDTF"), dateField(h, "SDTT"), h->FieldByName(QStringLiteral("SME"))->AsInteger());
        SpeedButton18->Hide();
    } else {
        SMeisai(code, code, dateField(h, "SDTF"), dateField(h, "SDTT"), h->FieldByName(QStringLiteral("SME"))->AsInteger());
        SpeedButton18->Show();
    }
    // The statement lines come from the statements' own builder; without one there is nothing to show.
    try {
        TSMeisai->Open();
    } catch (...) {
        // Balances the DisableControls above before the error goes on to the caller.
        TSMeisai->EnableControls();
        throw;
    }
    // The grid changes from the totals to the lines; the next read points it back at SSGoukei.
    DBGrid2->SetDataSource(SSMeisai);
    GridSet();
    TSMeisai->First();
    if (DBGrid2->CanFocus())
        DBGrid2->SetFocus();
    TSMeisai->EnableControls();
    if (!productStatements) {
        // The link through NCD is set before the first Open, so TNHN2 follows the current
        // statement line from the start.
        TNHN2->SetMasterSource(SSMeisai);
        TNHN2->SetMasterFields(QStringLiteral("NCD"));
        if (!TNHN2->Active())
            TNHN2->Open();
    }
}

void TSeiFrm::CheckBox1Click()
{
    // Totals read in one mode are not the other's (transfer mode takes the cash sales in):
    // what was read is gone, and issuing or transferring needs a new read.
    dropRead(false);
    if (CheckBox1->Checked()) {
        // Entering transfer mode stores 1 in four fields of the condition row. Leaving it gives
        // the three buttons back but does not reset these fields.
        TTable *h = DatSei->TSSL;
        h->Edit();
        for (const char *f : {"DGA", "DSA", "ZGA", "NMA"})
            h->FieldByName(QLatin1String(f))->SetAsInteger(1);
        h->Post();
        CheckBox2->Show();
        for (TSpeedButton *b : {SpeedButton11, SpeedButton12, SpeedButton13})
            b->SetEnabled(false);
    } else {
        CheckBox2->Hide();
        for (TSpeedButton *b : {SpeedButton11, SpeedButton12, SpeedButton13})
            b->SetEnabled(true);
    }
}

// The slip behind the current statement line opened on slip entry's sales tab. A line without a
// slip passes its id as it stands.
void TSeiFrm::SpeedButton18Click()
{
    // The button serves two pages: with SeiKoj active the line comes from TKMeisai, otherwise from
    // TSMeisai.
    TTable *lines = PageControl1->ActivePage() == SeiKoj ? TKMeisai : TSMeisai;
    // A closed or empty table gives 0, and SlipCorrection is still called with it.
    const double did = lines->Active() && !lines->IsEmpty() ? lines->FieldByName(QStringLiteral("DID"))->AsFloat() : 0;
    // A slip stored or corrected there: every run reading slips is made again.
    if (SlipCorrection(SlipEntryTab::Sales, did))
        dropForData({&invoiceRead_, &siteRead_, &receivablesList_, &profitList_});
}
