/*
 * Runs one print by copying the menu's state into the print dialog, calling LoopPrint and copying
 * the result back. Callers set the job flags and offsets in the menu beforehand, because the
 * dialog's own copies are overwritten on each call.
 */
#include "print/PrintCall.h"

#include "core/UMenFrm.h"
#include "platform/db/USession.h"
#include "print/UPrtDlg.h"

#include <stdexcept>

namespace zev {

int printLayout(int layoutNo, int mode)
{
    if (!PrtDlg || !MenFrm)
        throw std::logic_error("the print dialog is not created");
    PrtDlg->ContinueJob = MenFrm->ContinueJob;
    PrtDlg->KeepJobOpen = MenFrm->KeepJobOpen;
    PrtDlg->PrintResult = MenFrm->PrintResult;
    PrtDlg->OffsetX = MenFrm->OffsetX;
    PrtDlg->OffsetY = MenFrm->OffsetY;
    PrtDlg->FormSession = MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString();
    // The layout folder is the data folder: the session's network folder, else the alias.
    PrtDlg->FormDatabase = MenFrm->Session1 ? MenFrm->Session1->NetFileDir() : QString();
    if (PrtDlg->FormDatabase.isEmpty())
        PrtDlg->FormDatabase = QStringLiteral("ZEV");
    PrtDlg->GraphicPath = MenFrm->GraphicPath;
    PrtDlg->GraphicExt = MenFrm->GraphicExt;
    PrtDlg->LoopPrint(layoutNo, mode);
    // Only the result travels back; the flags and offsets in the menu stay as the caller set them.
    MenFrm->PrintResult = PrtDlg->PrintResult;
    return PrtDlg->PrintResult;
}

} // namespace zev
