// The print call every screen makes: the menu's job state goes in, only the result comes back.
#include "PrintFixture.h"

#include "core/UMenFrm.h"
#include "platform/text/Sjis.h"
#include "print/PrintCall.h"

using namespace zev::test;

class PrintCall : public PrintFixture {};

TEST_F(PrintCall, HandsTheMenusStateOverAndCopiesOnlyTheResultBack)
{
    tmp.write("Q7MenFrm.ini", zev::sjis::encode(QStringLiteral("[NETDIR]\r\nPath=%1\r\nSession=Session1\r\n").arg(folder)));
    auto menu = std::make_unique<TMenFrm>();
    menu->FormCreate();
    ASSERT_EQ(MenFrm, menu.get());
    addRecords(1);
    LayoutBuilder b(50);
    b.set("LTB", "DatTest.TDAT");
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "x"}, {"XP1", 10}, {"YP1", 10}});
    addLayout(b);
    MenFrm->OffsetX = 70;
    MenFrm->PrintResult = 0;
    MenFrm->GraphicExt = "JPG";
    dlg->FormDatabase.clear();
    EXPECT_EQ(zev::printLayout(50, zev::PrintModeSilent), zev::PrintResultPrinted);
    EXPECT_EQ(MenFrm->PrintResult, 2);
    EXPECT_EQ(MenFrm->OffsetX, 70);
    EXPECT_EQ(dlg->FormDatabase, folder);
    EXPECT_EQ(dlg->FormSession, "Session1");
    EXPECT_EQ(dlg->GraphicExt, "JPG");
    EXPECT_EQ(rec->allPages().at(0)->at(0).p1.x(), 1890); // 80 mm at 600 dots per inch

    EXPECT_EQ(zev::printLayout(51, zev::PrintModeSilent), zev::PrintResultCancelled); // no such layout
    EXPECT_EQ(MenFrm->PrintResult, 1);
}
