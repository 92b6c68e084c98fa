// The registration window as a user meets it: a value a field refuses gives one message that
// names what is wrong and stays in the box for correction; a refused new record shows only its
// own values; the product page shows every control whole.
#include "RegistrationHarness.h"

#include "platform/ui/UDBEdit.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/LayoutCheck.h"

using namespace zev;
using zev::test::RegistrationHarness;
namespace kb = zev::ui::testing;

namespace {

struct RefusedCase {
    const char *page;  // "FirstPage" of the window
    const char *file;  // the table of the field
    const char *field;
    const char *typed;
    const char *named; // what the message must name
};

// The edit of the field on the page shown.
ui::TDBEdit *editOf(TTorFrm &t, const QString &field)
{
    for (const QList<ui::TDBEdit *> *edits : {&t.PartnerEdits, &t.ProductEdits})
        for (ui::TDBEdit *e : *edits)
            if (e->DataField() == field && e->isVisible())
                return e;
    return nullptr;
}

} // namespace

TEST_F(RegistrationHarness, ARefusedValueGivesOneMessageAndStaysInTheBox)
{
    addRecords("q71tokdt.DB", {{{"TCD", "00001"}, {"NAM", "山田商店"}, {"DR1", "大阪市"}, {"SME", 20}}});
    addRecords("q71shndt.DB", {{{"HCD", "P1"}, {"NAM", "鉛筆"}, {"TTK", 100}}});
    const RefusedCase cases[] = {
        {"相手先", "q71tokdt.DB", "DR1", "東京都千代田区😀テスト", "😀"},
        {"相手先", "q71tokdt.DB", "SME", "abc", "abc"},
        {"相手先", "q71tokdt.DB", "SME", "99999999999999999999", "99999999999999999999"},
        {"商品", "q71shndt.DB", "TTK", "1e400", "1e400"},
    };
    createMenu();
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        writeFile("Q7TorFrm.ini", QStringLiteral("[登録ﾌｫｰﾑ]\nFirstPage=%1\n").arg(QString::fromUtf8(c.page)));
        const QString typed = QString::fromUtf8(c.typed);
        const auto before = readTable(QString::fromLatin1(c.file), {c.field});
        ui.clear();
        QStringList afterEnter, afterExit, afterClose;
        bool openAfterClose = false;
        QString keptAfterEnter, keptAfterExit;
        runRegistration([&](TTorFrm &t) {
            ui::TDBEdit *edit = editOf(t, QString::fromLatin1(c.field));
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            edit->selectAll();
            kb::typeText(edit, typed);
            kb::pressKey(edit, Qt::Key_Return);
            afterEnter = ui.texts();
            keptAfterEnter = edit->Text();
            // Leaving the box refuses it once more, and keeps it again.
            ui.clear();
            editOf(t, QStringLiteral("NAM"))->setFocus();
            afterExit = ui.texts();
            keptAfterExit = edit->Text();
            // Closing the window refuses it once more and keeps the window; Esc gives it up.
            ui.clear();
            t.Close();
            kb::processEvents();
            afterClose = ui.texts();
            openAfterClose = t.isVisible();
            edit->setFocus();
            kb::pressKey(edit, Qt::Key_Escape);
        });
        ASSERT_EQ(afterEnter.size(), 1) << afterEnter.join('|').toStdString();
        EXPECT_TRUE(afterEnter.first().contains(QString::fromUtf8(c.named))) << afterEnter.first().toStdString();
        EXPECT_EQ(keptAfterEnter, typed);
        EXPECT_EQ(afterExit.size(), 1) << afterExit.join('|').toStdString();
        EXPECT_EQ(keptAfterExit, typed);
        EXPECT_EQ(afterClose.size(), 1) << afterClose.join('|').toStdString();
        EXPECT_TRUE(openAfterClose);
        EXPECT_EQ(readTable(QString::fromLatin1(c.file), {c.field}), before) << "nothing stored";
    }
}

TEST_F(RegistrationHarness, ARefusedNewCustomerShowsOnlyItsOwnStaff)
{
    addRecords("q71jtndt.DB", {{{"JTC", "01"}, {"JTN", "田中"}}});
    addRecords("q71tokdt.DB", {{{"TCD", "00001"}, {"NAM", "山田商店"}}, {{"TCD", "00002"}, {"NAM", "佐藤工業"}, {"JTC", "01"}}});
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=相手先\n");
    createMenu();
    QString shownBefore, staffCodeMeanwhile, shownMeanwhile = QStringLiteral("(no refusal)");
    runRegistration([&](TTorFrm &t) {
        // After a name search the last record by name is 00001: the next code collides.
        t.Edit2->SetText(QStringLiteral("佐藤"));
        t.Edit1Exit();
        shownBefore = t.Edit4->Text();
        ui.whileMessageShows([&](const QString &text) {
            if (text != QStringLiteral("キー違反です！ Ｎｏを変更して下さい。"))
                return;
            shownMeanwhile = t.Edit4->Text();
            staffCodeMeanwhile = UTorFrm::HTable->FieldByName("JTC")->AsString();
        });
        t.SpeedButton3->Click();
        ui.whileMessageShows({});
    });
    EXPECT_EQ(shownBefore, QStringLiteral("田中"));
    EXPECT_EQ(staffCodeMeanwhile, QString());
    EXPECT_EQ(shownMeanwhile, QString());
}

TEST_F(RegistrationHarness, TheProductPageShowsItsControlsWholeAlsoWithTheCodeWidened)
{
    writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=商品\n");
    createMenu();
    QStringList faults;
    runRegistration([&](TTorFrm &t) {
        faults = ui::testing::layoutFaults(&t);
        t.BDBEdit50->setFocus(); // the code box widens while it has the focus
        kb::processEvents();
        faults << ui::testing::layoutFaults(&t);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}
