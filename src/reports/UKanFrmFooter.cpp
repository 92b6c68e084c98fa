// The footer totals of the order, sales, purchase and production lists: sums of the columns
// the page's footer section names, written into the page's footer record of this workstation,
// and the footer's layout for the current view.
#include "reports/UKanFrm.h"

#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "reports/ListTable.h"

using namespace zev;

namespace {

// The sums of the named columns over the rows the view counts, in one statement: the rows of
// the table's own workstation that its view shows and `rowsCounted` admits (the lists' line
// rows, without the subtotal rows placed between them; empty: all).
std::array<double, 11> columnSums(db::TTable *table, const std::array<QString, 11> &columns, const QString &rowsCounted)
{
    std::array<double, 11> sums{};
    QStringList items;
    for (int n = 1; n <= 10; ++n)
        if (!columns[size_t(n)].isEmpty())
            items << QStringLiteral("SUM(%1) AS S%2").arg(columns[size_t(n)]).arg(n);
    if (items.isEmpty())
        return sums;
    if (!table->Active())
        table->First(); // a list not built since the window opened: the engine's message, nothing written
    db::TQuery q;
    q.SetDatabaseName(table->DatabaseName());
    q.SetSessionName(table->SessionName());
    q.SQL().Add(QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")));
    q.SQL().Add(QStringLiteral("FROM \"") + table->TableName() + QLatin1Char('"'));
    const bool perWorkstation = table->FindField(kWorkstationField) != nullptr;
    q.SQL().Add(perWorkstation ? QStringLiteral("WHERE (WKS = :WKS)") : QStringLiteral("WHERE (1 = 1)"));
    if (!rowsCounted.isEmpty())
        q.SQL().Add(QStringLiteral("AND (") + rowsCounted + QLatin1Char(')'));
    // The view's own condition (the customer or product of the order lines shown).
    const QString condition = reports::listCondition(table);
    if (!condition.isEmpty() && condition != QLatin1String("SGS=1"))
        q.SQL().Add(QStringLiteral("AND (") + condition + QLatin1Char(')'));
    if (perWorkstation)
        q.ParamByName(QStringLiteral("WKS"))->SetAsString(reports::workstationOfTable(table));
    q.Open();
    for (int n = 1; n <= 10; ++n)
        if (!columns[size_t(n)].isEmpty())
            sums[size_t(n)] = q.FieldByName(QStringLiteral("S%1").arg(n))->AsFloat();
    q.Close();
    return sums;
}

} // namespace

void TKanFrm::FooterCalc()
{
    using namespace UKanFrm;
    SectionInit();
    if (!FooterTable)
        return;
    const bool detail = MeisaiMode != 0;
    db::TTable *table = detail ? DetailTable : SumTable;
    if (table) {
        const QString suffix = detail ? QStringLiteral("_MeiField") : QStringLiteral("_SyuField");
        std::array<QString, 11> columns;
        for (int n = 1; n <= 10; ++n)
            columns[size_t(n)] = IniGT1->ReadString(FooterSection, QStringLiteral("GF%1").arg(n) + suffix, QString());
        const int page = PageNo();
        // Sales and purchase lists: line and tax rows (`SGS` 0); production: the slips' lines.
        const QString rowsCounted = page == 2 || page == 3 ? QStringLiteral("SGS = 0")
                                    : page == 8            ? QStringLiteral("DID IS NOT NULL")
                                                           : QString();
        const std::array<double, 11> sums = columnSums(table, columns, rowsCounted);
        if (FooterTable->State() != db::dsEdit)
            FooterTable->Edit();
        for (int n = 1; n <= 10; ++n)
            FooterTable->FieldByName(QStringLiteral("GF%1").arg(n))->SetAsFloat(sums[size_t(n)]);
        FooterTable->Post();
    }
    FooterSet();
}

void TKanFrm::FooterSet()
{
    using namespace UKanFrm;
    if (FooterTable && FooterTable->Active())
        showAmounts(FooterTable);
    const QString s = FooterSection;
    if (s.isEmpty() || !FooterPanel || IniGT1->ReadInteger(s, QStringLiteral("Custom"), 0) != 1)
        return;
    FooterPanel->SetVisible(IniGT1->ReadBool(s, QStringLiteral("Panel_Visible"), false));
    FooterPanel->SetHeight(IniGT1->ReadInteger(s, QStringLiteral("Panel_Height"), 0));
    const bool detail = MeisaiMode != 0;
    for (int n = 1; n <= 10; ++n) {
        ui::TLabel *label = FooterLabel[size_t(n)];
        ui::TDBEdit *edit = FooterEdit[size_t(n)];
        const QString key = QStringLiteral("GF%1").arg(n);
        const QString caption = IniGT1->ReadString(s, key + (detail ? QStringLiteral("_MeiCaption") : QStringLiteral("_SyuCaption")), QString());
        const QString field = IniGT1->ReadString(s, key + (detail ? QStringLiteral("_MeiField") : QStringLiteral("_SyuField")), QString());
        label->SetCaption(caption);
        const bool shown = !field.isEmpty() && IniGT1->ReadBool(s, key + QStringLiteral("_Visible"), true);
        label->SetVisible(shown);
        edit->SetVisible(shown);
        const int top = IniGT1->ReadInteger(s, key + QStringLiteral("_Top"), 0);
        const int left = IniGT1->ReadInteger(s, key + QStringLiteral("_Left"), 0);
        label->SetTop(top);
        label->SetLeft(left);
        edit->SetBounds(left + label->Width() + 3, top - 4, IniGT1->ReadInteger(s, key + QStringLiteral("_Width"), 0), edit->Height());
    }
}

void TKanFrm::SpeedButton43Click()
{
    if (runUsable())
        FooterCalc();
}
