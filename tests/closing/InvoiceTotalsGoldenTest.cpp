// Invoice totals over a fixture folder the test writes: every row and the footer dumped equal
// tests/closing/golden byte for byte, and equal, figure for figure, what an oracle below
// computes from the fixture's own records by the rules of invoicing, without the engine.
#include "ClosingFixture.h"

#include "closing/InvoiceTotals.h"
#include "core/data/WorkTables.h"
#include "platform/db/UTable.h"
#include "support/TableDump.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <map>

using namespace zev;
using namespace zev::closing;

namespace {

// The constants of these record types are the one source for both sides of the comparison: SetUp
// writes them to the tables, the engine reads those tables, and oracle() works out the same
// figures straight from the constants. The main test then sets each totals row and the footer
// against the oracle, and the dump of all runs against a golden. Further tests look at what a read
// leaves behind: the sales class stored in a slip, the copied lines, and the rows of another
// workstation. A changed constant therefore moves the oracle by itself, but the golden has to be
// renewed.
struct Customer {
    const char *tcd, *stcd;
    int sme, zkb, hsr2, ssu2;
    double swb, skk, zsk;
    QDate skd;
};
// The exempt mark lowers the taxable amount of a period only for customers with zkb 2; SetUp
// stores it as the line's ZKB text.
struct Line {
    double kin;
    bool exempt;
};
struct Slip {
    int did;
    const char *tcd;
    QDate dte;
    int dp2, dp4; // dp4 -1: empty
    double duk, dsz;
    std::vector<Line> lines;
};
// The four amounts go to GNK, TNK, SNK and NNK, and their sum to NKK. The oracle uses only the
// sum.
struct Receipt {
    const char *stcd;
    QDate dte;
    double g, t, s, n;
};
// A row with sno 0 counts as never issued: it gives neither an invoice number nor a previous
// balance.
struct History {
    int did;
    const char *stcd;
    QDate dtf, dtt;
    double sno, ksk;
};

QDate d(int y, int m, int day) { return QDate(y, m, day); }

// tcd is the customer's own code and stcd the code it is billed under; a billing head has both
// equal. skd and skk are the opening date and balance, used only when no issued invoice precedes
// the period. hsr2 picks the rounding mode and ssu2 the rounding unit, so changing either one
// shifts the expected cents of that customer.
const std::vector<Customer> kCustomers = {
    {"A01", "A01", 20, 0, 0, 0, 0, 1000, 0, d(2023, 1, 31)},
    {"A01S", "A01", 20, 0, 0, 0, 0, 0, 0, QDate()},  // billed to A01
    {"B02", "B02", 20, 1, 1, 2, 5, 0, 0, d(2023, 1, 31)},
    {"C03", "C03", 20, 2, 2, 20, 0, 0, 0, d(2023, 1, 31)},
    {"D04", "D04", 20, 3, 0, 4, 0, 5000, 0, d(2023, 3, 31)},
    {"E05X", "E05", 20, 0, 0, 0, 0, 0, 0, QDate()},  // its billing head is missing
    {"F06", "F06", 20, 0, 1, 0, 0, 8000, 8000, QDate()},
    {"G07", "G07", 20, 1, 0, 0, 0, 0, 0, QDate()},
    {"H08", "H08", 20, 1, 1, 30, 0, 0, 0, d(2023, 5, 20)},
    {"I09", "I09", 20, 0, 0, 0, 0, 0, 0, d(2023, 5, 20)},
    {"J10", "J10", 25, 1, 1, 0, 0, 0, 0, d(2023, 5, 25)},
    {"K11", "K11", 31, 2, 1, 0, 0, 0, 0, d(2023, 4, 30)},
    {"L12", "L12", 99, 0, 1, 0, 0, 0, 0, d(2023, 5, 31)},
};

const std::vector<Slip> kSlips = {
    {101, "A01", d(2023, 5, 25), 0, 1, 10000, 1000, {}},
    {102, "A01S", d(2023, 6, 10), 0, 1, 2000, 200, {}},
    {103, "A01", d(2023, 6, 1), 0, 2, -1500, -150, {}},   // a return
    {104, "A01", d(2023, 6, 5), 0, 0, 700, 70, {}},       // cash
    {105, "A01", d(2023, 6, 6), 2, 1, 900, 90, {}},       // held for later delivery
    {106, "A01", d(2023, 6, 15), 0, 3, -300, -30, {}},    // a discount
    {107, "A01", d(2023, 6, 21), 0, 1, 5000, 500, {}},    // after the period
    {108, "A01S", d(2023, 5, 1), 0, 1, 444, 44, {}},      // another customer's slip in A01's gap
    {201, "B02", d(2023, 6, 1), 0, 1, 12345.67, 1234.56, {}},
    {202, "B02", d(2023, 5, 1), 0, 1, 3000, 300, {}},     // in the skipped period
    {203, "B02", d(2023, 4, 20), 0, 1, 100, 10, {}},      // on the last invoice's closing day
    {301, "C03", d(2023, 6, 1), 0, 1, 10000, 1000, {{6000, false}, {4000, true}}},
    {302, "C03", d(2023, 6, 2), 0, 1, 1234, 0, {{1234, false}}},
    {303, "C03", d(2023, 5, 10), 0, 1, 2000, 200, {{1500, false}, {500, true}}},
    {401, "D04", d(2023, 6, 10), 0, 1, 333.33333, 33.333333, {}},
    {402, "D04", d(2023, 4, 15), 0, 1, 1000.55555, 100, {}},
    {403, "D04", d(2023, 3, 31), 0, 1, 50, 5, {}},
    {501, "E05X", d(2023, 6, 1), 0, 1, 800, 80, {}},
    {601, "F06", d(2022, 12, 1), 0, 1, 100, 10, {}},
    {801, "H08", d(2023, 6, 1), 0, 1, 3000000499.5, 300000049.95, {}},
    {1001, "J10", d(2023, 6, 25), 0, 1, 500, 50, {}},
    {1002, "J10", d(2023, 6, 26), 0, 1, 9, 1, {}},
    {1101, "K11", d(2023, 5, 31), 0, 1, 1000, 0, {{1000, false}}},
    {1201, "L12", d(2023, 6, 30), 0, 1, 700, 70, {}},
    {1202, "L12", d(2023, 6, 3), 0, 0, 60, 6, {}},        // cash
    {1203, "L12", d(2023, 6, 15), 0, -1, 50, 5, {}},      // no sales class: becomes credit
};

const std::vector<Receipt> kReceipts = {
    {"A01", d(2023, 6, 10), 3000, 2000, 0, 0},
    {"A01", d(2023, 7, 1), 9999, 0, 0, 0},
    {"B02", d(2023, 6, 12), 0, 0, 100, 50},
    {"I09", d(2023, 6, 1), 500, 0, 0, 0},
    {"E05", d(2023, 6, 5), 100, 0, 0, 0},
    {"K11", d(2023, 5, 20), 10, 0, 0, 0},
};

const std::vector<History> kHistory = {
    {1, "A01", d(2023, 4, 21), d(2023, 5, 20), 7, 12000},
    {2, "B02", d(2023, 3, 21), d(2023, 4, 20), 8, 20000},
    {3, "C03", d(2023, 3, 21), d(2023, 4, 20), 9, 3000},
    {4, "C03", d(2023, 5, 21), d(2023, 6, 20), 55, 999},  // covers the period
    {5, "C03", d(2023, 4, 21), d(2023, 5, 20), 0, 777},   // never issued
    {6, "D04", d(2023, 6, 1), d(2023, 6, 20), 60, 100},   // covers the period in part
};

// skRead widens the list beyond customers with slips or receipts: 1 adds heads whose zsk is not
// zero, 2 adds every head of the closing day. keepZero keeps rows that end on exactly 0.
struct ReadCase {
    const char *name;
    int sme;
    QDate from, to;
    int skRead;
    bool keepZero;
};

// Two tests pick their run by position, kRuns[0] and kRuns[5], so new runs belong at the end.
const ReadCase kRuns[] = {
    {"closing day 20", 20, d(2023, 5, 21), d(2023, 6, 20), 0, false},
    {"closing day 20, SKRead 1", 20, d(2023, 5, 21), d(2023, 6, 20), 1, false},
    {"closing day 20, SKRead 2, zero amounts kept", 20, d(2023, 5, 21), d(2023, 6, 20), 2, true},
    {"closing day 25", 25, d(2023, 5, 26), d(2023, 6, 25), 0, false},
    {"closing day 31, before the rate change", 31, d(2023, 5, 1), d(2023, 5, 31), 0, false},
    {"month end", 99, d(2023, 6, 1), d(2023, 6, 30), 0, false},
};

// Each run counts up from here again, so the first customer that needs a new number gets 41.
constexpr double kLastNumber = 40;

// ---------------------------------------------------------------- the oracle

// RoundByMode as the rules state it.
long double byMode(int mode, long double x)
{
    // A value that is whole to 15 digits is taken as that whole number, so binary noise behind
    // those digits can't tip floor or ceil to the neighbouring integer.
    if (!QString::number(double(x), 'g', 15).contains(QLatin1Char('.')))
        return std::nearbyint(x);
    // Mode 0 goes down, also for negatives (-1.5 gives -2), mode 1 rounds halves away from zero
    // (-1.5 gives -2, 1.5 gives 2), and mode 2 goes up (-1.5 gives -1). The small offsets in modes
    // 0 and 2 absorb differences below 1e-10.
    switch (mode) {
    case 0: return std::floor(x + 1e-10L);
    case 1: return x >= 0 ? std::trunc(x + 0.5L) : std::trunc(x - 0.5L);
    case 2: return std::ceil(x - 1e-10L);
    default: return std::nearbyint(x);
    }
}

// Units 1 to 4 keep that many decimals; 10 to 40 round to tens, hundreds, thousands or ten
// thousands; any other unit leaves the factor at 1 and rounds to whole numbers. With mode 1, unit
// 2 turns -617.2835 into -617.28, and unit 30 turns 3000000499.5 into 3000000000.
long double byUnit(long double x, int unit, int mode)
{
    const long double f = (unit == 1 || unit == 10)   ? 10
                          : (unit == 2 || unit == 20) ? 100
                          : (unit == 3 || unit == 30) ? 1000
                          : (unit == 4 || unit == 40) ? 10000
                                                      : 1;
    return unit < 10 ? byMode(mode, x * f) / f : byMode(mode, x / f) * f;
}

// One expected totals row, its members named after the columns they are compared with. An invalid
// zst stands for an empty ZST.
struct Expected {
    QString code;
    double sno = 0, zsk = 0, kzk = 0, nkg = 0, kkz = 0, dug = 0, szg = 0, snb = 0, skg = 0, mug = 0, pug = 0, ksk = 0;
    int dct = 0;
    QDate zst;
};

const Customer *customer(const QString &tcd)
{
    for (const Customer &c : kCustomers)
        if (tcd == QLatin1String(c.tcd))
            return &c;
    return nullptr;
}

// Returns null when the code has no customer record or when that customer is billed to someone
// else. E05 fails the first way, because only E05X exists; A01S would fail the second way.
const Customer *head(const QString &code)
{
    const Customer *c = customer(code);
    return c && QLatin1String(c->stcd) == code ? c : nullptr;
}

// An empty class counts as 1, credit, matching what the engine writes back to such slips. 0 is
// cash, and classes above 1 are returns and discounts.
int salesClass(const Slip &s) { return s.dp4 < 0 ? 1 : s.dp4; }

// Works in three stages: select slips and receipts by billing code, settle which codes are listed,
// then compute one row per code in code order. Sums stay in long double and are rounded only where
// the rules round, so the order of the rounding steps is part of the result.
std::vector<Expected> oracle(const ReadCase &run, double rate)
{
    std::map<QString, std::vector<const Slip *>> slips; // billing code -> selected slips
    for (const Slip &s : kSlips) {
        const Customer *c = customer(QLatin1String(s.tcd));
        // The closing day is that of the slip's own customer, while the slip is filed under the
        // billing code. For June, A01 gets 101, 102 (from A01S), 103 and 106; cash slip 104, held
        // slip 105 and the slips outside the dates stay out.
        if (c && c->sme == run.sme && s.dte >= run.from && s.dte <= run.to && s.dp2 != 2 && salesClass(s) != 0)
            slips[QLatin1String(c->stcd)].push_back(&s);
    }
    std::map<QString, Receipt> receipts;
    for (const Receipt &r : kReceipts) {
        const Customer *h = head(QLatin1String(r.stcd));
        if (!h || h->sme != run.sme || r.dte < run.from || r.dte > run.to)
            continue;
        // The first receipt of a code creates a zero sum, so that receipt is added below just like
        // the later ones.
        Receipt &sum = receipts.try_emplace(QLatin1String(r.stcd), Receipt{r.stcd, r.dte, 0, 0, 0, 0}).first->second;
        sum.g += r.g, sum.t += r.t, sum.s += r.s, sum.n += r.n;
    }
    QSet<QString> codes;
    for (const auto &[code, list] : slips)
        codes.insert(code);
    for (const auto &[code, r] : receipts)
        codes.insert(code);
    for (const Customer &c : kCustomers) {
        const bool isHead = QLatin1String(c.tcd) == QLatin1String(c.stcd);
        // F06 has no slips or receipts in June and enters only here, with skRead 1 or 2. G07 needs
        // skRead 2, and as all its amounts are zero it also needs keepZero to stay.
        if (isHead && c.sme == run.sme && (run.skRead == 2 || (run.skRead == 1 && c.zsk != 0)))
            codes.insert(QLatin1String(c.stcd));
    }
    // The set has no order of its own. New invoice numbers are handed out in code order and the
    // rows are compared by position, so sorting is essential.
    QStringList ordered(codes.begin(), codes.end());
    ordered.sort();

    std::vector<Expected> out;
    double counter = kLastNumber;
    for (const QString &code : ordered) {
        const Customer *h = head(code);
        if (!h)
            continue;
        Expected e;
        e.code = code;
        long double sales = 0, tax = 0, returns = 0, exempt = 0;
        bool hasReturns = false;
        for (const Slip *s : slips[code]) {
            // A01 in June: 10000 + 2000 - 1500 - 300 = 10200 in sales, of which -1800 are returns.
            sales += s->duk;
            tax += s->dsz;
            if (salesClass(*s) > 1) {
                returns += s->duk;
                hasReturns = true;
            }
            for (const Line &l : s->lines)
                if (l.exempt && h->zkb == 2)
                    exempt += l.kin;
        }
        e.dct = int(slips[code].size());
        // The number of a history row covering the period, else the next one.
        const History *covering = nullptr;
        for (const History &x : kHistory)
            if (!covering && code == QLatin1String(x.stcd) && x.dtf <= run.from && x.dtt >= run.to && x.sno > 0)
                covering = &x;
        // Only a customer without a covering invoice uses up a number. With closing day 20, A01
        // and B02 get 41 and 42, C03 keeps 55, and D04 gets 43, since its history row begins only
        // on June 1. The number is taken before the zero check below, so a row dropped there would
        // use one up too.
        e.sno = covering ? covering->sno : ++counter;
        // The last issued invoice before the period, else the opening balance.
        const History *previous = nullptr;
        // The latest closing date wins, and the higher did on a tie. C03's row of May 20 is passed
        // over for its sno of 0, so its balance comes from April 20.
        for (const History &x : kHistory)
            if (code == QLatin1String(x.stcd) && x.dtt < run.from && x.sno > 0
                && (!previous || x.dtt > previous->dtt || (x.dtt == previous->dtt && x.did > previous->did)))
                previous = &x;
        e.zst = previous ? previous->dtt : h->skd;
        e.zsk = previous ? previous->ksk : h->skk;
        // The head's own slips between that invoice and the period, cash left out.
        long double gapSales = 0, gapGross = 0, gapExempt = 0;
        // There is a gap only if at least one day lies between the last closing and the period.
        // A01 closed on May 20 and the period starts on May 21, so nothing is added. Without any
        // date, every earlier slip counts, as with F06's slip of December 2022.
        if (!e.zst.isValid() || e.zst.addDays(1) < run.from) {
            for (const Slip &s : kSlips) {
                // The slip's own customer code is compared here, not its billing code, unlike the
                // selection for the period.
                if (code != QLatin1String(s.tcd) || salesClass(s) == 0 || s.dte >= run.from)
                    continue;
                // The closing day itself belongs to the old invoice: B02's slip 203 of April 20 is
                // left out, while 202 of May 1 is taken.
                if (e.zst.isValid() && s.dte <= e.zst)
                    continue;
                gapSales += s.duk;
                gapGross += s.duk + s.dsz;
                for (const Line &l : s.lines)
                    if (l.exempt)
                        gapExempt += l.kin;
            }
        }
        const int periodMode = h->hsr2 == 1 ? 1 : h->hsr2 == 2 ? 2 : 0;
        // The gap never rounds up: customers with mode 2 for the period get mode 1 here. At a unit
        // of hundreds, 723.40 becomes 800 in the period but would become 700 in the gap.
        const int gapMode = h->hsr2 == 1 || h->hsr2 == 2 ? 1 : 0;
        // Tax class 2 ignores the tax on the slips and takes it from the taxable sum. C03 in June:
        // (11234 - 4000) * 0.10 = 723.40, then rounded up to 800.
        if (h->zkb == 2)
            tax = (sales - exempt) * rate;
        long double discount = h->swb > 0 ? -(sales * (h->swb / 100)) : 0;
        // The tax is taken on the discounted sales before the discount is rounded. B02: 5% of
        // 12345.67 is 617.2835, and 10% of the remaining 11728.3865 is 1172.83865; only afterwards
        // do they become -617.28 and 1172.84. The tax stored on the slip, 1234.56, plays no part.
        if (h->swb > 0)
            tax = (sales + discount) * rate;
        const long double L = byUnit(sales, h->ssu2, periodMode);
        const long double K = byUnit(tax, h->ssu2, periodMode);
        const long double J = byUnit(discount, h->ssu2, periodMode);
        long double kzk;
        if (h->zkb == 2 || h->swb > 0) {
            // The gap as a period takes it: its discount, and the tax on its taxable part after
            // the taxable part's share of the discount (a tax-exempt customer: the slips' tax).
            long double gapDiscount = h->swb > 0 ? -(gapSales * (h->swb / 100)) : 0;
            long double gapTax = gapGross - gapSales;
            if (h->zkb != 3) {
                // Both tests for zero sales belong together: they leave nothing taxable and avoid
                // the division in the next step. B02's gap: 3000 taxable less its 150 discount
                // gives 285 tax.
                const long double taxable = gapSales - (gapSales != 0 ? gapExempt : 0);
                gapTax = (taxable + (gapSales != 0 ? gapDiscount * taxable / gapSales : 0)) * rate;
            }
            if (gapGross != 0) {
                gapTax = byUnit(gapTax, h->ssu2, gapMode);
                gapDiscount = byUnit(gapDiscount, h->ssu2, gapMode);
            }
            // Tax and discount are rounded one by one, the gap's sales not at all. B02: 20000 +
            // 3000 - 150 + 285 = 23135. C03: 3000 + 2000 + 200 = 5200, its tax of 150 rounded to
            // hundreds.
            kzk = e.zsk + gapSales + gapDiscount + gapTax;
        } else {
            // Here sales and slip tax are rounded together as one gross amount. D04: 1000.55555 +
            // 100 is cut to 1100.5555 at four decimals, which makes 6100.5555 with the opening
            // 5000.
            kzk = e.zsk + (gapGross != 0 ? byUnit(gapGross, h->ssu2, gapMode) : 0);
        }
        // A code without receipts gets a value-initialized record, so its receipts are 0.
        const Receipt r = receipts.count(code) ? receipts[code] : Receipt{};
        e.nkg = double(r.g + r.t + r.s + r.n);
        e.kzk = double(kzk);
        e.kkz = double(kzk - e.nkg);
        e.dug = double(L);
        e.szg = double(K);
        e.snb = double(J);
        e.skg = double(L + K + J);
        // The total is built from the rounded parts, so it agrees with the columns of its row.
        // B02: 23135 - 150 + 12345.67 + 1172.84 - 617.28 = 35886.23.
        e.ksk = double(e.kkz + L + K + J);
        e.mug = hasReturns ? double(returns) : 0;
        // Returns are negative, so taking them out raises the figure: A01 has 10200 + 1800 =
        // 12000.
        e.pug = hasReturns ? double(sales - returns) : double(sales);
        if (!run.keepZero && e.ksk == 0)
            continue;
        out.push_back(e);
    }
    return out;
}

// ---------------------------------------------------------------- the test

class InvoiceTotals : public test::ClosingFixture {
protected:
    // Writes the constants as table records on top of the base fixture. Optional values are left
    // out of the field list rather than written as 0 or a dummy date, because an empty field is a
    // case of its own in these tests.
    void SetUp() override
    {
        ClosingFixture::SetUp();
        {
            auto t = openTable(QStringLiteral("q71tokdt.DB"));
            for (const Customer &c : kCustomers) {
                QVariantList f{"TCD", c.tcd, "STCD", c.stcd, "NAM", QStringLiteral("得意先") + QLatin1String(c.tcd),
                               "SME", c.sme, "ZKB", c.zkb, "HSR2", c.hsr2, "SSU2", c.ssu2, "SWB", c.swb,
                               "SKK", c.skk, "ZSK", c.zsk, "FS1", QStringLiteral("自由") + QLatin1String(c.tcd)};
                // Without a date SKD stays empty, which is what makes the gap of such a customer
                // open-ended.
                if (c.skd.isValid())
                    f << "SKD" << c.skd;
                append(*t, f);
            }
        }
        {
            auto h = openTable(QStringLiteral("q72udhdt.DB"));
            auto l = openTable(QStringLiteral("q72udmdt.DB"));
            int mid = 0;
            for (const Slip &s : kSlips) {
                QVariantList f{"DID", s.did, "DNO", s.did, "TCD", s.tcd, "DTE", s.dte, "DP1", 1, "DP2", s.dp2,
                               "DUK", s.duk, "DSZ", s.dsz, "DGK", s.duk + s.dsz};
                // -1 is only this fixture's mark for an empty class; the field must stay empty so
                // that the engine has something to turn into credit.
                if (s.dp4 >= 0)
                    f << "DP4" << s.dp4;
                append(*h, f);
                for (const Line &line : s.lines) {
                    // The line ids run on across slips, so their order follows the order of the
                    // slips.
                    QVariantList lf{"MID", ++mid, "DID", s.did, "KIN", line.kin};
                    if (line.exempt)
                        lf << "ZKB" << QStringLiteral("非");
                    append(*l, lf);
                }
            }
        }
        {
            auto t = openTable(QStringLiteral("q72nkndt.DB"));
            int n = 0;
            for (const Receipt &r : kReceipts)
                append(*t, {"STCD", r.stcd, "NNO", ++n, "DTE", r.dte, "GNK", r.g, "TNK", r.t, "SNK", r.s, "NNK", r.n,
                            "NKK", r.g + r.t + r.s + r.n});
        }
        {
            auto t = openTable(QStringLiteral("q72seidt.DB"));
            for (const History &x : kHistory)
                append(*t, {"DID", x.did, "STCD", x.stcd, "DTF", x.dtf, "DTT", x.dtt, "SNO", x.sno, "KSK", x.ksk});
        }
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        company->First();
        company->Edit();
        // The tax rate changes from 8 to 10 on June 20, 2023, the very last day of the closing day
        // 20 period, so those runs test the boundary itself.
        company->FieldByName(QStringLiteral("SZF"))->SetAsDateTime(dateToDateTime(d(2023, 6, 20)));
        company->FieldByName(QStringLiteral("SZ1"))->SetAsFloat(8);
        company->FieldByName(QStringLiteral("SZ2"))->SetAsFloat(10);
        company->Post();
    }

    // Runs the engine for one case and returns its footer. The caller owns totals and can walk
    // through the rows afterwards, while the headers and lines tables end with this call. The code
    // range spans all fixture customers, so the closing day does the selecting.
    FooterTotals read(const ReadCase &run, db::TTable &totals)
    {
        TotalsRequest req;
        req.codeFrom = QStringLiteral("00000");
        req.codeTo = QStringLiteral("ZZZZZ");
        req.from = run.from;
        req.to = run.to;
        req.closingDay = run.sme;
        req.listWithoutSlips = run.skRead;
        InvoiceRunOptions options;
        options.lastNumber = kLastNumber;
        options.invoiceDate = run.to;
        options.keepZero = run.keepZero;
        db::TTable headers, lines;
        for (db::TTable *t : {&headers, &lines, &totals}) {
            t->SetDatabaseName(QStringLiteral("ZEV"));
            t->SetSessionName(sessionName());
        }
        headers.SetTableName(QStringLiteral("q73tmp01.DB"));
        lines.SetTableName(QStringLiteral("q73tmp01a.DB"));
        totals.SetTableName(QStringLiteral("q73tmp02.DB"));
        const FooterTotals foot = runInvoiceTotals(invoiceSide(), req, options, sessionName(), headers, &lines, totals);
        // This uses the headers table of the run just made, so it has to follow that run and come
        // before the table goes out of scope.
        missing = codesWithoutHead(invoiceSide(), req, sessionName(), headers);
        return foot;
    }

    QStringList missing;
};

QString footerText(const FooterTotals &f)
{
    return QStringLiteral("footer\t%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
        .arg(f.previous, 0, 'f', 4)
        .arg(f.receipts, 0, 'f', 4)
        .arg(f.carried, 0, 'f', 4)
        .arg(f.sales, 0, 'f', 4)
        .arg(f.tax, 0, 'f', 4)
        .arg(f.periodTotal, 0, 'f', 4)
        .arg(f.invoiced, 0, 'f', 4);
}

// All runs are gathered in one dump and compared with the golden once at the end, while the oracle
// is checked run by run. The traces name the run and the customer of a failing figure.
TEST_F(InvoiceTotals, RowsAndFooterEqualTheGoldenAndTheOracleFigureForFigureGolden)
{
    QString dump;
    for (const ReadCase &run : kRuns) {
        SCOPED_TRACE(run.name);
        db::TTable totals;
        const FooterTotals foot = read(run, totals);
        dump += QStringLiteral("# ") + QString::fromUtf8(run.name) + u'\n' + test::dumpTable(totals) + footerText(foot);

        // The rate depends on the last day of the period: May 31 gives 8%, June 20 itself already
        // 10%.
        const double rate = run.to < d(2023, 6, 20) ? 0.08 : 0.10;
        const std::vector<Expected> expected = oracle(run, rate);
        // This has to stop the test on a mismatch, because the loop below indexes expected by row
        // position.
        ASSERT_EQ(totals.RecordCount(), int(expected.size()));
        FooterTotals sums;
        size_t i = 0;
        for (totals.First(); !totals.Eof(); totals.Next(), ++i) {
            const Expected &e = expected[i];
            const auto num = [&](const char *f) { return totals.FieldByName(QLatin1String(f))->AsFloat(); };
            SCOPED_TRACE(e.code.toStdString());
            EXPECT_EQ(totals.FieldByName(QStringLiteral("STCD"))->AsString(), e.code);
            EXPECT_EQ(num("SNO"), e.sno);
            const db::TField *zst = totals.FieldByName(QStringLiteral("ZST"));
            // An empty date field is mapped to an invalid QDate, the oracle's form of having no
            // previous closing.
            EXPECT_EQ(zst->IsNull() ? QDate() : dateTimeToDate(zst->AsDateTime()), e.zst);
            EXPECT_NEAR(num("ZSK"), e.zsk, 1e-6);
            EXPECT_NEAR(num("KZK"), e.kzk, 1e-6);
            EXPECT_NEAR(num("NKG"), e.nkg, 1e-6);
            EXPECT_NEAR(num("KKZ"), e.kkz, 1e-6);
            EXPECT_NEAR(num("DUG"), e.dug, 1e-6);
            EXPECT_NEAR(num("SZG"), e.szg, 1e-6);
            EXPECT_NEAR(num("SNB"), e.snb, 1e-6);
            EXPECT_NEAR(num("SKG"), e.skg, 1e-6);
            EXPECT_NEAR(num("MUG"), e.mug, 1e-6);
            EXPECT_NEAR(num("PUG"), e.pug, 1e-6);
            EXPECT_NEAR(num("KSK"), e.ksk, 1e-6);
            EXPECT_EQ(totals.FieldByName(QStringLiteral("DCT"))->AsInteger(), e.dct);
            // The footer's first sum takes KZK, which includes the gap, and not ZSK: B02 adds
            // 23135, not 20000.
            sums.previous += e.kzk; // the previous amounts as printed
            sums.receipts += e.nkg;
            sums.carried += e.kkz;
            sums.sales += e.dug;
            sums.tax += e.szg;
            sums.periodTotal += e.skg;
            sums.invoiced += e.ksk;
        }
        EXPECT_NEAR(foot.previous, sums.previous, 1e-4);
        EXPECT_NEAR(foot.receipts, sums.receipts, 1e-4);
        EXPECT_NEAR(foot.carried, sums.carried, 1e-4);
        EXPECT_NEAR(foot.sales, sums.sales, 1e-4);
        EXPECT_NEAR(foot.tax, sums.tax, 1e-4);
        EXPECT_NEAR(foot.periodTotal, sums.periodTotal, 1e-4);
        EXPECT_NEAR(foot.invoiced, sums.invoiced, 1e-4);
        // E05X has a slip in each run with closing day 20, but its billing code E05 has no record.
        // The code must be reported here and must not appear as a totals row.
        if (run.sme == 20) {
            EXPECT_EQ(missing, QStringList{QStringLiteral("E05")});
        }
    }
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("InvoiceTotals.txt"), dump);
}

TEST_F(InvoiceTotals, SlipsWithoutSalesClassBecomeCreditSlipsForGood)
{
    db::TTable totals;
    // The month-end run is the one that selects L12, whose slip 1203 was written without a class.
    // The slip is then looked up in the slip table itself, not in the work copy.
    read(kRuns[5], totals);
    auto h = openTable(QStringLiteral("q72udhdt.DB"));
    ASSERT_TRUE(h->Locate(QStringLiteral("DID"), 1203));
    EXPECT_EQ(h->FieldByName(QStringLiteral("DP4"))->AsInteger(), 1);
}

TEST_F(InvoiceTotals, TheLinesFromTheFirstSelectedSlipOnAreCopied)
{
    db::TTable totals;
    // The copy is not limited to the selected slips: 303 lies before the period and 1101 belongs
    // to a customer with another closing day. Slips without lines add nothing, so the list starts
    // at 301.
    read(kRuns[0], totals);
    db::TTable lines;
    lines.SetDatabaseName(QStringLiteral("ZEV"));
    lines.SetSessionName(sessionName());
    lines.SetTableName(QStringLiteral("q73tmp01a.DB"));
    // The work table is shared by workstations, so it is narrowed to this session's rows before it
    // is opened.
    scopeToWorkstation(lines);
    lines.Open();
    QStringList ids;
    for (lines.First(); !lines.Eof(); lines.Next())
        ids << lines.FieldByName(QStringLiteral("DID"))->AsString();
    // The smallest selected slip is 101: every line from it on, in slip order.
    EXPECT_EQ(ids, (QStringList{"301", "301", "302", "303", "303", "1101"}));
}

} // namespace

namespace {

// Two workstations of one folder: B's read of June leaves A's May rows as they were.
TEST_F(InvoiceTotals, AnotherWorkstationsReadLeavesThisWorkstationsRowsAlone)
{
    // Two sessions with different names play the two workstations on the same database.
    db::TSession a, b;
    a.SetSessionName(QStringLiteral("WorkstationA"));
    b.SetSessionName(QStringLiteral("WorkstationB"));
    a.Open();
    b.Open();
    // Reads one period under the given session, writing to the same three work files whichever
    // session it is. Zero rows are kept, so customers with a zero total stay in the comparison.
    const auto readOn = [&](const db::TSession &s, const QDate &from, const QDate &to) {
        TotalsRequest req;
        req.codeFrom = QStringLiteral("00000");
        req.codeTo = QStringLiteral("ZZZZZ");
        req.from = from;
        req.to = to;
        req.closingDay = 20;
        InvoiceRunOptions options;
        options.invoiceDate = to;
        options.keepZero = true;
        db::TTable headers, lines, totals;
        const char *files[3] = {"q73tmp01.DB", "q73tmp01a.DB", "q73tmp02.DB"};
        db::TTable *tables[3] = {&headers, &lines, &totals};
        for (int i = 0; i < 3; ++i) {
            tables[i]->SetDatabaseName(QStringLiteral("ZEV"));
            tables[i]->SetSessionName(s.SessionName());
            tables[i]->SetTableName(QLatin1String(files[i]));
        }
        runInvoiceTotals(invoiceSide(), req, options, s.SessionName(), headers, &lines, totals);
    };
    // Dumps only the rows of the given session, from all three work files, so a change to the
    // headers, lines or totals shows up in the comparison.
    const auto dumpOf = [&](const db::TSession &s) {
        QString out;
        for (const char *file : {"q73tmp01.DB", "q73tmp01a.DB", "q73tmp02.DB"}) {
            db::TTable t;
            t.SetDatabaseName(QStringLiteral("ZEV"));
            t.SetSessionName(s.SessionName());
            t.SetTableName(QLatin1String(file));
            scopeToWorkstation(t);
            t.Open();
            out += test::dumpTable(t);
        }
        return out;
    };
    readOn(a, d(2023, 4, 21), d(2023, 5, 20));
    const QString mayOnA = dumpOf(a);
    // Guards the comparison below: two empty dumps would be equal as well.
    EXPECT_TRUE(mayOnA.contains(QStringLiteral("2023-05-20")));
    readOn(b, d(2023, 5, 21), d(2023, 6, 20));
    EXPECT_EQ(dumpOf(a), mayOnA);
    // B's rows must differ from A's and carry the June date, which shows that B's read did write
    // rows of its own.
    EXPECT_NE(dumpOf(b), mayOnA);
    EXPECT_TRUE(dumpOf(b).contains(QStringLiteral("2023-06-20")));
}

} // namespace
