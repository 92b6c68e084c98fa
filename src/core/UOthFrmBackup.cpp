// The backup page: copy or archive files of the data folder (settings files of the program
// folder), and the batch rebuild of the chosen tables.
#include "core/UOthFrm.h"

#include "platform/ui/Events.h"
#include "core/UMenFrm.h"
#include "core/URebDlg.h"
#include "core/util/Func.h"
#include "platform/archive/LhaArchive.h"
#include "platform/db/TableFiles.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/WriteFailure.h"
#include "platform/sys/WindowsPath.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDirectoryListBox.h"
#include "platform/ui/UDriveComboBox.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UFileListBox.h"
#include "platform/ui/UFilterComboBox.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/UProgressBar.h"
#include "platform/ui/USpeedButton.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace zev;

namespace {

// Pairs of label and mask separated by "|", with ";" between the masks of one entry.
// FilterComboBox1Change compares the chosen mask with the exact text "*.INI" to switch folders, so
// that entry must keep its spelling. The start of each label also becomes the suggested archive
// name.
const QString kFilter = QStringLiteral("登録ﾃﾞｰﾀ(客先･商品等)|Q71*.DB;Q70*.DB|伝票ﾃﾞｰﾀ(売上･仕入等)|Q72*.DB|"
                                       "ｲﾝﾃﾞｯｸｽ ﾌｧｲﾙ|*.PX;*.X*;*.Y*|初期設定ﾌｧｲﾙ|*.INI|すべてのﾌｧｲﾙ|*.*|");

// Table files are copied as snapshots through the engine; every other file byte for byte.
bool isTableFileName(const QString &name)
{
    // Any letter case counts here, so "a.Db" is still copied as a snapshot; isRebuildable is
    // stricter and would pass over the same name.
    return name.endsWith(QStringLiteral(".DB"), Qt::CaseInsensitive);
}

// Extensions the rebuild takes, exactly as written.
bool isRebuildable(const QString &name)
{
    // suffix() is the part after the last dot, so "A.B.DB" gives ".DB". A name without a dot gives
    // just "." and matches nothing.
    const QString ext = QStringLiteral(".") + QFileInfo(name).suffix();
    return ext == QStringLiteral(".DB") || ext == QStringLiteral(".DBF") || ext == QStringLiteral(".db") ||
           ext == QStringLiteral(".dbf");
}

// An archive name is a bare file name: nothing that leads into another folder.
bool plainFileName(const QString &name)
{
    // The name is joined straight onto the target folder, so an empty name, a separator of either
    // kind or ".." anywhere in it is refused.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral("..")))
        return false;
    // Control characters (below 0x20, and 0x7F) are refused as well.
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

bool sameFolder(const QString &a, const QString &b)
{
    // canonicalFilePath resolves links and relative parts, so two spellings of one folder compare
    // equal. It is empty for a path that does not exist, and then the cleaned texts are compared
    // instead: "C:/DBB/" and "C:/DBB" still match.
    const QString ra = QFileInfo(a).canonicalFilePath(), rb = QFileInfo(b).canonicalFilePath();
    if (!ra.isEmpty() && !rb.isEmpty())
        return ra == rb;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

QStringList selectedNames(const ui::TFileListBox &list)
{
    QStringList names;
    for (int i = 0; i < list.ItemCount(); ++i)
        if (list.Selected(i))
            names << list.item(i)->text();
    return names;
}

// Takes the name rather than an index, because the callers walk a list of names saved before the
// run and not the rows of the box.
void unselect(ui::TFileListBox &list, const QString &name)
{
    const auto found = list.findItems(name, Qt::MatchExactly);
    for (QListWidgetItem *it : found)
        it->setSelected(false);
}

// A failure of one file of the run, with the file's name for the message.
struct CopyFailure {
    // Usually the file being copied; when the snapshot of the whole folder cannot be taken, it
    // holds the source folder instead.
    QString file;
    QString reason;
};

} // namespace

void TOthFrm::buildBackupPage()
{
    QWidget *page = OthBak;
    Panel4 = new ui::TPanel(page, QStringLiteral("Panel4"));
    Panel4->SetBounds(8, 8, 370, 24);
    Panel4->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FilterComboBox1 = new ui::TFilterComboBox(page, QStringLiteral("FilterComboBox1"));
    FilterComboBox1->SetBounds(8, 36, 370, 24);
    FileListBox1 = new ui::TFileListBox(page, QStringLiteral("FileListBox1"));
    FileListBox1->SetBounds(8, 64, 370, 380);
    FileListBox1->SetMultiSelect(true);

    Panel5 = new ui::TPanel(page, QStringLiteral("Panel5"));
    Panel5->SetBounds(400, 8, 380, 24);
    Panel5->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DriveComboBox1 = new ui::TDriveComboBox(page, QStringLiteral("DriveComboBox1"));
    DriveComboBox1->SetBounds(400, 36, 180, 24);
    DirectoryListBox1 = new ui::TDirectoryListBox(page, QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->SetBounds(400, 64, 180, 260);
    FileListBox2 = new ui::TFileListBox(page, QStringLiteral("FileListBox2"));
    FileListBox2->SetBounds(590, 64, 190, 260);
    // Links the target side in a chain: the drive box drives the directory list, and the directory
    // list drives the file list beside it.
    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(FileListBox2);

    CheckBox1 = new ui::TCheckBox(page, QStringLiteral("CheckBox1"), QStringLiteral("ﾃﾞｰﾀ圧縮する"));
    CheckBox1->SetBounds(400, 334, 140, 24);
    Label14 = new ui::TLabel(page, QStringLiteral("Label14"), QStringLiteral("圧縮名"));
    Label14->SetBounds(550, 338, 50, 20);
    Edit1 = new ui::TEdit(page, QStringLiteral("Edit1"));
    Edit1->SetBounds(600, 334, 180, 24);
    Edit1->SetText(QStringLiteral("登録ﾃﾞｰﾀ"));
    // The archive name and its label stay hidden until CheckBox1Click shows them.
    Label14->Hide();
    Edit1->Hide();

    Gauge1 = new ui::TGauge(page, QStringLiteral("Gauge1"));
    Gauge1->SetBounds(400, 366, 380, 22);
    // Only a starting value: each copy run sets the maximum to its number of files, while the
    // rebuild divides whatever maximum is current.
    Gauge1->SetMaxValue(500);
    Gauge1->SetProgress(0);
    SpeedButton2 = new ui::TSpeedButton(page, QStringLiteral("SpeedButton2"), QStringLiteral("コピー開始"));
    SpeedButton2->SetBounds(400, 396, 185, 40);
    SpeedButton3 = new ui::TSpeedButton(page, QStringLiteral("SpeedButton3"), QStringLiteral("ｺﾋﾟｰ元ﾌｧｲﾙ再生成"));
    SpeedButton3->SetBounds(595, 396, 185, 40);

    // Handlers are attached last, since they reach across the page: updatePanels, for example,
    // needs both panels, the source list and the directory list to exist.
    FilterComboBox1->OnChange = [this](QObject *) { FilterComboBox1Change(); };
    CheckBox1->OnClick = [this](QObject *) { CheckBox1Click(); };
    DirectoryListBox1->OnChange = [this](QObject *) { DirectoryListBox1Change(); };
    SpeedButton2->OnClick = [this](QObject *) { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this](QObject *) { SpeedButton3Click(); };
}

void TOthFrm::prepareBackupPage()
{
    FileListBox1->SetDirectory(DataDir());
    FilterComboBox1->SetFileList(FileListBox1);
    FilterComboBox1->SetFilter(kFilter);

    // The target: "\DBB" on the program's drive, made when missing.
    DriveComboBox1->SetDrive(sys::programDrive());
    // The program folder is the fallback target; it stays in place, after a warning, when "\DBB"
    // neither exists nor can be made.
    QString target = sys::programFolder();
    const QString dbb = sys::localPath(QStringLiteral("\\DBB"));
    if (QFileInfo(dbb).isDir() || QDir().mkpath(dbb))
        target = dbb;
    else
        ui::ShowWarning(QStringLiteral("Cannot create directory"));
    DirectoryListBox1->SetDirectory(target);
    updatePanels();
    // Runs last, because it can only select rows that the folder and filter have already put in
    // the list.
    selectAllSources();
}

QString TOthFrm::TargetDir() const
{
    return DirectoryListBox1->Directory();
}

void TOthFrm::updatePanels()
{
    Panel4->SetCaption(QStringLiteral("ｺﾋﾟｰ元[") + FileListBox1->Directory() + u']');
    Panel5->SetCaption(QStringLiteral("ｺﾋﾟｰ先[") + TargetDir() + u']');
}

void TOthFrm::selectAllSources()
{
    for (int i = 0; i < FileListBox1->ItemCount(); ++i)
        FileListBox1->SetSelected(i, true);
}

void TOthFrm::FilterComboBox1Change()
{
    // Settings files are taken from the program folder, every other filter from the data folder.
    const QString folder = FilterComboBox1->Mask() == QStringLiteral("*.INI") ? sys::programFolder() : DataDir();
    // The folder is cleaned before comparing, as a trailing "/" would make the same folder look
    // different and reload the list needlessly.
    if (FileListBox1->Directory() != QDir::cleanPath(folder))
        FileListBox1->SetDirectory(folder);
    // Eight Shift-JIS bytes, not characters: full-width characters take two and half-width ones
    // one. "登録ﾃﾞｰﾀ(客先･商品等)" gives "登録ﾃﾞｰﾀ" (4 + 4 bytes). "ｲﾝﾃﾞｯｸｽ ﾌｧｲﾙ" is cut just after its
    // space, which trimmed() then removes.
    Edit1->SetText(sjis::leftBytes(FilterComboBox1->Text(), 8).trimmed());
    selectAllSources();
    updatePanels();
}

void TOthFrm::CheckBox1Click()
{
    Label14->SetVisible(CheckBox1->Checked());
    Edit1->SetVisible(CheckBox1->Checked());
}

void TOthFrm::DirectoryListBox1Change()
{
    updatePanels();
}

void TOthFrm::SpeedButton2Click()
{
    // Source, target and file names are fixed in locals before the question, so changes on the
    // page while events are processed during the run do not alter what is copied or where.
    const QString target = GetDirectoryName(TargetDir());
    const QString source = GetDirectoryName(FileListBox1->Directory());
    const QStringList files = selectedNames(*FileListBox1);
    // One step per file, 12 files giving a maximum of 12; at least 1, so an empty selection does
    // not leave a zero range.
    Gauge1->SetMaxValue(std::max<int>(1, int(files.size())));
    if (sameFolder(target, source)) {
        ui::Beep();
        ui::ShowMessage(QStringLiteral("同じ場所には、ｺﾋﾟｰ出来ません!\n  ｺﾋﾟｰ先を変更して下さい!"));
        return;
    }
    const bool archive = CheckBox1->Checked();
    const QString archiveName = Edit1->Text().trimmed();
    // The name matters only when archiving; a plain copy ignores whatever the hidden box holds.
    // This return, like the one for equal folders, leaves the selection as it was.
    if (archive && !plainFileName(archiveName)) {
        ui::Beep();
        ui::ShowMessage(QStringLiteral("圧縮名「%1」は使えません!\n  ﾌｫﾙﾀﾞを含まないﾌｧｲﾙ名を指定して下さい!").arg(archiveName));
        return;
    }
    if (ui::ConfirmOkCancel(QStringLiteral("同名ﾌｧｲﾙは、上書きされます。\n     いいですか？")) == ui::mrOk) {
        const QString archivePath = target + archiveName + QStringLiteral(".LZH");
        // Holds the table snapshots on their way into the archive. The folder and anything left in
        // it after a failure are removed when this goes out of scope.
        QTemporaryDir snapshots;
        std::optional<CopyFailure> failure;
        // Every table as of one moment: a slip another PC posts meanwhile is in the backup
        // with all its lines or not at all.
        std::unique_ptr<db::FolderSnapshot> moment;
        try {
            moment = std::make_unique<db::FolderSnapshot>(source);
        } catch (const std::exception &e) {
            failure = CopyFailure{source, QString::fromUtf8(e.what())};
        }
        for (const QString &name : files) {
            // Also ends the loop before the first file when the snapshot above could not be taken.
            if (failure)
                break;
            try {
                if (archive) {
                    QString from = source + name;
                    if (isTableFileName(name)) {
                        // The copy keeps the table's own name inside the temporary folder, and the
                        // archive entry is given that name too.
                        from = QDir(snapshots.path()).filePath(name);
                        moment->copyTableFile(source + name, from);
                    }
                    // Plain files keep their own time; a table lives in the folder's database, so
                    // its entry is stamped with the time its snapshot was taken.
                    archive::lhaAdd(archivePath, {{from, name, isTableFileName(name) ? QDateTime() : QFileInfo(from).lastModified()}});
                    // True only for a temporary table copy; without this test the user's own
                    // source file would be deleted. Removing each copy at once keeps the temporary
                    // folder from growing to the size of all tables.
                    if (from != source + name)
                        db::deleteTableFile(from);
                } else if (isTableFileName(name)) {
                    moment->copyTableFile(source + name, target + name);
                } else if (!Func::CopyFileLZ(source + name, target + name)) {
                    // The copy reports only that it failed, so the target folder is examined
                    // first; if nothing is wrong there, the source is reported as unreadable.
                    const QString problem = sys::folderWriteProblem(target);
                    failure = CopyFailure{name, problem.isEmpty() ? QStringLiteral("ｺﾋﾟｰ元を読めません") : problem};
                }
            } catch (const archive::LhaError &e) {
                failure = CopyFailure{name, e.message()}; // names the archive and the cause
            } catch (const std::exception &e) {
                failure = CopyFailure{name, writeFailureText(archive ? archivePath : target + name, e)};
            }
            if (failure)
                break;
            // The shrinking selection shows progress: files still selected are not yet copied.
            unselect(*FileListBox1, name);
            Gauge1->AddProgress(1);
            FileListBox2->Update();
            ui::ProcessMessages();
        }
        // Releases the snapshot before the closing message, so it is not held while the user reads
        // it.
        moment.reset();
        Gauge1->SetProgress(0);
        FileListBox2->Update();
        ui::Beep();
        if (failure)
            ui::ShowError(QStringLiteral("%1 をｺﾋﾟｰ出来ませんでした!\n%2").arg(failure->file, failure->reason));
        else
            ui::ShowMessage(QStringLiteral("コピー 終 了!!"));
    }
    // Reached after success, failure and cancel alike, so all sources are selected again for the
    // next run.
    selectAllSources();
}

void TOthFrm::SpeedButton3Click()
{
    const QStringList files = selectedNames(*FileListBox1);
    // Must come before the step is worked out, which divides by the number of files.
    if (files.isEmpty())
        return; // nothing chosen, nothing to rebuild
    // Share of the gauge per file: with a maximum of 500 and 4 files, each adds 125.
    const int step = qRound(double(Gauge1->MaxValue()) / double(files.size()));
    if (ui::ConfirmOkCancel(QStringLiteral("再生成を開始します\n     いいですか？"), {}, ui::MessageKind::Information) != ui::mrOk) {
        selectAllSources();
        return;
    }
    const QString source = GetDirectoryName(FileListBox1->Directory());
    // Set only after the user has agreed, so the cancel path has nothing to undo; it is put back
    // to 0 at the end and handed to the dialog for each file.
    MenFrm->RebuildManual = 1;
    QStringList failed;
    for (const QString &name : files) {
        // Names the rebuild does not take, such as index files, keep this value: they are
        // unselected and not listed as failed.
        bool rebuilt = true;
        if (isRebuildable(name) && RebDlg) {
            RebDlg->Edit1->SetText(source + name);
            RebDlg->Button1->Hide();
            // Cleared for each file because success is read from this caption; otherwise the
            // previous file's success text could be taken for this one's.
            RebDlg->MessageLB->SetCaption(QString());
            RebDlg->RebuildManual = MenFrm->RebuildManual;
            RebDlg->Show();
            RebDlg->repaint();
            try {
                RebDlg->RebuildGO(source + name);
                // The outcome is judged by the exact caption text, so changing that message in the
                // dialog would make every rebuild count as failed.
                rebuilt = RebDlg->MessageLB->Caption() == QStringLiteral("Rebuild was successful.");
            } catch (const std::exception &) {
                // An exception marks only this file as failed; the loop goes on, and the manual
                // flag is still reset afterwards.
                rebuilt = false;
            }
        }
        if (rebuilt)
            unselect(*FileListBox1, name);
        else
            failed << name;
        Gauge1->AddProgress(step);
        FileListBox2->Update();
    }
    Gauge1->SetProgress(0);
    if (RebDlg)
        RebDlg->Close();
    ui::Beep();
    if (failed.isEmpty())
        ui::ShowMessage(QStringLiteral("再生成 終 了!!"));
    else
        ui::ShowMessage(QStringLiteral("再生成 終 了!!\n再生成出来なかったﾌｧｲﾙ: %1").arg(failed.join(QStringLiteral(", "))));
    MenFrm->RebuildManual = 0;
    // The tables that failed stay chosen for another try.
    if (failed.isEmpty())
        selectAllSources();
}
