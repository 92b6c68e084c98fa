#pragma once
// The customer screen "顧客" ("KkyFrm", menu module "Kokyaku"): finds customers by code,
// reading or name, marks them in three marks ①②③ kept in the customers themselves (KS1..KS3),
// extracts by the marks, saves a mark's customers under a name in "Kkrcsel.DB" and restores
// it, and prints the extracted customers as a list or on label sheets. It works on the data
// module DatKky, whose tables the menu opens; its settings file is "KkyFrm.ini".
#include "core/ModuleWindow.h"

#include <array>

namespace zev::db {
class TQuery;
}
namespace zev::ui {
class TCheckBox;
class TComboBox;
class TDBGrid;
class TDBNavigator;
class TEdit;
class TLabel;
class TPageControl;
class TPanel;
class TRadioGroup;
class TSpeedButton;
class TTabSheet;
} // namespace zev::ui

namespace UKkyFrm {
extern QString FormSection; // "顧客ﾌｫｰﾑ"
extern QString GridSection; // "顧客Grid"
} // namespace UKkyFrm

class TKkyFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TKkyFrm(QWidget *owner);
    ~TKkyFrm() override;

    zev::ui::TPageControl *PageControl1 = nullptr;
    zev::ui::TTabSheet *TabSheet1 = nullptr; // "顧客選択"
    zev::ui::TTabSheet *TabSheet2 = nullptr; // "抽出記録"
    zev::ui::TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr; // ｺｰﾄﾞ 読み 名前
    zev::ui::TEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;
    zev::ui::TLabel *Label7 = nullptr; // record position "n/count"
    zev::ui::TDBGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr, *DBNavigator2 = nullptr;
    zev::ui::TComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr;
    zev::ui::TCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr;
    zev::ui::TRadioGroup *RadioGroup1 = nullptr;
    zev::ui::TPanel *Panel3 = nullptr; // status of a long mark operation
    zev::db::TQuery *QATE = nullptr;   // the one customer a label prints ("KkyFrm.QATE")
    zev::ui::TSpeedButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr,
                          *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr,
                          *SpeedButton7 = nullptr, *SpeedButton8 = nullptr, *SpeedButton9 = nullptr,
                          *SpeedButton10 = nullptr, *SpeedButton11 = nullptr, *SpeedButton12 = nullptr,
                          *SpeedButton13 = nullptr;

    void FormShow();
    void FrmSet();
    void GridSet();
    void ComboSet();
    void DispRC();
    // 1 code, 2 reading, 3 name, 9 the first box with text, 0 back to the table's own order.
    void RecLoc(int kind);
    // 0 off, 1 AND, 2 OR, 3..5 one mark alone.
    void RecFil(int kind);
    // Slot 1..3: save the mark's customers under the name box's text, restore the mark from
    // the chosen saved extraction, clear the mark on every customer. Each is all or nothing.
    void JkSave(int slot);
    void JKRewrite(int slot);
    void JKClear(int slot);

protected:
    QString MaintenanceSection() const override;
    void SettingsEdited() override;

private:
    void buildSelectionPage();
    void buildRecordsPage();
    void keyPress(QChar &key);
    void toggleMark();
    std::array<zev::ui::TComboBox *, 3> nameBoxes() const { return {ComboBox1, ComboBox2, ComboBox3}; }
    std::array<zev::ui::TCheckBox *, 3> negations() const { return {CheckBox1, CheckBox2, CheckBox3}; }
    std::array<zev::ui::TEdit *, 3> searchBoxes() const { return {Edit1, Edit2, Edit3}; }
    std::array<zev::ui::TLabel *, 3> searchLabels() const { return {Label1, Label2, Label3}; }
    // Shows the status panel and disables the customer controls until it is destroyed.
    class Busy;
};

extern TKkyFrm *KkyFrm;
