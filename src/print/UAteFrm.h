#pragma once
// The address-label screen "宛名" ("AteFrm"), opened by the main menu modally over the tables
// of the label data module. It lists the sales slips or one of four partner masters, selects
// records with marks and a filter, and prints courier slips, label strips, envelopes and
// postcards; its "出荷一覧" builds the shipment list.
//
// Sources: UAteFrm.cpp (construction, settings, sources, grid); UAteFrmMarks.cpp (selection,
// marks, search, keys); UAteFrmJobs.cpp (the job records); UAteFrmPrint.cpp (the print runs);
// UAteFrmList.cpp (the shipment list).
#include "core/ModuleWindow.h"
#include "print/AteSelection.h"

#include <QStringList>

namespace zev {
class TIniGT;
namespace db {
class TTable;
class TDataSource;
} // namespace db
namespace ui {
class TDBGrid;
class TDBNavigator;
class TDateTimePicker;
class TEdit;
class TBitBtn;
class TPanel;
class TRadioGroup;
class TSpeedButton;
} // namespace ui
} // namespace zev

namespace UAteFrm {
// The table of the pressed source, its data source, and the settings sections.
extern zev::db::TTable *HTable;
extern zev::db::TDataSource *HSource;
extern QString FormSection;
extern QString GridSection;
} // namespace UAteFrm

class TAteFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TAteFrm(QWidget *owner);
    ~TAteFrm() override;

    zev::TIniGT *IniGT1 = nullptr; // "Q7AteFrm.ini"
    zev::TIniGT *IniGT2 = nullptr; // "Q7InpFrm.ini"

    zev::ui::TPanel *Panel1 = nullptr; // top
    zev::ui::TPanel *Panel2 = nullptr; // period
    zev::ui::TPanel *Panel3 = nullptr; // bottom
    zev::ui::TSpeedButton *SpeedButton1 = nullptr;  // 終了(&Q)
    zev::ui::TSpeedButton *SpeedButton2 = nullptr;  // 売上伝票
    zev::ui::TSpeedButton *SpeedButton3 = nullptr;  // 出荷先/元
    zev::ui::TSpeedButton *SpeedButton4 = nullptr;  // 得 意 先
    zev::ui::TSpeedButton *SpeedButton5 = nullptr;  // 外 注 先
    zev::ui::TSpeedButton *SpeedButton6 = nullptr;  // 仕 入 先
    zev::ui::TSpeedButton *SpeedButton7 = nullptr;  // *ｵｰﾙ
    zev::ui::TSpeedButton *SpeedButton8 = nullptr;  // *ｸﾘｱ
    zev::ui::TSpeedButton *SpeedButton9 = nullptr;  // 選択開始 / 選択解除
    zev::ui::TSpeedButton *SpeedButton10 = nullptr; // 印刷(&P)
    zev::ui::TSpeedButton *SpeedButton11 = nullptr; // 出荷一覧
    zev::ui::TRadioGroup *RadioGroup1 = nullptr;    // 種類
    zev::ui::TRadioGroup *RadioGroup2 = nullptr;    // 選択
    zev::ui::TRadioGroup *RadioGroup3 = nullptr;    // 便種
    zev::ui::TRadioGroup *RadioGroup4 = nullptr;    // 検索
    zev::ui::TEdit *Edit1 = nullptr;                // closing day
    zev::ui::TEdit *Edit2 = nullptr;                // mark colour legend ①②③
    zev::ui::TEdit *Edit3 = nullptr;
    zev::ui::TEdit *Edit4 = nullptr;
    zev::ui::TEdit *Edit5 = nullptr;                // search text
    zev::ui::TDateTimePicker *DateTimePicker1 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker2 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr;            // 検索開始
    zev::ui::TBitBtn *BitBtn2 = nullptr;            // 検索の並替戻し
    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;

    // ---- screen (UAteFrm.cpp) ----------------------------------------------------------
    void FormShow();
    void FormClose();
    void FrmSet();
    void SectionInit();
    void TableInit();
    void GridSet();
    void SourceButtonClick(zev::ui::TSpeedButton *sender);
    // The pressed source: 0 売上伝票, 1 出荷先/元, 2 得意先, 3 外注先, 4 仕入先.
    int SourceIndex() const;
    bool SalesSlipSource() const { return SourceIndex() == 0; }

    // ---- selection, marks, search, keys (UAteFrmMarks.cpp) ---------------------------
    void SpeedButton9Click();
    bool SelectionOn() const;
    // Selection on with the filter built from the controls; false when refused.
    bool SwitchSelectionOn(const std::optional<QString> &filter);
    void SwitchSelectionOff();
    zev::ate::SelectionChoice Choice() const;
    void SpeedButton7Click();
    void SpeedButton8Click();
    void DBGrid1DblClick();
    void DBGrid1KeyDown(int &key);
    void DBGrid1ColEnter();
    void DBGrid1ColExit();
    void Kensaku();
    void BitBtn2Click();

    // ---- job records (UAteFrmJobs.cpp) -------------------------------------------------
    void UriLblDataSet(int formNo, int kind, int startOffset);
    void UriBinDataSet(int formNo, int carrier);
    void AteDataSet(int formNo, int kind, int startOffset, int keep);
    void BinDataSet(int formNo, int carrier, const QStringList &itemNames);
    // Recipient kind of the master sources (0 delivery places … 3 suppliers).
    int MasterRecipientKind() const { return SourceIndex() - 1; }

    // ---- print runs (UAteFrmPrint.cpp) ------------------------------------------------
    void SpeedButton10Click();
    void AteSasPrint();
    void OkrSasPrint();

    // ---- shipment list (UAteFrmList.cpp) ----------------------------------------------
    void SpeedButton11Click();

protected:
    QString MaintenanceSection() const override;
    void SettingsEdited() override;

private:
    void buildComponents();
    void buildTopPanel();
    void applySourceLook();
    void toggleMark(const QString &field);
    void setMarkOnAll(const QString &value);
    void setGridEditing(bool on);
    QString carrierName(int carrier) const;
    void courierRun();
    void labelRun();
    void completeMarks(const QString &field);
    void markPrinted(const QString &field, const QString &value);
    bool buildShipmentList();
};

extern TAteFrm *AteFrm;
