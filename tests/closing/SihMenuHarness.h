#pragma once
// The payments window as the menu opens it ("Shiharai"): the shipped settings files and layouts,
// the long-lived objects slip entry needs (the correction jump opens it), the payments data
// module and picker made as at start-up, and the recording printer.
#include "DemoFolder.h"
#include "PaymentsFixture.h"

#include "core/ModuleForms.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/LayoutFiles.h"
#include "platform/db/USession.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/printer/UPrinter.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/USpeedButton.h"
#include "print/UPrtDlg.h"
#include "slips/SlipEntryObjects.h"
#include "support/TableDump.h"
#include "tools/DemoPayments.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace zev::test {

class SihMenuHarness : public PaymentsFixture {
protected:
    void SetUp() override
    {
        objects = std::make_unique<SlipEntryObjects>(); // its menu is the program's menu
        PaymentsFixture::SetUp();
        MenFrm->Session1->SetNetFileDir(dataFolder.path()); // made before this test's folder was
        const QDir shipped(QStringLiteral(ZEV_DATA_DIR));
        for (const QString &f : shipped.entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files)) {
            QFile in(shipped.filePath(f));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            programFolder.write(f, in.readAll());
        }
        writeSettings(QStringLiteral("Q7MenFrm.ini"),
                      QStringLiteral("[NETDIR]\nPass=Pass\n[Menu_Function]\nButton1_Event=Shiharai\nButton1_Visible=1\n"));
        MenFrm->INIRead();
        data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
        useDevice(std::make_unique<printer::RecordingDevice>());
        TPrtDlg::SetPrintAbort(false);
        TPrtDlg::SetViewerCheck([] { return false; });
        new TDatSih(&modules); // its tables are opened by the menu
        selSih = std::make_unique<TSelSih>(nullptr);
        menu::registerModuleForm(QStringLiteral("SihFrm"), [](QWidget *owner) { return new TSihFrm(owner); });
    }
    void TearDown() override
    {
        menu::clearModuleForms();
        printer::Printer().SetDevices({});
        TPrtDlg::SetViewerCheck({});
        PaymentsFixture::TearDown();
        objects.reset();
    }
    // A new demo folder made on `today` in `folder`, with its payments; `whole`: as the tool makes
    // it, its open items settled and its closing history written too.
    void useDemoFolder(const QString &folder, const QDate &today, bool whole = false)
    {
        if (whole) {
            ASSERT_TRUE(makeDemoFolder(folder, today));
        } else {
            data::DataFolderOptions o;
            o.demo = true;
            o.today = today;
            ASSERT_TRUE(data::buildDataFolder(folder, o).demoWritten);
            tools::addDemoPayments(folder, today);
        }
        db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
        MenFrm->Session1->SetNetFileDir(folder);
        data::loadLayoutFolder(folder, QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
    }
    // The one printer of the run; a recording device is kept in `rec`.
    void useDevice(std::unique_ptr<printer::PrinterDevice> device)
    {
        rec = dynamic_cast<printer::RecordingDevice *>(device.get());
        std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
        devices.push_back(std::move(device));
        printer::Printer().SetDevices(std::move(devices), 0);
    }
    // Presses the menu's button and runs the script in the window it opens; "終了(&Q)" closes it.
    void runFromMenu(const std::function<void(TSihFrm &)> &script)
    {
        bool finished = false;
        ui.onModal(QStringLiteral("SihFrm"), [&](ui::TForm &f) {
            auto &s = dynamic_cast<TSihFrm &>(f);
            script(s);
            finished = true;
            s.SpeedButton1->Click();
        });
        MenFrm->CuteButtonClick(MenFrm->CuteButton[1]);
        EXPECT_TRUE(finished) << ui.texts().join('\n').toStdString();
    }
    // The next print dialog answered with OK; its page range is kept.
    void acceptPrintDialog()
    {
        ui.onModal(QStringLiteral("PrtDlg"), [this](ui::TForm &) {
            pageRanges << PrtDlg->EditHex1->text() + QLatin1Char('-') + PrtDlg->EditHex2->text();
            PrtDlg->OKBtn->click();
        });
    }
    // Types into an edit and leaves it for the next one, as a clerk does.
    static void typeAndLeave(ui::TDBEdit *edit, const QString &text, QWidget *next)
    {
        edit->SetFocus();
        ui::testing::processEvents();
        edit->selectAll();
        ui::testing::typeText(edit, text);
        next->setFocus();
        ui::testing::processEvents();
    }
    // Sets fields of the condition record.
    static void setConditions(const QVariantMap &values)
    {
        db::TTable &c = *DatSih->TSHL;
        c.Edit();
        for (auto it = values.begin(); it != values.end(); ++it)
            c.FieldByName(it.key())->SetValue(it.value());
        c.Post();
    }
    // The texts of the jobs recorded from job `from` on, page by page.
    QString printedSince(size_t from) const
    {
        QString out;
        const auto &jobs = rec->jobs();
        for (size_t i = from; i < jobs.size(); ++i) {
            out += QStringLiteral("== ") + jobs[i].title + QLatin1Char('\n');
            for (const auto &page : jobs[i].pages) {
                for (const auto &m : page)
                    if (m.kind == printer::Mark::Text)
                        out += m.text + QLatin1Char('\n');
                out += QStringLiteral("--\n");
            }
        }
        return out;
    }

    std::unique_ptr<SlipEntryObjects> objects;
    printer::RecordingDevice *rec = nullptr;
    QStringList pageRanges;
};

} // namespace zev::test
