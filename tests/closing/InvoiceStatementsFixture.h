#pragma once
// A billing folder for statements and issues: customers of the tax classes, slips of every
// sales class and stock mode, receipts of every kind, money kinds and a bank. The window reads
// the totals of closing day 20 (2023-05-21 to 2023-06-20) and the view buttons build a
// customer's statement.
#include "SeiFrmHarness.h"

#include "core/data/UDatSei.h"
#include "platform/db/UField.h"
#include "platform/ui/UButton.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipDetailEvents.h"
#include "support/TableDump.h"

namespace zev::test {

class InvoiceStatementsFixture : public SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        installSlipDetailEvents(); // the history's new rows take their ids
        writeFixture();
    }

    // One sales slip with its lines (amount, product, price, quantity).
    struct LineIn {
        double kin;
        const char *hcd;
        double utk, qty;
    };
    void slip(int did, double dno, const char *tcd, const QDate &dte, int dp2, int dp4, double duk, double dsz,
              const std::vector<LineIn> &lines, const char *ncd = "", const char *bik = "")
    {
        appendTo(QStringLiteral("q72udhdt.DB"),
                 {"DID", did, "DNO", dno, "TCD", tcd, "DTE", dte, "DP1", 1, "DP2", dp2, "DP3", 0, "DP4", dp4, "DUK", duk,
                  "DSZ", dsz, "DGK", duk + dsz, "NCD", QString::fromUtf8(ncd), "NNA",
                  *ncd ? QStringLiteral("現場") + QString::fromUtf8(ncd) : QString(), "BIK", QString::fromUtf8(bik)});
        for (const LineIn &l : lines) {
            appendTo(QStringLiteral("q72udmdt.DB"),
                     {"MID", ++lastMid, "DID", did, "HCD", l.hcd, "NAM", QStringLiteral("品%1").arg(QLatin1String(l.hcd)),
                      "KIK", QStringLiteral("規格"), "UTK", l.utk, "QTY", l.qty, "KIN", l.kin, "FS5",
                      QStringLiteral("自由5")});
        }
    }
    void customerOf(const char *code, const char *name, int zkb, double swb = 0, int gokFN = 0, int seiFN = 0)
    {
        appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", code, "STCD", code, "NAM", QString::fromUtf8(name), "SME", 20, "ZKB",
                                                 zkb, "SWB", swb, "GokFN", gokFN, "SeiFN", seiFN});
    }

    // A receipt: its kinds' amounts and codes, its total NKK as the receipt page keeps it.
    void receiptOf(int nno, const char *stcd, const QDate &dte, QVariantList pairs)
    {
        double total = 0;
        for (int i = 0; i + 1 < pairs.size(); i += 2) {
            const QString f = pairs[i].toString();
            if (f == QLatin1String("GNK") || f == QLatin1String("TNK") || f == QLatin1String("SNK") || f == QLatin1String("NNK"))
                total += pairs[i + 1].toDouble();
        }
        pairs << "NNO" << nno << "STCD" << stcd << "DTE" << dte << "NKK" << total;
        appendTo(QStringLiteral("q72nkndt.DB"), pairs);
    }

    void writeFixture()
    {
        customerOf("A01", "甲商店", 0);
        customerOf("B02", "乙商店", 0);
        customerOf("C03", "丙商店", 2, 5);
        customerOf("P05", "戊商店", 0);
        for (auto [code, name] : {std::pair{"01", "現金"}, {"02", "手形"}, {"03", "調整"}, {"04", "相殺"}, {"05", "振込"}})
            appendTo(QStringLiteral("q70knsdt.DB"), {"KNC", code, "KNS", QString::fromUtf8(name)});
        appendTo(QStringLiteral("q70bnkdt.DB"), {"BKC", 7, "BKN", QStringLiteral("第一銀行")});

        const QDate d1(2023, 6, 1), d5(2023, 6, 5), d10(2023, 6, 10), d15(2023, 6, 15);
        slip(1, 101, "A01", d1, 1, 1, 1000, 100, {{600, "X1", 300, 2}, {400, "Y1", 400, 1}}, "", "初回");
        {
            // Its first line is reconciled already: that mark is no site group of a statement.
            auto lines = openTable(QStringLiteral("q72udmdt.DB"));
            lines->Locate(QStringLiteral("MID"), lastMid - 1);
            lines->Edit();
            lines->FieldByName(QStringLiteral("CCL"))->SetAsString(QStringLiteral("*"));
            lines->Post();
        }
        slip(2, 102, "A01", d5, 1, 2, -300, -30, {{-300, "X1", 300, -1}});
        slip(3, 103, "A01", d10, 1, 0, 500, 50, {{500, "Z1", 500, 1}});
        slip(4, 104, "A01", d10, 0, 1, 200, 20, {{200, "Y1", 200, 1}, {0, "S1", 0, 1}});
        slip(5, 105, "A01", d15, 1, 1, 700, 70, {{700, "X1", 350, 2}});
        slip(6, 201, "B02", d5, 1, 1, 2000, 200, {{2000, "X1", 1000, 2}});
        slip(7, 301, "C03", d1, 1, 1, 10000, 0, {{6000, "X1", 3000, 2}, {4000, "Y1", 4000, 1}});
        slip(8, 302, "C03", d10, 1, 3, -1000, 0, {{-1000, "Y1", 1000, -1}});
        slip(9, 501, "P05", d1, 1, 1, 500, 50, {{300, "X1", 100, 3}, {200, "Y1", 200, 1}});
        slip(10, 502, "P05", d10, 1, 1, 560, 56, {{240, "X1", 120, 2}, {200, "X1", 100, 2}, {120, "Y1", 200, 0.6}});
        // S07 bills two construction sites and a slip without a delivery place.
        customerOf("S07", "己建設", 0);
        slip(11, 701, "S07", QDate(2023, 6, 2), 1, 1, 1000, 100, {{600, "X1", 300, 2}, {400, "Y1", 400, 1}}, "K01");
        slip(12, 702, "S07", QDate(2023, 6, 3), 1, 1, 2000, 200, {{2000, "X1", 1000, 2}}, "K02");
        slip(13, 703, "S07", QDate(2023, 6, 4), 1, 1, 500, 50, {{500, "Y1", 500, 1}}, "K01");
        slip(14, 704, "S07", QDate(2023, 6, 5), 1, 1, 300, 30, {{300, "Z1", 300, 1}});
        receiptOf(7, "S07", d10, {"GNK", 1000, "KCG", "01"});
        receiptOf(8, "S07", QDate(2023, 6, 11), {"TNK", 500, "KCT", "02"});

        // A01: a bill and cash on the return's day, two on the 12th, a bill after every slip.
        receiptOf(1, "A01", d5, {"GNK", 1000, "KCG", "01", "TNK",
                                                 2000, "KCT", "02", "BK2", QStringLiteral("手形メモ"), "BK4",
                                                 QStringLiteral("現金メモ")});
        receiptOf(2, "A01", QDate(2023, 6, 12), {"NNK", 100, "KCN",
                                                 "03", "SNK", 50, "KCS", "04", "BIK", QStringLiteral("調整メモ"), "BK3",
                                                 QStringLiteral("相殺メモ")});
        receiptOf(3, "A01", QDate(2023, 6, 12), {"GNK", 300, "KCG",
                                                 "05", "BKC", 7});
        receiptOf(4, "A01", QDate(2023, 6, 20), {"TNK", 400, "KCT", "02"});
        receiptOf(5, "B02", d10, {"GNK", 500, "KCG", "01"});
        receiptOf(6, "C03", QDate(2023, 6, 2), {"GNK", 3000, "KCG",
                                                 "09"});
        // B02's last invoice, carried into this period.
        appendTo(QStringLiteral("q72seidt.DB"), {"DID", 1, "STCD", "B02", "DTF", QDate(2023, 4, 21), "DTT",
                                                 QDate(2023, 5, 20), "SNO", 30, "KSK", 1500});
    }

    // Keys of section "請求ﾌｫｰﾑ", then further sections of "Q7SeiFrm.ini".
    void formSettings(const QString &keys, const QString &sections = {})
    {
        writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n") + keys + sections);
    }

    // Sets the period and the flags of the condition record and reads.
    void read(const QVariantList &flags) { readInvoicePage(flags); }

    // The detail invoice or the ledger of one customer, through the view buttons.
    void view(const QString &code, bool ledger)
    {
        ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), code)) << code.toStdString();
        (ledger ? form->SpeedButton15 : form->SpeedButton11)->Click();
        ASSERT_TRUE(form->TSMeisai->Active()) << USeiFrm::CalcDone << " " << ui.texts().join(u'|').toStdString();
    }

    QString statementDump(const QStringList &more = {})
    {
        return dumpColumns(*form->TSMeisai, QStringList{"DP4", "DP1", "DKB", "DTE", "DNO", "HCD", "NAM", "KIK", "KIN",
                                                        "DU2", "DG2", "FS5_1", "NCD", "CCL"} + more);
    }

    void closeForm()
    {
        form->FormClose();
        form.reset();
    }

    void TearDown() override
    {
        SeiFrmHarness::TearDown();
        removeSlipDetailEvents();
    }

    double lastMid = 0;
};

} // namespace zev::test
