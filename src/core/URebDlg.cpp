/*
 * Runs a verification and then a rebuild of one table file, showing the engine's progress in four
 * bars and the outcome in two labels. Showing the dialog leads to FormActivate, which starts
 * RebuildGO by itself when RebuildManual is 0. RebuildGO blocks until the engine is done, so the
 * handlers repaint the controls directly instead of waiting for the event loop. The instance held
 * in RebDlg also serves table opening through the rebuilder it registers, and GenProgressCallBack
 * forwards to it.
 */
#include "core/URebDlg.h"

#include "core/DataModuleTables.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableRepair.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UProgressBar.h"

#include <QGroupBox>
#include <QTimer>

namespace zev {

TRebDlg *RebDlg = nullptr;

namespace {

const QString kSuccessful = QStringLiteral("Rebuild was successful.");
const QString kNotSuccessful = QStringLiteral("Rebuild was not successful.");
const QString kFillError = QStringLiteral("Error Filling table structure");

} // namespace

TRebDlg::TRebDlg(QWidget *owner)
    : ui::TForm(owner, QStringLiteral("RebDlg"))
{
    // A later instance works on its own but does not take over the global pointer or the
    // rebuilder, so the destructor undoes both for the registered instance alone.
    if (!RebDlg) {
        RebDlg = this;
        // The menu's table opening repairs a table whose index is out of date here.
        setTableRebuilder([](const QString &tablePath, int rebuildManual) {
            if (!RebDlg)
                return;
            // The path and the mode must be set before ShowModal, because the activation that
            // follows reads both to decide whether to rebuild and which file.
            RebDlg->Edit1->SetText(tablePath);
            RebDlg->RebuildManual = rebuildManual;
            RebDlg->ShowModal();
        });
    }
    SetCaption(QStringLiteral("DB-Rebuild"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetPosition(ui::TPosition::poScreenCenter);
    SetClientSize(460, 214); // room for the reason of a failed rebuild
    SetColor(ui::clTeal);

    RebuildBtn = new ui::TButton(this, QStringLiteral("RebuildBtn"), QStringLiteral("Rebuild："));
    RebuildBtn->setFlat(true);
    RebuildBtn->SetBounds(8, 8, 72, 22);
    Edit1 = new ui::TEdit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(84, 8, 368, 22);
    Edit1->SetTabStop(false);
    Edit1->SetColor(ui::clBtnFace);

    GroupBox1 = new QGroupBox(QStringLiteral(" Status: "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 34, 444, 142);
    GroupBox1->setAutoFillBackground(true);
    // The table holds the address of each member pointer, so the loop below can assign the new bar
    // straight to PBHeader, PBIndexes and so on.
    const struct {
        const char *caption;
        const char *name;
        ui::TProgressBar **bar;
    } bars[] = {
        {"Header:", "PBHeader", &PBHeader},
        {"Indexes:", "PBIndexes", &PBIndexes},
        {"Data:", "PBData", &PBData},
        {"Rebuild:", "PBRebuild", &PBRebuild},
    };
    int top = 18;
    for (const auto &b : bars) {
        auto *label = new ui::TLabel(GroupBox1, {}, QString::fromUtf8(b.caption));
        label->SetBounds(10, top, 70, 16);
        *b.bar = new ui::TProgressBar(GroupBox1, QString::fromUtf8(b.name));
        (*b.bar)->SetMin(0);
        (*b.bar)->SetMax(100);
        (*b.bar)->SetBounds(84, top, 350, 14);
        top += 18;
    }
    // After four rows of 18 pixels starting at 18, top is 90 here. The message row sits at 90 and
    // the two-line reason at 106 to 138, just inside the group's height of 142; another bar would
    // need a taller group and dialog.
    auto *messageLabel = new ui::TLabel(GroupBox1, {}, QStringLiteral("Message:"));
    messageLabel->SetBounds(10, top, 70, 16);
    MessageLB = new ui::TLabel(GroupBox1, QStringLiteral("MessageLB"));
    MessageLB->SetAutoSize(false);
    MessageLB->SetBounds(84, top, 350, 16);
    MessageLB->SetFontColor(ui::clNavy);
    ReasonLB = new ui::TLabel(GroupBox1, QStringLiteral("ReasonLB"));
    ReasonLB->SetAutoSize(false);
    ReasonLB->SetWordWrap(true);
    ReasonLB->SetBounds(84, top + 16, 350, 32);
    ReasonLB->SetFontColor(ui::clNavy);

    Button1 = new ui::TButton(this, QStringLiteral("Button1"), QStringLiteral("終 了"));
    Button1->SetBounds(364, 182, 88, 26);

    RebuildBtn->OnClick = [this](QObject *) { RebuildGO(Edit1->Text()); };
    Button1->OnClick = [this](QObject *) { Close(); };
    OnShow = [this](QObject *) {
        // Both the zero timer below and OnActivate may call FormActivate for the same showing.
        // Resetting the flag here lets the first of them start the work and makes the other return
        // at once.
        activatedThisShowing_ = false;
        Button1->SetEnabled(false);
        // Where the window system never activates the dialog, it still starts by itself.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                ui::guarded([this] { FormActivate(); });
        });
    };
    OnActivate = [this](QObject *) { FormActivate(); };
}

TRebDlg::~TRebDlg()
{
    if (RebDlg == this) {
        RebDlg = nullptr;
        // The registered function works through RebDlg, so it is withdrawn together with the
        // pointer.
        setTableRebuilder({});
    }
}

void TRebDlg::ClearStatus()
{
    MessageLB->SetCaption(QString());
    ReasonLB->SetCaption(QString());
    for (ui::TProgressBar *bar : {PBHeader, PBIndexes, PBData, PBRebuild})
        bar->SetPosition(0);
}

void TRebDlg::GenProgress(int phase, int percent)
{
    ui::TProgressBar *bar = nullptr;
    switch (phase) {
    case int(db::RepairPhase::Header): bar = PBHeader; break;
    case int(db::RepairPhase::Indexes): bar = PBIndexes; break;
    case int(db::RepairPhase::Data): bar = PBData; break;
    case int(db::RepairPhase::Rebuild): bar = PBRebuild; break;
    default: return;
    }
    bar->SetPosition(percent);
    // A plain update would wait for the event loop, which RebuildGO does not return to until the
    // rebuild ends, so the bar is painted now.
    bar->repaint();
}

void TRebDlg::RebuildGO(const QString &TableName)
{
    // Whatever way this ends, the cursor comes back and the user can close the dialog.
    struct Finish {
        // Being a destructor, this also runs when the verification throws. It is declared before
        // the hourglass and so runs after the hourglass is gone. With RebuildManual 1 the button
        // stays disabled, as the caller closes the dialog.
        TRebDlg *dlg;
        ~Finish()
        {
            if (dlg->RebuildManual == 0)
                dlg->Button1->SetEnabled(true);
        }
    } finish{this};
    ui::THourglass hourglass;
    ClearStatus();

    const db::RepairProgress progress = [this](db::RepairPhase phase, int percent) {
        GenProgress(int(phase), percent);
    };
    // Of the report, only the field list is used: it decides whether a rebuild is tried. If this
    // call throws, the labels stay empty as ClearStatus left them.
    const db::VerifyReport report = db::verifyTableFile(TableName, progress);

    bool rebuilt = false;
    QString reason;
    if (report.def.fields.empty()) {
        // Without its structure the table cannot be rebuilt.
        ui::ShowError(kFillError);
    } else {
        // Database errors end here as a failed result: an unreadable table file gets a message
        // box, other ones give their text to ReasonLB. Exceptions of other types pass on to the
        // caller.
        try {
            rebuilt = db::rebuildTableFile(TableName, progress, &reason);
        } catch (const db::EDatabaseError &e) {
            if (dynamic_cast<const db::EBadTableFile *>(&e))
                ui::ShowError(kFillError);
            else
                reason = e.Message();
            rebuilt = false;
        }
    }
    MessageLB->SetCaption(rebuilt ? kSuccessful : kNotSuccessful);
    MessageLB->repaint();
    // Why it failed (a duplicate key, the table in use): the user can mend it and try again.
    ReasonLB->SetCaption(rebuilt ? QString() : reason);
    ReasonLB->repaint();
}

void TRebDlg::FormActivate()
{
    if (activatedThisShowing_)
        return;
    // Set before the work starts, because a message box shown by RebuildGO can take the activation
    // and give it back, which would otherwise start a second rebuild.
    activatedThisShowing_ = true;
    Button1->SetEnabled(false);
    MessageLB->SetCaption(QString());
    // Draws the dialog before the blocking rebuild, so the user does not look at an empty frame
    // meanwhile.
    repaint();
    if (RebuildManual == 0)
        RebuildGO(Edit1->Text());
}

int GenProgressCallBack(int phase, int percent)
{
    if (RebDlg)
        RebDlg->GenProgress(phase, percent);
    return 0;
}

} // namespace zev
