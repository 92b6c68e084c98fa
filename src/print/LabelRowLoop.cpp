/*
 * Prints labels side by side with one print call per label, shifting OffsetX by the column pitch
 * and telling the engine through the menu whether to join and keep open the current job. The
 * cursor carries the next column and mode from record to record, so a run starts with
 * resetPrintJobState and closes with endLabelRun.
 */
#include "print/LabelRowLoop.h"

#include "core/UMenFrm.h"
#include "platform/printer/UPrinter.h"
#include "print/PrintCall.h"

#include <algorithm>

namespace zev {

void resetPrintJobState()
{
    MenFrm->ContinueJob = 0;
    MenFrm->KeepJobOpen = 0;
    MenFrm->PrintResult = 0;
    MenFrm->OffsetX = 0;
    MenFrm->OffsetY = 0;
}

void endRunOnCancel()
{
    if (printer::Printer().Printing())
        printer::Printer().Abort();
    resetPrintJobState();
}

void endLabelRun()
{
    if (printer::Printer().Printing())
        printer::Printer().EndDoc();
    MenFrm->OffsetX = 0;
    MenFrm->OffsetY = 0;
    MenFrm->ContinueJob = 0;
    MenFrm->KeepJobOpen = 0;
}

bool printLabelRows(int layoutNo, const LabelRows &record, LabelSheetCursor &cursor,
                    const std::function<void()> &printed)
{
    const int columns = std::max(1, record.columns);
    int remaining = record.labels;
    if (remaining < 1)
        return true;
    MenFrm->OffsetY = 0;
    int lastPrinted = cursor.column - 1;
    for (int row = 0; row < record.rows && remaining > 0; ++row) {
        for (int i = cursor.column; i <= columns && remaining > 0; ++i) {
            const bool lastColumn = i == columns;
            // A label joins the open job if there is one; otherwise it starts its own.
            MenFrm->ContinueJob = printer::Printer().Printing() ? 1 : 0;
            // With 3 columns, labels 1 and 2 keep the job open and label 3 lets it end.
            MenFrm->KeepJobOpen = lastColumn ? 0 : 1;
            const int result = printLayout(layoutNo, cursor.mode);
            cursor.mode = PrintModeSilent;
            if (result == PrintResultCancelled) {
                endRunOnCancel();
                return false;
            }
            if (result == PrintResultPrinted) {
                if (printed)
                    printed();
                MenFrm->PrintResult = 0;
            }
            // With 3 columns of 50 mm, two labels leave OffsetX at 100 and lastPrinted at 2, so
            // the next record starts in column 3.
            MenFrm->OffsetX = lastColumn ? 0 : MenFrm->OffsetX + record.pitchMm;
            lastPrinted = i;
            --remaining;
        }
        cursor.column = MenFrm->OffsetX == 0 ? 1 : lastPrinted + 1;
    }
    return true;
}

} // namespace zev
