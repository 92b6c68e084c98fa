#include "tools/FolderCopy.h"

#include "core/data/TableModel.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FolderSharing.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <cstring>
#include <memory>
#include <stdexcept>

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

// The tables copied so far are deleted again, so that a failed copy leaves the target as it
// was; a table that cannot be deleted now stays (its deletion's error is not the one to tell).
void removeCopies(const QString &to, const QStringList &copied)
{
    for (const QString &name : copied) {
        try {
            db::deleteTableFile(db::tableFilePath(to, name));
        } catch (const std::exception &) {
        }
    }
}

QString describe(const QString &folder)
{
    return db::isServerFolder(folder) ? QStringLiteral("スキーマ") : QStringLiteral("フォルダ");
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
    if (from == to)
        refuse(QStringLiteral("複写元と複写先が同じです: %1").arg(from));
    if (!db::dataFolderExists(from))
        refuse(QStringLiteral("複写元の%1がありません: %2").arg(describe(from), from));
    FolderCopyResult r;
    r.tables = tablesOf(from, &r.skipped);
    if (r.tables.isEmpty())
        refuse(QStringLiteral("複写元の%1にテーブルがありません: %2").arg(describe(from), from));
    if (db::dataFolderExists(to) && !tablesOf(to, nullptr).isEmpty())
        refuse(QStringLiteral("複写先の%1には既にテーブルがあります。空の%1を指定してください: %2")
                   .arg(describe(to), to));
    QStringList copied;
    bool haveDatabase = db::isServerFolder(to);
    try {
        db::createDataFolder(to);
        for (const QString &name : r.tables) {
            const QString target = db::tableFilePath(to, name);
            // Until the target folder has its database, a table is made from its definition
            // before it is filled: the first data table makes it, and every copy then goes into
            // it (a folder without one would get standalone files). A schema is one already.
            if (!haveDatabase) {
                db::createTableFile(target, openTable(from, name)->Definition());
                haveDatabase = !db::isWorkTableFile(name);
            }
            copied << name;
            db::copyTableFile(db::tableFilePath(from, name), target);
        }
        const QStringList differ = differingTables(from, to, r.tables, &r.rows);
        if (!differ.isEmpty())
            refuse(QStringLiteral("複写したテーブルが複写元と一致しません:\n%1").arg(differ.join(u'\n')));
    } catch (const std::exception &e) {
        removeCopies(to, copied);
        refuse(QStringLiteral("%1\n複写先に作ったテーブルは削除しました。").arg(QString::fromUtf8(e.what())));
    }
    // Every user of the folder's group reads and writes it, as in a folder the tool creates.
    if (!db::isServerFolder(to))
        db::shareFolderWithGroup(to);
    for (const QString &name : r.tables)
        r.report << QStringLiteral("複写: %1").arg(name);
    for (const QString &name : r.skipped)
        r.report << QStringLiteral("テーブルではないため複写しません: %1").arg(name);
    r.report << QStringLiteral("テーブル %1 個、レコード %2 件を複写し、件数とチェックサムが一致しました。")
                    .arg(r.tables.size())
                    .arg(r.rows);
    return r;
}

} // namespace zev::tools
