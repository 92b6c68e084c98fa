#pragma once
// The address-label dialog "宛名印刷" ("AteDlg"): checks and changes the address job record
// before labels, envelopes or postcards print for a partner master of the address-label
// screen, one piece in copies or merged over the screen's table. Lives for the whole run.
#include "platform/ui/UForm.h"

class QObject;

namespace zev::ui {
class TBitBtn;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBNavigator;
class TDBRadioGroup;
class TPanel;
} // namespace zev::ui

class TAteDlg : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TAteDlg(QWidget *owner);
    ~TAteDlg() override;

    zev::ui::TDBRadioGroup *DBRadioGroup1 = nullptr; // 種類 (BNS)
    zev::ui::TDBEdit *DBEdit1 = nullptr;             // FNO
    zev::ui::TDBCheckBox *DBCheckBox1 = nullptr;     // 宛名差込印刷 (SAS)
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;
    zev::ui::TPanel *Panel1 = nullptr;               // label count
    zev::ui::TDBEdit *DBEdit21 = nullptr;            // PQT
    zev::ui::TDBEdit *DBEdit20 = nullptr;            // XQT
    zev::ui::TDBEdit *DBEdit23 = nullptr;            // XPT
    zev::ui::TDBEdit *DBEdit22 = nullptr;            // YQT
    zev::ui::TDBRadioGroup *DBRadioGroup2 = nullptr; // 宛名 (UKS)
    zev::ui::TBitBtn *BitBtn1 = nullptr;             // 宛名選択
    zev::ui::TDBEdit *DBEdit16 = nullptr;            // KGT
    zev::ui::TDBRadioGroup *DBRadioGroup3 = nullptr; // 差出人 (OKS)
    zev::ui::TBitBtn *BitBtn2 = nullptr;             // 送主選択
    zev::ui::TDBEdit *DBEdit19 = nullptr;            // DTE
    zev::ui::TDBComboBox *DBComboBox1 = nullptr;     // 摘要 (HN1)
    zev::ui::TDBEdit *DBEdit25 = nullptr;            // 枚数 (PQT)
    zev::ui::TBitBtn *BitBtn3 = nullptr;             // 印刷
    zev::ui::TBitBtn *CancelBtn = nullptr;           // 終  了

    // Shows the dialog over the rebuilt job record; the label-count panel only for labels.
    int Open(bool labelCount);

    void DBRadioGroup1Exit();
    void DBRadioGroup3Exit();
    void DBCheckBox1Exit();
    void DBNavigator1Click();
    void DBEdit21Exit();
    void DBComboBox1Exit();
    void BitBtn2Click(QObject *sender);
    void BitBtn3Click();
    void AtePrint();

private:
    void bindControls();
    void fillRemarks();
    bool bound_ = false;
};

extern TAteDlg *AteDlg;
