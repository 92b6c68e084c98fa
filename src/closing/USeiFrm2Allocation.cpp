// Page 1's receipt allocation: the receipt amount, confirm "入金確定" and cancel "入金取消",
// the correction mode and the recalculation of every listed customer.
//
// Confirm and cancel write the data folder in one transaction (receipts, sales lines, the
// customer balance) and the workstation's work lines after it. Before writing they compare
// every stored line of the shown customer with its work line: a line another workstation
// confirmed, cancelled, closed or changed meanwhile, or a line or slip held by another
// workstation, refuses the whole step.
#include "closing/USeiFrm2.h"
#include "closing/USeiFrm2Fields.h"

#include "platform/db/DbErrors.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/USpeedButton.h"

#include <algorithm>
#include <optional>
#include <vector>

using namespace zev;
using namespace zev::ui;
using db::TTable;
using namespace zev::closing::sei2;

namespace {

// A work line of the shown customer as confirm and cancel see it.
struct WorkLine {
    db::TBookmark row;
    double mid = 0, did = 0, dno = 0;
    double kin = 0, ff5 = 0;
    QString ccl, stcd, customerName, staff;
    double nkk = 0, zdk = 0, nkg = 0, znk = 0, szk = 0;
    double tnkk = 0, tzdk = 0, tznk = 0, tnkg = 0;
    bool closed() const { return ccl.trimmed() == QStringLiteral("*"); }
};

std::vector<WorkLine> shownLines(TTable *lines)
{
    std::vector<WorkLine> out;
    for (lines->First(); !lines->Eof(); lines->Next()) {
        WorkLine l;
        l.row = lines->GetBookmark();
        l.mid = num(lines, "MID");
        l.did = num(lines, "DID");
        l.dno = num(lines, "DNO");
        l.kin = num(lines, "KIN");
        l.ff5 = num(lines, "FF5_1"); // the line's; "FF5" is the slip header's
        l.ccl = str(lines, "CCL");
        l.stcd = str(lines, "STCD");
        l.customerName = str(lines, "TNA");
        l.staff = str(lines, "JTC");
        l.nkk = num(lines, "NKK");
        l.zdk = num(lines, "ZDK");
        l.nkg = num(lines, "NKG");
        l.znk = num(lines, "ZNK");
        l.szk = num(lines, "SZK");
        l.tnkk = num(lines, "TNKK");
        l.tzdk = num(lines, "TZDK");
        l.tznk = num(lines, "TZNK");
        l.tnkg = num(lines, "TNKG");
        out.push_back(l);
    }
    return out;
}

// The last open line: from the last backwards over closed lines, at most to the first.
const WorkLine *lastOpenLine(const std::vector<WorkLine> &lines)
{
    if (lines.empty())
        return nullptr;
    size_t i = lines.size() - 1;
    while (i > 0 && lines[i].closed())
        --i;
    return &lines[i];
}

// Another workstation changed the shown lines: the step is refused.
struct LinesChanged {
    double dno;
};

// The money kind of the receipt: the code before the first ":" and the name after it.
struct MoneyKind {
    QString code, name;
};
MoneyKind splitMoneyKind(const QString &kindText)
{
    const int colon = kindText.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {QString(), kindText};
    return {kindText.left(colon), kindText.mid(colon + 1)};
}

// The code, name and amount fields of each money-kind class.
struct ClassFields {
    const char *code, *name, *amount;
};
const ClassFields kClassFields[] = {{"KCG", "KSG", "GNK"}, {"KCT", "KST", "TNK"}, {"KCS", "KSS", "SNK"},
                                    {"KCN", "KSN", "NNK"}};

// A line whose only receipt a cancel deleted shows no receipt: no date, no money kind.
void clearReceiptMarks(TTable *line)
{
    for (const char *f : {"NDT", "KNC", "KSN"})
        line->FieldByName(QLatin1String(f))->Clear();
}

// Runs a step with both buttons off.
class Sei2ButtonsOff {
public:
    Sei2ButtonsOff(TSpeedButton *a, TSpeedButton *b, bool &running) : a_(a), b_(b), running_(running)
    {
        running_ = true;
        a_->SetEnabled(false);
        b_->SetEnabled(false);
    }
    ~Sei2ButtonsOff()
    {
        a_->SetEnabled(true);
        b_->SetEnabled(true);
        running_ = false;
    }

private:
    TSpeedButton *a_, *b_;
    bool &running_;
};

} // namespace

void TSeiFrm2::DBEdit10Exit()
{
    const double amount = TSSL->FieldByName(QStringLiteral("NKG"))->AsFloat();
    setConditions({{"NKZ", amount}, {"TNKG", amount}});
}

void TSeiFrm2::SpeedButtonColor()
{
    SpeedButton4->SetFontColor(SpeedButton4->Down() ? clRed : clBlack);
}

void TSeiFrm2::SpeedButton4Click()
{
    if (confirming_)
        return;
    {
        Sei2ButtonsOff off(SpeedButton4, SpeedButton5, confirming_);
        SpeedButtonColor();
        KakteiCalc();
    }
    CheckBox2->SetChecked(false);
}

void TSeiFrm2::SpeedButton5Click()
{
    if (confirming_)
        return;
    Sei2ButtonsOff off(SpeedButton4, SpeedButton5, confirming_);
    SpeedButtonColor();
    TorikesiCalc();
}

void TSeiFrm2::CheckBox2Click()
{
    if (USeiFrm2::CurGrid == DBGrid1)
        GridSet2();
    if (shown_ && CheckBox2->hasFocus())
        SelectNext(CheckBox2);
}

namespace {

// Compares every stored line of the shown customer with its work line, inside the caller's
// transaction; throws LinesChanged on the first difference or hold.
void compareStoredLines(const std::vector<WorkLine> &lines, TTable *stored, TTable *headers)
{
    for (const WorkLine &l : lines) {
        if (!stored->Locate(QStringLiteral("MID"), l.mid))
            continue; // deleted meanwhile: skipped by the step itself
        const bool same = num(stored, "KIN") == l.kin && num(stored, "FF5") == l.ff5
                          && str(stored, "CCL").trimmed() == l.ccl.trimmed();
        if (!same || stored->RecordLockedElsewhere())
            throw LinesChanged{l.dno};
        if (headers->Locate(QStringLiteral("DID"), l.did) && headers->RecordLockedElsewhere())
            throw LinesChanged{l.dno};
    }
}

} // namespace

void TSeiFrm2::KakteiCalc()
{
    if (!TNkSk->Active() || !TSTK->Active())
        return;
    // A typed allocation still in the cell editor counts, clamped like any other.
    DBGrid1->SetEditorMode(false);
    TNkSk->CheckBrowseMode();
    SHZanCalc();
    if (num(TSSL, "NKZ") != 0) {
        SpeedButton5->SetDown(true);
        SpeedButtonColor();
        Beep();
        ShowWarning(QStringLiteral("消込残高が、あります"));
        return;
    }
    const bool correction = CheckBox2->Checked();
    std::vector<WorkLine> lines = shownLines(TNkSk);
    const WorkLine *lastOpen = lastOpenLine(lines);
    const TDateTime receiptDate = DateTimePicker3->Date();
    const MoneyKind kind = splitMoneyKind(ComboBox1->Text());
    const auto processed = [correction](const WorkLine &l) { return !l.closed() && (l.nkk != 0 || correction); };

    for (TTable *t : {TUDM, TUDH, TTOK, TNKN, TKNS})
        if (!t->Active())
            t->Open();
    // A money-kind code the money kinds lack is refused: nothing is stored. (A text without a
    // code stays a cash receipt under that name.)
    const QString typedCode = kind.code.trimmed();
    if (!typedCode.isEmpty() && !TKNS->Locate(QStringLiteral("KNC"), typedCode)) {
        TKNS->Close();
        SpeedButton5->SetDown(true);
        SpeedButtonColor();
        Beep();
        ShowWarning(QStringLiteral("金種ｺｰﾄﾞ '%1' が、ありません！").arg(typedCode));
        return;
    }
    // The money kind's class and name: unknown codes are cash, "現金".
    int kindClass = 0;
    QString kindName = QStringLiteral("現金");
    if (!kind.code.isEmpty() && TKNS->Locate(QStringLiteral("KNC"), kind.code)) {
        kindClass = TKNS->FieldByName(QStringLiteral("KNB"))->AsInteger();
        kindName = str(TKNS, "KNS");
    }
    TTable staff;
    staff.SetDatabaseName(QStringLiteral("ZEV"));
    staff.SetSessionName(session_);
    staff.SetTableName(QStringLiteral("q71jtndt.DB"));
    staff.Open();

    std::vector<double> numbers(lines.size(), 0);
    try {
        db::TTransaction tx({TUDM, TUDH, TTOK, TNKN});
        compareStoredLines(lines, TUDM, TUDH);
        double next = 1;
        {
            db::TQuery top;
            top.SetDatabaseName(QStringLiteral("ZEV"));
            top.SetSessionName(session_);
            top.SQL().Add(QStringLiteral("SELECT MAX(NNO) AS TOP FROM \"q72nkndt.DB\""));
            top.Open();
            next = top.FieldByName(QStringLiteral("TOP"))->AsFloat() + 1;
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            const WorkLine &l = lines[i];
            if (!processed(l))
                continue;
            const double n = next++;
            numbers[i] = n;
            TNKN->Append();
            setNum(TNKN, "NNO", n);
            setStr(TNKN, "STCD", l.stcd);
            setStr(TNKN, "SNA", l.customerName);
            TNKN->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(receiptDate);
            for (const ClassFields &c : kClassFields)
                setNum(TNKN, c.amount, 0);
            if (kindClass >= 0 && kindClass <= 3) {
                const ClassFields &c = kClassFields[kindClass];
                setStr(TNKN, c.code, kind.code);
                setStr(TNKN, c.name, kindName);
                setNum(TNKN, c.amount, l.nkk);
            }
            setNum(TNKN, "NKK", l.nkk);
            setStr(TNKN, "BK2", kind.name);
            setStr(TNKN, "BK3", l.staff);
            setStr(TNKN, "BK4", staff.Lookup(QStringLiteral("JTC"), {l.staff}, QStringLiteral("JTN")).toString());
            TNKN->Post();

            if (TUDM->Locate(QStringLiteral("MID"), l.mid)) {
                TUDM->Edit();
                setNum(TUDM, "FF5", n);
                setStr(TUDM, "KNC", kind.code);
                setStr(TUDM, "KSN", kind.name);
                setNum(TUDM, "TZDK", l.zdk);
                setNum(TUDM, "TZNK", l.znk);
                setNum(TUDM, "TNKG", l.nkg);
                setNum(TUDM, "ZDK", l.zdk - l.nkk);
                setNum(TUDM, "ZNK", l.nkk);
                setNum(TUDM, "NKG", l.nkg + l.nkk);
                TUDM->FieldByName(QStringLiteral("NDT"))->SetAsDateTime(receiptDate);
                TUDM->Post();
            }
        }
        // The balance before the confirm is kept for its cancel.
        if (lastOpen && TTOK->Locate(QStringLiteral("STCD"), lastOpen->stcd)) {
            TTOK->Edit();
            setNum(TTOK, "TKSZ", num(TTOK, "KSZ"));
            setNum(TTOK, "KSZ", lastOpen->szk);
            TTOK->Post();
        }
        tx.Commit();
    } catch (const LinesChanged &changed) {
        SpeedButton5->SetDown(true);
        SpeedButtonColor();
        Beep();
        ShowWarning(QStringLiteral("伝票No. %1 の明細が他で変更されています。読込み直して下さい。").arg(qint64(changed.dno)));
        return;
    } catch (const db::ERecordLocked &) {
        SpeedButton5->SetDown(true);
        SpeedButtonColor();
        Beep();
        ShowWarning(QStringLiteral("伝票の明細が他で使用中です。読込み直して下さい。"));
        return;
    }
    for (TTable *t : {TUDM, TUDH, TTOK, TNKN, TKNS})
        t->Close();

    // The workstation's work lines follow what was stored.
    TNkSk->DisableControls();
    {
        db::TTransaction tx({TNkSk});
        for (size_t i = 0; i < lines.size(); ++i) {
            const WorkLine &l = lines[i];
            TNkSk->GotoBookmark(l.row);
            TNkSk->Edit();
            if (processed(l)) {
                setStr(TNkSk, "KNC", kind.code);
                setStr(TNkSk, "KSN", kind.name);
                setNum(TNkSk, "TZDK", l.zdk);
                setNum(TNkSk, "ZDK", l.zdk - l.nkk);
                setNum(TNkSk, "TNKG", l.nkg);
                setNum(TNkSk, "NKG", l.nkg + l.nkk);
                setNum(TNkSk, "TZNK", l.znk);
                setNum(TNkSk, "ZNK", l.nkk);
                setNum(TNkSk, "TNKK", l.nkk);
                setNum(TNkSk, "NKK", 0);
                setNum(TNkSk, "FF5_1", numbers[i]);
                TNkSk->FieldByName(QStringLiteral("NDT"))->SetAsDateTime(receiptDate);
            } else if (l.nkk == 0 && !correction) {
                setNum(TNkSk, "TNKK", 0);
            }
            TNkSk->Post();
        }
        tx.Commit();
    }
    TNkSk->EnableControls();
    setConditions({{"NKG", 0.0}, {"NKZ", 0.0}});
    SHZanCalc();
    GokSumCalc();
    // The customer list shows the balance the confirm stored, a settled customer's 0 included.
    if (lastOpen)
        showListedBalance(lastOpen->stcd, lastOpen->szk);
}

void TSeiFrm2::showListedBalance(const QString &code, double balance)
{
    if (!TSTK->Active())
        return;
    const db::TBookmark row = TSTK->GetBookmark();
    if (TSTK->Locate(QStringLiteral("STCD"), code)) {
        TSTK->Edit();
        TSTK->FieldByName(QStringLiteral("KSZ"))->SetAsFloat(balance);
        TSTK->Post();
    }
    if (row.IsValid())
        TSTK->GotoBookmark(row);
}

void TSeiFrm2::TorikesiCalc()
{
    if (!TNkSk->Active() || !TSTK->Active())
        return;
    DBGrid1->SetEditorMode(false);
    TNkSk->CheckBrowseMode();
    std::vector<WorkLine> lines = shownLines(TNkSk);
    // Only a confirm of this load is undone: after a reload (or with nothing confirmed) there is
    // none, and nothing stored or shown changes.
    if (std::none_of(lines.begin(), lines.end(), [](const WorkLine &l) { return l.tnkk != 0; }))
        return;
    for (TTable *t : {TUDM, TUDH, TTOK, TNKN})
        if (!t->Active())
            t->Open();
    std::optional<double> restoredBalance;
    try {
        db::TTransaction tx({TUDM, TUDH, TTOK, TNKN});
        compareStoredLines(lines, TUDM, TUDH);
        for (const WorkLine &l : lines) {
            if (l.tnkk == 0 || !TUDM->Locate(QStringLiteral("MID"), l.mid))
                continue;
            // Only the receipt this line's confirm wrote: its number and billing code.
            if (l.ff5 != 0 && TNKN->Locate(QStringLiteral("NNO;STCD"), {l.ff5, l.stcd}))
                TNKN->Delete();
            TUDM->Edit();
            setNum(TUDM, "FF5", 0);
            setNum(TUDM, "ZDK", l.tzdk);
            setNum(TUDM, "ZNK", l.tznk);
            setNum(TUDM, "NKG", l.tnkg);
            if (l.tznk == 0)
                clearReceiptMarks(TUDM);
            TUDM->Post();
        }
        if (!lines.empty() && TTOK->Locate(QStringLiteral("STCD"), lines.back().stcd)) {
            TTOK->Edit();
            setNum(TTOK, "KSZ", num(TTOK, "TKSZ"));
            TTOK->Post();
            restoredBalance = num(TTOK, "KSZ");
        }
        tx.Commit();
    } catch (const LinesChanged &changed) {
        Beep();
        ShowWarning(QStringLiteral("伝票No. %1 の明細が他で変更されています。読込み直して下さい。").arg(qint64(changed.dno)));
        return;
    } catch (const db::ERecordLocked &) {
        Beep();
        ShowWarning(QStringLiteral("伝票の明細が他で使用中です。読込み直して下さい。"));
        return;
    }
    for (TTable *t : {TUDM, TUDH, TTOK, TNKN})
        t->Close();

    TNkSk->DisableControls();
    {
        db::TTransaction tx({TNkSk});
        for (const WorkLine &l : lines) {
            if (l.tnkk == 0)
                continue;
            TNkSk->GotoBookmark(l.row);
            TNkSk->Edit();
            setNum(TNkSk, "ZDK", l.tzdk);
            setNum(TNkSk, "ZNK", l.tznk);
            setNum(TNkSk, "NKG", l.tnkg);
            setNum(TNkSk, "NKK", l.tnkk);
            setNum(TNkSk, "FF5_1", 0);
            if (l.tznk == 0)
                clearReceiptMarks(TNkSk);
            TNkSk->Post();
        }
        tx.Commit();
    }
    TNkSk->EnableControls();
    setConditions({{"NKG", num(TSSL, "TNKG")}});
    SHZanCalc();
    GokSumCalc();
    if (restoredBalance)
        showListedBalance(lines.back().stcd, *restoredBalance);
}

void TSeiFrm2::KSZALLCalc()
{
    for (TSTK->First(); !TSTK->Eof(); TSTK->Next()) {
        const db::TBookmark row = TSTK->GetBookmark();
        TokFilter();
        SHZanCalc();
        KakteiCalc();
        TSTK->GotoBookmark(row);
    }
}
