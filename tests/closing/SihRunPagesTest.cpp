// The notice page's runs over every paying party, for both payee kinds: the notice issue run
// in either view and the ledger run print each party under its own code and name with its
// own lines, as the page shows them for that party.
#include "PaymentsFixture.h"

#include "core/data/LayoutFiles.h"
#include "masters/RecordedPrints.h"
#include "platform/ui/UButton.h"
#include "platform/ui/USpeedButton.h"

#include <ostream>

using namespace zev;

namespace {

// One payee kind: its parties, its kind button, its lookup table and layout offsets.
struct SihRunKind {
    bool outsourcers;
    const char *lookup;   // the layouts' name table
    int notice, ledger;   // added to the company's notice and ledger numbers
};

const SihRunKind kSihRunKinds[] = {{true, "SihFrm.TGAI", 0, 0}, {false, "SihFrm.TSIS", 2, 1}};

void PrintTo(const SihRunKind &k, std::ostream *os) { *os << (k.outsourcers ? "outsourcers" : "suppliers"); }

class SihRunPagesTest : public test::PaymentsFixture, public ::testing::WithParamInterface<SihRunKind> {
protected:
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        prints = std::make_unique<test::RecordedPrints>(dataFolder.path());
        const SihRunKind &k = GetParam();
        const char *prefix = k.outsourcers ? "G" : "S";
        // Three paying parties whose one slip has 3, 9 and 1 lines of 100.
        int n = 0;
        for (int lines : {3, 9, 1}) {
            const QString code = QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(++n, 2, 10, QLatin1Char('0'));
            payee(k.outsourcers ? "gai" : "sis", code, code, {"SME", 99});
            slipWithLines(k.outsourcers, code, lines);
            amounts[code] = lines * 100;
        }
        // A party of the other kind, whose lines no notice of this kind shows.
        payee(k.outsourcers ? "sis" : "gai", QStringLiteral("X01"), QStringLiteral("X01"), {"SME", 99});
        slipWithLines(!k.outsourcers, QStringLiteral("X01"), 2);
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
    }
    void TearDown() override
    {
        PaymentsFixture::TearDown();
        prints.reset();
    }
    void appendTo(const QString &file, const QVariantList &pairs) { append(*openTable(file), pairs); }
    void slipWithLines(bool outsourcer, const QString &code, int lines)
    {
        const int did = ++lastDid;
        appendTo(QStringLiteral("q72sdhdt.DB"), {"DID", did, "DNO", did, "DTE", test::day(2024, 5, 10),
                                                 outsourcer ? "GCD" : "SCD", code, "DP1", 2, "DP2", 1, "DP3",
                                                 outsourcer ? 2 : 0, "DP4", 1, "DUK", lines * 100, "DSZ", 0, "DGK",
                                                 lines * 100});
        for (int k = 1; k <= lines; ++k)
            appendTo(QStringLiteral("q72sdmdt.DB"), {"MID", ++lastMid, "DID", did, "HCD", "X", "NAM",
                                                     QStringLiteral("%1-%2").arg(code).arg(k), "QTY", 1, "UTK", 100,
                                                     "KIN", 100});
    }
    // A statement layout of `rows` rows a page headed by the party's code and name, under the
    // company's layout field `field` (the kind's offset added).
    void statementLayout(const char *field, int base, int offset, int rows)
    {
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        test::RecordedPrints::setCompanyLayout(*company, field, base);
        test::LayoutBuilder b(base + offset);
        b.set("LTB", "SihFrm.TSMeisai").set("GYO", rows);
        b.item({{"DSY", "2D"}, {"TYP", "S"}, {"FLD", "STCD"}, {"TBL", "SihFrm.TSGoukei"}, {"XP1", 10}, {"YP1", 10}});
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", GetParam().lookup}, {"XP1", 40}, {"YP1", 10}});
        b.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "SihFrm.TSMeisai"}, {"XP1", 10}, {"YP1", 20}, {"RPP", 5}});
        data::writeLayout(dataFolder.path(), data::parseLayoutText(b.text()), true);
    }
    // The summary notice: the party's code, name and purchases of the period.
    void summaryLayout(int base)
    {
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        test::RecordedPrints::setCompanyLayout(*company, "SihGokFN", base);
        test::LayoutBuilder b(base + GetParam().notice);
        b.set("LTB", "SihFrm.TSGoukei").set("GYO", 1);
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "STCD"}, {"TBL", "SihFrm.TSGoukei"}, {"XP1", 10}, {"YP1", 10}});
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", GetParam().lookup}, {"XP1", 40}, {"YP1", 10}});
        b.item({{"DSY", "2"}, {"TYP", "F"}, {"FLD", "DUG"}, {"TBL", "SihFrm.TSGoukei"}, {"FMT", "%.0n"}, {"XP1", 10},
                {"YP1", 20}});
        data::writeLayout(dataFolder.path(), data::parseLayoutText(b.text()), true);
    }
    // The window opened (after the layouts are set) and read for May 2024.
    void readMay(bool print)
    {
        open();
        (GetParam().outsourcers ? form->SpeedButton17 : form->SpeedButton18)->Click();
        db::TTable &c = conditions();
        c.Edit();
        for (const char *f : {"DGA", "DSA", "MGA", "ZGA", "NMA", "KSA"})
            c.FieldByName(QLatin1String(f))->SetAsInteger(0);
        c.FieldByName("SME")->SetAsInteger(99);
        c.FieldByName("SDTF")->SetAsDateTime(dateToDateTime(QDate(2024, 5, 1)));
        c.FieldByName("SDTT")->SetAsDateTime(dateToDateTime(QDate(2024, 5, 31)));
        c.FieldByName("DTE")->SetAsDateTime(dateToDateTime(QDate(2024, 5, 31)));
        c.FieldByName("SHC")->SetAsInteger(print ? 1 : 0);
        c.FieldByName("MRA")->SetAsInteger(1);
        c.Post();
        form->BitBtn1->click();
    }
    // Every party's statement (or ledger) as the page shows it, cut into pages of `perPage`
    // rows (a row without a name draws nothing).
    QStringList expectedPages(ui::TSpeedButton *view, int perPage)
    {
        QStringList pages;
        db::TTable *totals = form->TSGoukei;
        int parties = 0;
        for (totals->First(); !totals->Eof(); totals->Next(), ++parties) {
            const QString code = totals->FieldByName(QStringLiteral("STCD"))->AsString();
            view->Click();
            QStringList rows;
            db::TTable *st = form->TSMeisai;
            for (st->First(); !st->Eof(); st->Next())
                rows << st->FieldByName(QStringLiteral("NAM"))->AsString();
            EXPECT_TRUE(rows.contains(code + QStringLiteral("-1"))) << code.toStdString();
            for (int i = 0; i < rows.size(); i += perPage) {
                QStringList texts{code, QStringLiteral("支払先") + code};
                for (const QString &r : rows.mid(i, perPage))
                    if (!r.isEmpty())
                        texts << r;
                pages << texts.join(u',');
            }
            totals->Locate(QStringLiteral("STCD"), code);
        }
        EXPECT_EQ(parties, 3);
        return pages;
    }

    std::unique_ptr<test::RecordedPrints> prints;
    QMap<QString, int> amounts;
    int lastDid = 0;
    int lastMid = 0;
};

TEST_P(SihRunPagesTest, AStatementNoticeRunPrintsEveryPartyWithItsOwnLines)
{
    statementLayout("SihMeiFN", 900, GetParam().notice, 4);
    readMay(true);
    form->TSGoukei->First();
    form->SpeedButton11->Click();
    prints->answerOk(ui);
    form->SpeedButton13->Click();
    const QStringList printed = prints->pageTexts();
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
    EXPECT_EQ(printed, expectedPages(form->SpeedButton11, 4)) << ui.texts().join(u'|').toStdString();
}

TEST_P(SihRunPagesTest, ASummaryNoticeRunPrintsEveryPartyWithItsOwnNameAndPurchases)
{
    summaryLayout(910);
    readMay(true);
    form->TSGoukei->First();
    prints->answerOk(ui);
    form->SpeedButton13->Click();
    QStringList expected;
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        expected << QStringLiteral("%1,支払先%1,%2").arg(it.key()).arg(it.value());
    EXPECT_EQ(prints->pageTexts(), expected) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
}

TEST_P(SihRunPagesTest, ALedgerRunPrintsEveryPartyWithItsOwnLines)
{
    statementLayout("SihMotFN", 920, GetParam().ledger, 4);
    readMay(false);
    form->TSGoukei->First();
    const QStringList expected = expectedPages(form->SpeedButton15, 4);
    prints->rec->clear();
    form->TSGoukei->First();
    form->SpeedButton15->Click();
    prints->answerOk(ui);
    form->SpeedButton14->Click();
    EXPECT_EQ(prints->pageTexts(), expected) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
}

INSTANTIATE_TEST_SUITE_P(PayeeKinds, SihRunPagesTest, ::testing::ValuesIn(kSihRunKinds),
                         [](const ::testing::TestParamInfo<SihRunKind> &i) {
                             return std::string(i.param.outsourcers ? "Outsourcers" : "Suppliers");
                         });

} // namespace
