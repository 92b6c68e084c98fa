// The footers of the shipped invoice layouts read back from their PDF files: every figure of
// the screen's totals row, the carry-over and the invoice discount included, adding up as the
// screen's do; and the demo firm's invoice naming where to pay.
#include "InvoiceStatementsFixture.h"

#include "core/data/DataFolderBuilder.h"
#include "core/data/LayoutFiles.h"
#include "masters/RecordedPrints.h"
#include "platform/printer/PdfDevice.h"
#include "platform/printer/UPrinter.h"
#include "support/Waiting.h"

#include <QRegularExpression>
#include <QStandardPaths>

using namespace zev;

namespace {

// The text of a PDF file as laid out on its pages.
QString invoiceFooterPdfText(const QString &pdf)
{
    // The -layout option keeps text printed side by side on one line, which the lookup of a
    // figures row relies on, and the closing "-" sends the text to standard output instead of a
    // file.
    return test::outputOf(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The amounts printed on the first line after the line holding `caption`, in their order.
QList<double> invoiceFooterAmountsAfter(const QString &text, const QString &caption)
{
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(caption))
            continue;
        // Blank lines below the caption are skipped and the first line with text decides: if it
        // holds no digits, the result is an empty list, as it is when the caption is missing.
        for (int j = i + 1; j < lines.size(); ++j) {
            if (lines[j].trimmed().isEmpty())
                continue;
            QList<double> amounts;
            // Digits and grouping commas make one match, so "5,990" is read as 5990 and "-200"
            // keeps its sign. A decimal point would end the match and split a figure in two.
            static const QRegularExpression number(QStringLiteral("-?[0-9][0-9,]*"));
            for (auto it = number.globalMatch(lines[j]); it.hasNext();)
                amounts << it.next().captured().remove(u',').toDouble();
            return amounts;
        }
    }
    return {};
}

// Writes one customer, D04, with a figure other than zero in each column, then compares three
// sources: the oracle worked out from the constants, the form's totals row and the text of the
// printed PDF.
class InvoiceFootersTest : public test::InvoiceStatementsFixture {
protected:
    void SetUp() override
    {
        InvoiceStatementsFixture::SetUp();
        // A skip here keeps the test body from running, but TearDown still runs, with prints still
        // null.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
        prints = std::make_unique<test::RecordedPrints>(dataFolder.path());
        std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
        // The PDF device becomes the printer's only one, so that a print leaves a file whose text
        // can be read back.
        devices.push_back(std::make_unique<printer::PdfDevice>(programFolder.path()));
        printer::Printer().SetDevices(std::move(devices), 0);
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        company->First();
        company->Edit();
        // The oracle taxes at the same 10 %, and the date set beside it lies before every slip
        // written below.
        company->FieldByName(QStringLiteral("SZ2"))->SetAsFloat(10);
        company->FieldByName(QStringLiteral("SZF"))->SetAsDateTime(dateToDateTime(QDate(2019, 10, 1)));
        company->Post();
        // D04: a 10 % invoice discount, its last invoice two periods back and a slip in the gap.
        customerOf("D04", "丁商店", 0, 10);
        // This invoice ends on 20 April and the period read starts on 21 May, so the slip of 1 May
        // falls in the gap, while the slip of 3 June and the receipt of 10 June belong to the
        // period.
        appendTo(QStringLiteral("q72seidt.DB"), {"DID", 2, "STCD", "D04", "DTF", QDate(2023, 3, 21), "DTT",
                                                 QDate(2023, 4, 20), "SNO", 40, "KSK", lastInvoice});
        slip(21, 401, "D04", QDate(2023, 5, 1), 1, 1, gapSales, gapTax, {{gapSales, "X1", gapSales, 1}});
        slip(22, 402, "D04", QDate(2023, 6, 3), 1, 1, sales, salesTax, {{sales, "X1", sales, 1}});
        receiptOf(9, "D04", QDate(2023, 6, 10), {"GNK", received, "KCG", "01"});
    }
    void TearDown() override
    {
        prints.reset();
        InvoiceStatementsFixture::TearDown();
    }

    // The figures as the tables give them: the last invoice, the gap slip charged as a period
    // (less the discount, the tax at 10 % on what is left), the receipt, the period's sales
    // less the discount and the tax at 10 % on what is left.
    struct Figures {
        // The members are named after the totals fields they are compared with: kzk less nkg is
        // kkz, dug plus snb plus szg is skg, and ksk is kkz plus skg.
        double kzk, nkg, kkz, dug, snb, szg, skg, ksk;
    };
    // Multiplying before dividing keeps these whole amounts exact in a double, which the
    // comparisons by EXPECT_EQ need.
    Figures oracle() const
    {
        Figures f{};
        // The gap's 1000 less 10 % is 900 and its tax 90, so 5000 becomes 5990. The slip's own tax
        // of 100 plays no part, because the discount lowers the taxed amount.
        f.kzk = lastInvoice + gapSales - gapSales * 10 / 100 + (gapSales - gapSales * 10 / 100) * 10 / 100;
        f.nkg = received;
        f.kkz = f.kzk - f.nkg;
        f.dug = sales;
        // Negative, so the row adds up by plain addition: 2000 - 200 + 180 = 1980, and with 2990
        // carried the invoice comes to 4970.
        f.snb = -sales * 10 / 100;
        f.szg = (f.dug + f.snb) * 10 / 100;
        f.skg = f.dug + f.snb + f.szg;
        f.ksk = f.kkz + f.skg;
        return f;
    }
    // Reads the current record of TSGoukei, so the caller must locate the customer first.
    QList<double> screenRow(const QStringList &fields)
    {
        QList<double> out;
        for (const QString &f : fields)
            out << form->TSGoukei->FieldByName(f)->AsFloat();
        return out;
    }

    const double lastInvoice = 5000, gapSales = 1000, gapTax = 100, sales = 2000, salesTax = 200, received = 3000;
    std::unique_ptr<test::RecordedPrints> prints;
};

TEST_F(InvoiceFootersTest, EveryInvoiceLayoutPrintsTheCarryOverAndTheDiscountAndAddsUp)
{
    openForm();
    const Figures f = oracle();
    // The lists are compared position by position, so their order must match both the field names
    // below and the printed columns from left to right.
    const QList<double> withCarry{f.kzk, f.nkg, f.kkz, f.dug, f.snb, f.szg, f.skg, f.ksk};
    const QList<double> withoutCarry{f.dug, f.snb, f.szg, f.skg};
    const QStringList carryFields{"KZK", "NKG", "KKZ", "DUG", "SNB", "SZG", "SKG", "KSK"};
    const QStringList plainFields{"DUG", "SNB", "SZG", "SKG"};
    struct Case {
        // Only labels a failure; the choice of layout follows from the two flags.
        int layout;
        bool statement, noCarry;
    };
    for (const Case &c : {Case{40, false, false}, Case{41, false, true}, Case{50, true, false}, Case{51, true, true}}) {
        SCOPED_TRACE(c.layout);
        prints->answerOk(ui);
        // From the second pass on, D04's period has already been issued by the click below. The
        // same figures are still expected, so the period's own invoice must not turn into its
        // carry-over.
        read({"SHC", 1, "KSA", c.noCarry ? 1 : 0});
        if (c.statement)
            view(QStringLiteral("D04"), false);
        ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("D04")));
        EXPECT_EQ(screenRow(c.noCarry ? plainFields : carryFields), c.noCarry ? withoutCarry : withCarry);
        // The last file's name outlives a print that fails, so an unchanged name means nothing new
        // was printed and the check below stops before an older PDF is read.
        const QString before = printer::Printer().LastPdfFile();
        form->SpeedButton13->Click();
        const QString pdf = printer::Printer().LastPdfFile();
        ASSERT_NE(pdf, before);
        const QString text = invoiceFooterPdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("値引額"))) << text.toStdString();
        // The caption finds the heading line, by the previous invoice's column with a carry-over
        // and by the period's purchases without. Whole lists are compared, so a missing, extra or
        // swapped figure fails.
        EXPECT_EQ(invoiceFooterAmountsAfter(text, c.noCarry ? QStringLiteral("今回御買上額") : QStringLiteral("前回御請求額")),
                  c.noCarry ? withoutCarry : withCarry)
            << text.toStdString();
    }
}

// The demo firm's invoice names the bank to pay into.
class DemoInvoiceBankTest : public test::SeiFrmHarness {
protected:
    test::TempFolder demo;
};

TEST_F(DemoInvoiceBankTest, TheDemoFirmsInvoiceNamesItsPayeeBank)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    data::DataFolderOptions o;
    o.demo = true;
    // A fixed day keeps the demo records independent of the real date; the period read below is
    // the full month before it.
    o.today = QDate(2026, 12, 14);
    o.layoutFolder = QStringLiteral(ZEV_DATA_DIR "/layouts");
    ASSERT_TRUE(data::buildDataFolder(demo.path(), o).demoWritten);
    // The alias must point at the demo folder before the form opens its tables.
    db::TSession::AddAlias(QStringLiteral("ZEV"), demo.path());
    test::RecordedPrints prints(demo.path());
    std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
    devices.push_back(std::make_unique<printer::PdfDevice>(programFolder.path()));
    printer::Printer().SetDevices(std::move(devices), 0);
    openForm();
    db::TTable *c = DatSei->TSSL;
    c->Edit();
    // Clears conditions that the demo data may have stored; KSA at 0 keeps the carry-over and MRA
    // at 0 issues the selected row alone.
    for (const char *flag : {"DGA", "DSA", "MGA", "ZGA", "NMA", "ZRO", "KSA", "MRA"})
        c->FieldByName(QLatin1String(flag))->SetAsInteger(0);
    c->FieldByName(QStringLiteral("SHC"))->SetAsInteger(1);
    // 99 is the month-end closing day, in line with the period of 1 to 30 November.
    c->FieldByName(QStringLiteral("SME"))->SetAsInteger(99);
    c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(QDate(2026, 11, 1)));
    c->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(QDate(2026, 11, 30)));
    c->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(QDate(2026, 11, 30)));
    c->FieldByName(QStringLiteral("TCDF"))->SetAsString(QString());
    c->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ZZZZZ"));
    c->Post();
    form->BitBtn1->click();
    ASSERT_GT(form->TSGoukei->RecordCount(), 0) << ui.texts().join(u'|').toStdString();
    form->TSGoukei->First();
    prints.answerOk(ui);
    form->SpeedButton13->Click();
    const QString pdf = printer::Printer().LastPdfFile();
    ASSERT_FALSE(pdf.isEmpty()) << ui.texts().join(u'|').toStdString();
    const QString text = invoiceFooterPdfText(pdf);
    // The line must come out whole with single spaces; parts laid out apart on the page would not
    // match.
    EXPECT_TRUE(text.contains(QStringLiteral("振込先 見本銀行 日本橋支店 普通預金 1234567"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("口座名義"))) << text.toStdString();
}

} // namespace
