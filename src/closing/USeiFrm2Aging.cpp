// Page 2 "債権管理": the open balances of unclosed credit-sales lines per billing customer in
// six age buckets counted back from the reference date, the footer and the print.
#include "closing/USeiFrm2.h"
#include "closing/USeiFrm2Fields.h"

#include "core/data/UDatAte.h"
#include "core/util/Func.h"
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
    setSql({"SELECT", "D.STCD,D.NAM AS TNA,D.KSZ,D1.*, D2.*", "FROM", "\"q71tokdt.DB\" D,", "\"q72udhdt.DB\" D1,",
            "\"q72udmdt.DB\" D2", "WHERE", "(D.TCD   = D1.TCD )", "AND (D1.DID  = D2.DID )", "AND (D.KSZ <> 0      )",
            "AND (D1.DP4 <> 0      )", "AND ((D2.CCL <> '*')", "OR (D2.CCL IS NULL  ))", "AND (D.STCD >=:CTCDF  )",
            "AND (D.STCD <=:CTCDT  )", "AND (D1.DTE <=:CSKD   )", "ORDER BY", "D.STCD,D1.DTE"});
    Query1->ParamByName(QStringLiteral("CTCDF"))->SetAsString(from);
    Query1->ParamByName(QStringLiteral("CTCDT"))->SetAsString(to);
    Query1->ParamByName(QStringLiteral("CSKD"))->SetAsDate(reference);
    copyQueryInto(Table1);

    setSql({"SELECT", "STCD,TNA,0 AS KSZ,0 AS MT1,0 AS MT2,", "0 AS MT3,0 AS MT4,0 AS MT5,0 AS MT6", "FROM",
            "\"Sei2tmp2.DB\"", "WHERE", "WKS = :CWKS", "GROUP BY", "STCD,TNA", "ORDER BY", "STCD"});
    Query1->ParamByName(QStringLiteral("CWKS"))->SetAsString(workstationOf(session_));
    copyQueryInto(TSAI);

    // The six sums of every billing code in one grouped statement over its lines; each code's
    // sums go to its first row (a code whose lines carry two names keeps zeros on the other).
    const closing::AgingBounds b = closing::agingBounds(reference);
    setSql({"SELECT", "STCD,", "SUM(CASE WHEN DTE > :P1 THEN ZDK ELSE 0 END) AS MT1,",
            "SUM(CASE WHEN (DTE <= :P1) AND (DTE > :P3) THEN ZDK ELSE 0 END) AS MT2,",
            "SUM(CASE WHEN (DTE <= :P3) AND (DTE > :P6) THEN ZDK ELSE 0 END) AS MT3,",
            "SUM(CASE WHEN (DTE <= :P6) AND (DTE > :P9) THEN ZDK ELSE 0 END) AS MT4,",
            "SUM(CASE WHEN (DTE <= :P9) AND (DTE > :PY) THEN ZDK ELSE 0 END) AS MT5,",
            "SUM(CASE WHEN (DTE > :PY) THEN 0 ELSE ZDK END) AS MT6", "FROM", "\"Sei2tmp2.DB\"", "WHERE",
            "WKS = :CWKS", "GROUP BY", "STCD"});
    Query1->ParamByName(QStringLiteral("CWKS"))->SetAsString(workstationOf(session_));
    const std::pair<const char *, QDate> bounds[] = {{"P1", b.p1}, {"P3", b.p3}, {"P6", b.p6}, {"P9", b.p9}, {"PY", b.py}};
    for (const auto &[name, day] : bounds)
        Query1->ParamByName(QLatin1String(name))->SetAsDate(dateToDateTime(day));
    QHash<QString, std::array<double, 6>> sums;
    for (Query1->Open(); !Query1->Eof(); Query1->Next()) {
        std::array<double, 6> &s = sums[Query1->Fields(0)->AsString()];
        for (int i = 0; i < 6; ++i)
            s[size_t(i)] = Query1->Fields(i + 1)->AsFloat();
    }
    Query1->Close();

    db::TTransaction tx({TSAI});
    for (TSAI->First(); !TSAI->Eof(); TSAI->Next()) {
        const auto it = sums.constFind(str(TSAI, "STCD"));
        if (it == sums.constEnd())
            continue;
        TSAI->Edit();
        long double total = 0;
        for (int i = 0; i < 6; ++i) {
            TSAI->FieldByName(QStringLiteral("MT%1").arg(i + 1))->SetAsFloat((*it)[size_t(i)]);
            total += (*it)[size_t(i)];
        }
        TSAI->FieldByName(QStringLiteral("KSZ"))->SetAsFloat(double(total));
        TSAI->Post();
        sums.erase(it);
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
