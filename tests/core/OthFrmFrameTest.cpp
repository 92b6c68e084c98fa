/*
 * Opens the maintenance window in different setups and checks its frame: the page it starts on,
 * the tables that open and close with the page, a hidden panel switched by a typed code, and the
 * layout of two pages. The fixture first puts a folder of empty tables behind the alias. Settings
 * files are written before openForm, and a test that needs a menu of its own creates it
 * beforehand, because openForm makes a default one when none exists.
 */
#include "OthFrmHarness.h"

#include "core/UPasDlg.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/UStringGrid.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/LayoutCheck.h"

#include <QCoreApplication>
#include <QKeyEvent>

using namespace zev;
using zev::test::OthFrmHarness;

namespace {

class OthFrmFrame : public OthFrmHarness {
protected:
    void SetUp() override
    {
        OthFrmHarness::SetUp();
        makeDataFolder(QStringLiteral("data"));
    }
};

struct StartCase {
    const char *settings; // nullptr: no settings file
    const char *page;
    bool tablesOpen;
};

} // namespace

TEST_F(OthFrmFrame, StartPageFollowsTheRoleAndFirstPage)
{
    const StartCase cases[] = {
        {nullptr, "OthBak", false},
        {"PCID=Client2\n", "OthCli", true},
        {"PCID=Server\n", "OthSer", true},
        {"PCID=Server\nFirstPage=ﾊﾞｯｸｱｯﾌﾟ\n", "OthBak", false},
        {"PCID=Client2\nFirstPage=分散Server\n", "OthBak", false},
        {"PCID=Server\n分散Serverﾍﾟｰｼﾞ=0\n", "OthBak", false},
    };
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no settings file");
        // The cases share one program folder, so the file of the round before has to go; without
        // this, a case with no settings would depend on its place in the list.
        QFile::remove(folder.file(QStringLiteral("Q7OthFrm.ini")));
        if (c.settings)
            writeFile(QStringLiteral("Q7OthFrm.ini"), QStringLiteral("[その他ﾌｫｰﾑ]\n") + QString::fromUtf8(c.settings));
        TOthFrm &f = openForm();
        EXPECT_EQ(f.PageControl1->ActivePage()->objectName(), QString::fromLatin1(c.page));
        EXPECT_EQ(f.Table1->Active(), c.tablesOpen) << "tables are open only on the exchange pages";
        if (c.settings) {
            // The tab shows for PCID=Server unless the settings switch its page off with =0. In
            // the last case PcId is "Server" but the text contains that switch, so the tab must be
            // hidden and the window starts on OthBak.
            EXPECT_EQ(f.OthSer->TabVisible(), f.PcId() == QStringLiteral("Server") && !QString::fromUtf8(c.settings).contains("ﾍﾟｰｼﾞ=0"));
            EXPECT_EQ(f.OthCli->TabVisible(), f.PcId().startsWith(QStringLiteral("Client")));
        }
        // closeForm drops the menu too, so the next round builds menu, rebuild dialog and window
        // anew.
        closeForm();
    }
    EXPECT_TRUE(scripted->problems().isEmpty()) << scripted->problems().join(u'\n').toStdString();
}

TEST_F(OthFrmFrame, MenusStartPageCountsTheVisiblePagesAndPageChangesOpenTables)
{
    writeFile(QStringLiteral("Q7OthFrm.ini"), QStringLiteral("[その他ﾌｫｰﾑ]\nPCID=Server\nﾊﾞｯｸｱｯﾌﾟ_Caption=控え\n"));
    writeMenu(QString());
    createMenu();
    // Hidden pages are not counted: PCID=Server hides OthCli, and 3 must lead to OthDel.
    menu->StartPageNo = 3;
    TOthFrm &f = openForm();
    EXPECT_EQ(f.PageControl1->ActivePage(), f.OthDel);
    EXPECT_EQ(f.OthBak->Caption(), QStringLiteral("控え"));
    EXPECT_FALSE(f.Table1->Active());
    f.PageControl1->SetActivePage(f.OthSer);
    f.PageControl1Change();
    EXPECT_TRUE(f.Table1->Active() && f.Table3->Active());
    f.PageControl1->SetActivePage(f.OthBak);
    f.PageControl1Change();
    EXPECT_FALSE(f.Table1->Active() || f.Table3->Active());
}

TEST_F(OthFrmFrame, ConversionCodeTogglesThePanelAndEnterWalksTheGrid)
{
    TOthFrm &f = openForm();
    EXPECT_FALSE(f.Panel17->Visible());
    auto typeCode = [&](const QString &code) {
        // The answer is registered before the key goes out, because the dialog is modal and opens
        // while the key is being handled.
        scripted->onModal(QStringLiteral("PasDlg"), [code](ui::TForm &dlg) {
            dynamic_cast<TPasDlg &>(dlg).Password->setText(code);
            dlg.SetModalResult(ui::mrOk);
        });
        const auto mods = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
        ui::testing::keyUp(&f, Qt::Key_F12, mods);
    };
    new TPasDlg(menu.get());
    typeCode(QStringLiteral("WVK"));
    ASSERT_TRUE(f.Panel17->Visible());
    EXPECT_EQ(f.StringGrid1->Cell(2, 0), QStringLiteral("[新]商品ｺｰﾄﾞ"));

    ASSERT_TRUE(ui::testing::showActive(f));
    f.StringGrid1->setFocus();
    // Enter goes from row 1, column 1 to column 2, and from there wraps to column 1 of row 2.
    f.StringGrid1->setCurrentCell(1, 1);
    ui::testing::pressKey(f.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(f.StringGrid1->Col(), 2);
    ui::testing::pressKey(f.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(f.StringGrid1->CurrentRow(), 2);
    EXPECT_EQ(f.StringGrid1->Col(), 1);

    typeCode(QStringLiteral("xyz"));
    EXPECT_TRUE(f.Panel17->Visible()) << "other codes do nothing";
    // The same code in lower case closes the panel again: case does not matter, and the code works
    // as a switch.
    typeCode(QStringLiteral("wvk"));
    EXPECT_FALSE(f.Panel17->Visible());
}

TEST_F(OthFrmFrame, EveryPageShowsItsControlsWholeAtTheDesignedSize)
{
    TOthFrm &f = openForm();
    for (ui::TTabSheet *page : {f.OthBak, f.OthDel}) {
        SCOPED_TRACE(page->objectName().toStdString());
        f.PageControl1->SetActivePage(page);
        const QStringList faults = ui::testing::layoutFaults(&f);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}
