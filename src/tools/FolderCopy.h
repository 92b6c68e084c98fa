#pragma once
// A whole data folder copied to another store: a folder of the file system or a schema on a
// database server (db::isServerFolder), either way round, as an office that outgrows one PC
// moves its data to a server (and back). Every table goes through the engine's table files,
// so each keeps its definition, its records, their order and its engine numbers; each copy is
// then read back and compared with its source.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zev::tools {

// A table's content in short: its records and a checksum over its fields and every record's
// values, read through the engine in the table's own order (its key, else physical order).
struct TableSum {
    qint64 rows = 0;
    QByteArray checksum;
    bool operator==(const TableSum &o) const { return rows == o.rows && checksum == o.checksum; }
    bool operator!=(const TableSum &o) const { return !(*this == o); }
};
TableSum sumTable(const QString &folder, const QString &fileName);

// One line per table of `tables` whose rows or checksum differ between the two folders,
// naming it ("q71tokdt.DB: 件数 12 / 11"); empty when all are equal.
// *rows (when given) gains the records of every table of `to`.
QStringList differingTables(const QString &from, const QString &to, const QStringList &tables,
                            qint64 *rows = nullptr);

struct FolderCopyResult {
    QStringList tables;  // copied, in name order; the back side's after the data folder's, under
                         // its folder ("PGFrm/PFRMM1.DB")
    QStringList skipped; // files of the source folders that are no table files
    QStringList report;  // what was done, one plain Japanese line each
    qint64 rows = 0;
};

// Copies every table file of `from` to `to`, which must hold none (a missing folder or schema
// is made), and the back-side layouts beside it ("PGFrm" in a folder, a schema's
// "<schema>_pgfrm") to the target's, which must hold none either; then compares each copy
// with its source. Throws std::runtime_error with a Japanese
// message when refused (no source, a target with tables, one store named twice) or when a
// copy fails or differs; the target is then left without the tables copied.
FolderCopyResult copyDataFolder(const QString &from, const QString &to);

} // namespace zev::tools
