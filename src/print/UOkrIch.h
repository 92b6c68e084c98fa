#pragma once
// The shipment-list window "出荷一覧" ("OkrIch"): the list the address-label screen built
// into this workstation's courier job table, its period and total packages, printed as one
// document with the layout number in Edit1. Lives for the whole run.
#include "platform/ui/UForm.h"

namespace zev {
class TIniGT;
namespace ui {
class TDBGrid;
class TDBText;
class TEdit;
class TPanel;
class TSpeedButton;
} // namespace ui
} // namespace zev

class TOkrIch : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TOkrIch(QWidget *owner);
    ~TOkrIch() override;

    zev::TIniGT *IniGT1 = nullptr; // "Q7AteFrm.ini"
    zev::ui::TPanel *Panel1 = nullptr;
    zev::ui::TPanel *Panel2 = nullptr;
    zev::ui::TDBText *DBText1 = nullptr; // OFD
    zev::ui::TDBText *DBText2 = nullptr; // OTD
    zev::ui::TDBText *DBText3 = nullptr; // CAS
    zev::ui::TEdit *Edit1 = nullptr;     // layout number
    zev::ui::TSpeedButton *SpeedButton10 = nullptr; // 印刷(&P)
    zev::ui::TSpeedButton *SpeedButton1 = nullptr;  // 終了(&Q)
    zev::ui::TDBGrid *DBGrid1 = nullptr;

    void FormShow();
    void GridSet();
    void SpeedButton10Click();

private:
    void designedColumns();
};

extern TOkrIch *OkrIch;
