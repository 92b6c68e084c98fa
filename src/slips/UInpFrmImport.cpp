// Import of sales slips from comma-separated Shift-JIS files: the file into the installation's
// work table, then one new sales slip per run of rows with one slip number, by the column
// mapping of "売上_FieldSet". Unknown customers and products are registered on the way.
#include "slips/SlipImport.h"
#include "slips/UInpFrm.h"

#include "core/data/UDatUri.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/UIniGT.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UPageControl.h"
#include "slips/USelInp.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

using namespace zev;
using namespace UInpFrm;

namespace zev {

// Splits one line at commas and also at blanks outside quotes, so a value with a space in it must
// be quoted: a b gives two items, "a b" gives one. The line a, "b ""c""", gives three: a, then b
// "c", then an empty one for the comma at the end.
QStringList splitCommaText(const QString &line)
{
    QStringList out;
    // Control characters from 1 up and the plain space count as blank. The full-width space of
    // Japanese text does not, so it stays part of a value.
    const auto blank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= 0x20; };
    int i = 0;
    const int n = int(line.size());
    while (i < n && blank(line.at(i)))
        ++i;
    while (i < n) {
        QString item;
        if (line.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (line.at(i) == QLatin1Char('"')) {
                    // A doubled quote inside quotes stands for one quote character. A single one
                    // ends the item, and a missing closing quote lets the item run to the end of
                    // the line.
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += line.at(i++);
            }
        } else {
            const int start = i;
            while (i < n && !blank(line.at(i)) && line.at(i) != QLatin1Char(','))
                ++i;
            // Two commas in a row stop this scan at once and give an empty item, so the later
            // values keep their column numbers.
            item = line.mid(start, i - start);
        }
        out << item;
        while (i < n && blank(line.at(i)))
            ++i;
        if (i < n && line.at(i) == QLatin1Char(',')) {
            // A comma at the very end has an empty value after it. The loop would end without
            // adding it, and the line would be one column short.
            if (i + 1 == n)
                out << QString();
            // At least the comma is stepped over, which guarantees that the loop moves on.
            do
                ++i;
            while (i < n && blank(line.at(i)));
        }
    }
    return out;
}

// Accepts a bare table name only. Path separators, a drive colon, wildcards and ".." are refused,
// so the setting cannot point outside the database's own folder. A single dot, as in a name with
// an extension, is allowed.
bool isPlainTableName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[^/\\\\:*?\"<>|\\x00-\\x1f]+$"));
    return !name.trimmed().isEmpty() && !name.contains(QLatin1String("..")) && plain.match(name).hasMatch();
}

} // namespace zev

namespace {

// One item of the mapping: work field, file column, kind, target field and, optionally, an
// operator with an operand. Missing parts read as empty. A column that is not a number reads as 0
// and so matches no column, as these count from 1.
struct MappingItem {
    QStringList parts;
    QString source() const { return parts.value(0); }
    int column() const { return parts.value(1).toInt(); }
    QString kind() const { return parts.value(2); }
    QString target() const { return parts.value(3); }
};

const QString kSection = QStringLiteral("売上_FieldSet");
const QString kSlipNumber = QStringLiteral("伝票番号");

// The mapping of "売上_FieldSet"; an item of fewer than two parts names itself in the error.
std::vector<MappingItem> readMapping(TIniGT *ini)
{
    std::vector<MappingItem> items;
    const int count = ini->ReadInteger(kSection, QStringLiteral("FieldCount"), 0);
    for (int i = 0; i < count; ++i) {
        // The items are numbered from 0 to FieldCount - 1. A gap in the numbering reads as an
        // empty text, splits into no parts and raises the error below.
        MappingItem item{splitCommaText(ini->ReadString(kSection, QString::number(i), QString()))};
        if (item.parts.size() < 2)
            throw ERecError(QStringLiteral("[%1] の項目 %2 が正しくありません（項目名と列番号が必要です）。").arg(kSection).arg(i));
        items.push_back(item);
    }
    return items;
}

// Separates the fields that need a checked number from those that take text as it is.
bool isNumeric(const db::TField *f)
{
    switch (f->DataType()) {
    case db::TFieldType::ftSmallint:
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftCurrency:
    case db::TFieldType::ftAutoInc: return true;
    default: return false;
    }
}

// Text into a field; a text the field does not take throws.
void assignText(db::TField *f, const QString &text)
{
    // A blank text for a number field is not converted to 0; it goes on to SetAsString like any
    // text.
    if (isNumeric(f) && !text.trimmed().isEmpty()) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw std::runtime_error("not a number");
        f->SetAsFloat(v);
        return;
    }
    f->SetAsString(text);
}

} // namespace

namespace {

// Closing a table never fails the import (its server may be gone).
void closeQuietly(db::TTable &t)
{
    try {
        t.Close();
    } catch (const std::exception &) {
    }
}

// A step after a slip's transaction ended that must not hide the import's report (a refresh
// of what is shown, its server gone): done when it can be.
template <class F>
void quietly(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

} // namespace

// What the steps of one import share. SpeedButton74Click owns it and hangs it on importRun_, where
// TextToDbConv adds the file lines and its notes, and DbToHMDbConv reads them and gives the whole
// report at the end.
struct TInpFrm::ImportRun {
    std::vector<MappingItem> mapping;
    std::vector<int> fileLines;     // the file line of every work row, in row order
    QStringList report;             // lines that did not go in whole
    bool customerRegistered = false, productRegistered = false;
    void note(int fileLine, const QString &what) { report << QStringLiteral("%1行目: %2").arg(fileLine).arg(what); }
};

// Runs the import from the button. Name, mapping and work table are checked before the file is
// asked for, so a wrong setting shows up at once. Then the file goes into the work table, and from
// there into slips.
void TInpFrm::SpeedButton74Click(QObject *)
{
    const QString section = QStringLiteral("Convert");
    const QString name = IniGT1->ReadString(section, QStringLiteral("CnvDB"), QString());
    ImportRun run;
    db::TTable work;
    try {
        if (!isPlainTableName(name))
            throw ERecError(QStringLiteral("変換ﾃｰﾌﾞﾙ「%1」の名前が正しくありません。").arg(name));
        run.mapping = readMapping(IniGT1);
        work.SetSessionName(MenuSessionName());
        work.SetDatabaseName(QStringLiteral("ZEV"));
        work.SetTableName(name);
        try {
            work.Open();
        } catch (const std::exception &e) {
            throw ERecError(QStringLiteral("変換ﾃｰﾌﾞﾙ「%1」を開けません。\r%2").arg(name, QString::fromUtf8(e.what())));
        }
        if (!work.FindField(kSlipNumber))
            throw ERecError(QStringLiteral("変換ﾃｰﾌﾞﾙ「%1」に項目「%2」がありません。").arg(name, kSlipNumber));
    } catch (const ERecError &e) {
        // Faults of the setup end here with their message. No file has been chosen and no record
        // has been changed by this point.
        ui::Beep();
        ui::ShowWarning(e.message());
        return;
    }
    const QString ext = IniGT1->ReadString(section, QStringLiteral("TxtExt"), QString());
    ui::FileDialogRequest request;
    request.initialDir = IniGT1->ReadString(section, QStringLiteral("TxtPath"), QString());
    request.filter = QStringLiteral("Text files (*.") + ext + QStringLiteral(")|*.") + ext;
    request.defaultExt = ext;
    QString file;
    if (ui::PromptOpenFile(request, file)) {
        // While this pointer is set, tellPartnerRefused stays quiet and lets a refusal go on as an
        // exception, so that it lands in the import's report and not in a message box in
        // mid-import.
        importRun_ = &run;
        // The run lives on this function's stack, so the pointer has to be cleared on every way
        // out, by return or by exception. The destructor does that.
        struct Forget {
            ImportRun *&r;
            ~Forget() { r = nullptr; }
        } forget{importRun_};
        try {
            work.First();
            // The work table is emptied only once a file has been chosen, so cancelling the dialog
            // leaves the rows of the previous import in place.
            while (!work.IsEmpty())
                work.Delete();
            TextToDbConv(file, &work);
        } catch (const ERecError &) {
            // These errors already carry a text meant for the user, so they go on unchanged and
            // are not wrapped in the general message below. The order of the two catches matters
            // for that.
            throw;
        } catch (const std::exception &e) {
            // Nothing of the file reached the slips: the import says so in its own words.
            ui::Beep();
            ui::ShowWarning(QStringLiteral("取り込めなかった内容があります。\r伝票は1件も取り込めませんでした（%1）")
                                .arg(QString::fromUtf8(e.what())));
            closeQuietly(work);
            return;
        }
        // The tables keep drawing: with the header's controls off its lines would not follow it.
        DbToHMDbConv(&work, DatUri->TUDH, DatUri->TUDM);
    }
    closeQuietly(work);
    ui::guarded([this] { DispH(); });
}

// Fills the work table with one row for each line of the file that is not blank. A value that does
// not fit is noted and its field left out; the row itself is still posted. Called outside an
// import, it reads the mapping itself.
void TInpFrm::TextToDbConv(const QString &FileName, db::TTable *Work)
{
    ImportRun local;
    ImportRun &run = importRun_ ? *importRun_ : local;
    if (!importRun_)
        run.mapping = readMapping(IniGT1);
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ERecError(QStringLiteral("ﾌｧｲﾙ「%1」を開けません。").arg(FileName));
    // The pair \r\n comes first in the pattern; otherwise each Windows line end would count as two
    // and the line numbers in the report would be wrong. As lines are cut before the quotes are
    // read, a quoted value cannot span two lines.
    const QStringList lines = sjis::decode(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    int lineNo = 0;
    // With TxtTitle at 1 the first line holds headings and is passed over. It still counts in the
    // line numbers reported.
    if (IniGT1->ReadInteger(QStringLiteral("Convert"), QStringLiteral("TxtTitle"), 0) == 1)
        lineNo = 1;
    int columns = -1;
    for (; lineNo < lines.size(); ++lineNo) {
        const QString &line = lines.at(lineNo);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList values = splitCommaText(line);
        // The first line read sets the number of columns. Later lines may be shorter, and then
        // only the values they have are stored; values beyond that number are ignored.
        if (columns < 0)
            columns = int(values.size());
        Work->Append();
        // All items are tried for every column, so one column of the file can fill several fields.
        for (int c = 1; c <= columns && c <= values.size(); ++c)
            for (const MappingItem &item : run.mapping) {
                if (item.column() != c)
                    continue;
                db::TField *f = Work->FindField(item.source());
                if (!f) {
                    run.note(lineNo + 1, QStringLiteral("項目「%1」がありません").arg(item.source()));
                    continue;
                }
                try {
                    assignText(f, values.at(c - 1));
                } catch (const std::exception &) {
                    run.note(lineNo + 1, QStringLiteral("「%1」は %2 に入りません").arg(values.at(c - 1), item.source()));
                }
            }
        Work->Post();
        run.fileLines.push_back(lineNo + 1);
    }
}

namespace {

// A line item of six parts: the source value, then the operator with the operand.
void applyArithmetic(db::TField *target, const db::TField *source, const QString &op, const QString &operand)
{
    // Stores source, operator, operand as a number: 1200 with "/" and "12" gives 100. An operand
    // that is no number throws; an unknown operator returns and leaves in the target what
    // applyItem put there.
    bool ok = false;
    const double by = operand.trimmed().toDouble(&ok);
    if (!ok)
        throw std::runtime_error("operand");
    double v = source->AsFloat();
    if (op == QLatin1String("/")) {
        // Checked before dividing, and thrown as domain_error so that the caller can report it in
        // words of its own.
        if (by == 0)
            throw std::domain_error("division by zero");
        v /= by;
    } else if (op == QLatin1String("*")) {
        v *= by;
    } else if (op == QLatin1String("+")) {
        v += by;
    } else if (op == QLatin1String("-")) {
        v -= by;
    } else {
        return;
    }
    if (!std::isfinite(v))
        throw std::domain_error("not finite");
    target->SetAsFloat(v);
}

// Moves one value from the work row to a header or line field. The number of parts picks the way:
// six on a line calculate, five with "+" append to the text already there, and everything else is
// a plain copy.
void applyItem(const MappingItem &item, db::TDataSet *work, db::TDataSet *record, bool line)
{
    db::TField *source = work->FieldByName(item.source());
    db::TField *target = record->FieldByName(item.target());
    const int parts = int(item.parts.size());
    const QString op = item.parts.value(4);
    if (line && parts == 6) {
        // The text goes in first and the result then replaces it, so a value that does not fit the
        // field already fails here.
        target->Clear();
        assignText(target, source->AsString());
        applyArithmetic(target, source, op, item.parts.value(5));
        return;
    }
    // This lets two columns fill one field: after an item that stored "A", an item with "+" and
    // the source "B" makes it "A B". On a line with the target still empty there is nothing to
    // append to, and the value is copied plainly.
    if (parts == 5 && op == QLatin1String("+") && (!line || !target->AsString().isEmpty())) {
        target->SetAsString(target->AsString() + QLatin1Char(' ') + source->AsString());
        return;
    }
    assignText(target, source->AsString());
}

} // namespace

// Builds one slip for each run of neighbouring rows with the same number. Each slip has its own
// transaction, so a refused one leaves those before and after it intact. Rows numbered 1, 1, 2, 1
// make three slips, as the last row does not join the first two.
void TInpFrm::DbToHMDbConv(db::TTable *Work, db::TTable *Header, db::TTable *Lines)
{
    ImportRun local;
    ImportRun &run = importRun_ ? *importRun_ : local;
    if (!importRun_)
        run.mapping = readMapping(IniGT1);
    // The calls below work on the slip and tables of the current tab, so the sales page has to be
    // in front before the first slip is begun.
    if (ActiveTab() != 1)
        PageControl1->SetActivePage(InpUri);
    db::TTable *customers = SelInp->TTOK;
    db::TTable *products = SelInp->TSHN;
    // Without filters, Locate sees every customer and product; a hidden one would be taken for
    // unknown and registered a second time.
    customers->SetFiltered(false);
    products->SetFiltered(false);
    int row = 0;
    int stored = 0, refused = 0;
    bool cut = false; // the work table could not be read to its end
    // Translates a row of the work table into its line in the file. Without recorded lines it
    // falls back to the row's own position, counted from 1.
    const auto fileLine = [&](int r) { return r < int(run.fileLines.size()) ? run.fileLines[size_t(r)] : r + 1; };
    // Reading the work table fails only when its database does (the server gone): what was
    // stored by then stays, the rest is reported as not stored.
    const auto workEnds = [&] {
        try {
            return Work->Eof();
        } catch (const std::exception &e) {
            run.report << QStringLiteral("%1行目以降: 取り込めませんでした（%2）").arg(fileLine(row)).arg(QString::fromUtf8(e.what()));
            cut = true;
            return true;
        }
    };
    quietly([&] { Work->First(); });
    while (!workEnds()) {
        const QString number = Work->FieldByName(kSlipNumber)->AsString();
        const int firstRow = row;
        QStringList slipReport;
        bool newCustomer = false, newProduct = false;
        // Every table the slip may write to belongs to the transaction, the customers and products
        // registered on the way included, so a refused slip leaves no new master records behind.
        // The others join only if they are open.
        std::vector<db::TTable *> unit{Header, Lines, customers, products};
        for (db::TTable *t : {SelInp->TZIR, PartnerTable, ProductTable})
            if (t && t->Active())
                unit.push_back(t);
        // What an event handler reports while the slip's transaction is open is said in the
        // import's report, after the transaction ended.
        ui::CollectReports handlerReports;
        // The failure that stopped the slip already stands in its own report line and is left out
        // here.
        const auto saidByHandlers = [&](const QString &failure) {
            QStringList out;
            for (const QString &text : handlerReports.texts())
                if (text != failure && !out.contains(text))
                    out << QStringLiteral("%1行目: %2").arg(fileLine(firstRow)).arg(text);
            return out;
        };
        db::TTransaction tx(unit);
        try {
            // Begins the slip inside the transaction, so that it is undone together with the rest
            // if a later step fails.
            SpeedButton3Click(this);
            Header->Edit();
            for (const MappingItem &item : run.mapping) {
                // Header items are read from the first row of the run, because the work table does
                // not move until the lines are added.
                if (item.kind() != QLatin1String("H") || item.parts.size() < 4)
                    continue;
                try {
                    applyItem(item, Work, Header, false);
                } catch (const std::exception &) {
                    // An item that does not fit is only noted. The slip goes on without that value
                    // and is still stored.
                    slipReport << QStringLiteral("%1行目: 見出し項目「%2」に入りません").arg(fileLine(row)).arg(item.target());
                }
            }
            Header->Post();
            const QString tcd = Header->FieldByName(QStringLiteral("TCD"))->AsString();
            if (tcd.isEmpty()) {
                slipReport << QStringLiteral("%1行目: 得意先ｺｰﾄﾞがありません").arg(fileLine(row));
            } else if (!customers->Locate(QStringLiteral("TCD"), tcd)) {
                // An unknown customer gets a minimal record: its code, the same code as STCD, the
                // name from the slip's header and, where the header has the field, the office.
                customers->Append();
                customers->FieldByName(QStringLiteral("TCD"))->SetAsString(tcd);
                customers->FieldByName(QStringLiteral("STCD"))->SetAsString(tcd);
                customers->FieldByName(QStringLiteral("NAM"))->SetAsString(Header->FieldByName(QStringLiteral("TNA"))->AsString());
                if (db::TField *office = Header->FindField(QStringLiteral("ZEV")))
                    customers->FieldByName(QStringLiteral("BUS"))->SetAsString(office->AsString());
                customers->Post();
                newCustomer = true;
            }
            // The slip shown with its customer: its layout's line limit applies to its lines.
            if (PartnerTable && PartnerTable->Active() && !tcd.isEmpty()) {
                // Refreshed first, so that a customer registered a moment ago through the other
                // table can be found.
                PartnerTable->Refresh();
                PartnerTable->Locate(QStringLiteral("TCD"), tcd);
            }
            DispH();
            const double did = Header->FieldByName(QStringLiteral("DID"))->AsFloat();
            // The end of the table is tested before the number is read. The row counter moves
            // together with Work->Next(), as the reported line numbers depend on both staying in
            // step.
            while (!Work->Eof() && Work->FieldByName(kSlipNumber)->AsString() == number) {
                Lines->Append();
                Lines->FieldByName(QStringLiteral("DID"))->SetAsFloat(did);
                for (const MappingItem &item : run.mapping) {
                    if (item.kind() != QLatin1String("M") || item.parts.size() < 4)
                        continue;
                    try {
                        applyItem(item, Work, Lines, true);
                    } catch (const std::domain_error &) {
                        slipReport << QStringLiteral("%1行目: 「%2」を 0 で割れません").arg(fileLine(row)).arg(item.target());
                    } catch (const std::exception &) {
                        slipReport << QStringLiteral("%1行目: 明細項目「%2」に入りません").arg(fileLine(row)).arg(item.target());
                    }
                }
                // What a new product takes from its line, read before the post moves the cursor.
                const QString hcd = Lines->FieldByName(QStringLiteral("HCD"))->AsString();
                // Field names with their values, copied by value, so they outlast the move of the
                // line table's cursor.
                std::vector<std::pair<QString, QVariant>> product;
                for (const char *f : {"NAM", "KIK", "IRI", "STK"})
                    product.emplace_back(QString::fromLatin1(f), Lines->FieldByName(QString::fromLatin1(f))->Value());
                // The unit price of the line becomes both TTK and UT1 of the new product.
                const QVariant price = Lines->FieldByName(QStringLiteral("UTK"))->Value();
                product.emplace_back(QStringLiteral("TTK"), price);
                product.emplace_back(QStringLiteral("UT1"), price);
                Lines->Post();
                if (hcd.isEmpty()) {
                    slipReport << QStringLiteral("%1行目: 商品ｺｰﾄﾞがありません").arg(fileLine(row));
                } else if (!products->Locate(QStringLiteral("HCD"), hcd)) {
                    products->Append();
                    products->FieldByName(QStringLiteral("HCD"))->SetAsString(hcd);
                    for (const auto &[field, value] : product)
                        products->FieldByName(field)->SetValue(value);
                    products->Post();
                    newProduct = true;
                }
                Work->Next();
                ++row;
            }
            // Still inside the transaction, so what it writes is stored or undone together with
            // the slip.
            SaiKeisan();
            tx.Commit();
            ++stored;
            // The notes of a slip join the report only after the commit. For a refused slip they
            // are dropped, since its one line says that nothing of it was stored.
            run.report << slipReport << saidByHandlers(QString());
            // Taken over only now: a registration that was rolled back must not be announced at
            // the end.
            run.customerRegistered = run.customerRegistered || newCustomer;
            run.productRegistered = run.productRegistered || newProduct;
        } catch (const std::exception &e) {
            // The slip goes whole or not at all: undone first, then reported; the import goes
            // on with the next number.
            const QString why = QString::fromUtf8(e.what());
            // Pending edits are dropped before the rollback, so that no table is left in edit
            // state with values that no longer belong to anything. Each table is handled on its
            // own, so a failure in one does not keep the others from being reset.
            for (db::TTable *t : unit)
                quietly([t] {
                    if (t->State() == db::dsEdit || t->State() == db::dsInsert)
                        t->Cancel();
                });
            // Undone whole even when showing the tables as they were fails (the server gone).
            quietly([&tx] { tx.Rollback(); });
            // The tables may still show records that the rollback removed; reading them again
            // brings them back in line.
            for (db::TTable *t : unit)
                quietly([t] {
                    if (t->Active())
                        t->Refresh();
                });
            ++refused;
            run.report << QStringLiteral("%1行目: 伝票番号 %2 は取り込めませんでした（%3）").arg(fileLine(firstRow)).arg(number, why)
                       << saidByHandlers(why);
            try {
                // Skips the remaining rows of the refused slip. Otherwise the next round would
                // begin a new slip in the middle of the run and store only part of its lines.
                while (!Work->Eof() && Work->FieldByName(kSlipNumber)->AsString() == number) {
                    Work->Next();
                    ++row;
                }
            } catch (const std::exception &) {
                break; // the work table cannot be read on: reported below
            }
            // Leaves the cursor on a stored slip, because the one it stood on is gone.
            quietly([Header] { Header->Last(); });
        }
    }
    // What was stored and what was not, when not everything was.
    if (refused > 0 || cut)
        run.report.prepend(QStringLiteral("取り込んだ伝票: %1 件、取り込めなかった伝票: %2 件%3")
                               .arg(stored)
                               .arg(refused)
                               .arg(cut ? QStringLiteral("（ほかに読めなかった行があります）") : QString()));
    // The slip shown is stored before anything is said (no transaction is open by now).
    for (db::TTable *t : {Header, Lines}) {
        try {
            if (t->State() == db::dsEdit || t->State() == db::dsInsert)
                t->Post();
        } catch (const std::exception &e) {
            // A record that cannot be posted is dropped, so the tables are free of pending edits
            // before the messages open.
            quietly([t] { t->Cancel(); });
            run.report << QStringLiteral("表示中の伝票を保存できませんでした（%1）").arg(QString::fromUtf8(e.what()));
        }
    }
    if (run.customerRegistered || run.productRegistered) {
        ui::Beep();
        if (run.customerRegistered && run.productRegistered)
            ui::ShowWarning(QStringLiteral("得意先及び商品を新規登録しました、\r後で詳細を登録して下さい！"));
        else if (run.productRegistered)
            ui::ShowWarning(QStringLiteral("商品を新規登録しました、\r後で詳細を登録して下さい！"));
        else
            ui::ShowWarning(QStringLiteral("得意先を新規登録しました、\r後で詳細を登録して下さい！"));
    }
    if (!run.report.isEmpty()) {
        // At most 20 lines are shown and the rest is counted: a report of 23 lines shows 20 and
        // then "ほか 3 件". The totals were put in front, so they are always among those shown.
        QStringList shown = run.report.mid(0, 20);
        if (run.report.size() > 20)
            shown << QStringLiteral("ほか %1 件").arg(run.report.size() - 20);
        ui::ShowWarning(QStringLiteral("取り込めなかった内容があります。\r") + shown.join(QLatin1Char('\r')));
    }
    ui::guarded([this] { DispH(); });
}
