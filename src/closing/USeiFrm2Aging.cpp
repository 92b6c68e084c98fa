// Page 2 "債権管理": the open balances of unclosed credit-sales lines per billing customer in
// six age buckets counted back from the reference date, the footer and the print.
#include "closing/USeiFrm2.h"
#include "closing/USeiFrm2Fields.h"

#include "core/data/UDatAte.h"
#include "core/data/WorkTables.h"
#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ui/Events.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"

#include <QHash>

#include <array>

using namespace zev;
using namespace zev::ui;
using db::TTable;
using namespace zev::closing::sei2;

namespace zev::closing {

AgingBounds agingBounds(const QDate &reference)
{
    AgingBounds b;
    QDate d = reference;
    for (int months = 1; months <= 9; ++months) {
        d = Func::PrevMonthDate(d);
        if (months == 1)
            b.p1 = d;
        else if (months == 3)
            b.p3 = d;
        else if (months == 6)
            b.p6 = d;
        else if (months == 9)
            b.p9 = d;
    }
    b.py = Func::PrevYearDate(reference);
    return b;
}

int agingBucket(const AgingBounds &b, const QDate &slipDate)
{
    if (slipDate > b.p1)
        return 0;
    if (slipDate > b.p3)
        return 1;
    if (slipDate > b.p6)
        return 2;
    if (slipDate > b.p9)
        return 3;
    if (slipDate > b.py)
        return 4;
    return 5;
}

} // namespace zev::closing

void TSeiFrm2::BitBtn2Click()
{
    Panel11->SetVisible(true);
    Panel11->raise();
    Panel11->repaint();
    ProcessMessages();
    TSAI->DisableControls();
    TUDM->Close();
    try {
        SAIRead();
        GokSumCalc2();
    } catch (...) {
        TSAI->EnableControls();
        Panel11->SetVisible(false);
        throw;
    }
    DBGrid3->SetDataSource(SSAI);
    GridSet();
    TSAI->First();
    TSAI->EnableControls();
    DBGrid3->SetFocus();
    Panel11->SetVisible(false);
}

void TSeiFrm2::SAIRead()
{
    const QString from = condition("TCDF").toString();
    const QString to = condition("TCDT").toString();
    const QDate reference = dateTimeToDate(TSSL->FieldByName(QStringLiteral("SKD"))->AsDateTime());
    // The credit lines up to the reference date are summed where they lie, by one grouped
    // statement: a row per billing code and customer name with its six bucket sums and their
    // total. The aging's line table has no reader besides these sums, so it is only emptied of
    // this workstation's previous lines instead of receiving every selected line with all its
    // columns (a million rows in a large folder, many times the sums' cost). A settled line
    // still counts as selected: it gives its code and name a row, adding 0.
    emptyWorkTable(*Table1);
    const closing::AgingBounds b = closing::agingBounds(reference);
    setSql({"SELECT", "D.STCD,D.NAM AS TNA,SUM(D2.ZDK) AS KSZ,",
            "SUM(CASE WHEN D1.DTE > :P1 THEN D2.ZDK ELSE 0 END) AS MT1,",
            "SUM(CASE WHEN (D1.DTE <= :P1) AND (D1.DTE > :P3) THEN D2.ZDK ELSE 0 END) AS MT2,",
            "SUM(CASE WHEN (D1.DTE <= :P3) AND (D1.DTE > :P6) THEN D2.ZDK ELSE 0 END) AS MT3,",
            "SUM(CASE WHEN (D1.DTE <= :P6) AND (D1.DTE > :P9) THEN D2.ZDK ELSE 0 END) AS MT4,",
            "SUM(CASE WHEN (D1.DTE <= :P9) AND (D1.DTE > :PY) THEN D2.ZDK ELSE 0 END) AS MT5,",
            "SUM(CASE WHEN (D1.DTE > :PY) THEN 0 ELSE D2.ZDK END) AS MT6", "FROM", "\"q71tokdt.DB\" D,",
            "\"q72udhdt.DB\" D1,", "\"q72udmdt.DB\" D2", "WHERE", "(D.TCD   = D1.TCD )", "AND (D1.DID  = D2.DID )",
            "AND (D.KSZ <> 0      )", "AND (D1.DP4 <> 0      )", "AND ((D2.CCL <> '*')", "OR (D2.CCL IS NULL  ))",
            "AND (D.STCD >=:CTCDF  )", "AND (D.STCD <=:CTCDT  )", "AND (D1.DTE <=:CSKD   )", "GROUP BY",
            "D.STCD,D.NAM", "ORDER BY", "D.STCD"});
    Query1->ParamByName(QStringLiteral("CTCDF"))->SetAsString(from);
    Query1->ParamByName(QStringLiteral("CTCDT"))->SetAsString(to);
    Query1->ParamByName(QStringLiteral("CSKD"))->SetAsDate(reference);
    const std::pair<const char *, QDate> bounds[] = {{"P1", b.p1}, {"P3", b.p3}, {"P6", b.p6}, {"P9", b.p9}, {"PY", b.py}};
    for (const auto &[name, day] : bounds)
        Query1->ParamByName(QLatin1String(name))->SetAsDate(dateToDateTime(day));
    copyQueryInto(TSAI);
    sumEachCodeOnItsFirstRow();
}

// A billing code whose lines carry two customer names has a row per name: the sums of the whole
// code go to its first row, the others show zeros. Only rows that change are written (a code of
// one name is already right, unless a sum came out empty).
void TSeiFrm2::sumEachCodeOnItsFirstRow()
{
    const char *fields[] = {"KSZ", "MT1", "MT2", "MT3", "MT4", "MT5", "MT6"};
    using Sums = std::array<double, 7>;
    QHash<QString, Sums> sums;
    for (TSAI->First(); !TSAI->Eof(); TSAI->Next()) {
        Sums &s = sums[str(TSAI, "STCD")];
        for (size_t i = 0; i < s.size(); ++i)
            s[i] += TSAI->FieldByName(QLatin1String(fields[i]))->AsFloat();
    }
    db::TTransaction tx({TSAI});
    for (TSAI->First(); !TSAI->Eof(); TSAI->Next()) {
        const auto it = sums.constFind(str(TSAI, "STCD"));
        const Sums wanted = it == sums.constEnd() ? Sums{} : *it;
        if (it != sums.constEnd())
            sums.erase(it);
        bool same = true;
        for (size_t i = 0; i < wanted.size(); ++i) {
            const db::TField *f = TSAI->FieldByName(QLatin1String(fields[i]));
            same = same && !f->IsNull() && f->AsFloat() == wanted[i];
        }
        if (same)
            continue;
        TSAI->Edit();
        for (size_t i = 0; i < wanted.size(); ++i)
            TSAI->FieldByName(QLatin1String(fields[i]))->SetAsFloat(wanted[i]);
        TSAI->Post();
    }
    tx.Commit();
    TSAI->First();
}

void TSeiFrm2::GokSumCalc2()
{
    std::array<long double, 7> sums{};
    const char *fields[] = {"KSZ", "MT1", "MT2", "MT3", "MT4", "MT5", "MT6"};
    if (!TSAI->Active())
        TSAI->Open();
    for (TSAI->First(); !TSAI->Eof(); TSAI->Next())
        for (size_t i = 0; i < 7; ++i)
            sums[i] += TSAI->FieldByName(QString::fromLatin1(fields[i]))->AsFloat();
    TSAI->First();
    TLabel *labels[] = {Label21, Label22, Label23, Label24, Label25, Label26, Label27};
    for (size_t i = 0; i < 7; ++i)
        showFooterValue(labels[i], double(sums[i]));
}

void TSeiFrm2::SpeedButton9Click()
{
    if (!TSAI->Active())
        TSAI->Open();
    printWith(TSAI, "Yobi18FN");
}
