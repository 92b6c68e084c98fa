#pragma once
// The bulk price dialog ("埋込"): partner, product, period and the new unit price that slip
// entry writes into every matching line on OK ("埋込開始").
#include "platform/ui/UForm.h"

namespace zev::ui {
class TEdit;
class TButton;
class TDateTimePicker;
} // namespace zev::ui

class TUmeDlg : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TUmeDlg(QWidget *owner);
    ~TUmeDlg() override;

    zev::ui::TEdit *Edit1 = nullptr, *Edit2 = nullptr; // partner code and name
    zev::ui::TEdit *Edit3 = nullptr, *Edit4 = nullptr; // product code and name
    zev::ui::TDateTimePicker *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    zev::ui::TEdit *EditHex1 = nullptr; // new unit price
    zev::ui::TButton *OKBtn = nullptr, *CancelBtn = nullptr;
};

extern TUmeDlg *UmeDlg;
