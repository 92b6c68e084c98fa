// The file-choosing controls of the backup page: drive combo, folder list, filter combo and
// file list bound together.
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/WindowsPath.h"
#include "platform/ui/UDirectoryListBox.h"
#include "platform/ui/UDriveComboBox.h"
#include "platform/ui/UFileListBox.h"
#include "platform/ui/UFilterComboBox.h"
#include "platform/ui/UForm.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zev;
using namespace zev::ui;

// Binds the file-choosing controls together over temporary folders and checks how a choice in one
// reaches the next. The first test follows a filter entry to the mask and rows of the file list;
// the second follows a drive letter to the folder list and on to the files. The links are made
// with SetFileList and SetDirList before a choice is made. The second test also sets the program
// folder and a drive mapping, which live outside the controls and are put back at its end.
TEST(FileControls, FilterChoosesWhatTheFileListShows)
{
    test::TempFolder dir;
    for (const char *name : {"q71tokdt.DB", "Q70bnkdt.DB", "q72udhdt.DB", "q71tokdt.PX", "Q7OthFrm.ini", "q72udhdt.DB-wal"})
        dir.write(QString::fromLatin1(name), "x");
    TForm form;
    auto *files = new TFileListBox(&form, QStringLiteral("FileListBox1"));
    auto *filter = new TFilterComboBox(&form, QStringLiteral("FilterComboBox1"));
    files->SetMultiSelect(true);
    files->SetDirectory(dir.path());
    filter->SetFileList(files);
    // Captions and masks alternate between the bars, and ';' joins several patterns in one mask.
    // The first pair applies at once, and case does not matter: "Q71*.DB" finds q71tokdt.DB. The
    // closing bar adds no fifth entry.
    filter->SetFilter(QStringLiteral("登録ﾃﾞｰﾀ|Q71*.DB;Q70*.DB|伝票ﾃﾞｰﾀ|Q72*.DB|ｲﾝﾃﾞｯｸｽ|*.PX;*.X*|すべて|*.*|"));
    EXPECT_EQ(filter->Items(), (QStringList{"登録ﾃﾞｰﾀ", "伝票ﾃﾞｰﾀ", "ｲﾝﾃﾞｯｸｽ", "すべて"}));
    EXPECT_EQ(files->Items(), (QStringList{"Q70bnkdt.DB", "q71tokdt.DB"}));

    int changes = 0;
    filter->OnChange = [&](QObject *) {
        ++changes;
        EXPECT_EQ(files->Mask(), QStringLiteral("Q72*.DB")) << "the list follows before the owner hears of it";
    };
    filter->SetItemIndex(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(files->Items(), QStringList{"q72udhdt.DB"});
    filter->OnChange = nullptr;
    filter->SetItemIndex(3);
    EXPECT_EQ(files->ItemCount(), 5) << "side files of tables are never listed";
    files->SetSelected(0, true);
    files->SetSelected(2, true);
    EXPECT_TRUE(files->Selected(0) && !files->Selected(1) && files->Selected(2));
    // FileName follows the item index and not the selection: rows 0 and 2 are selected, yet row 1
    // is named.
    files->SetItemIndex(1);
    EXPECT_EQ(files->FileName(), QDir(dir.path()).filePath(files->Items()[1]));
}

TEST(FileControls, DriveAndFolderListLeadTheFileList)
{
    test::TempFolder home;
    sys::setProgramFolder(home.path());
    test::TempFolder floppy;
    QDir(home.path()).mkpath(QStringLiteral("drives/C/DBB/old"));
    home.write(QStringLiteral("drives/C/DBB/a.LZH"), "x");
    floppy.write(QStringLiteral("UdhClient3.DB"), "x");
    // A is mapped to a folder outside the program folder, while C exists just as drives/C under
    // it.
    sys::setDriveFolder(u'A', floppy.path());
    {
        TForm form;
        auto *drives = new TDriveComboBox(&form, QStringLiteral("DriveComboBox1"));
        auto *folders = new TDirectoryListBox(&form, QStringLiteral("DirectoryListBox1"));
        auto *files = new TFileListBox(&form, QStringLiteral("FileListBox2"));
        drives->SetDirList(folders);
        folders->SetFileList(files);
        EXPECT_EQ(drives->Items(), (QStringList{"a:", "c:"})) << "mapped letters and existing drive folders";

        drives->SetDrive(u'C');
        EXPECT_EQ(folders->Directory(), sys::driveFolder(u'C'));
        EXPECT_EQ(folders->Items(), QStringList{"DBB"}) << "no way up from a drive's root";
        // Row 0 is "DBB" at the root but ".." inside it, so the same call first goes down and
        // later back up.
        folders->OpenEntry(0);
        EXPECT_EQ(folders->Items(), (QStringList{"..", "old"}));
        EXPECT_EQ(files->Items(), QStringList{"a.LZH"});
        folders->OpenEntry(0);
        EXPECT_EQ(folders->Directory(), sys::driveFolder(u'C'));

        drives->SetDrive(u'a');
        EXPECT_EQ(drives->Drive(), QChar(u'A'));
        EXPECT_EQ(files->Items(), QStringList{"UdhClient3.DB"});
    }
    // The drive and program folders outlive the form, so they are reset once the inner block has
    // destroyed the controls. Left set, they would point later tests at deleted folders.
    sys::clearDriveFolders();
    sys::setProgramFolder(QString());
}
