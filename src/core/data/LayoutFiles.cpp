#include "core/data/LayoutFiles.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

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

void setField(db::TTable &t, const QString &name, const QString &value)
{
    db::TField *f = t.FieldByName(name);
    if (value.isEmpty())
        f->Clear();
    else
        f->SetAsString(value);
}

} // namespace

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
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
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
            out.master.emplace_back(key, value);
        } else if (section == Items) {
            const QStringList cells = line.split(QLatin1Char('\t'));
            if (out.itemFields.isEmpty()) {
                for (const QString &c : cells)
                    out.itemFields << c.trimmed().toUpper();
                continue;
            }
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
    db::TTransaction tx({&master, &items});
    if (exists)
        master.Delete();
    items.SetRange({layout.fno}, {layout.fno});
    items.First();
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
    if (!kept.isEmpty())
        out << QStringLiteral("既存のため変更なしの印刷フォーム: %1").arg(numbers(kept));
    return out;
}

LayoutLoadResult loadLayoutFolder(const QString &database, const QString &layoutFolder, bool force)
{
    LayoutLoadResult result;
    const QDir dir(layoutFolder);
    if (!dir.exists())
        throw std::runtime_error(QStringLiteral("レイアウトのフォルダがありません: %1").arg(layoutFolder).toStdString());
    db::TTable master;
    master.SetDatabaseName(database);
    master.SetTableName(QStringLiteral("PFRMM1.DB"));
    master.Open();
    for (const QString &name : dir.entryList({QStringLiteral("*.lay")}, QDir::Files, QDir::Name)) {
        const LayoutText layout = readLayoutFile(dir.filePath(name));
        const bool existed = master.FindKey({layout.fno});
        if (existed && !force) {
            result.kept << layout.fno;
            continue;
        }
        writeLayout(database, layout, force);
        (existed ? result.replaced : result.added) << layout.fno;
    }
    return result;
}

} // namespace zev::data
