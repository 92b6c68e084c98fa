// The four prints of the reconciliation window over the shipped layouts, through the recording
// printer; the open-item invoice run with its numbers; the work tables after a load. What was
// printed and loaded equals the goldens in tests/closing/golden (ZEV_REGENERATE_GOLDENS=1
// rewrites them).
#include "ReconciliationHarness.h"

#include "core/data/LayoutFiles.h"
#include "core/data/SequenceNumbers.h"
#include "masters/RecordedPrints.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/USpeedButton.h"

#include <QDir>
#include <QFile>

using namespace zev;
using namespace zev::test;

namespace {

void expectGolden(const QString &actual, const QString &name)
{
    const QString path = QDir(QStringLiteral(ZEV_CLOSING_GOLDEN)).filePath(name + QStringLiteral(".txt"));
    if (qEnvironmentVariableIntValue("ZEV_REGENERATE_GOLDENS") == 1) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual.toUtf8());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "run with ZEV_REGENERATE_GOLDENS=1 once: " << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), actual.toStdString());
}

// A work table as its layouts see it: the field names, then one line per row; the
// workstation column is left out.
QString dump(db::TTable &t)
{
    QStringList names;
    for (int i = 0; i < t.FieldCount(); ++i)
        if (t.Fields(i)->FieldName() != QStringLiteral("WKS"))
            names << t.Fields(i)->FieldName();
    QStringList out{names.join(u'\t')};
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList values;
        for (const QString &n : names)
            values << t.FieldByName(n)->AsString();
        out << values.join(u'\t');
    }
    t.First();
    return out.join(u'\n') + u'\n';
}

class ReconciliationPrintTest : public ReconciliationHarness {
protected:
    void SetUp() override
    {
        ReconciliationHarness::SetUp();
        data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
        {
            auto company = openTable(QStringLiteral("q71jsadt.DB"));
            company->First();
            company->Edit();
            company->FieldByName(QStringLiteral("NAM"))->SetAsString(QStringLiteral("株式会社見本"));
            company->Post();
        }
        prints = std::make_unique<RecordedPrints>(dataFolder.path());
        addLines({{"A001", 10000, 0, day(2004, 4, 1)}, {"A001", 5000, 0, day(2004, 4, 10)},
                  {"A001", 3000, 0, day(2004, 4, 20)}, {"B002", 2000, 0, day(2004, 4, 5)},
                  {"C003", 3000, 0, day(2004, 4, 6)},  {"D004", 4000, 0, day(2004, 4, 7)},
                  {"E005", 5000, 0, day(2004, 4, 8)}});
    }
    void TearDown() override
    {
        formA.reset();
        formB.reset();
        prints.reset();
        ReconciliationHarness::TearDown();
    }
    void setNumber(TSeiFrm2 &f, double sno)
    {
        f.TSSL->Edit();
        f.TSSL->FieldByName(QStringLiteral("SNO"))->SetAsFloat(sno);
        f.TSSL->Post();
    }
    // The invoice numbers printed, one per page ("請求No. n").
    QStringList printedNumbers() const
    {
        QStringList out;
        for (const QString &page : prints->pageTexts()) {
            const int at = page.indexOf(QStringLiteral("請求No. "));
            out << (at < 0 ? QString() : page.mid(at + 6).section(u',', 0, 0));
        }
        return out;
    }
    // The value printed after the last caption `label` on the last page (a footer's).
    QString printedAfter(const QString &label) const
    {
        const auto pages = prints->rec->allPages();
        if (pages.empty())
            return {};
        QString value;
        bool next = false;
        for (const auto &m : *pages.back()) {
            if (m.kind != printer::Mark::Text)
                continue;
            if (next)
                value = m.text.trimmed();
            next = m.text == label;
        }
        return value;
    }
    static double amount(const QString &shown) { return QString(shown).remove(u',').toDouble(); }

    std::unique_ptr<RecordedPrints> prints;
    TodayOverride today{QDate(2004, 5, 31)}; // the invoice and receipt dates the screen sets
};

TEST_F(ReconciliationPrintTest, TheWorkTablesAfterTheExampleLoad)
{
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("B002"));
    receiptAmount(*formA, 12000);
    allocate(*formA, {10000, 2000});
    expectGolden(dump(*formA->TNkSk), QStringLiteral("Sei2tmp1-after-allocation"));
    expectGolden(dump(*formA->TSTK), QStringLiteral("Sei2Stk-after-load"));
    expectGolden(dump(*formA->TSSL), QStringLiteral("Sei2ssl-footer"));
}

TEST_F(ReconciliationPrintTest, InvoicePrintsWhatTheScreenShows)
{
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formA, 12000);
    allocate(*formA, {10000, 2000});
    formA->CheckBox1->SetChecked(false);
    setNumber(*formA, 57);
    prints->answerOk(ui);
    formA->SpeedButton6->Click();
    expectGolden(prints->rec->text(), QStringLiteral("invoice-570"));
    // A single invoice draws no number: printing again repeats it.
    prints->answerOk(ui);
    formA->SpeedButton6->Click();
    EXPECT_EQ(printedNumbers(), (QStringList{"57", "57"}));
    EXPECT_EQ(conditionValue(*formA, "SNO"), 57);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

// The invoice of a customer whose balances carry their tax adds up on its face, as the
// screen's footer does: what its lines owe in all, less what they received, less this receipt,
// is the balance; each line's amount is what it owes with its tax.
TEST_F(ReconciliationPrintTest, TheInvoiceAndTheFooterAddUpWithTheTaxTheBalancesCarry)
{
    addTaxedCustomer();
    const Owed t = owedBy(QStringLiteral("T0001"));
    constexpr double receipt = 500000;
    openA();
    load(*formA, QStringLiteral("T0001"), QStringLiteral("T0001"), day(2026, 11, 1), day(2026, 12, 31));
    receiptAmount(*formA, receipt);
    allocate(*formA, {0, 462924, 29953, 7123});
    formA->CheckBox1->SetChecked(false);
    setNumber(*formA, 57);
    prints->answerOk(ui);
    formA->SpeedButton6->Click();
    ASSERT_EQ(prints->rec->allPages().size(), 1u);
    const double sales = amount(printedAfter(QStringLiteral("売上計")));
    const double received = amount(printedAfter(QStringLiteral("入金済")));
    const double now = amount(printedAfter(QStringLiteral("今回入金")));
    const double balance = amount(printedAfter(QStringLiteral("差引残高")));
    EXPECT_EQ(sales, t.owed);
    EXPECT_EQ(received, t.received);
    EXPECT_EQ(now, receipt);
    EXPECT_EQ(balance, t.open - receipt);
    EXPECT_EQ(sales - received - now, balance);
    EXPECT_EQ(balance, 1152112);
    // The last line's amount is what it owes with its tax, never its amount before tax.
    EXPECT_FALSE(prints->pageTexts().value(0).contains(QStringLiteral("1,047,374")));
    // The screen's footer: 売上計 − 入金合計 − 今回入金 = 差引残高.
    const auto label = [this](ui::TLabel *l) { return amount(l->Caption().trimmed()); };
    EXPECT_EQ(label(formA->Label6) - label(formA->Label8) - label(formA->Label7), label(formA->Label9));
    EXPECT_EQ(label(formA->Label6), t.owed);
}

// The open-item invoice is numbered on from the firm's invoices' counter, a start number left
// empty as much as one typed lower.
TEST_F(ReconciliationPrintTest, TheInvoiceNumberComesFromTheInvoicesCounter)
{
    nextDocumentNumber(QStringLiteral("請求書No."), 595); // the closing invoices stand at 595
    for (const bool run : {true, false}) {
        SCOPED_TRACE(run ? "連続印刷" : "one invoice");
        prints->rec->clear();
        openA();
        load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
        formA->CheckBox1->SetChecked(run);
        setNumber(*formA, 0); // 請求開始No. empty
        prints->answerOk(ui);
        formA->SpeedButton6->Click();
        const double expected = run ? 596 : 597;
        EXPECT_EQ(printedNumbers(), QStringList{QString::number(expected)});
        EXPECT_EQ(lastDocumentNumber(QStringLiteral("請求書No.")), expected);
        formA.reset();
    }
}

TEST_F(ReconciliationPrintTest, AContinuousRunPrintsTheFollowingCustomers)
{
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("E005"));
    formA->TSTK->First();
    formA->TSTK->MoveBy(2);
    formA->DBGrid2CellClick();
    setNumber(*formA, 120);
    prints->answerOk(ui);
    formA->SpeedButton6->Click();
    EXPECT_EQ(printedNumbers(), (QStringList{"120", "121", "122"}));
    EXPECT_EQ(conditionValue(*formA, "SNO"), 123);
    EXPECT_EQ(formA->TSTK->FieldByName(QStringLiteral("STCD"))->AsString(), QStringLiteral("E005"));
}

// Workstation B runs its invoices while A's run is between two invoices (A has drawn its
// second number and not yet printed it): every invoice of both runs carries its own number,
// and each condition record continues after its own last one.
TEST_F(ReconciliationPrintTest, TwoWorkstationsRunningAtOnceGetDistinctNumbers)
{
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("E005"));
    openB();
    load(*formB, QStringLiteral("A001"), QStringLiteral("E005"));
    setNumber(*formA, 120);
    setNumber(*formB, 120);
    // Both windows are "SeiFrm2" to the layouts: while one prints, only it is registered (two
    // PCs are two processes, each with its own registry).
    const auto printOn = [&](TSeiFrm2 &printing, TSeiFrm2 &other, db::TSession *session) {
        data::NamedObjects::remove(&other);
        data::NamedObjects::addForm(&printing);
        menu->Session1 = session;
        prints->answerOk(ui);
        printing.SpeedButton6->Click();
    };
    bool bRan = false;
    formA->TSSL->AfterPost = [&](db::TDataSet *) {
        if (bRan || conditionValue(*formA, "SNO") != 121)
            return;
        bRan = true;
        printOn(*formB, *formA, sessionB);
        data::NamedObjects::remove(formB.get());
        data::NamedObjects::addForm(formA.get());
        menu->Session1 = sessionA;
    };
    printOn(*formA, *formB, sessionA);
    formA->TSSL->AfterPost = nullptr;
    ASSERT_TRUE(bRan);
    EXPECT_EQ(printedNumbers(),
              (QStringList{"120", "122", "123", "124", "125", "126", "121", "127", "128", "129"}));
    EXPECT_EQ(conditionValue(*formA, "SNO"), 130);
    EXPECT_EQ(conditionValue(*formB, "SNO"), 127);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(ReconciliationPrintTest, ACancelledFirstInvoicePrintsNothingMore)
{
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("E005"));
    setNumber(*formA, 120);
    ui.onModal(QStringLiteral("PrtDlg"), [this](ui::TForm &) { prints->dlg->CancelBtn->click(); });
    formA->SpeedButton6->Click();
    EXPECT_TRUE(prints->pageTexts().isEmpty());
    EXPECT_EQ(conditionValue(*formA, "SNO"), 120);
}

TEST_F(ReconciliationPrintTest, AgingReceiptsAndRecordsPrints)
{
    {
        auto customers = openTable(QStringLiteral("q71tokdt.DB"));
        for (customers->First(); !customers->Eof(); customers->Next()) {
            customers->Edit();
            customers->FieldByName(QStringLiteral("KSZ"))->SetAsFloat(1);
            customers->Post();
        }
    }
    openA();
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    receiptAmount(*formA, 12000);
    receiptDate(*formA, day(2004, 5, 20));
    allocate(*formA, {10000, 2000});
    formA->SpeedButton4->Click();

    switchPage(*formA, formA->Sei2Saik);
    formA->TSSL->Edit();
    formA->TSSL->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("A001"));
    formA->TSSL->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("E005"));
    formA->TSSL->FieldByName(QStringLiteral("SKD"))->SetAsDateTime(day(2004, 5, 31));
    formA->TSSL->Post();
    formA->BitBtn2Click();
    expectGolden(dump(*formA->TSAI), QStringLiteral("Sei2tmp3-aging-2004-05-31"));
    prints->rec->clear();
    prints->answerOk(ui);
    formA->SpeedButton9Click();
    expectGolden(prints->rec->text(), QStringLiteral("aging-580"));

    switchPage(*formA, formA->Sei2Nich);
    formA->TSSL->Edit();
    for (const char *f : {"TCDF", "JTCF"})
        formA->TSSL->FieldByName(QString::fromLatin1(f))->SetAsString(QString::fromLatin1(f[0] == 'T' ? "A001" : "01"));
    formA->TSSL->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("E005"));
    formA->TSSL->FieldByName(QStringLiteral("JTCT"))->SetAsString(QStringLiteral("01"));
    formA->TSSL->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(day(2004, 5, 1));
    formA->TSSL->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(day(2004, 5, 31));
    formA->TSSL->Post();
    formA->BitBtn3Click();
    expectGolden(rows(*formA->TNich, QStringLiteral("STCD TNA NDT JTC JTN ZNK NKG")).join(u'\n') + u'\n',
                 QStringLiteral("Sei2tmp4-receipts"));
    prints->rec->clear();
    prints->answerOk(ui);
    formA->SpeedButton14Click();
    expectGolden(prints->rec->text(), QStringLiteral("receipts-590"));

    switchPage(*formA, formA->Sei2Nkk);
    prints->rec->clear();
    prints->answerOk(ui);
    formA->SpeedButton17Click();
    expectGolden(prints->rec->text(), QStringLiteral("records-600"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

} // namespace
