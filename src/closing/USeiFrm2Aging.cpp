// Page 2 "債権管理": the open balances of unclosed credit-sales lines per billing customer in
// six age buckets counted back from the reference date, the footer and the print.
#include "closing/USeiFrm2.h"
#include "closing/USeiFrm2Fields.h"

#include "core/data/UDatAte.h"
#include "core/data/WorkTables.h"
#include "core/data/WorkTables.h"
#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/PlacedRows.h"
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

namespace {

// The aging's lines: credit lines (not cash) dated up to the reference date, not closed by
// hand, of customers in the code range whose stored balance is not 0.
const char *const kAgingLines[] = {"FROM", "\"q71tokdt.DB\" D,", "\"q72udhdt.DB\" D1,", "\"q72udmdt.DB\" D2",
                                   "WHERE", "(D.TCD   = D1.TCD )", "AND (D1.DID  = D2.DID )", "AND (D.KSZ <> 0      )",
                                   "AND (D1.DP4 <> 0      )", "AND ((D2.CCL <> '*')", "OR (D2.CCL IS NULL  ))",
                                   "AND (D.STCD >=:CTCDF  )", "AND (D.STCD <=:CTCDT  )", "AND (D1.DTE <=:CSKD   )"};

} // namespace

void TSeiFrm2::setAgingSql(std::initializer_list<const char *> select, std::initializer_list<const char *> rest)
{
    setSql(select);
    for (const char *line : kAgingLines)
        Query1->SQL().Add(QString::fromUtf8(line));
    for (const char *line : rest)
        Query1->SQL().Add(QString::fromUtf8(line));
    Query1->ParamByName(QStringLiteral("CTCDF"))->SetAsString(condition("TCDF").toString());
    Query1->ParamByName(QStringLiteral("CTCDT"))->SetAsString(condition("TCDT").toString());
    Query1->ParamByName(QStringLiteral("CSKD"))->SetAsDate(agingReference());
}

QDate TSeiFrm2::agingReference() const
{
    return dateTimeToDate(TSSL->FieldByName(QStringLiteral("SKD"))->AsDateTime());
}

void TSeiFrm2::SAIRead()
{
    // The aging's lines are summed where they lie, by one statement grouped by billing code in
    // the order of the customers' code index: a row per code with its six bucket sums, their
    // total and its first customer name. The line table has no reader besides these sums, so
    // it is only emptied of this workstation's previous lines instead of receiving every
    // selected line with all its columns (a million rows in a large folder, many times the
    // sums' cost). A settled line still counts as selected: its code gets a row, adding 0.
    emptyWorkTable(*Table1);
    // A line without an open balance adds 0 (no sum is left empty).
    setAgingSql({"SELECT", "D.STCD,MIN(D.NAM) AS TNA,", "SUM(CASE WHEN D2.ZDK IS NULL THEN 0 ELSE D2.ZDK END) AS KSZ,",
                 "SUM(CASE WHEN (D1.DTE > :P1) AND (D2.ZDK IS NOT NULL) THEN D2.ZDK ELSE 0 END) AS MT1,",
                 "SUM(CASE WHEN (D1.DTE <= :P1) AND (D1.DTE > :P3) AND (D2.ZDK IS NOT NULL) THEN D2.ZDK ELSE 0 END) AS MT2,",
                 "SUM(CASE WHEN (D1.DTE <= :P3) AND (D1.DTE > :P6) AND (D2.ZDK IS NOT NULL) THEN D2.ZDK ELSE 0 END) AS MT3,",
                 "SUM(CASE WHEN (D1.DTE <= :P6) AND (D1.DTE > :P9) AND (D2.ZDK IS NOT NULL) THEN D2.ZDK ELSE 0 END) AS MT4,",
                 "SUM(CASE WHEN (D1.DTE <= :P9) AND (D1.DTE > :PY) AND (D2.ZDK IS NOT NULL) THEN D2.ZDK ELSE 0 END) AS MT5,",
                 "SUM(CASE WHEN (D1.DTE <= :PY) AND (D2.ZDK IS NOT NULL) THEN D2.ZDK ELSE 0 END) AS MT6"},
                {"GROUP BY", "D.STCD", "ORDER BY", "D.STCD"});
    const closing::AgingBounds b = closing::agingBounds(agingReference());
    const std::pair<const char *, QDate> bounds[] = {{"P1", b.p1}, {"P3", b.p3}, {"P6", b.p6}, {"P9", b.p9}, {"PY", b.py}};
    for (const auto &[name, day] : bounds)
        Query1->ParamByName(QLatin1String(name))->SetAsDate(dateToDateTime(day));
    copyQueryInto(TSAI);
    addOtherCustomerNames();
    TSAI->First();
}

// A billing code whose lines carry several customer names (head office and branches) gets a
// row per name, in name order: the code's sums stay on the first, the others show zeros. Only a
// code that several customers in the range share can have them; each such code's names are
// read on their own and placed after its row (rows of one copy lie far enough apart).
void TSeiFrm2::addOtherCustomerNames()
{
    setSql({"SELECT", "D.STCD", "FROM", "\"q71tokdt.DB\" D", "WHERE", "(D.KSZ <> 0)", "AND (D.STCD >=:CTCDF)",
            "AND (D.STCD <=:CTCDT)", "GROUP BY", "D.STCD", "HAVING", "COUNT(*) > 1"});
    Query1->ParamByName(QStringLiteral("CTCDF"))->SetAsString(condition("TCDF").toString());
    Query1->ParamByName(QStringLiteral("CTCDT"))->SetAsString(condition("TCDT").toString());
    QHash<QString, std::pair<qint64, qint64>> rowOf; // a shared code's row: id and position
    for (Query1->Open(); !Query1->Eof(); Query1->Next())
        rowOf.insert(Query1->Fields(0)->AsString(), {-1, 0});
    Query1->Close();
    if (rowOf.isEmpty())
        return;
    const QString workstation = workstationOf(session_);
    db::forEachPlacedRow(*TSAI, kWorkstationField, workstation, {QStringLiteral("STCD")},
                         [&](qint64 id, qint64 pos, const QVariantList &values) {
                             const auto it = rowOf.find(values[0].toString());
                             if (it != rowOf.end() && it->first < 0)
                                 *it = {id, pos};
                         });
    db::TTransaction tx({TSAI});
    {
        db::PlacedRowWriter writer(*TSAI);
        for (auto it = rowOf.cbegin(); it != rowOf.cend(); ++it) {
            const auto [id, pos] = it.value();
            if (id < 0)
                continue;
            setAgingSql({"SELECT", "D.NAM"}, {"AND (D.STCD = :CODE)", "GROUP BY", "D.NAM", "ORDER BY", "D.NAM"});
            Query1->ParamByName(QStringLiteral("CODE"))->SetAsString(it.key());
            QVariantList names;
            for (Query1->Open(); !Query1->Eof(); Query1->Next())
                names << Query1->Fields(0)->Value();
            Query1->Close();
            if (names.size() < 2)
                continue;
            writer.update(id, pos, {{QStringLiteral("TNA"), names[0]}});
            for (qsizetype i = 1; i < names.size(); ++i) {
                db::FieldValues row{{QStringLiteral("STCD"), it.key()}, {QStringLiteral("TNA"), names[i]},
                                    {QStringLiteral("KSZ"), 0.0}, {kWorkstationField, workstation}};
                for (int m = 1; m <= 6; ++m)
                    row.emplace_back(QStringLiteral("MT%1").arg(m), 0.0);
                writer.insert(pos + i, row);
            }
        }
    }
    tx.Commit();
    TSAI->Refresh();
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
