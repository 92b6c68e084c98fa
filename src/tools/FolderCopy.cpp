#include "tools/FolderCopy.h"

#include "core/data/DataFolderBuilder.h"
#include "core/data/TableModel.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FolderSharing.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QtEndian>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zev::tools {

namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

std::unique_ptr<db::TTable> openTable(const QString &folder, const QString &fileName)
{
    auto t = std::make_unique<db::TTable>();
    t->SetDatabaseName(folder);
    t->SetTableName(fileName);
    t->SetReadOnly(true);
    t->Open();
    return t;
}

void addNumber(QCryptographicHash &h, qint64 v)
{
    const qint64 le = qToLittleEndian(v);
    h.addData(QByteArrayView(reinterpret_cast<const char *>(&le), sizeof le));
}

void addDouble(QCryptographicHash &h, double v)
{
    qint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    addNumber(h, bits);
}

void addText(QCryptographicHash &h, const QByteArray &bytes)
{
    addNumber(h, bytes.size());
    h.addData(bytes);
}

// A value as the same bytes on every storage: a tag (blank or not), then the value in the
// field type's own terms, not in the form a storage happened to return it.
void addValue(QCryptographicHash &h, const db::TField &f)
{
    using db::TFieldType;
    if (f.IsNull()) {
        h.addData(QByteArrayView("\0", 1));
        return;
    }
    h.addData(QByteArrayView("\1", 1));
    switch (f.DataType()) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        addText(h, f.AsString().toUtf8());
        break;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
        addNumber(h, f.Value().toLongLong());
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        addDouble(h, f.AsFloat());
        break;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        addDouble(h, f.AsDateTime());
        break;
    case TFieldType::ftBoolean:
        addNumber(h, f.AsBoolean() ? 1 : 0);
        break;
    case TFieldType::ftBlob:
        addText(h, f.Value().toByteArray());
        break;
    }
}

// The tables of the folder (sorted, without case); *others gets the files that are no tables.
QStringList tablesOf(const QString &folder, QStringList *others)
{
    QStringList tables;
    for (const QString &name : db::matchFiles(folder, QStringLiteral("*.*"))) {
        try {
            openTable(folder, name)->Close();
            tables << name;
        } catch (const db::EBadTableFile &) {
            if (others)
                *others << name;
        }
    }
    return tables;
}

// A table copied: the target folder and the table's name there.
struct Copied {
    QString folder, name;
};

// The tables copied so far are deleted again, so that a failed copy leaves the target as it
// was; a table that cannot be deleted now stays (its deletion's error is not the one to tell).
void removeCopies(const std::vector<Copied> &copied)
{
    for (const Copied &c : copied) {
        try {
            db::deleteTableFile(db::tableFilePath(c.folder, c.name));
        } catch (const std::exception &) {
        }
    }
}

QString describe(const QString &folder)
{
    return db::isServerFolder(folder) ? QStringLiteral("スキーマ") : QStringLiteral("フォルダ");
}

// One store of a firm (its data folder, or its back-side layouts) and where it goes.
struct Store {
    QString from, to;
    QString label; // what the report puts before a table's name ("" for the data folder)
    QStringList tables, skipped;
};

// The firm's back-side layouts beside its data folder (the folder "PGFrm" in it, a schema's
// "<schema>_pgfrm"), as the data-folder tool makes them; none when the source has none.
std::optional<Store> backSideStore(const QString &from, const QString &to)
{
    Store s{data::backSideFolderOf(from, {}), data::backSideFolderOf(to, {}), {}, {}, {}};
    if (!db::dataFolderExists(s.from))
        return std::nullopt;
    s.tables = tablesOf(s.from, &s.skipped);
    if (s.tables.isEmpty())
        return std::nullopt;
    s.label = (db::isServerFolder(to) ? db::shownFolder(s.to) : QDir(to).relativeFilePath(s.to)) + QLatin1Char('/');
    return s;
}

void refuseFilledTarget(const Store &s)
{
    if (db::dataFolderExists(s.to) && !tablesOf(s.to, nullptr).isEmpty())
        refuse(QStringLiteral("複写先の%1には既にテーブルがあります。空の%1を指定してください: %2").arg(describe(s.to), db::shownFolder(s.to)));
}

// Copies the store's tables into its target (made when missing); each table copied is noted
// in `copied` before it is written.
void copyStore(const Store &s, std::vector<Copied> &copied)
{
    bool haveDatabase = db::isServerFolder(s.to);
    db::createDataFolder(s.to);
    for (const QString &name : s.tables) {
        const QString target = db::tableFilePath(s.to, name);
        // Until the target folder has its database, a table is made from its definition
        // before it is filled: the first data table makes it, and every copy then goes into
        // it (a folder without one would get standalone files). A schema is one already.
        if (!haveDatabase) {
            db::createTableFile(target, openTable(s.from, name)->Definition());
            haveDatabase = !db::isWorkTableFile(name);
        }
        copied.push_back({s.to, name});
        db::copyTableFile(db::tableFilePath(s.from, name), target);
    }
}

} // namespace

TableSum sumTable(const QString &folder, const QString &fileName)
{
    const auto t = openTable(folder, fileName);
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (int i = 0; i < t->FieldCount(); ++i) {
        const db::TField *f = t->Fields(i);
        addText(h, f->FieldName().toUtf8());
        addNumber(h, qint64(f->DataType()));
    }
    TableSum sum;
    for (t->First(); !t->Eof(); t->Next()) {
        for (int i = 0; i < t->FieldCount(); ++i)
            addValue(h, *t->Fields(i));
        ++sum.rows;
    }
    sum.checksum = h.result();
    return sum;
}

QStringList differingTables(const QString &from, const QString &to, const QStringList &tables, qint64 *rows)
{
    QStringList out;
    for (const QString &name : tables) {
        const TableSum a = sumTable(from, name);
        const TableSum b = sumTable(to, name);
        if (rows)
            *rows += b.rows;
        if (a.rows != b.rows)
            out << QStringLiteral("%1: 件数 %2 / %3").arg(name).arg(a.rows).arg(b.rows);
        else if (a.checksum != b.checksum)
            out << QStringLiteral("%1: 件数 %2 は同じで内容が違います").arg(name).arg(a.rows);
    }
    return out;
}

FolderCopyResult copyDataFolder(const QString &fromIn, const QString &toIn)
{
    // The work tables go to the target's work database: the engine learns them from the model.
    db::setWorkTableMasks(data::workTableMasks());
    const QString from = db::dataFolderName(fromIn);
    const QString to = db::dataFolderName(toIn);
    if (db::sameDataFolder(from, to))
        refuse(QStringLiteral("複写元と複写先が同じです: %1").arg(db::shownFolder(from)));
    db::checkFirmFolder(to);
    if (!db::dataFolderExists(from))
        refuse(QStringLiteral("複写元の%1がありません: %2").arg(describe(from), db::shownFolder(from)));
    std::vector<Store> stores{Store{from, to, {}, {}, {}}};
    stores[0].tables = tablesOf(from, &stores[0].skipped);
    if (stores[0].tables.isEmpty())
        refuse(QStringLiteral("複写元の%1にテーブルがありません: %2").arg(describe(from), db::shownFolder(from)));
    if (auto backSide = backSideStore(from, to))
        stores.push_back(*backSide);
    for (const Store &s : stores)
        refuseFilledTarget(s);
    FolderCopyResult r;
    std::vector<Copied> copied;
    try {
        for (const Store &s : stores)
            copyStore(s, copied);
        QStringList differ;
        for (const Store &s : stores)
            for (const QString &line : differingTables(s.from, s.to, s.tables, &r.rows))
                differ << s.label + line;
        if (!differ.isEmpty())
            refuse(QStringLiteral("複写したテーブルが複写元と一致しません:\n%1").arg(differ.join(u'\n')));
        // The back-side layouts are the target firm's, as the data-folder tool marks them.
        for (size_t i = 1; i < stores.size(); ++i)
            db::markFolderOwner(stores[i].to, to);
    } catch (const std::exception &e) {
        removeCopies(copied);
        refuse(QStringLiteral("%1\n複写先に作ったテーブルは削除しました。").arg(QString::fromUtf8(e.what())));
    }
    for (const Store &s : stores) {
        // Every user of the folder's group reads and writes it, as in a folder the tool creates.
        if (!db::isServerFolder(s.to))
            db::shareFolderWithGroup(s.to);
        for (const QString &name : s.tables)
            r.tables << s.label + name;
        for (const QString &name : s.skipped)
            r.skipped << s.label + name;
    }
    for (const QString &name : std::as_const(r.tables))
        r.report << QStringLiteral("複写: %1").arg(name);
    for (const QString &name : std::as_const(r.skipped))
        r.report << QStringLiteral("テーブルではないため複写しません: %1").arg(name);
    r.report << QStringLiteral("テーブル %1 個、レコード %2 件を複写し、件数とチェックサムが一致しました。")
                    .arg(r.tables.size())
                    .arg(r.rows);
    return r;
}

} // namespace zev::tools
