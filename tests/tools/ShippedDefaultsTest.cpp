// A program folder of earlier shipped settings files brought up to the shipped ones: untouched
// copies replaced (with the folder's record of what each copy was made as, and without one, by
// the list of earlier shipped versions), an edited copy kept with the new keys added.
#include "platform/ini/IniDocument.h"
#include "platform/text/Sjis.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"
#include "tools/ShippedDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zev;

namespace {

const QStringList kShippedDefaultsChanged = {QStringLiteral("Q7MenFrm.ini"), QStringLiteral("Q7SeiFrm.ini"),
                                             QStringLiteral("Q7KanFrm.ini")};

QByteArray shippedDefaultsBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QByteArray shippedNow(const QString &name) { return shippedDefaultsBytes(QStringLiteral(ZEV_DATA_DIR "/") + name); }
QByteArray shippedBefore(const QString &name)
{
    return shippedDefaultsBytes(QStringLiteral(ZEV_PREVIOUS_DEFAULTS "/") + name);
}

// A program folder as an earlier build left it: the earlier shipped files, and the record of
// what each was made as when `withRecord`.
void earlierProgramFolder(const test::TempFolder &folder, bool withRecord)
{
    QByteArray record;
    for (const QString &name : kShippedDefaultsChanged) {
        const QByteArray before = shippedBefore(name);
        ASSERT_FALSE(before.isEmpty()) << name.toStdString();
        ASSERT_NE(before, shippedNow(name)) << name.toStdString(); // the file changed since
        folder.write(name, before);
        record += name.toUtf8() + ' ' + tools::fileSha1(folder.file(name)).toUtf8() + '\n';
    }
    if (withRecord)
        folder.write(QString::fromLatin1(tools::kDefaultsRecord), record);
}

TEST(ShippedDefaults, UntouchedCopiesOfEarlierFilesBecomeTheShippedOnes)
{
    for (const bool withRecord : {true, false}) {
        test::TempFolder folder;
        earlierProgramFolder(folder, withRecord);
        const tools::DefaultsInstall done = tools::installShippedDefaults(
            QStringLiteral(ZEV_DATA_DIR), folder.path(), tools::readShippedVersions(QStringLiteral(ZEV_SHIPPED_HISTORY)));
        EXPECT_TRUE(done.failed.isEmpty()) << done.failed.join(u'\n').toStdString();
        for (const QString &name : kShippedDefaultsChanged)
            EXPECT_EQ(folder.read(name), shippedNow(name)) << name.toStdString() << " record " << withRecord;
        // Every shipped file is there, layouts too, and the record names each as shipped now.
        const auto record = tools::readShippedVersions(folder.file(QString::fromLatin1(tools::kDefaultsRecord)));
        QDir data(QStringLiteral(ZEV_DATA_DIR));
        for (const QString &name : data.entryList(QDir::Files)) {
            EXPECT_EQ(folder.read(name), shippedNow(name)) << name.toStdString();
            EXPECT_TRUE(record.value(name).contains(tools::fileSha1(data.filePath(name)))) << name.toStdString();
        }
        EXPECT_EQ(folder.read(QStringLiteral("layouts/0010.lay")), shippedNow(QStringLiteral("layouts/0010.lay")));
    }
}

TEST(ShippedDefaults, AnEditedCopyIsKeptAndGetsTheNewKeys)
{
    for (const bool withRecord : {true, false}) {
        test::TempFolder folder;
        earlierProgramFolder(folder, withRecord);
        // The user moved the sub-menu entries of the management button and named a section of their own.
        ini::IniDocument mine = ini::IniDocument::parse(shippedBefore(QStringLiteral("Q7MenFrm.ini")));
        mine.setValue(QStringLiteral("Menu_Function"), QStringLiteral("Button5_SubMenu7"), QStringLiteral("生産一覧"));
        mine.setValue(QStringLiteral("自社"), QStringLiteral("Memo"), QStringLiteral("残す"));
        folder.write(QStringLiteral("Q7MenFrm.ini"), mine.serialize());
        ini::IniDocument kan = ini::IniDocument::parse(shippedBefore(QStringLiteral("Q7KanFrm.ini")));
        kan.setValue(QStringLiteral("管理ﾌｫｰﾑ"), QStringLiteral("Width"), QStringLiteral("1024"));
        folder.write(QStringLiteral("Q7KanFrm.ini"), kan.serialize());

        for (int run = 0; run < 2; ++run) { // a second build changes nothing more
            const tools::DefaultsInstall done = tools::installShippedDefaults(
                QStringLiteral(ZEV_DATA_DIR), folder.path(), tools::readShippedVersions(QStringLiteral(ZEV_SHIPPED_HISTORY)));
            EXPECT_TRUE(done.failed.isEmpty());
            if (run == 1) {
                EXPECT_TRUE(done.copied.isEmpty() && done.extended.isEmpty()) << done.extended.join(u' ').toStdString();
            }
            for (const QString &name : {QStringLiteral("Q7MenFrm.ini"), QStringLiteral("Q7KanFrm.ini")}) {
                const ini::IniDocument now = ini::IniDocument::parse(folder.read(name));
                const ini::IniDocument shipped = ini::IniDocument::parse(shippedNow(name));
                // Every shipped section and key is there.
                for (const QString &section : shipped.sections())
                    for (const QString &key : shipped.keys(section))
                        EXPECT_TRUE(now.value(section, key).has_value())
                            << name.toStdString() << " [" << section.toStdString() << "] " << key.toStdString();
            }
            // The user's own values stay.
            const ini::IniDocument menu = ini::IniDocument::parse(folder.read(QStringLiteral("Q7MenFrm.ini")));
            EXPECT_EQ(menu.value(QStringLiteral("Menu_Function"), QStringLiteral("Button5_SubMenu7")), QStringLiteral("生産一覧"));
            EXPECT_EQ(menu.value(QStringLiteral("自社"), QStringLiteral("Memo")), QStringLiteral("残す"));
            const ini::IniDocument kept = ini::IniDocument::parse(folder.read(QStringLiteral("Q7KanFrm.ini")));
            EXPECT_EQ(kept.value(QStringLiteral("管理ﾌｫｰﾑ"), QStringLiteral("Width")), QStringLiteral("1024"));
            // The untouched one is the shipped one.
            EXPECT_EQ(folder.read(QStringLiteral("Q7SeiFrm.ini")), shippedNow(QStringLiteral("Q7SeiFrm.ini")));
        }
    }
}

// The build's own step: the tool over the data folder and the history list.
TEST(ShippedDefaults, TheBuildStepUpgradesAFolder)
{
    test::TempFolder folder;
    earlierProgramFolder(folder, false);
    QProcess p;
    p.start(QStringLiteral(ZEV_INSTALL_DEFAULTS_TOOL),
            {QStringLiteral(ZEV_DATA_DIR), folder.path(), QStringLiteral(ZEV_SHIPPED_HISTORY)});
    ASSERT_TRUE(test::ended(p, "zev-install-defaults"));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const QString &name : kShippedDefaultsChanged)
        EXPECT_EQ(folder.read(name), shippedNow(name)) << name.toStdString();
}

// The shipped files (data/) copied into the folder `name` of `work`, less those of `without`.
void copyShippedFiles(const test::TempFolder &work, const QString &name, const QStringList &without = {})
{
    const QDir data(QStringLiteral(ZEV_DATA_DIR));
    QDirIterator it(data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString path = data.relativeFilePath(from);
        if (without.contains(path))
            continue;
        const QString to = work.file(name + QLatin1Char('/') + path);
        QDir().mkpath(QFileInfo(to).path());
        ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
    }
}

struct InstallRun {
    int exitCode = -1;
    QString message;
};

// The tool run in `work` as a user types it there: SOURCE as given, TARGET "program".
InstallRun installInto(const test::TempFolder &work, const char *source)
{
    QDir(work.file(QStringLiteral("program"))).removeRecursively();
    QProcess p;
    p.setWorkingDirectory(work.path());
    p.start(QFileInfo(QStringLiteral(ZEV_INSTALL_DEFAULTS_TOOL)).absoluteFilePath(),
            {QString::fromLatin1(source), QStringLiteral("program")});
    EXPECT_TRUE(test::ended(p, "zev-install-defaults"));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// The tool run from a folder with relative SOURCE and TARGET, as a user types them: the shipped
// files arrive whole.
TEST(ShippedDefaults, RelativeFoldersAreTakenFromTheCurrentFolder)
{
    test::TempFolder work;
    ASSERT_NO_FATAL_FAILURE(copyShippedFiles(work, QStringLiteral("shipped")));
    for (const char *source : {"shipped", "./shipped/"}) {
        SCOPED_TRACE(source);
        const InstallRun run = installInto(work, source);
        EXPECT_EQ(run.exitCode, 0) << run.message.toStdString();
        for (const QString &name : {QStringLiteral("Q7MenFrm.ini"), QStringLiteral("layouts/0010.lay")})
            EXPECT_EQ(work.read(QStringLiteral("program/") + name), shippedNow(name)) << name.toStdString();
        const auto record = tools::readShippedVersions(work.file(QStringLiteral("program/") + QString::fromLatin1(tools::kDefaultsRecord)));
        EXPECT_EQ(record.value(QStringLiteral("Q7MenFrm.ini")),
                  QSet<QString>{tools::fileSha1(work.file(QStringLiteral("shipped/Q7MenFrm.ini")))});
        EXPECT_FALSE(QFileInfo::exists(work.file(QStringLiteral("program/shipped"))));
    }
}

// A source that lacks any of the shipped files (a folder of other files, the shipped ones less
// one) is refused with a message naming it and what it lacks, and nothing is written.
TEST(ShippedDefaults, ASourceWithoutEveryShippedFileIsRefused)
{
    test::TempFolder work;
    QDir(work.path()).mkpath(QStringLiteral("empty"));
    QDir(work.path()).mkpath(QStringLiteral("readme"));
    work.write(QStringLiteral("readme/readme.txt"), "Settings come with the program.\n");
    ASSERT_NO_FATAL_FAILURE(copyShippedFiles(work, QStringLiteral("no-menu"), {QStringLiteral("Q7MenFrm.ini")}));
    ASSERT_NO_FATAL_FAILURE(copyShippedFiles(work, QStringLiteral("no-layout"), {QStringLiteral("layouts/0010.lay")}));
    const struct {
        const char *source;
        const char *said; // what the message says it lacks
    } cases[] = {{"missing", "no shipped settings files"},
                 {"empty", "no shipped settings files"},
                 {"readme", "no shipped settings files"},
                 {"no-menu", "lacks Q7MenFrm.ini"},
                 {"no-layout", "lacks layouts/0010.lay"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        const InstallRun run = installInto(work, c.source);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.message.contains(work.file(QString::fromLatin1(c.source)))) << run.message.toStdString();
        EXPECT_TRUE(run.message.contains(QString::fromLatin1(c.said))) << run.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(work.file(QStringLiteral("program"))));
    }
}

} // namespace

// A grid column the user set to another field gets none of the shipped column's keys: its caption
// would stand over the other field's values. A column of the same field gets what it lacks.
TEST(ShippedDefaults, AnEditedGridColumnOfAnotherFieldGetsNoneOfTheShippedColumnsKeys)
{
    test::TempFolder shipped;
    shipped.write(QStringLiteral("Q7Test.ini"), sjis::encode(QStringLiteral("[受注検索GridSet]\r\n1_Field=DTE\r\n1_Caption=日付\r\n"
                                                                            "2_Field=TCD\r\n2_Caption=得意先\r\nCount=2\r\n")));
    test::TempFolder program;
    program.write(QStringLiteral("Q7Test.ini"), sjis::encode(QStringLiteral("[受注検索GridSet]\r\n1_Field=TCD\r\n2_Field=TCD\r\n")));
    const tools::DefaultsInstall done = tools::installShippedDefaults(shipped.path(), program.path(), {});
    EXPECT_TRUE(done.failed.isEmpty()) << done.failed.join(u'\n').toStdString();
    const ini::IniDocument now = ini::IniDocument::parse(program.read(QStringLiteral("Q7Test.ini")));
    const QString section = QStringLiteral("受注検索GridSet");
    EXPECT_EQ(now.value(section, QStringLiteral("1_Field")), QStringLiteral("TCD"));
    EXPECT_FALSE(now.value(section, QStringLiteral("1_Caption")).has_value());
    EXPECT_EQ(now.value(section, QStringLiteral("2_Caption")), QStringLiteral("得意先"));
    EXPECT_EQ(now.value(section, QStringLiteral("Count")), QStringLiteral("2"));
}
