// The payments side of the gap between documents: a notice's gap takes the payments dated in
// it, a first notice and a first payables list start from the opening balance with the
// purchases less the payments since, and payables-list numbers never repeat.
#include "ListChainCheck.h"
#include "PaymentsFixture.h"

#include "closing/Receivables.h"
#include "core/data/SequenceNumbers.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDateTimePicker.h"

#include <QSet>
#include <QtNumeric>
#include <algorithm>

using namespace zev;

namespace {

class SihGapTest : public test::PaymentsFixture {
protected:
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        companyTaxRate(10);
    }
    // Dates stored as the engine's date values.
    static QVariantList sihGapValues(QVariantList pairs)
    {
        for (int i = 1; i < pairs.size(); i += 2)
            if (pairs[i].typeId() == QMetaType::QDate)
                pairs[i] = dateToDateTime(pairs[i].toDate());
        return pairs;
    }
    void appendTo(const QString &file, const QVariantList &pairs) { append(*openTable(file), sihGapValues(pairs)); }
    void outsourcer(const QString &code, const QVariantList &more)
    {
        payee("gai", code, code, sihGapValues(QVariantList{"SME", 99, "ZKB", 1} + more));
    }
    void purchase(int id, const QString &code, const QDate &d, double net, double tax, int dp2 = 1, int dp4 = 1)
    {
        appendTo(QStringLiteral("q72sdhdt.DB"), {"DID", id, "GCD", code, "DTE", d, "DP1", 2, "DP2", dp2, "DP3", 2,
                                                 "DP4", dp4, "DUK", net, "DSZ", tax, "DGK", net + tax});
    }
    void payment(int nno, const QString &code, const QDate &d, double cash)
    {
        appendTo(QStringLiteral("q72skndt.DB"), {"NNO", nno, "STCD", code, "DTE", d, "DP3", 2, "GNK", cash, "NKK", cash});
    }
    void readNotices(const QDate &from, const QDate &to)
    {
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
        if (!form)
            open();
        db::TTable &c = conditions();
        c.Edit();
        c.FieldByName("TCDF")->SetAsString(QStringLiteral("G00"));
        c.FieldByName("TCDT")->SetAsString(QStringLiteral("G99"));
        c.FieldByName("SME")->SetAsInteger(99);
        c.FieldByName("SDTF")->SetAsDateTime(dateToDateTime(from));
        c.FieldByName("SDTT")->SetAsDateTime(dateToDateTime(to));
        c.FieldByName("DTE")->SetAsDateTime(dateToDateTime(to));
        c.Post();
        form->BitBtn1->click();
    }
    double due(const QString &code)
    {
        db::TTable &t = *form->TSGoukei;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(QStringLiteral("STCD"))->AsString() == code)
                return t.FieldByName(QStringLiteral("KSK"))->AsFloat();
        return qQNaN();
    }
};

// G1: its last notice ends 03-31 and April was never noticed (nothing due then); G2: no
// notice yet, opened a year back, everything paid.
TEST_F(SihGapTest, ANoticesGapTakesThePaymentsDatedInIt)
{
    outsourcer(QStringLiteral("G1"), {"SKD", QDate(2024, 1, 31)});
    outsourcer(QStringLiteral("G2"), {"SKD", QDate(2023, 5, 31), "SKK", 400});
    appendTo(QStringLiteral("q72sihdt.DB"), {"DID", 1, "STCD", "G1", "DP3", 2, "SNO", 5, "DTF", QDate(2024, 3, 1),
                                             "DTT", QDate(2024, 3, 31), "KSK", 8800});
    payment(1, QStringLiteral("G1"), {2024, 4, 10}, 8800);
    purchase(1, QStringLiteral("G1"), {2024, 4, 20}, 100, 10, 2); // held: never owed
    purchase(2, QStringLiteral("G1"), {2024, 4, 21}, 200, 20, 1, 0); // cash: paid on the spot
    purchase(3, QStringLiteral("G1"), {2024, 5, 12}, 1000, 100);
    double owed2 = 400;
    for (int m = 0; m < 11; ++m) {
        const QDate d = QDate(2023, 6, 10).addMonths(m);
        purchase(10 + m, QStringLiteral("G2"), d, 5000, 500);
        payment(10 + m, QStringLiteral("G2"), d.addDays(25), 5500);
        owed2 += 5500 - 5500;
    }
    purchase(30, QStringLiteral("G2"), {2024, 5, 3}, 700, 70);
    readNotices({2024, 5, 1}, {2024, 5, 31});
    EXPECT_EQ(due(QStringLiteral("G1")), 1100);          // April's payment settled March's notice
    EXPECT_EQ(due(QStringLiteral("G2")), owed2 + 770);   // not 11 months of purchases again
}

// The payables list of a firm without list history: the opening balance at its date with the
// purchases less the payments since is the previous balance.
TEST_F(SihGapTest, TheFirstPayablesListStartsFromTheOpeningBalanceBroughtUpToTheMonth)
{
    outsourcer(QStringLiteral("G1"), {"SUD", QDate(2023, 5, 31), "SUK", 300});
    double previous = 300;
    for (int m = 0; m < 11; ++m) {
        const QDate d = QDate(2023, 6, 10).addMonths(m);
        purchase(10 + m, QStringLiteral("G1"), d, 5000, 500);
        payment(10 + m, QStringLiteral("G1"), d.addDays(25), m == 10 ? 0 : 5500);
        previous += 5500 - (m == 10 ? 0 : 5500);
    }
    purchase(30, QStringLiteral("G1"), {2024, 5, 3}, 700, 70);
    closing::ReceivablesRequest r;
    r.codeFrom = QStringLiteral("G1");
    r.codeTo = QStringLiteral("G1");
    r.from = QDate(2024, 5, 1);
    r.to = QDate(2024, 5, 31);
    r.taxRate = 0.1;
    const auto rows = closing::buildReceivables(closing::payablesSide(true), r, sessionName());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].previous, previous); // 5,800: April's purchases are unpaid
    EXPECT_EQ(rows[0].previousEnd, QDate(2024, 4, 30));
    EXPECT_EQ(rows[0].balance, previous + 770);
}

// Condition number 8, the notice counter unused, a list row of May numbered 6 already: the
// new rows are numbered above 8 and never twice, on the first list as on the later ones.
TEST_F(SihGapTest, PayablesListNumbersNeverRepeat)
{
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\n"));
    for (const char *code : {"G1", "G2", "G3"}) {
        outsourcer(QString::fromLatin1(code), {"SUD", QDate(2024, 1, 31)});
        purchase(QString::fromLatin1(code).mid(1).toInt(), QString::fromLatin1(code), {2024, 5, 10}, 1000, 100);
    }
    open();
    showPage(form->SihKkk);
    const auto build = [&](double conditionNumber) {
        db::TTable &c = conditions();
        c.Edit();
        c.FieldByName(QStringLiteral("SNO"))->SetAsFloat(conditionNumber);
        c.FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("G1"));
        c.FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("G3"));
        c.Post();
        form->DateTimePicker5->SetQDate(QDate(2024, 5, 15));
        form->DateTimePicker5Exit();
        form->BitBtn2->click();
        test::expectListChain(test::payablesChain(true), QStringLiteral("G1"), QStringLiteral("G3"), {2024, 5, 31});
    };
    build(8); // the first list
    const auto numbers = [&] {
        QList<double> out;
        auto t = openTable(QStringLiteral("q72kkkdt.DB"));
        for (t->First(); !t->Eof(); t->Next())
            out << t->FieldByName(QStringLiteral("SNO"))->AsFloat();
        return out;
    };
    QList<double> first = numbers();
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (QList<double>{9, 10, 11}));
    // A folder whose counter lags (unused) and whose G1 row holds a low number: the rebuild
    // finds G1 first and then numbers G2 and G3 anew.
    {
        auto t = openTable(QStringLiteral("q72kkkdt.DB"));
        for (t->First(); !t->Eof();) {
            if (t->FieldByName(QStringLiteral("STCD"))->AsString() != QLatin1String("G1")) {
                t->Delete();
                continue;
            }
            t->Edit();
            t->FieldByName(QStringLiteral("SNO"))->SetAsFloat(6);
            t->Post();
            t->Next();
        }
        auto counters = openTable(QStringLiteral("ZevSeqNo.DB"));
        ASSERT_TRUE(counters->Locate(QStringLiteral("SKY"), QStringLiteral("支払通知No.")));
        counters->Edit();
        counters->FieldByName(QStringLiteral("LID"))->SetAsFloat(0);
        counters->Post();
    }
    build(8);
    QList<double> again = numbers();
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, (QList<double>{6, 9, 10})); // not 7 and 8
    EXPECT_EQ(lastDocumentNumber(QStringLiteral("支払通知No.")), 10);
}

} // namespace
