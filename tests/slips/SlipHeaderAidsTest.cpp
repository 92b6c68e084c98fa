// Header handlers, partner serials, purchase-order series and the entry aids of slip entry.
#include "SlipLinesFixture.h"

#include "platform/db/DbErrors.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/StorageLayout.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "core/URebDlg.h"
#include "core/data/UDatTor.h"
#include "masters/USelTor.h"
#include "masters/UTorFrm.h"
#include "slips/UChgDlg.h"
#include "slips/USelInp.h"
#include "support/Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

// Exercises the header handlers and entry aids of slip entry by calling the form's handlers
// directly and reading the slip through HTable and MTable, or the data files through a separate
// DataFile. A run starts with enterTab, because the page entered settles which kind of slip the
// handlers work on. Settings, records and dialog answers have to be in place before the step that
// uses them. The set-up adds customer T9001 and product KA1234ZZ, which several tests share.
QDate headDate(const char *field) { return dateTimeToDate(HTable->FieldByName(QString::fromLatin1(field))->AsDateTime()); }

class SlipHeaderAids : public SlipLinesHarness {
protected:
    void SetUp() override
    {
        SlipLinesHarness::SetUp();
        // The change dialog is not among the objects SlipEntryObjects makes, so it is added here.
        // The menu owns it, and nothing in the test deletes it.
        new TChgDlg(MenFrm);
        // The master records are written while slip entry's tables are closed, so they are in the
        // files when the form next uses them.
        withClosedTables([&] {
            addCustomer(QStringLiteral("T9001"), {});
            addProduct(QStringLiteral("KA1234ZZ"), 1000, 600, 10);
            setRates();
        });
    }
};

} // namespace

// Typed dates complete the order's due and delivery dates by the settings; a picked date is
// taken as it is.
TEST_F(SlipHeaderAids, OrderDatesTypedAndPicked)
{
    // The due date is the slip date plus 7 days and the delivery date is the due date plus 3:
    // 2026/12/10 gives 12/17 and 12/20. A slip date fills only empty dates. A typed due date moves
    // the delivery date even when one is set, so 1/20 turns 1/09 into 1/23, while a picked one
    // leaves 1/09 alone.
    const struct {
        const char *name;
        const char *jnd, *hnd;            // held before ("" empty)
        int handler;                      // 1 slip date typed, 2 due date typed, 3 due date picked
        const char *wantJnd, *wantHnd;
    } cases[] = {
        {"slip date on empty dates", "", "", 1, "2026/12/17", "2026/12/20"},
        {"slip date keeps set dates", "2027/01/05", "2027/01/09", 1, "2027/01/05", "2027/01/09"},
        {"due date typed", "", "2027/01/09", 2, "2027/01/20", "2027/01/23"},
        {"due date picked", "", "2027/01/09", 3, "2027/01/20", "2027/01/09"},
    };
    setting("入力ﾌｫｰﾑ", "得納期+", "7");
    setting("入力ﾌｫｰﾑ", "発納期+", "3");
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpJty);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            // The same header serves all the cases, so both dates are set anew each time. An empty
            // string gives an invalid QDate, and the field is then cleared so that it is truly
            // empty.
            f.PostHeader([&] {
                for (const auto &[field, value] : {std::pair{"JND", c.jnd}, std::pair{"HND", c.hnd}}) {
                    const QDate d = QDate::fromString(QString::fromLatin1(value), QStringLiteral("yyyy/MM/dd"));
                    if (d.isValid())
                        HTable->FieldByName(QString::fromLatin1(field))->SetAsDateTime(dateToDateTime(d));
                    else
                        HTable->FieldByName(QString::fromLatin1(field))->Clear();
                }
            });
            if (c.handler == 1) {
                UInpFrm::SlipDateEdit->SetText(QStringLiteral("2026/12/10"));
                f.MaskEdit1Exit(UInpFrm::SlipDateEdit);
            } else if (c.handler == 2) {
                UInpFrm::JndEdit->SetText(QStringLiteral("2027/01/20"));
                f.MaskEdit2Exit(UInpFrm::JndEdit);
            } else {
                // Setting the picker's date from code is not a pick by the user, so the close-up
                // handler is called by hand.
                UInpFrm::JndDtp->SetDate(dateToDateTime(QDate(2027, 1, 20)));
                f.DateTimePicker2CloseUp(UInpFrm::JndDtp);
            }
            const auto want = [](const char *t) {
                return QDate::fromString(QString::fromLatin1(t), QStringLiteral("yyyy/MM/dd"));
            };
            EXPECT_EQ(headDate("JND"), want(c.wantJnd));
            EXPECT_EQ(headDate("HND"), want(c.wantHnd));
        }
    });
}

// A leading digit alone is not enough. With the default code "0000", "12" is filled to "0012", but
// "012", which already begins with a zero, stays as typed, and so does "A12".
TEST_F(SlipHeaderAids, ShipFromCodesAreZeroFilledOnlyWhenTheyStartWithADigit)
{
    ini::IniFile(program.file(QStringLiteral("Q7TorFrm.ini")))
        .WriteString(QStringLiteral("登録ﾌｫｰﾑ"), QStringLiteral("出荷ｺｰﾄﾞ_Default"), QStringLiteral("0000"));
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        for (const auto &[typed, kept] : {std::pair{"12", "0012"}, std::pair{"A12", "A12"}, std::pair{"012", "012"}}) {
            HTable->Edit();
            HTable->FieldByName("MCD")->SetAsString(QString::fromLatin1(typed));
            // The code is put into both the field and the edit's text, so the exit handler meets
            // the same value in either place.
            f.DBEdit57->SetText(QString::fromLatin1(typed));
            f.DBEdit57Exit(f.DBEdit57);
            EXPECT_EQ(HTable->FieldByName("MCD")->AsString(), QString::fromLatin1(kept)) << typed;
        }
    });
}

TEST_F(SlipHeaderAids, AnUnknownShipToIsRegisteredOnlyWhenTheUserSaysYes)
{
    // The code is N followed by the number of the answer, so the two runs use different codes and
    // the place registered in one cannot be found by the other.
    for (const int answer : {ui::mrNo, ui::mrYes}) {
        runSlipEntry([&](TInpFrm &f) {
            enterTab(f, f.InpUri);
            chooseCustomer(f, QStringLiteral("T9001"));
            f.DBEdit30->SetText(QStringLiteral("N%1").arg(answer));
            UInpFrm::SubPartnerNameEdit->SetText(QStringLiteral("新しい届け先"));
            // The answer is queued first, because the question is asked inside the exit handler
            // called next.
            ui.answer(answer);
            f.Edit14Exit(UInpFrm::SubPartnerNameEdit);
            // The name goes onto the slip whatever the answer is; only the record in the master
            // file depends on it.
            EXPECT_EQ(HTable->FieldByName("NNA")->AsString(), QStringLiteral("新しい届け先"));
        });
        DataFile places(data.path(), QStringLiteral("q71nhndt.DB"));
        const bool registered = places.t.Locate(QStringLiteral("NCD"), QStringLiteral("N%1").arg(answer));
        EXPECT_EQ(registered, answer == ui::mrYes);
        if (registered) {
            // A place registered this way is tied to the customer of the slip, whose code goes
            // into both KTCD and KSTCD.
            EXPECT_EQ(places.t.FieldByName("KTCD")->AsString(), QStringLiteral("T9001"));
            EXPECT_EQ(places.t.FieldByName("KSTCD")->AsString(), QStringLiteral("T9001"));
            EXPECT_EQ(places.t.FieldByName("NAM")->AsString(), QStringLiteral("新しい届け先"));
        }
    }
}

// The partner keeps the highest serial its slips showed; whole numbers compare as numbers.
TEST_F(SlipHeaderAids, SerialsOnlyRiseAsNumbers)
{
    setting("売上_ﾍｯﾀﾞｰ_ﾌﾘｰ項目", "Fs1_FromField", "SerialFS1");
    // A higher number replaces the kept one (119 to 120) and a lower one does not (120 stays when
    // 100 is shown). The third case tells numbers from text: as text "100" sorts before "99", so
    // 100 would be turned away.
    const struct {
        const char *kept, *shown, *after;
    } cases[] = {{"119", "120", "120"}, {"120", "100", "120"}, {"99", "100", "100"}};
    for (const auto &c : cases) {
        // The kept serial is written afresh for each case, since the run before may have raised
        // it.
        withClosedTables([&] {
            DataFile tok(data.path(), QStringLiteral("q71tokdt.DB"));
            tok.t.Locate(QStringLiteral("TCD"), QStringLiteral("T9001"));
            tok.t.Edit();
            tok.t.FieldByName("FS1")->SetAsString(QString::fromLatin1(c.kept));
            tok.t.Post();
        });
        runSlipEntry([&](TInpFrm &f) {
            enterTab(f, f.InpUri);
            chooseCustomer(f, QStringLiteral("T9001"));
            // Set after the customer is chosen, because taking a customer over can fill FS1
            // itself. In the other order the number under test could be overwritten.
            f.PostHeader([&] { HTable->FieldByName("FS1")->SetAsString(QString::fromLatin1(c.shown)); });
            f.SerialLastWrite();
        });
        DataFile tok(data.path(), QStringLiteral("q71tokdt.DB"));
        tok.t.Locate(QStringLiteral("TCD"), QStringLiteral("T9001"));
        EXPECT_EQ(tok.t.FieldByName("FS1")->AsString(), QString::fromLatin1(c.after)) << c.kept << " " << c.shown;
    }
}

// The two choices of the radio group draw on separate series: with no counter kept yet, index 1
// gives 500001 and index 0 gives 100001. Giving a number does not use it up. The counter is
// written when the page is left, and then only for a slip with lines whose number is above the one
// kept.
TEST_F(SlipHeaderAids, PurchaseOrderSeriesCountOnlyWithLinesAndNeverBack)
{
    MenFrm->TypeNo1 = 2;
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpSir);
        f.SpeedButton3Click(&f);
        f.PostHeader([] {
            HTable->FieldByName("HNO")->Clear();
            HTable->FieldByName("GCD")->SetAsString("G0001");
            HTable->FieldByName("SCD")->SetAsString("S0001");
        });
        f.RadioGroup1->SetItemIndex(1);
        f.RadioGroup1Click(f.RadioGroup1);
        EXPECT_EQ(HTable->FieldByName("HNO")->AsString(), QStringLiteral("500001"));
        // Switching the choice replaces the number already given; 500001 does not stay on a slip
        // of the other series.
        f.RadioGroup1->SetItemIndex(0);
        f.RadioGroup1Click(f.RadioGroup1);
        EXPECT_EQ(HTable->FieldByName("HNO")->AsString(), QStringLiteral("100001"));
        f.InpSirExit(f.InpSir); // no lines: the counter stays
        EXPECT_EQ(f.IniGT1->ReadString("Type", "直送No", ""), QString());
        // The header is posted before its first line is added. From here on the slip has a line,
        // so leaving the page may write the counter.
        HTable->Post();
        addLine(MTable, QStringLiteral("部品"));
        // The edit's text plays the slip on display. Leaving with 100001 stores that number, and
        // leaving with 100000 afterwards must not set the counter back.
        f.DBEdit65->SetText(QStringLiteral("100001"));
        f.InpSirExit(f.InpSir);
        EXPECT_EQ(f.IniGT1->ReadString("Type", "直送No", ""), QStringLiteral("100001"));
        f.DBEdit65->SetText(QStringLiteral("100000")); // an older slip shown
        f.InpSirExit(f.InpSir);
        EXPECT_EQ(f.IniGT1->ReadString("Type", "直送No", ""), QStringLiteral("100001"));
    });
}

// The index the list opens on shows which search was chosen. A code gives COD, and without one the
// name edit decides: "03-1234" is taken as a telephone number (TEL), a reading with the setting at
// 1 gives YMI, and a name with the setting at 0 gives STR.
TEST_F(SlipHeaderAids, PartnerPickerStartsByCodeTelephoneReadingOrName)
{
    MenFrm->TypeNo1 = 2;
    const struct {
        const char *code, *name, *readingCall, *index;
    } cases[] = {{"T90", "", "0", "COD"}, {"", "03-1234", "0", "TEL"}, {"", "ｹﾝｻﾞﾝ", "1", "YMI"}, {"", "検算", "0", "STR"}};
    for (const auto &c : cases) {
        setting("入力ﾌｫｰﾑ", "相手先読みCall", c.readingCall);
        QString index;
        runSlipEntry([&](TInpFrm &f) {
            enterTab(f, f.InpSir);
            f.Find<ui::TDBEdit>(QStringLiteral("DBEdit75"))->SetText(QString::fromLatin1(c.code));
            f.Edit40->SetText(QString::fromUtf8(c.name));
            // The index is read while the list is open, when it is the one the user would be
            // searching by.
            ui.onModal(QStringLiteral("SelInp"), [&](ui::TForm &) { index = SelInp->TTOK->IndexName(); });
            f.SpeedButton69Click(f.Find<ui::TSpeedButton>(QStringLiteral("SpeedButton69")));
        });
        EXPECT_EQ(index, QString::fromLatin1(c.index)) << c.code << c.name;
    }
}

// A name is accepted only if it stays in the given folder and the file exists. Parent steps,
// either kind of slash, a drive prefix and a line break give an empty path, and so do a missing
// file and an empty name.
TEST(SlipPictures, NamesThatLeaveTheFolderOpenNothing)
{
    TempFolder pictures;
    // An empty file will do, since only the path is worked out and no picture is read.
    QFile(pictures.file(QStringLiteral("1234.BMP"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(pictureFileIn(pictures.path(), QStringLiteral("1234.BMP")), QDir::cleanPath(pictures.file("1234.BMP")));
    for (const char *bad : {"../x", "a/b", "..\\x", "C:x", "12\n34.BMP", "missing.BMP", ""})
        EXPECT_TRUE(pictureFileIn(pictures.path(), QString::fromLatin1(bad)).isEmpty()) << bad;
}

TEST_F(SlipHeaderAids, ProductPictureChangeIssueMarkRulesAndReadout)
{
    TempFolder pictures;
    QFile(pictures.file(QStringLiteral("1234.BMP"))).open(QIODevice::WriteOnly);
    MenFrm->GraphicPath = pictures.path() + QLatin1Char('/');
    MenFrm->GraphicExt = QStringLiteral("BMP");
    setting("Type", "売上_商品画像_Visible", "1");
    // Takes four characters from the third one on: KA1234ZZ gives 1234, and with the extension BMP
    // the file looked for is 1234.BMP.
    setting("Type", "売上_商品画像ｺｰﾄﾞ", "(3,4)");
    setting("Type", "伝票発行確認_Visible", "1");
    // Three rules are announced but Rep2 is left out. Reading must go on past the gap, or Rep3
    // would never be applied.
    setting("売上_明細", "RepQT", "3");
    setting("売上_明細", "Rep1", "FS1=一");
    setting("売上_明細", "Rep3", "FS2=三");
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        chooseCustomer(f, QStringLiteral("T9001"));
        enterLine(QStringLiteral("KA1234ZZ"), QStringLiteral("1"));
        QStringList opened;
        // Takes the place of the real opening, so the path is noted and no picture viewer is
        // started.
        f.OpenPicture = [&](const QString &path) {
            opened << path;
            return true;
        };
        f.DBGrid1TitleClick(UInpFrm::CurGrid, UInpFrm::CurGrid->FindColumn(QStringLiteral("HCD")));
        EXPECT_EQ(opened, QStringList{QDir::cleanPath(pictures.file("1234.BMP"))});

        // Change of a cash sale: 1,080 with 2,000 tendered.
        f.PostHeader([] { HTable->FieldByName("DGK")->SetAsFloat(1080); });
        ui.onModal(QStringLiteral("ChgDlg"), [](ui::TForm &d) {
            ChgDlg->SaNumEdit2->SetText(QStringLiteral("2000"));
            d.SetModalResult(ui::mrOk);
        });
        f.Action3Execute(&f);
        // The amount tendered is kept in AZK, and the change in CHG is that amount less the slip's
        // total: 2000 - 1080 = 920.
        EXPECT_EQ(headValue("AZK"), 2000);
        EXPECT_EQ(headValue("CHG"), 920);
        // Clearing the amount withdraws the payment: both fields go back to 0, and the change does
        // not become -1080.
        ui.onModal(QStringLiteral("ChgDlg"), [](ui::TForm &d) {
            ChgDlg->SaNumEdit2->SetText(QString());
            d.SetModalResult(ui::mrOk);
        });
        f.Action3Execute(&f);
        EXPECT_EQ(headValue("AZK"), 0);
        EXPECT_EQ(headValue("CHG"), 0);

        // The issue mark toggles back.
        f.Panel51DblClick(f.Panel51);
        // The mark is a text in FS5, set when the slip counts as issued and empty when it does
        // not. The panel's caption has to change along with it.
        EXPECT_EQ(HTable->FieldByName("FS5")->AsString(), QStringLiteral("済"));
        EXPECT_EQ(f.Panel51->Caption(), QStringLiteral("伝票発行済"));
        f.Panel51DblClick(f.Panel51);
        EXPECT_EQ(HTable->FieldByName("FS5")->AsString(), QString());
        EXPECT_EQ(f.Panel51->Caption(), QStringLiteral("伝票未発行"));

        // Three rules with the second missing.
        MTable->Locate(QStringLiteral("HCD"), QStringLiteral("KA1234ZZ"));
        f.MRep();
        // A rule names a field and the text it receives, so Rep1 fills FS1 and Rep3 fills FS2. The
        // number of the rule has no bearing on the field.
        EXPECT_EQ(MTable->FieldByName("FS1")->AsString(), QStringLiteral("一"));
        EXPECT_EQ(MTable->FieldByName("FS2")->AsString(), QStringLiteral("三"));

        // Fixed figures replace the machine's own, so the readout can be compared to the letter,
        // thousands separators included.
        f.MemorySource = [] { return MemoryFigures{262144, 524288, 2048, 1024, 4096}; };
        f.HeapDisp();
        EXPECT_EQ(f.Edit27->Text(), QStringLiteral("Free 262,144 KB / 524,288 KB"));
        EXPECT_EQ(f.Edit24->Text(), QStringLiteral("2"));
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// The handler has to return before it opens the dialog. No answer is queued, and the proof is that
// the dialog is missing from the modal runs noted.
TEST_F(SlipHeaderAids, ChangeDoesNothingOffTheSalesPage)
{
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpJty);
        f.Action3Execute(&f);
    });
    EXPECT_FALSE(ui.modalRuns().contains(QStringLiteral("ChgDlg")));
}

// A picked due date follows the order onto its sales slips; a typed one stays on the order.
TEST_F(SlipHeaderAids, APickedDueDateReachesTheOrdersSalesSlips)
{
    const QVariant day = dateToDateTime(QDate(2026, 12, 1));
    // Slip 7101 names order J7777 and is the one the due date may reach; 7109 has no order number.
    addRecords("q72udhdt.DB", {{{"DID", 7101}, {"DNO", 7101}, {"JNO", "J7777"}, {"DP1", 1}, {"DTE", day}},
                               {{"DID", 7109}, {"DNO", 7109}, {"DP1", 1}, {"DTE", day}}});
    // Reads the file afresh on each call, since the form writes between the calls. An empty due
    // date comes back as 0 and a missing slip as -1, so a lost slip cannot pass for one without a
    // date.
    const auto salesDue = [&] {
        DataFile sales(data.path(), QStringLiteral("q72udhdt.DB"));
        for (sales.t.First(); !sales.t.Eof(); sales.t.Next())
            if (sales.t.FieldByName("DID")->AsFloat() == 7101)
                return sales.t.FieldByName("JND")->AsDateTime();
        return -1.0;
    };
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpJty);
        f.PostHeader([] { HTable->FieldByName("JNO")->SetAsString(QStringLiteral("J7777")); });
        UInpFrm::JndEdit->SetText(QStringLiteral("2027/02/01"));
        f.MaskEdit2Exit(UInpFrm::JndEdit);
        // Still empty: the typed date went no further than the order.
        EXPECT_EQ(salesDue(), 0);
        UInpFrm::JndDtp->SetDate(dateToDateTime(QDate(2027, 2, 3)));
        f.DateTimePicker2CloseUp(UInpFrm::JndDtp);
        EXPECT_EQ(salesDue(), dateToDateTime(QDate(2027, 2, 3)));
    });
}

// The first double click marks the line untaxed and takes its tax SHZ out of the slip's tax DSZ;
// the second clears the mark and brings the old total back.
TEST_F(SlipHeaderAids, DoubleClickOnTheTaxClassDropsTheLinesTax)
{
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        f.SpeedButton3Click(&f);
        chooseCustomer(f, QStringLiteral("T9001"));
        enterLine(QStringLiteral("KA1234ZZ"), QStringLiteral("1"));
        // The shipped grid hides the tax class; an installation that shows it gets this column.
        ui::TColumn *zkb = UInpFrm::CurGrid->FindColumn(QStringLiteral("ZKB"));
        if (!zkb)
            zkb = UInpFrm::CurGrid->AddColumn(QStringLiteral("ZKB"));
        // Both amounts are noted before the first double click, as they are what the changed
        // totals are measured against.
        const double taxBefore = headValue("DSZ");
        const double lineTax = lineValue(QStringLiteral("KA1234ZZ"), "SHZ");
        // With a line tax of 0 the subtraction below would hold even if the double click did
        // nothing.
        ASSERT_GT(lineTax, 0);
        // The double click acts on the grid's selected column, so that has to be the tax class
        // beforehand.
        UInpFrm::CurGrid->SetSelectedIndex(zkb->Index());
        f.DBGrid1DblClick(UInpFrm::CurGrid);
        EXPECT_EQ(MTable->FieldByName("ZKB")->AsString(), QStringLiteral("非"));
        EXPECT_EQ(headValue("DSZ"), taxBefore - lineTax);
        f.DBGrid1DblClick(UInpFrm::CurGrid);
        EXPECT_EQ(MTable->FieldByName("ZKB")->AsString(), QString());
        EXPECT_EQ(headValue("DSZ"), taxBefore);
    });
}

// With construction projects, finished places (MM4 '1') and other customers' places are not offered.
TEST_F(SlipHeaderAids, FinishedProjectsAreNotOffered)
{
    // Z01 is an open place of the slip's customer, Z02 the same but finished, and Z03 belongs to
    // another customer. Each of the last two fails one condition only, so both conditions are
    // tested.
    addRecords("q71nhndt.DB", {{{"NCD", "Z01"}, {"NAM", "現場1"}, {"KTCD", "T9001"}},
                               {{"NCD", "Z02"}, {"NAM", "現場2"}, {"KTCD", "T9001"}, {"MM4", "1"}},
                               {{"NCD", "Z03"}, {"NAM", "現場3"}, {"KTCD", "T0001"}}});
    MenFrm->TypeNo1 = 4;
    QStringList offered;
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpJty);
        chooseCustomer(f, QStringLiteral("T9001"));
        ui.onModal(QStringLiteral("SelInp"), [&](ui::TForm &) {
            // Walks the table while the list is open, so what is collected is what the user could
            // pick at that moment.
            for (SelInp->TNHN->First(); !SelInp->TNHN->Eof(); SelInp->TNHN->Next())
                offered << SelInp->TNHN->FieldByName("NCD")->AsString();
        });
        // The handler is given SpeedButton76 as its sender and not the button it is named after.
        f.SpeedButton75Click(f.Find<ui::TSpeedButton>(QStringLiteral("SpeedButton76")));
    });
    EXPECT_EQ(offered, QStringList{"Z01"});
}

// The registration window over slip entry: a customer added there can be picked at once.
TEST_F(SlipHeaderAids, ACustomerRegisteredFromSlipEntryCanBePickedAtOnce)
{
    // The registration window, its data module and its list are not among the objects slip entry
    // starts with. The menu owns them, as it does the others.
    new TTorFrm(objects->menu.get());
    new TDatTor(objects->menu.get());
    new TSelTor(objects->menu.get());
    runSlipEntry([&](TInpFrm &f) {
        ui.onModal(QStringLiteral("TorFrm"), [](ui::TForm &t) {
            DatTor->TTOK->Append();
            DatTor->TTOK->FieldByName("TCD")->SetAsString(QStringLiteral("T7777"));
            DatTor->TTOK->FieldByName("NAM")->SetAsString(QStringLiteral("登録直後"));
            DatTor->TTOK->Post();
            // Ends the modal run, so that the button's handler in slip entry can go on.
            t.Close();
        });
        f.SpeedButton45Click(f.SpeedButton45);
        // On return the registration window's table is closed again, while slip entry's own
        // customer table must find the new record without the test reopening it.
        EXPECT_FALSE(DatTor->TTOK->Active());
        EXPECT_TRUE(SelInp->TTOK->Locate(QStringLiteral("TCD"), QStringLiteral("T7777")));
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// A customer index damaged behind the program's back while slip entry browses the table: the
// registration button names the table, slip entry's own cursors on it step aside for the
// rebuild (every record kept), the registration window opens, and a customer added there can
// be picked at once.
TEST_F(SlipHeaderAids, RegistrationOverADamagedCustomerIndexHeldBySlipEntry)
{
    new TRebDlg(objects->menu.get());
    new TTorFrm(objects->menu.get());
    new TDatTor(objects->menu.get());
    new TSelTor(objects->menu.get());
    // Reads through the YMI index, so after the rebuild it also shows that the index works and
    // covers every record. The codes are sorted to make the comparison independent of the index
    // order.
    const auto customerCodes = [&] {
        DataFile tok(data.path(), QStringLiteral("q71tokdt.DB"), QStringLiteral("YMI"));
        QStringList codes;
        for (tok.t.First(); !tok.t.Eof(); tok.t.Next())
            codes << tok.t.FieldByName("TCD")->AsString();
        codes.sort();
        return codes;
    };
    const QStringList before = customerCodes();
    // An empty list would make the later check that every record was kept worthless.
    ASSERT_FALSE(before.isEmpty());
    const QString tablePath = data.file(QStringLiteral("q71tokdt.DB"));

    QString rebuildPath, rebuildResult, rebuildReason;
    ui.onModal(QStringLiteral("RebDlg"), [&](ui::TForm &) {
        // The user closes the dialog once the rebuild it starts by itself has finished.
        EXPECT_TRUE(test::cameTrue([] { return RebDlg->Button1->isEnabled(); }, "the rebuild's end"));
        // The results are copied before the button is clicked, because the click closes the
        // dialog.
        rebuildPath = RebDlg->Edit1->Text();
        rebuildResult = RebDlg->MessageLB->Caption();
        rebuildReason = RebDlg->ReasonLB->Caption();
        RebDlg->Button1->Click();
    });
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        const QString file = data.file(db::layout::kFolderDatabase);
        // The index is dropped over a separate connection while the form has its tables open, so
        // neither the form nor its cursors are told of it.
        sqlite3 *db = db::sqlite::openDatabase(file, false);
        db::sqlite::exec(db, QStringLiteral("DROP INDEX ") +
                                 db::layout::quoted(db::layout::indexSqlName(QStringLiteral("q71tokdt.DB"), QStringLiteral("YMI"))),
                         file);
        // Closed before the button is pressed, so this connection is not still open on the file
        // when the rebuild starts.
        db::sqlite::close(db);

        ui.onModal(QStringLiteral("TorFrm"), [](ui::TForm &t) {
            DatTor->TTOK->Append();
            DatTor->TTOK->FieldByName("TCD")->SetAsString(QStringLiteral("T7778"));
            DatTor->TTOK->FieldByName("NAM")->SetAsString(QStringLiteral("再生成後"));
            DatTor->TTOK->Post();
            t.Close();
        });
        f.SpeedButton45Click(f.SpeedButton45);
        // The first run noted is slip entry itself and is skipped. What remains must show the
        // rebuild before the registration window.
        EXPECT_EQ(ui.modalRuns().mid(1), (QStringList{"RebDlg", "TorFrm"}));
        EXPECT_FALSE(DatTor->TTOK->Active());
        // The cursor that stepped aside for the rebuild has to be open again, or the customer list
        // would have nothing to search.
        EXPECT_TRUE(SelInp->TTOK->Active());
        EXPECT_TRUE(SelInp->TTOK->Locate(QStringLiteral("TCD"), QStringLiteral("T7778")));
    });
    EXPECT_EQ(ui.texts().value(0), QStringLiteral("q71tokdt.DBのｲﾝﾃﾞｯｸｽが古くなっています。再生成します!"));
    // Both paths are brought to canonical form, so two spellings of the same file compare equal.
    EXPECT_EQ(QFileInfo(rebuildPath).canonicalFilePath(), QFileInfo(tablePath).canonicalFilePath());
    EXPECT_EQ(rebuildResult, QStringLiteral("Rebuild was successful.")) << rebuildReason.toStdString();
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
    // The expected list is every code from before the damage plus the one added, so a record lost
    // or doubled in the rebuild would show.
    QStringList after = before;
    after << QStringLiteral("T7778");
    after.sort();
    EXPECT_EQ(customerCodes(), after);
}
