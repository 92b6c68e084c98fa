// The exchange pages: a client sends its sales slips on a removable disk and takes the masters
// the server prepared for it; the server takes the slips in and writes each client the
// customers and products not yet sent to it. Disk files are standalone copies of one table.
#include "core/UOthFrm.h"

#include "platform/ui/Events.h"
#include "core/UMenFrm.h"
#include "core/data/SequenceNumbers.h"
#include "core/data/UDatUri.h"
#include "core/util/Func.h"
#include "core/util/FuncData.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/UIniGT.h"
#include "platform/sys/WindowsPath.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UDriveComboBox.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UProgressBar.h"
#include "platform/ui/USpeedButton.h"

#include <QDir>
#include <QFileInfo>
#include <QRect>

#include <functional>

using namespace zev;

namespace {


// One grid column: the field name in Latin-1, the heading in UTF-16 and the width. The order of
// the entries in kSlipColumns is the order of the columns on screen.
struct ColumnSpec {
    const char *field;
    const char16_t *title;
    int width;
};
const ColumnSpec kSlipColumns[] = {{"DNO", u"伝No.", 60},  {"DTE", u"日付", 80},    {"TCD", u"ｺｰﾄﾞ", 70},
                                   {"TNA", u"得意先", 160}, {"DUK", u"売上", 80},    {"DSZ", u"消費税", 70},
                                   {"DGK", u"伝票計", 80},  {"TEK", u"摘要", 120},   {"BIK", u"備考", 120}};

// Both exchange grids get their columns here, so the client and the server page show slips alike.
// They are read only and serve for viewing.
void addSlipColumns(ui::TDBGrid *grid)
{
    for (const ColumnSpec &c : kSlipColumns) {
        ui::TColumn *col = grid->AddColumn(QString::fromLatin1(c.field));
        col->SetTitleCaption(QString::fromUtf16(c.title));
        col->SetWidth(c.width);
    }
    grid->SetReadOnly(true);
}

// The range pickers and edits of one page.
struct RangeControls {
    // clientRange and serverRange fill this struct by position. Neighbouring members have the same
    // type, so a changed order would still compile and swap the ends of a range.
    ui::TDateTimePicker *from;
    ui::TDateTimePicker *to;
    ui::TEdit *codeFrom;
    ui::TEdit *codeTo;
    ui::TEdit *numberFrom;
    ui::TEdit *numberTo;
};

// The controls both exchange pages have: the range, the drive, the progress bar and the grid
// of slips. Page k (0 client, 1 server) numbers them as the form does: pickers 1-2 or 3-4,
// edits 2-5 or 6-9, drive combo, bar and grid 1 or 2.
struct ExchangeControls {
    RangeControls range;
    ui::TDriveComboBox *drive;
    ui::TProgressBar *bar;
    ui::TDBGrid *grid;
};

// Creates the shared part of a page and hands back the pointers, which the caller must store in
// the form's members. The labels are not returned, as nothing needs them later.
ExchangeControls buildExchangeControls(QWidget *page, int k, const QString &driveCaption, db::TDataSource *slips)
{
    auto label = [page](int left, int top, const QString &text) {
        auto *l = new ui::TLabel(page, {}, text);
        l->SetBounds(left, top + 4, 70, 20);
    };
    auto picker = [page](int n, int left) {
        auto *p = new ui::TDateTimePicker(page, QStringLiteral("DateTimePicker%1").arg(n));
        p->SetBounds(left, 8, 110, 24);
        p->SetQDate(QDate::currentDate());
        return p;
    };
    auto edit = [page](int n, int left, int top, const QString &text) {
        auto *e = new ui::TEdit(page, QStringLiteral("Edit%1").arg(n));
        e->SetBounds(left, top, 110, 24);
        e->SetText(text);
        return e;
    };
    ExchangeControls c{};
    label(8, 8, QStringLiteral("日    付"));
    c.range.from = picker(1 + 2 * k, 90);
    c.range.to = picker(2 + 2 * k, 210);
    label(8, 36, QStringLiteral("得意先ｺｰﾄﾞ"));
    // These texts are starting values that readExchangeDefaults overwrites. The asterisk sorts
    // before digits and letters, so as a lower bound it lets ordinary codes through.
    c.range.codeFrom = edit(2 + 4 * k, 90, 36, QStringLiteral("*"));
    c.range.codeTo = edit(3 + 4 * k, 210, 36, QStringLiteral("ZZZZZZZZZZ"));
    label(8, 64, QStringLiteral("伝 票 No."));
    c.range.numberFrom = edit(4 + 4 * k, 90, 64, QStringLiteral("0"));
    c.range.numberTo = edit(5 + 4 * k, 210, 64, QStringLiteral("999999"));
    label(340, 8, driveCaption);
    c.drive = new ui::TDriveComboBox(page, QStringLiteral("ShDriveComboBox%1").arg(k + 1));
    c.drive->SetBounds(410, 8, 80, 24);
    c.drive->SetDrive(u'A');
    c.bar = new ui::TProgressBar(page, QStringLiteral("ProgressBar%1").arg(k + 1));
    c.bar->SetBounds(8, 100, 762, 18);
    c.grid = new ui::TDBGrid(page, QStringLiteral("DBGrid%1").arg(k + 1));
    c.grid->SetBounds(8, 122, 762, 360);
    addSlipColumns(c.grid);
    c.grid->SetDataSource(slips);
    return c;
}

// Wraps a handler without parameters for OnClick and drops the sender. The handlers passed in
// capture the form, so the form has to outlive the button's clicks.
ui::TSpeedButton *addButton(QWidget *page, const QString &name, const QString &caption, QRect bounds, std::function<void()> click)
{
    auto *b = new ui::TSpeedButton(page, name, caption);
    b->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    b->OnClick = [click = std::move(click)](QObject *) { click(); };
    return b;
}

// "Today", "MtFirst", "MtEnd" or a date written yyyy/mm/dd; anything the picker cannot take is today.
QDate rangeDate(const QString &text, const QDate &today)
{
    // A missing setting arrives here as an empty text and is treated like "Today". The three words
    // are compared exactly, with upper and lower case distinguished.
    if (text.isEmpty() || text == QStringLiteral("Today"))
        return today;
    if (text == QStringLiteral("MtFirst"))
        return Func::FirstDayOfMonth(today);
    if (text == QStringLiteral("MtEnd"))
        return Func::LastDayOfMonth(today);
    // The length is tested first because text[4] needs at least five characters. A text such as
    // 2024/02/30 has its slash in place but is no real date, so it ends up as today.
    if (text.size() > 4 && text[4] == u'/') {
        const QDate d = QDate::fromString(text, TOthFrm::DateFormat);
        if (d.isValid())
            return d;
    }
    return today;
}

// Loads one page from its section of the settings, with a default for each key. Today is read
// once, so both date pickers start from the same day even around midnight.
void readRange(const ini::IniFile &ini, const QString &section, const RangeControls &r, ui::TDriveComboBox *drive)
{
    const QString letter = ini.ReadString(section, QStringLiteral("DefaultDrive"), QStringLiteral("A"));
    // A key that is present but blank gives an empty text, from which no first character could be
    // taken; drive A is used then.
    drive->SetDrive(letter.isEmpty() ? QChar(u'A') : letter[0]);
    const QDate today = QDate::currentDate();
    r.from->SetQDate(rangeDate(ini.ReadString(section, QStringLiteral("Date_From"), QString()), today));
    r.to->SetQDate(rangeDate(ini.ReadString(section, QStringLiteral("Date_To"), QString()), today));
    r.codeFrom->SetText(ini.ReadString(section, QStringLiteral("COD_From"), QStringLiteral("*")));
    r.codeTo->SetText(ini.ReadString(section, QStringLiteral("COD_To"), QStringLiteral("ZZZZZZ")));
    r.numberFrom->SetText(QString::number(ini.ReadInteger(section, QStringLiteral("DNO_From"), 0)));
    r.numberTo->SetText(QString::number(ini.ReadInteger(section, QStringLiteral("DNO_To"), 999999)));
}

// Date, customer code and slip number ranges joined by "and"; the upper code is followed by
// the highest two-byte character, so codes that begin with it are in.
void applyRange(db::TDataSet *set, const RangeControls &r)
{
    const QString top = QStringLiteral("TOP");
    Func::SetRangeFilter(set, QStringLiteral("DTE"), r.from->AsQDate().toString(TOthFrm::DateFormat),
                         r.to->AsQDate().toString(TOthFrm::DateFormat), top, 1, 0, 1);
    // With 12 as the upper code, 1234 would sort above a plain 12 and drop out. Against 12
    // followed by this character it sorts below and stays in.
    Func::SetRangeFilter(set, QStringLiteral("TCD"), r.codeFrom->Text(),
                         r.codeTo->Text() + sjis::decode(QByteArray("\xFC\x4B")), top, 1, 1, 1);
    // The slip number bounds are handed over as typed; they are not checked here for being
    // numbers.
    Func::SetRangeFilter(set, QStringLiteral("DNO"), r.numberFrom->Text(), r.numberTo->Text(), top, 2, 1, 1);
}

// Replaces the previous progress handler. BatchMove1 is used from both pages, so this must be
// called before each new use or progress would appear on the other page's bar.
void reportTo(ui::TProgressBar *bar, db::TBatchMove *move)
{
    move->OnProgress = [bar](qint64 done, qint64 total) {
        // An empty source reports a total of 0, which is raised to 1 so that the bar keeps a valid
        // range.
        bar->SetMax(int(std::max<qint64>(1, total)));
        bar->SetPosition(int(done));
        ui::ProcessMessages();
    };
}

QString tablePath(const QString &folder, const QString &file)
{
    return QDir(folder).filePath(file);
}

// Copies every field but MID from the source's current record into the target's record
// being inserted, field by field in field order.
void copyFields(db::TDataSet *source, db::TDataSet *target)
{
    // Fields are matched by position, not by name, so both tables need the same field order. If
    // one has more fields, the surplus at its end is left alone.
    const int n = std::min(source->FieldCount(), target->FieldCount());
    for (int i = 0; i < n; ++i) {
        db::TField *to = target->Fields(i);
        // MID is left for the caller to set. DID, in contrast, is copied and must be overwritten
        // afterwards where the record is to get a new number.
        if (to->FieldName().compare(QStringLiteral("MID"), Qt::CaseInsensitive) == 0)
            continue;
        to->SetValue(source->Fields(i)->Value());
    }
}

} // namespace

// The range controls of the two pages, kept beside the form's named components.
static RangeControls clientRange(TOthFrm &f)
{
    // Hands out the controls, not their contents, so applyRange reads what is entered at the
    // moment it is called.
    return {f.DateTimePicker1, f.DateTimePicker2, f.Edit2, f.Edit3, f.Edit4, f.Edit5};
}
static RangeControls serverRange(TOthFrm &f)
{
    return {f.DateTimePicker3, f.DateTimePicker4, f.Edit6, f.Edit7, f.Edit8, f.Edit9};
}

// Stores each returned control in the form member of its own number. clientRange gathers them
// again from these members, so this has to run before readExchangeDefaults or ClientYomiFilter.
void TOthFrm::buildClientPage()
{
    const ExchangeControls c = buildExchangeControls(OthCli, 0, QStringLiteral("出 力 先"), DataSource1);
    DateTimePicker1 = c.range.from;
    DateTimePicker2 = c.range.to;
    Edit2 = c.range.codeFrom;
    Edit3 = c.range.codeTo;
    Edit4 = c.range.numberFrom;
    Edit5 = c.range.numberTo;
    ShDriveComboBox1 = c.drive;
    ProgressBar1 = c.bar;
    DBGrid1 = c.grid;
    SpeedButton4 = addButton(OthCli, QStringLiteral("SpeedButton4"), QStringLiteral("範囲設定"), {340, 64, 150, 28},
                             [this] { SpeedButton4Click(); });
    SpeedButton5 = addButton(OthCli, QStringLiteral("SpeedButton5"), QStringLiteral("売上ﾃﾞｰﾀの出力開始→"), {500, 8, 270, 40},
                             [this] { SpeedButton5Click(); });
    SpeedButton6 = addButton(OthCli, QStringLiteral("SpeedButton6"), QStringLiteral("→ﾏｽﾀｰﾃﾞｰﾀの更新開始"), {500, 52, 270, 40},
                             [this] { SpeedButton6Click(); });
}

// The counterpart of buildClientPage with page number 1 and the exchange headers of DataSource3 in
// the grid. serverRange depends on the members set here.
void TOthFrm::buildServerPage()
{
    const ExchangeControls c = buildExchangeControls(OthSer, 1, QStringLiteral("取 込 元"), DataSource3);
    DateTimePicker3 = c.range.from;
    DateTimePicker4 = c.range.to;
    Edit6 = c.range.codeFrom;
    Edit7 = c.range.codeTo;
    Edit8 = c.range.numberFrom;
    Edit9 = c.range.numberTo;
    ShDriveComboBox2 = c.drive;
    ProgressBar2 = c.bar;
    DBGrid2 = c.grid;
    SpeedButton7 = addButton(OthSer, QStringLiteral("SpeedButton7"), QStringLiteral("F/Dﾃﾞｰﾀ表示"), {340, 64, 150, 28},
                             [this] { SpeedButton7Click(); });
    SpeedButton8 = addButton(OthSer, QStringLiteral("SpeedButton8"), QStringLiteral("→売上ﾃﾞｰﾀの取込開始"), {500, 8, 270, 28},
                             [this] { SpeedButton8Click(); });
    SpeedButton9 = addButton(OthSer, QStringLiteral("SpeedButton9"), QStringLiteral("ｻ^-ﾊﾞｰﾏｽﾀｰﾃﾞｰﾀ全て更新済みにする"),
                             {500, 38, 270, 28}, [this] { SpeedButton9Click(); });
    SpeedButton11 = addButton(OthSer, QStringLiteral("SpeedButton11"), QStringLiteral("ﾏｽﾀｰﾃﾞｰﾀの書込み開始→"),
                              {500, 68, 270, 28}, [this] { SpeedButton11Click(); });
}

// Both pages must have been built, since the controls are written to without a null test.
void TOthFrm::readExchangeDefaults()
{
    readRange(*IniGT1, QStringLiteral("分散Client"), clientRange(*this), ShDriveComboBox1);
    readRange(*IniGT1, QStringLiteral("分散Server"), serverRange(*this), ShDriveComboBox2);
}

// Restricts the station's own sales headers, Table1, while ServerYomiFilter does the same for the
// exchange headers in Table3.
void TOthFrm::ClientYomiFilter()
{
    applyRange(Table1, clientRange(*this));
}

void TOthFrm::ServerYomiFilter()
{
    applyRange(Table3, serverRange(*this));
}

// Drive A and UdhClient1.DB give A:\UdhClient1.DB, which localPath then turns into the path the
// program opens.
QString TOthFrm::diskFile(ui::TDriveComboBox *drive, const QString &name) const
{
    return sys::localPath(QString(drive->Drive()) + QStringLiteral(":\\") + name);
}

// A station whose id does not begin with Client sends its slips under the name Client1.
// SpeedButton6Click does not use this fallback and leaves such a station's masters alone.
QString TOthFrm::clientId() const
{
    return pcId_.startsWith(QStringLiteral("Client")) ? pcId_ : QStringLiteral("Client1");
}

// Returns true when the caller has to stop; the message has been shown by then, so the callers
// simply return.
bool TOthFrm::refusedForPcId()
{
    if (pcIdValid_)
        return false;
    ui::Beep();
    ui::ShowError(settingsFault_);
    return true;
}

// Appends a copy of the source's current record, with a new key if keyField names one. With "*" no
// key is drawn and the copied values stand. The target remains on the new record, from which
// SpeedButton8Click reads the new DID.
void TOthFrm::RecordCopy(db::TDataSet *source, db::TTable *target, const QString &keyField)
{
    QVariant key;
    // The next key is determined before Append, while the target is not yet holding a half-filled
    // record.
    if (keyField != QStringLiteral("*"))
        Func::NextFieldValue(target, keyField, key);
    target->Append();
    copyFields(source, target);
    // Must follow copyFields, which has just put the source's own key into this field.
    if (keyField != QStringLiteral("*"))
        target->FieldByName(keyField)->SetValue(key);
    target->Post();
}

void TOthFrm::SpeedButton4Click()
{
    if (!Table1->Active())
        OpenScreenTables();
    ClientYomiFilter();
    DBGrid1->SetFocus();
}

// Works in two stages: the slips in range go into local exchange files, then those files are
// copied to the disk. An error in the first stage therefore leaves the disk as it was.
void TOthFrm::SpeedButton5Click()
{
    if (refusedForPcId())
        return;
    QString failedFile;
    QString error;
    try {
        if (!Table1->Active())
            OpenScreenTables();
        ClientYomiFilter();
        // The copy makes both exchange files anew, so they are closed and freed of link and index
        // first. Table4 comes first because it can be linked to Table3 as its detail.
        for (db::TTable *t : {Table4, Table3}) {
            t->Close();
            t->SetMasterSource(nullptr);
            t->SetMasterFields(QString());
            t->SetIndexName(QString());
        }
        reportTo(ProgressBar1, BatchMove1);
        BatchMove1->SetSource(Table1);
        BatchMove1->SetDestination(Table3);
        BatchMove1->SetMode(db::batCopy);
        BatchMove1->Execute();

        // The lines of the first slip make the file anew, the others are appended.
        reportTo(ProgressBar1, BatchMove2);
        BatchMove2->SetSource(Table2);
        BatchMove2->SetDestination(Table4);
        BatchMove2->SetMode(db::batCopy);
        // Table2 follows Table1 and holds the lines of the current slip, so moving Table1 selects
        // what the next Execute copies. The mode changes to append after the first slip; staying
        // with batCopy would keep just the last slip's lines.
        Table1->First();
        BatchMove2->Execute();
        BatchMove2->SetMode(db::batAppend);
        for (Table1->Next(); !Table1->Eof(); Table1->Next())
            BatchMove2->Execute();
        Table1->First();

        const QString id = clientId();
        // For the id Client2 the local Clientudh.DB becomes UdhClient2.DB on the disk and
        // Clientudm.DB becomes UdmClient2.DB. The server looks for these names.
        for (const auto &[file, disk] : {std::pair{QStringLiteral("Clientudh.DB"), QStringLiteral("Udh")},
                                         std::pair{QStringLiteral("Clientudm.DB"), QStringLiteral("Udm")}}) {
            // Set before each copy and cleared after the last one, so in the handler a filled name
            // means that writing to the disk failed and an empty one that the failure came
            // earlier.
            failedFile = diskFile(ShDriveComboBox1, disk + id + QStringLiteral(".DB"));
            db::copyTableFile(tablePath(DataDir(), file), failedFile);
        }
        failedFile.clear();
    } catch (const std::exception &e) {
        error = failedFile.isEmpty() ? QString::fromUtf8(e.what()) : writeFailureText(failedFile, e);
    }
    ProgressBar1->SetPosition(0);
    if (!error.isEmpty()) {
        ui::Beep();
        ui::ShowError(failedFile.isEmpty() ? error : QStringLiteral("%1 に書き込めません!\n%2").arg(failedFile, error));
    }
}

// Brings a client's slips from the disk into the local exchange files and shows them. The sales
// files are not changed; that is left to SpeedButton8Click.
void TOthFrm::SpeedButton7Click()
{
    if (refusedForPcId())
        return;
    // Both tables are closed, the lines first, because the files beneath them are about to be
    // replaced.
    Table4->Close();
    Table3->Close();
    int client = 0;
    // The lowest number wins: with UdhClient3.DB and UdhClient5.DB on the disk, client 3 is shown.
    for (int n = 1; n <= 10 && client == 0; ++n)
        if (QFileInfo::exists(diskFile(ShDriveComboBox2, QStringLiteral("UdhClient%1.DB").arg(n))))
            client = n;
    if (client == 0)
        return;
    const QString headers = diskFile(ShDriveComboBox2, QStringLiteral("UdhClient%1.DB").arg(client));
    const QString lines = diskFile(ShDriveComboBox2, QStringLiteral("UdmClient%1.DB").arg(client));
    // Headers without their line file are not taken over. The method ends before copying, and the
    // exchange tables stay closed.
    if (!QFileInfo::exists(lines))
        return;
    try {
        for (db::TTable *t : {Table4, Table3}) {
            t->SetMasterSource(nullptr);
            t->SetMasterFields(QString());
            t->SetIndexName(QString());
        }
        db::copyTableFile(headers, tablePath(DataDir(), QStringLiteral("Clientudh.DB")));
        db::copyTableFile(lines, tablePath(DataDir(), QStringLiteral("Clientudm.DB")));
        OpenScreenTables();
        // The lines must be sorted and linked before they can follow the headers in Table3. The
        // range filter comes last, once the copied files are open.
        resortExchangeTables();
        ServerYomiFilter();
    } catch (const std::exception &e) {
        ui::Beep();
        ui::ShowError(QString::fromUtf8(e.what()));
    }
}

// Orders headers and lines by DID and then links them. SpeedButton8Click depends on that link, as
// it takes whatever lines Table4 shows for the current header.
void TOthFrm::resortExchangeTables()
{
    for (db::TTable *t : {Table3, Table4}) {
        if (!t->Active())
            continue;
        t->SetMasterSource(nullptr);
        Func::SortTableByField(t, QStringLiteral("ZEV"), QStringLiteral("DID"), QStringLiteral("IDX"), QStringLiteral("TOP"), 0,
                               Query1);
    }
    // The exchange lines follow the exchange header by DID once they are ordered by it.
    if (Table4->Active() && Table4->IndexName().compare(QStringLiteral("IDX"), Qt::CaseInsensitive) == 0) {
        Table4->SetMasterSource(DataSource3);
        Table4->SetMasterFields(QStringLiteral("DID"));
    }
}

// Takes each slip in with its lines as one transaction. The first failure ends the run, but slips
// committed before it stay, and a second run passes over them because they are found by date,
// customer and number.
void TOthFrm::SpeedButton8Click()
{
    if (refusedForPcId())
        return;
    if (!Table3->Active() || !Table4->Active()) {
        OpenScreenTables();
        resortExchangeTables();
    }
    if (!Table3->Active() || !Table1->Active() || !Table2->Active()) {
        ui::Beep();
        ui::ShowError(QStringLiteral("売上ﾃﾞｰﾀの取込みに必要なﾃｰﾌﾞﾙを開けません!"));
        return;
    }
    // Without its filter Table1 shows slips outside the client page's range too. Otherwise the
    // search below could miss an existing slip and take it in twice.
    Table1->SetFiltered(false);
    // Table2 is detached from Table1 while lines are appended, and it is linked again after the
    // loop.
    Table2->SetMasterSource(nullptr);
    Table2->SetMasterFields(QString());
    ProgressBar2->SetMax(std::max(1, Table3->RecordCount()));
    ProgressBar2->SetPosition(0);
    importedSlips_ = 0;
    int attempted = 0;
    QString failure;
    for (Table3->First(); !Table3->Eof(); Table3->Next()) {
        // These three values identify a slip across stations. DID cannot, because the copy gets a
        // new one on being taken in.
        const QVariant date = Table3->FieldByName(QStringLiteral("DTE"))->Value();
        const QVariant customer = Table3->FieldByName(QStringLiteral("TCD"))->Value();
        const QVariant number = Table3->FieldByName(QStringLiteral("DNO"))->Value();
        ProgressBar2->StepBy(1);
        ui::ProcessMessages();
        // A slip already here (same date, customer and number) was taken in before.
        if (Table1->Locate(QStringLiteral("DTE;TCD;DNO"), {date, customer, number}))
            continue;
        // Counts the slips for which a write is tried, not those passed over as present, whereas
        // importedSlips_ rises only after a commit.
        ++attempted;
        db::TTransaction tx({Table1, Table2});
        try {
            RecordCopy(Table3, Table1, QStringLiteral("DID"));
            // The server's new number ties the lines to the header. If the client's slip had DID 5
            // and gets 812 here, Table4 still supplies the lines of 5 and each is stored with 812.
            const QVariant did = Table1->FieldByName(QStringLiteral("DID"))->Value();
            for (Table4->First(); !Table4->Eof(); Table4->Next()) {
                Table2->Append();
                copyFields(Table4, Table2);
                // copyFields has just brought over the client's DID, so this assignment has to
                // come after it.
                Table2->FieldByName(QStringLiteral("DID"))->SetValue(did);
                // Imported lines are numbered here, in the client's order.
                Table2->FieldByName(QStringLiteral("MID"))->SetValue(double(nextSequenceNumber(QStringLiteral("売上明細"))));
                Table2->Post();
            }
            // Raises an error in the chosen slip after its lines are written and before the
            // commit, so it takes the same path as a real write failure. With the value 3, two new
            // slips stay and the third is undone.
            if (attempted == FailImportAtSlip)
                throw db::EDatabaseError(QStringLiteral("書き込みに失敗しました"));
            tx.Commit();
            ++importedSlips_;
        } catch (const std::exception &e) {
            // A record still being entered is dropped before the rollback, so that neither table
            // remains in insert state when the transaction is undone.
            if (Table1->State() != db::dsBrowse)
                Table1->Cancel();
            if (Table2->State() != db::dsBrowse)
                Table2->Cancel();
            tx.Rollback();
            failure = QStringLiteral("売上ﾃﾞｰﾀの取込みを中止しました!\n日付 %1  得意先 %2  伝票No. %3\n%4")
                          .arg(Table3->FieldByName(QStringLiteral("DTE"))->AsString(), customer.toString(),
                               Table3->FieldByName(QStringLiteral("DNO"))->AsString(), QString::fromUtf8(e.what()));
            break;
        }
    }
    // Runs after success and failure alike, so the client page again sees the lines of the current
    // slip.
    Table2->SetIndexName(QStringLiteral("DID"));
    Table2->SetMasterSource(DataSource1);
    Table2->SetMasterFields(QStringLiteral("DID"));
    for (db::TTable *t : {Table1, Table2, Table3, Table4})
        if (t->Active())
            t->Refresh();
    // This module need not exist. If it does, its own tables on slips are refreshed so that they
    // show the new records.
    if (DatUri) {
        for (db::TTable *t : {DatUri->TUDH, DatUri->TUDM})
            if (t && t->Active())
                t->Refresh();
    }
    ProgressBar2->SetPosition(0);
    if (!failure.isEmpty()) {
        ui::Beep();
        ui::ShowError(failure);
    }
}

// Marks all customers and products as sent to clients 1 to 10 without writing a disk.
// exportMasterFile picks records by an empty mark, so none is left for it until a mark is empty
// again.
void TOthFrm::SpeedButton9Click()
{
    if (refusedForPcId())
        return;
    QStringList sets;
    // The pieces are joined to CLT1 = '*', CLT2 = '*' and so on up to CLT10. The statement has no
    // condition and so covers the whole file.
    for (int n = 1; n <= 10; ++n)
        sets << QStringLiteral("CLT%1 = '*'").arg(n);
    try {
        for (const QString &file : {QStringLiteral("q71tokdt.DB"), QStringLiteral("q71shndt.DB")}) {
            Query1->Close();
            Query1->SQL().Clear();
            Query1->SQL().Add(QStringLiteral("UPDATE \"%1\" SET %2").arg(file, sets.join(QStringLiteral(", "))));
            Query1->ExecSQL();
        }
    } catch (const std::exception &e) {
        ui::Beep();
        ui::ShowError(QString::fromUtf8(e.what()));
    }
    for (db::TTable *t : {Table5, Table6})
        if (t->Active())
            t->Refresh();
}

// Copies the records not yet sent to one client into an exchange file, puts that on the disk and
// then marks them. The marks come last, so a failed disk copy leaves the records to be sent next
// time. Returns false, with the disk untouched, if there is nothing to send.
bool TOthFrm::exportMasterFile(db::TTable *master, db::TTable *exchange, const QString &diskName, int client)
{
    const QString flag = QStringLiteral("CLT%1").arg(client);
    // The key follows from which table object is passed: Table5 is searched by customer code, any
    // other by product code.
    const QString key = master == Table5 ? QStringLiteral("TCD") : QStringLiteral("HCD");
    master->SetFilter(QStringLiteral("(%1=Null)").arg(flag));
    master->SetFiltered(true);
    const bool any = !master->IsEmpty();
    if (any) {
        exchange->Close();
        exchange->SetIndexName(QString());
        reportTo(ProgressBar2, BatchMove1);
        BatchMove1->SetSource(master);
        BatchMove1->SetDestination(exchange);
        BatchMove1->SetMode(db::batCopy);
        BatchMove1->Execute();
    }
    // The filter has to go before the marking below. Under it, a record would drop out of view as
    // soon as its mark was posted.
    master->SetFiltered(false);
    master->SetFilter(QString());
    if (!any)
        return false;
    const QString target = diskFile(ShDriveComboBox2, diskName);
    try {
        db::copyTableFile(tablePath(DataDir(), exchange->TableName()), target);
    } catch (const std::exception &e) {
        throw db::EDatabaseError(QStringLiteral("%1 に書き込めません!\n%2").arg(target, writeFailureText(target, e)));
    }
    // Only what went onto the disk counts as sent, all of it or none.
    if (!exchange->Active())
        exchange->Open();
    db::TTransaction tx({master});
    // The walk goes over the exchange file, not the master, so a record added to the master after
    // the copy is not marked as sent. A code that has vanished from the master is passed over.
    for (exchange->First(); !exchange->Eof(); exchange->Next()) {
        if (!master->Locate(key, exchange->FieldByName(key)->Value()))
            continue;
        master->Edit();
        master->FieldByName(flag)->SetAsString(QStringLiteral("*"));
        master->Post();
    }
    tx.Commit();
    return true;
}

void TOthFrm::SpeedButton11Click()
{
    if (refusedForPcId())
        return;
    int client = 0;
    // The client's number is taken from the disk itself: a file of any of the three kinds is
    // enough, and the lowest number found is used.
    for (int n = 1; n <= 10 && client == 0; ++n) {
        for (const QString &prefix : {QStringLiteral("UdhClient"), QStringLiteral("ShnClient"), QStringLiteral("TokClient")})
            if (QFileInfo::exists(diskFile(ShDriveComboBox2, prefix + QString::number(n) + QStringLiteral(".DB"))))
                client = n;
    }
    if (client == 0) {
        ui::Beep();
        ui::ShowMessage(QStringLiteral("ｸﾗｲｱﾝﾄ番号が、ありません!"));
        ProgressBar2->SetPosition(0);
        return;
    }
    try {
        OpenScreenTables();
        // Each call commits its own marks. If the products fail after the customers went through,
        // the customers stay on the disk and count as sent.
        exportMasterFile(Table5, Table7, QStringLiteral("TokClient%1.DB").arg(client), client);
        exportMasterFile(Table6, Table8, QStringLiteral("ShnClient%1.DB").arg(client), client);
    } catch (const std::exception &e) {
        // An error during the copy can leave exportMasterFile with the filter still on, which
        // would hide the records already sent, so both are switched off here.
        Table5->SetFiltered(false);
        Table6->SetFiltered(false);
        ui::Beep();
        ui::ShowError(QString::fromUtf8(e.what()));
    }
    ProgressBar2->SetPosition(0);
}

// Updates the station's customers and products from the files prepared for its own id. The disk
// file is first copied over the local exchange file, and the master is updated from that copy.
void TOthFrm::SpeedButton6Click()
{
    // The prefix is tested first, so a station that is not a client leaves without a message; a
    // client with a faulty id is told why.
    if (!pcId_.startsWith(QStringLiteral("Client")) || refusedForPcId())
        return;
    try {
        OpenScreenTables();
        const struct {
            db::TTable *master;
            db::TTable *exchange;
            const char *key;
            QString disk;
        } steps[] = {{Table5, Table7, "TCD", QStringLiteral("Tok") + pcId_ + QStringLiteral(".DB")},
                     {Table6, Table8, "HCD", QStringLiteral("Shn") + pcId_ + QStringLiteral(".DB")}};
        for (const auto &s : steps) {
            const QString key = QString::fromLatin1(s.key);
            // Puts the master in order of its code before the update, which matches records by
            // that code.
            Func::SortTableByField(s.master, QStringLiteral("ZEV"), key, QStringLiteral("IDX"), QStringLiteral("TOP"), 0, Query1);
            const QString disk = diskFile(ShDriveComboBox1, s.disk);
            // A missing file skips this master alone. exportMasterFile writes none when there is
            // nothing new, so a disk with just one of the two is normal.
            if (!QFileInfo::exists(disk))
                continue;
            // The exchange table is closed while its file is replaced and then sorted again, since
            // the copied file takes the place of the old one.
            s.exchange->Close();
            s.exchange->SetIndexName(QString());
            db::copyTableFile(disk, tablePath(DataDir(), s.exchange->TableName()));
            s.exchange->Open();
            Func::SortTableByField(s.exchange, QStringLiteral("ZEV"), key, QStringLiteral("IDX"), QStringLiteral("TOP"), 0, Query1);
            // A record of the same code is overwritten, a new one added; all in one transaction.
            reportTo(ProgressBar1, BatchMove1);
            BatchMove1->SetSource(s.exchange);
            BatchMove1->SetDestination(s.master);
            BatchMove1->SetMode(db::batAppendUpdate);
            BatchMove1->Execute();
        }
    } catch (const std::exception &e) {
        ui::Beep();
        ui::ShowError(QString::fromUtf8(e.what()));
    }
    // Runs after errors too and takes all four tables off the index chosen for the sort.
    for (db::TTable *t : {Table5, Table6, Table7, Table8})
        t->SetIndexName(QString());
    ProgressBar1->SetPosition(0);
}
