/*
 * Gives each print test its own small world and a short way to drive it. A test describes a layout
 * with LayoutBuilder, addLayout parses that text into the layout tables, addRecords fills the data
 * table, and print() runs the dialog's page loop and returns its result. What was drawn is then
 * read back from the recorder with pageTexts(). Folders, registered modules, printer devices and
 * the dialog's static hooks are shared by the whole process, so SetUp installs them and TearDown
 * takes them back. Layout and records have to be in place before print() is called.
 */
#pragma once
// A print dialog and its back-side twin over layout tables in a temporary folder, a data
// module "DatTest" with one table "TDAT" of test records, and the recording printer.
#include "core/data/LayoutFiles.h"
#include "core/data/NamedObjects.h"
#include "core/data/TableModel.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/printer/UPrinter.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SystemFolder.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "print/UAdjDlg.h"
#include "print/UPrtDlg.h"
#include "print/UPrtDlgR.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace zev::test {

// One layout as text: head fields and items (DNO numbered from 1, ATR "*" unless given).
class LayoutBuilder {
public:
    explicit LayoutBuilder(int fno) { head_["FNO"] = QString::number(fno); }
    LayoutBuilder &set(const char *field, const QVariant &value)
    {
        // Setting a field again replaces its value, so a test can start from a ready layout and
        // change one entry, such as LTB.
        head_[QString::fromLatin1(field)] = value.toString();
        return *this;
    }
    LayoutBuilder &item(std::initializer_list<std::pair<const char *, QVariant>> fields)
    {
        // These are defaults: the fields passed in are written over them, so an item may bring its
        // own DNO, ATR or FTS.
        std::map<QString, QString> it{{"DNO", QString::number(items_.size() + 1)}, {"ATR", "*"}, {"FTS", "10"}};
        for (const auto &[k, v] : fields)
            it[QString::fromLatin1(k)] = v.toString();
        items_.push_back(it);
        return *this;
    }
    QString text() const
    {
        // Fixes the columns and their order. A field an item was given under a name not in this
        // list doesn't reach the text.
        static const QStringList cols = QStringLiteral(
            "DNO ATR DSY TYP FLD TBL FMT ZRO TOP SPT FNT FTS FTB FTU COL PLS ZHN XP1 YP1 XP2 YP2 XPC YPC RPP RPQ RPT RCT")
                                            .split(QLatin1Char(' '));
        QString out = QStringLiteral("[PFRMM1]\n");
        for (const auto &[k, v] : head_)
            out += k + QLatin1Char('=') + v + QLatin1Char('\n');
        out += QStringLiteral("[PFRML1]\n") + cols.join(QLatin1Char('\t')) + QLatin1Char('\n');
        for (const auto &it : items_) {
            QStringList row;
            for (const QString &c : cols) {
                const auto f = it.find(c);
                // A column the item lacks still gets an empty cell, which keeps the later cells
                // under their titles.
                row << (f == it.end() ? QString() : f->second);
            }
            out += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        return out;
    }

private:
    std::map<QString, QString> head_;
    std::vector<std::map<QString, QString>> items_;
};

// The texts a recording printer was given, one entry per page, joined by ",".
inline QStringList pageTextsOf(const printer::RecordingDevice &rec)
{
    QStringList out;
    for (const auto *page : rec.allPages()) {
        QStringList texts;
        for (const auto &m : *page)
            if (m.kind == printer::Mark::Text)
                texts << m.text;
        // A page without text adds an empty string, so the length of the list is still the number
        // of pages.
        out << texts.join(QLatin1Char(','));
    }
    return out;
}

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::setProgramFolder(tmp.path());
        sys::setSystemFolder(tmp.path());
        folder = tmp.file(QStringLiteral("data"));
        QDir().mkpath(folder);
        // Creates the layout tables empty; addLayout fills them later.
        for (const db::TableDef &def : data::layoutTables())
            db::createTableFile(QDir(folder).filePath(def.fileName), def);
        db::TableDef test;
        test.fileName = QStringLiteral("TEST.DB");
        using T = db::TFieldType;
        test.fields = {{"KEY", T::ftInteger}, {"NAM", T::ftString, 40}, {"AMT", T::ftFloat}, {"QTY", T::ftInteger},
                       {"DTE", T::ftDate},    {"GRP", T::ftString, 10}, {"CNT", T::ftInteger}, {"PIC", T::ftString, 40}};
        test.indexes = {{QString(), {"KEY"}, true, true}};
        db::createTableFile(QDir(folder).filePath(test.fileName), test);
        module = std::make_unique<QObject>();
        module->setObjectName(QStringLiteral("DatTest"));
        // The module owns the table and deletes it, so this pointer is valid until module.reset().
        table = new db::TTable(module.get());
        table->setObjectName(QStringLiteral("TDAT"));
        table->SetDatabaseName(folder);
        table->SetTableName(QStringLiteral("TEST.DB"));
        table->Open();
        // Makes the module known by its object name, which is how a layout's "DatTest.TDAT" finds
        // the table.
        data::NamedObjects::addDataModule(module.get());
        auto devices = std::vector<std::unique_ptr<printer::PrinterDevice>>();
        // The resolution comes from virtual methods, so a derived fixture can change it; that
        // works because SetUp runs after construction is complete.
        auto recorder = std::make_unique<printer::RecordingDevice>(QStringLiteral("Recorder"), dpiX(), dpiY());
        // Taken before the recorder is moved away. The printer owns it from then on, and rec
        // serves only for looking at the result.
        rec = recorder.get();
        devices.push_back(std::move(recorder));
        printer::Printer().SetDevices(std::move(devices), 0);
        dlg = std::make_unique<TPrtDlg>();
        back = std::make_unique<TPrtDlgR>();
        adj = std::make_unique<TAdjDlg>();
        dlg->FormDatabase = folder;
        TPrtDlg::SetPrintAbort(false);
        TPrtDlg::SetViewerCheck([] { return false; });
    }
    void TearDown() override
    {
        // Undoes SetUp with users first: the dialogs go before the tables they print from, and the
        // module is unregistered before it is destroyed, so the registry never holds a dead
        // object.
        adj.reset();
        back.reset();
        dlg.reset();
        data::NamedObjects::remove(module.get());
        module.reset();
        // Gives up the recorder, so rec must not be used after this.
        printer::Printer().SetDevices({});
        TPrtDlg::SetViewerCheck({});
        sys::setProgramFolder(QString());
        sys::setSystemFolder(QString());
    }
    virtual int dpiX() const { return 600; }
    virtual int dpiY() const { return 600; }

    void addLayout(const LayoutBuilder &b, const QString &database = {})
    {
        // The text takes the same path through the parser as the layout files read by the PDF
        // tests. Without a database the layout goes into the test folder.
        data::writeLayout(database.isEmpty() ? folder : database, data::parseLayoutText(b.text()), true);
    }
    // Records KEY 1..n with NAM "N<k>", AMT k*100, QTY k, GRP by `group`.
    void addRecords(int n, const std::function<QString(int)> &group = {})
    {
        for (int k = 1; k <= n; ++k) {
            table->Append();
            table->FieldByName("KEY")->SetAsInteger(k);
            table->FieldByName("NAM")->SetAsString(QStringLiteral("N%1").arg(k));
            table->FieldByName("AMT")->SetAsFloat(k * 100);
            table->FieldByName("QTY")->SetAsInteger(k);
            // Without a group function GRP stays unset. DTE, CNT and PIC are not filled here at
            // all, so a test that needs them edits the records afterwards.
            if (group)
                table->FieldByName("GRP")->SetAsString(group(k));
            table->Post();
        }
        // Leaves the table on record 1, the position tests count from when they move it
        // themselves.
        table->First();
    }
    int print(int fno, int mode = 888)
    {
        // Set on every call, so a test that prints from another folder has to call LoopPrint
        // itself.
        dlg->FormDatabase = folder;
        dlg->LoopPrint(fno, mode);
        return dlg->PrintResult;
    }
    // The last page the dialog shows for a layout (the dialog is then cancelled).
    QString shownLastPage(int fno)
    {
        QString shown;
        // The value is read while the dialog is up, inside the print call below. If no dialog
        // appears, the result stays an empty string.
        ui.onModal(QStringLiteral("PrtDlg"), [&](ui::TForm &) { shown = dlg->EditHex2->text(); });
        print(fno, 999);
        return shown;
    }
    // The texts drawn, page by page ("|" between pages).
    QStringList pageTexts() const { return pageTextsOf(*rec); }

    // Declared first and so destroyed last, after the other members that may still use files in
    // it.
    TempFolder tmp;
    QString folder;
    std::unique_ptr<QObject> module;
    db::TTable *table = nullptr;
    printer::RecordingDevice *rec = nullptr;
    std::unique_ptr<TPrtDlg> dlg;
    std::unique_ptr<TPrtDlgR> back;
    std::unique_ptr<TAdjDlg> adj;
    ui::testing::ScriptedUi ui;
};

} // namespace zev::test
