// Estimate amounts: the user formulas of the settings file, each line's amount, tax and gross
// profit, and the estimate totals by the customer's tax class, rounding unit and mode.
#include "slips/UMitFrm.h"

#include "core/data/UDatMit.h"
#include "core/util/Func.h"
#include "core/util/FuncFormula.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Messages.h"
#include "slips/AmountRounding.h"

using namespace zev;
using namespace UMitFrm;

namespace {

using Amount = long double;

// A null, closed or empty data set counts as 0. Without a customer record, for example, the tax
// class, rounding unit and mode all read as 0.
Amount num(db::TDataSet *t, const char *field)
{
    if (!t || !t->Active() || t->IsEmpty())
        return 0;
    return t->FieldByName(QString::fromLatin1(field))->AsFloat();
}

// Cuts off decimals toward zero: 1.9 becomes 1.
int whole(db::TDataSet *t, const char *field) { return static_cast<int>(num(t, field)); }

// Only a leading 非 exempts a line; a blank ZKB is taxed.
bool taxExempt(db::TDataSet *line)
{
    return line->FieldByName(QStringLiteral("ZKB"))->AsString().startsWith(QStringLiteral("非"));
}

// The rate in percent of the estimate's date: the new one from its change date on.
Amount ratePercent()
{
    db::TTable *company = DatMit->TJSA;
    const TDateTime date = HTable->FieldByName(QStringLiteral("DTE"))->AsDateTime();
    // The change date itself already has the new rate. Without a company record the old-rate
    // branch is taken and num turns it into 0.
    const bool newRate = company->Active() && !company->IsEmpty()
                         && date >= company->FieldByName(QStringLiteral("SZF"))->AsDateTime();
    return num(company, newRate ? "SZ2" : "SZ1");
}

// Formulas run in number order, which matters where one uses a field that another fills. Empty
// entries are skipped, and without CalcQT none run.
void runFormulas(TIniGT *ini, const QString &section, db::TDataSet *target)
{
    const int count = ini->ReadInteger(section, QStringLiteral("CalcQT"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString formula = ini->ReadString(section, QStringLiteral("Calc%1").arg(i), QString());
        if (!formula.isEmpty())
            Func::CalcFormulaMit(QStringLiteral("MitFrm"), target, formula);
    }
}

// Controls of a data set off for the scope, back on however it ends.
struct ControlsOff {
    explicit ControlsOff(db::TDataSet *t) : t(t) { t->DisableControls(); }
    ~ControlsOff() { t->EnableControls(); }
    db::TDataSet *t;
};

} // namespace

void TMitFrm::HCalc() { runFormulas(IniGT1, HeaderSection, HTable); }

void TMitFrm::MCalc()
{
    if (EstimateHasLines())
        runFormulas(IniGT1, GridSection, MTable);
}

// Works on the current line and posts it. UTK and UK2 are calculated side by side into KIN, SHZ,
// SGK and KN2, SH2, SG2; only the UTK side enters the profit.
void TMitFrm::KINCalc()
{
    if (!EstimateHasLines())
        return;
    db::TTable *customer = DatMit->TTOK;
    MTable->Edit();
    ControlsOff off(MTable);
    const Amount percent = ratePercent();
    // A rate of 0 counts as 5 percent here.
    const Amount rate = percent == 0 ? 0.05L : percent / 100;
    const Amount qty = num(MTable, "QTY");
    const Amount a = qty * num(MTable, "UTK");
    const Amount b = qty * num(MTable, "UK2");
    Amount t = 0, t2 = 0, s = a, s2 = b;
    // Tax is put on the line only for class 0 or below. Quantity 3 at 150 and 5 percent gives a =
    // 450, t = 22.5 and s = 472.5 before rounding; otherwise t stays 0 and s equals a.
    if (whole(customer, "ZKB") <= 0 && !taxExempt(MTable)) {
        t = a * rate;
        t2 = b * rate;
        s = a + t;
        s2 = b + t2;
    }
    const int unit = whole(customer, "SSU0");
    const int mode = amountRoundingMode(whole(customer, "HSR0"), a);
    Amount rounded[6];
    // All six values are rounded before a field is written. If one is out of range, the edit is
    // cancelled and the exception goes on, which also ends SaiKeisan before its totals.
    try {
        const Amount values[6] = {a, b, t, t2, s, s2};
        for (int i = 0; i < 6; ++i)
            rounded[i] = roundAmountByUnit(values[i], unit, mode);
    } catch (const AmountOutOfRange &) {
        MTable->Cancel();
        throw;
    }
    const char *const fields[6] = {"KIN", "KN2", "SHZ", "SH2", "SGK", "SG2"};
    for (int i = 0; i < 6; ++i)
        MTable->FieldByName(QString::fromLatin1(fields[i]))->SetAsFloat(double(rounded[i]));
    const Amount cost = qty * num(MTable, "STK");
    const Amount kin = rounded[0];
    MTable->FieldByName(QStringLiteral("GKN"))->SetAsFloat(double(cost));
    const Amount profit = kin - cost;
    MTable->FieldByName(QStringLiteral("ARK"))->SetAsFloat(double(profit));
    bool loss = false;
    if (kin != 0) {
        // The margin is tested, not the profit, so a negative line is judged rightly: amount -450
        // and cost -300 give profit -150 but a margin of +33 percent.
        const Amount margin = profit / kin * 100;
        MTable->FieldByName(QStringLiteral("ARR"))->SetAsFloat(double(margin));
        loss = margin < 0;
    }
    MTable->Post();
    if (loss) {
        ui::Beep();
        ui::ShowWarning(QStringLiteral("原価割れしています"));
    }
}

void TMitFrm::DGKCalc()
{
    if (!HTable || !HTable->Active() || HTable->IsEmpty())
        return;
    db::TTable *customer = DatMit->TTOK;
    const db::TBookmark here = MTable->GetBookmark();
    // The line and the display come back however the totals end.
    struct Restore {
        TMitFrm *form;
        db::TBookmark here;
        ~Restore()
        {
            // Nothing may escape from here: a destructor that throws ends the program.
            try {
                if (MTable->BookmarkValid(here))
                    MTable->GotoBookmark(here);
            } catch (const std::exception &) {
            }
            MTable->EnableControls();
            form->DispH();
        }
    } restore{this, here};
    MTable->DisableControls();

    const Amount rate = ratePercent() / 100;
    Amount kin = 0, kn2 = 0, shz = 0, sh2 = 0, sgk = 0, sg2 = 0, gkn = 0, ark = 0, taxable = 0, taxable2 = 0;
    for (MTable->First(); !MTable->Eof(); MTable->Next()) {
        kin += num(MTable, "KIN");
        kn2 += num(MTable, "KN2");
        shz += num(MTable, "SHZ");
        sh2 += num(MTable, "SH2");
        sgk += num(MTable, "SGK");
        sg2 += num(MTable, "SG2");
        gkn += num(MTable, "GKN");
        ark += num(MTable, "ARK");
        if (!taxExempt(MTable)) {
            taxable += num(MTable, "KIN");
            taxable2 += num(MTable, "KN2");
        }
    }
    const int taxClass = whole(customer, "ZKB");
    // Above class 0 the tax comes from the taxable sum, not from the lines: three lines of 150 at
    // 5 percent give 450 * 0.05 = 22.5, rounded once.
    if (taxClass > 0) {
        shz = taxable * rate;
        sh2 = taxable2 * rate;
    }
    const int unit = whole(customer, "SSU1");
    const int mode = amountRoundingMode(whole(customer, "HSR1"), kin);
    Amount goods = roundAmountByUnit(kin, unit, mode), tax = roundAmountByUnit(shz, unit, mode);
    Amount goods2 = roundAmountByUnit(kn2, unit, mode), tax2 = roundAmountByUnit(sh2, unit, mode);
    Amount grand = roundAmountByUnit(sgk, unit, mode), grand2 = roundAmountByUnit(sg2, unit, mode);
    // Class 0 keeps the rounded sum of the lines' SGK. Class 1 adds the rounded parts, so the
    // total matches the two figures shown; higher classes carry no tax.
    if (taxClass == 1) {
        grand = goods + tax;
        grand2 = goods2 + tax2;
    } else if (taxClass != 0) {
        tax = tax2 = 0;
        grand = goods;
        grand2 = goods2;
    }
    HTable->Edit();
    const auto set = [](const char *f, Amount v) { HTable->FieldByName(QString::fromLatin1(f))->SetAsFloat(double(v)); };
    set("DUK", goods);
    set("DSZ", tax);
    set("DGK", grand);
    set("DU2", goods2);
    set("DZ2", tax2);
    set("DG2", grand2);
    set("GGK", Amount(Func::RoundByMode(1, gkn)));
    const Amount profit = Amount(Func::RoundByMode(1, ark));
    set("AGK", profit);
    // The second factor of 100 keeps two decimals through the rounding: 150 / 450 is 3333.33
    // before it and about 33.33 after.
    if (goods != 0)
        set("AGR", Amount(Func::RoundByMode(1, profit / goods * 100 * 100)) / 100);
    HTable->Post();
}

// The order matters: MCalc may change fields that KINCalc reads, and DGKCalc adds up the amounts
// KINCalc has posted.
void TMitFrm::SaiKeisan()
{
    HCalc();
    if (EstimateHasLines())
        for (MTable->First(); !MTable->Eof(); MTable->Next()) {
            MCalc();
            KINCalc();
        }
    DGKCalc();
}

void TMitFrm::SpeedButton3Click(QObject *) { SaiKeisan(); }
