/*
 * Drives the customer management panel and the list window behind it, on a small host form with
 * table files of its own. Each panel test starts from the same settings text and the same five
 * customers, opens the panel on one of them and then works the controls as a user would. Results
 * are read from the screen, from the panel's table and, through a second handle, from the stored
 * file. The list runs modally, so its steps are registered with ui.onModal before the click that
 * opens it.
 */
#include "MastersFixture.h"

#include "core/DataModuleTables.h"
#include "core/data/UDatTor.h"
#include "masters/CommaText.h"
#include "masters/CustomerManagementPanel.h"
#include "masters/UTorKkr.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBComboBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

#include <QDate>
#include <QLineEdit>

#include <memory>

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

TEST(CommaText, ListsSurviveTheirOwnText)
{
    // The third list has a blank, a comma, quotes and an empty last item, each of which would be
    // lost or split if it were joined with bare commas.
    const QStringList cases[] = {{}, {"A"}, {"A", "B"}, {"ランク A", "x,y", "say \"hi\"", ""}, {"大口", "小口"}};
    for (const QStringList &items : cases)
        EXPECT_EQ(masters::fromCommaText(masters::toCommaText(items)), items) << masters::toCommaText(items).toStdString();
    // A blank alone is enough to get an item quoted. When reading, a blank after the comma is
    // dropped, while a comma within quotes belongs to the item.
    EXPECT_EQ(masters::toCommaText({"A", "B C"}), QStringLiteral("A,\"B C\""));
    EXPECT_EQ(masters::fromCommaText(QStringLiteral("A, B,\"C,D\"")), (QStringList{"A", "B", "C,D"}));
}

// A form with the partner page's panel and button, over DatTor's customers.
class HostForm : public TForm {
public:
    // The name TorFrm is needed by the print test, whose layout names its table TorFrm.TKRT. The
    // panel object is made last because it takes the container and the button created just before.
    HostForm()
        : TForm(nullptr, QStringLiteral("TorFrm"))
    {
        resize(950, 500);
        PanelKk = new TPanel(this, QStringLiteral("PanelKk"));
        PanelKk->SetBounds(0, 68, 900, 400);
        PanelKk->Hide();
        SpeedButton39 = new TSpeedButton(this, QStringLiteral("SpeedButton39"), QStringLiteral("顧客管理"));
        SpeedButton39->SetBounds(810, 8, 90, 25);
        panel = new masters::CustomerManagementPanel(this, PanelKk, SpeedButton39, QStringLiteral("Q7TorFrm.ini"));
    }
    TPanel *PanelKk;
    TSpeedButton *SpeedButton39;
    masters::CustomerManagementPanel *panel;
};

class CustomerManagementTest : public test::MastersFixture {
protected:
    void SetUp() override
    {
        MastersFixture::SetUp();
        // ｺﾝﾎﾞ② has two TabStop keys that contradict each other, so a test can see which one wins.
        // The comment line, the blank lines and the section order matter as well: a later test
        // compares the whole file after a change to one list.
        settingsText = QStringLiteral("; registration\n[登録ﾌｫｰﾑ]\n顧客管理_Visible=1\n\n[顧客管理]\n"
                                      "ｺﾝﾎﾞ①_Caption=ランク\nｺﾝﾎﾞ①_PickList=A,B\nｺﾝﾎﾞ②_Top=50\nｺﾝﾎﾞ②TabStop=0\n"
                                      "ｺﾝﾎﾞ②_TabStop=1\n数字⑤_Visible=0\nﾁｪｯｸ③_Caption=DM不要\n"
                                      "日付①_Caption=初回\n\n[顧客管理一覧]\nFieldCount=4\n"
                                      "0_Field=TCD\n0_Caption=ｺｰﾄﾞ\n0_Width=60\n1_Field=NAM\n1_Caption=名前\n"
                                      "2_Field=CB1\n2_Caption=ランク\n3_Field=FL1\n3_Caption=数値\n");
        writeSettings(QStringLiteral("Q7TorFrm.ini"), settingsText);
        {
            // The inner block closes both tables before the data module is opened, so the module
            // finds the rows already written.
            auto tok = openTable(QStringLiteral("q71tokdt.DB"));
            for (const char *c : {"A", "A1", "B", "B9", "C"})
                append(*tok, {"TCD", QString::fromLatin1(c), "NAM", QStringLiteral("顧客") + QString::fromLatin1(c)});
            auto krt = openTable(QStringLiteral("Kkrtok.db"));
            // FL1 falls while the codes rise: A has 50, A1 40, B 30, B9 20 and C 10. Sorting by
            // number therefore reverses the order by code, and each value points to one customer.
            int n = 0;
            for (const char *c : {"A", "A1", "B", "B9", "C"})
                append(*krt, {"TCD", QString::fromLatin1(c), "NAM", QStringLiteral("顧客") + QString::fromLatin1(c),
                              "CB1", QString::fromLatin1(c), "FL1", 50 - 10 * n++});
        }
        module = openModule<TDatTor>();
        form = std::make_unique<HostForm>();
        // Several tests rely on a control losing the focus, and Qt moves the focus only within an
        // active window.
        ASSERT_TRUE(showActive(*form));
    }
    void TearDown() override
    {
        // The form goes before the fixture clears up, since its panel still works on the tables of
        // the data module.
        form.reset();
        MastersFixture::TearDown();
    }
    masters::CustomerManagementPanel &panel() { return *form->panel; }
    db::TTable &krt() { return *panel().TKRT; }
    QVariant stored(const QString &code, const QString &field)
    {
        // The table is opened a second time, so the value comes from the stored record; an edit
        // that is still pending in the panel's own table would not show.
        auto t = openTable(QStringLiteral("Kkrtok.db"));
        return t->Lookup(QStringLiteral("TCD"), {code}, field);
    }
    void openPanelOn(const QString &code)
    {
        // The customer is chosen first, then the button is clicked only if the panel is closed,
        // because the same button would close an open one. With an open panel the call just
        // changes the customer. A failed ASSERT leaves this helper only, not the test that called
        // it.
        ASSERT_TRUE(DatTor->TTOK->Locate(QStringLiteral("TCD"), code));
        if (!panel().IsOpen())
            form->SpeedButton39->Click();
    }

    QString settingsText;
    TDatTor *module = nullptr;
    std::unique_ptr<HostForm> form;
};

TEST_F(CustomerManagementTest, TheButtonOpensAndClosesThePanelLaidOutFromTheSettings)
{
    openPanelOn(QStringLiteral("B"));
    EXPECT_TRUE(form->PanelKk->Visible());
    EXPECT_EQ(form->SpeedButton39->Caption(), QStringLiteral("税区分等"));
    // The settings number the boxes from ①, the arrays from 0: ｺﾝﾎﾞ① is index 0 and 数字⑤ index 4. A
    // box without a caption key, like ｺﾝﾎﾞ②, shows its own name.
    EXPECT_EQ(panel().ComboLabels[0]->Caption(), QStringLiteral("ランク"));
    EXPECT_EQ(panel().ComboLabels[1]->Caption(), QStringLiteral("ｺﾝﾎﾞ②"));
    EXPECT_EQ(panel().Combos[1]->Top(), 50);
    // The settings place only the box; its label follows 5 lower, so 50 gives 55.
    EXPECT_EQ(panel().ComboLabels[1]->Top(), 55);
    EXPECT_FALSE(panel().Combos[1]->TabStop()); // the key without an underscore decides
    EXPECT_TRUE(panel().Combos[0]->TabStop());
    EXPECT_TRUE(panel().Numbers[4]->isHidden());
    EXPECT_TRUE(panel().NumberLabels[4]->isHidden());
    EXPECT_FALSE(panel().Numbers[3]->isHidden());
    EXPECT_EQ(panel().Checks[2]->Caption(), QStringLiteral("DM不要"));
    EXPECT_EQ(panel().Combos[0]->Items(), (QStringList{"A", "B"}));
    EXPECT_EQ(panel().Combos[0]->Text(), QStringLiteral("B"));
    EXPECT_EQ(panel().DateLabels[0]->Caption(), QStringLiteral("初回"));
    // B is the third customer, so its number is 50 - 2 * 10 = 30.
    EXPECT_EQ(panel().Numbers[0]->Text(), QStringLiteral("30"));
    form->SpeedButton39->Click();
    EXPECT_FALSE(form->PanelKk->Visible());
    EXPECT_EQ(form->SpeedButton39->Caption(), QStringLiteral("顧客管理"));
    // Closing the panel must close its table too, not only hide the controls.
    EXPECT_FALSE(krt().Active());
}

TEST_F(CustomerManagementTest, TheFirstChangeCreatesTheRecordWithCodeAndName)
{
    // D is added to the customers only, so the panel has no record to show for it. The row was
    // written through another handle, and DatTor sees it after the Refresh below.
    append(*openTable(QStringLiteral("q71tokdt.DB")), {"TCD", "D", "NAM", QStringLiteral("新顧客")});
    DatTor->TTOK->Refresh();
    openPanelOn(QStringLiteral("D"));
    EXPECT_TRUE(krt().IsEmpty());
    EXPECT_TRUE(panel().Texts[0]->Text().isEmpty());
    EXPECT_EQ(panel().Dates[0]->Text(), QStringLiteral("    /  /  "));
    panel().Texts[0]->SetFocus();
    typeText(panel().Texts[0], QStringLiteral("メモ"));
    // Return hands the typed text over to the record. The name was never typed here, so the NAM
    // found below can only come from the customer row.
    pressKey(panel().Texts[0], Qt::Key_Return);
    EXPECT_EQ(stored(QStringLiteral("D"), QStringLiteral("NAM")).toString(), QStringLiteral("新顧客"));
    EXPECT_EQ(stored(QStringLiteral("D"), QStringLiteral("ST1")).toString(), QStringLiteral("メモ"));
}

TEST_F(CustomerManagementTest, ANewPickValueMayJoinTheListAndNothingElseOfTheFileChanges)
{
    openPanelOn(QStringLiteral("C"));
    TDBComboBox *box = panel().Combos[0];
    box->SetFocus();
    // The box holds "C" from the record; selecting it lets the typed text replace it instead of
    // joining it.
    box->lineEdit()->selectAll();
    typeText(box, QStringLiteral("特A"));
    // The answer is queued before the focus moves, because leaving the box is what brings up the
    // question.
    ui.answer(mrNo);
    panel().Texts[0]->SetFocus();
    EXPECT_EQ(ui.lastText(), QStringLiteral("新しいランクを、登録しますか?"));
    // No keeps the list in the file as it was, yet the value still goes into the record. The copy
    // of settingsText is needed because replace works in place, and the file has CR LF line ends.
    EXPECT_EQ(readSettings(QStringLiteral("Q7TorFrm.ini")), QString(settingsText).replace(u'\n', QLatin1String("\r\n")));
    EXPECT_EQ(krt().FieldByName("CB1")->AsString(), QStringLiteral("特A"));

    box->SetFocus();
    box->lineEdit()->selectAll();
    typeText(box, QStringLiteral("特 B"));
    ui.answer(mrYes);
    panel().Texts[0]->SetFocus();
    // The new value has a blank and is therefore quoted in the list. 特A, turned down above, must
    // not slip in with it.
    const QString expected =
        QString(settingsText).replace(QStringLiteral("PickList=A,B"), QStringLiteral("PickList=A,B,\"特 B\""));
    EXPECT_EQ(readSettings(QStringLiteral("Q7TorFrm.ini")), QString(expected).replace(u'\n', QLatin1String("\r\n")));
    EXPECT_EQ(box->Items(), (QStringList{"A", "B", "特 B"}));

    // Leaving an empty box or a listed value asks nothing.
    const size_t asked = ui.messages().size();
    // The count is taken after the two questions above, so one more message from the steps below
    // would show.
    box->SetFocus();
    box->setEditText(QString());
    panel().Texts[0]->SetFocus();
    box->SetFocus();
    box->setEditText(QStringLiteral("A"));
    panel().Texts[0]->SetFocus();
    EXPECT_EQ(ui.messages().size(), asked);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(CustomerManagementTest, DateBoxesStoreTodayTheZeroDateAndRefuseHalfDates)
{
    openPanelOn(QStringLiteral("A1"));
    TMaskEdit *box = panel().Dates[0];
    box->OnDblClick(box);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(box->Text(), today);
    // The date is stored as a whole day number without a time of day, so it can be compared
    // exactly.
    EXPECT_EQ(stored(QStringLiteral("A1"), QStringLiteral("DT1")).toDouble(), dateToDateTime(QDate::currentDate()));

    box->SetText(QStringLiteral("2024/02/  "));
    // With the day left blank the store must fail, and the check after it shows that the earlier
    // date is still in the record.
    EXPECT_FALSE(guarded([&] { panel().StoreDate(0); }));
    EXPECT_EQ(stored(QStringLiteral("A1"), QStringLiteral("DT1")).toDouble(), dateToDateTime(QDate::currentDate()));

    box->SetText(QString());
    // An empty box is no error: it stores the day number 0.
    panel().StoreDate(0);
    EXPECT_EQ(krt().FieldByName("DT1")->AsDateTime(), 0);
    // Another customer and back: the zero date shows empty.
    openPanelOn(QStringLiteral("B"));
    openPanelOn(QStringLiteral("A1"));
    EXPECT_EQ(box->Text(), QStringLiteral("    /  /  "));
}

// The list over every record: range, sort, and the way back to the registration form.
TEST_F(CustomerManagementTest, ListRangeSortAndReturnToTheLastRow)
{
    openPanelOn(QStringLiteral("A"));
    ui.onModal(QStringLiteral("TorKkr"), [&](TForm &f) {
        auto &list = dynamic_cast<TTorKkr &>(f);
        EXPECT_EQ(list.windowTitle(), QStringLiteral("顧客一覧"));
        // The choices are the captions from the list section of the settings, in the order of
        // their numbers 0 to 3, and not the field names.
        EXPECT_EQ(list.ComboBox1->Items(), (QStringList{"ｺｰﾄﾞ", "名前", "ランク", "数値"}));
        EXPECT_EQ(krt().FieldByName("TCD")->AsString(), QStringLiteral("A"));
        EXPECT_EQ(list.TTOK->FieldByName("NAM")->AsString(), QStringLiteral("顧客A"));

        list.ComboBox1->SetText(QStringLiteral("ランク"));
        list.RangeFieldChosen();
        EXPECT_EQ(list.Edit1->Text(), QStringLiteral("A"));
        list.Edit2->SetText(QStringLiteral("B"));
        list.SpeedButton2->Click();
        EXPECT_EQ(list.SpeedButton2->Caption(), QStringLiteral("範囲設定解除"));
        // The upper end also takes in values that begin with it: B9 sorts after B and still
        // belongs to the range A to B, while C is left out.
        EXPECT_EQ(column(krt(), QStringLiteral("TCD")), (QStringList{"A", "A1", "B", "B9"}));
        list.SpeedButton2->Click();
        EXPECT_FALSE(krt().Filtered());

        list.ComboBox1->SetText(QStringLiteral("数値"));
        list.RangeFieldChosen();
        list.Edit1->SetText(QStringLiteral("x"));
        // "x" cannot be a bound for a number field. The button must then keep its caption and no
        // filter may remain, so the next attempt starts from a clear state.
        list.SpeedButton2->Click();
        EXPECT_EQ(list.SpeedButton2->Caption(), QStringLiteral("範囲設定開始"));
        EXPECT_FALSE(krt().Filtered());
        EXPECT_EQ(ui.lastText(), QStringLiteral("範囲の値が、正しくありません!"));
        list.Edit1->SetText(QStringLiteral("20"));
        list.Edit2->SetText(QStringLiteral("40"));
        list.SpeedButton2->Click();
        // Both ends belong to the range: A1 has 40, B 30 and B9 20, while A with 50 and C with 10
        // drop out.
        EXPECT_EQ(column(krt(), QStringLiteral("TCD")), (QStringList{"A1", "B", "B9"}));
        list.SpeedButton2->Click();

        // Columns count from 0, so 3 is 数値. The first click on its title sorts by rising number,
        // from C with 10 to A with 50; the second takes the sort and the colour away and brings
        // back the order by code.
        TColumn *number = list.DBGrid1->Column(3);
        list.TitleClick(number);
        EXPECT_EQ(number->Color(), clLime);
        EXPECT_EQ(column(krt(), QStringLiteral("TCD")), (QStringList{"C", "B9", "B", "A1", "A"}));
        list.TitleClick(number);
        EXPECT_NE(number->Color(), clLime);
        EXPECT_EQ(column(krt(), QStringLiteral("TCD")), (QStringList{"A", "A1", "B", "B9", "C"}));

        krt().Locate(QStringLiteral("TCD"), QStringLiteral("B9"));
        // Moving in the list's table must take the customer table of the window along with it.
        EXPECT_EQ(list.TTOK->FieldByName("NAM")->AsString(), QStringLiteral("顧客B9"));
        f.SetModalResult(mrOk);
    });
    // The click comes back only when the list has closed, so the steps above have all run before
    // the checks below.
    panel().SpeedButton40->Click();
    EXPECT_EQ(ui.modalRuns(), QStringList{"TorKkr"});
    EXPECT_EQ(DatTor->TTOK->FieldByName("TCD")->AsString(), QStringLiteral("B9"));
    EXPECT_EQ(krt().FieldByName("TCD")->AsString(), QStringLiteral("B9"));
    // In the list the table ran over all customers. Afterwards it has to be tied to the partner
    // page's source again, or the panel would no longer follow the customer.
    EXPECT_EQ(krt().MasterSource(), DatTor->STOK);
    // 20 is the number of B9, so the controls show the row chosen in the list and not the customer
    // it was opened from.
    EXPECT_EQ(panel().Numbers[0]->Text(), QStringLiteral("20"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

} // namespace

#include "RecordedPrints.h"
#include "core/data/NamedObjects.h"

namespace {

TEST_F(CustomerManagementTest, TheListPrintsTheRowsInItsRange)
{
    test::RecordedPrints prints(dataFolder.path());
    // The company record picks the layout by its number, so 921 has to be the same here and in the
    // LayoutBuilder.
    test::RecordedPrints::setCompanyLayout(*DatTor->TJSA, "KkrIchFN", 921);
    test::LayoutBuilder list(921);
    list.set("LTB", "TorFrm.TKRT").set("GYO", 10);
    list.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "TCD"}, {"TBL", "TorFrm.TKRT"}, {"XP1", 10}, {"YP1", 20}, {"RPP", 5}});
    prints.addLayout(list);
    // The layout finds its table by the text TorFrm.TKRT. The host form must be registered under
    // its name before the print starts, or that text would lead nowhere.
    data::NamedObjects::addForm(form.get());
    openPanelOn(QStringLiteral("A"));
    ui.onModal(QStringLiteral("TorKkr"), [&](TForm &f) {
        auto &window = dynamic_cast<TTorKkr &>(f);
        window.ComboBox1->SetText(QStringLiteral("ｺｰﾄﾞ"));
        window.RangeFieldChosen();
        // With A as the upper end, values that begin with A stay in the range, so A and A1 are
        // printed and the other three are not.
        window.Edit2->SetText(QStringLiteral("A"));
        window.SpeedButton2->Click();
        // The answer is prepared first, because the click on the next line asks for it while it is
        // running.
        prints.answerOk(ui);
        window.SpeedButton27->Click();
    });
    panel().SpeedButton40->Click();
    EXPECT_EQ(prints.pageTexts(), QStringList{"A,A1"});
    EXPECT_FALSE(krt().Filtered()); // the range ends with the window
}

} // namespace

namespace {

TEST_F(CustomerManagementTest, TheListsHiddenKeyOpensItsSectionAndRelaysIt)
{
    openPanelOn(QStringLiteral("A"));
    QString section;
    int columnsAfter = 0;
    ui.onModal(QStringLiteral("TorKkr"), [&](TForm &f) {
        auto &list = dynamic_cast<TTorKkr &>(f);
        // The file is changed while the list is open: one column instead of four, and a new width.
        // The window can only get these values by reading the section again after the key.
        writeSettings(QStringLiteral("Q7TorFrm.ini"),
                      QStringLiteral("[顧客管理一覧]\nForm_Width=640\nFieldCount=1\n0_Field=TCD\n0_Caption=ｺｰﾄﾞ\n"));
        section = sectionOpenedByHiddenKey(list);
        // The grid is read here because the window is handed only to this callback; the count is
        // kept for the check after the run.
        columnsAfter = list.DBGrid1->ColumnCount();
        EXPECT_EQ(list.width(), 640);
    });
    panel().SpeedButton40->Click();
    EXPECT_EQ(section, QStringLiteral("[顧客管理一覧]"));
    EXPECT_EQ(columnsAfter, 1);
}

} // namespace
