// The invoice page's journal books what the invoice says: real slips read in transfer mode, the
// ledger of one customer exported, and the sales entries checked against amounts worked out
// here from the slips (discount shared between taxable and exempt sales, returns and
// discounts with their sign, every slip of one number, held sales left out).
#include "SeiFrmHarness.h"
#include "JournalFileLines.h"

#include "closing/UTnsDlg.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/USpeedButton.h"

#include <cmath>

using namespace zev;
using namespace zev::ui;

namespace {

using test::JournalFileLine;

struct JournalInvoiceLine {
    double kin;
    bool exempt = false;
};

class JournalInvoiceTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        dlg = std::make_unique<TTnsDlg>(nullptr);
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        company->First();
        company->Edit();
        company->FieldByName(QStringLiteral("SZ1"))->SetAsFloat(10);
        company->FieldByName(QStringLiteral("SZ2"))->SetAsFloat(10);
        company->Post();
        writeSettings(QStringLiteral("Q7SeiFrm.ini"),
                      QStringLiteral("[仕訳転送]\nﾌｫﾙﾀﾞ=%1\nﾌｧｲﾙ=仕訳転送.TXT\n日付=0\n摘要=1\n税区分=0\n").arg(out.path()));
    }
    void TearDown() override
    {
        dlg.reset();
        SeiFrmHarness::TearDown();
    }
    void invoiceCustomer(const QString &code, int taxClass, double discountPercent)
    {
        appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", code, "STCD", code, "NAM", QStringLiteral("客") + code, "SME", 99,
                                                 "ZKB", taxClass, "SWB", discountPercent, "SKD", QDate(2024, 4, 30)});
    }
    // A sales slip of `code`: sales class (0 cash, 1 credit, 2 return, 3 discount), its lines
    // and its tax; `held` marks a later shipment (DP2 2).
    void sale(int did, int dno, const QString &code, int salesClass, const std::vector<JournalInvoiceLine> &lines,
              double tax, bool held = false)
    {
        double net = 0;
        for (const JournalInvoiceLine &l : lines)
            net += l.kin;
        appendTo(QStringLiteral("q72udhdt.DB"), {"DID", did, "DNO", dno, "TCD", code, "DTE", QDate(2024, 5, 10), "DP1", 1,
                                                 "DP2", held ? 2 : 1, "DP3", 0, "DP4", salesClass, "DUK", net, "DSZ", tax,
                                                 "DGK", net + tax});
        int n = 0;
        for (const JournalInvoiceLine &l : lines)
            appendTo(QStringLiteral("q72udmdt.DB"),
                     {"MID", did * 10 + ++n, "DID", did, "HCD", "X1", "NAM", QStringLiteral("品"), "QTY", 1, "UTK", l.kin,
                      "KIN", l.kin, "ZKB", l.exempt ? QStringLiteral("非") : QString()});
    }
    // May 2024 read in transfer mode and the ledger of `code` exported on its own.
    void readAndExport(const QString &code)
    {
        if (!form)
            openForm();
        selSei->TTOK->Open();
        form->CheckBox1->SetChecked(true);
        form->CheckBox2->SetChecked(false);
        db::TTable *c = DatSei->TSSL;
        c->Edit();
        c->FieldByName(QStringLiteral("SME"))->SetAsInteger(99);
        c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(QDate(2024, 5, 1)));
        c->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(QDate(2024, 5, 31)));
        c->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(QDate(2024, 5, 31)));
        c->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("00000"));
        c->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ZZZZZ"));
        c->Post();
        form->BitBtn1->click();
        ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), code));
        form->SpeedButton15->Click();
        ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
        form->SpeedButton10Click();
        ASSERT_EQ(ui.lastText(), QStringLiteral("転送終了!")) << ui.texts().join(u'|').toStdString();
    }
    double totals(const char *field) { return form->TSGoukei->FieldByName(QLatin1String(field))->AsFloat(); }
    std::vector<JournalFileLine> lines() const
    {
        return test::readJournalFile(out.path() + QStringLiteral("/仕訳転送.TXT"));
    }
    // The sales entries (receivable against sales) with tax included, and each entry balanced.
    double bookedSales()
    {
        double sum = 0;
        for (const auto &entry : test::journalEntries(lines())) {
            double debit = 0, credit = 0;
            for (const JournalFileLine &l : entry) {
                debit += l.debit;
                credit += l.credit;
            }
            EXPECT_EQ(debit, credit) << entry.front().description.toStdString();
            if (entry.front().debitAccount == 135 && entry.front().creditAccount == 500)
                sum += entry.front().debit;
        }
        return sum;
    }

    std::unique_ptr<TTnsDlg> dlg;
    test::TempFolder out;
};

// A per-invoice customer with a discount and exempt sales: the discount is shared between the
// taxable and exempt sales in proportion, the tax is on the taxable part after its share; the
// invoice and the journal say the same.
TEST_F(JournalInvoiceTest, ADiscountedInvoiceWithExemptSalesIsBookedAsInvoiced)
{
    invoiceCustomer(QStringLiteral("C0001"), 2, 10);
    sale(1, 101, QStringLiteral("C0001"), 1, {{8000}, {2000, true}}, 0);
    readAndExport(QStringLiteral("C0001"));
    const double sales = 8000 + 2000, discount = std::round(sales * 0.10);
    const double taxable = 8000 - discount * 8000 / sales;
    const double tax = std::round(taxable * 0.10);
    EXPECT_EQ(totals("SNB"), -discount);
    EXPECT_EQ(totals("SZG"), tax);
    EXPECT_EQ(totals("SKG"), sales - discount + tax);
    EXPECT_EQ(bookedSales(), sales - discount + tax); // 9,720
}

// Customers taxed per line or per slip: every credit slip, a return and a discount slip with
// their sign, two slips of one number each, and the invoice's discount with the tax it takes
// off; a held sale is in neither.
TEST_F(JournalInvoiceTest, EverySlipOfTheInvoiceAndItsDiscountAreBooked)
{
    struct Slip {
        int did, dno, salesClass;
        double net, tax;
        bool held;
    };
    const struct {
        const char *code;
        int taxClass;
        double discountPercent;
        std::vector<Slip> slips;
    } cases[] = {
        {"C0002", 0, 10, {{11, 201, 1, 10000, 1000, false}}},
        {"C0003", 1, 0, {{21, 301, 1, 1000, 100, false}, {22, 301, 1, 2000, 200, false}}},
        {"C0004", 1, 0,
         {{31, 401, 1, 10000, 1000, false}, {32, 402, 2, -2000, -200, false}, {33, 403, 3, -500, -50, false},
          {34, 404, 1, 1000, 100, true}}},
        {"C0005", 3, 5, {{41, 501, 1, 4000, 0, false}, {42, 502, 2, -1000, 0, false}}},
    };
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        invoiceCustomer(code, c.taxClass, c.discountPercent);
        for (const Slip &s : c.slips)
            sale(s.did, s.dno, code, s.salesClass, {{s.net}}, s.tax, s.held);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        readAndExport(QString::fromLatin1(c.code));
        // What the invoice says, worked out from the slips: the sales and their tax, the
        // discount on the sales and the tax on what is left.
        double net = 0, slipTax = 0;
        for (const Slip &s : c.slips) {
            if (s.held)
                continue;
            net += s.net;
            slipTax += s.tax;
        }
        const double discount = std::round(net * c.discountPercent / 100);
        const double tax = c.taxClass == 3 ? 0 : c.discountPercent > 0 ? std::round((net - discount) * 0.10) : slipTax;
        EXPECT_EQ(totals("SKG"), net - discount + tax);
        EXPECT_EQ(bookedSales(), net - discount + tax);
    }
}

// Held sales are left out of the ledger as they are out of the totals: the ledger ends at the
// invoiced amount, and no line of the held slip is shown.
TEST_F(JournalInvoiceTest, HeldSalesStayOutOfTheLedger)
{
    invoiceCustomer(QStringLiteral("C0006"), 1, 0);
    sale(51, 601, QStringLiteral("C0006"), 1, {{5000}}, 500);
    sale(52, 602, QStringLiteral("C0006"), 1, {{1000}}, 100, true);
    readAndExport(QStringLiteral("C0006"));
    EXPECT_EQ(totals("KSK"), 5500);
    double balance = 0;
    for (form->TSMeisai->First(); !form->TSMeisai->Eof(); form->TSMeisai->Next()) {
        EXPECT_NE(form->TSMeisai->FieldByName(QStringLiteral("DNO"))->AsInteger(), 602);
        if (!form->TSMeisai->FieldByName(QStringLiteral("DG2"))->IsNull())
            balance = form->TSMeisai->FieldByName(QStringLiteral("DG2"))->AsFloat();
    }
    EXPECT_EQ(balance, 5500);
    EXPECT_EQ(bookedSales(), 5500);
    // The detail invoice and the product statement leave it out too.
    const auto statementSum = [&] {
        double kin = 0;
        for (form->TSMeisai->First(); !form->TSMeisai->Eof(); form->TSMeisai->Next()) {
            EXPECT_NE(form->TSMeisai->FieldByName(QStringLiteral("DNO"))->AsInteger(), 602);
            if (form->TSMeisai->FieldByName(QStringLiteral("HCD"))->AsString() == QStringLiteral("X1"))
                kin += form->TSMeisai->FieldByName(QStringLiteral("KIN"))->AsFloat();
        }
        return kin;
    };
    form->SpeedButton11->Click();
    EXPECT_EQ(statementSum(), 5000);
    ini::IniFile(QStringLiteral("Q7SeiFrm.ini")).WriteInteger(QStringLiteral("請求ﾌｫｰﾑ"), QStringLiteral("請求Type"), 1);
    form->SpeedButton11->Click();
    EXPECT_EQ(statementSum(), 5000);
}

// The detail invoice names a return and a discount slip as such, never as a sale.
TEST_F(JournalInvoiceTest, TheStatementNamesReturnsAndDiscounts)
{
    invoiceCustomer(QStringLiteral("C0007"), 1, 0);
    sale(61, 701, QStringLiteral("C0007"), 1, {{5000}}, 500);
    sale(62, 702, QStringLiteral("C0007"), 2, {{-1000}}, -100);
    sale(63, 703, QStringLiteral("C0007"), 3, {{-200}}, -20);
    readAndExport(QStringLiteral("C0007"));
    form->SpeedButton11->Click();
    QStringList kinds;
    for (form->TSMeisai->First(); !form->TSMeisai->Eof(); form->TSMeisai->Next())
        if (form->TSMeisai->FieldByName(QStringLiteral("HCD"))->AsString() == QStringLiteral("X1"))
            kinds << form->TSMeisai->FieldByName(QStringLiteral("FS5_1"))->AsString();
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("売上"), QStringLiteral("返品"), QStringLiteral("値引")}));
    EXPECT_EQ(bookedSales(), 5500 - 1100 - 220);
}

} // namespace
