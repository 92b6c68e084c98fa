// The registration window driven as a user does: from the menu, over a fresh data folder.
#include "RegistrationHarness.h"

#include "platform/ui/UDBEdit.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

#include <QTabBar>
#include <QTest>

using namespace zev;
using zev::test::RegistrationHarness;
namespace kb = zev::ui::testing;

namespace {

// Works the registration window as opened by the menu's button and compares what reaches the table
// files. Edits are found by the field they are bound to, with null for a field that has none, and
// are filled through key events so that the window's own entry handling takes part. The same edits
// serve customers, outsourcers and suppliers, and UTorFrm::HTable is the table of the kind on
// show. What can only be seen while the window is open is noted inside the modal script; stored
// rows are read back with readTable.
ui::TDBEdit *editOf(const QList<ui::TDBEdit *> &edits, const QString &field)
{
    for (ui::TDBEdit *e : edits)
        if (e->DataField() == field)
            return e;
    return nullptr;
}

// Replaces the edit's text but sends no Enter, so the entry is still pending when this returns.
void typeOver(ui::TDBEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    kb::typeText(edit, text);
}

// Enter completes the entry; the tests about pending input leave it out.
void typeAndEnter(ui::TDBEdit *edit, const QString &text)
{
    typeOver(edit, text);
    kb::pressKey(edit, Qt::Key_Return);
}

} // namespace

TEST_F(RegistrationHarness, PartnersAreRegisteredCopiedSearchedAndDeletedFromTheMenu)
{
    // The layout numbers differ from one another so that each can be traced: 11 to 14 go to new
    // customers, 21 to 24 are the base for outsourcers and suppliers.
    setCompany({{"SME", 20}, {"InpUriFN", 11}, {"SeiGokFN", 12}, {"SeiMeiFN", 13}, {"SeiMotFN", 14},
                {"InpSirFN", 21}, {"SihGokFN", 22}, {"SihMeiFN", 23}, {"SihMotFN", 24}});
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=相手先\n");
    createMenu();
    const QDate yearAgo = QDate::currentDate().addYears(-1);
    bool discountHiddenForOutsourcers = false;
    bool managementDisabledForOutsourcers = false;
    bool discountShownAgain = false;
    QString shownAfterEsc;
    runRegistration([&](TTorFrm &t) {
        ASSERT_EQ(t.PageControl1->ActivePage(), t.TorTok);
        ui::TDBEdit *name = editOf(t.PartnerEdits, "NAM");
        // Adds a record with the next free code. Only names are typed in this test; the codes
        // 00001 and 00002 come from the window.
        t.SpeedButton3->Click();
        typeAndEnter(name, QStringLiteral("山田商店"));
        t.SpeedButton3->Click();
        typeAndEnter(name, QStringLiteral("佐藤工業"));

        // SpeedButton7 changes to outsourcers, SpeedButton8 to suppliers and SpeedButton6 back to
        // customers. Each kind has its own table, so its numbering starts again at 00001.
        t.SpeedButton7->Click();
        discountHiddenForOutsourcers = t.DBEdit8->isHidden();
        managementDisabledForOutsourcers = !t.SpeedButton39->isEnabled();
        t.SpeedButton3->Click();
        typeAndEnter(name, QStringLiteral("外注一号"));
        t.SpeedButton8->Click();
        t.SpeedButton3->Click();
        typeAndEnter(name, QStringLiteral("仕入一号"));
        t.SpeedButton6->Click();
        discountShownAgain = !t.DBEdit8->isHidden() && t.SpeedButton39->isEnabled();

        // After a name search the last record by name is 00001: the next code collides.
        t.Edit2->SetText(QStringLiteral("佐藤"));
        // The name search leaves the table in name order, where 山田商店 with code 00001 comes last.
        // Counting on from there gives 00002, which 佐藤工業 already has.
        t.Edit1Exit();
        t.SpeedButton3->Click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("キー違反です！ Ｎｏを変更して下さい。"));

        // A copy of 佐藤工業 under the next code.
        t.Edit1->SetText(QStringLiteral("00002"));
        // Searching by code brings back code order and puts 佐藤工業 on show as the record to copy.
        t.Edit1Exit();
        t.SpeedButton4->Click();
        // In code order the placeholder is last: the copy continues its digits.
        EXPECT_EQ(UTorFrm::HTable->FieldByName("TCD")->AsString(), "???00003");
        // The copy's billing code is its own new code, not the 00002 of its source.
        EXPECT_EQ(UTorFrm::HTable->FieldByName("STCD")->AsString(), "???00003");
        EXPECT_EQ(UTorFrm::HTable->FieldByName("NAM")->AsString(), "佐藤工業");

        // Delete the copy: No keeps it, Yes deletes it.
        ui.answer(ui::mrNo);
        t.SpeedButton5->Click();
        EXPECT_EQ(UTorFrm::HTable->RecordCount(), 4);
        ui.answer(ui::mrYes);
        t.SpeedButton5->Click();
        EXPECT_EQ(UTorFrm::HTable->RecordCount(), 3);

        // The search list closed with Esc leaves its highlighted row shown.
        ui.onModal(QStringLiteral("SelTor"), [](ui::TForm &f) {
            auto &sel = static_cast<TSelTor &>(f);
            sel.DBGrid1->DataSet()->First();
            // Esc comes after the list has moved to its first row, so the window should show 00001
            // and not the record it had before.
            kb::pressKey(sel.DBGrid1, Qt::Key_Escape);
        });
        t.SpeedButton2->Click();
        shownAfterEsc = t.ADBEdit6->Text();
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
    EXPECT_TRUE(discountHiddenForOutsourcers);
    EXPECT_TRUE(managementDisabledForOutsourcers);
    EXPECT_TRUE(discountShownAgain);

    const QString skd = yearAgo.toString("yyyy/MM/dd");
    const auto customers = readTable("q71tokdt.DB", {"TCD", "NAM", "STCD", "SME", "DenFN", "GokFN", "SeiFN", "MotFN", "SKD"});
    ASSERT_EQ(customers.size(), 3u);
    // The first eight columns are compared here; the ninth, SKD, is a date relative to today and
    // is checked separately below.
    EXPECT_EQ(customers[0].mid(0, 8), (QStringList{"00001", "山田商店", "00001", "20", "11", "12", "13", "14"}));
    EXPECT_EQ(customers[1].mid(0, 8), (QStringList{"00002", "佐藤工業", "00002", "20", "11", "12", "13", "14"}));
    // The placeholder record is still there, since only the copy was deleted.
    EXPECT_EQ(customers[2][0], "???00002");
    EXPECT_EQ(customers[0][8], skd);
    const auto outsourcers = readTable("q71gaidt.DB", {"GCD", "NAM", "DenFN", "GokFN", "SeiFN", "MotFN"});
    ASSERT_EQ(outsourcers.size(), 1u);
    EXPECT_EQ(outsourcers[0], (QStringList{"00001", "外注一号", "21", "22", "23", "24"}));
    // A supplier's notices two on from the company's (the outsourcers'), its ledger one on.
    EXPECT_EQ(readTable("q71sisdt.DB", {"SCD", "NAM", "DenFN", "GokFN", "SeiFN", "MotFN"}),
              (std::vector<QStringList>{{"00001", "仕入一号", "21", "24", "25", "25"}}));
    EXPECT_EQ(shownAfterEsc, "00001");
}

TEST_F(RegistrationHarness, WhatWasTypedWithoutEnterIsKeptWhenKindOrWindowChanges)
{
    addRecords("q71tokdt.DB", {{{"TCD", "00001"}, {"NAM", "山田商店"}}});
    addRecords("q71gaidt.DB", {{{"GCD", "00001"}, {"NAM", "外注一号"}}});
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=相手先\n");
    createMenu();
    // Registered directly instead of through runRegistration, which would close the window itself
    // after the script; here SpeedButton1 has to do the closing.
    ui.onModal(QStringLiteral("TorFrm"), [](ui::TForm &f) {
        auto &t = static_cast<TTorFrm &>(f);
        ui::TDBEdit *tel = editOf(t.PartnerEdits, "TEL");
        tel->setFocus();
        kb::typeText(tel, "03-1234-5678");
        // Changing the kind with the phone number still pending must store it with the customer
        // before the edits turn to the outsourcers.
        t.SpeedButton7->Click();
        tel->setFocus();
        kb::typeText(tel, "06-0000-1111");
        // Closes the window with the second number pending, which must reach the outsourcers'
        // table.
        t.SpeedButton1->Click();
    });
    menu->CuteButtonClick(menu->CuteButton[1]);
    EXPECT_EQ(readTable("q71tokdt.DB", {"TEL"}), (std::vector<QStringList>{{"03-1234-5678"}}));
    EXPECT_EQ(readTable("q71gaidt.DB", {"TEL"}), (std::vector<QStringList>{{"06-0000-1111"}}));
}

// A record whose save is refused when the window closes, its page or its kind of master
// changes (here a code another customer has) stays in the window as typed, told once; mended,
// it is stored.
TEST_F(RegistrationHarness, ARecordWhoseSaveIsRefusedKeepsTheWindowItsPageAndItsKind)
{
    addRecords("q71tokdt.DB", {{{"TCD", "00001"}, {"NAM", "山田商店"}}, {{"TCD", "00002"}, {"NAM", "佐藤工業"}}});
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=相手先\n");
    createMenu();
    // Taken before the window opens, to show later that none of the refused saves changed the
    // file.
    const auto before = readTable("q71tokdt.DB", {"TCD", "NAM", "TEL"});
    std::vector<QStringList> meanwhile;
    bool closedAfterMend = false;
    ui.onModal(QStringLiteral("TorFrm"), [&](ui::TForm &f) {
        auto &t = static_cast<TTorFrm &>(f);
        // The window opens on the last customer, so the code 00001 typed below belongs to the
        // other one and the save must be refused.
        ASSERT_EQ(UTorFrm::HTable->FieldByName("TCD")->AsString(), QStringLiteral("00002"));
        ui::TDBEdit *tel = editOf(t.PartnerEdits, "TEL");
        ui::TDBEdit *code = UTorFrm::CodeEdit;
        tel->setFocus();
        kb::typeText(tel, "03-1234-5678");
        typeOver(code, QStringLiteral("00001"));
        // Four ways to leave the record, each of which has to save it first. Tab and kind are
        // changed by real mouse clicks, so the controls' own switching has to be held back as
        // well.
        const std::pair<const char *, std::function<void()>> ways[] = {
            {"終了", [&] { t.SpeedButton1->Click(); }},
            {"the window's close", [&] { f.close(); }},
            {"another page",
             [&] {
                 QTabBar *bar = t.PageControl1->tabBar();
                 for (int i = 0; i < bar->count(); ++i)
                     if (bar->tabText(i) == t.TorShn->Caption())
                         QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
             }},
            {"another kind", [&] { QTest::mouseClick(t.SpeedButton7, Qt::LeftButton); }},
        };
        // Every attempt starts from the state the one before it left, so a single way that lost
        // the typed text would also fail those after it.
        for (const auto &[name, leave] : ways) {
            SCOPED_TRACE(name);
            // Forgets the messages of the previous attempt, so that exactly one is counted for
            // each.
            ui.clear();
            leave();
            kb::processEvents();
            EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(t.PageControl1->ActivePage(), t.TorTok);
            EXPECT_EQ(UTorFrm::HTable, DatTor->TTOK);
            // The customers' button must still be the pressed one, although another kind was
            // clicked.
            EXPECT_TRUE(t.SpeedButton6->Down());
            EXPECT_EQ(code->Text(), QStringLiteral("00001"));
            EXPECT_EQ(tel->Text(), QStringLiteral("03-1234-5678"));
        }
        // Read through a separate table object while the window still holds the refused record, so
        // it shows what is stored and not what is typed.
        meanwhile = readTable("q71tokdt.DB", {"TCD", "NAM", "TEL"});
        // 00003 is free, so the same pending record can now be saved, and closing must bring no
        // message.
        typeOver(code, QStringLiteral("00003"));
        ui.clear();
        t.SpeedButton1->Click();
        kb::processEvents();
        EXPECT_EQ(ui.texts(), QStringList());
        closedAfterMend = !f.isVisible();
    });
    menu->CuteButtonClick(menu->CuteButton[1]);
    EXPECT_EQ(meanwhile, before);
    EXPECT_TRUE(closedAfterMend);
    // Customer 00002 was renamed, not copied: no row 00002 remains, and the phone number typed
    // before the refusals is stored with the new code.
    EXPECT_EQ(readTable("q71tokdt.DB", {"TCD", "NAM", "TEL"}),
              (std::vector<QStringList>{{"00001", "山田商店", ""}, {"00003", "佐藤工業", "03-1234-5678"}}));
}
