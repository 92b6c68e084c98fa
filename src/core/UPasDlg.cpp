#include "core/UPasDlg.h"

TPasDlg *PasDlg = nullptr;

TPasDlg::TPasDlg(QWidget *owner)
    : zev::ui::TForm(owner, QStringLiteral("PasDlg"))
{
    if (!PasDlg)
        PasDlg = this;
    setWindowTitle(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ ﾀﾞｲｱﾛｸﾞ"));
    SetPosition(zev::ui::TPosition::poScreenCenter);
    setFixedSize(300, 130);
    Label1 = new QLabel(QStringLiteral("ﾊﾟｽﾜｰﾄﾞの入力 :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 16, 200, 20);
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    Password->setGeometry(16, 40, 268, 24);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(112, 88, 80, 26);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(204, 88, 80, 26);
    LabelSerial = new QLabel(this);
    LabelSerial->setObjectName(QStringLiteral("LabelSerial"));
    LabelSerial->setGeometry(16, 92, 90, 20);
    LabelSerial->hide();
    connect(OKBtn, &QPushButton::clicked, this, [this] { SetModalResult(zev::ui::mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(zev::ui::mrCancel); });
}

TPasDlg::~TPasDlg()
{
    if (PasDlg == this)
        PasDlg = nullptr;
}

void TPasDlg::showEvent(QShowEvent *e)
{
    Password->clear();
    Password->setFocus();
    zev::ui::TForm::showEvent(e);
}
