#include "AteHarness.h"

#include "platform/ui/UDateTimePicker.h"

namespace zev::test {

namespace {

QMap<QString, QString> snapshot(db::TTable *t)
{
    QMap<QString, QString> out;
    if (!t->Active() || t->IsEmpty())
        return out;
    for (const QString &f : t->FieldNames())
        out[f] = t->FieldByName(f)->AsString();
    return out;
}

} // namespace

int RecordingPrinting::print(int layoutNo, int mode)
{
    int result = PrintResultPrinted;
    if (!results.empty()) {
        result = results.front();
        results.pop_front();
    }
    if (result == PrintResultPrinted) {
        if (!open_) {
            open_ = true;
            ++jobs;
        }
        pieces.push_back({layoutNo, mode, MenFrm->OffsetX, MenFrm->OffsetY, jobs, snapshot(DatAte->TATE),
                          snapshot(DatAte->TOKR)});
        if (MenFrm->KeepJobOpen == 0)
            open_ = false;
    }
    MenFrm->PrintResult = result;
    return result;
}

std::vector<double> RecordingPrinting::offsets() const
{
    std::vector<double> out;
    for (const PrintedPiece &p : pieces)
        out.push_back(p.offsetX);
    return out;
}

std::vector<int> RecordingPrinting::modes() const
{
    std::vector<int> out;
    for (const PrintedPiece &p : pieces)
        out.push_back(p.mode);
    return out;
}

void AteHarness::SetUp()
{
    sys::setProgramFolder(program.path());
    writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPath=*\nSession=Session1\n"));
    data::buildDataFolder(dataFolder.path());
    db::TSession::AddAlias(QStringLiteral("ZEV"), dataFolder.path());
    menu = std::make_unique<TMenFrm>();
    new TOkrDlg(menu.get());
    new TAteDlg(menu.get());
    new TDatAte(menu.get());
    new TOkrIch(menu.get());
    installLabelPrinting(&printer);
}

void AteHarness::TearDown()
{
    delete screen;
    screen = nullptr;
    if (DatAte)
        CloseDataModuleTables(DatAte);
    menu.reset();
    installLabelPrinting(nullptr);
    data::NamedObjects::clear();
    sys::setProgramFolder(QString());
}

void AteHarness::writeSettings(const QString &name, const QString &text)
{
    QString t = text;
    program.write(name, sjis::encode(t.replace(QLatin1Char('\n'), QLatin1String("\r\n"))));
}

void AteHarness::insert(const QString &file, const QVariantMap &values)
{
    db::TTable t;
    t.SetDatabaseName(QStringLiteral("ZEV"));
    t.SetTableName(file);
    t.SetSessionName(MenFrm->Session1->SessionName());
    t.Open();
    t.Append();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value().typeId() == QMetaType::QDate)
            t.FieldByName(it.key())->SetAsDateTime(dateToDateTime(it.value().toDate()));
        else
            t.FieldByName(it.key())->SetValue(it.value());
    }
    t.Post();
    t.Close();
}

void AteHarness::addSlip(int did, int packages, int carrier, const QVariantMap &more, int day)
{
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
    OpenDataModuleTables(DatAte, TableOpenFailure::Raise);
    screen = new TAteFrm(menu.get());
    screen->FormShow();
    return *screen;
}

void AteHarness::nameOwnCompany()
{
    db::TTable *t = DatAte->TJSA;
    t->First();
    t->Edit();
    t->FieldByName("NAM")->SetAsString("自社名");
    t->FieldByName("TEL")->SetAsString("099-0000");
    t->Post();
}

void AteHarness::setMay()
{
    screen->DateTimePicker1->SetQDate(QDate(2026, 5, 1));
    screen->DateTimePicker2->SetQDate(QDate(2026, 5, 31));
}

QStringList AteHarness::column(db::TTable *t, const QString &field)
{
    QStringList out;
    for (t->First(); !t->Eof(); t->Next())
        out << t->FieldByName(field)->AsString();
    return out;
}

} // namespace zev::test
