#pragma once
// The rebuild dialog: verifies one table file and rebuilds it in place through the table
// engine, with a bar per phase (header, indexes, data, rebuild) and a one-line result.
//
// Callers set Edit1 to the table's full path and RebuildManual to TMenFrm.RebuildManual, then
// either show it modally (0: it rebuilds once when it comes up and the user closes it with
// "終 了"), or show it without a modal run and call RebuildGO per table (1: the caller drives
// it and closes it).
#include "platform/ui/UForm.h"

#include <QString>

class QGroupBox;

namespace zev::ui {
class TButton;
class TEdit;
class TLabel;
class TProgressBar;
} // namespace zev::ui

namespace zev {

class TRebDlg : public ui::TForm {
    Q_OBJECT
public:
    // The first one created becomes RebDlg.
    explicit TRebDlg(QWidget *owner = nullptr);
    ~TRebDlg() override;

    // Verifies and rebuilds one table file; the result goes to MessageLB. Errors of the
    // verification (a missing or unreadable file) propagate to the caller.
    void RebuildGO(const QString &TableName);
    // Empties MessageLB and sets the four bars to 0.
    void ClearStatus();
    // A progress report of the engine: phase 0 header, 1 indexes, 2 data, 8 rebuild; any
    // other phase moves no bar.
    void GenProgress(int phase, int percent);

    ui::TButton *RebuildBtn = nullptr;
    ui::TEdit *Edit1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    ui::TProgressBar *PBHeader = nullptr;
    ui::TProgressBar *PBIndexes = nullptr;
    ui::TProgressBar *PBData = nullptr;
    ui::TProgressBar *PBRebuild = nullptr;
    ui::TLabel *MessageLB = nullptr;
    ui::TLabel *ReasonLB = nullptr; // the engine's message under a failed rebuild
    ui::TButton *Button1 = nullptr;

    // 0: rebuild at once when shown, and let the user close the dialog afterwards;
    // 1: the caller runs RebuildGO and closes the dialog itself.
    int RebuildManual = 0;

private:
    void FormActivate();

    // The automatic rebuild runs once per showing, not again when the dialog is reactivated
    // (switching to another program and back).
    bool activatedThisShowing_ = false;
};

// The rebuild dialog of the whole run, created at start.
extern TRebDlg *RebDlg;

// The engine's progress report, sent to the one dialog RebDlg; always answers 0 (go on).
int GenProgressCallBack(int phase, int percent);

} // namespace zev
