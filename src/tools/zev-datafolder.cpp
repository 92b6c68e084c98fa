// zev-datafolder: creates a data folder for the system, or copies one to another store.
//
//   zev-datafolder create DIR [--demo] [--scale N] [--force] [--backside DIR]
//   zev-datafolder layouts DIR [--force]
//   zev-datafolder copy FROM TO
//
// DIR, FROM and TO are folders or schemas on a database server
// ("postgresql://host[:port]/dbname?schema=NAME", db::isServerFolder).
// Every table file is created empty, with the own-company record and the code lists a new
// firm needs; --demo adds a small demo firm with a year of slips up to today (with its
// payments, settled open items and closing history up to last month), --scale N a
// larger one with N sales slips (for benchmarks). Existing table files are kept unless
// --force is given. Exit status: 0 when something was created, 1 when every file already
// existed (nothing changed), 2 on a usage error or a failure. The default print layouts
// (data/layouts/*.lay) go into every new folder; "layouts" adds the missing numbers to an
// existing folder and brings a newer shipped version into a layout the firm has not edited
// (--force replaces them all). "copy" copies every table of FROM into TO, which
// must hold none, and compares each copy with its source (exit status 0, else 2).
#include "tools/DemoHistory.h"
#include "tools/DemoOpenItems.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/LayoutFiles.h"
#include "tools/DemoPayments.h"
#include "tools/FolderCopy.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"

#include <QDir>
#include <QFileInfo>

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <exception>

namespace {

const char *const kUsage =
    "使い方: zev-datafolder create DIR [--demo] [--scale N] [--force] [--backside DIR]\n"
    "        zev-datafolder layouts DIR [--force]\n"
    "        zev-datafolder copy FROM TO\n"
    "  DIR, FROM, TO  フォルダ、またはデータベースサーバーのスキーマ\n"
    "                 （postgresql://ホスト[:ポート]/データベース名?schema=スキーマ名）\n"
    "  create DIR     データフォルダを作成します（全テーブル、自社情報、コード表）\n"
    "  --demo         見本の会社のデータ（1年分の伝票）を追加します\n"
    "  --scale N      売上伝票N件の大きな見本データを作成します（ベンチマーク用）\n"
    "  --force        既存のテーブルファイルを作り直します（データは失われます）\n"
    "  --backside DIR 裏面フォームのフォルダ（既定: DIR/PGFrm、スキーマでは スキーマ名_pgfrm）\n"
    "  layouts DIR    既存のデータフォルダに無い番号の印刷フォームを追加し、編集されていない\n"
    "                 古い版を新しい版にします（--force で全て置換）\n"
    "  copy FROM TO   データフォルダの全テーブルを空のフォルダかスキーマに複写し、\n"
    "                 テーブルごとに件数とチェックサムを照合します（誰も使っていないときに）\n";

// A folder argument that reads as connection settings in the client library's keyword form
// ("host=… password=…") names no folder: made as one, its text (a password, say) would become
// a folder's name on disk. Refused, naming none of it; "" when the argument is no such text.
QString keywordSettingsRefusal(const QStringList &folders)
{
    for (const QString &f : folders)
        if (zev::db::isServerKeywordSettings(f))
            return QStringLiteral("フォルダの指定が、データベースサーバーへの接続設定（キーワード=値 の形式）として読めます。"
                                  "この形式では指定できません（その内容はどこにも書き込んでいません）。\n"
                                  "サーバーのスキーマは postgresql://ユーザー名@ホスト名:ポート/データベース名?schema=スキーマ名 "
                                  "の形で指定してください。パスワードはアドレスに書かず、~/.pgpass に書きます。");
    return {};
}

int usage(QTextStream &err, const QString &problem = {})
{
    if (!problem.isEmpty())
        err << problem << '\n';
    err << QString::fromUtf8(kUsage);
    return 2;
}

// The default layouts: beside the program ("layouts"), beside the main program of the build,
// else in the source tree the tool was built from.
QString defaultLayoutFolder()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {here.filePath(QStringLiteral("layouts")),
                                     here.filePath(QStringLiteral("../app/layouts")),
                                     QStringLiteral(ZEV_SOURCE_LAYOUTS)})
        if (QFileInfo(candidate).isDir())
            return QDir(candidate).absolutePath();
    return {};
}

int loadLayouts(QStringList args, QTextStream &out, QTextStream &err)
{
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return usage(err, QStringLiteral("データフォルダを一つ指定してください。"));
    if (const QString refusal = keywordSettingsRefusal(args); !refusal.isEmpty())
        return usage(err, refusal);
    const QString folder = defaultLayoutFolder();
    if (folder.isEmpty()) {
        err << QStringLiteral("既定の印刷フォームが見つかりません。") << '\n';
        return 2;
    }
    try {
        zev::data::checkFirmDataFolder(args.first());
        const auto r = zev::data::loadLayoutFolder(zev::db::dataFolderName(args.first()), folder, force);
        for (const QString &line : r.report())
            out << line << '\n';
        return r.added.isEmpty() && r.replaced.isEmpty() && r.updated.isEmpty() ? 1 : 0;
    } catch (const std::exception &e) {
        out.flush();
        err << QStringLiteral("エラー: %1").arg(zev::db::withoutPasswords(QString::fromUtf8(e.what()))) << '\n';
        return 2;
    }
}

int copyFolder(const QStringList &args, QTextStream &out, QTextStream &err)
{
    for (const QString &a : args)
        if (a.startsWith(QLatin1String("--")))
            return usage(err, QStringLiteral("不明なオプションです: %1").arg(a));
    if (args.size() != 2)
        return usage(err, QStringLiteral("複写元と複写先を一つずつ指定してください。"));
    if (const QString refusal = keywordSettingsRefusal(args); !refusal.isEmpty())
        return usage(err, refusal);
    try {
        const zev::tools::FolderCopyResult r = zev::tools::copyDataFolder(args[0], args[1]);
        for (const QString &line : r.report)
            out << line << '\n';
        return 0;
    } catch (const std::exception &e) {
        out.flush();
        err << QStringLiteral("エラー: %1").arg(zev::db::withoutPasswords(QString::fromUtf8(e.what()))) << '\n';
        return 2;
    }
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
    const QString command = args.takeFirst();
    if (command == QLatin1String("layouts"))
        return loadLayouts(args, out, err);
    if (command == QLatin1String("copy"))
        return copyFolder(args, out, err);
    if (command != QLatin1String("create"))
        return usage(err, QStringLiteral("不明なコマンドです。"));

    zev::data::DataFolderOptions options;
    options.layoutFolder = defaultLayoutFolder();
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
    if (const QString refusal = keywordSettingsRefusal({folder, options.backSideFolder}); !refusal.isEmpty())
        return usage(err, refusal);

    try {
        folder = zev::db::dataFolderName(folder);
        const zev::data::DataFolderResult r = zev::data::buildDataFolder(folder, options);
        for (const QString &line : r.report)
            out << line << '\n';
        if (r.demoWritten) {
            const int paid = zev::tools::addDemoPayments(folder, options.today.isValid() ? options.today
                                                                                          : QDate::currentDate());
            out << QStringLiteral("出金伝票: %1 件").arg(paid) << '\n';
            const int settled = zev::tools::settleDemoOpenItems(folder);
            out << QStringLiteral("入金済みの売上明細: %1 行").arg(settled) << '\n';
            const zev::tools::DemoHistoryCounts h = zev::tools::addDemoHistory(
                folder, options.today.isValid() ? options.today : QDate::currentDate());
            out << QStringLiteral("請求書・売掛一覧の履歴: %1 件・%2 件").arg(h.invoices).arg(h.receivables) << '\n';
            out << QStringLiteral("支払通知書・買掛一覧の履歴: %1 件・%2 件").arg(h.notices).arg(h.payables) << '\n';
        }
        if (!r.changedAnything()) {
            out << QStringLiteral("すべてのテーブルが既にあります。何も変更しませんでした（作り直すには --force）。")
                << '\n';
            return 1;
        }
        return 0;
    } catch (const std::exception &e) {
        out.flush();
        err << QStringLiteral("エラー: %1").arg(zev::db::withoutPasswords(QString::fromUtf8(e.what()))) << '\n';
        return 2;
    }
}
