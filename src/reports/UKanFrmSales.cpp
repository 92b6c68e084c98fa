// The sales list page (load, views, prints) and the condition exits several pages share;
// the list views and prints of the purchase page run through the same helpers.
#include "reports/UKanFrm.h"

#include "core/data/UDatKan.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"
#include "reports/ListBuilds.h"
#include "reports/ListTable.h"
#include "reports/OtherLoadWait.h"
#include "reports/USelKan.h"

using namespace zev;
using db::TTable;

// Gives a number from the company record, used by the print methods as a layout number or as the
// base of one. The table is opened on demand and stays open.
int TKanFrm::companyLayoutNo(const char *field) const
{
    TTable *company = DatKan->TJSA;
    if (!company->Active())
        company->Open();
    // The value is taken from the first record, whatever row was current before; the cursor stays
    // there.
    company->First();
    return company->FieldByName(QString::fromLatin1(field))->AsInteger();
}

namespace {

// The dates come through conditionDate, which reads UKanFrm::HTable itself, while the other values
// come from h. Both must therefore be the same table, as in loadList.
reports::ListConditions listConditionsOf(const TKanFrm &f, TTable *h)
{
    reports::ListConditions c;
    c.from = f.conditionDate("DTEF");
    c.to = f.conditionDate("DTET");
    const auto text = [h](const char *f) { return h->FieldByName(QString::fromLatin1(f))->AsString(); };
    c.kind = h->FieldByName(QStringLiteral("JDP"))->AsInteger();
    c.order = h->FieldByName(QStringLiteral("SRT"))->AsInteger();
    c.partner = {text("TCDF"), text("TCDT")};
    c.product = {text("HCDF"), text("HCDT")};
    c.staff = {text("JTCF"), text("JTCT")};
    // Just the value 1 switches these extra rows on; any other number leaves them off.
    c.taxRows = h->FieldByName(QStringLiteral("DSA"))->AsInteger() == 1;
    c.slipTotalRows = h->FieldByName(QStringLiteral("DGA"))->AsInteger() == 1;
    return c;
}

} // namespace

QDate TKanFrm::conditionDate(const char *field) const
{
    return dateTimeToDate(UKanFrm::HTable->FieldByName(QString::fromLatin1(field))->AsDateTime());
}

void TKanFrm::suspendedLoad(TTable *list, const std::function<void()> &build)
{
    list->DisableControls();
    // The destructor enables the controls again on a normal return and also when the build throws,
    // so the list is not left with its controls disabled.
    struct Resume {
        TTable *t;
        ~Resume() { t->EnableControls(); }
    } resume{list};
    reports::loadWaitingForOthers(build);
}

void TKanFrm::readStaffNames(QHash<QString, QString> &out) const
{
    // The picker's staff table is preferred when the picker exists. If the table was already open
    // it stays open, but its cursor ends up behind the last row.
    TTable *staff = SelKan ? SelKan->TJTN : DatKan->TJTN;
    const bool wasOpen = staff->Active();
    if (!wasOpen)
        staff->Open();
    // For a duplicate code the later row wins, since insert replaces the earlier name. Entries
    // already in the hash are not cleared.
    for (staff->First(); !staff->Eof(); staff->Next())
        out.insert(staff->FieldByName(QStringLiteral("JTC"))->AsString(), staff->FieldByName(QStringLiteral("JTN"))->AsString());
    if (!wasOpen)
        staff->Close();
}

// Builds a sales or purchase list into its table and shows it: the pages' shared load.
void TKanFrm::loadList(TTable *list, ui::TDBGrid *grid, db::TDataSource *source, int listSource)
{
    TKanFrm &f = *this;
    const auto kind = reports::ListSource(listSource);
    UKanFrm::DataLoaded = 1;
    UKanFrm::MeisaiMode = 0;
    // The picker dates must be in the record before the build, because listConditionsOf reads DTEF
    // and DTET from there.
    f.storePickerDates();
    QHash<QString, QString> staff;
    f.readStaffNames(staff);
    reports::ListSettings settings;
    // The setting counts for the sales list alone; for the other kinds the && stops before the
    // file is read.
    settings.branch = kind == reports::ListSource::Sales
                      && f.IniGT1->ReadBool(UKanFrm::FormSection, QStringLiteral("担当者->支店"), false);
    // The second date is on when its caption has text. A missing key yields the empty default and
    // so leaves it off.
    settings.secondDate = !f.IniGT3->ReadString(QStringLiteral("売上_ﾍｯﾀﾞｰ"), QStringLiteral("日付2_Caption"), QString()).isEmpty();
    TTable *products = DatKan->TSHN;
    // The table is opened at the first lookup, not before. Each lookup may move the cursor of the
    // shared product table, and an unknown code gives an empty name.
    const reports::ProductNames names = [products](const QString &code) {
        if (!products->Active())
            products->Open();
        return products->Locate(QStringLiteral("HCD"), code) ? products->FieldByName(QStringLiteral("NAM"))->AsString() : QString();
    };
    f.suspendedLoad(list, [&] { reports::buildList(list, kind, listConditionsOf(f, UKanFrm::HTable), settings, staff, names); });
    // The source is attached again on each load because clearRunShown detaches it when a list is
    // dropped.
    grid->SetDataSource(source);
    f.GridSet();
    if (!list->Active())
        list->Open();
    list->First();
    grid->SetFocus();
    f.FooterCalc();
    // Binding comes last so that the recorded inputs include the dates stored above. A load that
    // throws on the way does not get this far and is not bound as a new run.
    f.bindRun();
}

void TKanFrm::BitBtn5Click() { UIchiran(); }

void TKanFrm::UIchiran() { loadList(TUIchiran, DBGrid3, SUIchiran, int(reports::ListSource::Sales)); }

void TKanFrm::listView(TTable *list, ui::TDBGrid *grid, int mode)
{
    // An outdated list brings a message from runUsable, while a page with nothing loaded returns
    // silently. Either way the mode and filter stay as they were.
    if (!runUsable())
        return;
    UKanFrm::MeisaiMode = mode;
    // Switching views does not rebuild the list; it only filters the rows already loaded.
    reports::setListFilter(list, mode == 0 ? QStringLiteral("SGS=1") : QString());
    GridSet();
    list->First();
    grid->SetFocus();
    FooterCalc();
}

void TKanFrm::SpeedButton16Click() { listView(TUIchiran, DBGrid3, 0); }
void TKanFrm::SpeedButton17Click() { listView(TUIchiran, DBGrid3, 1); }

void TKanFrm::listPrint(bool detail)
{
    // The print must match the view: a detail print asked for in mode 0 ends here without a
    // message, as the || skips runUsable.
    if (UKanFrm::MeisaiMode != (detail ? 1 : 0) || !runUsable())
        return;
    // Page 2 is sales. For any other page the mode buttons decide between purchases and
    // outsourcing.
    const bool sales = PageNo() == 2;
    const reports::ListSource source = sales ? reports::ListSource::Sales
                                             : (purchaseMode() ? reports::ListSource::Purchases : reports::ListSource::Outsourcing);
    const bool branch = IniGT1->ReadBool(UKanFrm::FormSection, QStringLiteral("担当者->支店"), false);
    const reports::ListPrint p = reports::listPrint(source, conditionInt("JDP"), detail, branch);
    // The company record holds the base number and the list kind adds its offset: base 40 with
    // offset 3 prints layout 43.
    const int layout = companyLayoutNo(sales ? "KanUriFN" : "KanSirFN") + p.offset;
    // An empty title is not passed, so it does not overwrite TITLE with a blank.
    if (!p.title.isEmpty())
        setConditions({{QStringLiteral("TITLE"), p.title}}, false);
    else
        setConditions({}, false);
    printLayout(layout, PrintModeDialog);
}

void TKanFrm::SpeedButton18Click() { listPrint(false); }
void TKanFrm::SpeedButton19Click() { listPrint(true); }

// ---- condition exits shared by the pages ----------------------------------------------------

void TKanFrm::DBEdit7Exit() { setConditions({{QStringLiteral("TCDT"), DBEdit7->Text()}}); }
void TKanFrm::DBEdit1Exit() { setConditions({{QStringLiteral("TCDT"), DBEdit1->Text()}}); }

void TKanFrm::DBEdit9Exit()
{
    CodeShort(DBEdit9);
    setConditions({{QStringLiteral("HCDT"), DBEdit9->Text()}});
}

void TKanFrm::DBEdit11Exit(ui::TDBEdit *sender)
{
    const QString from = sender->Text();
    // An empty start opens the range up to ZZZZZ; otherwise the end equals the start, so 012
    // selects 012 to 012.
    setConditions({{QStringLiteral("JTCT"), from.isEmpty() ? QStringLiteral("ZZZZZ") : from}});
}

void TKanFrm::DBRadioGroup2Exit() { DispH(); }
void TKanFrm::DBCheckBox1Exit() { DispH(); }
