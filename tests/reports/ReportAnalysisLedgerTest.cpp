// The stock-movement ledger: its views, receipts-only mode, no-movement rows, a counterpart
// range and a period ending before today against golden dumps; the balances the test checks
// itself; the page through the window (a line opens its slip, the prints of the views).
#include "AnalysisFirms.h"
#include "KanFrmHarness.h"

#include "platform/db/UQuery.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UPageControl.h"
#include "reports/ListTable.h"
#include "reports/MovementLedger.h"
#include "slips/UInpFrm.h"
#include "support/PgCluster.h"
#include "tools/FolderCopy.h"

namespace zev::test {
namespace {

reports::LedgerConditions novemberLedger(int view)
{
    reports::LedgerConditions c;
    c.from = QDate(2026, 11, 1);
    c.to = QDate(2026, 11, 30);
    c.today = kToday;
    c.view = view;
    c.products = {QString(), reports::kAllCodesTo};
    c.counterparts = {QString(), reports::kAllCodesTo};
    return c;
}

class ReportAnalysisGoldenLedger : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        ledgerFirm([this](const char *f, const QVariantMap &v) { add(f, v); });
        ledger.SetDatabaseName(QStringLiteral("ZEV"));
        ledger.SetTableName(QStringLiteral("q73tmp09.DB"));
    }
    QString built(const reports::LedgerConditions &c)
    {
        reports::buildLedger(&ledger, c, reports::defaultLedgerCaptions());
        return dump(ledger);
    }
    db::TTable ledger;
};

TEST_F(ReportAnalysisGoldenLedger, ViewsModesAndRanges)
{
    for (int view = 0; view <= 3; ++view)
        expectGolden(QStringLiteral("ledger_view%1").arg(view), built(novemberLedger(view)));
    reports::LedgerConditions c = novemberLedger(3);
    c.receiptsOnly = true;
    expectGolden(QStringLiteral("ledger_receipts_only"), built(c));
    c = novemberLedger(3);
    c.withoutMovement = true;
    expectGolden(QStringLiteral("ledger_without_movement"), built(c));
    c = novemberLedger(3);
    c.counterpart = true;
    c.counterparts = {QStringLiteral("C02"), QStringLiteral("G01")};
    expectGolden(QStringLiteral("ledger_counterparts"), built(c));
    c = novemberLedger(3);
    c.to = kToday; // the period reaching today: no date filter
    expectGolden(QStringLiteral("ledger_to_today"), built(c));
}

// On a server the movements are read on the session's connection, a chunk when asked for: the
// same ledger as from files.
TEST_F(ReportAnalysisGoldenLedger, OnAServerTheLedgerIsTheOneFromFiles)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    const QString fromFiles = built(novemberLedger(3));
    ScratchSchema schema(*cluster, QStringLiteral("ledger"));
    tools::copyDataFolder(data.path(), schema.location());
    ledger.Close();
    db::TSession::AddAlias(QStringLiteral("ZEV"), schema.location());
    EXPECT_EQ(built(novemberLedger(3)), fromFiles);
}

// The ledger writes each row once, into its own table: the lists' scratch table is left as it was.
TEST_F(ReportAnalysisGoldenLedger, TheScratchTableIsLeftAsItWas)
{
    db::TTable scratch;
    scratch.SetDatabaseName(QStringLiteral("ZEV"));
    scratch.SetTableName(QStringLiteral("q73tmp07.DB"));
    reports::ensureListTable(&scratch);
    scratch.Open();
    scratch.Append();
    scratch.FieldByName(QStringLiteral("WKS"))->SetAsString(reports::workstationOfTable(&scratch));
    scratch.FieldByName(QStringLiteral("HCD"))->SetAsString(QStringLiteral("前の一覧"));
    scratch.Post();
    const QString before = dump(scratch);
    scratch.Close();
    EXPECT_FALSE(built(novemberLedger(3)).isEmpty());
    scratch.Open();
    EXPECT_EQ(dump(scratch), before);
}

// The columns the figures read, row by row.
struct Row {
    QString code, caption, name;
    double qty, zkq, azq, anq;
};

std::vector<Row> rowsOf(db::TTable &t)
{
    std::vector<Row> out;
    for (t.First(); !t.Eof(); t.Next())
        out.push_back({t.FieldByName(QStringLiteral("HCD"))->AsString(), t.FieldByName(QStringLiteral("FS1_1"))->AsString(),
                       t.FieldByName(QStringLiteral("NAM"))->AsString(), t.FieldByName(QStringLiteral("QTY"))->AsFloat(),
                       t.FieldByName(QStringLiteral("ZKQ"))->AsFloat(), t.FieldByName(QStringLiteral("AZQ"))->AsFloat(),
                       t.FieldByName(QStringLiteral("ANQ"))->AsFloat()});
    return out;
}

TEST_F(ReportAnalysisGoldenLedger, BalancesRollBackFromTheMaster)
{
    built(novemberLedger(3));
    const std::vector<Row> rows = rowsOf(ledger);
    // P1: stock 20 now; the December sale of 1 rolled back: 21 after the November movements.
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0].caption, QStringLiteral("商品仕入"));
    EXPECT_EQ(rows[1].caption, QStringLiteral("商品未入荷")); // the purchase before the sale of the same day
    EXPECT_EQ(rows[2].caption, QStringLiteral("売上"));
    // Walking forwards the balances follow each movement.
    EXPECT_EQ(rows[5].zkq, 21);            // after the later receipt: the stock before December's sale
    EXPECT_EQ(rows[5].anq, 4); // nothing changed what is not received after the later receipt
    // Each product's run ends in a rule as long as the product code field.
    int rules = 0;
    for (const Row &r : rows)
        if (r.code.startsWith(QLatin1Char('-'))) {
            EXPECT_EQ(r.code, QString(30, QLatin1Char('-')));
            ++rules;
        }
    EXPECT_GE(rules, 2);
    for (size_t i = 1; i <= 5; ++i) {
        const Row &r = rows[i], &p = rows[i - 1];
        if (r.caption == QStringLiteral("売上")) {
            EXPECT_EQ(r.zkq, p.zkq - r.qty);
        }
        if (r.caption == QStringLiteral("商品未入荷") || r.caption == QStringLiteral("外注未入荷")) {
            EXPECT_EQ(r.zkq, p.zkq + r.qty);
            EXPECT_EQ(r.anq, p.anq + r.qty);
        }
        if (r.caption == QStringLiteral("預売上")) {
            EXPECT_EQ(r.zkq, p.zkq - r.qty);
            EXPECT_EQ(r.azq, p.azq + r.qty);
        }
        if (r.caption == QStringLiteral("商品入荷")) {
            EXPECT_EQ(r.anq, p.anq - r.qty);
        }
    }

    // View 0: stock before + in − out = after, for every product.
    built(novemberLedger(0));
    const std::vector<Row> view0 = rowsOf(ledger);
    const auto amount = [](const QString &name) {
        const QString digits = name.mid(5, name.size() - 6).trimmed().remove(QLatin1Char(','));
        return digits.toDouble();
    };
    int products = 0;
    for (size_t i = 0; i + 3 < view0.size(); ++i)
        if (view0[i].name.startsWith(QStringLiteral("[前在庫"))) {
            ++products;
            EXPECT_EQ(amount(view0[i].name) + amount(view0[i + 1].name) - amount(view0[i + 2].name), amount(view0[i + 3].name))
                << view0[i].name.toStdString();
        }
    EXPECT_EQ(products, 2);

    // Receipts only: from 0, a not-received purchase of 6 shows stock 6 and 6 not received.
    reports::LedgerConditions r = novemberLedger(3);
    r.receiptsOnly = true;
    built(r);
    const std::vector<Row> receipts = rowsOf(ledger);
    EXPECT_EQ(receipts[0].zkq, 10);
    EXPECT_EQ(receipts[1].zkq, 16);
    EXPECT_EQ(receipts[1].anq, 6);
}

// The stock after a product's rows is the stock its last listed row leaves, for the last
// product too (it read a row no longer held and showed 0).
TEST_F(ReportAnalysisGoldenLedger, TheStockAfterIsThatOfEachProductsLastRow)
{
    reports::LedgerConditions toToday = novemberLedger(3);
    toToday.to = kToday;
    for (const reports::LedgerConditions &c : {novemberLedger(1), novemberLedger(2), novemberLedger(3), toToday}) {
        built(c);
        const std::vector<Row> rows = rowsOf(ledger);
        int checked = 0;
        for (size_t i = 1; i < rows.size(); ++i) {
            if (!rows[i].name.startsWith(QStringLiteral("[後在庫")))
                continue;
            ASSERT_GE(i, 4u);
            const double after = rows[i].name.mid(5, rows[i].name.size() - 6).trimmed().remove(QLatin1Char(',')).toDouble();
            EXPECT_EQ(after, rows[i - 4].zkq) << c.view << " " << rows[i - 4].code.toStdString();
            ++checked;
        }
        EXPECT_EQ(checked, c.to == kToday ? 3 : 2) << c.view;
    }
}

TEST(ReportAnalysisFiguresLedger, KindsAndAnEmptyLedger)
{
    EXPECT_EQ(reports::ledgerKind(1, 1, 0), 1);
    EXPECT_EQ(reports::ledgerKind(1, 0, 0), 2);
    EXPECT_EQ(reports::ledgerKind(1, 2, 0), 3);
    EXPECT_EQ(reports::ledgerKind(1, 7, 0), 1);
    EXPECT_EQ(reports::ledgerKind(2, 1, 2), 4);
    EXPECT_EQ(reports::ledgerKind(2, 0, 2), 5);
    EXPECT_EQ(reports::ledgerKind(2, 2, 2), 6);
    EXPECT_EQ(reports::ledgerKind(2, 1, 0), 7);
    EXPECT_EQ(reports::ledgerKind(2, 0, 0), 8);
    EXPECT_EQ(reports::ledgerKind(2, 2, 0), 9);
    EXPECT_EQ(reports::ledgerKind(2, 7, 0), 4);
    // Nothing moved: four summary rows of zeros and a rule.
    const std::vector<reports::ListRow> empty = reports::ledgerRows({}, novemberLedger(3), reports::defaultLedgerCaptions());
    ASSERT_EQ(empty.size(), 5u);
    EXPECT_EQ(empty[0].value(QStringLiteral("NAM")).toString(), QStringLiteral("[前在庫        0]"));
    // The rule holds what the ledger's fields hold: the product code 30 characters, the texts up to 40.
    EXPECT_EQ(empty[4].value(QStringLiteral("HCD")).toString(), QString(30, QLatin1Char('-')));
    const db::TableDef *def = reports::listTableDef(QStringLiteral("q73tmp09.DB"));
    ASSERT_NE(def, nullptr);
    for (const db::FieldDef &field : def->fields) {
        if (field.name == QLatin1String("NAM") || field.name == QLatin1String("KIK") || field.name == QLatin1String("FS1_1") ||
            field.name == QLatin1String("HCD")) {
            EXPECT_EQ(empty[4].value(field.name).toString(), QString(std::min(field.size, 40), QLatin1Char('-'))) << field.name.toStdString();
        }
    }
}

// A scaled demo's year, thousands of movements read ahead a chunk at a time: the ledger as built
// is the one its movements make when sorted and rolled back in memory, row for row.
class ReportAnalysisScaledLedger : public ::testing::Test {
protected:
    void TearDown() override { sys::setProgramFolder(QString()); }
    TempFolder program, data;
};

TEST_F(ReportAnalysisScaledLedger, TheBuiltLedgerIsItsMovementsInLedgerOrder)
{
    sys::setProgramFolder(program.path());
    data::DataFolderOptions o;
    o.scale = 1500;
    o.today = kToday;
    data::buildDataFolder(data.path(), o);
    db::TSession::AddAlias(QStringLiteral("ZEV"), data.path());
    db::TTable ledger;
    ledger.SetDatabaseName(QStringLiteral("ZEV"));
    ledger.SetTableName(QStringLiteral("q73tmp09.DB"));
    reports::LedgerConditions c = novemberLedger(3);
    c.from = kToday.addYears(-1);
    c.to = kToday;
    const reports::LedgerCaptions captions = reports::defaultLedgerCaptions();

    std::vector<reports::ListRow> movements;
    for (const reports::ListStatement &st : reports::ledgerStatements(c)) {
        db::TQuery q;
        reports::prepareStatement(q, &ledger, st);
        for (reports::ListRow &r : reports::readRows(q))
            movements.push_back(std::move(r));
    }
    ASSERT_GT(movements.size(), 5000u);
    const std::vector<reports::ListRow> expected = reports::ledgerRows(std::move(movements), c, captions);

    reports::buildLedger(&ledger, c, captions);
    ASSERT_EQ(ledger.RecordCount(), qint64(expected.size()));
    size_t i = 0;
    for (ledger.First(); !ledger.Eof(); ledger.Next(), ++i) {
        const reports::ListRow &e = expected[i];
        for (const char *text : {"HCD", "NAM", "FS1_1", "FS2_1", "CCL"})
            ASSERT_EQ(ledger.FieldByName(QLatin1String(text))->AsString(), e.value(QLatin1String(text)).toString()) << i << text;
        for (const char *number : {"SST", "DNO", "MID", "QTY", "ZKQ", "AZQ", "ANQ"})
            ASSERT_EQ(ledger.FieldByName(QLatin1String(number))->AsFloat(), e.value(QLatin1String(number)).toDouble()) << i << number;
    }
}

class ReportAnalysisScenarioLedger : public KanFrmHarness {
protected:
    void firm() override
    {
        ledgerFirm([this](const char *f, const QVariantMap &v) { add(f, v); });
    }
};

TEST_F(ReportAnalysisScenarioLedger, LoadViewsJumpAndPrints)
{
    TodayOverride today(kToday);
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanNsk);
        conditions({{"DTEF", QDate(2026, 11, 1)}, {"DTET", QDate(2026, 11, 30)}, {"JDP", 3}, {"HCDF", QString()},
                    {"HCDT", QStringLiteral("ﾝ")}, {"TCDS", 0}});
        f.DBCheckBox15Click();
        EXPECT_FALSE(f.DBEdit74->Enabled());
        f.SpeedButton37Click(); // nothing loaded yet on any page: nothing printed
        EXPECT_TRUE(rec->jobs().empty());
        f.BitBtn3Click();
        EXPECT_EQ(f.DBGrid6->DataSource(), f.SNyusyk);

        // A sale opens the sales tab, a purchase the purchases tab.
        for (const char *caption : {"売上", "商品仕入"}) {
            // Slip entry stores the firm's short slips as it shows them: the ledger goes with the
            // jump and is loaded again.
            f.BitBtn3Click();
            ASSERT_TRUE(f.TNyusyk->Locate(QStringLiteral("FS1_1"), QString::fromUtf8(caption)));
            f.ScrStaConf();
            const double did = f.TNyusyk->FieldByName(QStringLiteral("DID"))->AsFloat();
            bool opened = false;
            ui.onModal(QStringLiteral("InpFrm"), [&](ui::TForm &form) {
                auto &inp = dynamic_cast<TInpFrm &>(form);
                opened = true;
                EXPECT_EQ(inp.PageControl1->ActivePage(), UKanFrm::ScreenState <= 3 ? inp.InpUri : inp.InpSir);
                EXPECT_EQ(UInpFrm::HTable->FieldByName(QStringLiteral("DID"))->AsFloat(), did);
                inp.SpeedButton13Click(&inp);
            });
            f.SpeedButton56Click();
            EXPECT_TRUE(opened) << caption;
        }

        for (int view : {0, 1, 2}) {
            conditions({{"JDP", view}});
            f.BitBtn3Click();
            acceptPrintDialog();
            f.SpeedButton37Click();
        }
        ASSERT_EQ(rec->jobs().size(), 3u);
        QString out;
        for (const auto &job : rec->jobs()) {
            out += QStringLiteral("== ") + job.title + QLatin1Char('\n');
            for (const auto &page : job.pages)
                for (const auto &m : page)
                    if (m.kind == printer::Mark::Text)
                        out += m.text + QLatin1Char('\n');
        }
        expectGolden(QStringLiteral("ledger_prints"), out);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
