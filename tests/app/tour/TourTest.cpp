// The tour: a fresh demo data folder with nothing but the shipped settings files and layouts,
// the program started as a user starts it, and every module of the menu opened from its
// button. In each window every picker, search list and selection dialog is opened and must
// show titled columns, rows where the demo has data, and every button inside the dialog;
// every print and list button prints onto the recording printer and must give a document of
// at least one page without a message. It runs on a folder of files and on a schema of a
// database server. ZEV_TOUR_SHOTS=DIR saves a picture of every window and dialog the tour
// opens (scripts/tour, on the folder of files).
#include "app/StartUp.h"
#include "core/ModuleRoutes.h"
#include "core/UMenFrm.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/UDatKky.h"
#include "core/data/UDatSei.h"
#include "masters/UDaiFrm.h"
#include "masters/UTorFrm.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/printer/UPrinter.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SystemFolder.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UForm.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "closing/USeiFrm.h"
#include "print/UAteFrm.h"
#include "print/UPrtDlg.h"
#include "slips/UInpFrm.h"
#include "support/PgCluster.h"
#include "support/TempFolder.h"
#include "tools/DemoHistory.h"
#include "tools/DemoOpenItems.h"
#include "tools/DemoPayments.h"
#include "TourPlan.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>

using namespace zev;
using namespace zev::tour;

namespace {

std::function<void(ui::TForm &)> slipTab(int index)
{
    // Both handlers are called by hand around the switch: the first while the old tab is still
    // active, the second once the new one is. The index is the tab's position, 0 to 3 for 受注, 売上,
    // 仕入 and 生産.
    return [index](ui::TForm &f) {
        auto &slips = dynamic_cast<TInpFrm &>(f);
        bool allow = true;
        slips.PageControl1Changing(slips.PageControl1, allow);
        slips.PageControl1->SetActivePage(slips.PageControl1->Page(index));
        slips.PageControl1Change(slips.PageControl1);
    };
}

// Every press of the tour, by module window, in order. Label sheets run from the current
// record on, so the tour goes to the first record before each, as a user would. The
// construction page (工事台帳, 工事一覧) is shown only for the construction trade.
Plan tourPlan()
{
    // The keys are the form names that the menu's routes give, and tourModules looks the presses
    // up by them. The map's own order has no effect, since the windows are opened in the order of
    // the menu's buttons; within a window the vector's order counts.
    Plan plan;
    // On each tab the lookups and prints come first and 新規伝票 after them, because a new slip takes
    // the place of the one they work on; the partner is looked up on the new slip. The price
    // search needs its term typed before the button is pressed. Where several layouts are listed,
    // a print from one of them is enough.
    plan["InpFrm"] = {
        {"受注: 受注", Kind::Setup, slipTab(0)},
        {"受注: 自社担当", Kind::Picker, click("SpeedButton7")},
        {"受注: 摘要", Kind::Picker, click("SpeedButton8")},
        {"受注: 備考", Kind::Picker, click("SpeedButton9")},
        {"受注: 商品", Kind::Picker, click("SpeedButton10")},
        {"受注: 伝票検索", Kind::Picker, click("SpeedButton4")},
        {"受注: 単価検索", Kind::Setup, typeInto("Edit38", "ボールペン")},
        {"受注: 単価検索", Kind::Picker, click("SpeedButton67")},
        {"受注: 伝票印刷", Kind::Print, click("SpeedButton64"), {490}},
        {"受注: 新規伝票", Kind::Setup, click("SpeedButton3")},
        {"受注: 得意先", Kind::Picker, click("SpeedButton5")},
        {"売上: 売上", Kind::Setup, slipTab(1)},
        {"売上: 出荷先", Kind::Picker, click("SpeedButton23")},
        {"売上: 自社担当", Kind::Picker, click("SpeedButton20")},
        {"売上: 備考", Kind::Picker, click("SpeedButton19")},
        {"売上: 摘要", Kind::Picker, click("SpeedButton21")},
        {"売上: 商品", Kind::Picker, click("SpeedButton24")},
        {"売上: 伝票検索", Kind::Picker, click("SpeedButton14")},
        {"売上: 単価検索", Kind::Setup, typeInto("Edit37", "ボールペン")},
        {"売上: 単価検索", Kind::Picker, click("SpeedButton65")},
        {"売上: 伝票印刷", Kind::Print, click("SpeedButton1"), {10}},
        {"売上: 伝票印刷②", Kind::Print, click("SpeedButton56"), {10, 11}},
        {"売上: 送状印刷", Kind::Print, click("SpeedButton46"), {510, 511, 512, 513}},
        {"売上: ﾗﾍﾞﾙ印刷", Kind::Print, click("SpeedButton62"), {520}},
        {"売上: 新規伝票", Kind::Setup, click("SpeedButton17")},
        {"売上: 得意先", Kind::Picker, click("SpeedButton22")},
        {"売上: 受注残", Kind::Picker, click("SpeedButton26")},
        {"仕入: 仕入", Kind::Setup, slipTab(2)},
        {"仕入: 自社担当", Kind::Picker, click("SpeedButton34")},
        {"仕入: 備考", Kind::Picker, click("SpeedButton33")},
        {"仕入: 摘要", Kind::Picker, click("SpeedButton35")},
        {"仕入: 商品", Kind::Picker, click("SpeedButton39")},
        {"仕入: 伝票検索", Kind::Picker, click("SpeedButton28")},
        {"仕入: 伝票印刷", Kind::Print, click("SpeedButton2"), {20, 21}},
        {"仕入: 新規伝票", Kind::Setup, click("SpeedButton31")},
        {"仕入: 仕入先", Kind::Picker, click("SpeedButton37")},
        {"生産: 生産", Kind::Setup, slipTab(3)},
        {"生産: 自社担当", Kind::Picker, click("SpeedButton53")},
        {"生産: 備考", Kind::Picker, click("SpeedButton52")},
        {"生産: 摘要", Kind::Picker, click("SpeedButton54")},
        {"生産: 商品", Kind::Picker, click("SpeedButton50")},
        {"生産: 伝票検索", Kind::Picker, click("SpeedButton47")},
        {"生産: 生産日報 印刷", Kind::Print, click("SpeedButton49"), {30, 32}},
        {"生産: 新規伝票", Kind::Setup, click("SpeedButton59")},
        {"生産: 得意先", Kind::Picker, click("SpeedButton55")},
    };
    // Both prints stand before 新規伝票, while the window still shows the slip it had, and the
    // customer lookup comes after it.
    plan["MitFrm"] = {
        {"自社担当", Kind::Picker, click("SpeedButton9")},
        {"備考", Kind::Picker, click("SpeedButton10")},
        {"摘要", Kind::Picker, click("SpeedButton11")},
        {"商品", Kind::Picker, click("SpeedButton12")},
        {"伝票検索", Kind::Picker, click("SpeedButton4")},
        {"見積印刷", Kind::Print, click("SpeedButton6"), {240}},
        {"見積一覧印刷", Kind::Print, click("SpeedButton14"), {250}},
        {"新規伝票", Kind::Setup, click("SpeedButton7")},
        {"得意先", Kind::Picker, click("SpeedButton8")},
    };
    // One button prints the list of all four partner kinds, so the kind chosen just before decides
    // the layout: 220 to 223. The plan then returns to 得意先 for the customer list, whose own prints
    // are inner presses made while that window is open.
    plan["TorFrm"] = {
        {"得意先: 検索", Kind::Picker, click("SpeedButton2")},
        {"得意先: 相手先一覧印刷", Kind::Print, click("SpeedButton26"), {220}},
        {"外注先", Kind::Setup, click("SpeedButton7")},
        {"外注先: 相手先一覧印刷", Kind::Print, click("SpeedButton26"), {221}},
        {"仕入先", Kind::Setup, click("SpeedButton8")},
        {"仕入先: 相手先一覧印刷", Kind::Print, click("SpeedButton26"), {222}},
        {"出荷先", Kind::Setup, click("SpeedButton9")},
        {"出荷先: 相手先一覧印刷", Kind::Print, click("SpeedButton26"), {223}},
        {"得意先", Kind::Setup, click("SpeedButton6")},
        {"得意先: 顧客管理", Kind::Setup, click("SpeedButton39")},
        {"得意先: 顧客管理 一覧表示", Kind::Window, click("SpeedButton40"), {},
         {{"顧客一覧", Kind::Print, click("SpeedButton27"), {350}},
          {"先頭", Kind::Setup, [](ui::TForm &list) {
               // The list window is reached only as a plain form, so its data set is found through
               // its grid. Without a grid or data source the press ends with a failure instead of
               // following a null pointer.
               auto *grid = list.findChild<ui::TDBGrid *>();
               ASSERT_TRUE(grid && grid->DataSource());
               grid->DataSource()->DataSet()->First();
           }},
          {"顧客ﾗﾍﾞﾙ", Kind::Print, click("SpeedButton37"), {360}}}},
        {"商品", Kind::Setup, [](ui::TForm &f) {
             // The product page has no button in this plan, so it is activated directly and its
             // change handler called afterwards, before the product prints that belong to it.
             auto &t = dynamic_cast<TTorFrm &>(f);
             t.PageControl1->SetActivePage(t.TorShn);
             t.PageControl1Change();
         }},
        {"商品: 商品一覧印刷", Kind::Print, click("SpeedButton27"), {230}},
        {"商品: 先頭", Kind::Setup, [](ui::TForm &) { UTorFrm::HTable->First(); }},
        {"商品: 商品ﾗﾍﾞﾙ印刷", Kind::Print, click("SpeedButton37"), {550}},
    };
    // The order is part of the check: the list is printed first, then the table goes back to its
    // first record for the labels.
    plan["KkyFrm"] = {
        {"顧客一覧", Kind::Print, click("SpeedButton12"), {370}},
        {"先頭", Kind::Setup, [](ui::TForm &) { DatKky->TTOK->First(); }},
        {"顧客ﾗﾍﾞﾙ", Kind::Print, click("SpeedButton13"), {380}},
    };
    // The second 物件 lookup is answered with OK instead of cancel, because the load and the print
    // after it need a chosen item. The first one is only looked at and cancelled.
    plan["DaiFrm"] = {
        {"物件ｺｰﾄﾞ", Kind::Picker, click("SpeedButton12")},
        {"集計", Kind::Setup, click("SpeedButton3")},
        {"集計: 印刷", Kind::Print, click("SpeedButton31"), {390}},
        {"物件ごと", Kind::Setup, [](ui::TForm &f) {
             auto &d = dynamic_cast<TDaiFrm &>(f);
             d.PageControl1->SetActivePage(d.TabSheet2);
             d.PageControl1->OnChange(d.PageControl1);
         }},
        {"物件", Kind::Picker, click("SpeedButton6"), {}, {}, true},
        {"物件: 読込み", Kind::Setup, click("SpeedButton7")},
        {"物件: 印刷", Kind::Print, click("SpeedButton8"), {400}},
    };
    // The slip kind, the period and the form are set before the print, which may use one of four
    // layouts. The shipping list is a window of its own, so its print is an inner press.
    plan["AteFrm"] = {
        {"売上伝票: 選択なし、この二週間", Kind::Setup, [](ui::TForm &f) {
             auto &labels = dynamic_cast<TAteFrm &>(f);
             labels.RadioGroup2->SetItemIndex(0);
             // From fourteen days ago to today, 15 days with both ends.
             labels.DateTimePicker1->SetDate(zev::Date() - 14);
             labels.DateTimePicker2->SetDate(zev::Date());
         }},
        {"売上伝票: 送り状", Kind::Setup, chooseRadio("RadioGroup1", 0)},
        {"売上伝票: 印刷", Kind::Print, click("SpeedButton10"), {260, 261, 262, 263}},
        {"出荷一覧", Kind::Window, click("SpeedButton11"), {}, {{"印刷", Kind::Print, click("SpeedButton10"), {420}}}},
    };
    // The page is passed as a pointer to member, because the plan is built before a billing window
    // exists; the press applies it to the window it is given.
    const auto billingPage = [](ui::TTabSheet *TSeiFrm::*page) {
        return [page](ui::TForm &f) {
            auto &b = dynamic_cast<TSeiFrm &>(f);
            b.PageControl1->SetActivePage(b.*page);
            b.PageControl1Change();
        };
    };
    // Within each page the date is set first, then the list is loaded, then printed. The loads are
    // Setup presses, so their rows aren't looked at; an empty load shows up as a print without a
    // page.
    plan["SeiFrm"] = {
        {"請求書: 担当者ｺｰﾄﾞ", Kind::Picker, click("SpeedButton25")},
        {"請求書: 末締め、転送ﾓｰﾄﾞで読込み、元帳", Kind::Setup, [](ui::TForm &f) {
             auto &b = dynamic_cast<TSeiFrm &>(f);
             // The closing day goes through the data set with Edit and Post, and the exit handler
             // runs only after the Post, so that it finds the stored value. 99 is the closing day
             // of the 末締め customers.
             DatSei->TSSL->Edit();
             DatSei->TSSL->FieldByName(QStringLiteral("SME"))->SetAsInteger(99); // as typed into 締切日
             DatSei->TSSL->Post();
             b.DBEdit15Exit();
             b.CheckBox1->SetChecked(true); // a change of mode clears a read: the mode comes first
             // The read comes after the closing day and the mode, and the ledger button after the
             // read. The transfer window opened by the next press relies on all of this.
             b.BitBtn1->click();
             b.SpeedButton15->Click();
         }},
        {"請求書: 仕訳ﾃﾞｰﾀ転送", Kind::Window, click("SpeedButton10")},
        {"売掛一覧", Kind::Setup, billingPage(&TSeiFrm::SeiUkk)},
        {"売掛一覧: 今月", Kind::Setup, [](ui::TForm &f) {
             auto &b = dynamic_cast<TSeiFrm &>(f);
             b.DateTimePicker5->SetDate(zev::Date());
             b.DateTimePicker5Exit();
         }},
        {"売掛一覧: 読込み", Kind::Setup, click("BitBtn2")},
        {"売掛一覧: 印刷", Kind::Print, click("SpeedButton20"), {430}},
        {"売上粗利", Kind::Setup, billingPage(&TSeiFrm::SeiUar)},
        {"売上粗利: 担当者ｺｰﾄﾞ", Kind::Picker, click("SpeedButton29")},
        {"売上粗利: 今月", Kind::Setup, [](ui::TForm &f) {
             auto &b = dynamic_cast<TSeiFrm &>(f);
             b.DateTimePicker10->SetDate(zev::Date());
             b.DateTimePicker10Exit();
         }},
        {"売上粗利: 読込み", Kind::Setup, click("BitBtn3")},
        {"売上粗利: 印刷", Kind::Print, click("SpeedButton27"), {500}},
    };
    // These two windows have plans of their own. The reconciliation plan is left out here, because
    // under invoice type 1 its window is not on the menu; the second test runs it alone.
    plan["KanFrm"] = reportsPlan();
    plan["SihFrm"] = paymentsPlan();
    return plan;
}

// The pictures of the tour, when asked for.
class Shots {
public:
    // The variable is read once, when the fixture is made. If it is unset the folder stays empty
    // and take() does nothing.
    Shots() : folder_(qEnvironmentVariable("ZEV_TOUR_SHOTS")) {}
    void take(QWidget &w, const QString &what)
    {
        if (folder_.isEmpty())
            return;
        QDir().mkpath(folder_);
        // The number keeps the pictures in the order of the tour when sorted by name, and keeps
        // apart two presses with the same label. The first one becomes 001-menu.png.
        QString name = QStringLiteral("%1-%2").arg(++count_, 3, 10, QLatin1Char('0')).arg(what);
        // Each run of slashes, colons and spaces becomes one underscore, so that the label can be
        // a file name: "InpFrm / 受注: 商品" ends up as "InpFrm_受注_商品".
        name.replace(QRegularExpression(QStringLiteral("[/: ]+")), QStringLiteral("_"));
        w.grab().save(QDir(folder_).filePath(name + QStringLiteral(".png")));
    }

private:
    QString folder_;
    static inline int count_ = 0; // both tests of a run number on
};

// The tour on a folder of files and on a schema of a database server.
enum class Storage { SQLite, PostgreSQL };

// GoogleTest makes a new fixture for each test and storage, so folders, records and lists start
// empty each time. What lives outside it, such as the printer, the folder settings and the print
// dialog's switches, is set in SetUp and put back in TearDown.
class Tour : public ::testing::TestWithParam<Storage> {
protected:
    void SetUp() override
    {
        // Both spellings are listed because file names can be case-sensitive. The settings are
        // copied into a temporary folder, so that what the program writes there leaves the shipped
        // files alone. If the copy fails, the test body does not run.
        ASSERT_TRUE(program.copyFiles(QStringLiteral(ZEV_DATA_DIR), {QStringLiteral("*.ini"), QStringLiteral("*.INI")}));
        sys::setProgramFolder(program.path());
        sys::setSystemFolder(program.path());
        data::DataFolderOptions o;
        o.demo = true;
        o.layoutFolder = QStringLiteral(ZEV_DATA_DIR "/layouts");
        // The demo folder a user gets from the data-folder tool: the firm, its payments, its
        // settled open items and its closing history.
        QString folder = data.path();
        // For the server the location of a scratch schema takes the place of the path, and the
        // same building steps run on it. The fixture holds the schema, so it lasts until after
        // TearDown has closed the program's objects.
        if (GetParam() == Storage::PostgreSQL) {
            ZEV_REQUIRE_PG_CLUSTER(cluster);
            schema = std::make_unique<test::ScratchSchema>(*cluster, QStringLiteral("tour"));
            folder = schema->location();
        }
        ASSERT_TRUE(data::buildDataFolder(folder, o).demoWritten);
        // The demo is dated from the current day, as are the periods the presses pick; with a
        // fixed date the lists would run empty as time passes. The program is pointed at the
        // folder only when all of this has been written.
        tools::addDemoPayments(folder, QDate::currentDate());
        tools::settleDemoOpenItems(folder);
        tools::addDemoHistory(folder, QDate::currentDate());
        app::configureDataFolder(folder);

        auto recorder = std::make_unique<printer::RecordingDevice>();
        // The plain pointer is taken before the ownership moves to the printer. It is good for
        // reading the jobs until TearDown replaces the devices.
        rec = recorder.get();
        std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
        devices.push_back(std::move(recorder));
        printer::Printer().SetDevices(std::move(devices), 0);
        // Both switches are static and outlive a test: the first is cleared of what an earlier
        // print may have left, the second is given back in TearDown.
        TPrtDlg::SetPrintAbort(false);
        TPrtDlg::SetViewerCheck([] { return false; });
    }
    // The program started on the shipped settings, the menu's invoice type set as given.
    void start(int billingType)
    {
        // The type has to be in the settings before the menu is created and shown. The same number
        // must go to tourModules, which uses it to find the window behind each button.
        ini::IniFile(QStringLiteral("Q7MenFrm.ini")).WriteInteger(QStringLiteral("NETDIR"), QStringLiteral("請求ﾀｲﾌﾟ"), billingType);
        ASSERT_TRUE(app::createLongLivedObjects());
        ASSERT_TRUE(app::showMainMenu());
        shots.take(*MenFrm, QStringLiteral("menu"));
    }
    void TearDown() override
    {
        // The program's objects go first, while the printer and the folders they may use are still
        // in place. After the devices are replaced, rec must not be used any more.
        app::destroyLongLivedObjects();
        TPrtDlg::SetViewerCheck({});
        printer::Printer().SetDevices({});
        sys::setSystemFolder(QString());
        sys::setProgramFolder(QString());
    }

    // The layout number of a recorded job, from its title "ZEV:<no>-<page>/<pages>".
    static int layoutOf(const printer::RecordedJob &job)
    {
        // "ZEV:141-2/3" gives "141-2/3" after the colon, then "141" before the hyphen, so 141. A
        // title without a colon gives an empty text and so 0, the number the plans use for
        // pictures.
        return job.title.section(QLatin1Char(':'), 1).section(QLatin1Char('-'), 0, 0).toInt();
    }

    // A picker, search list or selection dialog: titled columns, rows, buttons inside.
    void checkDialog(ui::TForm &dialog, const std::string &where, bool needsGrid)
    {
        // The picture is taken before the checks, so that a dialog that fails them can be looked
        // at.
        shots.take(dialog, QString::fromStdString(where));
        const QRect inside(QPoint(0, 0), dialog.size());
        for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>()) {
            // Visibility is asked relative to the dialog, which leaves out buttons on hidden pages
            // and panels. Buttons without a text are passed over too.
            if (!b->isVisibleTo(&dialog) || b->text().isEmpty())
                continue;
            // A button may sit in a nested panel, so its corner is first mapped to the dialog. The
            // whole rectangle must fit: in a dialog 400 wide, a button 60 wide at x = 350 reaches
            // 409, beyond the last column 399, and fails.
            const QRect r(b->mapTo(&dialog, QPoint(0, 0)), b->size());
            EXPECT_TRUE(inside.contains(r)) << where << ": button " << b->text().toStdString() << " outside "
                                            << dialog.width() << "x" << dialog.height();
        }
        // Of several visible grids the one with the largest area is taken as the list. The rows of
        // the smaller ones aren't checked.
        ui::TDBGrid *grid = nullptr;
        for (ui::TDBGrid *g : dialog.findChildren<ui::TDBGrid *>())
            if (g->isVisibleTo(&dialog) && (!grid || g->width() * g->height() > grid->width() * grid->height()))
                grid = g;
        // A picker without a list fails; another dialog may do without one, and its check ends
        // here.
        if (!grid) {
            EXPECT_FALSE(needsGrid) << where << ": no list in " << dialog.objectName().toStdString();
            return;
        }
        // One column with both a title and a width is enough. A titled column of width 0 can't be
        // seen and does not count.
        bool titled = false;
        for (int i = 0; i < grid->ColumnCount(); ++i)
            titled = titled || (!grid->Column(i)->TitleCaption().isEmpty() && grid->Column(i)->Width() > 0);
        EXPECT_TRUE(titled) << where << ": no titled column";
        // A grid without a data source, or with a closed or empty set, ends in the same failed
        // expectation, and a null pointer is not followed.
        db::TDataSet *rows = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
        EXPECT_TRUE(rows && rows->Active() && !rows->IsEmpty()) << where << ": no rows";
    }

    // A window after a load: its picture, and rows in its largest list shown.
    void look(ui::TForm &window, const std::string &where, bool needsRows)
    {
        // Pending events are handled first, so that the picture shows the window after the load
        // and not before its repaint.
        QCoreApplication::processEvents();
        shots.take(window, QString::fromStdString(where));
        ui::TDBGrid *grid = nullptr;
        for (ui::TDBGrid *g : window.findChildren<ui::TDBGrid *>())
            if (g->isVisibleTo(&window) && (!grid || g->width() * g->height() > grid->width() * grid->height()))
                grid = g;
        // Unlike checkDialog, this needs a visible grid in any case; needsRows only decides
        // whether it may be empty.
        ASSERT_TRUE(grid) << where << ": no list shown";
        if (!needsRows)
            return;
        db::TDataSet *rows = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
        EXPECT_TRUE(rows && rows->Active() && !rows->IsEmpty()) << where << ": no rows in " << grid->objectName().toStdString();
    }

    // One press: the dialog it opens is checked (pickers), answered with OK (print dialog)
    // or closed; the document it prints is checked.
    void run(ui::TForm &window, const Press &p, const QString &module)
    {
        const std::string where = (module + QStringLiteral(" / ") + QString::fromUtf8(p.what)).toStdString();
        // Messages and jobs pile up over the whole test. The counts taken here mark where this
        // press begins, so that earlier ones are not held against it.
        const size_t messagesBefore = ui.messages().size();
        const size_t jobsBefore = rec->jobs().size();
        bool dialogShown = false;
        // The answer has to be in place before the press, because a modal dialog keeps the press
        // from returning until it is closed. "*" takes whichever form comes up, so the dialog's
        // name need not be known.
        if (p.kind != Kind::Setup && p.kind != Kind::Look) {
            ui.onModal(QStringLiteral("*"), [&](ui::TForm &dialog) {
                dialogShown = true;
                // The print dialog is known by its address and answered through its own OK button,
                // so that the dialog's click code runs. It gets a picture but no check of its
                // contents.
                if (p.kind == Kind::Print && &dialog == PrtDlg) {
                    shots.take(dialog, QString::fromStdString(where));
                    PrtDlg->OKBtn->click();
                    return;
                }
                // Here the button first opens a dialog of its own, which is checked without asking
                // for a list and then accepted. Without the flag it would be handled below and
                // cancelled, and the press would end without a page.
                if (p.kind == Kind::Print && p.accept) {
                    checkDialog(dialog, where, false);
                    dialog.SetModalResult(ui::mrOk);
                    return;
                }
                checkDialog(dialog, where, p.kind == Kind::Picker);
                // The inner presses run while this window is still open, through the same
                // function, with the outer label added to the path in their messages. They set up
                // their own answers for the dialogs they open.
                for (const Press &in : p.inside)
                    run(dialog, in, module + QStringLiteral(" / ") + QString::fromUtf8(p.what));
                dialog.SetModalResult(p.accept ? ui::mrOk : ui::mrCancel);
            });
        }
        // When this returns, the dialog has been answered and closed, so what the handler noted in
        // dialogShown can be read below.
        p.press(window);
        if (p.empty)
            emptyInDemo << QString::fromStdString(where);
        if (p.kind == Kind::Look)
            look(window, where, !p.empty);
        // Without a `says` every message is a failure. With one, only the first message of the
        // press is excused, and only if it contains that text; a second message fails even if it
        // reads the same. If the expected message does not come, that is no failure here.
        for (size_t i = messagesBefore; i < ui.messages().size(); ++i) {
            const QString &text = ui.messages()[i].text;
            if (!p.says || i != messagesBefore || !text.contains(QString::fromUtf8(p.says)))
                ADD_FAILURE() << where << ": message " << text.toStdString();
        }
        // Nothing opened, so the answer for "*" is still waiting. Left there it would take the
        // dialog of a later press, with references to variables of this call that are gone by
        // then.
        if (p.kind != Kind::Setup && p.kind != Kind::Look && !dialogShown) {
            if (!p.empty)
                ADD_FAILURE() << where << ": nothing opened (shown before: "
                              << ui.modalRuns().join(u' ').right(60).toStdString() << ", beeps " << ui.beeps() << ")";
            // The unused script goes; what went wrong before stays.
            for (const QString &problem : ui.problems())
                if (!problem.startsWith(QStringLiteral("script for modal form * ")))
                    problems << problem;
            // Clearing drops everything the scripted screen has noted, which is why the other
            // problems are saved just before and why this comes after the messages were checked.
            ui.clear();
        }
        if (p.kind == Kind::Print) {
            // A set, so that a document of several jobs from one layout gives one line in the
            // final list.
            QSet<int> printed;
            for (size_t j = jobsBefore; j < rec->jobs().size(); ++j) {
                const printer::RecordedJob &job = rec->jobs()[j];
                // Each new job is checked, also for presses without demo data. With {10, 11} a job
                // titled "ZEV:11-1/1" passes and is listed as 11, while one from layout 20 fails.
                // A job without pages is checked but does not count as printed.
                EXPECT_TRUE(p.layouts.contains(layoutOf(job))) << where << ": printed layout " << layoutOf(job);
                if (!job.pages.empty())
                    printed.insert(layoutOf(job));
            }
            EXPECT_TRUE(!printed.isEmpty() || p.empty) << where << ": no page printed";
            for (int layout : printed)
                pressed.push_back({module, QString::fromUtf8(p.what), layout});
        }
    }

    // Opens the window of every module button of the menu (or only those of the plan) and
    // makes the presses of its plan.
    void tourModules(const Plan &plan, bool onlyPlanned, int billingType)
    {
        QSet<QString> seen;
        // The buttons are numbered from 1 to 20, and the same number picks the button's event and,
        // further down, the button to click.
        for (int n = 1; n <= 20; ++n) {
            const QString module = MenFrm->ButtonEvent()[size_t(n)];
            const menu::ModuleRoute *route = menu::findModuleRoute(module, billingType);
            // A button without a route is passed over, and so is one whose form was already opened
            // by another button. With onlyPlanned the windows outside the plan are left closed.
            if (!route || seen.contains(route->formName) || (onlyPlanned && !plan.count(route->formName)))
                continue;
            seen.insert(route->formName);
            bool opened = false;
            // The answer waits under the form's own name, so another form does not set `opened`.
            // All presses of the window run inside this handler, while the click on the menu is
            // still in progress. A window without a plan is only pictured and closed.
            ui.onModal(route->formName, [&](ui::TForm &window) {
                opened = true;
                shots.take(window, route->formName);
                const auto it = plan.find(route->formName);
                if (it != plan.end())
                    for (const Press &p : it->second)
                        run(window, p, route->formName);
                window.SetModalResult(ui::mrCancel);
            });
            // Returns after the window has been closed by the handler's result, so `opened` is
            // final on the next line.
            MenFrm->CuteButtonClick(MenFrm->CuteButton[size_t(n)]);
            EXPECT_TRUE(opened) << module.toStdString();
            modules << route->formName;
        }
    }

    // What was printed: (module, button, layout).
    void printed() const
    {
        // One line for each layout a press printed, then the presses marked as having no demo
        // data, so that what the tour did not check stays visible in the output.
        for (const Printed &p : pressed)
            std::printf("%-8s %-40s %4d\n", p.module.toUtf8().constData(), p.button.toUtf8().constData(), p.layout);
        for (const QString &where : emptyInDemo)
            std::printf("no demo data: %s\n", where.toUtf8().constData());
    }

    // Members are destroyed in reverse order, so the two folders go last, after the schema and the
    // scripted screen.
    test::TempFolder program, data;
    std::unique_ptr<test::ScratchSchema> schema;
    ui::testing::ScriptedUi ui;
    // Not owned: the printer holds the device, and the pointer is for reading its jobs.
    printer::RecordingDevice *rec = nullptr;
    Shots shots;
    struct Printed {
        QString module, button;
        int layout;
    };
    std::vector<Printed> pressed;
    QStringList emptyInDemo;
    QStringList problems; // the scripted screen's problems before it was cleared
    // The forms whose buttons were pressed, in the menu's order; the tests compare them with their
    // plans.
    QStringList modules;
};

TEST_P(Tour, EveryModuleWindowPickerAndPrintWorksOnTheShippedSettings)
{
    start(1);
    const Plan plan = tourPlan();
    // With onlyPlanned false, the windows without a plan are opened too, so each routed form must
    // at least come up.
    tourModules(plan, false, 1);
    // Every window of the plan was on the menu.
    for (const auto &[form, presses] : plan)
        EXPECT_TRUE(modules.contains(form)) << form.toStdString();
    printed();
    // The screen's list holds only what came after the last clear, so it is added to the problems
    // saved by run() before the check.
    problems << ui.problems();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// Invoice type 2 puts the reconciliation window in the billing window's place on the menu.
TEST_P(Tour, TheReconciliationWindowOfInvoiceType2WorksOnTheShippedSettings)
{
    start(2);
    const Plan plan = {{QStringLiteral("SeiFrm2"), reconciliationPlan()}};
    // The type given here matches the one given to start(), so the route looked up and the window
    // the menu opens are the same. Only the planned window is opened, since the other test covers
    // the rest.
    tourModules(plan, true, 2);
    // Compares the whole list, so the window must have been opened exactly once and no other with
    // it.
    EXPECT_EQ(modules, QStringList{QStringLiteral("SeiFrm2")});
    printed();
    problems << ui.problems();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// Two tests on two storages make four runs. The name function replaces the default numbers, so
// each test ends in /SQLite or /PostgreSQL and can be filtered by it.
INSTANTIATE_TEST_SUITE_P(, Tour, ::testing::Values(Storage::SQLite, Storage::PostgreSQL),
                         [](const ::testing::TestParamInfo<Storage> &info) {
                             return std::string(info.param == Storage::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
