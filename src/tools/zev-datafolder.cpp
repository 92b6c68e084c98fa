// zev-datafolder: creates a data folder for the system.
//
//   zev-datafolder create DIR [--demo] [--scale N] [--force] [--backside DIR]
//
// Every table file is created empty, with the own-company record and the code lists a new
// firm needs; --demo adds a small demo firm with a year of slips up to today, --scale N a
// larger one with N sales slips (for benchmarks). Existing table files are kept unless
// --force is given. Exit status: 0 when something was created, 1 when every file already
// existed (nothing changed), 2 on a usage error or a failure.
#include "core/data/DataFolderBuilder.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <exception>

namespace {

const char *const kUsage =
    "使い方: zev-datafolder create DIR [--demo] [--scale N] [--force] [--backside DIR]\n"
    "  create DIR     データフォルダを作成します（全テーブル、自社情報、コード表）\n"
    "  --demo         見本の会社のデータ（1年分の伝票）を追加します\n"
    "  --scale N      売上伝票N件の大きな見本データを作成します（ベンチマーク用）\n"
    "  --force        既存のテーブルファイルを作り直します（データは失われます）\n"
    "  --backside DIR 裏面フォームのフォルダ（既定: DIR/PGFrm）\n";

int usage(QTextStream &err, const QString &problem = {})
{
    if (!problem.isEmpty())
        err << problem << '\n';
    err << QString::fromUtf8(kUsage);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.contains("--help") || args.contains("-h"))
        return usage(args.isEmpty() ? err : out);
    if (args.takeFirst() != QLatin1String("create"))
        return usage(err, QStringLiteral("不明なコマンドです。"));

    zev::data::DataFolderOptions options;
    QString folder;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--demo")) {
            options.demo = true;
        } else if (a == QLatin1String("--force")) {
            options.force = true;
        } else if (a == QLatin1String("--scale") || a == QLatin1String("--backside")) {
            if (args.isEmpty())
                return usage(err, QStringLiteral("%1 の値がありません。").arg(a));
            const QString value = args.takeFirst();
            if (a == QLatin1String("--backside")) {
                options.backSideFolder = value;
                continue;
            }
            bool ok = false;
            options.scale = value.toInt(&ok);
            if (!ok || options.scale <= 0)
                return usage(err, QStringLiteral("--scale には正の整数を指定してください: %1").arg(value));
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(err, QStringLiteral("不明なオプションです: %1").arg(a));
        } else if (folder.isEmpty()) {
            folder = a;
        } else {
            return usage(err, QStringLiteral("フォルダは一つだけ指定してください。"));
        }
    }
    if (folder.isEmpty())
        return usage(err, QStringLiteral("作成するフォルダを指定してください。"));

    try {
        const zev::data::DataFolderResult r = zev::data::buildDataFolder(folder, options);
        for (const QString &line : r.report)
            out << line << '\n';
        if (!r.changedAnything()) {
            out << QStringLiteral("すべてのテーブルが既にあります。何も変更しませんでした（作り直すには --force）。")
                << '\n';
            return 1;
        }
        return 0;
    } catch (const std::exception &e) {
        out.flush();
        err << QStringLiteral("エラー: %1").arg(QString::fromUtf8(e.what())) << '\n';
        return 2;
    }
}
