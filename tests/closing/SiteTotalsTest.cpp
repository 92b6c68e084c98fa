// Invoice totals per construction site, through the billing window's site read.
#include "SeiFrmHarness.h"

#include "core/UMenFrm.h"
#include "platform/db/UField.h"
#include "platform/ui/ULabel.h"
#include "support/TableDump.h"

using namespace zev;

namespace {

// Fixture with three sites, chosen so that each shows a different outcome: N1 has a cash and a
// credit slip, N2 names a customer without a record, N3 has no slips. The menu form is released
// only after the base tear-down has run.
class SiteTotals : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPass=Pass\n"));
        writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\nSKRead=2\n"));
        menu = std::make_unique<TMenFrm>();
        menu->TypeNo1 = 3; // the delivery-contract variant names the billing customer
        appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", "T1", "STCD", "T1", "NAM", QStringLiteral("施主一")});
        // NCD and STCD get the same code, so the STCD of a receipt below can be matched to its
        // site. KSTCD names the customer billed, and SKD is the day before the June period.
        const auto site = [&](const char *code, int taxClass, const char *customer) {
            appendTo(QStringLiteral("q71nhndt.DB"), {"NCD", code, "STCD", code, "NAM", QStringLiteral("現場") + QLatin1String(code),
                                                     "ZKB", taxClass, "KSTCD", customer, "SKD", QDate(2023, 5, 31)});
        };
        site("N1", 0, "T1");
        site("N2", 2, "T9"); // its customer is unknown
        site("N3", 0, "T1"); // no movement
        // DTE is 5 June plus the id, so slips 1 to 3 fall on 6, 7 and 8 June. TCD is T1 on all of
        // them, even for N2, so the T9 expected there comes from the site's KSTCD.
        const auto slip = [&](int id, const char *site, int dp4, double duk, double dsz, int dp5) {
            appendTo(QStringLiteral("q72udhdt.DB"), {"DID", id, "TCD", "T1", "NCD", site, "DTE", QDate(2023, 6, 5 + id),
                                                     "DP1", 1, "DP4", dp4, "DP5", dp5, "DUK", duk, "DSZ", dsz,
                                                     "DGK", duk + dsz});
        };
        slip(1, "N1", 0, 1000, 100, 0); // cash counts on the site page
        slip(2, "N1", 1, 500, 50, 1);
        slip(3, "N2", 1, 2000, 200, 0);
        appendTo(QStringLiteral("q72udmdt.DB"), {"MID", 1, "DID", 3, "KIN", 1000, "ZKB", QStringLiteral("非")});
        appendTo(QStringLiteral("q72udmdt.DB"), {"MID", 2, "DID", 3, "KIN", 1000});
        appendTo(QStringLiteral("Knkndt.DB"), {"NNO", 1, "STCD", "N1", "DTE", QDate(2023, 6, 20), "GNK", 300, "NKK", 300});
        // No site has the code N9: its 50 must raise the warning and stay out of the totals.
        appendTo(QStringLiteral("Knkndt.DB"), {"NNO", 2, "STCD", "N9", "DTE", QDate(2023, 6, 20), "GNK", 50, "NKK", 50});
    }
    void TearDown() override
    {
        SeiFrmHarness::TearDown();
        menu.reset();
    }
    std::unique_ptr<TMenFrm> menu;
};

TEST_F(SiteTotals, SitesCountCashKeepZeroRowsNameTheirCustomerAndWarnOfUnknownSitesGolden)
{
    openForm();
    form->KGoukei(QStringLiteral("00000"), QStringLiteral("ZZZZZ"), QDate(2023, 6, 1), QDate(2023, 6, 30));
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("SiteTotals.txt"),
                           test::dumpTable(*form->TKGoukei));
    db::TTable *t = form->TKGoukei;
    QStringList rows;
    for (t->First(); !t->Eof(); t->Next()) {
        QStringList r;
        for (const char *f : {"NCD", "STCD", "STNA", "DUG", "SZG", "SKG", "NKG", "KSK", "DCT"})
            r << t->FieldByName(QLatin1String(f))->AsString();
        rows << r.join(u'|');
    }
    // N1 adds both slips: 1000 + 500 net, 100 + 50 tax, 1650 in all, and 1350 after the 300
    // received. N2's tax is 100, not the 200 on its slip: one of its two 1000 lines is marked 非,
    // and a tenth of the other is 100. NKG stays blank without a receipt.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("N1|T1|施主一|1500|150|1650|300|1350|1"),
                                 QStringLiteral("N2|T9||2000|100|2100||2100|1"), QStringLiteral("N3|T1|施主一|0|0|0||0|")}));
    // Sums over the three rows, padded to ten characters: 1500 + 2000, 150 + 100, 1650 + 2100, and
    // 3750 - 300 = 3450. Counting N9's 50 would give 3400.
    EXPECT_EQ(form->Label71->Caption(), QStringLiteral("     3,500"));
    EXPECT_EQ(form->Label72->Caption(), QStringLiteral("       250"));
    EXPECT_EQ(form->Label73->Caption(), QStringLiteral("     3,750"));
    EXPECT_EQ(form->Label74->Caption(), QStringLiteral("     3,450"));
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("請求先が登録されていない請求先ｺｰﾄﾞ: N9")));
}

} // namespace
