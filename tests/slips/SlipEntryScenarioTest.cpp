#include "SlipEntryHarness.h"

#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

#include <QApplication>
#include <QSet>
#include <QTest>

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

double highest(const QString &folder, const char *file, const char *field)
{
    DataFile f(folder, file);
    double h = 0;
    for (f.t.First(); !f.t.Eof(); f.t.Next())
        h = std::max(h, f.t.FieldByName(QString::fromLatin1(field))->AsFloat());
    return h;
}

class SlipEntryScenario : public SlipEntryHarness {
protected:
    // A customer the scenario chooses: the lowest telephone number beginning 03, a serial free
    // number, cash sales and its own staff member; and one with a numeric code.
    void prepareCustomers()
    {
        DataFile tok(data.path(), "q71tokdt.DB");
        tok.t.First();
        tok.t.Edit();
        tok.t.FieldByName("TEL")->SetAsString("03-0000-0001");
        tok.t.FieldByName("FF1")->SetAsFloat(41);
        tok.t.FieldByName("DP4")->SetAsInteger(0);
        tok.t.FieldByName("JTC")->SetAsString("003");
        tok.t.Post();
        chosen = text(&tok.t, "TCD");
        chosenName = text(&tok.t, "NAM");
        tok.t.Append();
        tok.t.FieldByName("TCD")->SetAsString("00042");
        tok.t.FieldByName("NAM")->SetAsString("数字商店");
        tok.t.FieldByName("DP4")->SetAsInteger(1);
        tok.t.Post();
        ini::IniFile(program.file("Q7TorFrm.ini")).WriteString("登録ﾌｫｰﾑ", "得意先ｺｰﾄﾞ_Default", "00001");
    }
    QString chosen, chosenName;
};

} // namespace

TEST_F(SlipEntryScenario, SalesSlipIsEnteredKeptAndShownAgain)
{
    objects->closeTables();
    prepareCustomers();
    objects->openTables();
    DataFile headers(data.path(), "q72udhdt.DB");
    headers.t.Last();
    const double lastDid = headers.t.FieldByName("DID")->AsFloat();
    const double lastDno = headers.t.FieldByName("DNO")->AsFloat();
    headers.t.Close();
    const double highestMid = highest(data.path(), "q72udmdt.DB", "MID");
    ASSERT_EQ(highestMid, double(demo.counters.salesLines));

    double did = 0;
    QSet<double> mids;
    runSlipEntry([&](TInpFrm &f) {
        // A new slip numbered after the last one.
        ASSERT_EQ(f.ActiveTab(), 1);
        ASSERT_EQ(HTable, DatUri->TUDH);
        did = HTable->FieldByName("DID")->AsFloat();
        EXPECT_EQ(did, lastDid + 1);
        EXPECT_EQ(HTable->FieldByName("DNO")->AsFloat(), lastDno + 1);
        EXPECT_EQ(HTable->FieldByName("DP1")->AsInteger(), 1);
        EXPECT_EQ(HTable->FieldByName("DP2")->AsInteger(), 1);
        EXPECT_EQ(text(HTable, "DAZ"), "同時出荷");
        EXPECT_EQ(HTable->FieldByName("KNS")->AsInteger(), 1);
        EXPECT_EQ(HTable->FieldByName("DP4")->AsInteger(), 1);
        EXPECT_EQ(text(HTable, "DKB"), "掛売");
        EXPECT_EQ(dateTimeToDate(HTable->FieldByName("DTE")->AsDateTime()), QDate::currentDate());

        // "03" in the name edit opens the list on the first telephone number beginning 03.
        ui.onModal("SelInp", [&](ui::TForm &dlg) {
            EXPECT_EQ(text(SelInp->TTOK, "TCD"), chosen);
            EXPECT_EQ(SelInp->Width(), 740);
            dlg.SetModalResult(ui::mrOk);
        });
        UInpFrm::PartnerNameEdit->SetText("03");
        UInpFrm::PartnerButton->Click();
        EXPECT_EQ(text(HTable, "TCD"), chosen);
        EXPECT_EQ(text(HTable, "TNA"), chosenName);
        EXPECT_EQ(text(HTable, "JTC"), "003");
        EXPECT_EQ(HTable->FieldByName("DP4")->AsInteger(), 0);
        EXPECT_EQ(text(HTable, "DKB"), "現金");
        EXPECT_EQ(text(HTable, "FS1"), "42"); // the next after the customer's serial
        EXPECT_EQ(UInpFrm::PartnerNameEdit->Text(), chosenName);

        // A typed code is zero-filled to the registration width and taken over.
        HTable->Edit();
        HTable->FieldByName("TCD")->SetAsString("42");
        f.DBEdit3Exit(UInpFrm::PartnerCodeEdit);
        EXPECT_EQ(text(HTable, "TCD"), "00042");
        EXPECT_EQ(UInpFrm::PartnerNameEdit->Text(), "数字商店");
        EXPECT_EQ(HTable->FieldByName("DP4")->AsInteger(), 1);

        // Two lines typed into the grid (the window active again after the list).
        f.activateWindow();
        (void)QTest::qWaitForWindowActive(&f, 2000); // a window that stays inactive is driven all the same
        ui::TDBGrid &grid = *UInpFrm::CurGrid;
        const int nameColumn = grid.FindColumn("NAM")->Index();
        ui::testing::pressKey(&grid, Qt::Key_Down); // an empty grid opens its first row
        ui::testing::typeIntoGridCell(grid, nameColumn, "りんご");
        ui::testing::pressKey(&grid, Qt::Key_Down);
        ui::testing::typeIntoGridCell(grid, nameColumn, "みかん");
        ui::testing::pressKey(&grid, Qt::Key_Up);
        MTable->CheckBrowseMode();
        EXPECT_EQ(MTable->RecordCount(), 2) << ui.texts().join('\n').toStdString() << " focus "
                                            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        for (MTable->First(); !MTable->Eof(); MTable->Next())
            mids.insert(MTable->FieldByName("MID")->AsFloat());
    });
    ASSERT_EQ(mids.size(), 2);
    for (double mid : mids)
        EXPECT_GT(mid, highestMid);

    // Reopened on the slip: it and its lines are shown; a new slip left without lines goes.
    MenFrm->CorrectionDID = did;
    double emptyDid = 0;
    runSlipEntry([&](TInpFrm &f) {
        EXPECT_EQ(MenFrm->CorrectionDID, 0);
        EXPECT_EQ(HTable->FieldByName("DID")->AsFloat(), did);
        EXPECT_EQ(MTable->RecordCount(), 2);
        f.SpeedButton3Click(&f);
        emptyDid = HTable->FieldByName("DID")->AsFloat();
        EXPECT_EQ(emptyDid, did + 1);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
    objects->closeTables();

    // A fresh session reading the files agrees.
    DataFile h(data.path(), "q72udhdt.DB");
    ASSERT_TRUE(h.t.Locate("DID", did));
    EXPECT_EQ(text(&h.t, "TCD"), "00042");
    EXPECT_FALSE(h.t.Locate("DID", emptyDid));
    DataFile m(data.path(), "q72udmdt.DB", "DID");
    QSet<double> stored;
    for (m.t.First(); !m.t.Eof(); m.t.Next())
        if (m.t.FieldByName("DID")->AsFloat() == did)
            stored.insert(m.t.FieldByName("MID")->AsFloat());
    EXPECT_EQ(stored, mids);
}
