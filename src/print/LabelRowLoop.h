#pragma once
// The row loop of a label strip: the labels of one record placed side by side, one row of
// columns per print job, continuing the row the previous record left open. Used by the
// address-label screen's runs and by slip entry's label print of the current slip.
//
//   LabelSheetCursor cursor;                 // start of a run: column 1, first label in 999
//   resetPrintJobState();
//   for (each record) if (!printLabelRows(layout, {pqt, xqt, yqt, xpt}, cursor, markT)) break;
//   endLabelRun();                           // ends the open job, zeroes the state block
#include <functional>

namespace zev {

// The labels of one record: PQT labels, XQT columns of XPT millimetres, at most YQT rows.
struct LabelRows {
    int labels = 1;
    int columns = 1;
    int rows = 1;
    double pitchMm = 0;
};

// Where the run stands: the column the next label takes (from 1) and the mode of the next
// print (999 for the run's very first label, then 888).
struct LabelSheetCursor {
    int column = 1;
    int mode = 999;
};

// Prints the record's labels through the print call, setting the menu's ContinueJob,
// KeepJobOpen and OffsetX for each label (OffsetY stays 0); `printed` runs after every print
// that returned 2 (the menu's PrintResult is then set back to 0). A record with fewer than 1
// label prints none; fewer than 1 column counts as 1. Returns false when a print returned 1:
// the run ends as endRunOnCancel says.
bool printLabelRows(int layoutNo, const LabelRows &record, LabelSheetCursor &cursor,
                    const std::function<void()> &printed = {});

// The menu's print-job state block (ContinueJob, KeepJobOpen, PrintResult, OffsetX, OffsetY)
// back to 0.
void resetPrintJobState();
// A run ends on a cancelled or aborted print: a row the engine left open is thrown away (it
// would otherwise take the labels of the next run) and the state block goes back to 0.
void endRunOnCancel();
// The end of a label run: an open job is ended (its partly filled row prints), then OffsetX,
// OffsetY, ContinueJob and KeepJobOpen go back to 0.
void endLabelRun();

} // namespace zev
