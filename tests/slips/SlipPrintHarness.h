#pragma once
// Slip entry printing onto the recording printer: the demo firm with the small layouts of
// tests/fixtures/slips/layouts, an own company whose layout numbers are known, and one sales
// slip of a customer with a ship-to place and three lines.
#include "SlipEntryHarness.h"

#include "core/data/LayoutFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/printer/UPrinter.h"
#include "platform/sys/SystemFolder.h"
#include "platform/ui/UEdit.h"
#include "support/TableRecords.h"

#include <QVariantMap>

namespace zev::test {

class SlipPrintHarness : public SlipEntryHarness {
protected:
    static constexpr double kSlip = 900001; // DID of the fixture sales slip
    static constexpr double kSlipNo = 77001;

    void makeDataFolder() override
    {
        data::DataFolderOptions o;
        o.demo = true;
        o.today = QDate(2026, 12, 14);
        o.layoutFolder = QStringLiteral(ZEV_SLIP_FIXTURES "/layouts");
        demo = data::buildDataFolder(data.path(), o);
    }
    void SetUp() override
    {
        SlipEntryHarness::SetUp();
        sys::setSystemFolder(program.path());
        auto recorder = std::make_unique<printer::RecordingDevice>();
        rec = recorder.get();
        std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
        devices.push_back(std::move(recorder));
        printer::Printer().SetDevices(std::move(devices), 0);
        TPrtDlg::SetPrintAbort(false);
        TPrtDlg::SetViewerCheck([] { return false; });
        // Written while the data modules are closed, so that they open on it.
        objects->closeTables();
        company({{"InpUriFN", 50}, {"InpSirFN", 40}, {"Yobi9FN", 45}, {"InpSsnFN", 80}, {"AteOkrFN", 60},
                 {"AteLblFN", 70}, {"Yobi11FN", 0}, {"Yobi12FN", 0}, {"NAM", "自社商事"}, {"TEL", "099-111"}, {"DR1", "自社住所"}});
        insert("q71tokdt.DB", {{"TCD", "P001"}, {"NAM", "印刷商店"}, {"TEL", "03-1111"}, {"DR1", "東京都千代田区1"},
                               {"BUS", "購買部"}, {"TAN", "山田"}, {"DenFN", 0}});
        insert("q71nhndt.DB", {{"NCD", "N01"}, {"NAM", "納品倉庫"}, {"TEL", "045-222"}, {"DR1", "横浜市1"}});
        insert("q71nhndt.DB", {{"NCD", "M01"}, {"NAM", "出荷工場"}, {"TEL", "048-333"}, {"DR1", "埼玉県1"}});
        insert("q72udhdt.DB", {{"DID", kSlip}, {"DNO", kSlipNo}, {"DTE", QDate(2026, 12, 1)}, {"TCD", "P001"},
                               {"TNA", "印刷商店"}, {"DP1", 1}, {"DP2", 1}, {"DP3", 0}, {"DP4", 1}, {"KGT", 5},
                               {"TKN", 2}, {"DGK", 3300}});
        const char *names[3] = {"りんご", "みかん", "ぶどう"};
        for (int i = 0; i < 3; ++i)
            insert("q72udmdt.DB", {{"MID", 990001 + i}, {"DID", kSlip}, {"HCD", QStringLiteral("H%1").arg(i + 1)},
                                   {"NAM", QString::fromUtf8(names[i])}, {"QTY", QList<int>{2, 1, 3}[i]},
                                   {"KIN", 1000 + 100 * i}, {"HKO", i + 1}});
        objects->openTables();
    }
    void TearDown() override
    {
        SlipEntryHarness::TearDown();
        TPrtDlg::SetViewerCheck({});
        printer::Printer().SetDevices({});
        sys::setSystemFolder(QString());
    }

    // Appends a record to a table file of the data folder, in the menu's session.
    static void insert(const QString &file, const QVariantMap &values)
    {
        appendRecord(QStringLiteral("ZEV"), file, MenFrm->Session1->SessionName(), values);
    }
    // Changes the own-company record.
    static void company(const QVariantMap &values)
    {
        db::TTable t;
        t.SetDatabaseName(QStringLiteral("ZEV"));
        t.SetTableName(QStringLiteral("q71jsadt.DB"));
        t.SetSessionName(MenFrm->Session1->SessionName());
        t.Open();
        t.First();
        t.Edit();
        setRecordFields(t, values);
        t.Post();
    }
    // Shows a slip of the active tab as browsing would.
    static void show(TInpFrm &f, double did)
    {
        UInpFrm::HTable->Locate(QStringLiteral("DID"), did);
        f.DispH();
    }
    // The next showings of the print dialog are answered with OK.
    void acceptPrintDialog(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            ui.onModal(QStringLiteral("PrtDlg"), [](ui::TForm &) { PrtDlg->OKBtn->click(); });
    }
    int printDialogRuns() const { return int(ui.modalRuns().count(QStringLiteral("PrtDlg"))); }
    // The layout number of each job, from its title "ZEV:<no>-<page>/<pages>".
    std::vector<int> jobLayouts() const
    {
        std::vector<int> out;
        for (const printer::RecordedJob &j : rec->jobs())
            out.push_back(j.title.section(QLatin1Char(':'), 1).section(QLatin1Char('-'), 0, 0).toInt());
        return out;
    }
    // A layout of one constant text ("L<no>") over the tab's header table.
    void addPlainLayout(int no, const QString &table = QStringLiteral("DatUri.TUDH"))
    {
        const QString text = QStringLiteral("[PFRMM1]\nFNO=%1\nNAM=L%1\nGYO=0\nPAP=2\nLTB=%2\n[PFRML1]\n"
                                            "DNO\tATR\tDSY\tTYP\tFLD\tTBL\tXP1\tYP1\tFTS\n1\t*\t1\tS\t\tL%1\t10\t10\t10\n")
                                 .arg(no)
                                 .arg(table);
        data::writeLayout(data.path(), data::parseLayoutText(text), true);
    }
    QString headerText(const char *field) const
    {
        return UInpFrm::HTable->FieldByName(QString::fromLatin1(field))->AsString();
    }

    printer::RecordingDevice *rec = nullptr;
};

} // namespace zev::test
