// The payment-notice totals over a fixture of outsourcers and suppliers: the totals work
// table equals a golden, and an oracle that computes every row from the fixture's records
// (never through the code under test) gives the same figures.
#include "PaymentsFixture.h"

#include "core/util/Func.h"
#include "platform/db/UQuery.h"
#include "platform/text/Format.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/USpeedButton.h"
#include "support/TableDump.h"

#include <QMap>

#include <cmath>
#include <optional>

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

// Feeds one set of constant records to two calculations and compares the results row by row. SetUp
// writes the records to the tables, run() posts the conditions and starts the form's calculation,
// and oracle() works on the same constants in memory. Row order is part of the comparison: party
// code first, then kind. New numbers are dealt out in that order too, so an added party can shift
// the numbers of those after it, and the golden has to follow.
QDate d(int m, int day, int y = 2024) { return QDate(y, m, day); }

// ---------------------------------------------------------------- the fixture, as data

struct Payee {
    // A slip counts for the party in pays, not for its own payee: G02's 1234.5 ends up in G03's
    // row. The lists below fill these structs by position, so the order of the fields matters.
    QString code, pays;
    // With taxClass 2 the tax is worked out on the party's net; otherwise the slips' own taxes are
    // added up. mode and unit go to roundBy().
    int closing = 99, taxClass = 0, mode = 0, unit = 0;
    // Takes the place of the previous notice's end when there is none. Without a date either, the
    // carry-in reaches back without limit.
    QDate openedOn;
    // opening is used only when no notice precedes the period; lastAmount only decides whether a
    // party without slips is listed.
    double opening = 0, lastAmount = 0;
};
struct Slip {
    QString payee;
    QDate date;
    // Empty differs from 0: a slip of class 0 is cash and is left out, an empty one is counted.
    std::optional<int> salesClass; // DP4; empty stays empty
    double net, tax, gross;
    int kind = 2;    // DP3
    int stock = 1;   // DP2
    // Matter only for taxClass 2, where amounts marked 非 are taken off the taxable net.
    QList<std::pair<double, QString>> lines{}; // KIN, ZKB
};
struct PaymentSlip {
    // Payments stay with this very code; they are not passed on through pays as slips are.
    QString payee;
    QDate date;
    double cash = 0, bill = 0, offset = 0, adjustment = 0;
    int kind = 2;
};
struct Notice {
    QString payee;
    QDate from, to;
    double number, amount;
    int kind = 2;
    // What its period gave when it was issued: DUG, SZG, SKG, NKG.
    double sales = 0, tax = 0, periodTotal = 0, paid = 0;
};

// Both days belong to the period.
const QDate kFrom = d(5, 1), kTo = d(5, 31);

// G04 and G06 share tax class 2 and unit 20 but round by different modes. G08 and G11 have other
// closing days and must give no row.
const std::vector<Payee> kOutsourcers = {
    {"G01", "G01", 99, 0, 0, 0, {}, 0, 0},
    {"G02", "G03", 99, 0, 0, 0, {}, 0, 0}, // pays through G03
    {"G03", "G03", 99, 1, 1, 2, d(1, 31), 0, 0},
    {"G04", "G04", 99, 2, 2, 20, d(1, 31), 0, 0},
    {"G05", "G05", 99, 0, 1, 0, d(1, 31), 100, 0},
    {"G06", "G06", 99, 2, 1, 20, d(1, 31), 0, 0},
    {"G07", "G07", 99, 0, 0, 0, d(1, 31), 0, 0},
    {"G08", "G08", 20, 0, 0, 0, d(1, 31), 0, 0},
    {"G09", "G09", 99, 0, 0, 0, d(1, 31), 300, 500},
    {"G10", "G10", 99, 0, 0, 0, d(1, 31), 0, 0},
    {"G11", "G11", 30, 0, 0, 0, d(1, 31), 0, 0},
};

// Each payee here must exist in kOutsourcers, because the oracle uses the payee it finds without a
// null check.
const std::vector<Slip> kSlips = {
    {"G01", d(5, 10), 1, 10000, 1000, 11000},
    {"G01", d(5, 20), 2, -2000, -200, -2200},
    {"G01", d(5, 21), 3, -500, -50, -550},
    {"G01", d(5, 22), 0, 3000, 300, 3300},          // cash
    {"G01", d(5, 23), 1, 9999, 999, 10998, 2, 2},   // later receipt: never counted
    {"G01", d(5, 24), std::nullopt, 1500, 150, 1650}, // no sales class: credit
    {"G01", d(3, 15), 1, 4000, 400, 4400},          // before the period, no notice yet
    {"G01", d(5, 25), 1, 700, 70, 770, 0},          // a product purchase: a second row
    {"G02", d(5, 11), 1, 1234.5, 123.45, 1357.95},
    {"G03", d(5, 12), 1, 800, 64, 864},
    {"G04", d(5, 13), 1, 12345, 0, 12345, 2, 1, {{10000, ""}, {2345, "非"}}},
    {"G05", d(5, 14), 1, 2000, 200, 2200},
    {"G05", d(4, 20), 1, 50, 5, 55}, // inside the previous notice
    {"G06", d(5, 15), 1, 3000, 0, 3000, 2, 1, {{3000, ""}}},
    {"G06", d(4, 30), 1, 1234, 0, 1234, 2, 1, {{1000, ""}, {234, "非"}}}, // the one-day gap
    {"G07", d(5, 16), 1, 1000, 100, 1100},
    {"G08", d(5, 17), 1, 5000, 500, 5500},
    {"G11", d(5, 18), 1, 6000, 600, 6600},
};

const std::vector<PaymentSlip> kPayments = {
    {"G01", d(5, 25), 1000, 2000, 300, 40},
    {"G03", d(5, 26), 500},
    {"G05", d(4, 15), 800}, // before the period
    {"G10", d(5, 27), 0, 0, 0, 0}, // nothing paid: a row only with "SKRead"
    {"G09", d(5, 28), 100, 0, 0, 0, 0}, // a supplier payment under an outsourcer's code
};

// G05's notice ends right before the period, so its slip of 20 April is not added again. G06's
// ends a day earlier, which lets the slip of 30 April into the carry-in.
const std::vector<Notice> kNotices = {
    {"G05", d(4, 1), d(4, 30), 3, 5000, 2, 50, 5, 55, 800},
    {"G06", d(4, 1), d(4, 29), 4, 7000},
    {"G07", d(4, 1), d(4, 30), 6, 2000},
    {"G07", d(5, 1), d(5, 31), 7, 999}, // covers the period: its number again
    {"G07", d(4, 1), d(4, 30), 8, 1, 0}, // a supplier notice of the same code: not this kind
};

// ---------------------------------------------------------------- the oracle

struct Expected {
    QString code;
    int kind = 2;
    double number = 0;
    QDate previousEnd;
    // carriedIn is the previous balance plus the slips since then, carried is that less paid, and
    // due adds net and tax. returns and withoutReturns stay unrounded, unlike net and tax.
    double previous = 0, carriedIn = 0, paid = 0, carried = 0, net = 0, tax = 0, period = 0, returns = 0,
           withoutReturns = 0, due = 0;
    int count = 0;
};

// Rounding as the office's rule states it: whole values stay; 0 down, 1 half away from zero,
// 2 up (by a hair past the value).
double roundBy(int mode, int unit, double x)
{
    // Units below 10 keep decimals, so 2 means two places; from 10 on they round to tens, hundreds
    // and so on. Unit 20 in mode 2 turns 12345 into 123.45, then 124, then 12400. Unit 0 gives
    // whole numbers.
    const int f = (unit == 1 || unit == 10) ? 10 : (unit == 2 || unit == 20) ? 100 : (unit == 3 || unit == 30) ? 1000
                  : (unit == 4 || unit == 40) ? 10000 : 1;
    const auto r = [mode](double v) -> double {
        // Without this, mode 2 would raise a whole 5 to 6, because the hair is added before ceil.
        if (v == std::trunc(v))
            return v;
        if (mode == 1)
            return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
        // Negative values move towards zero here: -2.3 becomes -2.
        if (mode == 2)
            return v >= 0 ? std::ceil(v + 1e-10) : std::ceil(v - 1e-10);
        // Goes towards minus infinity, so -2.5 becomes -3. The hair lets 2.99999999999, a
        // product's float error, count as 3.
        return std::floor(v + 1e-10);
    };
    return unit < 10 ? r(x * f) / f : r(x / f) * f;
}

const Payee *payeeOf(const QString &code)
{
    for (const Payee &p : kOutsourcers)
        if (p.code == code)
            return &p;
    return nullptr;
}

// Groups the period's slips by paying party and kind, adds parties that have only a payment or are
// listed without slips, then works out one row per group. lastNumber is the number before the
// first new one.
std::vector<Expected> oracle(int listWithoutSlips, double lastNumber, const double rate = 0.05)
{
    std::vector<Expected> out;
    // QMap iterates in key order, which yields the rows by party and then by kind.
    QMap<QString, QMap<int, std::vector<const Slip *>>> byParty;
    QStringList parties;
    for (const Slip &s : kSlips) {
        const Payee *p = payeeOf(s.payee);
        if (p->closing != 99 || s.date < kFrom || s.date > kTo || s.stock == 2)
            continue;
        if (s.salesClass && *s.salesClass == 0)
            continue;
        // Kind 1 shares the group of kind 0. The pointers stay valid because kSlips is constant.
        byParty[p->pays][s.kind == 1 ? 0 : s.kind].push_back(&s);
    }
    QMap<QString, PaymentSlip> paid;
    for (const PaymentSlip &ps : kPayments) {
        const Payee *p = payeeOf(ps.payee);
        if (ps.kind != 2 || ps.date < kFrom || ps.date > kTo || !p || p->closing != 99)
            continue;
        PaymentSlip &sum = paid[ps.payee];
        sum.cash += ps.cash, sum.bill += ps.bill, sum.offset += ps.offset, sum.adjustment += ps.adjustment;
        // Indexing alone inserts an empty group, so a payment in the period gives its party a row
        // of kind 2 even when it sums to 0, as for G10.
        if (!byParty.contains(ps.payee))
            byParty[ps.payee][2];
    }
    for (const Payee &p : kOutsourcers) {
        if (p.code != p.pays || p.closing != 99 || byParty.contains(p.code))
            continue;
        // At 1 the last amount decides, at 2 each remaining party gets a row. With these records
        // both add just G09, whose last amount is 500.
        if (listWithoutSlips == 2 || (listWithoutSlips == 1 && p.lastAmount != 0))
            byParty[p.code][2];
    }
    double counter = lastNumber;
    for (auto party = byParty.cbegin(); party != byParty.cend(); ++party) {
        const Payee &head = *payeeOf(party.key());
        bool first = true;
        for (auto group = party->cbegin(); group != party->cend(); ++group) {
            Expected e;
            e.code = party.key();
            e.kind = group.key();
            double exempt = 0;
            for (const Slip *s : *group) {
                e.net += s->net, e.tax += s->tax;
                for (const auto &[kin, mark] : s->lines)
                    if (mark == QStringLiteral("非"))
                        exempt += kin;
            }
            // Returns and discounts of the whole party go to its first row.
            bool hasReturns = false;
            // For G01 this gives -2000 - 500 = -2500, although those slips belong to kind 2 and
            // the first row is kind 0.
            for (auto g = party->cbegin(); g != party->cend(); ++g)
                for (const Slip *s : *g)
                    if (s->salesClass && *s->salesClass > 1)
                        e.returns += s->net, hasReturns = true;
            // Credit, return and discount slips of the whole party, counted for every row.
            for (auto g = party->cbegin(); g != party->cend(); ++g)
                e.count += int(g->size());
            if (first) {
                // G01's product row shows 700 + 2500 = 3200 here. The payments also go to the
                // first row only, or they would be deducted twice.
                e.withoutReturns = hasReturns ? e.net - e.returns : 0;
                const PaymentSlip p = paid.value(e.code);
                e.paid = p.cash + p.bill + p.offset + p.adjustment;
            } else {
                e.withoutReturns = e.net;
                e.returns = 0;
            }
            // Covers a first row whose party has no returns: it shows its full net, still
            // unrounded, so G04 keeps 12345 here while its net becomes 12400.
            if (e.returns == 0 && e.withoutReturns == 0 && e.net != 0)
                e.withoutReturns = e.net;
            // Number: a notice covering the period, else the next new one.
            e.number = 0;
            // G07 gets 7 again and uses up no new number. Starting from 10, G01's two rows take 11
            // and 12.
            for (const Notice &n : kNotices)
                if (!e.number && n.payee == e.code && n.kind == 2 && n.from <= kFrom && n.to >= kTo && n.number > 0)
                    e.number = n.number;
            if (!e.number)
                e.number = ++counter;
            // Previous notice: latest end before the period.
            const Notice *prev = nullptr;
            // G07 carries 2000 from its notice of kind 2; the one of kind 0 with the same end is
            // passed over.
            for (const Notice &n : kNotices)
                if (n.payee == e.code && n.kind == 2 && n.to < kFrom && (!prev || n.to > prev->to))
                    prev = &n;
            e.previousEnd = prev ? prev->to : head.openedOn;
            e.previous = prev ? prev->amount : head.opening;
            // The gap: the party's own slips strictly between.
            double gapNet = 0, gapGross = 0, gapExempt = 0;
            // A previous end on the day before the period leaves no gap, so nothing is added.
            if (!e.previousEnd.isValid() || e.previousEnd.addDays(1) < kFrom) {
                for (const Slip &s : kSlips) {
                    // Only kind 2 counts, whatever the row's own kind. Both rows of G01 therefore
                    // carry in the 4400 of the March slip.
                    if (s.payee != e.code || s.kind != 2 || (s.salesClass && *s.salesClass == 0))
                        continue;
                    if ((e.previousEnd.isValid() && s.date <= e.previousEnd) || s.date >= kFrom)
                        continue;
                    gapNet += s.net, gapGross += s.gross;
                    for (const auto &[kin, mark] : s.lines)
                        if (mark == QStringLiteral("非"))
                            gapExempt += kin;
                }
            }
            const int mode = head.mode == 1 ? 1 : head.mode == 2 ? 2 : 0;
            // The gap is never rounded up: mode 2 rounds half away from zero here, unlike the
            // period's own figures.
            const int gapMode = head.mode == 1 || head.mode == 2 ? 1 : 0;
            if (head.taxClass == 2)
                e.tax = (e.net - exempt) * rate;
            // Net and tax are rounded apart and then added, which can differ from rounding their
            // sum.
            const double net = roundBy(mode, head.unit, e.net), tax = roundBy(mode, head.unit, e.tax);
            if (head.taxClass == 2) {
                // For G06: (1234 - 234) * 0.05 = 50, which unit 20 rounds to 100, so 7000 + 1234 +
                // 100 = 8334 is carried in. The net itself is not rounded.
                const double gapTax = gapNet != 0 ? roundBy(gapMode, head.unit, (gapNet - gapExempt) * rate) : 0;
                e.carriedIn = e.previous + gapNet + gapTax;
            } else {
                e.carriedIn = e.previous + (gapGross != 0 ? roundBy(gapMode, head.unit, gapGross) : 0);
            }
            e.carried = e.carriedIn - e.paid;
            e.net = net, e.tax = tax;
            e.period = net + tax;
            // G01's second row: 4400 carried, plus 9000 net and 900 tax, makes 14300.
            e.due = e.carried + net + tax;
            out.push_back(e);
            first = false;
        }
    }
    return out;
}

// ---------------------------------------------------------------- the test

class SihTotalsTest : public test::PaymentsFixture {
protected:
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        auto payees = openTable(QStringLiteral("q71gaidt.DB"));
        for (const Payee &p : kOutsourcers) {
            QVariantList v{"GCD", p.code, "STCD", p.pays, "NAM", QStringLiteral("外注") + p.code, "SME", p.closing, "ZKB",
                           p.taxClass, "HSR2", p.mode, "SSU2", p.unit, "SKK", p.opening, "ZSK", p.lastAmount};
            // Left out when invalid, so that the field stays null as the oracle assumes.
            if (p.openedOn.isValid())
                v << "SKD" << test::day(p.openedOn.year(), p.openedOn.month(), p.openedOn.day());
            append(*payees, v);
        }
        auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
        auto lines = openTable(QStringLiteral("q72sdmdt.DB"));
        int id = 0, lineId = 0;
        for (const Slip &s : kSlips) {
            ++id;
            QVariantList v{"DID", id, "DNO", id, "DTE", dateToDateTime(s.date), "GCD", s.payee, "DP1", 2, "DP2", s.stock,
                           "DP3", s.kind, "DUK", s.net, "DSZ", s.tax, "DGK", s.gross};
            // An empty class must reach the table as null, not as 0, which would make the slip
            // cash.
            if (s.salesClass)
                v << "DP4" << *s.salesClass;
            append(*headers, v);
            for (const auto &[kin, mark] : s.lines)
                append(*lines, {"MID", ++lineId, "DID", id, "KIN", kin, "ZKB", mark});
        }
        auto pays = openTable(QStringLiteral("q72skndt.DB"));
        int n = 0;
        for (const PaymentSlip &p : kPayments)
            append(*pays, {"NNO", ++n, "STCD", p.payee, "DTE", dateToDateTime(p.date), "DP3", p.kind, "GNK", p.cash,
                           "TNK", p.bill, "SNK", p.offset, "NNK", p.adjustment, "NKK",
                           p.cash + p.bill + p.offset + p.adjustment, "KCG", "1", "KCT", "5", "KCS", "6", "KCN", "8"});
        auto history = openTable(QStringLiteral("q72sihdt.DB"));
        int hid = 0;
        for (const Notice &h : kNotices)
            append(*history, {"DID", ++hid, "STCD", h.payee, "DP3", h.kind, "SNO", h.number, "DTF",
                              dateToDateTime(h.from), "DTT", dateToDateTime(h.to), "KSK", h.amount, "DUG", h.sales,
                              "SZG", h.tax, "SKG", h.periodTotal, "NKG", h.paid});
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        company->First();
        company->Edit();
        company->FieldByName("SZF")->SetAsDateTime(dateToDateTime(kTo)); // on the period end: the new rate …
        company->FieldByName("SZ1")->SetAsFloat(8);
        company->FieldByName("SZ2")->SetAsFloat(0); // … of 0 means 5 percent
        company->Post();
    }

    // conditionNumber must equal the lastNumber given to oracle(), or the new numbers differ. The
    // window is opened only once, so later runs in a test keep its state, such as a checkbox set
    // before.
    void run(int listWithoutSlips, double conditionNumber = 10)
    {
        writeSettings(QStringLiteral("Q7SihFrm.ini"),
                      QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\nSKRead=%1\n").arg(listWithoutSlips));
        if (!form)
            open();
        db::TTable &c = conditions();
        c.Edit();
        c.FieldByName("TCDF")->SetAsString(QStringLiteral("G00"));
        c.FieldByName("TCDT")->SetAsString(QStringLiteral("G99"));
        c.FieldByName("SME")->SetAsInteger(99);
        c.FieldByName("SDTF")->SetAsDateTime(dateToDateTime(kFrom));
        c.FieldByName("SDTT")->SetAsDateTime(dateToDateTime(kTo));
        c.FieldByName("DTE")->SetAsDateTime(dateToDateTime(kTo));
        c.FieldByName("SNO")->SetAsFloat(conditionNumber);
        c.Post();
        form->BitBtn1->click();
    }

    void compare(const std::vector<Expected> &want)
    {
        db::TTable &t = *form->TSGoukei;
        const auto f = [&](const char *n) { return t.FieldByName(QLatin1String(n))->AsFloat(); };
        size_t i = 0;
        double sales = 0, tax = 0, period = 0, due = 0;
        for (t.First(); !t.Eof(); t.Next(), ++i) {
            // Leaves compare() at a surplus row, before want[i] would read past the end. Missing
            // rows show up in the count after the loop.
            ASSERT_LT(i, want.size()) << "extra row " << t.FieldByName("STCD")->AsString().toStdString();
            const Expected &e = want[i];
            SCOPED_TRACE(e.code.toStdString() + "/" + std::to_string(e.kind));
            EXPECT_EQ(t.FieldByName("STCD")->AsString(), e.code);
            EXPECT_EQ(t.FieldByName("DP3")->AsInteger(), e.kind);
            EXPECT_DOUBLE_EQ(f("SNO"), e.number);
            // A null date is turned into an invalid QDate, which is what the oracle holds for G01.
            EXPECT_EQ(t.FieldByName("ZST")->IsNull() ? QDate() : dateTimeToDate(t.FieldByName("ZST")->AsDateTime()),
                      e.previousEnd);
            EXPECT_DOUBLE_EQ(f("ZSK"), e.previous);
            EXPECT_NEAR(f("KZK"), e.carriedIn, 1e-6);
            EXPECT_NEAR(f("NKG"), e.paid, 1e-6);
            EXPECT_NEAR(f("KKZ"), e.carried, 1e-6);
            EXPECT_NEAR(f("DUG"), e.net, 1e-6);
            EXPECT_NEAR(f("SZG"), e.tax, 1e-6);
            EXPECT_NEAR(f("SKG"), e.period, 1e-6);
            EXPECT_NEAR(f("MUG"), e.returns, 1e-6);
            EXPECT_NEAR(f("PUG"), e.withoutReturns, 1e-6);
            EXPECT_NEAR(f("KSK"), e.due, 1e-6);
            EXPECT_EQ(t.FieldByName("DCT")->AsInteger(), e.count);
            sales += e.net, tax += e.tax, period += e.period, due += e.due;
        }
        EXPECT_EQ(i, want.size());
        // The captions show sums over the rows without decimals, padded by the format and
        // therefore trimmed.
        const auto shown = [](double v) { return text::Format(QStringLiteral("%10.0n"), v).trimmed(); };
        EXPECT_EQ(form->Label53->Caption(), shown(sales));
        EXPECT_EQ(form->Label54->Caption(), shown(tax));
        EXPECT_EQ(form->Label55->Caption(), shown(period));
        EXPECT_EQ(form->Label56->Caption(), shown(due));
    }
};

TEST_F(SihTotalsTest, EveryFigureAsTheOracleComputesIt)
{
    // The passes share one window and one set of tables. After the first, the slip without sales
    // class already holds the credit class, which the oracle counts the same way.
    for (int listWithoutSlips : {0, 1, 2}) {
        SCOPED_TRACE(listWithoutSlips);
        run(listWithoutSlips);
        compare(oracle(listWithoutSlips, 10));
        EXPECT_EQ(USihFrm::CalcDone, 1);
    }
}

TEST_F(SihTotalsTest, TheTotalsTableEqualsItsGolden)
{
    // Setting 1 brings G09, a party without slips in the period, into the golden as well.
    run(1);
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("q73tmp02-outsourcers.txt"),
                           test::dumpTable(*form->TSGoukei));
    // Empty sales classes were made credit for good.
    auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
    for (headers->First(); !headers->Eof(); headers->Next())
        EXPECT_FALSE(headers->FieldByName("DP4")->IsNull());
}

TEST_F(SihTotalsTest, TransferModeCountsCashButNotItsSlip)
{
    open();
    // Set after open() and before run(), which finds the window open and leaves the box as it is.
    form->CheckBox1->SetChecked(true);
    run(0);
    db::TTable &t = *form->TSGoukei;
    // G01's rows: products first, then outsourcing.
    ASSERT_TRUE(t.Locate(QStringLiteral("STCD"), QStringLiteral("G01")));
    EXPECT_DOUBLE_EQ(t.FieldByName("DUG")->AsFloat(), 700);
    t.Next();
    ASSERT_EQ(t.FieldByName("STCD")->AsString(), QStringLiteral("G01"));
    // The cash slip's 3000 is now in the sum, 12000 in all, while the count stays at 5: four slips
    // of this row and the product purchase.
    EXPECT_DOUBLE_EQ(t.FieldByName("DUG")->AsFloat(), 10000 - 2000 - 500 + 3000 + 1500);
    EXPECT_EQ(t.FieldByName("DCT")->AsInteger(), 5);
}

TEST_F(SihTotalsTest, NoPayingPartyLeavesNothingToDo)
{
    // A full run comes first, so that the 0 below must come from the second click and not from a
    // fresh window. The conditions are then changed by hand because run() sets the range G00 to
    // G99.
    run(0);
    conditions().Edit();
    conditions().FieldByName("TCDF")->SetAsString(QStringLiteral("X"));
    conditions().FieldByName("TCDT")->SetAsString(QStringLiteral("Y"));
    conditions().Post();
    form->BitBtn1->click();
    EXPECT_EQ(USihFrm::CalcDone, 0);
    EXPECT_EQ(form->Label56->Caption(), QStringLiteral("0"));
}

} // namespace
