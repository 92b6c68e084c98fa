// The receivables list and the gross-profit report of a billing folder through their pages'
// buttons: the work tables and the history equal their goldens and a hand-written statement,
// and both print with the shipped layouts onto the recording printer.
#include "InvoiceStatementsFixture.h"
#include "ListChainCheck.h"

#include "core/data/LayoutFiles.h"
#include "masters/RecordedPrints.h"
#include "platform/db/UQuery.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"

using namespace zev;
using namespace zev::ui;

namespace {

class ReceivablesProfitPrintsTest : public test::InvoiceStatementsFixture {
protected:
    void SetUp() override
    {
        InvoiceStatementsFixture::SetUp();
        prints = std::make_unique<test::RecordedPrints>(dataFolder.path());
        data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
        openForm();
    }
    void TearDown() override
    {
        InvoiceStatementsFixture::TearDown();
        prints.reset();
    }
    void onPage(TTabSheet *page)
    {
        form->PageControl1->SetActivePage(page);
        form->PageControl1Change();
    }
    void golden(const QString &name, const QString &text)
    {
        test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), name, text);
    }
    // code → value of one column of a result, in code order.
    static QString byCode(db::TDataSet &t, const char *code, const char *value)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(QLatin1String(code))->AsString() + u'=' + test::fieldText(*t.FieldByName(QLatin1String(value)));
        return out.join(u' ');
    }
    // A statement of the test's own over the folder, with the dates :F and :T when it names them.
    std::unique_ptr<db::TQuery> query(const QString &sql, const QDate &from = {}, const QDate &to = {})
    {
        auto q = std::make_unique<db::TQuery>();
        q->SetDatabaseName(QStringLiteral("ZEV"));
        q->SQL().Add(sql);
        if (from.isValid()) {
            q->ParamByName(QStringLiteral("F"))->SetAsDate(from);
            q->ParamByName(QStringLiteral("T"))->SetAsDate(to);
        }
        q->Open();
        return q;
    }

    std::unique_ptr<test::RecordedPrints> prints;
};

TEST_F(ReceivablesProfitPrintsTest, TheReceivablesListAndHistoryEqualTheirGoldensAndPrintOnLayout430)
{
    onPage(form->SeiUkk);
    form->DateTimePicker5->SetQDate({2023, 6, 15});
    form->DateTimePicker5Exit();
    form->BitBtn2->click();
    auto history = openTable(QStringLiteral("q72ukkdt.DB"));
    golden(QStringLiteral("q73tmp13-receivables.txt"), test::dumpTable(*form->TUrikake));
    golden(QStringLiteral("q72ukkdt-history.txt"), test::dumpTable(*history, {QStringLiteral("WKS"), QStringLiteral("DID")}));

    // Sales of June on credit less the invoice discount (whole yen here) and June's receipts
    // per billing code, written by hand.
    auto sales = query(QStringLiteral("SELECT D.STCD, SUM(D1.DUK) * (100 - CASE WHEN D.SWB > 0 THEN D.SWB ELSE 0 END) / 100 AS S "
                                      "FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1 "
                                      "WHERE D1.TCD = D.TCD AND D1.DP1 = 1 AND D1.DP4 <> 0 AND D1.DTE >= :F AND D1.DTE <= :T "
                                      "GROUP BY D.STCD, D.SWB ORDER BY D.STCD"),
                       QDate(2023, 6, 1), QDate(2023, 6, 30));
    auto listed = query(QStringLiteral("SELECT STCD, DUG AS S FROM \"q73tmp13.DB\" WHERE DUG <> 0 ORDER BY STCD"));
    EXPECT_EQ(byCode(*listed, "STCD", "S"), byCode(*sales, "STCD", "S"));
    auto receipts = query(QStringLiteral("SELECT STCD, SUM(NKK) AS N FROM \"q72nkndt.DB\" WHERE DTE >= :F AND DTE <= :T "
                                         "GROUP BY STCD ORDER BY STCD"),
                          QDate(2023, 6, 1), QDate(2023, 6, 30));
    auto listedReceipts = query(QStringLiteral("SELECT STCD, NKG AS N FROM \"q73tmp13.DB\" WHERE NKG <> 0 ORDER BY STCD"));
    EXPECT_EQ(byCode(*listedReceipts, "STCD", "N"), byCode(*receipts, "STCD", "N"));

    prints->answerOk(ui);
    form->SpeedButton20->Click();
    test::expectReceivablesPageChain({2023, 6, 30}, test::printedListTotal(*prints->rec));
    golden(QStringLiteral("print-430.txt"), prints->takePages());
}

TEST_F(ReceivablesProfitPrintsTest, TheGrossProfitReportEqualsItsGoldenAndPrintsOnLayout500)
{
    onPage(form->SeiUar);
    form->CheckBox4->SetChecked(true);
    form->DateTimePicker10->SetQDate({2023, 6, 10});
    form->DateTimePicker10Exit();
    form->CheckBox3->SetChecked(true);
    form->BitBtn3->click();
    QString text = test::dumpTable(*form->TArari);
    text += test::dumpColumns(*DatSei->TSSL, {"SUG", "DUK", "AGK", "GGK", "UAR", "AGR"});
    golden(QStringLiteral("q73tmp17-profit.txt"), text);

    // Every customer's closing day is 20: the window is 2023-05-21 to 2023-06-20.
    auto sales = query(QStringLiteral("SELECT D.STCD, SUM(D1.DUK) AS S FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1 "
                                      "WHERE D1.TCD = D.TCD AND D1.DP1 = 1 AND D1.DP2 <> 2 AND D1.DTE >= :F AND D1.DTE <= :T "
                                      "GROUP BY D.STCD ORDER BY D.STCD"),
                       QDate(2023, 5, 21), QDate(2023, 6, 20));
    auto listed = query(QStringLiteral("SELECT STCD, DUK AS S FROM \"q73tmp17.DB\" WHERE DUK IS NOT NULL ORDER BY STCD"));
    EXPECT_EQ(byCode(*listed, "STCD", "S"), byCode(*sales, "STCD", "S"));

    prints->answerOk(ui);
    form->SpeedButton27->Click();
    golden(QStringLiteral("print-500.txt"), prints->takePages());
}

} // namespace
