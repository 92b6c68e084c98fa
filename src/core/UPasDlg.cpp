/*
 * Builds a fixed-size form with a masked edit and two buttons that carry modal results, so the
 * outcome is mrOk or mrCancel and the typed text stays in Password. The constructor makes the
 * controls once; showEvent readies the edit for another showing. PasDlg points to the first
 * instance until that one is destroyed.
 */
#include "core/UPasDlg.h"

TPasDlg *PasDlg = nullptr;

TPasDlg::TPasDlg(QWidget *owner)
    : zev::ui::TForm(owner, QStringLiteral("PasDlg"))
{
    if (!PasDlg)
        PasDlg = this;
    setWindowTitle(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ ﾀﾞｲｱﾛｸﾞ"));
    SetBorderStyle(zev::ui::TFormBorderStyle::bsDialog);
    SetPosition(zev::ui::TPosition::poScreenCenter);
    setFixedSize(300, 130);
    Label1 = new QLabel(QStringLiteral("ﾊﾟｽﾜｰﾄﾞの入力 :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 16, 200, 20);
    Password = new zev::ui::TEdit(this, QStringLiteral("Password"));
    Password->SetPasswordChar(QLatin1Char('*'));
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    Password->setGeometry(16, 40, 268, 24);
    OKBtn = new zev::ui::TButton(this, QStringLiteral("OKBtn"), QStringLiteral("OK"));
    OKBtn->setGeometry(112, 88, 80, 26);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(zev::ui::mrOk);
    CancelBtn = new zev::ui::TButton(this, QStringLiteral("CancelBtn"), QStringLiteral("ｷｬﾝｾﾙ"));
    CancelBtn->setGeometry(204, 88, 80, 26);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(zev::ui::mrCancel);
    LabelSerial = new QLabel(this);
    LabelSerial->setObjectName(QStringLiteral("LabelSerial"));
    LabelSerial->setGeometry(16, 92, 90, 20);
    LabelSerial->hide();
}

TPasDlg::~TPasDlg()
{
    if (PasDlg == this)
        PasDlg = nullptr;
}

void TPasDlg::showEvent(QShowEvent *e)
{
    // The text is cleared on show, not on close, so it can still be read from Password after the
    // dialog has closed.
    Password->clear();
    Password->setFocus();
    zev::ui::TForm::showEvent(e);
}
