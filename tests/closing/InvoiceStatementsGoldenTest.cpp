// Invoice statements over a fixture folder the test writes: the billing window reads the
// totals, the view buttons build the statement of one customer, and the statement rows
// (kinds, marks, texts, amounts, balance) equal goldens in tests/closing/golden byte for byte.
#include "InvoiceStatementsFixture.h"

#include "closing/InvoiceTotals.h"
#include "closing/StatementRows.h"
#include "core/data/WorkTables.h"
#include "platform/db/USession.h"

#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;

namespace {

class InvoiceStatementsGoldenTest : public test::InvoiceStatementsFixture {};

struct StatementCase {
    const char *golden;
    const char *customer;
    bool ledger;
    QVariantList conditions; // flags of the condition record
    const char *settings;    // further keys of section "請求ﾌｫｰﾑ"
};

TEST_F(InvoiceStatementsGoldenTest, StatementsOfEachViewAndOptionEqualTheirGoldens)
{
    const StatementCase cases[] = {
        {"statement-detail.txt", "A01", false, {"DGA", 1, "DSA", 1, "MGA", 1, "ZGA", 1, "NMA", 1}, ""},
        {"statement-ledger.txt", "A01", true, {"DGA", 1, "DSA", 1, "MGA", 1, "ZGA", 1, "NMA", 1}, ""},
        {"statement-ledger-no-receipt-lines.txt", "A01", true, {"DGA", 0, "DSA", 0, "NMA", 0}, ""},
        {"statement-receipt-column.txt", "A01", false, {"DGA", 1, "DSA", 1, "MGA", 1, "ZGA", 1, "NMA", 1},
         "請求入金別欄=1\n"},
        {"statement-no-zero-lines.txt", "A01", false, {"DGA", 1, "DSA", 1, "MGA", 1, "NMA", 1, "ZRO", 1}, ""},
        {"statement-lines-only.txt", "A01", false, {}, ""},
        {"statement-no-carry.txt", "A01", false, {"MGA", 1, "KSA", 1}, ""},
        {"statement-class2-discount.txt", "C03", false, {"DGA", 1, "DSA", 1, "MGA", 1, "ZGA", 1}, ""},
        {"statement-class2-ledger.txt", "C03", true, {"DGA", 1, "NMA", 1}, ""},
        {"statement-cash-listed.txt", "A01", false, {"DSA", 1, "MGA", 1}, "現金表示=yes\n"},
    };
    for (const StatementCase &c : cases) {
        SCOPED_TRACE(c.golden);
        formSettings(QString::fromUtf8(c.settings));
        openForm();
        read(c.conditions);
        view(QString::fromLatin1(c.customer), c.ledger);
        test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QString::fromLatin1(c.golden), statementDump());
        closeForm();
    }
}

TEST_F(InvoiceStatementsGoldenTest, AddedTextsTheSecondDateAndKindCaptionsFollowTheSettings)
{
    formSettings(QString(), QStringLiteral("[明細請求]\nAddField_1=NNA\nAddField_2=BIK\n"));
    writeSettings(QStringLiteral("Q7InpFrm.ini"), QStringLiteral("[売上_ﾍｯﾀﾞｰ]\n日付2_Caption=納品日\n"));
    writeSettings(QStringLiteral("Q7KanFrm.ini"), QStringLiteral("[管理ﾌｫｰﾑ]\n入出庫種別_預売上String=お預り\n"));
    openForm();
    read({"DGA", 1});
    view(QStringLiteral("A01"), false);
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("statement-texts-second-date.txt"),
                           statementDump({"DT2"}));
}

TEST_F(InvoiceStatementsGoldenTest, SiteSubtotalsGroupTheStatementAndProposeItsPages)
{
    formSettings(QStringLiteral("工事小計=1\n"));
    openForm();
    ASSERT_TRUE(form->CheckBox5->Visible() && form->CheckBox5->Checked());
    read({"DGA", 1, "DSA", 1, "MGA", 1, "ZGA", 1, "NMA", 1});
    ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("S07")));
    form->SpeedButton37->Click();
    EXPECT_EQ(USeiFrm::LedgerMode, 2);
    EXPECT_EQ(USeiFrm::PrintPages, 4); // the summary page and three sites
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("statement-site-subtotals.txt"),
                           statementDump());

    view(QStringLiteral("S07"), true);
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("statement-site-subtotals-ledger.txt"),
                           statementDump());

    // Without slip totals: no subtotals, no summary, one page.
    read({"DSA", 1});
    ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("S07")));
    form->SpeedButton37->Click();
    EXPECT_EQ(USeiFrm::PrintPages, 1);
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("statement-site-taxes-only.txt"),
                           statementDump());

    // The box off: the button gives way to the detail button, the statement is the plain one.
    form->CheckBox5->SetChecked(false);
    form->CheckBox5Click();
    EXPECT_FALSE(form->SpeedButton37->Visible());
    EXPECT_EQ(form->SpeedButton11->Top(), form->SpeedButton12->Top()); // the top of its row, below the title
    EXPECT_EQ(form->SpeedButton11->Height(), 38);
    // A read by site is not a read by customer: read again.
    EXPECT_EQ(USeiFrm::CalcDone, 0);
    read({"DSA", 1});
    view(QStringLiteral("S07"), false);
    EXPECT_EQ(USeiFrm::PrintPages, 0);
}

TEST_F(InvoiceStatementsGoldenTest, TheProductStatementSumsEachProductAndPrice)
{
    formSettings(QStringLiteral("請求Type=1\n"));
    openForm();
    read({});
    view(QStringLiteral("P05"), false);
    EXPECT_FALSE(form->SpeedButton18->Visible());
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("statement-products.txt"),
                           test::dumpColumns(*form->TSMeisai, {"STCD", "TNA", "HCD", "NAM", "UTK", "QTY", "KIN"}));
}

// An oracle from the rules of invoicing: for a customer of tax class 0 without a discount,
// the ledger ends on the amount to be paid.
TEST_F(InvoiceStatementsGoldenTest, TheLedgerEndsOnTheAmountToBePaid)
{
    openForm();
    read({"DGA", 1, "NMA", 1});
    for (const char *code : {"A01", "B02"}) {
        view(QString::fromLatin1(code), true);
        double last = 0;
        for (form->TSMeisai->First(); !form->TSMeisai->Eof(); form->TSMeisai->Next()) {
            if (!form->TSMeisai->FieldByName(QStringLiteral("DG2"))->IsNull())
                last = form->TSMeisai->FieldByName(QStringLiteral("DG2"))->AsFloat();
        }
        EXPECT_DOUBLE_EQ(last, form->TSGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat()) << code;
    }
}

TEST_F(InvoiceStatementsGoldenTest, TheScreenStateOfALineSelectsItsCaption)
{
    openForm();
    read({});
    view(QStringLiteral("A01"), false);
    QList<int> states;
    QStringList captions;
    for (form->TSMeisai->First(); !form->TSMeisai->Eof(); form->TSMeisai->Next()) {
        form->ScrStaConf();
        states << USeiFrm::ScreenState;
        captions << form->TSMeisai->FieldByName(QStringLiteral("FS5_1"))->AsString();
    }
    EXPECT_EQ(states, (QList<int>{1, 1, 1, 2, 2, 1}));
    // The third line is of a return slip: named as such, whatever its screen state.
    EXPECT_EQ(captions, (QStringList{"売上", "売上", "返品", "預売上", "預売上", "売上"}));
}

// Two workstations of one folder: A (this window) reads every customer and shows A01's
// statement, then B reads B02 alone and writes B02's statement. A's line copy, totals rows and statement
// stay as they were; the window still shows A's statement.
TEST_F(InvoiceStatementsGoldenTest, AnotherWorkstationsReadAndStatementLeaveThisWorkstationsRowsAlone)
{
    openForm();
    read({"DGA", 1, "DSA", 1, "MGA", 1, "ZGA", 1, "NMA", 1});
    view(QStringLiteral("A01"), false);
    const int shown = form->TSMeisai->RecordCount();
    const QStringList files = {"q73tmp01a.DB", "q73tmp02.DB", "q73tmp03.DB"};
    const auto ownRows = [&](const QString &file, const QString &session) {
        db::TTable t;
        t.SetDatabaseName(QStringLiteral("ZEV"));
        t.SetSessionName(session);
        t.SetTableName(file);
        scopeToWorkstation(t);
        t.Open();
        return test::dumpTable(t);
    };
    QStringList before;
    for (const QString &f : files)
        before << ownRows(f, sessionName());
    for (const QString &rows : before)
        ASSERT_TRUE(rows.count(u'\n') > 1) << rows.toStdString();

    db::TSession b;
    b.SetSessionName(QStringLiteral("WorkstationB"));
    b.Open();
    const auto onB = [&](db::TTable &t, const char *file) {
        t.SetDatabaseName(QStringLiteral("ZEV"));
        t.SetSessionName(b.SessionName());
        t.SetTableName(QLatin1String(file));
    };
    closing::TotalsRequest req;
    req.codeFrom = QStringLiteral("B02");
    req.codeTo = QStringLiteral("B02");
    req.from = QDate(2023, 5, 21);
    req.to = QDate(2023, 6, 20);
    req.closingDay = 20;
    closing::InvoiceRunOptions options;
    options.invoiceDate = req.to;
    options.keepZero = true;
    db::TTable headers, lines, totals, statement;
    onB(headers, "q73tmp01.DB");
    onB(lines, "q73tmp01a.DB");
    onB(totals, "q73tmp02.DB");
    onB(statement, "q73tmp03.DB");
    closing::runInvoiceTotals(closing::invoiceSide(), req, options, b.SessionName(), headers, &lines, totals);
    ASSERT_FALSE(totals.IsEmpty());
    // B's statement: the closing rows of its totals row.
    closing::ClosingOptions closingRows;
    closingRows.labels = closing::invoiceClosingLabels();
    closingRows.lineTotals = true;
    for (int i = 0; i < totals.FieldCount(); ++i)
        closingRows.totals.insert(totals.Fields(i)->FieldName(), totals.Fields(i)->Value());
    closing::writeStatement(statement, closing::closingRows(closingRows));

    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(ownRows(files[i], sessionName()), before[i]) << files[i].toStdString();
    const QString statementOfB = ownRows(QStringLiteral("q73tmp03.DB"), b.SessionName());
    EXPECT_TRUE(statementOfB.contains(QStringLiteral("※※今回請求額※※")));
    EXPECT_NE(statementOfB, before[2]);
    EXPECT_NE(ownRows(QStringLiteral("q73tmp02.DB"), b.SessionName()), before[1]);
    form->TSMeisai->Refresh();
    EXPECT_EQ(form->TSMeisai->RecordCount(), shown);
}

} // namespace
