#pragma once
// The その他 window ("OthFrm"): backup of the data folder (copy or LHA archive, batch
// rebuild), the disk exchange of slips and masters between a server and client PCs, deletion
// of old slips and the hidden product-code conversion. The menu creates it per use; it opens
// its own tables (only while an exchange page is shown, or during an operation).
//
// Sources: UOthFrm.cpp (frame, settings, pages, keys), UOthFrmBackup.cpp,
// UOthFrmExchange.cpp, UOthFrmDelete.cpp.
#include "core/ModuleWindow.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace zev {
class TIniGT;
}
namespace zev::db {
class TBatchMove;
class TDataSet;
class TDataSource;
class TQuery;
class TTable;
} // namespace zev::db
namespace zev::ui {
class TBitBtn;
class TCheckBox;
class TDateTimePicker;
class TDBGrid;
class TDirectoryListBox;
class TDriveComboBox;
class TEdit;
class TFileListBox;
class TFilterComboBox;
class TGauge;
class TLabel;
class TListBox;
class TMemo;
class TPageControl;
class TPanel;
class TProgressBar;
class TRadioGroup;
class TSpeedButton;
class TStringGrid;
class TTabSheet;
} // namespace zev::ui

class TOthFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TOthFrm(QWidget *owner);
    ~TOthFrm() override;

    // Dates typed into the range boxes and month list, and written into filters.
    static inline const QString DateFormat = QStringLiteral("yyyy/MM/dd");

    // ---- Frame -------------------------------------------------------------------------
    zev::TIniGT *IniGT1 = nullptr;
    zev::ui::TPageControl *PageControl1 = nullptr;
    zev::ui::TTabSheet *OthBak = nullptr;
    zev::ui::TTabSheet *OthCli = nullptr;
    zev::ui::TTabSheet *OthSer = nullptr;
    zev::ui::TTabSheet *OthDel = nullptr;
    zev::ui::TSpeedButton *SpeedButton1 = nullptr; // 終了(&Q)

    zev::db::TTable *Table1 = nullptr; // sales headers
    zev::db::TTable *Table2 = nullptr; // sales lines
    zev::db::TTable *Table3 = nullptr; // exchange headers
    zev::db::TTable *Table4 = nullptr; // exchange lines
    zev::db::TTable *Table5 = nullptr; // customers
    zev::db::TTable *Table6 = nullptr; // products
    zev::db::TTable *Table7 = nullptr; // exchange customers
    zev::db::TTable *Table8 = nullptr; // exchange products
    zev::db::TDataSource *DataSource1 = nullptr;
    zev::db::TDataSource *DataSource2 = nullptr;
    zev::db::TDataSource *DataSource3 = nullptr;
    zev::db::TDataSource *DataSource4 = nullptr;
    zev::db::TTable *TDelH = nullptr;
    zev::db::TTable *TDelM = nullptr;
    zev::db::TDataSource *SDelH = nullptr;
    zev::db::TDataSource *SDelM = nullptr;
    zev::db::TQuery *Query1 = nullptr;
    zev::db::TBatchMove *BatchMove1 = nullptr;
    zev::db::TBatchMove *BatchMove2 = nullptr;

    // ---- Backup page ---------------------------------------------------------------------
    zev::ui::TFileListBox *FileListBox1 = nullptr;
    zev::ui::TFilterComboBox *FilterComboBox1 = nullptr;
    zev::ui::TDriveComboBox *DriveComboBox1 = nullptr;
    zev::ui::TDirectoryListBox *DirectoryListBox1 = nullptr;
    zev::ui::TFileListBox *FileListBox2 = nullptr;
    zev::ui::TCheckBox *CheckBox1 = nullptr;
    zev::ui::TLabel *Label14 = nullptr;
    zev::ui::TEdit *Edit1 = nullptr;
    zev::ui::TPanel *Panel4 = nullptr;
    zev::ui::TPanel *Panel5 = nullptr;
    zev::ui::TGauge *Gauge1 = nullptr;
    zev::ui::TSpeedButton *SpeedButton2 = nullptr; // コピー開始
    zev::ui::TSpeedButton *SpeedButton3 = nullptr; // ｺﾋﾟｰ元ﾌｧｲﾙ再生成

    // ---- Client page -----------------------------------------------------------------------
    zev::ui::TDateTimePicker *DateTimePicker1 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker2 = nullptr;
    zev::ui::TEdit *Edit2 = nullptr;
    zev::ui::TEdit *Edit3 = nullptr;
    zev::ui::TEdit *Edit4 = nullptr;
    zev::ui::TEdit *Edit5 = nullptr;
    zev::ui::TDriveComboBox *ShDriveComboBox1 = nullptr;
    zev::ui::TSpeedButton *SpeedButton4 = nullptr; // 範囲設定
    zev::ui::TSpeedButton *SpeedButton5 = nullptr; // 売上ﾃﾞｰﾀの出力開始→
    zev::ui::TSpeedButton *SpeedButton6 = nullptr; // →ﾏｽﾀｰﾃﾞｰﾀの更新開始
    zev::ui::TProgressBar *ProgressBar1 = nullptr;
    zev::ui::TDBGrid *DBGrid1 = nullptr;

    // ---- Server page -----------------------------------------------------------------------
    zev::ui::TDateTimePicker *DateTimePicker3 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker4 = nullptr;
    zev::ui::TEdit *Edit6 = nullptr;
    zev::ui::TEdit *Edit7 = nullptr;
    zev::ui::TEdit *Edit8 = nullptr;
    zev::ui::TEdit *Edit9 = nullptr;
    zev::ui::TDriveComboBox *ShDriveComboBox2 = nullptr;
    zev::ui::TSpeedButton *SpeedButton7 = nullptr;  // F/Dﾃﾞｰﾀ表示
    zev::ui::TSpeedButton *SpeedButton8 = nullptr;  // →売上ﾃﾞｰﾀの取込開始
    zev::ui::TSpeedButton *SpeedButton9 = nullptr;  // ｻ^-ﾊﾞｰﾏｽﾀｰﾃﾞｰﾀ全て更新済みにする
    zev::ui::TSpeedButton *SpeedButton11 = nullptr; // ﾏｽﾀｰﾃﾞｰﾀの書込み開始→
    zev::ui::TProgressBar *ProgressBar2 = nullptr;
    zev::ui::TDBGrid *DBGrid2 = nullptr;

    // ---- Deletion page ---------------------------------------------------------------------
    zev::ui::TListBox *ListBox1 = nullptr;
    zev::ui::TRadioGroup *RadioGroup1 = nullptr;
    zev::ui::TPanel *Panel16 = nullptr;
    zev::ui::TMemo *Memo1 = nullptr;
    zev::ui::TSpeedButton *SpeedButton10 = nullptr; // 削除開始
    zev::ui::TProgressBar *ProgressBar3 = nullptr;
    zev::ui::TPanel *Panel17 = nullptr;             // 商品ｺｰﾄﾞ一括変換
    zev::ui::TStringGrid *StringGrid1 = nullptr;
    zev::ui::TMemo *Memo2 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr; // 変換開始
    zev::ui::TLabel *Label16 = nullptr;
    zev::ui::TProgressBar *ProgressBar4 = nullptr;

    // ---- Frame operations -----------------------------------------------------------------
    // The folder with a trailing "/" (added only when missing).
    static QString GetDirectoryName(const QString &folder);
    // The data folder (the menu session's network directory).
    QString DataDir() const;
    void FormShow();
    void PageControl1Change();
    // Opens every closed table component that has a table name in the menu's session.
    void OpenScreenTables();
    void CloseScreenTables();
    // This PC's role: "Server" or "Client1" … "Client10" (checked when the settings are read).
    QString PcId() const { return pcId_; }
    bool PcIdValid() const { return pcIdValid_; }

    // ---- Backup --------------------------------------------------------------------------
    void FilterComboBox1Change();
    void CheckBox1Click();
    void DirectoryListBox1Change();
    void SpeedButton2Click(); // copy or archive the selected files
    void SpeedButton3Click(); // batch rebuild
    QString TargetDir() const;

    // ---- Exchange --------------------------------------------------------------------------
    void ClientYomiFilter();
    void ServerYomiFilter();
    // Appends a copy of the source's current record to the target (fields in order, MID left
    // empty); a key field other than "*" gets the value after the target's last record.
    void RecordCopy(zev::db::TDataSet *source, zev::db::TTable *target, const QString &keyField);
    void SpeedButton4Click();  // 範囲設定
    void SpeedButton5Click();  // client: export sales slips
    void SpeedButton6Click();  // client: import masters
    void SpeedButton7Click();  // server: show the disk's slips
    void SpeedButton8Click();  // server: import the slips
    void SpeedButton9Click();  // server: mark every master sent
    void SpeedButton11Click(); // server: export masters

    // ---- Deletion and conversion -----------------------------------------------------------
    void BuildMonthList(const QDate &today);
    void SpeedButton10Click();
    void DenDel(const QString &headerFile, const QString &lineFile, bool showEnd, const QDate &date);
    void JyutyuDel(bool showEnd, const QDate &date);
    void UriageDel(bool showEnd, const QDate &date);
    void SiireDel(bool showEnd, const QDate &date);
    void SeisanDel(bool showEnd, const QDate &date);
    void BitBtn1Click();
    void HcdRep(const QString &file, const QString &oldCode, const QString &newCode);
    void ShowConversionPanel();

protected:
    QString MaintenanceSection() const override { return QStringLiteral("[その他ﾌｫｰﾑ]"); }
    void FurtherCode(const QString &typed) override;
    QTabWidget *Pages() const override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void buildFrame();
    void buildBackupPage();
    void buildClientPage();
    void buildServerPage();
    void buildDeletionPage();
    void readSettings();
    void readExchangeDefaults();
    void chooseStartPage();
    void prepareBackupPage();
    void selectAllSources();
    void updatePanels();
    void formKeyPress(QChar &key);

    // Backup steps.
    bool copyOneFile(const QString &sourceDir, const QString &targetDir, const QString &name);
    // Why writing `targetFile` failed: what keeps its folder from taking a file, in the user's
    // words, else the failure's own message.
    static QString writeFailureText(const QString &targetFile, const std::exception &e);

    // Deletion and conversion steps.
    void replaceCode(zev::db::TTable &table, const QString &file, const QString &oldCode, const QString &newCode);
    // What one deletion run did, over the slip kinds it covers.
    struct DeletionTally {
        int deleted = 0;
        int skipped = 0;
        QString error;
    };
    std::unique_ptr<DeletionTally> tally_;

    // Exchange steps.
    QString diskFile(zev::ui::TDriveComboBox *drive, const QString &name) const;
    // The client this PC is for the client operations ("Client1" when "PCID" names none).
    QString clientId() const;
    bool refusedForPcId();
    void resortExchangeTables();
    bool exportMasterFile(zev::db::TTable *master, zev::db::TTable *exchange, const QString &diskName, int client);

    QString pcId_ = QStringLiteral("Server");
    bool pcIdValid_ = true;
    QString settingsFault_;
    // Slips done by the last server import (tests read them).
    int importedSlips_ = 0;

public:
    int ImportedSlips() const { return importedSlips_; }
    // A fault injected by tests: the server import fails while writing slip n (0: none).
    int FailImportAtSlip = 0;
};

extern TOthFrm *OthFrm;
