#include "core/data/DataFolderBuilder.h"

#include "core/data/LayoutFiles.h"
#include "core/data/TableModel.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FolderSharing.h"
#include "platform/db/RecordBatch.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace zev::data {

namespace {

void createFile(const QString &path, const db::TableDef &def) { db::createTableFile(path, def, /*replace=*/true); }
void deleteFile(const QString &path) { db::deleteTableFile(path); }

// The table files a folder holds before the run, listed once per folder.
class ExistingFiles {
public:
    // The name of an existing table file of the folder that matches `fileName` without case;
    // empty when there is none.
    QString name(const QString &folder, const QString &fileName)
    {
        auto it = listed_.find(folder);
        if (it == listed_.end())
            it = listed_.insert(folder, db::matchFiles(folder, QStringLiteral("*.*")));
        for (const QString &name : *it)
            if (name.compare(fileName, Qt::CaseInsensitive) == 0)
                return name;
        return {};
    }

private:
    QHash<QString, QStringList> listed_;
};

struct PlannedFile {
    QString folder;
    QString display; // relative to the data folder
    const db::TableDef *def;
    bool write = false; // created or replaced in this run
};

// Writes records into the files created in this run, all in one transaction.
class TableSink : public RecordSink {
public:
    explicit TableSink(const std::vector<PlannedFile> &files)
    {
        std::vector<db::TTable *> tables;
        for (const PlannedFile &f : files) {
            // Work tables start empty and stay out of the data's transaction.
            if (!f.write || f.folder != files.front().folder || db::isWorkTableFile(f.def->fileName))
                continue;
            auto t = std::make_unique<db::TTable>();
            t->SetDatabaseName(f.folder);
            t->SetTableName(f.def->fileName);
            t->Open();
            tables.push_back(t.get());
            batches_[f.def->fileName.toLower()] = std::make_unique<db::TRecordBatch>(*t);
            tables_[f.def->fileName.toLower()] = std::move(t);
        }
        if (!tables.empty())
            tx_ = std::make_unique<db::TTransaction>(tables);
    }

    bool writes(const QString &fileName) const { return tables_.count(fileName.toLower()) > 0; }

    void add(const QString &fileName, const DemoRow &row) override
    {
        auto it = tables_.find(fileName.toLower());
        if (it == tables_.end())
            return; // a file that existed before: left as it was
        db::TTable *t = it->second.get();
        db::TRecordBatch &batch = *batches_.at(it->first);
        batch.Append();
        for (const auto &[name, value] : row) {
            QVariant v = value;
            if (v.typeId() == QMetaType::QDate)
                v = dateToDateTime(v.toDate());
            t->FieldByName(name)->SetValue(v);
        }
        batch.Keep();
        if (batch.Kept() >= kBatchRecords)
            batch.Flush();
        ++records;
    }

    void commit()
    {
        for (auto &[name, batch] : batches_)
            batch->Flush();
        if (tx_)
            tx_->Commit();
        tx_.reset();
        for (auto &[name, t] : tables_)
            t->Close();
    }

    qint64 records = 0;

private:
    // Records go to the files in batches (a server takes each in one round trip), a large demo
    // firm's a part at a time.
    static constexpr int kBatchRecords = 4096;
    std::map<QString, std::unique_ptr<db::TTable>> tables_;
    std::map<QString, std::unique_ptr<db::TRecordBatch>> batches_;
    std::unique_ptr<db::TTransaction> tx_;
};

// The line ids the demo gave, so the first line entered continues after them.
void writeDemoCounters(RecordSink &sink, const DemoCounters &c)
{
    const std::pair<const char *, qint64> counters[] = {
        {"売上明細", c.salesLines},   {"受注明細", c.orderLines},      {"仕入明細", c.purchaseLines},
        {"生産明細", c.productionLines}, {"見積明細", c.estimateLines},
    };
    for (const auto &[key, last] : counters)
        sink.add(QStringLiteral("ZevSeqNo.DB"),
                 {{QStringLiteral("SKY"), QString::fromUtf8(key)}, {QStringLiteral("LID"), double(last)}});
}

QString countLine(const char *what, qint64 n)
{
    return QString::fromUtf8(what) + QStringLiteral(" %1件").arg(n);
}

// A table file of a firm's data or work tables, not one of the back-side layouts.
bool firmsOwnTable(const QString &fileName)
{
    return db::isWorkTableFile(fileName)
           || (findTable(fileName, TableFolder::Data) && !findTable(fileName, TableFolder::BackSide));
}

// The firm whose own back-side store `backSide` is by its name ("<firm>/PGFrm", "<firm
// schema>_pgfrm"); "" when it is none's.
QString firmNamedByBackSide(const QString &backSide)
{
    const QString suffix = QStringLiteral("_pgfrm");
    if (db::isServerFolder(backSide))
        return backSide.endsWith(suffix, Qt::CaseInsensitive) ? backSide.chopped(suffix.size()) : QString();
    const QFileInfo info(backSide);
    return info.fileName().compare(QStringLiteral("PGFrm"), Qt::CaseInsensitive) == 0 ? info.absolutePath() : QString();
}

// No run writes into another firm, --force neither: the back-side store is not the data folder,
// holds none of a firm's data or work tables, and is no other firm's own back side, by its name
// or by the mark of the firm it was made for. Folders are compared as the stores they are, not
// as they are written.
void checkBackSideStore(const QString &folder, const QString &backSide)
{
    QStringList owners;
    if (const QString named = firmNamedByBackSide(backSide); named.isEmpty() || !db::sameDataFolder(named, folder)) {
        owners << named << db::folderOwner(backSide);
        owners.removeAll(QString());
    }
    if (db::sameDataFolder(backSide, folder))
        throw db::EDatabaseError(QStringLiteral("裏面フォームの保存先 %1 はデータフォルダそのものです。何も変更しませんでした。"
                                                "データフォルダとは別の保存先を指定してください。")
                                     .arg(db::shownFolder(backSide)));
    const auto others = [&](const QString &owner) { return !db::sameDataFolder(owner, folder) && holdsFirmTables(owner); };
    if (holdsFirmTables(backSide) || std::any_of(owners.begin(), owners.end(), others))
        throw db::EDatabaseError(QStringLiteral("裏面フォームの保存先 %1 には他の会社のテーブルがあります"
                                                "（データフォルダか、その裏面フォーム）。何も変更しませんでした。"
                                                "この会社のための空の保存先を指定してください。")
                                     .arg(db::shownFolder(backSide)));
}

} // namespace

bool holdsFirmTables(const QString &folder)
{
    if (!db::dataFolderExists(folder))
        return false;
    const QStringList names = db::matchFiles(folder, QStringLiteral("*.*"));
    return std::any_of(names.begin(), names.end(), firmsOwnTable);
}

QString backSideFolderOf(const QString &folder, const DataFolderOptions &options)
{
    const QString &given = options.backSideFolder;
    if (db::isServerFolder(given))
        return db::dataFolderName(given);
    if (db::isServerFolder(folder)) {
        // A schema holds no folders: its back-side layouts go to the sibling schema
        // "<schema>_pgfrm" (the schema is the address's last part), or to the folder given.
        if (!given.isEmpty())
            return db::dataFolderName(given);
        return db::dataFolderName(folder) + QStringLiteral("_pgfrm");
    }
    // Cleaned as the data folder is: the store checked is the one written to.
    return QDir::cleanPath(QDir(folder).absoluteFilePath(given.isEmpty() ? QStringLiteral("PGFrm") : given));
}

void checkFirmDataFolder(const QString &folderIn)
{
    const QString folder = db::dataFolderName(folderIn);
    if (!db::dataFolderExists(folder))
        throw db::EDatabaseError(QStringLiteral("データフォルダがありません: %1").arg(db::shownFolder(folder)));
    if (!holdsFirmTables(folder))
        throw db::EDatabaseError(QStringLiteral("%1 は会社のデータフォルダではありません（裏面フォームの保存先か、"
                                                "会社のテーブルがないフォルダです）。何も変更しませんでした。"
                                                "会社のデータフォルダを指定してください。")
                                     .arg(db::shownFolder(folder)));
}

DataFolderResult buildDataFolder(const QString &folderIn, const DataFolderOptions &options)
{
    DataFolderResult result;
    const QString folder = db::dataFolderName(folderIn);
    db::checkFirmFolder(folder);
    const QString backSide = backSideFolderOf(folder, options);
    checkBackSideStore(folder, backSide);
    for (const QString &f : {folder, backSide})
        db::createDataFolder(f);
    db::markFolderOwner(backSide, folder);

    std::vector<PlannedFile> files;
    for (const db::TableDef &def : dataFolderTables())
        files.push_back({folder, def.fileName, &def});
    const QString backSideDisplay = db::isServerFolder(backSide) || db::isServerFolder(folder)
                                        ? db::shownFolder(backSide)
                                        : QDir(folder).relativeFilePath(backSide);
    for (const db::TableDef &def : backSideFolderTables())
        files.push_back({backSide, backSideDisplay + QLatin1Char('/') + def.fileName, &def});

    ExistingFiles existingFiles;
    for (PlannedFile &f : files) {
        const QString existing = existingFiles.name(f.folder, f.def->fileName);
        if (!existing.isEmpty() && !options.force) {
            result.kept << f.display;
            continue;
        }
        if (!existing.isEmpty() && existing != f.def->fileName)
            deleteFile(db::tableFilePath(f.folder, existing)); // another spelling of the same name
        createFile(db::tableFilePath(f.folder, f.def->fileName), *f.def);
        (existing.isEmpty() ? result.created : result.replaced) << f.display;
        f.write = true;
    }

    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
    const bool wantDemo = options.demo || options.scale > 0;
    // A demo firm goes only into a folder made entirely in this run, never beside old data.
    const bool demo = wantDemo && result.kept.isEmpty();

    TableSink sink(files);
    if (sink.writes(QStringLiteral("q71jsadt.DB"))) {
        DemoRow company = newCompanyRecord(today);
        if (demo) {
            const DemoRow details = demoCompanyDetails();
            company.insert(company.end(), details.begin(), details.end());
        }
        sink.add(QStringLiteral("q71jsadt.DB"), company);
    }
    writeNewFirmCodeLists(sink);
    if (demo) {
        result.counters = writeDemoFirm(sink, today, demoSize(options.scale));
        writeDemoCounters(sink, result.counters);
        result.demoWritten = true;
    }
    sink.commit();
    result.records = sink.records;
    // Every user of the folder's group reads and writes it, and meets the others' locks.
    for (const QString &f : {folder, backSide})
        if (!db::isServerFolder(f))
            db::shareFolderWithGroup(f);
    if (!options.layoutFolder.isEmpty())
        result.report << loadLayoutFolder(folder, options.layoutFolder, false).report();

    for (const QString &f : result.created)
        result.report << QStringLiteral("作成: %1").arg(f);
    for (const QString &f : result.replaced)
        result.report << QStringLiteral("置換: %1").arg(f);
    for (const QString &f : result.kept)
        result.report << QStringLiteral("既存のため変更なし: %1").arg(f);
    if (wantDemo && !demo)
        result.report << QStringLiteral("既存のテーブルがあるため、デモデータは追加しませんでした（--force で作り直せます）。");
    if (result.demoWritten) {
        const DemoCounters &c = result.counters;
        result.report << QStringLiteral("デモデータを追加しました。明細IDの最終値: 売上明細=%1 受注明細=%2 "
                                        "仕入明細=%3 生産明細=%4 見積明細=%5")
                             .arg(c.salesLines).arg(c.orderLines).arg(c.purchaseLines)
                             .arg(c.productionLines).arg(c.estimateLines);
    }
    result.report << countLine("テーブル作成", result.created.size() + result.replaced.size())
                  << countLine("レコード書込み", result.records);
    return result;
}

} // namespace zev::data
