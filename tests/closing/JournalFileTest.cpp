// The journal file's lines: fields and widths, amounts by tax division, sides of the partner's
// sub-account, money rows, and what stops a transfer with nothing written.
#include "closing/JournalFile.h"

#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace zev;
using namespace zev::closing;

namespace {

// Settings of one test: pairs by key, else the side's default.
JournalSide withPairs(JournalSide side, std::map<QString, QString> pairs)
{
    // The lambda holds its own copy of the map, so the returned side stays usable after the
    // argument is gone. A key not in the map gets the default passed with the question, and the
    // flag is ignored.
    side.readPair = [pairs](const QString &key, const QString &def, bool) {
        const auto i = pairs.find(key);
        return i == pairs.end() ? def : i->second;
    };
    return side;
}

// The sub-account is passed as text, so a test can hand in one that is not a number ("x1") or is
// too long ("12345"). Tax class 2 is the per-invoice customer and 3 the exempt one.
JournalPartner partner(int taxClass = 0, const QString &sub = QStringLiteral("12"))
{
    return {QStringLiteral("00012"), QStringLiteral("十二商店"), taxClass, QDate(2024, 5, 31), sub, {}};
}

// The amount may be negative, as for a return or a discount. Where a slip has tax, the tests put
// its tax row before its total row, and the total already includes the tax.
JournalRow row(int kind, double kin, const QDate &date = QDate(2024, 5, 31))
{
    JournalRow r;
    r.kind = kind;
    r.kin = kin;
    r.date = date;
    return r;
}

// The date is 20 May while the partner carries 31 May, so an expected 240520 shows that a money
// entry is dated by its row. A bank of 0 means none and leaves the sub-account blank; a negative
// amount is a refund.
JournalRow money(const QString &code, const QString &name, double amount, double bank = 0)
{
    JournalRow r;
    r.kind = kMoneyRow;
    r.date = QDate(2024, 5, 20);
    r.hcd = code;
    r.nam = name;
    r.du2 = amount;
    r.mid = bank;
    return r;
}

// The lines are Shift_JIS bytes and are decoded here for comparison as text. A check of byte
// positions or lengths must take the raw lines instead, since a full-width character is two bytes
// but one QChar.
QStringList texts(const QList<QByteArray> &lines)
{
    QStringList out;
    for (const QByteArray &l : lines)
        out << sjis::decode(l);
    return out;
}

// The side's readPair is replaced by one with no settings, so the accounts are the defaults. A
// side prepared with its own pairs would lose them here.
QStringList linesOf(const JournalSide &side, const JournalStyle &style, const JournalPartner &p,
                    const std::vector<JournalRow> &rows)
{
    return texts(journalLines(withPairs(side, {}), style, p, rows));
}

// The side is used as given, unlike in linesOf, so the caller sets readPair first. An empty result
// means that no JournalError was thrown; another exception type would pass through.
QString errorOf(const JournalSide &side, const JournalStyle &style, const JournalPartner &p,
                const std::vector<JournalRow> &rows)
{
    try {
        journalLines(side, style, p, rows);
    } catch (const JournalError &e) {
        return e.message();
    }
    return QString();
}

// Account and sub-account fields are 4 wide and amounts 11, padded on the left. The "1" after each
// amount's blank 10-wide field appears when the amount includes its tax. With the commas, the 20
// fields before the description take 108 bytes.
const QString kCreditSale = QStringLiteral(
    "*, ,240531,      ,    , 135,  12,      11000,          ,1,  , ,    , 500,    ,      11000,          ,1,  , ,掛販売");

TEST(JournalFile, ACreditSlipOfTenThousandAndTaxIsOneEntryOfItsTotal)
{
    // The style's three numbers are the date form (1 for era years), the description form (0 puts
    // in the partner's name) and the tax division (0 included, 1 excluded, 2 on its own line).
    const QStringList lines = linesOf(billingJournalSide(), {0, 1, 0}, partner(),
                                      {row(kCreditTaxRow, 1000), row(kCreditTotalRow, 11000)});
    ASSERT_EQ(lines, QStringList{kCreditSale});
    // Searched in the encoded bytes, because the layout is counted in bytes and decoded text would
    // hide a shift caused by a wide character.
    EXPECT_EQ(journalLines(withPairs(billingJournalSide(), {}), {0, 1, 0}, partner(),
                           {row(kCreditTaxRow, 1000), row(kCreditTotalRow, 11000)})
                  .front()
                  .indexOf(sjis::encode(QStringLiteral("掛販売"))),
              108);
}

// One tax division and the lines it must give for the same slip of 11000 with 1000 tax in it.
struct DivisionCase {
    const char *name;
    int division;
    QStringList lines;
};

TEST(JournalFile, TaxDivisionsSplitAmountsAndTaxLines)
{
    // The tax line has no "*", since it belongs to the entry above it, and its debit side is
    // blank. Its 1000 on account 336 and the 10000 on 500 together balance the 11000 debit. Its
    // description is 40 spaces.
    const QString tax2 = QStringLiteral(
        " , ,240531,      ,    ,    ,    ,           ,          , ,  , ,    , 336,    ,       1000,          , ,  , ,") +
                         QString(40, u' ');
    const DivisionCase cases[] = {
        {"included", 0, {kCreditSale}},
        {"excluded",
         1,
         {QStringLiteral("*, ,240531,      ,    , 135,  12,      10000,          , ,  , ,    , 500,    ,      10000,"
                         "          , ,  , ,掛販売")}},
        {"own line",
         2,
         {QStringLiteral("*, ,240531,      ,    , 135,  12,      11000,          , ,  , ,    , 500,    ,      10000,"
                         "          , ,  , ,掛販売"),
          tax2}},
    };
    for (const DivisionCase &c : cases)
        EXPECT_EQ(linesOf(billingJournalSide(), {0, 1, c.division}, partner(),
                          {row(kCreditTaxRow, 1000), row(kCreditTotalRow, 11000)}),
                  c.lines)
            << c.name;
    // A slip without tax gets no tax line.
    EXPECT_EQ(linesOf(billingJournalSide(), {0, 1, 2}, partner(), {row(kCreditTotalRow, 5000)}).size(), 1);
}

// 30 April 2019 is the last day of Heisei 31 and 1 May the first of Reiwa 1, so the year goes from
// 31 to 01 overnight.
TEST(JournalFile, EraDatesCountTheYearsOfTheEraOfTheDay)
{
    // The date starts at character 4, after the "*" mark, the one-wide second field and their
    // commas.
    const auto dateOf = [](const QDate &d) {
        JournalRow r = row(kCashTotalRow, 100, d);
        return linesOf(billingJournalSide(), {1, 1, 1}, partner(), {r}).front().mid(4, 6);
    };
    EXPECT_EQ(dateOf(QDate(2019, 4, 30)), QStringLiteral("310430"));
    EXPECT_EQ(dateOf(QDate(2019, 5, 1)), QStringLiteral("010501"));
}

TEST(JournalFile, APerInvoiceTaxedCustomerGetsOnePeriodEntryWithTheDiscountInItsAmount)
{
    // The discount and the tax come as rows of the same kind, told apart here by name and sign,
    // and both go into the one amount: 10000 - 500 + 950 = 10450. The plain row of kind 0 books
    // nothing.
    JournalRow discount = row(kPeriodTaxRow, -500);
    discount.nam = QStringLiteral("※※ 請求値引 ※※");
    JournalRow tax = row(kPeriodTaxRow, 950);
    tax.nam = QStringLiteral("※※ 消 費 税 ※※");
    const std::vector<JournalRow> rows{row(0, 10000), row(kPeriodTotalRow, 10000), discount, tax};
    EXPECT_EQ(linesOf(billingJournalSide(), {0, 1, 0}, partner(2), rows),
              QStringList{QStringLiteral("*, ,240531,      ,    , 135,  12,      10450,          ,1,  , ,    , 500,    ,"
                                         "      10450,          ,1,  , ,5月分 掛販売")});
    EXPECT_EQ(linesOf(billingJournalSide(), {0, 0, 1}, partner(2), rows).front().mid(108),
              QStringLiteral("十二商店 5月分"));
    // Credit-slip rows of such a customer, returns and discounts give nothing.
    EXPECT_TRUE(linesOf(billingJournalSide(), {0, 1, 0}, partner(2),
                        {row(kCreditTotalRow, 100), row(62, 100), row(63, 100)})
                    .isEmpty());
    // An exempt customer's credit, return and discount slips enter its invoice, so they are
    // booked too, with their sign.
    EXPECT_EQ(linesOf(billingJournalSide(), {0, 1, 0}, partner(3), {row(kCreditTotalRow, 100), row(62, -30)}).size(), 2);
}

TEST(JournalFile, CashSlipsAndReturnsKeepTheirSignAndHaveNoSubAccounts)
{
    // The tax comes off with its sign: -550 - (-50) = -500 and 1100 - 100 = 1000. The credit entry
    // is expected first although the cash rows are passed first, and the cash entry has no
    // sub-account.
    EXPECT_EQ(linesOf(billingJournalSide(), {0, 1, 1}, partner(1),
                      {row(kCashTaxRow, 100), row(kCashTotalRow, 1100), row(kCreditTaxRow, -50),
                       row(kCreditTotalRow, -550)}),
              (QStringList{QStringLiteral("*, ,240531,      ,    , 135,  12,       -500,          , ,  , ,    , 500,    ,"
                                          "       -500,          , ,  , ,掛販売"),
                           QStringLiteral("*, ,240531,      ,    , 100,    ,       1000,          , ,  , ,    , 500,    ,"
                                          "       1000,          , ,  , ,現金販売")}));
}

// One money row and the single line it must give on the billing side.
struct MoneyCase {
    const char *name;
    JournalRow row;
    QString line;
};

TEST(JournalFile, ReceiptsTakeTheirKindsPairAndBankAndARefundIsBookedTheOtherWay)
{
    const auto line = [](const char *accounts) {
        return QString::fromUtf8(accounts);
    };
    // The code picks the debit account and the bank becomes its sub-account. The offset, code 6,
    // carries the partner's 12 on both sides instead. A refund of -2000 swaps the two sides and is
    // written as a positive 2000, not as a negative amount.
    const MoneyCase cases[] = {
        {"cash", money("1", "現金", 5000),
         line("*, ,240520,      ,    , 100,    ,       5000,          , ,  , ,    , 135,  12,       5000,          , ,  , ,売掛金回収(現金)")},
        {"transfer to bank 12", money("3", "振込", 5000, 12),
         line("*, ,240520,      ,    , 111,  12,       5000,          , ,  , ,    , 135,  12,       5000,          , ,  , ,売掛金回収(振込)")},
        {"transfer without bank", money("3", "振込", 5000),
         line("*, ,240520,      ,    , 111,    ,       5000,          , ,  , ,    , 135,  12,       5000,          , ,  , ,売掛金回収(振込)")},
        {"offset", money("6", "相殺", 700),
         line("*, ,240520,      ,    , 310,  12,        700,          , ,  , ,    , 135,  12,        700,          , ,  , ,売掛金回収(相殺)")},
        {"kind 11 with bank", money("11", "その他", 300, 4),
         line("*, ,240520,      ,    , 100,   4,        300,          , ,  , ,    , 135,  12,        300,          , ,  , ,売掛金回収(その他)")},
        {"refund", money("1", "現金", -2000),
         line("*, ,240520,      ,    , 135,  12,       2000,          , ,  , ,    , 100,    ,       2000,          , ,  , ,売掛金回収(現金)")},
    };
    for (const MoneyCase &c : cases)
        EXPECT_EQ(linesOf(billingJournalSide(), {0, 1, 0}, partner(), {c.row}), QStringList{c.line}) << c.name;
}

TEST(JournalFile, DescriptionsAreCutAtACharacterWithinFortyBytes)
{
    JournalPartner p = partner();
    p.name = QStringLiteral("a") + QString(30, QChar(0x5546)); // 1 + 60 bytes
    // The limit of 40 falls inside a character: one byte for the "a" and 19 characters of two
    // bytes make 39, and a twentieth would reach 41. Half a character would not decode.
    const QByteArray l = journalLines(withPairs(billingJournalSide(), {}), {0, 0, 1}, p, {row(kCashTotalRow, 1)}).front();
    EXPECT_EQ(l.size(), 108 + 39);
    EXPECT_EQ(sjis::decode(l.mid(108)), QStringLiteral("a") + QString(19, QChar(0x5546)));
}

TEST(JournalFile, WhatCannotBeWrittenStopsWithAMessageNamingIt)
{
    const JournalSide plain = withPairs(billingJournalSide(), {});
    // The mentions are the pieces of text the message must contain, so that the user can find the
    // partner, field or setting at fault.
    struct Case {
        const char *name;
        JournalSide side;
        JournalPartner partner;
        std::vector<JournalRow> rows;
        QStringList mentions;
    };
    // Each case breaks one limit: 123456789012 has 12 digits for an amount field of 11, while
    // 12345 is too long for a 4-wide account or sub-account. A pair is "debit,credit", which is
    // why "12345,500" is reported as the debit account.
    const Case cases[] = {
        {"twelve-digit amount", plain, partner(), {row(kCashTotalRow, 123456789012.0)},
         {"00012", "十二商店", "借方金額", "123456789012"}},
        {"account above 9999", withPairs(billingJournalSide(), {{"U60", "12345,500"}}), partner(),
         {row(kCashTotalRow, 1)}, {"借方科目", "12345"}},
        {"account pair of one number", withPairs(billingJournalSide(), {{"U61", "135"}}), partner(),
         {row(kCreditTotalRow, 1)}, {"U61", "135"}},
        {"account pair not numbers", withPairs(billingJournalSide(), {{"U1", "abc,135"}}), partner(),
         {money("1", "現金", 1)}, {"U1", "abc,135"}},
        {"receipts total without kind", plain, partner(), {money("", "※※ 入金合計 ※※", 1)}, {"入金明細"}},
        {"sub-account not a number", plain, partner(0, QStringLiteral("x1")), {row(kCashTotalRow, 1)},
         {"x1"}},
        {"sub-account of five digits", plain, partner(0, QStringLiteral("12345")), {row(kCreditTotalRow, 1)},
         {"12345"}},
    };
    for (const Case &c : cases) {
        const QString message = errorOf(c.side, {0, 1, 0}, c.partner, c.rows);
        // Checked before the mentions, as an empty message means the lines were made without an
        // error.
        ASSERT_FALSE(message.isEmpty()) << c.name;
        for (const QString &m : c.mentions)
            EXPECT_TRUE(message.contains(m)) << c.name << ": " << message.toStdString();
    }
}

TEST(JournalFile, ThePaymentSideCarriesThePayeeOnTheCreditOfPurchasesAndTheDebitOfPayments)
{
    JournalSide side = withPairs(paymentJournalSide(), {});
    // The payee's sub-account is 7 and the bank is 12, so the expected lines show which of them
    // lands on which side.
    JournalPartner payee{QStringLiteral("S01"), QStringLiteral("仕入商事"), 2, QDate(2024, 5, 31), QStringLiteral("7"), {}};
    JournalRow tax = row(kPeriodTaxRow, 800);
    JournalRow paid = money("3", "振込", 8800, 12);
    // With tax on its own line the purchase credits the payee with 8000 + 800 = 8800, and the two
    // debits of 8000 and 800 balance it. The tax line is on the debit here, where the billing side
    // has it on the credit.
    EXPECT_EQ(texts(journalLines(side, {0, 1, 2}, payee, {row(kPeriodTotalRow, 8000), tax, paid})),
              (QStringList{QStringLiteral("*, ,240531,      ,    , 604,    ,       8000,          , ,  , ,    , 310,   7,"
                                          "       8800,          , ,  , ,5月分 買掛仕入"),
                           QStringLiteral(" , ,240531,      ,    , 176,    ,        800,          , ,  , ,    ,    ,    ,"
                                          "           ,          , ,  , ,") +
                               QString(40, u' '),
                           QStringLiteral("*, ,240520,      ,    , 310,   7,       8800,          , ,  , ,    , 111,  12,"
                                          "       8800,          , ,  , ,買掛金支払(振込)")}));
}

TEST(JournalFile, TheFileIsReplacedWholeOrAppendedToAndAMissingFileRefusesToAppend)
{
    test::TempFolder folder;
    const QString path = folder.path() + QStringLiteral("/仕訳転送.TXT");
    {
        // The last argument chooses between starting the file anew (false) and appending (true).
        // The folder is given with a trailing slash here and without one below, and both must
        // reach the same path. The block ends the writer before the next one opens the file.
        JournalWriter w(folder.path() + u'/', QStringLiteral("仕訳転送.TXT"), false);
        w.add({QByteArray("one")});
        w.finish();
    }
    {
        JournalWriter w(folder.path(), QStringLiteral("仕訳転送.TXT"), true);
        w.add({QByteArray("two"), QByteArray("three")});
        w.finish();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each added line ends in CR LF, the last one too, so an append can start directly after what
    // is there.
    EXPECT_EQ(f.readAll(), QByteArray("one\r\ntwo\r\nthree\r\n"));
    // A missing file is named as this computer names it, however the settings wrote its folder.
    for (const QString &folderText : {folder.path(), folder.path() + u'/'}) {
        try {
            // The constructor itself must refuse, before a line is added; reaching the next
            // statement fails the test.
            JournalWriter w(folderText, QStringLiteral("other.TXT"), true);
            FAIL() << "appending to a missing file";
        } catch (const JournalError &e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(folder.path() + QStringLiteral("/other.TXT")) + u'\n'))
                << e.message().toStdString();
        }
    }
    // The refused append must not leave an empty file behind, or a second try would find it and
    // succeed.
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/other.TXT")));
}

} // namespace
