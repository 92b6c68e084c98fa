// Line amounts, tax, parcel count, user formulas and the slip totals.
#include "slips/UInpFrm.h"

#include "core/util/Func.h"
#include "core/util/FuncFormula.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Messages.h"
#include "slips/AmountRounding.h"
#include "slips/CurrentLine.h"
#include "slips/SlipAmounts.h"

#include <cmath>

using namespace zev;
using namespace UInpFrm;

namespace {

// Reads through the table's cursor, so the same call names another line's field once a loop moves
// on.
db::TField *line(const char *f) { return MTable->FieldByName(QString::fromLatin1(f)); }
db::TField *head(const char *f) { return HTable->FieldByName(QString::fromLatin1(f)); }

// The tax rate of a slip date: the new rate from its change date on, else the old one.
long double ratePercent(TDateTime date)
{
    // Without an open company record the rate is 0, so amounts are worked out at zero percent
    // rather than failing.
    if (!CompanyTable || !CompanyTable->Active() || CompanyTable->IsEmpty())
        return 0;
    // The change date itself already counts as new: a slip dated on SZF takes SZ2, one dated the
    // day before takes SZ1.
    const bool newRate = date >= CompanyTable->FieldByName(QStringLiteral("SZF"))->AsDateTime();
    return CompanyTable->FieldByName(newRate ? QStringLiteral("SZ2") : QStringLiteral("SZ1"))->AsFloat();
}

// Only the first character is compared, so a mark with more text after it still counts as exempt.
bool taxExempt(const QString &mark) { return mark.startsWith(QStringLiteral("非")); }

// Runs the numbered formulas of a settings section on a table.
void runFormulas(TIniGT *ini, const QString &section, db::TDataSet *table)
{
    // CalcQT is the highest number tried, not the count of formulas: with CalcQT 3 and Calc2
    // empty, Calc1 and Calc3 still run.
    const int count = ini->ReadInteger(section, QStringLiteral("CalcQT"), 0);
    for (int n = 1; n <= count; ++n) {
        const QString key = QStringLiteral("Calc") + QString::number(n);
        const QString formula = ini->ReadString(section, key, QString());
        if (formula.isEmpty())
            continue;
        Func::CalcFormula(QStringLiteral("DatUri"), table, formula, ini->ReadInteger(section, key + QStringLiteral("Rnd"), 9));
    }
}

} // namespace

// Recomputes the current line from its stored fields and posts it. The header must hold the slip,
// since its DP1, DP2, DP4 and date steer the result.
void TInpFrm::KINCalc()
{
    if (!CurrentLine::present() || !HTable || HTable->IsEmpty())
        return;
    CurrentLine::edit();
    ControlsSuspended suspended(MTable);
    const int dp1 = head("DP1")->AsInteger();
    // Such slips carry no amounts. DGKCalc makes the same test for the header totals, so the two
    // conditions must stay alike.
    if (head("DP2")->AsInteger() == 2 || dp1 == 3) {
        for (const char *f : {"UTK", "KIN", "UK2", "KN2"})
            line(f)->SetAsFloat(0);
        MTable->Post();
        return;
    }
    try {
        const TDateTime slipDate = head("DTE")->AsDateTime();
        const long double qtyBefore = line("QTY")->AsFloat();
        // With DP1 other than 0, a quantity of zero or less is never complete. With DP1 0 it goes
        // on to the else branch, where nothing remaining means complete.
        if (dp1 != 0 && !(qtyBefore > 0)) {
            line("KND")->Clear();
            line("KNS")->SetAsInteger(0);
        } else {
            // QTY 10 with SKQ 4 leaves 6, so the line stays open; SKQ 12 gives -2, which is raised
            // to 0 and counts as complete.
            long double remaining = qtyBefore - (long double)line("SKQ")->AsFloat();
            if (remaining < 0)
                remaining = 0;
            line("MNQ")->SetAsFloat(double(remaining));
            if (remaining != 0) {
                line("KND")->Clear();
                line("KNS")->SetAsInteger(0);
            } else {
                // A completion date on or after the slip date is kept, so recalculating a finished
                // line does not move it to today.
                if (line("KND")->IsNull() || slipDate > line("KND")->AsDateTime())
                    line("KND")->SetAsDateTime(Date());
                line("KNS")->SetAsInteger(1);
            }
        }
        // Must come after the remaining quantity and before the amounts: MNQ keeps the quantity as
        // entered, while lineAmountInputs reads the zero set here.
        if (IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("在庫Type"), 0) == 1 && line("HKO")->AsFloat() == 0)
            line("QTY")->SetAsFloat(0);

        const LineAmounts a = lineAmounts(lineAmountInputs());
        for (const auto &[f, v] : a.rounded())
            line(f)->SetAsFloat(double(v));
        line("GKN")->SetAsFloat(double(a.cost));
        line("ARK")->SetAsFloat(double(a.profit));
        if (a.kin != 0) {
            line("ARR")->SetAsFloat(double(a.margin));
            // The warning only informs; the line is still posted below.
            if (dp1 == 1 && a.margin < 0) {
                ui::Beep();
                ui::ShowWarning(QStringLiteral("原価割れしています"));
            }
        }
        // With kin 1000 and NKG 300, ZDK becomes 700.
        if (dp1 == 1 && IniGT3->ReadInteger(QStringLiteral("NETDIR"), QStringLiteral("請求ﾀｲﾌﾟ"), 1) == 2)
            line("ZDK")->SetAsFloat(double(a.kin - (long double)line("NKG")->AsFloat()));
        MTable->Post();
    } catch (const AmountOutOfRange &) {
        // Drops the line's unposted changes, the completion fields included, and passes the error
        // on, which also ends a SaiKeisan run before its totals.
        MTable->Cancel();
        throw;
    }
}

LineAmountInputs TInpFrm::lineAmountInputs() const
{
    LineAmountInputs in;
    in.qty = line("QTY")->AsFloat();
    in.utk = line("UTK")->AsFloat();
    in.uk2 = line("UK2")->AsFloat();
    in.stk = line("STK")->AsFloat();
    in.lineExempt = taxExempt(line("ZKB")->AsString());
    in.negate = (head("DP4")->AsInteger() == 2 || head("DP4")->AsInteger() == 3) && returnsNegative();
    // The rate follows the slip's date, not today's, so an old slip recalculated later is judged
    // by its own date.
    in.ratePercent = ratePercent(head("DTE")->AsDateTime());
    in.taxClass = partnerInteger(QStringLiteral("ZKB"));
    // Lines round by SSU0 and HSR0; the slip totals in DGKCalc use SSU1 and HSR1.
    in.roundingUnit = partnerInteger(QStringLiteral("SSU0"));
    in.roundingMode = partnerInteger(QStringLiteral("HSR0"));
    return in;
}

int TInpFrm::partnerInteger(const QString &field) const
{
    // Callers cannot tell a missing partner from a stored 0; both follow the class or mode
    // numbered 0.
    if (!PartnerTable || !PartnerTable->Active() || PartnerTable->IsEmpty())
        return 0;
    return PartnerTable->FieldByName(field)->AsInteger();
}

void TInpFrm::KGTCalc()
{
    if (!HTable || HTable->IsEmpty())
        return;
    // With the parcel setting off the slip counts as one parcel. With it on, HKO is summed: lines
    // of 2, 0 and 3 give 5, and a slip without lines gives 0.
    double parcels = 1;
    if (IniGT1->ReadBool(HeaderSection, QStringLiteral("個口計算_Visible"), true)) {
        parcels = 0;
        LinePositionKept kept(MTable);
        for (MTable->First(); !MTable->Eof(); MTable->Next())
            parcels += line("HKO")->AsFloat();
    }
    PostHeader([&] { head("KGT")->SetAsFloat(parcels); });
}

void TInpFrm::HCalc()
{
    if (HTable && !HTable->IsEmpty())
        runFormulas(IniGT1, HeaderSection, HTable);
}

void TInpFrm::MCalc()
{
    if (CurrentLine::present())
        runFormulas(IniGT1, GridSection, MTable);
}

void TInpFrm::DGKCalc()
{
    if (!HTable || !HTable->Active() || HTable->IsEmpty() || !MTable)
        return;
    ControlsSuspended suspended(MTable);
    // Only the amounts are zeroed here; the header's KND and KNS stay as they were.
    if (head("DP2")->AsInteger() == 2 || head("DP1")->AsInteger() == 3) {
        PostHeader([] {
            for (const char *f : {"DUK", "DSZ", "DGK", "DU2", "DZ2", "DG2", "GGK", "AGK", "AGR"})
                head(f)->SetAsFloat(0);
        });
        return;
    }
    SlipSums sums;
    {
        // The inner block ends the position keeper before the header is posted and DispH refreshes
        // the form.
        LinePositionKept kept(MTable);
        for (MTable->First(); !MTable->Eof(); MTable->Next()) {
            SlipLineFigures l;
            l.kin = line("KIN")->AsFloat();
            l.kn2 = line("KN2")->AsFloat();
            l.shz = line("SHZ")->AsFloat();
            l.sh2 = line("SH2")->AsFloat();
            l.sgk = line("SGK")->AsFloat();
            l.sg2 = line("SG2")->AsFloat();
            l.gkn = line("GKN")->AsFloat();
            l.ark = line("ARK")->AsFloat();
            l.exempt = taxExempt(line("ZKB")->AsString());
            l.complete = line("KNS")->AsInteger() != 0;
            l.qty = line("QTY")->AsFloat();
            // A line without a completion date passes 0 in its place.
            l.knd = line("KND")->IsNull() ? 0 : line("KND")->AsDateTime();
            sums.add(l);
        }
    }
    const SlipTotals t = slipTotals(sums, ratePercent(head("DTE")->AsDateTime()), partnerInteger(QStringLiteral("ZKB")),
                                    partnerInteger(QStringLiteral("SSU1")), partnerInteger(QStringLiteral("HSR1")));
    PostHeader([&] {
        head("DUK")->SetAsFloat(double(t.duk));
        head("DSZ")->SetAsFloat(double(t.dsz));
        head("DGK")->SetAsFloat(double(t.dgk));
        head("DU2")->SetAsFloat(double(t.du2));
        head("DZ2")->SetAsFloat(double(t.dz2));
        head("DG2")->SetAsFloat(double(t.dg2));
        head("GGK")->SetAsFloat(double(t.ggk));
        head("AGK")->SetAsFloat(double(t.agk));
        if (t.hasMargin)
            head("AGR")->SetAsFloat(double(t.agr));
        // A single open line keeps the whole slip open and clears its date; otherwise the slip
        // takes the latest date among its lines.
        if (sums.allComplete) {
            head("KND")->SetAsDateTime(sums.latestKnd);
            head("KNS")->SetAsInteger(1);
        } else {
            head("KND")->Clear();
            head("KNS")->SetAsInteger(0);
        }
    });
    // Runs after the post so that the form shows the new totals; DispH puts the header back into
    // edit state at its end.
    DispH();
}

void TInpFrm::SaiKeisan()
{
    if (!HTable || !HTable->Active() || HTable->IsEmpty())
        return;
    // Order matters: header formulas first, then each line's formulas before its amounts, so
    // KINCalc reads what they left, and the totals last, from posted lines.
    HCalc();
    for (MTable->First(); !MTable->Eof(); MTable->Next()) {
        MCalc();
        KINCalc();
    }
    DGKCalc();
}

void TInpFrm::SpeedButton27Click(QObject *) { SaiKeisan(); }
