#pragma once
// The management window as the menu opens it: the program folder with the shipped settings
// files, the reports fixture's firm with the shipped layouts, the long-lived objects slip
// entry needs (the correction jump opens it), the management data module and the picker, the
// recording printer; message boxes and modal runs answered by script.
#include "ReportsFixture.h"

#include "core/DataModuleTables.h"
#include "core/ModuleForms.h"
#include "core/UMenFrm.h"
#include "core/data/UDatKan.h"
#include "platform/db/USession.h"
#include "platform/ini/IniFile.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/printer/UPrinter.h"
#include "platform/sys/SystemFolder.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "print/UPrtDlg.h"
#include "reports/UKanFrm.h"
#include "reports/USelKan.h"
#include "slips/SlipEntryObjects.h"

#include <QDir>

namespace zev::test {

class KanFrmHarness : public ReportsFixture {
protected:
    void SetUp() override
    {
        sys::setProgramFolder(program.path());
        sys::setSystemFolder(program.path());
        for (const QString &f : QDir(QStringLiteral(ZEV_DATA_DIR)).entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files)) {
            QFile::copy(QStringLiteral(ZEV_DATA_DIR "/") + f, program.file(f));
            QFile::setPermissions(program.file(f), QFile::ReadOwner | QFile::WriteOwner);
        }
        data::DataFolderOptions o;
        o.today = folderToday;
        o.demo = demoFolder;
        o.layoutFolder = QStringLiteral(ZEV_DATA_DIR "/layouts");
        data::buildDataFolder(data.path(), o);
        db::TSession::AddAlias(QStringLiteral("ZEV"), data.path());
        firm();
        auto recorder = std::make_unique<printer::RecordingDevice>();
        rec = recorder.get();
        std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
        devices.push_back(std::move(recorder));
        printer::Printer().SetDevices(std::move(devices), 0);
        TPrtDlg::SetPrintAbort(false);
        TPrtDlg::SetViewerCheck([] { return false; });
        objects = std::make_unique<SlipEntryObjects>();
        new TDatKan(objects->menu.get());
        new TSelKan(objects->menu.get());
    }
    void TearDown() override
    {
        menu::clearModuleForms();
        if (menuSession)
            objects->menu->Session1 = menuSession;
        delete KanFrm;
        objects.reset();
        TPrtDlg::SetViewerCheck({});
        printer::Printer().SetDevices({});
        sys::setSystemFolder(QString());
        sys::setProgramFolder(QString());
    }
    // The data the window shows; the golden firm unless a test says otherwise.
    virtual void firm() { goldenFirm(); }
    // A fixture that sets this in its constructor starts from a new demo folder, made on
    // `folderToday`.
    bool demoFolder = false;
    QDate folderToday{2026, 12, 14};

    void setting(const char *file, const QString &section, const QString &key, const QString &value)
    {
        ini::IniFile(program.file(QString::fromLatin1(file))).WriteString(section, key, value);
    }

    // Opens the window as the menu does and runs the script in it.
    void runKanFrm(const std::function<void(TKanFrm &)> &script)
    {
        OpenDataModuleTables(DatKan, TableOpenFailure::Raise);
        auto *form = new TKanFrm(objects->menu.get());
        whileShown(script, [form] { form->ShowModal(); });
        delete form;
        CloseDataModuleTables(DatKan);
    }
    // Opens the window as the user does: the shipped menu's "Kanri" button, then its sub-menu
    // entry `entry` (the start page), and runs the script in it.
    void runFromMenu(int entry, const QString &entryCaption, const std::function<void(TKanFrm &)> &script)
    {
        menu::registerModuleForm(QStringLiteral("KanFrm"), [](QWidget *owner) { return new TKanFrm(owner); });
        TMenFrm &m = *objects->menu;
        m.INIRead();
        TCuteButton *kanri = nullptr;
        for (int n = 1; n <= 20 && !kanri; ++n)
            if (m.ButtonEvent()[size_t(n)] == QLatin1String("Kanri"))
                kanri = m.CuteButton[size_t(n)];
        ASSERT_NE(kanri, nullptr);
        m.CuteButtonMouseEnter(kanri);
        m.CuteButtonMouseLeave(kanri);
        TCuteButton *sub = m.CuteButton[size_t(20 + entry)];
        ASSERT_EQ(sub->text(), entryCaption);
        whileShown(script, [&m, sub] { m.CuteButtonClick(sub); });
    }
    // Runs `open`, which shows the window modally; the script runs in it and then closes it.
    void whileShown(const std::function<void(TKanFrm &)> &script, const std::function<void()> &open)
    {
        bool finished = false;
        ui.onModal(QStringLiteral("KanFrm"), [&](ui::TForm &f) {
            auto &k = dynamic_cast<TKanFrm &>(f);
            script(k);
            finished = true;
            k.SpeedButton1Click();
        });
        open();
        EXPECT_TRUE(finished) << ui.texts().join('\n').toStdString();
    }
    // The window opens as the workstation of this session (the menu's own when null).
    void asWorkstation(db::TSession *session)
    {
        if (!menuSession)
            menuSession = objects->menu->Session1;
        objects->menu->Session1 = session ? session : menuSession;
    }
    // Sets fields of the active page's condition record.
    static void conditions(const QVariantMap &values)
    {
        db::TTable *h = UKanFrm::HTable;
        if (h->State() != db::dsEdit)
            h->Edit();
        setRecordFields(*h, values);
        h->Post();
    }
    void acceptPrintDialog(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            ui.onModal(QStringLiteral("PrtDlg"), [](ui::TForm &) { PrtDlg->OKBtn->click(); });
    }

    // The last print job's title and texts, one a line.
    QString lastPrintText() const
    {
        QString out = QStringLiteral("== ") + rec->jobs().back().title + QLatin1Char('\n');
        for (const auto &page : rec->jobs().back().pages)
            for (const auto &m : page)
                if (m.kind == printer::Mark::Text)
                    out += m.text + QLatin1Char('\n');
        return out;
    }
    // Shows a page of the window as a click on its tab does.
    static void showPage(TKanFrm &f, ui::TTabSheet *page)
    {
        f.PageControl1->SetActivePage(page);
        f.PageControl1Change();
    }
    // Shows page n with its period in force: the order list's counts with its box ticked.
    static void showPageWithItsPeriod(TKanFrm &f, int n)
    {
        showPage(f, f.PageSheets[size_t(n)]);
        if (n == 1) {
            conditions({{"DTES", 1}});
            f.DispH();
        }
    }

    ui::testing::ScriptedUi ui;
    std::unique_ptr<SlipEntryObjects> objects;
    db::TSession *menuSession = nullptr;
    printer::RecordingDevice *rec = nullptr;
};

} // namespace zev::test
