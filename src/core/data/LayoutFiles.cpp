/*
 * Reads print layouts from text, stores them in a master table (PFRMM1) and an item table
 * (PFRML1), and decides which stored ones a folder of layout files may overwrite. The decision
 * rests on fingerprints: the file and the tables are each reduced to a hash that leaves out print
 * settings, and the stored hash is compared with the file's and then with a list of shipped ones.
 * A stored layout found in that list counts as unedited and is rewritten with its print settings
 * carried over. Both fingerprint functions must treat fields alike, or untouched layouts would
 * look edited.
 */
#include "core/data/LayoutFiles.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace zev::data {

namespace {

[[noreturn]] void fail(const QString &origin, int line, const QString &what)
{
    throw std::runtime_error(QStringLiteral("レイアウト %1 の %2 行目: %3").arg(origin).arg(line).arg(what).toStdString());
}

// A blank value clears the field instead of storing an empty text.
void setField(db::TTable &t, const QString &name, const QString &value)
{
    db::TField *f = t.FieldByName(name);
    if (value.isEmpty())
        f->Clear();
    else
        f->SetAsString(value);
}

// What the print settings store in a layout: not part of what it is made of.
const QStringList kPrintSettingFields = {"PIX", "PAP", "ORT", "PPW", "PPL", "BIN", "OGX", "OGY", "CFL", "CPH"};
// The item fields treated as print settings: left out of the fingerprint and carried over on an
// update.
const QStringList kCellFields = {"XPC", "YPC"};

// An item's FNO is skipped because it only repeats the layout number, which the master record
// already puts into the fingerprint. Names compare case-sensitively; the parser upper-cases those
// from files.
bool designField(const QString &field, bool item)
{
    return item ? field != QLatin1String("FNO") && !kCellFields.contains(field) : !kPrintSettingFields.contains(field);
}

// A value as the tables give it back: a number in one form, a text without its outer blanks.
QString canonical(const QString &value)
{
    // " 1.50 " becomes "1.5" and "007" becomes "7", so a file and a table that write a number
    // differently still agree. Zero stays "0" and is therefore not blank.
    const QString t = value.trimmed();
    bool number = false;
    const double d = t.toDouble(&number);
    return number ? QString::number(d, 'g', 15) : t;
}

// "field=value" of every value that is not blank, `prefix` naming the item.
void addValue(QStringList &out, const QString &prefix, const QString &field, const QString &value)
{
    const QString c = canonical(value);
    if (!c.isEmpty())
        out << prefix + field + QLatin1Char('=') + c;
}

// Sorting makes the result independent of the order of fields and of item rows.
QString fingerprintOf(QStringList values)
{
    values.sort();
    return QString::fromLatin1(QCryptographicHash::hash(values.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex());
}

db::TTable &openLayoutTable(db::TTable &t, const QString &database, const char *file)
{
    t.SetDatabaseName(database);
    t.SetTableName(QString::fromLatin1(file));
    t.Open();
    return t;
}

// The layout with the print settings the folder holds for it: its record's printer, paper and
// origin, its items' cells.
LayoutText withStoredPrintSettings(const QString &database, LayoutText layout)
{
    db::TTable master, items;
    openLayoutTable(master, database, "PFRMM1.DB");
    openLayoutTable(items, database, "PFRML1.DB");
    // Nothing is stored under this number, so the file's own settings stand.
    if (!master.FindKey({layout.fno}))
        return layout;
    for (const QString &field : kPrintSettingFields) {
        const QString value = master.FieldByName(field)->AsString();
        // The stored value wins even when it is blank; a field the file doesn't name is added.
        auto it = std::find_if(layout.master.begin(), layout.master.end(), [&](const auto &p) { return p.first == field; });
        if (it != layout.master.end())
            it->second = value;
        else
            layout.master.emplace_back(field, value);
    }
    // Without a DNO column the rows can't be matched to stored items, so only the master settings
    // are carried over.
    const int dnoAt = layout.itemFields.indexOf(QStringLiteral("DNO"));
    if (dnoAt < 0)
        return layout;
    // Columns are appended at the end, so the positions of existing cells don't move.
    for (const QString &field : kCellFields)
        if (!layout.itemFields.contains(field))
            layout.itemFields << field;
    items.SetRange({layout.fno}, {layout.fno});
    for (QStringList &row : layout.items) {
        // Rows may be shorter than the heading. With four columns a two-cell row gets two blanks,
        // which makes the indexing below valid.
        while (row.size() < layout.itemFields.size())
            row << QString();
        // An item the folder doesn't have yet keeps the cells given in the file.
        if (!items.FindKey({layout.fno, row[dnoAt].trimmed().toInt()}))
            continue;
        for (const QString &field : kCellFields)
            row[layout.itemFields.indexOf(field)] = items.FieldByName(field)->AsString();
    }
    return layout;
}

} // namespace

// Works line by line with the current section as its state. Errors are thrown with the 1-based
// line number, and nothing is returned from a text that is partly wrong.
LayoutText parseLayoutText(const QString &text, const QString &origin)
{
    LayoutText out;
    enum { None, Master, Items } section = None;
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool haveFno = false;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only a semicolon in the first column starts a comment. An item row of nothing but tabs
        // counts as blank and is skipped.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Drops the bracket at each end: "[PFRMM1]" gives "PFRMM1".
            const QString name = line.trimmed().mid(1).chopped(1);
            if (name.compare(QLatin1String("PFRMM1"), Qt::CaseInsensitive) == 0)
                section = Master;
            else if (name.compare(QLatin1String("PFRML1"), Qt::CaseInsensitive) == 0)
                section = Items;
            else
                fail(origin, n + 1, QStringLiteral("不明なセクション %1").arg(name));
            continue;
        }
        if (section == Master) {
            // Splits at the first equals sign, so the value may contain more of them; zero is
            // refused too, as the field name would be empty.
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0)
                fail(origin, n + 1, QStringLiteral("「項目=値」の形ではありません"));
            const QString key = line.left(eq).trimmed().toUpper();
            const QString value = line.mid(eq + 1);
            if (key == QLatin1String("FNO")) {
                bool ok = false;
                out.fno = value.trimmed().toInt(&ok);
                if (!ok)
                    fail(origin, n + 1, QStringLiteral("FNO が数値ではありません"));
                haveFno = true;
            }
            // FNO goes into this list as well, which is how writeLayout fills the master record's
            // key.
            out.master.emplace_back(key, value);
        } else if (section == Items) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            // The first row of the item section names the columns for the rows that follow.
            if (out.itemFields.isEmpty()) {
                for (const QString &c : cells)
                    out.itemFields << c.trimmed().toUpper();
                continue;
            }
            // Fewer cells are allowed and leave the remaining fields blank. More are refused,
            // because writeLayout looks up a column name for each cell.
            if (cells.size() > out.itemFields.size())
                fail(origin, n + 1, QStringLiteral("項目の数が見出し行より多くなっています"));
            out.items.push_back(cells);
        } else {
            fail(origin, n + 1, QStringLiteral("セクションの外に書かれています"));
        }
    }
    if (!haveFno)
        fail(origin, 0, QStringLiteral("FNO がありません"));
    return out;
}

LayoutText readLayoutFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("レイアウトファイルを読めません: %1").arg(path).toStdString());
    return parseLayoutText(QString::fromUtf8(f.readAll()), QFileInfo(path).fileName());
}

// Replaces a layout as a whole, never field by field. Returns false, with nothing changed, only if
// the number exists and `replace` is off.
bool writeLayout(const QString &database, const LayoutText &layout, bool replace)
{
    db::TTable master, items;
    master.SetDatabaseName(database);
    master.SetTableName(QStringLiteral("PFRMM1.DB"));
    items.SetDatabaseName(database);
    items.SetTableName(QStringLiteral("PFRML1.DB"));
    master.Open();
    items.Open();
    const bool exists = master.FindKey({layout.fno});
    if (exists && !replace)
        return false;
    // One transaction spans both tables, as a master record and its items belong together.
    db::TTransaction tx({&master, &items});
    if (exists)
        master.Delete();
    // Runs even when there was no master record, so items left under this number don't mix with
    // the new ones.
    items.SetRange({layout.fno}, {layout.fno});
    items.First();
    // No Next() here: deleting moves the cursor to the following record.
    while (!items.Eof())
        items.Delete();
    items.CancelRange();
    master.Append();
    for (const auto &[field, value] : layout.master)
        setField(master, field, value);
    master.Post();
    for (const QStringList &row : layout.items) {
        items.Append();
        items.FieldByName(QStringLiteral("FNO"))->SetAsInteger(layout.fno);
        for (int c = 0; c < row.size(); ++c)
            setField(items, layout.itemFields[c], row[c]);
        items.Post();
    }
    tx.Commit();
    return true;
}

// Must give the same hash as storedLayoutFingerprint() for the same design.
QString layoutFingerprint(const LayoutText &layout)
{
    QStringList values;
    for (const auto &[field, value] : layout.master)
        if (designField(field, false))
            addValue(values, QString(), field, value);
    const int dnoAt = layout.itemFields.indexOf(QStringLiteral("DNO"));
    for (const QStringList &row : layout.items) {
        // The item number goes before each field, as in "3:", so equal fields of different items
        // stay apart after sorting.
        const QString item = canonical(row.value(dnoAt)) + QLatin1Char(':');
        for (int c = 0; c < row.size(); ++c)
            if (designField(layout.itemFields[c], true))
                addValue(values, item, layout.itemFields[c], row[c]);
    }
    return fingerprintOf(values);
}

// Walks all fields of the tables, yet matches a file that names only some, since blank values are
// left out on both sides. An unknown number gives an empty string, which equals no real hash.
QString storedLayoutFingerprint(const QString &database, int fno)
{
    db::TTable master, items;
    openLayoutTable(master, database, "PFRMM1.DB");
    if (!master.FindKey({fno}))
        return {};
    QStringList values;
    for (int i = 0; i < master.FieldCount(); ++i) {
        const db::TField *f = master.Fields(i);
        if (designField(f->FieldName(), false))
            addValue(values, QString(), f->FieldName(), f->AsString());
    }
    openLayoutTable(items, database, "PFRML1.DB");
    items.SetRange({fno}, {fno});
    for (items.First(); !items.Eof(); items.Next()) {
        const QString item = canonical(items.FieldByName(QStringLiteral("DNO"))->AsString()) + QLatin1Char(':');
        for (int i = 0; i < items.FieldCount(); ++i) {
            const db::TField *f = items.Fields(i);
            if (designField(f->FieldName(), true))
                addValue(values, item, f->FieldName(), f->AsString());
        }
    }
    return fingerprintOf(values);
}

// Expects a layout number and a hash on each line and skips other lines. A number may recur, once
// per shipped version. If the file can't be read the result is empty, and loadLayoutFolder then
// reports each differing layout as edited.
QHash<int, QSet<QString>> readShippedLayoutVersions(const QString &file)
{
    QHash<int, QSet<QString>> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        bool ok = false;
        const int fno = parts.value(0).toInt(&ok);
        if (ok && parts.size() == 2)
            out[fno].insert(parts[1].toLower());
    }
    return out;
}

QStringList LayoutLoadResult::report() const
{
    QStringList out;
    const auto numbers = [](const QList<int> &l) {
        QStringList s;
        for (int n : l)
            s << QString::number(n);
        return s.join(QStringLiteral(", "));
    };
    if (!added.isEmpty())
        out << QStringLiteral("印刷フォームを追加: %1").arg(numbers(added));
    if (!replaced.isEmpty())
        out << QStringLiteral("印刷フォームを置換: %1").arg(numbers(replaced));
    if (!updated.isEmpty())
        out << QStringLiteral("印刷フォームを新しい版に更新（印刷設定はそのまま）: %1").arg(numbers(updated));
    if (!edited.isEmpty())
        out << QStringLiteral("編集されているため更新しなかった印刷フォーム（--force で置換）: %1").arg(numbers(edited));
    if (!kept.isEmpty())
        out << QStringLiteral("既存のため変更なしの印刷フォーム: %1").arg(numbers(kept));
    return out;
}

// Each file is written in its own transaction, so an error in a later file leaves the earlier
// layouts in place.
LayoutLoadResult loadLayoutFolder(const QString &database, const QString &layoutFolder, bool force)
{
    LayoutLoadResult result;
    const QDir dir(layoutFolder);
    if (!dir.exists())
        throw std::runtime_error(QStringLiteral("レイアウトのフォルダがありません: %1").arg(layoutFolder).toStdString());
    const QHash<int, QSet<QString>> shipped = readShippedLayoutVersions(dir.filePath(QString::fromLatin1(kShippedLayoutVersions)));
    db::TTable master;
    openLayoutTable(master, database, "PFRMM1.DB");
    for (const QString &name : dir.entryList({QStringLiteral("*.lay")}, QDir::Files, QDir::Name)) {
        const LayoutText layout = readLayoutFile(dir.filePath(name));
        const bool existed = master.FindKey({layout.fno});
        // With `force` the file's own print settings replace the stored ones too.
        if (!existed || force) {
            writeLayout(database, layout, true);
            (existed ? result.replaced : result.added) << layout.fno;
            continue;
        }
        const QString stored = storedLayoutFingerprint(database, layout.fno);
        // Same design: the layout is left alone, even if its print settings differ from the
        // file's.
        if (stored == layoutFingerprint(layout)) {
            result.kept << layout.fno;
        } else if (shipped.value(layout.fno).contains(stored)) {
            // The stored settings are merged in before writeLayout deletes the records they come
            // from.
            writeLayout(database, withStoredPrintSettings(database, layout), true);
            result.updated << layout.fno;
        } else {
            // Matches neither the file nor a shipped version, so it holds changes an update would
            // lose.
            result.edited << layout.fno;
        }
    }
    return result;
}

} // namespace zev::data
