// A press on a menu button: the module window modally over its tables, the sub-menu's start
// page, outside programs, the end of the program; the menu's look from its settings file.
#include "MenuHarness.h"

#include "core/DataModuleTables.h"
#include "core/ModuleForms.h"
#include "core/ModuleWindow.h"
#include "core/USLDDlg.h"
#include "core/data/NamedObjects.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/UTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTabWidget>

using namespace zev;
using zev::test::MenuHarness;

namespace {

// A module window with three pages, as the menu sees one.
class TestModuleForm : public ModuleWindow {
public:
    // The default name is what the tests look for in modal.forms, where the scripted driver
    // records the objectName of the form it runs.
    explicit TestModuleForm(QWidget *owner, const QString &name = QStringLiteral("KanFrm"))
        : ModuleWindow(owner, name, QStringLiteral("Q7KanFrm.ini"))
    {
        // Three visible pages, so that a start page of 2 lands on an index that is neither the
        // first nor the last.
        auto *pages = new QTabWidget(this);
        pages->setObjectName(QStringLiteral("PageControl1"));
        for (const char *caption : {"一", "二", "三"})
            pages->addTab(new QWidget, QString::fromUtf8(caption));
    }
    // The index counts from 0, while the menu's StartPageNo counts sub-menu entries from 1. The
    // constructor guarantees the tab widget that findChild looks for, so the pointer is not
    // tested.
    int CurrentPage() const { return findChild<QTabWidget *>()->currentIndex(); }
};

// Works on the file through a connection of its own, closed before returning, so a test can change
// the table behind the back of the program's TTable objects.
void runSql(const QString &path, const QStringList &statements)
{
    sqlite3 *conn = db::sqlite::openDatabase(path, true);
    for (const QString &s : statements)
        db::sqlite::exec(conn, s, path);
    db::sqlite::close(conn);
}

// A table file with a secondary index "SLN".
void createTableFile(const QString &path)
{
    // The file name and the index name "SLN" together give the SQL name of the index. Tests that
    // drop or recreate it derive that name with indexSqlName from the same two values, so a change
    // here must be made there too.
    db::TableDef def;
    def.fileName = QFileInfo(path).fileName();
    def.fields = {db::FieldDef{QStringLiteral("SLN"), db::TFieldType::ftInteger, 0, false}};
    def.indexes = {db::IndexDef{QStringLiteral("SLN"), {QStringLiteral("SLN")}, false, false, false, false}};
    runSql(path, db::layout::createStatements(def));
}

class MenuDispatch : public MenuHarness {
protected:
    // The base comes first because it makes the temporary folder the program folder. The table
    // file exists before the TTable is pointed at it, and the table stays closed: opening it is
    // the work of the button press under test.
    void SetUp() override
    {
        MenuHarness::SetUp();
        QDir(folder.path()).mkdir("db");
        createTableFile(folder.file("db/q72jsldt.DB"));
        dataModule = new QObject;
        dataModule->setObjectName("DatKan");
        table = new db::TTable(dataModule);
        table->setObjectName("TJSL");
        table->SetDatabaseName(folder.file("db"));
        table->SetTableName("q72jsldt.DB");
        data::NamedObjects::addDataModule(dataModule);
        // A button whose event is "Kanri" leads to this creator, registered under the form's name
        // "KanFrm". The QPointer goes null when the form is destroyed, which lets a test see that
        // the menu freed the window.
        menu::registerModuleForm("KanFrm", [this](QWidget *owner) {
            auto *f = new TestModuleForm(owner);
            made = f;
            return f;
        });
    }
    // The registered creator captures this fixture, so it is removed before the fixture goes away.
    // The data module leaves the registry before it is deleted, and its deletion takes the table
    // along as its child. The base destroys the menu last.
    void TearDown() override
    {
        menu::clearModuleForms();
        data::NamedObjects::remove(dataModule);
        delete dataModule;
        MenuHarness::TearDown();
    }

    // The settings file has to be written before INIRead picks it up. The given lines land under
    // [Menu_Function], after the harness's look of one column, ten rows and height 439. The
    // returned reference is valid until TearDown resets the menu.
    TMenFrm &menuWith(const QString &function)
    {
        writeMenu("Pass=Pass", "[Menu_Function]\n" + function);
        TMenFrm &m = createMenu();
        m.INIRead();
        return m;
    }

    QObject *dataModule = nullptr;
    db::TTable *table = nullptr;
    QPointer<TestModuleForm> made;
};

} // namespace

TEST_F(MenuDispatch, ButtonOpensItsModuleModallyOverItsTablesAndClosesThemAfterwards)
{
    TMenFrm &m = menuWith("Button5_Event=Kanri\nButton5_Visible=1\n");
    bool openDuringRun = false;
    int pageDuringRun = -1;
    bool waitPanelDuringRun = false;
    // The step runs inside the button press, while the window is up. What holds only during the
    // run is copied into locals here, because the tables are closed and the wait panel is hidden
    // again by the time the press returns.
    modal.steps.push_back([&](ui::TForm &f) {
        openDuringRun = table->Active() && table->SessionName() == "Session1";
        pageDuringRun = m.StartPageNo;
        waitPanelDuringRun = !m.Panel5->isHidden();
        EXPECT_EQ(m.CurrentModuleForm(), &f);
        f.Close();
    });
    m.CuteButtonClick(m.CuteButton[5]);
    EXPECT_EQ(modal.forms, QStringList{"KanFrm"});
    EXPECT_TRUE(openDuringRun);
    // A main button passes start page 0; pages from 1 upwards belong to sub-menu entries.
    EXPECT_EQ(pageDuringRun, 0);
    EXPECT_TRUE(waitPanelDuringRun);
    EXPECT_FALSE(table->Active());
    EXPECT_TRUE(made.isNull()); // a created window is freed after its run
    EXPECT_TRUE(m.Panel5->isHidden());
    EXPECT_EQ(m.CurrentModuleForm(), nullptr);
}

TEST_F(MenuDispatch, SubMenuEntryPassesItsStartPage)
{
    TMenFrm &m = menuWith("Button1_Event=Kanri\nButton1_Visible=1\nButton1_SubMenuQty=3\n"
                          "Button1_SubMenu1=受注\nButton1_SubMenu2=売上\nButton1_SubMenu3=仕入\n");
    // Entering button 1 fills the sub-menu from its entries, and leaving it keeps them in place.
    // Without the enter, button 22 would have no entry of button 1 behind it to press.
    m.CuteButtonMouseEnter(m.CuteButton[1]);
    m.CuteButtonMouseLeave(m.CuteButton[1]);
    int startPage = -1;
    int shownPage = -1;
    modal.steps.push_back([&](ui::TForm &f) {
        startPage = m.StartPageNo;
        shownPage = static_cast<TestModuleForm &>(f).CurrentPage();
        f.Close();
    });
    // Sub-menu entries sit on buttons 21 and up, so button 22 is entry 22 - 20 = 2. That gives
    // StartPageNo 2, and the window shows the tab with index 1.
    m.CuteButtonClick(m.CuteButton[22]);
    EXPECT_EQ(startPage, 2);
    EXPECT_EQ(shownPage, 1); // the second visible page
    EXPECT_FALSE(table->Active());
}

TEST_F(MenuDispatch, SubMenuShowsTheEntriesOfTheButtonUnderTheMouse)
{
    TMenFrm &m = menuWith("Button1_Visible=1\nButton1_SubMenuQty=3\nButton1_SubMenu1=受注\n"
                          "Button1_SubMenu2=売上\nButton1_SubMenu3=仕入\n"
                          "Button2_Visible=1\nButton2_SubMenuQty=1\nButton2_SubMenu1=一覧\n");
    m.CuteButtonMouseEnter(m.CuteButton[1]);
    // Default places: the first entry is at 21 and each next one 33 lower, so 21, 54, 87.
    const int tops[] = {21, 54, 87};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(m.CuteButton[21 + i]->isHidden());
        EXPECT_EQ(m.CuteButton[21 + i]->y(), tops[i]);
        EXPECT_EQ(m.CuteButton[21 + i]->height(), 25);
    }
    EXPECT_EQ(m.CuteButton[22]->text(), "売上");
    EXPECT_EQ(m.HoverButtonNo(), 1);
    // ShownColor is the look of the moment and Color the button's own setting. Hovering changes
    // the first and must leave the second alone, since the second is what gets saved.
    EXPECT_EQ(m.CuteButton[1]->ShownColor(), ui::clGray);
    EXPECT_EQ(m.CuteButton[1]->Color(), ui::clBtnFace); // its own colour stays
    m.CuteButtonMouseLeave(m.CuteButton[1]);
    EXPECT_EQ(m.CuteButton[1]->ShownColor(), ui::clBtnFace);

    // There is no leave-to-empty step between two buttons: entering button 2 must itself hide the
    // entries left over from button 1, here 22 and 23.
    m.CuteButtonMouseEnter(m.CuteButton[2]);
    EXPECT_FALSE(m.CuteButton[21]->isHidden());
    EXPECT_EQ(m.CuteButton[21]->text(), "一覧");
    EXPECT_TRUE(m.CuteButton[22]->isHidden());
    EXPECT_TRUE(m.CuteButton[23]->isHidden());
}

TEST_F(MenuDispatch, HoverLookEndsWithTheWindowOpenedOverItAndIsNeverSaved)
{
    TMenFrm &m = menuWith("Button5_Event=Kanri\nButton5_Visible=1\nButton5_SubMenuQty=1\n"
                          "Button5_SubMenu1=一覧\n");
    // Delivers a real enter event instead of calling the menu's handler, so the button's own event
    // handling takes part. sendEvent returns after the event is handled, and the look can be
    // checked at once.
    const auto enter = [](QWidget *w) {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(w, &e);
    };
    // The module window opens over the button under the mouse; no leave event comes.
    enter(m.CuteButton[5]);
    ASSERT_EQ(m.CuteButton[5]->ShownColor(), ui::clGray);
    modal.steps.push_back([](ui::TForm &f) { f.Close(); });
    m.CuteButton[5]->click();
    EXPECT_FALSE(m.CuteButton[5]->Highlighted());
    // Checks the palette as well as the flag: the flag alone would not show that the painted
    // colour went back.
    EXPECT_EQ(m.CuteButton[5]->palette().color(QPalette::Button), ui::toQColor(ui::clBtnFace));

    // A sub-menu entry pressed the same way.
    enter(m.CuteButton[21]);
    ASSERT_EQ(m.CuteButton[21]->ShownColor(), ui::clNavy);
    modal.steps.push_back([](ui::TForm &f) { f.Close(); });
    m.CuteButton[21]->click();
    EXPECT_FALSE(m.CuteButton[21]->Highlighted());
    EXPECT_EQ(modal.forms, (QStringList{"KanFrm", "KanFrm"}));

    // "保   存" of the layout dialog pressed while the mouse is over a button writes the
    // button's own colours, into the settings file and its saved copy.
    new TSLDDlg(&m);
    // The earlier presses ended the hover look, so the button is entered again to have its hover
    // colours showing at the moment of saving.
    enter(m.CuteButton[5]);
    SLDDlg->Button1->click();
    for (const char *file : {"Q7MenFrm.ini", "Q7MenZEN.ini"}) {
        // The texts searched for are plain ASCII, so reading the bytes as Latin-1 finds them
        // whatever the encoding of the Japanese captions around them.
        const QString saved = QString::fromLatin1(folder.read(file));
        EXPECT_TRUE(saved.contains("Button5_Color=clBtnFace")) << file;
        EXPECT_TRUE(saved.contains("Button5_FontColor=clBtnFace")) << file;
        EXPECT_FALSE(saved.contains("clGray")) << file;
        EXPECT_FALSE(saved.contains("clWhite")) << file;
    }
}

TEST_F(MenuDispatch, FirstResizeAfterAModuleClosesReLaysTheButtons)
{
    TMenFrm &m = menuWith("Button5_Event=Kanri\nButton5_Visible=1\n");
    ASSERT_TRUE(m.FormShow());
    m.show();
    ui::testing::processEvents();
    modal.steps.push_back([](ui::TForm &f) { f.Close(); });
    m.CuteButton[5]->click();
    m.FormActivate(); // the menu is active again: its settings are read, its size stays
    // With the height of 439 from the settings a row is (439 - 139) / 10 = 30 high; 100 more
    // pixels over ten rows make it 40.
    const int rowHeight = m.CuteButton[5]->height();
    m.resize(m.width(), m.height() + 100);
    ui::testing::processEvents();
    EXPECT_EQ(m.CuteButton[5]->height(), rowHeight + 10); // (539 - 139) / 10 rows
}

TEST_F(MenuDispatch, ShippedMenuIsReadableAndEverySubMenuCanBeReached)
{
    // QFile::copy does not overwrite an existing file, so the target is removed first.
    QFile::remove(folder.file("Q7MenFrm.ini"));
    ASSERT_TRUE(QFile::copy(ZEV_DATA_DIR "/Q7MenFrm.ini", folder.file("Q7MenFrm.ini")));
    TMenFrm &m = createMenu();
    m.show();
    ui::testing::processEvents();
    m.INIRead();
    ui::testing::processEvents();
    // How far apart the painted background and text are in lightness.
    const auto contrast = [](QWidget *w) {
        // Lightness runs from 0 to 1: black on white gives 1, equal shades give 0. The roles are
        // asked from the widget, so the colours compared are the ones it uses for background and
        // text.
        const QPalette p = w->palette();
        return std::abs(p.color(w->backgroundRole()).lightnessF() - p.color(w->foregroundRole()).lightnessF());
    };
    // Brings each rectangle into the menu's coordinates, so that widgets with different parents
    // can be compared.
    const auto rectOf = [&](QWidget *w) { return QRect(w->mapTo(&m, QPoint(0, 0)), w->size()); };
    const QRect subMenuColumn = rectOf(m.Panel1);
    int withEntries = 0;
    for (int n = 1; n <= 20; ++n) {
        TCuteButton *b = m.CuteButton[n];
        if (b->isHidden())
            continue;
        EXPECT_GT(contrast(b), 0.4) << n;
        m.CuteButtonMouseEnter(b);
        m.CuteButtonMouseLeave(b);
        // Entry 21 is the first one filled, so if it is hidden after the hover this button has no
        // sub-menu to reach.
        if (m.CuteButton[21]->isHidden())
            continue;
        ++withEntries;
        // The mouse moving straight right from the button to the sub-menu meets no other button.
        const QRect button = rectOf(b);
        // A line one pixel high at the button's middle, filling the gap up to the column.
        // QRect::right() is the last pixel inside: for a button over 0..199 and a column at 400
        // the line starts at 200 and is 400 - 199 - 1 = 200 wide, ending at 399.
        const QRect path(button.right() + 1, button.center().y(), subMenuColumn.left() - button.right() - 1, 1);
        for (int other = 1; other <= 20; ++other) {
            if (other != n && !m.CuteButton[other]->isHidden()) {
                EXPECT_FALSE(rectOf(m.CuteButton[other]).intersects(path)) << n << " crosses " << other;
            }
        }
        for (int s = 21; s <= 30; ++s) {
            TCuteButton *entry = m.CuteButton[s];
            if (entry->isHidden())
                continue;
            EXPECT_GT(contrast(entry), 0.4) << s;
            // The text has to stay readable in the hover look too, so the contrast is measured
            // again between enter and leave.
            m.CuteButtonMouseEnter2(entry);
            EXPECT_GT(contrast(entry), 0.4) << s;
            m.CuteButtonMouseLeave2(entry);
        }
    }
    // Without this the loop would pass on a settings file where no button has entries.
    EXPECT_GT(withEntries, 0);
}

TEST_F(MenuDispatch, NameWithAFullStopStartsAProgramAndWaits)
{
    const QString marker = folder.file("done.txt");
    // The script writes the marker only after 0.3 seconds. A press that started it without waiting
    // would return before the file exists.
    folder.write("tool.sh", QStringLiteral("#!/bin/sh\nsleep 0.3\necho done > '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(folder.file("tool.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TMenFrm &m = menuWith("Button1_Event=" + folder.file("tool.sh") + "\nButton1_Visible=1\n");
    m.CuteButtonClick(m.CuteButton[1]);
    EXPECT_TRUE(QFile::exists(marker)); // the press returned only after the program ended
    EXPECT_TRUE(modal.forms.isEmpty());
    EXPECT_TRUE(m.Panel5->isHidden());
}

TEST_F(MenuDispatch, ProgramThatCannotStartIsReported)
{
    TMenFrm &m = menuWith("Button1_Event=" + folder.file("missing.exe") + "\nButton1_Visible=1\n");
    m.CuteButtonClick(m.CuteButton[1]);
    // An ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].endsWith("を 起動出来ません!"));
    EXPECT_TRUE(m.Panel5->isHidden());
}

TEST_F(MenuDispatch, CloseEndsTheProgramAndUnknownNamesOpenNothing)
{
    TMenFrm &m = menuWith("Button1_Event=close\nButton2_Event=Unknown\nButton3_Event=Close\n"
                          "Button1_Visible=1\nButton2_Visible=1\nButton3_Visible=1\n");
    m.Show();
    // Button 1 has "close" in lower case, button 2 a name nobody registered and button 4 no event
    // at all. Each press leaves the menu open; just the exact spelling "Close" on button 3 ends
    // it.
    for (int n : {1, 2, 4}) {
        m.CuteButtonClick(m.CuteButton[n]);
        EXPECT_TRUE(m.isVisible()) << n;
        EXPECT_TRUE(m.Panel5->isHidden()) << n;
    }
    EXPECT_TRUE(modal.forms.isEmpty());
    m.CuteButtonClick(m.CuteButton[3]);
    EXPECT_FALSE(m.isVisible());
}

TEST_F(MenuDispatch, OutOfDateIndexIsReportedRebuiltAndRetried)
{
    const QString path = folder.file("db/q72jsldt.DB");
    const QString sqlIndex = db::layout::quoted(db::layout::indexSqlName("q72jsldt.DB", "SLN"));
    // Dropping the index that the table definition names makes the next open fail the way an
    // out-of-date index does.
    runSql(path, {"DROP INDEX " + sqlIndex});
    QStringList rebuilt;
    // The rebuilder stands in for the real one and puts the index back, so the retry can succeed.
    // It captures locals by reference, so the previous one is restored before the test ends.
    const auto previous = setTableRebuilder([&](const QString &p, int) {
        rebuilt << p;
        runSql(p, {"CREATE INDEX " + sqlIndex + " ON \"q72jsldt.db\"(SLN)"});
    });
    TMenFrm &m = menuWith("Button1_Event=Kanri\nButton1_Visible=1\n");
    bool openDuringRun = false;
    modal.steps.push_back([&](ui::TForm &f) {
        openDuringRun = table->Active();
        f.Close();
    });
    m.CuteButtonClick(m.CuteButton[1]);
    setTableRebuilder(previous);
    EXPECT_EQ(messages.shown, QStringList{"q72jsldt.DBのｲﾝﾃﾞｯｸｽが古くなっています。再生成します!"});
    EXPECT_EQ(messages.beeps, 1);
    ASSERT_EQ(rebuilt.size(), 1);
    // Canonical paths are compared because the same file may be spelled in different ways.
    EXPECT_EQ(QFileInfo(rebuilt[0]).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    EXPECT_TRUE(openDuringRun);
    EXPECT_FALSE(table->Active());
}

// The program's own cursors on a table being rebuilt (a module window and its picker still
// open) step aside for the rebuild and come back; one holding an unposted edit stays open.
TEST_F(MenuDispatch, OwnCursorsStepAsideForARebuildUnlessTheyHoldAnEdit)
{
    const QString path = folder.file("db/q72jsldt.DB");
    TMenFrm &m = menuWith("Button1_Event=Kanri\nButton1_Visible=1\n");
    // These tables belong to the menu and not to the data module, like the cursors of a window
    // that is still open. They are opened while the index still exists.
    const auto cursor = [&](const char *name) {
        auto *t = new db::TTable(&m);
        t->setObjectName(name);
        t->SetDatabaseName(folder.file("db"));
        t->SetTableName("q72jsldt.DB");
        t->Open();
        return t;
    };
    db::TTable *browsing = cursor("Browsing");
    db::TTable *editing = cursor("Editing");
    // Append without a Post leaves the table in dsInsert, the unposted edit that closing would
    // lose.
    editing->Append();
    const QString sqlIndex = db::layout::quoted(db::layout::indexSqlName("q72jsldt.DB", "SLN"));
    runSql(path, {"DROP INDEX " + sqlIndex});
    // Both start with the opposite of the expected value, so the test also fails if the rebuilder
    // is never called.
    bool browsingOpen = true, editingOpen = false;
    const auto previous = setTableRebuilder([&](const QString &p, int) {
        browsingOpen = browsing->Active();
        editingOpen = editing->Active();
        runSql(p, {"CREATE INDEX " + sqlIndex + " ON \"q72jsldt.db\"(SLN)"});
    });
    OpenDataModuleTables(dataModule);
    setTableRebuilder(previous);
    EXPECT_FALSE(browsingOpen);
    EXPECT_TRUE(editingOpen);
    EXPECT_TRUE(browsing->Active());
    EXPECT_EQ(editing->State(), db::dsInsert);
    editing->Cancel();
}

TEST_F(MenuDispatch, TableStillFailingAfterTheRetryStaysClosedAndTheWindowOpens)
{
    // No rebuilder is set in this test, so the index is still missing at the second attempt.
    runSql(folder.file("db/q72jsldt.DB"), {"DROP INDEX " + db::layout::quoted(db::layout::indexSqlName("q72jsldt.DB", "SLN"))});
    TMenFrm &m = menuWith("Button1_Event=Kanri\nButton1_Visible=1\n");
    bool openDuringRun = true;
    modal.steps.push_back([&](ui::TForm &f) {
        openDuringRun = table->Active();
        f.Close();
    });
    m.CuteButtonClick(m.CuteButton[1]);
    EXPECT_EQ(modal.forms, QStringList{"KanFrm"});
    EXPECT_FALSE(openDuringRun);
    EXPECT_EQ(messages.shown.size(), 1); // the warning; the second failure is silent
}

TEST_F(MenuDispatch, ButtonsFollowTheSettingsFile)
{
    QFile::copy(QStringLiteral(ZEV_FIXTURES_DIR "/menu/Q7MenFrm.ini"), folder.file("Q7MenFrm.ini"));
    TMenFrm &m = createMenu();
    m.INIRead();
    EXPECT_EQ(m.width(), 657);
    EXPECT_EQ(m.height(), 439);
    // Row heights follow the tallest button: button 1 needs 30 but is stretched to the 60 of
    // button 2, and the second row starts at y = 60. Zeros of the hidden buttons are not compared.
    struct Expect {
        int button;
        bool visible;
        int x, y, width, height;
    } expected[] = {
        {1, true, 0, 0, 200, 60},   {2, true, 200, 0, 200, 60}, {3, false, 0, 0, 0, 0},
        {4, true, 0, 60, 200, 90},  {5, true, 200, 60, 200, 90}, {6, false, 0, 0, 0, 0},
    };
    for (const Expect &e : expected) {
        const auto *b = m.CuteButton[e.button];
        EXPECT_EQ(!b->isHidden(), e.visible) << e.button;
        if (e.visible) {
            EXPECT_EQ(b->geometry(), QRect(e.x, e.y, e.width, e.height)) << e.button;
        }
    }
}
