/*
 * Drives label and list printing through a replaceable print engine. A label run walks a table
 * record by record, loads the current one into a query, prints the layout and moves it on by one
 * label. Offsets, job flags and the last result live in the menu form, MenFrm, where the print
 * call picks them up, so they are set before a label is printed and cleared afterwards. For label
 * requests a guard object does the clearing, also when an exception ends the run.
 */
#include "masters/MasterPrints.h"

#include "core/UMenFrm.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/printer/UPrinter.h"
#include "platform/ui/Messages.h"
#include "print/UPrtDlg.h"

namespace zev::masters {

namespace {

// The print dialog of the program: the one print call, its copies box, the printer object.
class PrintDialogEngine final : public PrintEngine {
public:
    int printLayout(int layoutNo, int mode) override { return zev::printLayout(layoutNo, mode); }
    QString copiesText() const override { return PrtDlg && PrtDlg->EditHex3 ? PrtDlg->EditHex3->text() : QString(); }
    bool printing() const override { return printer::Printer().Printing(); }
    void endDocument() override { printer::Printer().EndDoc(); }
};

PrintDialogEngine g_printDialog;
// Starts at the dialog engine, and setPrintEngine turns null back into it, so the helpers call it
// without a null check. The pointer does not own an installed engine, which has to live until it
// is replaced.
PrintEngine *g_engine = &g_printDialog;

int print(int layoutNo, int mode)
{
    return g_engine->printLayout(layoutNo, mode);
}

void endOpenDocument()
{
    if (g_engine->printing())
        g_engine->endDocument();
}

void resetJobState()
{
    if (!MenFrm)
        return;
    MenFrm->OffsetX = 0;
    MenFrm->OffsetY = 0;
    MenFrm->ContinueJob = 0;
    MenFrm->KeepJobOpen = 0;
    MenFrm->PrintResult = 0;
}

// Puts everything back however a request ends: job state, an open document, the controls.
class LabelRequestGuard {
public:
    explicit LabelRequestGuard(db::TDataSet *table) : table_(table) { table_->DisableControls(); }
    ~LabelRequestGuard()
    {
        // A destructor is noexcept, so an exception escaping here would end the program; catching
        // it also lets the job state and the controls be restored.
        try {
            endOpenDocument();
        } catch (...) {
        }
        resetJobState();
        table_->EnableControls();
    }
    LabelRequestGuard(const LabelRequestGuard &) = delete;
    LabelRequestGuard &operator=(const LabelRequestGuard &) = delete;

private:
    db::TDataSet *table_;
};

QString refusal(const QString &section, const QString &key)
{
    return QStringLiteral("[%1] の「%2」は 1 以上にして下さい。\nﾗﾍﾞﾙは印刷しません。").arg(section, key);
}

} // namespace

PrintEngine *setPrintEngine(PrintEngine *engine)
{
    PrintEngine *previous = g_engine;
    g_engine = engine ? engine : &g_printDialog;
    return previous;
}

PrintEngine *printEngine()
{
    return g_engine;
}

void AteDataSet(db::TTable *table, const QString &keyField, db::TQuery *qate)
{
    const QString value = table->FieldByName(keyField)->AsString();
    // The query is reused label after label, so it is closed before its text and parameter change.
    qate->Close();
    if (MenFrm && MenFrm->Session1)
        qate->SetSessionName(MenFrm->Session1->SessionName());
    qate->SQL().Clear();
    qate->SQL().Add(QStringLiteral("SELECT"));
    qate->SQL().Add(QStringLiteral("*"));
    qate->SQL().Add(QStringLiteral("FROM"));
    qate->SQL().Add(QLatin1Char('"') + table->TableName() + QLatin1Char('"'));
    qate->SQL().Add(QStringLiteral("WHERE"));
    // The key goes in as a parameter: a quote in a code is part of the code.
    qate->SQL().Add(keyField + QStringLiteral(" = :KEY"));
    qate->ParamByName(QStringLiteral("KEY"))->SetAsString(value);
    qate->Open();
}

// Needs MenFrm and at least one column and one row; printLabelSheets checks these. When the table
// is already at its end no label is printed and the result is 0.
int AteSasPrint(db::TTable *table, const QString &keyField, int fno, int columns, int rows, int start,
                double xPitch, double yPitch, db::TQuery *qate)
{
    TMenFrm &m = *MenFrm;
    m.OffsetX = 0;
    m.OffsetY = 0;
    m.ContinueJob = 0;
    m.KeepJobOpen = 1;
    m.PrintResult = 0;
    int counter = start;
    // Kept apart from m.PrintResult, which resetJobState sets to 0 before the return.
    int result = 0;
    while (!table->Eof()) {
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                AteDataSet(table, keyField, qate);
                int mode = PrintModeDialog;
                // With start 1 this is false just for the first label of the run; with start 2 it
                // holds from the outset, so a repeat run prints without the dialog.
                if (counter != 1) {
                    // The first label of a sheet begins a new print job.
                    m.ContinueJob = r == 1 && c == 1 ? 0 : 1;
                    mode = PrintModeSilent;
                }
                m.PrintResult = print(fno, mode);
                result = m.PrintResult;
                // Offsets add up: with 3 columns and an X pitch of 60 the labels print at 0, 60
                // and 120, then the row change sets X back to 0.
                m.OffsetX += xPitch;
                ++counter;
                table->Next();
                if (m.PrintResult == PrintResultCancelled || table->Eof())
                    break;
            }
            // The break above leaves just the column loop, so the same test is needed again to
            // leave the rows.
            if (table->Eof() || m.PrintResult == PrintResultCancelled)
                break;
            m.OffsetX = 0;
            m.OffsetY += yPitch;
        }
        // Each sheet is one print job.
        endOpenDocument();
        m.OffsetY = 0;
        m.ContinueJob = 0;
        if (m.PrintResult == PrintResultCancelled)
            break;
    }
    endOpenDocument();
    qate->Close();
    resetJobState();
    return result;
}

void printLabelSheets(db::TTable *table, const QString &keyField, int fno, const ini::IniFile &settings,
                      const QString &section, db::TQuery *qate)
{
    if (!MenFrm)
        return;
    MenFrm->PrintResult = 0;
    LabelRequestGuard guard(table);
    if (settings.ReadInteger(section, QStringLiteral("PType"), 0) != 1) {
        print(fno, PrintModeDialog);
        return;
    }
    const int columns = settings.ReadInteger(section, QStringLiteral("ﾗﾍﾞﾙ列数"), 0);
    const int rows = settings.ReadInteger(section, QStringLiteral("ﾗﾍﾞﾙ行数"), 0);
    const double xPitch = settings.ReadFloat(section, QStringLiteral("ﾗﾍﾞﾙXﾋﾟｯﾁ"), 0);
    const double yPitch = settings.ReadFloat(section, QStringLiteral("ﾗﾍﾞﾙYﾋﾟｯﾁ"), 0);
    // A sheet without columns or rows would never move on to the next record.
    for (const auto &[value, key] : {std::pair{columns, QStringLiteral("ﾗﾍﾞﾙ列数")}, std::pair{rows, QStringLiteral("ﾗﾍﾞﾙ行数")}}) {
        if (value < 1) {
            ui::Beep();
            ui::ShowMessage(refusal(section, key));
            return;
        }
    }
    // The whole run is one file on the PDF printer; a real printer still gets a job per sheet.
    const printer::PrintRunScope run;
    if (AteSasPrint(table, keyField, fno, columns, rows, 1, xPitch, yPitch, qate) == PrintResultCancelled)
        return;
    // Read after the first run, whose dialog holds the box. Text that is not a number gives 0 and
    // no repeat; 3 gives two more runs, n = 2 and 3.
    const int copies = g_engine->copiesText().trimmed().toInt();
    for (int n = 2; n <= copies; ++n) {
        table->First();
        if (AteSasPrint(table, keyField, fno, columns, rows, 2, xPitch, yPitch, qate) == PrintResultCancelled)
            return;
    }
}

void printList(int layoutNo, db::TDataSet *shown)
{
    // Without an open table the bookmark stays empty. The row is put back after the print just
    // when the table is still open and the bookmark still valid.
    const db::TBookmark row = shown && shown->Active() ? shown->GetBookmark() : db::TBookmark{};
    print(layoutNo, PrintModeDialog);
    if (shown && shown->Active() && shown->BookmarkValid(row))
        shown->GotoBookmark(row);
}

} // namespace zev::masters
