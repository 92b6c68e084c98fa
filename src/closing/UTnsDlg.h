#pragma once
// The journal-transfer dialog ("仕訳ﾃﾞｰﾀ転送"), one for the run, shared by billing and payments:
// the partner's name and sub-account, the file's folder and name, date style, description
// style and tax division, and "ﾃﾞｰﾀ追加" (append). Every change the user makes is written at
// once into section "仕訳転送" of "Q7SeiFrm.ini", so it is kept also when the dialog is
// cancelled. "転送開始" closes with OK, "キャンセル" (and Escape) with Cancel.
#include "closing/JournalFile.h"
#include "platform/ui/UForm.h"

namespace zev::ui {
class TButton;
class TCheckBox;
class TDirectoryListBox;
class TDriveComboBox;
class TEdit;
class TLabel;
class TRadioGroup;
} // namespace zev::ui

class TTnsDlg : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TTnsDlg(QWidget *owner);
    ~TTnsDlg() override;

    zev::ui::TLabel *Label1 = nullptr, *Label2 = nullptr; // "相手先：", the partner's name
    zev::ui::TEdit *Edit1 = nullptr;                      // the partner's sub-account
    zev::ui::TEdit *Edit2 = nullptr;                      // file name
    zev::ui::TEdit *Edit3 = nullptr;                      // folder
    zev::ui::TDriveComboBox *DriveComboBox1 = nullptr;
    zev::ui::TDirectoryListBox *DirectoryListBox1 = nullptr;
    zev::ui::TRadioGroup *RadioGroup1 = nullptr, *RadioGroup2 = nullptr, *RadioGroup3 = nullptr;
    zev::ui::TCheckBox *CheckBox1 = nullptr; // "ﾃﾞｰﾀ追加"
    zev::ui::TButton *OKBtn = nullptr, *CancelBtn = nullptr;

    // The three choices, the file name and the folder from the settings (their defaults when
    // missing); no setting is written.
    void LoadSettings();
    zev::closing::JournalStyle Style() const;

    void DriveComboBox1Change();
    void DirectoryListBox1Change();
    void Edit2Exit();
    void Edit3Exit();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void RadioGroup3Click();

private:
    void write(const char *key, const QString &value);
    void showFolderInList();
    bool loading_ = false; // the dialog's own settings load writes nothing back
};

// The folder a missing "ﾌｫﾙﾀﾞ" stands for: the program folder with its separator.
QString defaultJournalFolder();

extern TTnsDlg *TnsDlg;
