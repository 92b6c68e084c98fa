// The uninvoiced gap between a code's last issued invoice and the period takes what a period
// takes: the slips of every customer billed to the code (held sales and cash slips left out)
// and, subtracted, the receipts dated in the gap; the same for site invoices and for the
// receivables list, which without history starts from the opening balance brought up to the
// month. Expected amounts come from the records the cases write.
#include "SeiFrmHarness.h"

#include "closing/Receivables.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"

#include <QMap>
#include <QtNumeric>

using namespace zev;

namespace {

class InvoiceGapTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPass=Pass\n"));
        writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n"));
    }
    void head(const QString &code, int closingDay, const QVariantList &more = {})
    {
        appendTo(QStringLiteral("q71tokdt.DB"),
                 QVariantList{"TCD", code, "STCD", code, "NAM", QStringLiteral("得意先") + code, "SME", closingDay} + more);
    }
    void billedTo(const QString &code, const QString &head, int closingDay)
    {
        appendTo(QStringLiteral("q71tokdt.DB"),
                 {"TCD", code, "STCD", head, "NAM", QStringLiteral("得意先") + code, "SME", closingDay});
    }
    // A sales slip: stock class DP2 (2 held), sales class DP4 (0 cash).
    void slip(int id, const QString &customer, const QDate &d, double net, double tax, int dp2 = 1, int dp4 = 1,
              const QString &site = QString())
    {
        QVariantList v{"DID", id, "TCD", customer, "DTE", d, "DP1", 1, "DP2", dp2, "DP4", dp4, "DUK", net, "DSZ", tax,
                       "DGK", net + tax};
        if (!site.isEmpty())
            v << "NCD" << site;
        appendTo(QStringLiteral("q72udhdt.DB"), v);
    }
    void invoiceHistory(const QString &file, const QString &codeField, const QString &code, const QDate &from,
                        const QDate &to, double number, double amount)
    {
        static int did = 0;
        appendTo(file, {"DID", ++did, codeField, code, "SNO", number, "DTF", from, "DTT", to, "KSK", amount});
    }
    double invoiced(const QString &code)
    {
        db::TTable &t = *form->TSGoukei;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(QStringLiteral("STCD"))->AsString() == code)
                return t.FieldByName(QStringLiteral("KSK"))->AsFloat();
        return qQNaN();
    }
    int rows(db::TTable &t)
    {
        int n = 0;
        for (t.First(); !t.Eof(); t.Next())
            ++n;
        return n;
    }
};

// A receipt of a period never invoiced (nothing was owed then) settles what was invoiced
// before it: it is not billed again with the next slip.
TEST_F(InvoiceGapTest, AReceiptOfAPeriodNeverInvoicedIsNotBilledAgain)
{
    head(QStringLiteral("T0041"), 25, {"ZKB", 2, "SWB", 5, "SKD", QDate(2026, 1, 25)});
    invoiceHistory(QStringLiteral("q72seidt.DB"), QStringLiteral("STCD"), QStringLiteral("T0041"), {2026, 10, 26},
                   {2026, 11, 25}, 19, 354165);
    receipt(1, QStringLiteral("T0041"), {2026, 12, 1}, 354165);
    openForm();
    form->SGoukei(QStringLiteral("T0041"), QStringLiteral("T0041"), {2026, 11, 26}, {2026, 12, 25}, QString(),
                  QString(), 25);
    EXPECT_EQ(rows(*form->TSGoukei), 0); // nothing owed: nothing to issue
    slip(1, QStringLiteral("T0041"), {2026, 12, 28}, 23560, 2356);
    form->SGoukei(QStringLiteral("T0041"), QStringLiteral("T0041"), {2026, 12, 26}, {2027, 1, 25}, QString(),
                  QString(), 25);
    // 23,560 less 5 % (1,178) and 10 % tax on the rest (2,238): the new slip alone.
    EXPECT_EQ(invoiced(QStringLiteral("T0041")), 24620);
    EXPECT_EQ(form->TSGoukei->FieldByName(QStringLiteral("KZK"))->AsFloat(), 0);
}

struct GapMove {
    const char *what;
    const char *customer;
    QDate date;
    double net, tax;
    int dp2, dp4;
    bool counts; // in the gap as a period would take it
};

// The gap of A (last invoice to 05-20, period 06-21 to 07-20): a skipped period.
TEST_F(InvoiceGapTest, TheGapTakesEveryCustomerBilledToTheCodeAndItsReceiptsButNoHeldOrCashSales)
{
    head(QStringLiteral("A"), 20, {"SKD", QDate(2026, 1, 31)});
    billedTo(QStringLiteral("A2"), QStringLiteral("A"), 25); // billed to A: A's closing day rules
    invoiceHistory(QStringLiteral("q72seidt.DB"), QStringLiteral("STCD"), QStringLiteral("A"), {2026, 4, 21},
                   {2026, 5, 20}, 7, 1000);
    const GapMove moves[] = {
        {"own slip", "A", {2026, 5, 25}, 300, 30, 1, 1, true},
        {"slip of a customer billed to A", "A2", {2026, 6, 1}, 200, 20, 1, 1, true},
        {"held sale", "A", {2026, 6, 2}, 300, 30, 2, 1, false},
        {"cash sale", "A", {2026, 6, 3}, 400, 40, 1, 0, false},
        {"on the last invoice's closing day", "A", {2026, 5, 20}, 50, 5, 1, 1, false},
        {"in the period", "A", {2026, 7, 5}, 1000, 100, 1, 1, false},
    };
    double expected = 1000;
    int id = 0;
    for (const GapMove &m : moves) {
        slip(++id, QString::fromLatin1(m.customer), m.date, m.net, m.tax, m.dp2, m.dp4);
        if (m.counts)
            expected += m.net + m.tax;
    }
    receipt(1, QStringLiteral("A"), {2026, 6, 10}, 500);  // in the gap
    receipt(2, QStringLiteral("A"), {2026, 5, 20}, 70);   // inside the last invoice
    receipt(3, QStringLiteral("A"), {2026, 7, 1}, 100);   // in the period
    expected += -500 - 100 + 1000 + 100;
    openForm();
    form->SGoukei(QStringLiteral("A"), QStringLiteral("A"), {2026, 6, 21}, {2026, 7, 20}, QString(), QString(), 20);
    EXPECT_EQ(invoiced(QStringLiteral("A")), expected);
    EXPECT_EQ(form->TSGoukei->FieldByName(QStringLiteral("KZK"))->AsFloat(), 1000 + 330 + 220 - 500);
}

// A new firm's first close: no history, the opening balance at its date, a year of sales and
// receipts since: the invoice is what is owed, not a year of sales.
TEST_F(InvoiceGapTest, AFirstCloseBillsTheOpeningBalancePlusSalesLessReceiptsSinceTheOpeningDate)
{
    head(QStringLiteral("B"), 99, {"SKD", QDate(2025, 11, 30), "SKK", 5000});
    double owed = 5000;
    int id = 0;
    for (int month = 0; month < 12; ++month) {
        const QDate d = QDate(2025, 12, 5).addMonths(month);
        slip(++id, QStringLiteral("B"), d, 10000 + month, 1000);
        receipt(id, QStringLiteral("B"), d.addDays(20), 11000 + month);
        owed += (10000 + month + 1000) - (11000 + month);
    }
    openForm();
    form->SGoukei(QStringLiteral("B"), QStringLiteral("B"), {2026, 11, 1}, {2026, 11, 30}, QString(), QString(), 99);
    EXPECT_EQ(invoiced(QStringLiteral("B")), owed); // the opening balance: every month was paid
}

// A site's gap takes the site's receipts.
TEST_F(InvoiceGapTest, ASitesGapTakesItsReceipts)
{
    head(QStringLiteral("T1"), 99);
    appendTo(QStringLiteral("q71nhndt.DB"), {"NCD", "N1", "STCD", "N1", "NAM", QStringLiteral("現場一"), "ZKB", 0,
                                             "KSTCD", "T1", "SKD", QDate(2026, 1, 31)});
    invoiceHistory(QStringLiteral("Kseidt.DB"), QStringLiteral("NCD"), QStringLiteral("N1"), {2026, 5, 1},
                   {2026, 5, 31}, 3, 5000);
    appendTo(QStringLiteral("Knkndt.DB"), {"NNO", 1, "STCD", "N1", "DTE", QDate(2026, 6, 15), "GNK", 3000, "NKK", 3000});
    slip(1, QStringLiteral("T1"), {2026, 6, 20}, 200, 20, 2, 1, QStringLiteral("N1")); // held: not in the gap
    slip(2, QStringLiteral("T1"), {2026, 7, 10}, 1000, 100, 1, 1, QStringLiteral("N1"));
    openForm();
    form->KGoukei(QStringLiteral("N1"), QStringLiteral("N1"), {2026, 7, 1}, {2026, 7, 31});
    db::TTable &t = *form->TKGoukei;
    ASSERT_EQ(rows(t), 1);
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("KSK"))->AsFloat(), 5000 - 3000 + 1100);
}

// The receivables list without a history row before the month: the opening balance (SUK at
// SUD) with the sales less the receipts since is the previous balance.
TEST_F(InvoiceGapTest, TheFirstReceivablesListStartsFromTheOpeningBalanceBroughtUpToTheMonth)
{
    struct Case {
        const char *code;
        QDate opened;
        double opening;
    };
    const Case cases[] = {{"R1", {2025, 11, 30}, 700}, {"R2", {2026, 3, 15}, 0}};
    int id = 0;
    QMap<QString, double> previous;
    for (const Case &c : cases) {
        head(QString::fromLatin1(c.code), 99, {"ZKB", 1, "SUD", c.opened, "SUK", c.opening});
        previous[QString::fromLatin1(c.code)] = c.opening;
        for (int month = 0; month < 8; ++month) {
            const QDate d = c.opened.addDays(3).addMonths(month);
            if (d >= QDate(2026, 11, 1))
                break;
            slip(++id, QString::fromLatin1(c.code), d, 3000, 300);
            receipt(id, QString::fromLatin1(c.code), d.addDays(1), month % 2 ? 3300 : 1000);
            previous[QString::fromLatin1(c.code)] += 3300 - (month % 2 ? 3300 : 1000);
        }
        slip(++id, QString::fromLatin1(c.code), c.opened.addDays(2), 99, 9, 2); // held: never owed
    }
    slip(++id, QStringLiteral("R1"), {2026, 11, 10}, 500, 50);
    receipt(++id, QStringLiteral("R1"), {2026, 11, 12}, 200);
    const closing::ReceivablesSide side = closing::receivablesSide();
    closing::ReceivablesRequest r;
    r.codeFrom = QStringLiteral("R1");
    r.codeTo = QStringLiteral("R2");
    r.from = QDate(2026, 11, 1);
    r.to = QDate(2026, 11, 30);
    r.taxRate = 0.1;
    r.listAll = 2; // R2 has no movement in the month
    const auto rows = closing::buildReceivables(side, r, sessionName());
    ASSERT_EQ(rows.size(), 2u);
    for (const closing::ReceivablesRow &row : rows) {
        SCOPED_TRACE(row.code.toStdString());
        EXPECT_EQ(row.previous, previous.value(row.code));
        EXPECT_EQ(row.previousEnd, QDate(2026, 10, 31));
        EXPECT_EQ(row.carried, previous.value(row.code));
        const double month = row.code == QLatin1String("R1") ? 550 - 200 : 0;
        EXPECT_EQ(row.balance, previous.value(row.code) + month);
    }
}

} // namespace
