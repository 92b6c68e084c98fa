/*
 * Builds a complete small installation for each test and takes it down again: temporary program
 * and data folders, the alias ZEV, a recording printer and the forms that the label screen works
 * with. A test first writes settings and inserts records, then calls openScreen(), which opens the
 * tables and shows the screen, and afterwards presses its buttons. Helpers that use the screen or
 * an open table, such as setMay() and nameOwnCompany(), come after that call. Printed output goes
 * to the recorder, from which jobTexts() and xOf() read it back.
 */
#include "AteHarness.h"

#include "core/data/DataFolderBuilder.h"
#include "platform/printer/UPrinter.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SystemFolder.h"
#include "platform/text/Sjis.h"
#include "platform/ui/UDateTimePicker.h"
#include "print/UPrtDlg.h"
#include "support/TableRecords.h"

namespace zev::test {

void AbortingRecorder::beginDoc(const QString &title, const printer::JobSettings &settings)
{
    RecordingDevice::beginDoc(title, settings);
    // The base call comes first so that the job now starting is already counted: with abortAtJob 2
    // the flag is set as the second job begins. It stays set until SetUp or TearDown resets it.
    if (abortAtJob > 0 && jobs().size() == abortAtJob)
        TPrtDlg::SetPrintAbort(true);
}

void AteHarness::SetUp()
{
    sys::setProgramFolder(program.path());
    sys::setSystemFolder(program.path());
    writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPath=*\nSession=Session1\n"));
    data::DataFolderOptions options;
    options.layoutFolder = QStringLiteral(ZEV_LAYOUTS);
    options.demo = demoFirm();
    // A virtual call, which reaches the derived fixture because it is made in SetUp and not in the
    // constructor.
    options.today = QDate(2026, 5, 31);
    data::buildDataFolder(dataFolder.path(), options);
    db::TSession::AddAlias(QStringLiteral("ZEV"), dataFolder.path());
    std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
    auto recorder = std::make_unique<AbortingRecorder>();
    // Only borrowed: the printer owns the recorder after SetDevices, and rec is dangling once the
    // devices are replaced.
    rec = recorder.get();
    devices.push_back(std::move(recorder));
    printer::Printer().SetDevices(std::move(devices), 0);
    TPrtDlg::SetPrintAbort(false);
    TPrtDlg::SetViewerCheck([] { return false; });
    menu = std::make_unique<TMenFrm>();
    menu->Session1->SetNetFileDir(dataFolder.path());
    // The menu is passed as owner and no pointer is kept here; tests reach these objects through
    // globals such as OkrDlg, DatAte and PrtDlg.
    new TOkrDlg(menu.get());
    new TAteDlg(menu.get());
    new TDatAte(menu.get());
    new TOkrIch(menu.get());
    new TPrtDlg(menu.get());
}

void AteHarness::TearDown()
{
    // The screen goes first, as it works on the data module's tables; these are then closed, and
    // only after that does the menu go. DatAte is tested because SetUp may have failed before
    // creating it.
    delete screen;
    screen = nullptr;
    if (DatAte)
        CloseDataModuleTables(DatAte);
    menu.reset();
    TPrtDlg::SetPrintAbort(false);
    TPrtDlg::SetViewerCheck({});
    printer::Printer().SetDevices({});
    data::NamedObjects::clear();
    sys::setProgramFolder(QString());
    sys::setSystemFolder(QString());
}

void AteHarness::writeSettings(const QString &name, const QString &text)
{
    QString t = text;
    // Line ends are changed before encoding. Pass plain \n: a text that already has \r\n would end
    // up with \r\r\n.
    program.write(name, sjis::encode(t.replace(QLatin1Char('\n'), QLatin1String("\r\n"))));
}

void AteHarness::insert(const QString &file, const QVariantMap &values)
{
    appendRecord(QStringLiteral("ZEV"), file, MenFrm->Session1->SessionName(), values);
}

void AteHarness::addSlip(int did, int packages, int carrier, const QVariantMap &more, int day)
{
    // DNO is 1000 + did, so slip 2 appears in lists as 1002. The customer T001 is only referred
    // to; a test that needs the record inserts it.
    QVariantMap v{{"DID", did},
                  {"DNO", 1000 + did},
                  {"DTE", QDate(2026, 5, day)},
                  {"KGT", packages},
                  {"TKN", carrier},
                  {"TCD", "T001"},
                  {"TNA", QStringLiteral("得意先%1").arg(did)},
                  {"NNA", QStringLiteral("送り先%1").arg(did)},
                  {"MNA", QStringLiteral("送り元%1").arg(did)},
                  {"AT3", "*"}};
    // Runs after the defaults, so a value given here wins; {"MNA", ""} empties the ship-from name.
    for (auto it = more.begin(); it != more.end(); ++it)
        v[it.key()] = it.value();
    insert(QStringLiteral("q72udhdt.DB"), v);
}

void AteHarness::addLine(int did, int mid, const QString &name, int cases, const QVariantMap &more)
{
    QVariantMap v{{"DID", did}, {"MID", mid}, {"NAM", name}, {"HKO", cases}};
    for (auto it = more.begin(); it != more.end(); ++it)
        v[it.key()] = it.value();
    insert(QStringLiteral("q72udmdt.DB"), v);
}

TAteFrm &AteHarness::openScreen()
{
    // Raise makes a table that cannot be opened fail the test here, before the screen exists.
    OpenDataModuleTables(DatAte, TableOpenFailure::Raise);
    screen = new TAteFrm(menu.get());
    screen->FormShow();
    return *screen;
}

void AteHarness::nameOwnCompany()
{
    // TJSA must be open, so call openScreen() first.
    db::TTable *t = DatAte->TJSA;
    t->First();
    t->Edit();
    t->FieldByName("NAM")->SetAsString("自社名");
    t->FieldByName("TEL")->SetAsString("099-0000");
    t->Post();
}

void AteHarness::setMay()
{
    // The screen starts with today as its period, which would miss the slips that addSlip() dates
    // in May 2026.
    screen->DateTimePicker1->SetQDate(QDate(2026, 5, 1));
    screen->DateTimePicker2->SetQDate(QDate(2026, 5, 31));
}

QStringList AteHarness::column(db::TTable *t, const QString &field)
{
    QStringList out;
    // Follows the current order and filter and leaves the cursor at the end.
    for (t->First(); !t->Eof(); t->Next())
        out << t->FieldByName(field)->AsString();
    return out;
}

void AteHarness::acceptPrintDialog(int times)
{
    for (int i = 0; i < times; ++i)
        ui.onModal(QStringLiteral("PrtDlg"), [](ui::TForm &) { PrtDlg->OKBtn->click(); });
}

std::vector<QStringList> AteHarness::jobTexts() const
{
    std::vector<QStringList> out;
    for (const printer::RecordedJob &job : rec->jobs()) {
        QStringList texts;
        for (const auto &page : job.pages)
            for (const printer::Mark &m : page)
                if (m.kind == printer::Mark::Text)
                    texts << m.text;
        out.push_back(texts);
    }
    return out;
}

std::vector<int> AteHarness::xOf(size_t job, const QString &text) const
{
    // Jobs count from 0 here, unlike abortAtJob, and at() throws if there is no such job. The
    // result is in printer dots, to be compared with dots(): 25.4 mm gives 600.
    std::vector<int> out;
    for (const auto &page : rec->jobs().at(job).pages)
        for (const printer::Mark &m : page)
            if (m.kind == printer::Mark::Text && m.text == text)
                out.push_back(m.p1.x());
    return out;
}

} // namespace zev::test
