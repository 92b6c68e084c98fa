// The construction page: purchase import into the project detail, the customer pick and
// fill, the budget and the date boxes.
#include "masters/UTorFrm.h"

#include "core/data/UDatTor.h"
#include "core/UMenFrm.h"
#include "masters/MasterCodes.h"
#include "masters/RecordEditing.h"
#include "masters/USelTor.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UMaskEdit.h"

#include <QRegularExpression>

using namespace zev;

namespace {

const QString SlipTotalMark = QStringLiteral("[伝票計]");

// Leaves the cursor on the new total row, so a caller in the middle of a walk has to step on from
// it. Only the project code, the amount and the mark are filled in.
void appendSlipTotal(db::TTable *detail, const QString &project, double total, bool before)
{
    if (before)
        detail->Insert();
    else
        detail->Append();
    detail->FieldByName(QStringLiteral("NCD"))->SetAsString(project);
    detail->FieldByName(QStringLiteral("KIN"))->SetAsFloat(total);
    detail->FieldByName(QStringLiteral("KIK"))->SetAsString(SlipTotalMark);
    detail->Post();
}

// The text of a "9999/99/00" date box as a date: a box left blank is no date (empty), a
// complete date is that date; anything else is not a date (nullopt).
std::optional<QDate> dateOfBox(const QString &text)
{
    // The mask's slashes and blanks stay in the text, so an untouched box is recognised by having
    // no digit at all. "2024/04/01" gives that day, while "2024/02/30" has digits but names no day
    // and gives nullopt.
    const QString digits = QString(text).remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digits.isEmpty())
        return QDate();
    const QDate d = QDate::fromString(QString(text).remove(QLatin1Char(' ')), QStringLiteral("yyyy/MM/dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace

// Replaces the detail table with the purchase lines of the project on screen, adds a total row per
// slip where the project asks for them, and stores the sum of the slips in KSRK. The closing DispH
// then works out KYZK from the new KSRK.
void TTorFrm::SpeedButton35Click()
{
    db::TTable *project = UTorFrm::HTable;
    db::TTable *detail = DatTor->TKOJ;
    if (!project || !project->Active() || project->IsEmpty())
        return;
    // The batch copy below writes this table anew, so it must not be open while that runs.
    detail->Close();
    const QString code = project->FieldByName(QStringLiteral("NCD"))->AsString();
    Query1->Close();
    if (MenFrm && MenFrm->Session1)
        Query1->SetSessionName(MenFrm->Session1->SessionName());
    Query1->SQL().Clear();
    // The sort order matters to the walk below, which takes a change of DID as the start of the
    // next slip. The lines of one slip therefore have to come one after another.
    for (const char *line : {"SELECT", "D.*,D1.*", "FROM", "\"q72sdhdt.DB\" D,", "\"q72sdmdt.DB\" D1", "WHERE",
                             "(D.NCD  =:MCOD)", "AND (D1.DID = D.DID)", "ORDER BY", "D.NCD, D.DTE, D.DNO ,D1.MID"})
        Query1->SQL().Add(QString::fromUtf8(line));
    // The code goes in as a parameter: a quote in it is part of the code.
    Query1->ParamByName(QStringLiteral("MCOD"))->SetAsString(code);
    Query1->Open();
    BatchMove1->SetSource(Query1);
    BatchMove1->SetDestination(detail);
    BatchMove1->SetMode(db::batCopy);
    BatchMove1->SetMappings({});
    BatchMove1->Execute();
    Query1->Close();

    detail->Open();
    detail->First();
    // The setting decides only about the total rows. The sum for KSRK is built up either way.
    const bool totals = project->FieldByName(QStringLiteral("SKH"))->AsInteger() == masters::ProjectSlipTotals;
    // DUK is taken once per slip, from its first line, and not added up over the lines. Slip A
    // with two lines and DUK 100, then slip B with one line and DUK 50, give 100 + 50 = 150. The
    // first slip is counted here because the loop acts only on a change.
    double slipTotal = detail->IsEmpty() ? 0 : detail->FieldByName(QStringLiteral("DUK"))->AsFloat();
    double sum = slipTotal;
    QString previous = detail->IsEmpty() ? QString() : detail->FieldByName(QStringLiteral("DID"))->AsString();
    while (!detail->Eof()) {
        const QString id = detail->FieldByName(QStringLiteral("DID"))->AsString();
        if (id != previous) {
            if (totals) {
                // The total row goes in front of the next slip's first line.
                appendSlipTotal(detail, code, slipTotal, true);
                // Steps from the new total row back to the first line of the next slip. Without it
                // the DUK read below would come from the total row.
                detail->Next();
            }
            slipTotal = detail->FieldByName(QStringLiteral("DUK"))->AsFloat();
            sum += slipTotal;
        }
        previous = id;
        detail->Next();
    }
    // No later slip follows the last one to trigger its total, so it is added at the end. An empty
    // detail gets a single row of 0 here.
    if (totals)
        appendSlipTotal(detail, code, slipTotal, false);
    detail->First();

    masters::editRecord(project);
    project->FieldByName(QStringLiteral("KSRK"))->SetAsFloat(sum);
    project->Post();
    DispH();
}

// Both tables must be on a record when this is called. Code and name are copied first, so they are
// kept even if a later field ends the copy.
void TTorFrm::copyCustomerIntoProject(db::TDataSet *customer)
{
    db::TTable *project = UTorFrm::HTable;
    masters::editRecord(project);
    // A field missing on either side ends the copy; what was copied is kept.
    try {
        project->FieldByName(QStringLiteral("KTCD"))->SetAsString(customer->FieldByName(QStringLiteral("TCD"))->AsString());
        project->FieldByName(QStringLiteral("KTNA"))->SetAsString(customer->FieldByName(QStringLiteral("NAM"))->AsString());
        project->FieldByName(QStringLiteral("KSTCD"))->SetAsString(customer->FieldByName(QStringLiteral("STCD"))->AsString());
        for (const char *field : {"SME", "HSR0", "HSR1", "HSR2", "SSU0", "SSU1", "SSU2", "ZKB"})
            project->FieldByName(QString::fromLatin1(field))
                ->SetAsInteger(customer->FieldByName(QString::fromLatin1(field))->AsInteger());
    } catch (const db::EDatabaseError &) {
    }
    masters::postRecord(project);
}

void TTorFrm::SpeedButton34Click()
{
    db::TTable *project = UTorFrm::HTable;
    db::TTable *customers = SelTor->TTOK;
    if (DBEdit185->CanFocus())
        DBEdit185->SetFocus();
    // The selection form is shared, so its tag is set for this pick only and goes back to 0 below,
    // whether the user chose a record or not.
    SelTor->SetTag(TSelTor::PickMode);
    SelTor->UseSource(SelTor->STOK);
    SelTor->AddColumn(QStringLiteral("TCD"), QStringLiteral("ｺｰﾄﾞ"), 70);
    SelTor->AddColumn(QStringLiteral("NAM"), QStringLiteral("名称"), 300);
    SelTor->FitToColumns();
    if (customers->Active()) {
        customers->CheckBrowseMode();
        customers->SetIndexName(QStringLiteral("COD"));
        // The list opens at the first customer whose code begins with the text in the box: "12"
        // can land on "1200". An empty box or no match opens it at the first record.
        if (DBEdit185->Text().isEmpty() ||
            !customers->Locate(QStringLiteral("TCD"), DBEdit185->Text(), db::loPartialKey))
            customers->First();
    }
    if (SelTor->ShowModal() == ui::mrOk && project && project->Active() && !project->IsEmpty() &&
        customers->Active() && !customers->IsEmpty())
        copyCustomerIntoProject(customers);
    SelTor->SetTag(0);
    DispH();
}

// Fills in the customer from the code in the box without opening the list. The partial match takes
// the first code that begins with it, and the copy then replaces the typed part with the full
// code. If none matches, the customer fields stay as they are.
void TTorFrm::CustomerFill()
{
    DispH();
    db::TTable *project = UTorFrm::HTable;
    db::TTable *customers = SelTor->TTOK;
    const QString code = DBEdit185->Text();
    if (!OnProjectPage() || code.isEmpty() || !project || project->IsEmpty() || !customers->Active())
        return;
    customers->CheckBrowseMode();
    customers->SetIndexName(QStringLiteral("COD"));
    if (customers->Locate(QStringLiteral("TCD"), code, db::loPartialKey))
        copyCustomerIntoProject(customers);
}

// Keeps KYZK equal to KYSK less KSRK: 1000 budgeted and 150 bought leave 850. The record is posted
// and then put back in edit state for the controls.
void TTorFrm::BudgetExit()
{
    db::TTable *project = UTorFrm::HTable;
    if (!masters::hasRecord(project))
        return;
    masters::editRecord(project);
    project->FieldByName(QStringLiteral("KYZK"))->SetAsFloat(project->FieldByName(QStringLiteral("KYSK"))->AsFloat() -
                                                            project->FieldByName(QStringLiteral("KSRK"))->AsFloat());
    project->Post();
    project->Edit();
}

void TTorFrm::DBEdit166Exit()
{
    db::TTable *project = UTorFrm::HTable;
    if (masters::hasRecord(project))
        masters::storeField(project, QStringLiteral("STCD"), project->FieldByName(QStringLiteral("NCD"))->Value());
}

namespace {

// Stores a date box into a date field of the shown project; a blank box stores no date.
void storeDateBox(db::TTable *project, ui::TMaskEdit *box, const QString &field)
{
    if (!masters::hasRecord(project))
        return;
    const std::optional<QDate> date = dateOfBox(box->Text());
    // An empty optional means text that is no date, while an invalid QDate inside it means a blank
    // box. Only the first is refused, and the field then keeps its old value.
    if (!date) {
        ui::Beep();
        ui::ShowMessage(QStringLiteral("日付が正しくありません！"));
        return;
    }
    // A blank box is no date.
    masters::storeField(project, field, date->isValid() ? QVariant(dateToDateTime(*date)) : QVariant());
}

} // namespace

// KTRD is also the field from which DispH fills this box, so a stored date comes back in the same
// form.
void TTorFrm::MaskEdit3Exit()
{
    storeDateBox(UTorFrm::HTable, MaskEdit3, QStringLiteral("KTRD"));
}

void TTorFrm::MaskEdit4Exit()
{
    storeDateBox(UTorFrm::HTable, MaskEdit4, QStringLiteral("SKD"));
}

