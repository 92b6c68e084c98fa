/*
 * Asks for the form and destination of a journal data transfer and keeps the answers in an ini
 * file. LoadSettings fills the controls, and from then on each handler writes its own key as soon
 * as its control changes, so cancelling does not take a change back. The loading_ flag holds those
 * writes off while the code itself moves the controls. The folder edit holds the chosen folder;
 * the drive and folder lists are aids that follow it on showing and fill it when used. The buttons
 * only end the dialog with a result, and Style hands the three choices to the caller.
 */
#include "closing/UTnsDlg.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/WindowsPath.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDirectoryListBox.h"
#include "platform/ui/UDriveComboBox.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/URadioGroup.h"

#include <QFileInfo>

using namespace zev;
using namespace zev::ui;

TTnsDlg *TnsDlg = nullptr;

namespace {

const QString kSettingsFile = QStringLiteral("Q7SeiFrm.ini");

QString section()
{
    return QString::fromUtf8(closing::kJournalSection);
}

// The caption sits 3 pixels lower than the given top, so that with a height of 18 it lines up with
// a 22 pixel edit placed at the same top: 43 to 61 beside 40 to 62.
TLabel *label(QWidget *parent, const QString &caption, int left, int top, int width = 150)
{
    auto *l = new TLabel(parent, QString(), caption);
    l->SetBounds(left, top + 3, width, 18);
    return l;
}

TRadioGroup *radioGroup(QWidget *parent, const char *name, const QString &caption, const QStringList &items,
                        int left, int top, int height)
{
    auto *g = new TRadioGroup(parent, QString::fromLatin1(name), caption);
    g->SetItems(items);
    g->SetBounds(left, top, 120, height);
    return g;
}

} // namespace

// The fallback when no folder has been saved; it ends in a slash.
QString defaultJournalFolder()
{
    return sys::programFolder() + u'/';
}

TTnsDlg::TTnsDlg(QWidget *owner)
    : TForm(owner, QStringLiteral("TnsDlg"))
{
    // The first dialog created holds the global pointer; a later one leaves it alone, and the
    // destructor clears it only for its holder.
    if (!TnsDlg)
        TnsDlg = this;
    SetCaption(QStringLiteral("仕訳ﾃﾞｰﾀ転送"));
    SetPosition(TPosition::poScreenCenter);
    resize(560, 420);

    Label1 = new TLabel(this, QStringLiteral("Label1"), QStringLiteral("相手先："));
    Label1->SetBounds(16, 14, 70, 18);
    Label2 = new TLabel(this, QStringLiteral("Label2"));
    Label2->SetBounds(90, 14, 440, 18);
    label(this, QStringLiteral("相手先補助科目ｺｰﾄﾞ："), 16, 40);
    Edit1 = new TEdit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(170, 40, 70, 22);
    label(this, QStringLiteral("(数字４桁以内)"), 250, 40);

    label(this, QStringLiteral("ファイル名："), 16, 74, 90);
    Edit2 = new TEdit(this, QStringLiteral("Edit2"));
    Edit2->SetBounds(110, 74, 260, 22);
    label(this, QStringLiteral("フォルダ："), 16, 102, 90);
    Edit3 = new TEdit(this, QStringLiteral("Edit3"));
    Edit3->SetBounds(110, 102, 430, 22);
    DriveComboBox1 = new TDriveComboBox(this, QStringLiteral("DriveComboBox1"));
    DriveComboBox1->SetBounds(16, 132, 200, 24);
    DirectoryListBox1 = new TDirectoryListBox(this, QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->SetBounds(16, 160, 200, 200);
    // Ties the list to the drive box, so choosing a drive moves the list as well.
    DriveComboBox1->SetDirList(DirectoryListBox1);

    // The ini file keeps the item's index, not its caption. Changing the order of items in these
    // groups would give saved settings another meaning.
    RadioGroup1 = radioGroup(this, "RadioGroup1", QStringLiteral("日付"),
                             {QStringLiteral("西  暦"), QStringLiteral("和  暦")}, 240, 132, 70);
    RadioGroup2 = radioGroup(this, "RadioGroup2", QStringLiteral("摘要"),
                             {QStringLiteral("相手先"), QStringLiteral("内   容")}, 370, 132, 70);
    RadioGroup3 = radioGroup(this, "RadioGroup3", QStringLiteral("税区分"),
                             {QStringLiteral("税込み"), QStringLiteral("税抜き"), QStringLiteral("税別段")}, 240,
                             210, 95);
    CheckBox1 = new TCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("ﾃﾞｰﾀ追加"));
    CheckBox1->SetBounds(370, 210, 120, 24);
    CheckBox1->Hide();

    OKBtn = new TButton(this, QStringLiteral("OKBtn"), QStringLiteral("転送開始"));
    OKBtn->SetBounds(300, 375, 110, 30);
    OKBtn->SetModalResult(mrOk);
    OKBtn->SetDefault(true);
    CancelBtn = new TButton(this, QStringLiteral("CancelBtn"), QStringLiteral("キャンセル"));
    CancelBtn->SetBounds(420, 375, 110, 30);
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->SetCancel(true);

    DriveComboBox1->OnChange = [this](QObject *) { DriveComboBox1Change(); };
    DirectoryListBox1->OnChange = [this](QObject *) { DirectoryListBox1Change(); };
    Edit2->OnExit = [this](QObject *) { Edit2Exit(); };
    Edit3->OnExit = [this](QObject *) { Edit3Exit(); };
    RadioGroup1->OnClick = [this](QObject *) { RadioGroup1Click(); };
    RadioGroup2->OnClick = [this](QObject *) { RadioGroup2Click(); };
    RadioGroup3->OnClick = [this](QObject *) { RadioGroup3Click(); };
    OnShow = [this](QObject *) { showFolderInList(); };
}

TTnsDlg::~TTnsDlg()
{
    if (TnsDlg == this)
        TnsDlg = nullptr;
}

void TTnsDlg::LoadSettings()
{
    const ini::IniFile settings(kSettingsFile);
    // Setting an index can fire the click handlers, which would write the values straight back.
    loading_ = true;
    RadioGroup1->SetItemIndex(settings.ReadInteger(section(), QStringLiteral("日付"), 0));
    RadioGroup2->SetItemIndex(settings.ReadInteger(section(), QStringLiteral("摘要"), 0));
    RadioGroup3->SetItemIndex(settings.ReadInteger(section(), QStringLiteral("税区分"), 0));
    Edit2->SetText(settings.ReadString(section(), QStringLiteral("ﾌｧｲﾙ"), QString::fromUtf8(closing::kJournalDefaultFile)));
    Edit3->SetText(settings.ReadString(section(), QStringLiteral("ﾌｫﾙﾀﾞ"), defaultJournalFolder()));
    loading_ = false;
}

// The order is date, description, tax: 和暦, 相手先 and 税別段 give {1, 0, 2}.
closing::JournalStyle TTnsDlg::Style() const
{
    return {RadioGroup1->ItemIndex(), RadioGroup2->ItemIndex(), RadioGroup3->ItemIndex()};
}

void TTnsDlg::write(const char *key, const QString &value)
{
    if (!loading_)
        ini::IniFile(kSettingsFile).WriteString(section(), QString::fromUtf8(key), value);
}

// The folder list opens on the folder of the edit; moving there writes nothing.
void TTnsDlg::showFolderInList()
{
    const QString folder = sys::localPath(Edit3->Text());
    // Moving the lists fires their change handlers, which would otherwise overwrite the folder
    // edit and the saved folder.
    loading_ = true;
    // The drive goes first, since changing it moves the folder list; the other way round the
    // folder just set would be lost.
    if (const QChar drive = sys::driveLetterOf(Edit3->Text()); !drive.isNull())
        DriveComboBox1->SetDrive(drive);
    // A folder that cannot be found leaves the list where it is and the edit's text unchanged.
    if (QFileInfo(folder).isDir())
        DirectoryListBox1->SetDirectory(folder);
    loading_ = false;
}

void TTnsDlg::DriveComboBox1Change()
{
    // The list has already moved with the drive, so its new folder is taken over like one chosen
    // directly.
    DirectoryListBox1Change();
}

void TTnsDlg::DirectoryListBox1Change()
{
    if (loading_)
        return;
    Edit3->SetText(DirectoryListBox1->Directory());
    // Written here because setting the text from code does not raise the edit's exit event.
    write("ﾌｫﾙﾀﾞ", Edit3->Text());
}

void TTnsDlg::Edit2Exit()
{
    write("ﾌｧｲﾙ", Edit2->Text());
}

void TTnsDlg::Edit3Exit()
{
    // Stored as typed. The list is not moved now; it catches up the next time the dialog is shown.
    write("ﾌｫﾙﾀﾞ", Edit3->Text());
}

void TTnsDlg::RadioGroup1Click()
{
    write("日付", QString::number(RadioGroup1->ItemIndex()));
}

void TTnsDlg::RadioGroup2Click()
{
    write("摘要", QString::number(RadioGroup2->ItemIndex()));
}

void TTnsDlg::RadioGroup3Click()
{
    write("税区分", QString::number(RadioGroup3->ItemIndex()));
}
