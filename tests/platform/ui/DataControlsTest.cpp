// Data-aware controls on a real table file: an edit that posts on Enter and stays in edit state,
// grid cell edits that reach the table (also when the focus leaves the grid with the cell still
// open), Enter over grid columns, appending from the last row.
#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteLocks.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UForm.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace zev::ui;
using namespace zev::ui::testing;
using zev::db::TFieldType;

namespace {

zev::db::TableDef customers()
{
    using zev::db::FieldDef;
    zev::db::TableDef d;
    d.fileName = QStringLiteral("q71tokdt.DB");
    d.fields = {FieldDef{"TCD", TFieldType::ftString, 10, false}, FieldDef{"NAM", TFieldType::ftString, 20, false},
                FieldDef{"YMI", TFieldType::ftString, 10, false}, FieldDef{"KIN", TFieldType::ftFloat, 0, false},
                FieldDef{"SKB", TFieldType::ftString, 1, false}, FieldDef{"ZKB", TFieldType::ftSmallint, 0, false}};
    d.indexes = {zev::db::IndexDef{QString(), {"TCD"}, true, true, false, false}};
    return d;
}

void createTable(const QString &path, const zev::db::TableDef &def)
{
    using namespace zev::db;
    sqlite3 *db = sqlite::openDatabase(path, true);
    for (const QString &s : layout::createStatements(def))
        sqlite::exec(db, s, path);
    sqlite::close(db);
}

std::unique_ptr<zev::db::TTable> openTable(const QString &folder)
{
    auto t = std::make_unique<zev::db::TTable>();
    t->SetDatabaseName(folder);
    t->SetTableName(QStringLiteral("q71tokdt.DB"));
    t->Open();
    return t;
}

// What another reader of the file sees: field of the record with that code.
QString stored(const QString &folder, const QString &code, const QString &field)
{
    auto t = openTable(folder);
    return t->Locate(QStringLiteral("TCD"), code) ? t->FieldByName(field)->AsString() : QStringLiteral("<none>");
}

struct DataForm : TForm {
    zev::db::TDataSource *STOK = new zev::db::TDataSource(this);
    TDBEdit *DBEdit1 = new TDBEdit(this, QStringLiteral("DBEdit1"));
    TDBEdit *DBEdit2 = new TDBEdit(this, QStringLiteral("DBEdit2"));
    TDBCheckBox *DBCheckBox1 = new TDBCheckBox(this, QStringLiteral("DBCheckBox1"), QStringLiteral("直送"));
    TDBRadioGroup *DBRadioGroup1 = new TDBRadioGroup(this, QStringLiteral("DBRadioGroup1"), QStringLiteral("区分"));
    TDBGrid *DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));

    explicit DataForm(zev::db::TDataSet *table)
        : TForm(nullptr, QStringLiteral("DataForm"))
    {
        SetBounds(0, 0, 600, 400);
        STOK->SetDataSet(table);
        DBEdit1->SetBounds(8, 8, 120, 21);
        DBEdit1->SetDataSource(STOK);
        DBEdit1->SetDataField(QStringLiteral("NAM"));
        DBEdit2->SetBounds(8, 36, 120, 21);
        DBEdit2->SetDataSource(STOK);
        DBEdit2->SetDataField(QStringLiteral("YMI"));
        DBCheckBox1->SetBounds(140, 8, 80, 21);
        DBCheckBox1->SetDataSource(STOK);
        DBCheckBox1->SetDataField(QStringLiteral("SKB"));
        DBRadioGroup1->SetBounds(240, 8, 200, 60);
        DBRadioGroup1->SetItems({QStringLiteral("現金"), QStringLiteral("掛売"), QStringLiteral("返品")});
        DBRadioGroup1->SetColumns(3);
        DBRadioGroup1->SetDataSource(STOK);
        DBRadioGroup1->SetDataField(QStringLiteral("ZKB"));
        DBGrid1->SetBounds(8, 80, 580, 200);
        DBGrid1->SetDataSource(STOK);
    }

    // Columns as a settings file gives them: code aqua and read-only, reading width 0,
    // amount ordinary, class aqua but editable.
    void gridColumns()
    {
        struct Col {
            const char *field;
            int width;
            bool tabStop;
            bool readOnly;
        };
        for (const Col &c : {Col{"TCD", 60, false, true}, Col{"NAM", 120, true, false}, Col{"YMI", 0, true, false},
                             Col{"KIN", 80, true, false}, Col{"SKB", 40, false, false}}) {
            TColumn *col = DBGrid1->AddColumn(QString::fromUtf8(c.field));
            col->SetWidth(c.width);
            col->SetTabStop(c.tabStop);
            col->SetColor(c.tabStop ? clWindow : clAqua);
            col->SetReadOnly(c.readOnly);
        }
    }
};

struct DataControls : ::testing::Test {
    zev::test::TempFolder tmp;
    std::unique_ptr<zev::db::TTable> table;
    void SetUp() override
    {
        createTable(tmp.file(QStringLiteral("q71tokdt.DB")), customers());
        table = openTable(tmp.path());
        for (const char *code : {"A01", "A02", "A03"}) {
            table->Append();
            table->FieldByName("TCD")->SetAsString(QString::fromLatin1(code));
            table->FieldByName("NAM")->SetAsString(QStringLiteral("得意先") + QString::fromLatin1(code));
            table->FieldByName("SKB")->SetAsString(QStringLiteral("0"));
            table->FieldByName("ZKB")->SetAsInteger(1);
            table->Post();
        }
        table->First();
    }
};

} // namespace

TEST_F(DataControls, EnterInADataAwareEditPostsAtOnceAndStaysInEditState)
{
    DataForm form(table.get());
    ASSERT_TRUE(showActive(form));
    form.DBEdit1->SetFocus();
    processEvents();
    EXPECT_EQ(form.DBEdit1->Text(), QStringLiteral("得意先A01"));
    EXPECT_EQ(QApplication::focusWidget(), form.DBEdit1);
    EXPECT_EQ(form.DBEdit1->selectedText(), QStringLiteral("得意先A01"));
    typeText(form, QStringLiteral("山田商店")); // replaces the selected text
    EXPECT_EQ(table->State(), zev::db::dsEdit);
    pressKey(form, Qt::Key_Return);
    EXPECT_EQ(stored(tmp.path(), QStringLiteral("A01"), QStringLiteral("NAM")), QStringLiteral("山田商店"));
    EXPECT_EQ(table->State(), zev::db::dsEdit);
    EXPECT_EQ(QApplication::focusWidget(), form.DBEdit2);
    table->Cancel();
}

// Typing where the table shows no record may make a record of its own in place of the insert
// it began (a numbered new slip, the insert abandoned): every key typed goes into that record.
TEST_F(DataControls, TypingIntoAnEmptyTableWhoseInsertMakesItsOwnRecordKeepsEveryKey)
{
    while (!table->IsEmpty())
        table->Delete();
    bool making = false;
    table->BeforeInsert = [&](zev::db::TDataSet *) {
        if (making)
            return;
        making = true;
        table->Append();
        table->FieldByName("TCD")->SetAsString(QStringLiteral("N01"));
        table->Post();
        making = false;
        Abort();
    };
    DataForm form(table.get());
    ASSERT_TRUE(showActive(form));
    form.DBEdit1->SetFocus();
    processEvents();
    typeText(form, QStringLiteral("5000"));
    EXPECT_EQ(form.DBEdit1->Text(), QStringLiteral("5000"));
    pressKey(form, Qt::Key_Return);
    EXPECT_EQ(stored(tmp.path(), QStringLiteral("N01"), QStringLiteral("NAM")), QStringLiteral("5000"));
    EXPECT_EQ(table->RecordCount(), 1);
    table->Cancel();
}

TEST_F(DataControls, CheckBoxAndRadioGroupWriteTheirFieldValues)
{
    ScriptedUi ui;
    DataForm form(table.get());
    ASSERT_TRUE(showActive(form));
    EXPECT_FALSE(form.DBCheckBox1->Checked());
    EXPECT_EQ(form.DBRadioGroup1->ItemIndex(), 1);
    form.DBCheckBox1->click();
    EXPECT_EQ(table->FieldByName("SKB")->AsString(), QStringLiteral("1"));
    form.DBRadioGroup1->SetFocus();
    pressKey(form.DBRadioGroup1, Qt::Key_Right); // the arrow keys choose the next item
    EXPECT_EQ(table->FieldByName("ZKB")->AsInteger(), 2);
    table->Post();
    EXPECT_EQ(stored(tmp.path(), QStringLiteral("A01"), QStringLiteral("SKB")), QStringLiteral("1"));
    table->Next();
    EXPECT_FALSE(form.DBCheckBox1->Checked());
    table->First();
    EXPECT_TRUE(form.DBCheckBox1->Checked());
    EXPECT_TRUE(ui.problems().isEmpty());
}

TEST_F(DataControls, AGridCellEditReachesTheTableWhenTheRowIsLeft)
{
    DataForm form(table.get());
    form.gridColumns();
    ASSERT_TRUE(showActive(form));
    form.DBGrid1->SetFocus();
    form.DBGrid1->SetSelectedIndex(1);
    typeText(form, QStringLiteral("佐藤"));
    EXPECT_TRUE(form.DBGrid1->EditorMode());
    pressKey(form, Qt::Key_Down);
    EXPECT_EQ(stored(tmp.path(), QStringLiteral("A01"), QStringLiteral("NAM")), QStringLiteral("佐藤"));
    EXPECT_EQ(table->FieldByName("TCD")->AsString(), QStringLiteral("A02"));
    EXPECT_EQ(form.DBGrid1->model()->data(form.DBGrid1->model()->index(0, 1)).toString(), QStringLiteral("佐藤"));
}

TEST_F(DataControls, EnterInTheGridSkipsAquaAndZeroWidthColumnsAndWrapsToTheNextRow)
{
    DataForm form(table.get());
    form.gridColumns();
    QStringList entered;
    form.DBGrid1->OnColEnter = [&](QObject *) { entered << form.DBGrid1->SelectedFieldName(); };
    ASSERT_TRUE(showActive(form));
    form.DBGrid1->SetFocus();
    form.DBGrid1->SetSelectedIndex(1);
    form.DBGrid1->SetEditorMode(true);
    ASSERT_TRUE(form.DBGrid1->EditorMode());
    pressKey(form, Qt::Key_Return);
    EXPECT_EQ(form.DBGrid1->SelectedFieldName(), QStringLiteral("KIN"));
    EXPECT_TRUE(form.DBGrid1->EditorMode());
    typeText(form, QStringLiteral("1500"));
    pressKey(form, Qt::Key_Return);
    EXPECT_EQ(form.DBGrid1->SelectedFieldName(), QStringLiteral("NAM"));
    EXPECT_EQ(table->FieldByName("TCD")->AsString(), QStringLiteral("A02"));
    EXPECT_EQ(stored(tmp.path(), QStringLiteral("A01"), QStringLiteral("KIN")), QStringLiteral("1500"));
    EXPECT_EQ(entered, (QStringList{"NAM", "KIN", "NAM"}));
    EXPECT_EQ(QApplication::focusWidget()->window(), &form);
}

TEST_F(DataControls, EnterFindsNoStopInAGridOfAquaColumnsAndStays)
{
    DataForm form(table.get());
    for (const char *f : {"TCD", "NAM"}) {
        TColumn *c = form.DBGrid1->AddColumn(QString::fromLatin1(f));
        c->SetColor(clAqua);
    }
    ASSERT_TRUE(showActive(form));
    form.DBGrid1->SetFocus();
    form.DBGrid1->SetSelectedIndex(1);
    form.DBGrid1->SetEditorMode(true);
    pressKey(form, Qt::Key_Return);
    EXPECT_EQ(form.DBGrid1->SelectedIndex(), 1);
    EXPECT_EQ(table->FieldByName("TCD")->AsString(), QStringLiteral("A01"));
}

TEST_F(DataControls, MovingDownFromTheLastRowAppendsOneRecordOnly)
{
    DataForm form(table.get());
    form.gridColumns();
    ASSERT_TRUE(showActive(form));
    form.DBGrid1->SetFocus();
    table->Last();
    pressKey(form, Qt::Key_Down);
    EXPECT_EQ(table->State(), zev::db::dsInsert);
    pressKey(form, Qt::Key_Down); // an untouched new row gets no second one
    EXPECT_EQ(table->State(), zev::db::dsInsert);
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 4);
    pressKey(form, Qt::Key_Escape);
    EXPECT_EQ(table->State(), zev::db::dsBrowse);
    EXPECT_EQ(table->RecordCount(), 3);
}

TEST_F(DataControls, TheGridHoldsOnlyTheRowsThatFit)
{
    for (int i = 0; i < 300; ++i) {
        table->Append();
        table->FieldByName("TCD")->SetAsString(QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')));
        table->Post();
    }
    table->First();
    DataForm form(table.get());
    form.gridColumns();
    ASSERT_TRUE(showActive(form));
    const int visible = form.DBGrid1->VisibleRowCount();
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), visible);
    form.DBGrid1->SetFocus();
    pressKey(form, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(table->FieldByName("TCD")->AsString(), QStringLiteral("B0299"));
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), visible);
    const auto *m = form.DBGrid1->model();
    EXPECT_EQ(m->data(m->index(visible - 1, 0)).toString(), QStringLiteral("B0299"));
}

TEST_F(DataControls, TypingIntoAGridCellByTheHelperWritesTheField)
{
    DataForm form(table.get());
    form.gridColumns();
    ASSERT_TRUE(showActive(form));
    typeIntoGridCell(*form.DBGrid1, 3, QStringLiteral("250"), false);
    ASSERT_TRUE(form.DBGrid1->EditorMode());
    EXPECT_EQ(QApplication::focusWidget()->property("text").toString(), QStringLiteral("250"));
    pressKey(form, Qt::Key_Return);
    // KIN is the row's last stop: Enter wraps to the next row, which posts this one.
    EXPECT_EQ(stored(tmp.path(), QStringLiteral("A01"), QStringLiteral("KIN")), QStringLiteral("250"));
    EXPECT_EQ(table->FieldByName("TCD")->AsString(), QStringLiteral("A02"));
    EXPECT_EQ(form.DBGrid1->SelectedFieldName(), QStringLiteral("NAM"));
}

TEST_F(DataControls, LeavingTheGridWithACellOpenPostsWhatWasTypedThere)
{
    const struct {
        const char *how;
        std::function<void(DataForm &)> leave;
        const char *typed;
    } cases[] = {
        {"Tab", [](DataForm &f) { pressKey(f, Qt::Key_Tab); }, "1500"},
        {"click", [](DataForm &f) { QTest::mouseClick(f.DBEdit2, Qt::LeftButton); }, "3500"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        DataForm form(table.get());
        form.gridColumns();
        int enters = 0, exits = 0;
        form.DBGrid1->OnEnter = [&](QObject *) { ++enters; };
        form.DBGrid1->OnExit = [&](QObject *) { ++exits; };
        ASSERT_TRUE(showActive(form));
        table->First();
        typeIntoGridCell(*form.DBGrid1, 3, QString::fromLatin1(c.typed), false);
        processEvents();
        ASSERT_TRUE(form.DBGrid1->EditorMode());
        // The cell editor is part of the grid: opening it is no exit.
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(exits, 0);
        c.leave(form);
        processEvents();
        QWidget *now = QApplication::focusWidget();
        EXPECT_TRUE(now && now != form.DBGrid1 && !form.DBGrid1->isAncestorOf(now));
        EXPECT_EQ(stored(tmp.path(), QStringLiteral("A01"), QStringLiteral("KIN")), QString::fromLatin1(c.typed));
        EXPECT_EQ(table->State(), zev::db::dsBrowse);
        EXPECT_EQ(table->FieldByName("TCD")->AsString(), QStringLiteral("A01"));
        EXPECT_FALSE(form.DBGrid1->EditorMode());
        EXPECT_EQ(exits, 1);
        form.close();
    }
}

TEST_F(DataControls, LeavingTheGridWithoutTypingLeavesARecordEditedElsewhereAlone)
{
    DataForm form(table.get());
    form.gridColumns();
    ASSERT_TRUE(showActive(form));
    form.DBGrid1->SetFocus();
    processEvents();
    table->Edit();
    table->FieldByName("NAM")->SetAsString(QStringLiteral("未確定"));
    QTest::mouseClick(form.DBEdit2, Qt::LeftButton);
    processEvents();
    // Only what was typed into the grid is the grid's to store.
    EXPECT_EQ(table->State(), zev::db::dsEdit);
    EXPECT_EQ(stored(tmp.path(), QStringLiteral("A01"), QStringLiteral("NAM")), QStringLiteral("得意先A01"));
    table->Cancel();
}

// A client of the accessibility interface (a screen reader) asks a newly selected cell for its
// place at once; the view lays itself out first, and when its columns were just built anew that
// layout changes the rows that fit. The cell asked about stays whole through the question: the
// rows are read again after it (rows rebuilt inside it deleted the cell being asked about).
TEST_F(DataControls, ACellAskedForItsPlaceAsItIsSelectedStaysWholeWhenTheRowsThatFitChange)
{
    DataForm form(table.get());
    form.DBGrid1->SetBounds(8, 80, 200, 86); // three rows under the header
    form.DBGrid1->AddColumn(QStringLiteral("TCD"))->SetWidth(60);
    ASSERT_TRUE(showActive(form));
    TDBGrid &grid = *form.DBGrid1;
    ASSERT_EQ(grid.model()->rowCount(), 3);

    int rebuilt = 0, asked = 0, lost = 0;
    QObject::connect(grid.model(), &QAbstractItemModel::modelAboutToBeReset, [&] { ++rebuilt; });
    QObject::connect(grid.selectionModel(), &QItemSelectionModel::selectionChanged, [&](const QItemSelection &selected) {
        if (selected.indexes().isEmpty())
            return;
        const QPersistentModelIndex cell(selected.indexes().first());
        const int before = rebuilt;
        (void)grid.visualRect(cell);
        ++asked;
        if (rebuilt != before || !cell.isValid())
            ++lost;
    });
    // Columns wider than the grid: its horizontal bar takes a row's room.
    grid.ClearColumns();
    form.gridColumns();
    EXPECT_GT(asked, 0);
    EXPECT_EQ(lost, 0) << "the rows were rebuilt while a selected cell was asked for its place";

    // Then, once the columns are in, the rows that fit are shown.
    EXPECT_EQ(grid.model()->rowCount(), grid.VisibleRowCount());
    EXPECT_LT(grid.model()->rowCount(), 3);
}

// A text a number field cannot take is named as the screen names its place, never by the
// field's code: a grid column by its title (a blank title names nothing), an edit not at all.
TEST_F(DataControls, ATextThatIsNoNumberIsNamedAsTheScreenNamesItsPlace)
{
    ScriptedUi ui;
    const struct {
        const char *name;
        const char *title; // of the grid column; nullptr: typed into an edit
        const char *message;
    } cases[] = {
        {"a grid column titled", "金額", "'箱' は有効な数値ではありません（金額）"},
        {"a grid column without a title", " ", "'箱' は有効な数値ではありません"},
        {"an edit", nullptr, "'箱' は有効な数値ではありません"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        DataForm form(table.get());
        form.gridColumns();
        ASSERT_TRUE(showActive(form));
        if (c.title) {
            form.DBGrid1->Column(3)->SetTitleCaption(QString::fromUtf8(c.title));
            typeIntoGridCell(*form.DBGrid1, 3, QStringLiteral("箱"));
        } else {
            form.DBEdit2->SetDataField(QStringLiteral("KIN"));
            form.DBEdit2->SetFocus();
            typeText(form, QStringLiteral("箱"));
            pressKey(form, Qt::Key_Tab);
        }
        processEvents();
        EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(c.message)});
        table->Cancel();
        form.close();
    }
}

// A post that waits for another program's write shows the hourglass and runs nothing else of
// this program meanwhile: a timer of its own that falls due (and would write the same folder,
// then waiting for its own program) runs after the post, never inside its wait.
TEST_F(DataControls, APostThatWaitsForAnotherProgramRunsNoTimerOfItsOwnMeanwhile)
{
    using namespace zev::db;
    // Another program holds the folder's writer's turn, and gives it up a while after the
    // post began (well past the moment the hourglass shows).
    sqlite::LockFile other(tmp.file(QStringLiteral("q71tokdt.DB")) + QLatin1String(layout::kLockFileSuffix));
    ASSERT_TRUE(other.tryLock(layout::kWriterByte, true));
    std::atomic<bool> postBegun{false};
    std::thread otherProgram([&] {
        while (!postBegun)
            ::usleep(1000);
        ::usleep(5 * layout::kWriterWaitShownMs * 1000);
        other.unlock(layout::kWriterByte);
    });
    bool posted = false, timerRan = false, ranInsideThePost = false;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        ranInsideThePost = !posted;
    });
    QElapsedTimer post;
    post.start();
    postBegun = true;
    table->Append();
    table->FieldByName("TCD")->SetAsString(QStringLiteral("B01"));
    table->Post();
    posted = true;
    const qint64 waited = post.elapsed();
    otherProgram.join();
    ASSERT_GE(waited, layout::kWriterWaitShownMs) << "the post did not wait for the other program";
    EXPECT_TRUE(zev::test::cameTrue([&] { processEvents(); return timerRan; }, "the timer run"));
    EXPECT_FALSE(ranInsideThePost);
    EXPECT_EQ(stored(tmp.path(), QStringLiteral("B01"), QStringLiteral("TCD")), QStringLiteral("B01"));
}
