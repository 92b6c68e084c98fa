#pragma once
// The estimate window as the program starts it: slip entry's objects (the selection dialog and
// the detail events live there), the estimates and masters data modules, the print dialog on a
// recording printer, the shipped estimate settings and layouts, and the window registered for
// the menu's "Mitumori".
#include "SlipEntryHarness.h"

#include "core/ModuleForms.h"
#include "core/data/LayoutFiles.h"
#include "core/data/UDatMit.h"
#include "core/data/UDatTor.h"
#include "core/util/FuncData.h"
#include "core/data/NamedObjects.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/printer/UPrinter.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/sys/SystemFolder.h"
#include "print/UPrtDlg.h"
#include "print/PrintCall.h"
#include "print/UPrtDlgR.h"
#include "masters/UTorFrm.h"
#include "slips/UMitFrm.h"

#include <QDir>

namespace zev::test {

class EstimateHarness : public SlipEntryHarness {
protected:
    void SetUp() override
    {
        SlipEntryHarness::SetUp();
        sys::setSystemFolder(program.path());
        const QString target = program.file(QStringLiteral("Q7MitFrm.ini"));
        QFile::copy(QStringLiteral(ZEV_DATA_DIR "/Q7MitFrm.ini"), target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        for (const char *lay : {"0240.lay", "0250.lay"})
            data::writeLayout(data.path(), data::readLayoutFile(QStringLiteral(ZEV_DATA_DIR "/layouts/") + QString::fromLatin1(lay)), true);
        auto devices = std::vector<std::unique_ptr<printer::PrinterDevice>>();
        auto recorder = std::make_unique<printer::RecordingDevice>(QStringLiteral("Recorder"), 600, 600);
        rec = recorder.get();
        devices.push_back(std::move(recorder));
        printer::Printer().SetDevices(std::move(devices), 0);
        if (!TorFrm)
            new TTorFrm(objects->menu.get());
        new TDatTor(objects->menu.get());
        new TDatMit(objects->menu.get());
        if (!PrtDlg)
            new TPrtDlg(objects->menu.get());
        if (!PrtDlgR)
            new TPrtDlgR(objects->menu.get());
        TPrtDlg::SetPrintAbort(false);
        TPrtDlg::SetViewerCheck([] { return false; });
        Func::SetOwnerLookup({&data::NamedObjects::dataModules, &data::NamedObjects::forms});
        menu::registerModuleForm(QStringLiteral("MitFrm"), [](QWidget *o) { return new TMitFrm(o); });
        OpenDataModuleTables(DatMit, TableOpenFailure::Raise);
    }
    void TearDown() override
    {
        if (DatMit)
            CloseDataModuleTables(DatMit);
        menu::clearModuleForms();
        Func::SetOwnerLookup({});
        TPrtDlg::SetViewerCheck({});
        printer::Printer().SetDevices({});
        SlipEntryHarness::TearDown();
        sys::setSystemFolder(QString());
    }
    // Settings of the estimate window changed for one test.
    void mitSetting(const QString &section, const QString &key, const QString &value)
    {
        ini::IniFile(program.file(QStringLiteral("Q7MitFrm.ini"))).WriteString(section, key, value);
    }
    // Shows the estimate window modally (as the menu does: tables open, window made, freed),
    // runs the script inside and closes it with "終了(&Q)" (a window still open then fails).
    void runEstimates(const std::function<void(TMitFrm &)> &script)
    {
        auto form = std::make_unique<TMitFrm>(objects->menu.get());
        ui.onModal(QStringLiteral("MitFrm"), [&](ui::TForm &f) {
            auto &mit = dynamic_cast<TMitFrm &>(f);
            script(mit);
            ui::guarded([&] { mit.SpeedButton1Click(&mit); }); // a refusal told as a click tells it
            ui::testing::processEvents();
            // A window that refuses to close fails the test rather than waiting for ever.
            if (mit.isVisible()) {
                ADD_FAILURE() << "終了 left the estimates open: " << ui.texts().join(u'|').toStdString();
                mit.SetModalResult(ui::mrCancel);
            }
        });
        form->ShowModal();
    }
    // Changes one record of a table file in place (first record whose field holds the value,
    // or the first record when field is null).
    void changeRecord(const char *file, const char *keyField, const QVariant &key,
                      const std::function<void(db::TTable &)> &change)
    {
        DataFile f(data.path(), file);
        if (keyField)
            ASSERT_TRUE(f.t.Locate(QString::fromLatin1(keyField), key)) << file << " " << key.toString().toStdString();
        else
            f.t.First();
        f.t.Edit();
        change(f.t);
        f.t.Post();
    }
    // No estimate and no estimate line.
    void emptyEstimates()
    {
        emptyTable("q72mdmdt.DB");
        emptyTable("q72mdhdt.DB");
    }
    // A field of the n-th record (from 0) of a table file.
    QString codeAt(const char *file, const char *field, int n)
    {
        DataFile f(data.path(), file);
        f.t.First();
        f.t.MoveBy(n);
        return text(&f.t, field);
    }
    // Empties a table file.
    void emptyTable(const char *file)
    {
        DataFile f(data.path(), file);
        while (!f.t.IsEmpty()) {
            f.t.First();
            f.t.Delete();
        }
    }
    // What the recording printer holds equals the golden text (ZEV_REGENERATE_GOLDENS=1 rewrites it).
    void expectGolden(const char *name)
    {
        const QString path = QStringLiteral(ZEV_GOLDEN_DIR "/") + QString::fromLatin1(name);
        const QByteArray printed = rec->text().toUtf8();
        QFile file(path);
        if (qEnvironmentVariableIntValue("ZEV_REGENERATE_GOLDENS") == 1) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(printed);
            return;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(QString::fromUtf8(printed).toStdString(), QString::fromUtf8(file.readAll()).toStdString());
    }
    static QString text(db::TDataSet *t, const char *field) { return t->FieldByName(QString::fromLatin1(field))->AsString(); }
    static double num(db::TDataSet *t, const char *field) { return t->FieldByName(QString::fromLatin1(field))->AsFloat(); }

    printer::RecordingDevice *rec = nullptr;
};

} // namespace zev::test
