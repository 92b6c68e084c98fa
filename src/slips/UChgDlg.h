#pragma once
// The change dialog ("おつり計算"): the slip total, the amount tendered and the change.
#include "platform/ui/UForm.h"

namespace zev::ui {
class TEdit;
class TButton;
} // namespace zev::ui

// The change for an amount tendered, as plain decimal text ("" when nothing is tendered).
// A tendered text that is not a number throws Func::EConvertError.
QString changeText(const QString &salesAmount, const QString &tendered);

class TChgDlg : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TChgDlg(QWidget *owner);
    ~TChgDlg() override;

    zev::ui::TEdit *SaNumEdit1 = nullptr; // 売上金額 (read-only)
    zev::ui::TEdit *SaNumEdit2 = nullptr; // 預かり金
    zev::ui::TEdit *SaNumEdit3 = nullptr; // おつり (read-only)
    zev::ui::TButton *OKBtn = nullptr, *CancelBtn = nullptr;

    void SaNumEdit2Change(QObject *Sender);
};

extern TChgDlg *ChgDlg;
