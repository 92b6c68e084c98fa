/*
 * Drives the menu's layout mode by copying settings files in the program folder. Saving lets
 * MenFrm write its settings and then copies that file to kSavedCopy; the two restore buttons copy
 * kSavedCopy or kInitialCopy back over it and have MenFrm read it again. MenFrm may be null, in
 * which case the files are still copied. Closing the dialog switches the menu's inspector off.
 */
#include "core/USLDDlg.h"

#include "core/DesignInspector.h"
#include "core/MenuSettings.h"
#include "core/UMenFrm.h"
#include "core/util/Func.h"
#include "platform/sys/ProgramFolder.h"

#include <QFile>

TSLDDlg *SLDDlg = nullptr;

namespace {
const QString kSavedCopy = QStringLiteral("Q7MenZEN.ini");
const QString kInitialCopy = QStringLiteral("Q7MenORG.ini");

QString menuFile()
{
    return zev::sys::inProgramFolder(QString::fromLatin1(zev::menu::kMenuSettingsFile));
}
} // namespace

TSLDDlg::TSLDDlg(QWidget *owner)
    : zev::ui::TForm(owner, QStringLiteral("SLDDlg"))
{
    if (!SLDDlg)
        SLDDlg = this;
    setWindowTitle(QStringLiteral("Designing"));
    SetBorderStyle(zev::ui::TFormBorderStyle::bsDialog);
    setFixedSize(257, 57);
    // Not modal, so the menu stays usable for arranging while this dialog is open.
    setModal(false);
    Button1 = new QPushButton(QStringLiteral("保   存"), this);
    Button2 = new QPushButton(QStringLiteral("前回保存状態"), this);
    Button3 = new QPushButton(QStringLiteral("初期状態"), this);
    int left = 4;
    int n = 1;
    for (QPushButton *b : {Button1, Button2, Button3}) {
        b->setObjectName(QStringLiteral("Button%1").arg(n++));
        b->setFocusPolicy(Qt::ClickFocus);
        // The buttons land at 4, 88 and 172; the last ends at 253, inside the fixed width of 257.
        b->setGeometry(left, 14, 81, 29);
        left += 84;
    }
    connect(Button1, &QPushButton::clicked, this, [this] { zev::ui::guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { zev::ui::guarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { zev::ui::guarded([this] { Button3Click(); }); });
    OnClose = [this](QObject *, zev::ui::TCloseAction &) { FormClose(); };
}

TSLDDlg::~TSLDDlg()
{
    if (SLDDlg == this)
        SLDDlg = nullptr;
}

void TSLDDlg::Button1Click()
{
    savedLook_ = !savedLook_;
    Button1->setText(savedLook_ ? QStringLiteral("登   録") : QStringLiteral("保   存"));
    SetColor(savedLook_ ? zev::ui::clRed : zev::ui::clBtnFace);
    if (MenFrm)
        MenFrm->INIWrite();
    // The copy must follow INIWrite, otherwise it would hold the settings from before this save.
    zev::Func::CopyFileLZ(menuFile(), zev::sys::inProgramFolder(kSavedCopy));
}

void TSLDDlg::restoreFrom(const QString &fileName)
{
    // A missing copy copies nothing; the menu is re-read from its file all the same.
    zev::Func::CopyFileLZ(zev::sys::inProgramFolder(fileName), menuFile());
    // The re-read comes after the copy, since INIRead would otherwise bring back the look being
    // replaced.
    if (MenFrm) {
        MenFrm->INIRead();
        MenFrm->activateWindow();
        MenFrm->update();
    }
}

void TSLDDlg::Button2Click()
{
    restoreFrom(kSavedCopy);
}

void TSLDDlg::Button3Click()
{
    restoreFrom(kInitialCopy);
}

void TSLDDlg::FormClose()
{
    if (MenFrm && MenFrm->DsnInspector1)
        MenFrm->DsnInspector1->SetActive(false);
}
