#pragma once
// The address-label screen on a fresh data folder with the default layouts: the menu, the
// print dialog, the label data module, the two dialogs and the shipment list as start-up
// creates them, the recording printer, message boxes and modal runs answered by script.
#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/NamedObjects.h"
#include "core/data/UDatAte.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "print/PrintCall.h"
#include "print/UAteDlg.h"
#include "print/UAteFrm.h"
#include "print/UOkrDlg.h"
#include "print/UOkrIch.h"
#include "support/TempFolder.h"

#include <QDate>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <memory>

namespace zev::test {

// The recorder, on which Alt+P can be pressed as a given job begins.
class AbortingRecorder final : public printer::RecordingDevice {
public:
    size_t abortAtJob = 0; // from 1; 0: never
    void beginDoc(const QString &title, const printer::JobSettings &settings) override;
};

class AteHarness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The demo firm, its slips up to 31 May 2026, instead of an empty firm.
    virtual bool demoFirm() const { return false; }

    // Writes a settings file of the program folder (code page 932, CR LF).
    void writeSettings(const QString &name, const QString &text);
    // Appends a record to a table file of the data folder.
    void insert(const QString &file, const QVariantMap &values);
    // A sales slip of May 2026 (day `day`) with mark ③ and ship-from name "送り元<did>";
    // `more` adds or replaces fields.
    void addSlip(int did, int packages, int carrier, const QVariantMap &more = {}, int day = 10);
    void addLine(int did, int mid, const QString &name, int cases, const QVariantMap &more = {});
    // Opens the label data module's tables and shows the screen (without a modal run).
    TAteFrm &openScreen();
    // Names the own company "自社名", telephone "099-0000".
    void nameOwnCompany();
    // The period of the slips.
    void setMay();
    // A field of every record of a table, in its order.
    QStringList column(db::TTable *t, const QString &field);
    // The next showings of the print dialog are answered with OK.
    void acceptPrintDialog(int times = 1);
    int printDialogRuns() const { return int(ui.modalRuns().count(QStringLiteral("PrtDlg"))); }

    // What was printed: per job, the texts drawn, and the left edges of the marks of a text.
    std::vector<QStringList> jobTexts() const;
    std::vector<int> xOf(size_t job, const QString &text) const;
    static int dots(double mm) { return qRound(mm * 600 / 25.4); }

    TempFolder program;
    TempFolder dataFolder;
    ui::testing::ScriptedUi ui;
    AbortingRecorder *rec = nullptr;
    std::unique_ptr<TMenFrm> menu;
    TAteFrm *screen = nullptr;
};

} // namespace zev::test
