/*
 * Builds and runs a tabbed window for backup, for exchanging slip data between a server and
 * numbered clients, and for deleting data. The constructor creates the tables and pages once, with
 * the tables still closed. Each show then opens the tables, applies the settings file and keeps
 * the tables open only if an exchange page is in front. Changing page opens or closes them by the
 * same rule, and hiding or destroying the window closes them. The machine's role, read from
 * "PCID", decides which of the two exchange pages can be seen.
 */
#include "core/UOthFrm.h"

#include "core/UMenFrm.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/sys/WriteFailure.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/UStringGrid.h"
#include "core/util/FuncData.h"

#include <QDir>
#include <QFileInfo>

using namespace zev;

TOthFrm *OthFrm = nullptr;

namespace {

// These strings are matched against the settings file, so their half-width kana must stay exactly
// as written. The last three are also the values "FirstPage" is compared with.
const QString kSection = QStringLiteral("その他ﾌｫｰﾑ");
const QString kBackup = QStringLiteral("ﾊﾞｯｸｱｯﾌﾟ");
const QString kServer = QStringLiteral("分散Server");
const QString kClient = QStringLiteral("分散Client");

// "Server", or "Client" and a number 1 to 10: the only roles the exchange knows.
bool validPcId(const QString &id)
{
    if (id == QStringLiteral("Server"))
        return true;
    if (!id.startsWith(QStringLiteral("Client")))
        return false;
    const QString digits = id.mid(6);
    bool ok = false;
    const int n = digits.toInt(&ok);
    // Comparing with the number written back refuses spellings toInt accepts: "Client01" gives 1,
    // but "01" is not "1". "Client11" fails the range, and a bare "Client" fails the conversion.
    return ok && n >= 1 && n <= 10 && digits == QString::number(n);
}

} // namespace

// buildFrame goes first because it creates the tables and the sheets the pages consist of.
TOthFrm::TOthFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("OthFrm"), QStringLiteral("Q7OthFrm.ini"))
{
    OthFrm = this;
    setWindowTitle(QStringLiteral("その他"));
    resize(800, 600);
    IniGT1 = new TIniGT(this, QStringLiteral("IniGT1"), QStringLiteral("Q7OthFrm.ini"));
    buildFrame();
    buildBackupPage();
    buildClientPage();
    buildServerPage();
    buildDeletionPage();
    OnKeyPress = [this](QObject *, QChar &key) { formKeyPress(key); };
}

// The global is cleared only if it still points here, so destroying an older window leaves a newer
// one's pointer alone.
TOthFrm::~TOthFrm()
{
    CloseScreenTables();
    if (OthFrm == this)
        OthFrm = nullptr;
}

void TOthFrm::buildFrame()
{
    auto table = [this](const QString &name, const QString &file) {
        auto *t = new db::TTable(this);
        t->setObjectName(name);
        t->SetDatabaseName(QStringLiteral("ZEV"));
        t->SetTableName(file);
        return t;
    };
    auto source = [this](const QString &name, db::TDataSet *set) {
        auto *s = new db::TDataSource(this);
        s->setObjectName(name);
        s->SetDataSet(set);
        return s;
    };
    Table1 = table(QStringLiteral("Table1"), QStringLiteral("q72udhdt.DB"));
    DataSource1 = source(QStringLiteral("DataSource1"), Table1);
    Table2 = table(QStringLiteral("Table2"), QStringLiteral("q72udmdt.DB"));
    // Index, master source and master field together make Table2 a detail of Table1: it holds just
    // the rows whose DID equals that of Table1's current record.
    Table2->SetIndexName(QStringLiteral("DID"));
    Table2->SetMasterSource(DataSource1);
    Table2->SetMasterFields(QStringLiteral("DID"));
    DataSource2 = source(QStringLiteral("DataSource2"), Table2);
    Table3 = table(QStringLiteral("Table3"), QStringLiteral("Clientudh.DB"));
    DataSource3 = source(QStringLiteral("DataSource3"), Table3);
    Table4 = table(QStringLiteral("Table4"), QStringLiteral("Clientudm.DB"));
    DataSource4 = source(QStringLiteral("DataSource4"), Table4);
    Table5 = table(QStringLiteral("Table5"), QStringLiteral("q71tokdt.DB"));
    Table6 = table(QStringLiteral("Table6"), QStringLiteral("q71shndt.DB"));
    Table7 = table(QStringLiteral("Table7"), QStringLiteral("Clienttok.DB"));
    Table8 = table(QStringLiteral("Table8"), QStringLiteral("Clientshn.DB"));
    // The two deletion tables start without a file name and are not in the list OpenScreenTables
    // opens, though CloseScreenTables does close them.
    TDelH = table(QStringLiteral("TDelH"), QString());
    SDelH = source(QStringLiteral("SDelH"), TDelH);
    TDelM = table(QStringLiteral("TDelM"), QString());
    SDelM = source(QStringLiteral("SDelM"), TDelM);
    Query1 = new db::TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("ZEV"));
    BatchMove1 = new db::TBatchMove(this);
    BatchMove1->setObjectName(QStringLiteral("BatchMove1"));
    BatchMove2 = new db::TBatchMove(this);
    BatchMove2->setObjectName(QStringLiteral("BatchMove2"));

    PageControl1 = new ui::TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetBounds(0, 0, 800, 540);
    PageControl1->SetAlign(ui::TAlign::alClient);
    OthBak = new ui::TTabSheet(PageControl1, QStringLiteral("OthBak"), kBackup);
    OthCli = new ui::TTabSheet(PageControl1, QStringLiteral("OthCli"), QStringLiteral("分散入力ﾃﾞｰﾀ(Client)"));
    OthSer = new ui::TTabSheet(PageControl1, QStringLiteral("OthSer"), QStringLiteral("分散入力ﾃﾞｰﾀ(Server)"));
    OthDel = new ui::TTabSheet(PageControl1, QStringLiteral("OthDel"), QStringLiteral("ﾃﾞｰﾀ削除"));
    // Assigned after the sheets exist, so that adding them cannot run the handler during building.
    PageControl1->OnChange = [this](QObject *) { PageControl1Change(); };

    SpeedButton1 = new ui::TSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("終了(&Q)"));
    SpeedButton1->SetBounds(680, 545, 100, 40);
    SpeedButton1->SetAlign(ui::TAlign::alBottom);
    SpeedButton1->OnClick = [this](QObject *) { Close(); };
}

QTabWidget *TOthFrm::Pages() const
{
    return PageControl1;
}

// "C:/data" becomes "C:/data/", while a name already ending in "/" comes back unchanged. An empty
// name becomes "/", so a caller has to test for empty beforehand.
QString TOthFrm::GetDirectoryName(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString TOthFrm::writeFailureText(const QString &targetFile, const std::exception &e)
{
    // The engine's own text may be the system's English one ("unable to open database file")
    // when the target is what fails: then the target's problem is the message.
    const QString problem = sys::folderWriteProblem(QFileInfo(targetFile).absolutePath());
    return problem.isEmpty() ? QString::fromUtf8(e.what()) : problem;
}

// Empty when there is no menu or session, which callers must allow for.
QString TOthFrm::DataDir() const
{
    return MenFrm && MenFrm->Session1 ? MenFrm->Session1->NetFileDir() : QString();
}

// Can be called repeatedly, since open tables are skipped. Each table has its own try, so one that
// fails does not keep the later ones from opening.
void TOthFrm::OpenScreenTables()
{
    const QString session = MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString();
    for (db::TTable *t : {Table1, Table2, Table3, Table4, Table5, Table6, Table7, Table8}) {
        if (t->Active() || t->TableName().isEmpty())
            continue;
        t->SetSessionName(session);
        try {
            t->Open();
        } catch (const std::exception &) {
            // A missing exchange table stays closed; the operation that needs it reports it.
        }
    }
}

void TOthFrm::CloseScreenTables()
{
    // Details come before their masters, as with Table2 before Table1, so no detail is left
    // following a closed master.
    for (db::TTable *t : {Table2, Table1, Table4, Table3, Table5, Table6, Table7, Table8, TDelM, TDelH})
        if (t && t->Active())
            t->Close();
}

// FormShow needs the tables open whatever the page, so they are closed again only afterwards, once
// the start page is settled. Qt also sends this event when a minimised window is restored, so the
// whole sequence must bear repeating.
void TOthFrm::showEvent(QShowEvent *e)
{
    FormShow();
    ModuleWindow::showEvent(e);
    if (PageControl1->ActivePage() != OthSer && PageControl1->ActivePage() != OthCli)
        CloseScreenTables();
}

void TOthFrm::hideEvent(QHideEvent *e)
{
    CloseScreenTables();
    ModuleWindow::hideEvent(e);
}

// The order matters: sorting and filtering need the open tables, and the warning needs the role
// check made in readSettings.
void TOthFrm::FormShow()
{
    OpenScreenTables();
    resortExchangeTables();
    prepareBackupPage();
    if (IniGT1->exists())
        readSettings();
    if (Table1->Active())
        ClientYomiFilter();
    if (!pcIdValid_)
        ui::ShowWarning(settingsFault_);
    BuildMonthList(QDate::currentDate());
}

void TOthFrm::readSettings()
{
    resize(IniGT1->ReadInteger(kSection, QStringLiteral("Width"), 800),
           IniGT1->ReadInteger(kSection, QStringLiteral("Height"), 600));
    pcId_ = IniGT1->ReadString(kSection, QStringLiteral("PCID"), QStringLiteral("Server"));
    pcIdValid_ = validPcId(pcId_);
    settingsFault_ = pcIdValid_ ? QString()
                                : QStringLiteral("Q7OthFrm.ini の PCID「%1」は使えません。\n"
                                                 "Server または Client1～Client10 を指定して下さい。")
                                      .arg(pcId_);
    OthBak->SetTabVisible(IniGT1->ReadBool(kSection, QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾍﾟｰｼﾞ"), true));
    // Role and setting must both agree: with "Client3" the server page is hidden whatever its own
    // key says. The client test looks at the first six characters only, so a visible page does not
    // prove a valid number; pcIdValid_ does.
    OthSer->SetTabVisible(pcId_ == QStringLiteral("Server") && IniGT1->ReadBool(kSection, QStringLiteral("分散Serverﾍﾟｰｼﾞ"), true));
    OthCli->SetTabVisible(pcId_.left(6) == QStringLiteral("Client") && IniGT1->ReadBool(kSection, QStringLiteral("分散Clientﾍﾟｰｼﾞ"), true));
    OthBak->SetCaption(IniGT1->ReadString(kSection, QStringLiteral("ﾊﾞｯｸｱｯﾌﾟ_Caption"), kBackup));
    OthSer->SetCaption(IniGT1->ReadString(kSection, QStringLiteral("分散Server_Caption"), QStringLiteral("分散入力ﾃﾞｰﾀ(Server)")));
    OthCli->SetCaption(IniGT1->ReadString(kSection, QStringLiteral("分散Client_Caption"), QStringLiteral("分散入力ﾃﾞｰﾀ(Client)")));
    OthBak->setProperty("HelpContext", IniGT1->ReadInteger(QStringLiteral("HELP"), QStringLiteral("ﾊﾞｯｸｱｯﾌﾟ_HelpContext"), 0));
    OthSer->setProperty("HelpContext", IniGT1->ReadInteger(QStringLiteral("HELP"), QStringLiteral("分散Server_HelpContext"), 0));
    OthCli->setProperty("HelpContext", IniGT1->ReadInteger(QStringLiteral("HELP"), QStringLiteral("分散Client_HelpContext"), 0));
    readExchangeDefaults();
    // Comes last because it relies on the tab visibility set above.
    chooseStartPage();
}

void TOthFrm::chooseStartPage()
{
    if (MenFrm && MenFrm->StartPageNo != 0)
        return; // the module window opens on the menu's page
    // Read three times with different defaults: without the key the last visible one wins.
    const struct {
        const QString &name;
        ui::TTabSheet *page;
    } choices[] = {{kBackup, OthBak}, {kServer, OthSer}, {kClient, OthCli}};
    for (const auto &c : choices) {
        // With "Client3" and no key, the backup page is activated first and the client page then
        // replaces it. A key naming a hidden page matches nothing, and the current page stays.
        if (IniGT1->ReadString(kSection, QStringLiteral("FirstPage"), c.name) == c.name && c.page->TabVisible())
            PageControl1->SetActivePage(c.page);
    }
}

// Moving between the two exchange pages leaves open tables open but sorts them again.
void TOthFrm::PageControl1Change()
{
    ui::TTabSheet *page = PageControl1->ActivePage();
    if (page == OthSer || page == OthCli) {
        OpenScreenTables();
        resortExchangeTables();
    } else {
        CloseScreenTables();
    }
}

void TOthFrm::FurtherCode(const QString &typed)
{
    // Only all-lower or all-upper case matches; "Wvk" does nothing.
    if (typed == QStringLiteral("wvk") || typed == QStringLiteral("WVK"))
        ShowConversionPanel();
}

void TOthFrm::formKeyPress(QChar &key)
{
    if (key != QChar(u'\r'))
        return;
    // Enter: in the conversion grid the next cell as Tab; elsewhere the next control.
    if (StringGrid1 && StringGrid1->hasFocus()) {
        // With 4 columns, 1 of them fixed, Enter in column 3 goes to column 1 of the next row. In
        // the last cell of the last row the cursor stays put.
        const int col = StringGrid1->Col(), row = StringGrid1->CurrentRow();
        if (col + 1 < StringGrid1->ColCount())
            StringGrid1->setCurrentCell(row, col + 1);
        else if (row + 1 < StringGrid1->RowCount())
            StringGrid1->setCurrentCell(row + 1, StringGrid1->FixedCols());
    } else {
        SelectNext(nullptr, true);
    }
    // The emptied key marks Enter as used, even when the cursor did not move.
    key = QChar();
}
