// The project ledger's figures: the summary per project and the detail of one project, built
// into the work tables by queries copied with progress, and the side-by-side merge.
#include "masters/UDaiFrm.h"

#include "platform/ui/Events.h"
#include "core/UMenFrm.h"
#include "core/data/UDatDai.h"
#include "core/util/Func.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UProgressBar.h"

#include <QCoreApplication>

#include <optional>

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

// Gives an empty name when the menu form or its session does not exist yet, so callers need no
// check of their own.
QString menuSessionName() { return MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString(); }

// Closes the query before its text is replaced and puts it on the menu's session. Parameters have
// to be set after this call, and the database name is left as it was.
void setSql(db::TQuery *q, std::initializer_list<const char *> lines)
{
    q->Close();
    q->SetSessionName(menuSessionName());
    q->SQL().Clear();
    for (const char *line : lines)
        q->SQL().Add(QString::fromUtf8(line));
}

double number(db::TDataSet *t, const char *field) { return t->FieldByName(QString::fromLatin1(field))->AsFloat(); }

// Profit over sales in percent with two decimals, half away from zero; none for zero sales.
std::optional<double> margin(long double profit, long double sales)
{
    if (sales == 0)
        return std::nullopt;
    // The ratio is scaled by 10000 before rounding, so two decimals of the percentage survive:
    // profit 300 on sales 900 gives 3333.33, rounded to 3333, and returns 33.33.
    return double(Func::RoundByMode(1, profit / sales * 10000)) / 100.0;
}

void warnNoData()
{
    Beep();
    ShowWarning(QStringLiteral("データが、ありません!"));
}

// The columns of DaiUri.DB that take a purchase line beside each sales line.
const char *const kBesideColumns[] = {"HCD", "NAM", "KIK", "QTY", "UTK", "KIN", "TNA"};

} // namespace

// Expects Query1 to hold its SQL and parameters already. Query1 is closed again at the end, so the
// next statement can reuse it, and the target is left open for the caller to walk.
void TDaiFrm::copyInto(TTable *target, TProgressBar *bar)
{
    Query1->Open();
    PBatchMove1->SetSource(Query1);
    PBatchMove1->SetDestination(target);
    // Copy mode builds the target from the query's result, so the column list of the SELECT
    // decides which fields the work table has.
    PBatchMove1->SetMode(db::batCopy);
    PBatchMove1->OnProgress = [bar](qint64 done, qint64 total) {
        // At least 1, so an empty result does not give the bar a zero range.
        bar->SetMax(int(std::max<qint64>(1, total)));
        bar->SetPosition(int(done));
        ui::ProcessMessages();
    };
    PBatchMove1->Execute();
    // The handler holds a pointer to this call's bar; dropping it keeps a later batch move from
    // driving the wrong one.
    PBatchMove1->OnProgress = nullptr;
    Query1->Close();
    if (!target->Active())
        target->Open();
}

// Fills the summary in two passes: the sales query creates one row per project, then a walk over
// these rows adds the purchases, profit and margin and sums the totals for the condition row. The
// rows come from the sales query alone; purchases only complete projects that have a sales slip in
// the date range.
void TDaiFrm::BuildSummary()
{
    TTable *h = UDaiFrm::HTable;
    TTable *summary = DatDai->TSYK;
    // Dates never picked are the ones the pickers show.
    h->Edit();
    if (h->FieldByName(QStringLiteral("NDTF"))->IsNull())
        h->FieldByName(QStringLiteral("NDTF"))->SetAsDateTime(DateTimePicker1->Date());
    if (h->FieldByName(QStringLiteral("NDTT"))->IsNull())
        h->FieldByName(QStringLiteral("NDTT"))->SetAsDateTime(DateTimePicker2->Date());
    post();
    const QString from = h->FieldByName(QStringLiteral("NCDF"))->AsString();
    const QString to = h->FieldByName(QStringLiteral("NCDT"))->AsString();

    // Sales of the date range per project, every slip kind.
    setSql(Query1, {"SELECT", "D.NCD,D1.NAM,D1.KTNA AS TNA,", "SUM(D.DUK) AS UDG,", "SUM(D.DSZ) AS UZG,",
                    "0   AS SDG,", "0   AS SZG,", "0   AS AGK,", "100 AS AGR", "FROM", "\"q72udhdt.DB\" D,",
                    "\"q71nhndt.DB\" D1", "WHERE", "(D.NCD  = D1.NCD                  )", "AND (D.NCD  >=:NCDF)",
                    "AND (D.NCD  <=:NCDT)", "AND (D.DTE  >=:PDTF   )", "AND (D.DTE  <=:PDTT   )", "GROUP BY",
                    "D.NCD,D1.NAM,D1.KTNA", "ORDER BY", "D.NCD"});
    // Both code bounds are inclusive, so the same code in NCDF and NCDT selects a single project.
    Query1->ParamByName(QStringLiteral("NCDF"))->SetAsString(from);
    Query1->ParamByName(QStringLiteral("NCDT"))->SetAsString(to);
    Query1->ParamByName(QStringLiteral("PDTF"))->SetAsDate(h->FieldByName(QStringLiteral("NDTF"))->AsDateTime());
    Query1->ParamByName(QStringLiteral("PDTT"))->SetAsDate(h->FieldByName(QStringLiteral("NDTT"))->AsDateTime());
    copyInto(summary, ProgressBar1);

    // Purchases per project, whatever their date.
    db::TQuery purchases;
    setSql(&purchases, {"SELECT", "NCD,SUM(DUK) AS SDG,", "NCD,SUM(DSZ) AS SZG", "FROM", "\"q72sdhdt.DB\"",
                        "WHERE", "(NCD  >=:NCDF)", "AND (NCD  <=:NCDT)", "GROUP BY", "NCD", "ORDER BY", "NCD"});
    // A query created here has no database yet, and setSql only gives it the session.
    purchases.SetDatabaseName(QStringLiteral("ZEV"));
    purchases.ParamByName(QStringLiteral("NCDF"))->SetAsString(from);
    purchases.ParamByName(QStringLiteral("NCDT"))->SetAsString(to);
    purchases.Open();

    long double sales = 0, salesTax = 0, bought = 0, boughtTax = 0;
    // Keeps the grid from following the cursor through every row; First comes before
    // EnableControls below so that it reappears at the top.
    summary->DisableControls();
    for (summary->First(); !summary->Eof(); summary->Next()) {
        summary->Edit();
        const double udg = number(summary, "UDG");
        // The purchases are grouped by NCD, so there is at most one row to find for each code.
        if (purchases.Locate(QStringLiteral("NCD"), summary->FieldByName(QStringLiteral("NCD"))->AsString())) {
            const double sdg = number(&purchases, "SDG");
            summary->FieldByName(QStringLiteral("SDG"))->SetAsFloat(sdg);
            summary->FieldByName(QStringLiteral("SZG"))->SetAsFloat(number(&purchases, "SZG"));
            // Sales of 1500 against purchases of 1200 give a profit of 300 and a margin of 20.00.
            summary->FieldByName(QStringLiteral("AGK"))->SetAsFloat(udg - sdg);
            // Zero sales leave the row's margin as it came.
            if (const auto m = margin(udg - sdg, udg))
                summary->FieldByName(QStringLiteral("AGR"))->SetAsFloat(*m);
        } else {
            // Without purchases the whole sales amount is profit. SDG and SZG keep the 0 and AGR
            // the 100 that the sales query selected as constants.
            summary->FieldByName(QStringLiteral("AGK"))->SetAsFloat(udg);
        }
        summary->Post();
        sales += udg;
        salesTax += number(summary, "UZG");
        // Read back from the finished row, so a project without purchases adds 0.
        bought += number(summary, "SDG");
        boughtTax += number(summary, "SZG");
    }
    summary->First();
    summary->EnableControls();
    purchases.Close();

    h->Edit();
    // These three totals include tax, unlike the rows and the margin. Sales of 1000 plus 100 tax
    // and purchases of 600 plus 50 tax give 1100, 650 and 450, while the margin is 400 / 1000 =
    // 40.00.
    h->FieldByName(QStringLiteral("UDGG"))->SetAsFloat(double(sales + salesTax));
    h->FieldByName(QStringLiteral("SDGG"))->SetAsFloat(double(bought + boughtTax));
    h->FieldByName(QStringLiteral("AGKG"))->SetAsFloat(double((sales + salesTax) - (bought + boughtTax)));
    // The total margin on the pre-tax figures, like each row's.
    if (const auto m = margin(sales - bought, sales)) {
        h->FieldByName(QStringLiteral("AGRG"))->SetAsFloat(*m);
        h->FieldByName(QStringLiteral("USZG"))->SetAsFloat(double(salesTax));
        h->FieldByName(QStringLiteral("SSZG"))->SetAsFloat(double(boughtTax));
        post();
    } else {
        post();
        // Reached when the pre-tax sales add up to zero, which includes an empty result.
        warnNoData();
    }
    ProgressBar1->SetPosition(0);
    DBGrid1->SetFocus();
}

// Rebuilds both line tables for the one project in NCDF, then derives the totals from the copied
// lines. No date range applies here, so the sales can differ from the project's summary row.
void TDaiFrm::BuildDetail()
{
    TTable *h = UDaiFrm::HTable;
    post();
    const QString project = h->FieldByName(QStringLiteral("NCDF"))->AsString();

    // Sales lines with their slip's number and the line columns twice (the second set, "_1",
    // takes the purchases for the side-by-side print) and the partner name once more.
    setSql(Query1, {"SELECT", "D.TNA,D.DTE,D.DNO,D1.*,D1.*,D.TNA", "FROM", "\"q72udhdt.DB\" D,", "\"q72udmdt.DB\" D1",
                    "WHERE", "(D.DID  = D1.DID )", "AND (D.NCD  =:NCD)", "ORDER BY", "D.DTE,D1.MID"});
    Query1->ParamByName(QStringLiteral("NCD"))->SetAsString(project);
    copyInto(DatDai->TURI, ProgressBar2);
    setSql(Query1, {"SELECT", "D.SCD,D.GCD,D.TNA,D.DTE,D1.*", "FROM", "\"q72sdhdt.DB\" D,", "\"q72sdmdt.DB\" D1",
                    "WHERE", "(D.DID  = D1.DID )", "AND (D.NCD  =:NCD)", "ORDER BY", "D.DTE,D1.MID"});
    Query1->ParamByName(QStringLiteral("NCD"))->SetAsString(project);
    copyInto(DatDai->TSIR, ProgressBar2);

    long double sales = 0;
    TTable *uri = DatDai->TURI;
    uri->DisableControls();
    for (uri->First(); !uri->Eof(); uri->Next())
        sales += number(uri, "KIN");
    uri->First();
    uri->EnableControls();

    // Each purchase line names its supplier, else its outsourcer.
    long double bought = 0;
    TTable *sir = DatDai->TSIR;
    sir->DisableControls();
    for (sir->First(); !sir->Eof(); sir->Next()) {
        const QString supplier = sir->FieldByName(QStringLiteral("SCD"))->AsString();
        const QVariant name =
            supplier.isEmpty()
                ? DatDai->TGAI->Lookup(QStringLiteral("GCD"), {sir->FieldByName(QStringLiteral("GCD"))->AsString()},
                                       QStringLiteral("NAM"))
                : DatDai->TSIS->Lookup(QStringLiteral("SCD"), {supplier}, QStringLiteral("NAM"));
        // When the code is not found in its master, the line keeps the TNA copied from the slip.
        if (name.isValid() && !name.isNull()) {
            sir->Edit();
            sir->FieldByName(QStringLiteral("TNA"))->SetAsString(name.toString());
            sir->Post();
        }
        // Counted for every line, whether or not a name was found.
        bought += number(sir, "KIN");
    }
    sir->First();
    sir->EnableControls();

    // Tax is summed from the slip tables rather than from the copied lines. An aggregate without
    // GROUP BY returns exactly one row, so the first field can be read without an Eof check.
    const auto taxOf = [&](const char *statementTable, const char *column) {
        setSql(Query1, {"SELECT", column, "FROM", statementTable, "WHERE", "NCD  =:NCD"});
        Query1->ParamByName(QStringLiteral("NCD"))->SetAsString(project);
        Query1->Open();
        const double tax = Query1->Fields(0)->AsFloat();
        Query1->Close();
        return tax;
    };
    const double salesTax = taxOf("\"q72udhdt.DB\"", "SUM(DSZ) AS USZG");
    const double boughtTax = taxOf("\"q72sdhdt.DB\"", "SUM(DSZ) AS SSZG");

    h->Edit();
    h->FieldByName(QStringLiteral("UDG"))->SetAsFloat(double(sales));
    h->FieldByName(QStringLiteral("SDG"))->SetAsFloat(double(bought));
    // Profit is before tax here: sales of 2000 and purchases of 1500 give 500 and a margin of
    // 25.00. The taxes are stored separately.
    h->FieldByName(QStringLiteral("AGK"))->SetAsFloat(double(sales - bought));
    if (const auto m = margin(sales - bought, sales)) {
        h->FieldByName(QStringLiteral("AGR"))->SetAsFloat(*m);
        h->FieldByName(QStringLiteral("USZG"))->SetAsFloat(salesTax);
        h->FieldByName(QStringLiteral("SSZG"))->SetAsFloat(boughtTax);
        post();
    } else {
        post();
        warnNoData();
    }
    ProgressBar2->SetPosition(0);
    DBGrid2->SetFocus();
}

// Carries the project of the current summary row over to the detail page and builds it there; does
// nothing when the summary is closed or empty.
void TDaiFrm::OpenDetailOfSummaryRow()
{
    TTable *summary = DatDai->TSYK;
    if (!summary->Active() || summary->IsEmpty())
        return;
    const QString code = summary->FieldByName(QStringLiteral("NCD"))->AsString();
    const QString name = summary->FieldByName(QStringLiteral("NAM"))->AsString();
    const QString customer = summary->FieldByName(QStringLiteral("TNA"))->AsString();
    PageControl1->SetActivePage(TabSheet2);
    if (PageControl1->ActivePage() != TabSheet2)
        return; // the detail page is hidden
    // The project is written only after the page change and TableInit because each page has its
    // own condition row, and BuildDetail reads the code from that row.
    TableInit();
    GridSet();
    DispH();
    setProject(code, name, customer);
    post();
    BuildDetail();
}

// Pairs lines purely by position: the first purchase goes beside the first sale, and so on. With 3
// sales and 5 purchases, two rows are appended that hold purchase columns only; with 5 sales and 2
// purchases, the last three rows have an empty second set. Both tables must be open, as
// BuildDetail leaves them.
void TDaiFrm::MergeSideBySide()
{
    TTable *uri = DatDai->TURI;
    TTable *sir = DatDai->TSIR;
    if (!uri->Active() || !sir->Active())
        return;
    uri->DisableControls();
    sir->DisableControls();
    // Gives the loop below a real record to start on when the project has purchases but no sales.
    if (uri->IsEmpty() && !sir->IsEmpty()) {
        uri->Append();
        uri->Post();
    }
    // The second set starts as a copy of the sales columns: rows beyond the purchases lose it.
    if (uri->RecordCount() > sir->RecordCount()) {
        // Clears the set in every row, not just the surplus ones; the purchase loop then refills
        // the leading rows.
        for (uri->First(); !uri->Eof(); uri->Next()) {
            uri->Edit();
            for (const char *column : kBesideColumns)
                if (db::TField *f = uri->FindField(QString::fromLatin1(column) + QStringLiteral("_1")))
                    f->Clear();
            uri->Post();
        }
    }
    uri->First();
    // Once the sales rows run out, Eof makes each further purchase append its own row.
    for (sir->First(); !sir->Eof(); sir->Next()) {
        if (uri->Eof())
            uri->Append();
        else
            uri->Edit();
        for (const char *column : kBesideColumns) {
            db::TField *target = uri->FindField(QString::fromLatin1(column) + QStringLiteral("_1"));
            db::TField *source = sir->FindField(QString::fromLatin1(column));
            if (!target || !source)
                continue;
            // An empty purchase value has to be cleared explicitly, since the column may still
            // hold the copied sales value.
            if (source->IsNull())
                target->Clear();
            else
                target->SetAsString(source->AsString());
        }
        uri->Post();
        uri->Next();
    }
    uri->First();
    sir->First();
    sir->EnableControls();
    uri->EnableControls();
}
