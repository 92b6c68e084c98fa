// The monthly trend page: its period pickers, the load, the month captions of its grid and
// the print with or without comparison.
#include "reports/UKanFrm.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "print/PrintCall.h"
#include "reports/ListTable.h"
#include "reports/MonthlyTrend.h"

using namespace zev;

namespace {

reports::TrendPeriod periodShown(const TKanFrm &f)
{
    return {f.Pickers[15]->AsQDate(), f.Pickers[16]->AsQDate(), f.Pickers[17]->AsQDate(), f.Pickers[18]->AsQDate()};
}

// Writes the period into the record (edit, post) and shows it in the four pickers.
void showPeriod(TKanFrm &f, const reports::TrendPeriod &p)
{
    db::TTable *h = UKanFrm::HTable;
    if (h && h->Active()) {
        if (h->State() != db::dsEdit && h->State() != db::dsInsert)
            h->Edit();
        h->FieldByName(QStringLiteral("DTEF"))->SetValue(p.from);
        h->FieldByName(QStringLiteral("DTET"))->SetValue(p.to);
        h->FieldByName(QStringLiteral("JNDF"))->SetValue(p.compareFrom);
        h->FieldByName(QStringLiteral("JNDT"))->SetValue(p.compareTo);
        h->Post();
    }
    const QDate dates[4] = {p.from, p.to, p.compareFrom, p.compareTo};
    for (int i = 0; i < 4; ++i)
        f.Pickers[size_t(15 + i)]->SetDate(dateToDateTime(dates[i]));
}

QString text(const char *field) { return UKanFrm::HTable->FieldByName(QString::fromLatin1(field))->AsString(); }

} // namespace

void TKanFrm::DateTimePicker15Exit() { showPeriod(*this, reports::trendStartPicked(Pickers[15]->AsQDate())); }

void TKanFrm::DateTimePicker16Exit() { showPeriod(*this, reports::trendEndPicked(periodShown(*this), Pickers[16]->AsQDate())); }

void TKanFrm::DateTimePicker17Exit()
{
    showPeriod(*this, reports::trendCompareStartPicked(periodShown(*this), Pickers[17]->AsQDate()));
}

void TKanFrm::DateTimePicker18Exit()
{
    reports::TrendPeriod p = periodShown(*this);
    p.compareTo = Pickers[18]->AsQDate();
    showPeriod(*this, p);
}

void TKanFrm::BitBtn8Click()
{
    UKanFrm::DataLoaded = 1;
    // A period never picked: the start picker's rule applied to the date it shows.
    if (UKanFrm::HTable->FieldByName(QStringLiteral("DTEF"))->IsNull())
        showPeriod(*this, reports::trendStartPicked(Pickers[15]->AsQDate()));
    storePickerDates();
    suspendedLoad(TGetsui, [this] { Getsui(); });
    DBGrid8->SetDataSource(SGetsui);
    GridSet();
    if (!TGetsui->Active())
        TGetsui->Open();
    TGetsui->First();
    DBGrid8->SetFocus();
    bindRun();
}

void TKanFrm::Getsui()
{
    reports::TrendConditions c;
    c.from = conditionDate("DTEF");
    c.to = conditionDate("DTET");
    c.compareFrom = conditionDate("JNDF");
    c.compareTo = conditionDate("JNDT");
    c.compare = conditionFlag("DTES");
    c.kind = conditionInt("JDP");
    c.customer = {text("TCDF"), text("TCDT")};
    c.product = {text("HCDF"), text("HCDT")};
    c.classification = {text("JTCF"), text("JTCT")};
    c.area = {text("CBCF"), text("CBCT")};
    reports::buildTrend(TGetsui, c, reports::trendClasses(TGetsui));
}

// Month captions from the current row's dates ("04 月"; with comparison "04-04 月", the
// comparison month against the month of the row below, whose date the row keeps in MTH2n);
// without comparison the breakdown columns take their classification names. An empty table
// leaves the captions; positions past the grid's last column are not read.
void TKanFrm::GridSet3()
{
    db::TTable *t = TGetsui;
    if (!t->Active()) {
        reports::ensureListTable(t);
        reports::setListFilter(t);
        t->Open();
    }
    if (t->Eof() && t->Bof())
        return;
    ui::TDBGrid *grid = UKanFrm::CurGrid;
    const int count = std::min(IniGT1->ReadInteger(UKanFrm::GridSection, QStringLiteral("FieldCount"), 0), grid->ColumnCount());
    const bool compare = conditionFlag("DTES");
    const auto monthOf = [](const QDate &d) { return QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < count; ++i) {
        ui::TColumn *column = grid->Column(i);
        const QString field = column->FieldName();
        const QString slot = field.mid(3);
        if (field.startsWith(QLatin1String("MKN"))) {
            const QString dateField = QStringLiteral("MTH") + slot;
            const QDate a = dateTimeToDate(t->FieldByName(dateField)->AsDateTime());
            if (!compare) {
                column->SetTitleCaption(monthOf(a) + QStringLiteral(" 月"));
                continue;
            }
            t->Next();
            const bool below = !t->Eof();
            const QDate b = below ? dateTimeToDate(t->FieldByName(dateField)->AsDateTime()) : a;
            if (below) {
                t->Prior();
                if (t->State() != db::dsEdit)
                    t->Edit();
                t->FieldByName(QStringLiteral("MTH2") + slot)->SetValue(b);
                t->Post();
            }
            column->SetTitleCaption(monthOf(a) + QLatin1Char('-') + monthOf(b) + QStringLiteral(" 月"));
        } else if (field.startsWith(QLatin1String("BUN")) && !compare) {
            if (db::TField *name = t->FindField(QStringLiteral("BUC") + slot))
                column->SetTitleCaption(name->AsString());
        }
    }
}

void TKanFrm::SpeedButton38Click()
{
    if (!runUsable())
        return;
    printLayout(companyLayoutNo("KanUhkFN") + (conditionFlag("DTES") ? 0 : 1), PrintModeDialog);
}
