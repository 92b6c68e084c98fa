#pragma once
// The address-label screen on a fresh data folder: the menu, the label data module, the two
// dialogs and the shipment list as start-up creates them, a recording printer in place of
// the engine, message boxes and modal runs answered by script.
#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/NamedObjects.h"
#include "core/data/UDatAte.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "print/LabelPrinting.h"
#include "print/UAteDlg.h"
#include "print/UAteFrm.h"
#include "print/UOkrDlg.h"
#include "print/UOkrIch.h"
#include "support/TempFolder.h"

#include <QDate>
#include <QMap>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace zev::test {

// One print as the engine would have made it, with the state block and the job records.
struct PrintedPiece {
    int layoutNo = 0;
    int mode = 0;
    double offsetX = 0;
    double offsetY = 0;
    int job = 0; // the print job it went into, from 1
    QMap<QString, QString> address; // the address job record, by field
    QMap<QString, QString> courier; // the courier job record, by field
};

// Prints nothing: keeps what each print would have printed and which job it went into, as
// the engine opens and ends jobs by ContinueJob and KeepJobOpen.
class RecordingPrinting final : public LabelPrinting {
public:
    std::vector<PrintedPiece> pieces;
    std::deque<int> results; // scripted results of the next prints (2 when none is left)
    int jobs = 0;
    int runs = 0;

    int print(int layoutNo, int mode) override;
    bool jobOpen() const override { return open_; }
    void endJob() override { open_ = false; }
    std::unique_ptr<RunScope> beginRun() override
    {
        ++runs;
        return std::make_unique<RunScope>();
    }
    std::vector<double> offsets() const;
    std::vector<int> modes() const;

private:
    bool open_ = false;
};

class AteHarness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a settings file of the program folder (code page 932, CR LF).
    void writeSettings(const QString &name, const QString &text);
    // Appends a record to a table file of the data folder.
    void insert(const QString &file, const QVariantMap &values);
    // A sales slip of May 2026 (day `day`) with mark ③; `more` adds or replaces fields.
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

    TempFolder program;
    TempFolder dataFolder;
    ui::testing::ScriptedUi ui;
    RecordingPrinting printer;
    std::unique_ptr<TMenFrm> menu;
    TAteFrm *screen = nullptr;
};

} // namespace zev::test
