// The invoice page's documents through its buttons on the recording printer, with the shipped
// layouts: summary and detail invoices (with and without carry-over, and grouped by site), the
// ledger run, the invoice list and the receipt list; and a detail invoice as a PDF file.
#include "InvoiceStatementsFixture.h"

#include "core/data/LayoutFiles.h"
#include "masters/RecordedPrints.h"
#include "platform/printer/PdfDevice.h"
#include "platform/printer/UPrinter.h"
#include "platform/ui/UCheckBox.h"
#include "support/Waiting.h"

#include <QStandardPaths>

using namespace zev;
using namespace zev::ui;

namespace {

// The tests work the billing window as a user would: a read fills the totals, a view button may
// build one customer's statement, and a print button then sends the pages to the recording printer
// or, in the last test, to a PDF device. SetUp adds the shipped layouts and the company's texts to
// the base fixture. What a print contains depends on the read and the view before it, so the order
// of the calls within a test matters.
class InvoicePrintsTest : public test::InvoiceStatementsFixture {
protected:
    void SetUp() override
    {
        InvoiceStatementsFixture::SetUp();
        prints = std::make_unique<test::RecordedPrints>(dataFolder.path());
        data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
        // The first company record is edited in place, not appended, so the base SetUp has to have
        // run by now.
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        company->First();
        company->Edit();
        company->FieldByName(QStringLiteral("NAM"))->SetAsString(QStringLiteral("株式会社見本"));
        company->FieldByName(QStringLiteral("MM1"))->SetAsString(QStringLiteral("第一銀行 本店 普通 1234567"));
        company->Post();
    }
    void TearDown() override
    {
        // The base goes down first, while the recorder still exists; only then is the recorder
        // released.
        InvoiceStatementsFixture::TearDown();
        prints.reset();
    }
    void golden(const QString &name) { test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), name, prints->takePages()); }

    std::unique_ptr<test::RecordedPrints> prints;
};

TEST_F(InvoicePrintsTest, EveryInvoiceDocumentPrintsThroughItsButtonGolden)
{
    openForm();
    struct Issue {
        const char *golden;
        bool statement, noCarry;
    };
    // The cases without a statement come first, before a view has built one in this window.
    for (const Issue &c : {Issue{"print-40.txt", false, false}, Issue{"print-41.txt", false, true},
                           Issue{"print-50.txt", true, false}, Issue{"print-51.txt", true, true}}) {
        SCOPED_TRACE(c.golden);
        prints->answerOk(ui);
        read({"SHC", 1, "KSA", c.noCarry ? 1 : 0, "DGA", 1, "DSA", 1, "MGA", 1, "ZGA", 1, "NMA", 1});
        if (c.statement)
            view(QStringLiteral("A01"), false);
        // Without a statement this is the only step that moves the totals to A01, the row the
        // print button then works on.
        ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("A01")));
        form->SpeedButton13->Click();
        golden(QString::fromLatin1(c.golden));
    }

    // The ledger of every customer in one run, the first through the dialog.
    prints->answerOk(ui);
    read({"MRA", 1, "NMA", 1});
    view(QStringLiteral("A01"), true);
    form->SpeedButton14->Click();
    // Four single issues and one ledger run: the ledger run adds one dialog, not one for each of
    // its five customers.
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 5);
    golden(QStringLiteral("print-60.txt"));

    prints->answerOk(ui);
    form->SpeedButton16->Click();
    golden(QStringLiteral("print-70.txt"));
    // Only customers with receipts; all of them shown again afterwards.
    prints->answerOk(ui);
    form->SpeedButton17->Click();
    golden(QStringLiteral("print-80.txt"));
    // P05 has no receipt, so a filter left in place would leave four of the five rows.
    EXPECT_EQ(form->TSGoukei->RecordCount(), 5);
}

TEST_F(InvoicePrintsTest, ASiteGroupedInvoicePrintsTheSummaryPageAndAPagePerSite)
{
    formSettings(QStringLiteral("工事小計=1\n"));
    openForm();
    prints->answerOk(ui);
    read({"SHC", 1, "DGA", 1, "DSA", 1, "MGA", 1, "ZGA", 1, "NMA", 1});
    ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("S07")));
    // This button stands in for view(): it builds the statement by site that the next click
    // prints. S07 has slips for K01, for K02 and for no site.
    form->SpeedButton37->Click();
    form->SpeedButton13->Click();
    golden(QStringLiteral("print-50-sites.txt"));
}

TEST_F(InvoicePrintsTest, ADetailInvoiceAsPdfShowsCustomerNumberAndAmount)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
    devices.push_back(std::make_unique<printer::PdfDevice>(programFolder.path()));
    // This replaces the recorder as the output device; prints still answers the dialog, but no
    // pages are taken from it here.
    printer::Printer().SetDevices(std::move(devices), 0);
    openForm();
    prints->answerOk(ui);
    read({"SHC", 1, "MGA", 1});
    view(QStringLiteral("A01"), false);
    form->SpeedButton13->Click();
    const QString pdf = printer::Printer().LastPdfFile();
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = test::outputOf(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("甲商店"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("請求No. 1"))) << text.toStdString();
    // A01's slips without the cash one come to 1,600 plus 160 tax, its receipts to 3,850, and
    // nothing is carried in: 1,760 - 3,850 = -2,090.
    EXPECT_TRUE(text.contains(QStringLiteral("-2,090"))) << text.toStdString();
}

} // namespace
