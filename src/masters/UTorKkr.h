#pragma once
// The customer-management list "顧客一覧" ("TorKkr"): every record of the management table
// (the registration form's TKRT through SKRT) in a grid laid out from section "顧客管理一覧" of
// the registration form's settings file, with a range filter on one column, a sort by a
// clicked title, list and label prints. Created for one modal run; registered while shown so
// that layouts find its customer table "TorKkr.TTOK", which follows the current row.
#include "core/ModuleWindow.h"
#include "platform/ui/Color.h"

namespace zev::db {
class TDataSource;
class TQuery;
class TTable;
} // namespace zev::db
namespace zev::ui {
class TColumn;
class TComboBox;
class TDBGrid;
class TDBNavigator;
class TEdit;
class TLabel;
class TRadioGroup;
class TSpeedButton;
} // namespace zev::ui

namespace UTorKkr {
extern QString RangeField;              // field of the range column; empty when none
extern zev::ui::TColumn *SortColumn;    // the column last sorted, marked lime
extern zev::ui::TColor SortColumnColor; // its colour before the mark
} // namespace UTorKkr

class TTorKkr : public zev::ModuleWindow {
    Q_OBJECT
public:
    // `management` is the registration form's TKRT, open on all records; `source` its SKRT.
    TTorKkr(QWidget *owner, zev::db::TTable *management, zev::db::TDataSource *source);
    ~TTorKkr() override;

    zev::ui::TLabel *Label1 = nullptr; // "範囲項目"
    zev::ui::TComboBox *ComboBox1 = nullptr;
    zev::ui::TEdit *Edit1 = nullptr, *Edit2 = nullptr;
    zev::ui::TSpeedButton *SpeedButton2 = nullptr; // "範囲設定開始" / "範囲設定解除"
    zev::ui::TRadioGroup *RGrpSort = nullptr;      // "並替条件": 昇順, 降順
    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;
    zev::ui::TSpeedButton *SpeedButton27 = nullptr; // "顧客一覧"
    zev::ui::TSpeedButton *SpeedButton37 = nullptr; // "顧客ﾗﾍﾞﾙ"
    zev::ui::TSpeedButton *SpeedButton1 = nullptr;  // "終了(&Q)"
    zev::db::TTable *TTOK = nullptr;  // the customer of the current row
    zev::db::TQuery *Query1 = nullptr;

    // Size and columns from the settings; the column titles fill the range-field box.
    void GridSetKkr();
    // The range field chosen by the box's title; both bounds take the current row's value.
    void RangeFieldChosen();
    // The range filter on, or off again.
    void RangeFilterClick();
    // Sorts by the column, or back to the table's own order when it is the sorted one.
    void TitleClick(zev::ui::TColumn *column);

protected:
    QString MaintenanceSection() const override;
    void SettingsEdited() override;

private:
    void restoreSortColour();

    zev::db::TTable *management_;
};

extern TTorKkr *TorKkr;
