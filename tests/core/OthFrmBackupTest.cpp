/*
 * Drives the backup page of TOthFrm against real table files in temporary folders. A filter choice
 * fills the file list, the chosen files go to the target folder either as plain copies or into one
 * LZH archive, and a batch rebuild works on the same list. Answers to questions are queued in the
 * scripted dialogs before the button is clicked, and the messages are read back afterwards.
 * Several tests let a second session or process write meanwhile, or make the disk fail, to see
 * that copies stay consistent and older archives survive.
 */
#include "OthFrmHarness.h"

#include "platform/db/UTransaction.h"
#include "platform/text/Sjis.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDirectoryListBox.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UFileListBox.h"
#include "platform/ui/UFilterComboBox.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/archive/LhaArchive.h"
#include "support/LhaReader.h"
#include "support/SampleBytes.h"
#include "support/Waiting.h"

#include <QFile>
#include <QProcess>
#include <QSet>

#include <csignal>
#include <sys/resource.h>

using namespace zev;
using zev::test::OthFrmHarness;

namespace {

// Starts each test with a data folder whose customer table holds T1 to T3; the later row
// comparisons count on just these three.
class OthFrmBackup : public OthFrmHarness {
protected:
    void SetUp() override
    {
        OthFrmHarness::SetUp();
        dataPath = makeDataFolder(QStringLiteral("data"));
        for (int i = 1; i <= 3; ++i)
            addRecord(dataPath, QStringLiteral("q71tokdt.DB"),
                      {{"TCD", QStringLiteral("T%1").arg(i)}, {"NAM", QStringLiteral("得意先%1").arg(i)}});
    }
    // Keeps the order of the list box, so comparing it with Items() holds only when each entry is
    // chosen.
    QStringList selected() const
    {
        QStringList out;
        for (int i = 0; i < form->FileListBox1->ItemCount(); ++i)
            if (form->FileListBox1->Selected(i))
                out << form->FileListBox1->item(i)->text();
        return out;
    }
    // Sets the state of each item, so earlier choices are dropped. A name that is not in the list
    // is passed over silently; refresh the list first when a file was added after the form opened.
    void selectOnly(const QStringList &names)
    {
        for (int i = 0; i < form->FileListBox1->ItemCount(); ++i)
            form->FileListBox1->SetSelected(i, names.contains(form->FileListBox1->item(i)->text()));
    }
    QString dataPath;
};

} // namespace

TEST_F(OthFrmBackup, FirstShowMakesTheBackupFolderAndListsTheMasterFiles)
{
    TOthFrm &f = openForm();
    // Drive C is mapped to a folder of the host, so the expected path has to be built through
    // driveFolder.
    const QString dbb = sys::driveFolder(u'C') + QStringLiteral("/DBB");
    EXPECT_TRUE(QFileInfo(dbb).isDir());
    EXPECT_EQ(f.TargetDir(), dbb);
    EXPECT_EQ(f.Panel5->Caption(), QStringLiteral("ｺﾋﾟｰ先[") + dbb + u']');
    EXPECT_TRUE(f.FileListBox1->Items().contains(QStringLiteral("q71tokdt.DB")));
    EXPECT_FALSE(f.FileListBox1->Items().contains(QStringLiteral("q72udhdt.DB")));
    EXPECT_EQ(selected(), f.FileListBox1->Items()) << "every source file starts chosen";
    EXPECT_EQ(f.Edit1->Text(), QStringLiteral("登録ﾃﾞｰﾀ"));

    // The settings files come from the program folder, named by the description's first 8 bytes.
    f.FilterComboBox1->SetItemIndex(3);
    EXPECT_EQ(f.FileListBox1->Directory(), QDir::cleanPath(folder.path()));
    EXPECT_TRUE(f.FileListBox1->Items().contains(QStringLiteral("Q7MenFrm.ini")));
    EXPECT_EQ(f.Edit1->Text(), QStringLiteral("初期設定"));
    f.FilterComboBox1->SetItemIndex(2);
    EXPECT_EQ(f.Edit1->Text(), QStringLiteral("ｲﾝﾃﾞｯｸｽ"));
    EXPECT_EQ(f.FileListBox1->Directory(), QDir::cleanPath(dataPath));
    EXPECT_TRUE(scripted->problems().isEmpty()) << scripted->problems().join(u'\n').toStdString();
}

TEST_F(OthFrmBackup, ABackupFolderThatCannotBeMadeLeavesTheProgramFolder)
{
    // A plain file in the place of the drive's folder makes creating DBB below it fail whatever
    // the user's rights are. It has to be there before openForm, because the first show already
    // tries to make the folder.
    QDir(folder.path()).mkdir(QStringLiteral("drives"));
    folder.write(QStringLiteral("drives/C"), "a file where the drive's folder would be");
    TOthFrm &f = openForm();
    EXPECT_EQ(scripted->lastText(), QStringLiteral("Cannot create directory"));
    EXPECT_EQ(scripted->messages().back().kind, ui::MessageKind::Warning);
    EXPECT_EQ(f.TargetDir(), QDir::cleanPath(folder.path()));
}

TEST_F(OthFrmBackup, ArchivesConsistentSnapshotsWhileAnotherSessionWrites)
{
    TOthFrm &f = openForm();
    // Another PC is in the middle of writing the customers.
    test::SecondSession other(dataPath, QStringLiteral("q71tokdt.DB"));
    // The transaction stays open across the backup, so T9 is posted but not committed when the
    // tables are read. The archived customer table must therefore show T1 to T3 and no T9.
    auto tx = std::make_unique<db::TTransaction>(std::initializer_list<db::TTable *>{&other.table});
    other.table.Append();
    other.table.FieldByName(QStringLiteral("TCD"))->SetAsString(QStringLiteral("T9"));
    other.table.Post();

    // The check box switches from plain copies to archive mode, in which Edit1 supplies the
    // archive's name.
    f.CheckBox1->click();
    EXPECT_TRUE(f.Edit1->Visible());
    // Taken before the run, as the archive entries are compared with this list position by
    // position.
    const QStringList sources = f.FileListBox1->Items();
    // The answer has to be waiting before Click, since the question is asked and answered inside
    // that call.
    scripted->answer(ui::mrOk);
    f.SpeedButton2->Click();
    tx.reset();

    EXPECT_EQ(scripted->lastText(), QStringLiteral("コピー 終 了!!"));
    const QString archive = f.TargetDir() + QStringLiteral("/登録ﾃﾞｰﾀ.LZH");
    const auto entries = test::readWithLhasa(archive);
    // The loop indexes sources by entry number, so a differing count must stop the test here.
    ASSERT_EQ(entries.size(), sources.size());
    test::TempFolder out;
    for (int i = 0; i < entries.size(); ++i) {
        // Entry names are stored as Shift JIS bytes, hence the comparison with the encoded name
        // and not with the QString.
        EXPECT_EQ(entries[i].name, sjis::encode(sources[i]));
        EXPECT_TRUE(entries[i].crcOk);
        out.write(sources[i], entries[i].data);
    }
    EXPECT_EQ(rowsOfCopy(out.file(QStringLiteral("q71tokdt.DB")), {"TCD", "NAM"}),
              (QStringList{"T1 得意先1", "T2 得意先2", "T3 得意先3"}));
    // Nobody writes to this table during the test, so its copy can be compared with the live rows.
    EXPECT_EQ(rowsOfCopy(out.file(QStringLiteral("q70bnkdt.DB")), {"BCD"}), rows(dataPath, QStringLiteral("q70bnkdt.DB"), {"BCD"}));
    EXPECT_EQ(selected(), sources) << "all chosen again for the next run";
}

TEST_F(OthFrmBackup, CopyStopsAtAnUnreadableSourceAndNamesIt)
{
    TOthFrm &f = openForm();
    // Clears the target, so that the rows found there at the end can only come from this run. The
    // file need not exist, and the result of remove is ignored.
    QFile::remove(sys::driveFolder(u'C') + QStringLiteral("/DBB/q71tokdt.DB"));
    // The name fits the master file filter but the content is no table, so the file is listed and
    // then fails when it is read.
    folder.write(QStringLiteral("data/q71zzzdt.DB"), "no table here");
    f.FileListBox1->Update();
    // The good table comes before the bad one in the list, so it is already copied when the run
    // stops.
    selectOnly({QStringLiteral("q71tokdt.DB"), QStringLiteral("q71zzzdt.DB")});
    scripted->answer(ui::mrOk);
    f.SpeedButton2->Click();

    EXPECT_FALSE(scripted->texts().contains(QStringLiteral("コピー 終 了!!")));
    EXPECT_TRUE(scripted->lastText().contains(QStringLiteral("q71zzzdt.DB"))) << scripted->lastText().toStdString();
    EXPECT_EQ(rows(f.TargetDir(), QStringLiteral("q71tokdt.DB"), {"TCD"}), (QStringList{"T1", "T2", "T3"}))
        << "what was copied before stays";
}

TEST_F(OthFrmBackup, RefusesTheSameFolderAndNamesThatAreNoPlainFileName)
{
    TOthFrm &f = openForm();
    // The same folder spelled with a detour through "..": a plain comparison of the two strings
    // would miss that source and target are one place.
    f.DirectoryListBox1->SetDirectory(dataPath + QStringLiteral("/../data"));
    f.SpeedButton2->Click();
    EXPECT_EQ(scripted->lastText(), QStringLiteral("同じ場所には、ｺﾋﾟｰ出来ません!\n  ｺﾋﾟｰ先を変更して下さい!"));
    EXPECT_EQ(scripted->beeps(), 1);

    f.DirectoryListBox1->SetDirectory(sys::driveFolder(u'C') + QStringLiteral("/DBB"));
    f.CheckBox1->click();
    // An empty name, a way up into another folder, a backslash and a control character: each must
    // be refused before any question. No answer is queued, so a question would show up in
    // problems().
    for (const QString &name : {QString(), QStringLiteral("../登録"), QStringLiteral("a\\b"), QStringLiteral("x\ty")}) {
        f.Edit1->SetText(name);
        f.SpeedButton2->Click();
        EXPECT_TRUE(scripted->lastText().startsWith(QStringLiteral("圧縮名"))) << name.toStdString();
    }
    EXPECT_TRUE(QDir(f.TargetDir()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(scripted->problems().isEmpty()) << "no question was asked";
}

TEST_F(OthFrmBackup, BatchRebuildRebuildsTheTableAndUnselectsBoth)
{
    folder.write(QStringLiteral("data/q71tokdt.PX"), "index");
    TOthFrm &f = openForm();
    f.FilterComboBox1->SetItemIndex(4);
    selectOnly({QStringLiteral("q71tokdt.DB"), QStringLiteral("q71tokdt.PX")});
    scripted->answer(ui::mrOk);
    f.SpeedButton3->Click();

    EXPECT_EQ(scripted->messages().front().kind, ui::MessageKind::Information);
    EXPECT_EQ(scripted->lastText(), QStringLiteral("再生成 終 了!!"));
    // The batch run works through the shared rebuild dialog, whose fields still show the table it
    // handled last.
    EXPECT_EQ(RebDlg->Edit1->Text(), dataPath + QStringLiteral("/q71tokdt.DB"));
    EXPECT_EQ(RebDlg->MessageLB->Caption(), QStringLiteral("Rebuild was successful."));
    EXPECT_EQ(menu->RebuildManual, 0);
    // Both files were unselected as they were done, and with nothing left over the whole list is
    // chosen again. In the run further down the failed q71zzzdt.DB is left, so it alone stays
    // chosen.
    EXPECT_EQ(selected(), f.FileListBox1->Items());
    EXPECT_EQ(rows(dataPath, QStringLiteral("q71tokdt.DB"), {"TCD"}), (QStringList{"T1", "T2", "T3"}));

    // A table that cannot be rebuilt stays chosen and is named at the end.
    folder.write(QStringLiteral("data/q71zzzdt.DB"), "no table here");
    f.FileListBox1->Update();
    selectOnly({QStringLiteral("q71tokdt.DB"), QStringLiteral("q71zzzdt.DB")});
    scripted->clear();
    scripted->answer(ui::mrOk);
    f.SpeedButton3->Click();
    EXPECT_EQ(scripted->lastText(), QStringLiteral("再生成 終 了!!\n再生成出来なかったﾌｧｲﾙ: q71zzzdt.DB"));
    EXPECT_EQ(selected(), QStringList{"q71zzzdt.DB"});

    // Nothing chosen: nothing asked, nothing done.
    selectOnly({});
    // Forgets the messages of the run before, so that an empty list proves this click said
    // nothing.
    scripted->clear();
    f.SpeedButton3->Click();
    EXPECT_TRUE(scripted->messages().empty());
}

TEST_F(OthFrmBackup, AFailedWriteNamesTheFileAndItsCauseInJapanese)
{
    const QString full = QStringLiteral("ﾃﾞｨｽｸに書き込めません。空き容量を確認してください。");
    const QString missing = QStringLiteral("ﾌｫﾙﾀﾞがありません。ﾄﾞﾗｲﾌﾞとﾌｫﾙﾀﾞを確認してください。");
    TOthFrm &f = openForm();
    const QString dbb = f.TargetDir();

    // Archive mode onto a disk that fills up while the new archive is written: the old one stays.
    const QString archive = dbb + QStringLiteral("/登録ﾃﾞｰﾀ.LZH");
    // Random bytes hardly compress, so the archive with this 300000-byte entry is well above the
    // 200000-byte limit set below.
    archive::lhaAdd(archive, {{folder.write(QStringLiteral("BIG.BIN"), test::randomBytes(300000)), {}}});
    // A file that cannot be opened gives an empty array. The ASSERT on before keeps two empty
    // results from passing as an unchanged archive.
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytesOf(archive);
    ASSERT_FALSE(before.isEmpty());
    const QString first = f.FileListBox1->item(0)->text();
    f.CheckBox1->click();
    scripted->answer(ui::mrOk);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error instead, which the form can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without special rights.
    limited.rlim_cur = 200000;
    setrlimit(RLIMIT_FSIZE, &limited);
    f.SpeedButton2->Click();
    // The limit holds for the whole process, so it is lifted right after the click, before other
    // code writes files. The signal handler comes back after it; the other way round, a write in
    // between could still kill the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(scripted->lastText(),
              QStringLiteral("%1 をｺﾋﾟｰ出来ませんでした!\n書庫を書き込めません: %2\n%3").arg(first, archive, full));
    EXPECT_EQ(bytesOf(archive), before);

    // A target folder that went away, in archive mode and in copy mode.
    const QString gone = folder.file(QStringLiteral("stick"));
    // The folder must exist while it is being chosen and vanish afterwards, so that the form holds
    // a target that is no longer there.
    QDir().mkpath(gone);
    f.DirectoryListBox1->SetDirectory(gone);
    QDir(gone).removeRecursively();
    for (const bool archiveMode : {true, false}) {
        SCOPED_TRACE(archiveMode);
        // A click toggles the box, so it is clicked only when the state differs. The part above
        // left it checked: the first pass does not click, the second clicks once.
        if (f.CheckBox1->Checked() != archiveMode)
            f.CheckBox1->click();
        scripted->clear();
        scripted->answer(ui::mrOk);
        f.SpeedButton2->Click();
        const QString shown = scripted->lastText();
        EXPECT_TRUE(shown.startsWith(first + QStringLiteral(" をｺﾋﾟｰ出来ませんでした!\n"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(missing)) << shown.toStdString();
        // The English wording of the lower layers must not reach the user, only the Japanese
        // cause.
        EXPECT_FALSE(shown.contains(QStringLiteral("unable"))) << shown.toStdString();
    }
}

TEST_F(OthFrmBackup, ArchiveHoldsEverySlipWholeWhileAnotherWorkstationPosts)
{
    // A process of its own, so that the backup meets locks held by another process, as with a
    // second workstation.
    QProcess poster;
    poster.start(QStringLiteral(ZEV_SLIP_POSTER), {dataPath});
    ASSERT_TRUE(poster.waitForStarted(test::kWorkDeadlineMs));
    // Wait for the first commits, so slips arrive throughout the backups.
    ASSERT_TRUE(test::cameTrue([&] { return poster.state() != QProcess::Running || poster.bytesAvailable() >= 40; },
                               "the slip poster's first commits"));
    ASSERT_EQ(poster.state(), QProcess::Running) << poster.readAllStandardError().toStdString();
    TOthFrm &f = openForm();
    f.FilterComboBox1->SetItemIndex(1); // the slip tables
    f.CheckBox1->click();
    // Built after the filter and mode were set, because choosing a filter entry changes the name
    // in Edit1.
    const QString archive = f.TargetDir() + QStringLiteral("/") + f.Edit1->Text() + QStringLiteral(".LZH");
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        scripted->clear();
        scripted->answer(ui::mrOk);
        f.SpeedButton2->Click();
        ASSERT_EQ(scripted->lastText(), QStringLiteral("コピー 終 了!!"));
        test::TempFolder out;
        // The slip tables have plain ASCII names, so fromLatin1 gives back the right file name
        // without decoding Shift JIS.
        for (const auto &entry : test::readWithLhasa(archive))
            out.write(QString::fromLatin1(entry.name), entry.data);
        const QStringList headers = rowsOfCopy(out.file(QStringLiteral("q72udhdt.DB")), {"DID"});
        const QStringList lines = rowsOfCopy(out.file(QStringLiteral("q72udmdt.DB")), {"DID", "MID"});
        EXPECT_FALSE(headers.isEmpty());
        // Counts lines by slip id, the first blank-separated field: a line "7 71" adds one to slip
        // 7. The poster's slips are expected to have three lines each.
        QMap<QString, int> linesOf;
        for (const QString &line : lines)
            ++linesOf[line.section(u' ', 0, 0)];
        // value() returns 0 for an unknown slip without adding it; operator[] would insert the key
        // and hide a header without lines from the set comparison below.
        for (const QString &did : headers)
            EXPECT_EQ(linesOf.value(did), 3) << "slip " << did.toStdString();
        EXPECT_EQ(QSet<QString>(headers.begin(), headers.end()), QSet<QString>(linesOf.keyBegin(), linesOf.keyEnd()))
            << "no line without its header";
    }
    // The poster does not end by itself in time, so it is killed. Its buffered output can still be
    // read after waitForFinished and shows whether the backups made one of its writes fail.
    poster.kill();
    poster.waitForFinished();
    EXPECT_FALSE(poster.readAllStandardOutput().contains("ERROR"));
}
