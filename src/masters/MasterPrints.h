#pragma once
// The prints of the master screens: label sheets (one label layout printed once per record,
// moved label by label across and down a sheet) and the one-call list prints. They reach the
// print engine through PrintEngine, so that the sheet run can be followed call by call.
#include "print/PrintCall.h"

#include <QString>

namespace zev::db {
class TDataSet;
class TTable;
class TQuery;
} // namespace zev::db
namespace zev::ini {
class IniFile;
}

namespace zev::masters {

// What the master prints need of the print engine.
class PrintEngine {
public:
    virtual ~PrintEngine() = default;
    // The print call: hands the menu's print-job state, session, layout and picture folders to
    // the print dialog, prints the layout and copies the result back into the menu (returned).
    virtual int printLayout(int layoutNo, int mode) = 0;
    // The print dialog's copies box "部数", as typed.
    virtual QString copiesText() const = 0;
    // The printer object: whether a document is open, and ending it.
    virtual bool printing() const = 0;
    virtual void endDocument() = 0;
};

// The engine the prints use: the print dialog through the print call and the printer object,
// unless another is installed (nullptr puts the print dialog back). Returns the previous one.
PrintEngine *setPrintEngine(PrintEngine *engine);
PrintEngine *printEngine();

// Loads the record of `table` whose `keyField` equals the current record's into `qate`
// ("SELECT * FROM <the table's file> WHERE <keyField> = :KEY", the value bound).
void AteDataSet(db::TTable *table, const QString &keyField, db::TQuery *qate);

// One sheet run from the table's current record to its end: label (r, c) of a sheet printed
// with the layout moved by (c-1) × xPitch and (r-1) × yPitch, each sheet its own print job.
// `start` 1: the first label shows the print dialog; 2: a repeat run without dialog. The
// menu's print-job state is at rest (all 0) afterwards; returns the last print result.
int AteSasPrint(db::TTable *table, const QString &keyField, int fno, int columns, int rows, int start,
                double xPitch, double yPitch, db::TQuery *qate);

// A label button: with "PType" 1 in the section a sheet run ("ﾗﾍﾞﾙ列数", "ﾗﾍﾞﾙ行数",
// "ﾗﾍﾞﾙXﾋﾟｯﾁ", "ﾗﾍﾞﾙYﾋﾟｯﾁ") repeated from the first record up to the copies box (not after a
// cancelled first run); otherwise one print of the layout with its dialog. Columns or rows
// below 1 are refused with a message. The table's controls are off meanwhile; the print-job
// state, an open document and the controls are restored on every way out.
void printLabelSheets(db::TTable *table, const QString &keyField, int fno, const ini::IniFile &settings,
                      const QString &section, db::TQuery *qate);

// One list print with the print dialog; the layout reads its own data set. The page loop walks
// the list's table to its end: `shown`, the table the screen shows, is put back on its row, so
// that a label run after the list starts where the user stands, not past the last record.
void printList(int layoutNo, db::TDataSet *shown = nullptr);

} // namespace zev::masters
