#pragma once
// Slip entry over the demo folder with a customer and products of the test's own, and the
// steps a user takes on the line grid.
#include "SlipEntryHarness.h"
#include "SlipSteps.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/testing/KeyInput.h"

#include <QTest>

namespace zev::test {

struct Rounding {
    int taxClass = 0, ssu0 = 0, hsr0 = 0, ssu1 = 0, hsr1 = 0, priceLevel = 1;
};

class SlipLinesHarness : public SlipEntryHarness {
protected:
    void runToEnd(const std::function<void(TInpFrm &)> &script) { runSlipEntry(script); }
    // Writes masters while slip entry's tables are closed.
    void withClosedTables(const std::function<void()> &write)
    {
        objects->closeTables();
        write();
        objects->openTables();
    }
    void addCustomer(const QString &code, const Rounding &r)
    {
        DataFile tok(data.path(), QStringLiteral("q71tokdt.DB"));
        tok.t.Append();
        tok.t.FieldByName("TCD")->SetAsString(code);
        tok.t.FieldByName("NAM")->SetAsString(QStringLiteral("検算商事"));
        const std::pair<const char *, int> values[] = {{"ZKB", r.taxClass}, {"SSU0", r.ssu0}, {"HSR0", r.hsr0},
                                                       {"SSU1", r.ssu1},    {"HSR1", r.hsr1}, {"UTN", r.priceLevel}};
        for (const auto &[f, v] : values)
            tok.t.FieldByName(QString::fromLatin1(f))->SetAsInteger(v);
        tok.t.Post();
    }
    void addProduct(const QString &code, double ut1, double cost, double stock, double perCase = 0)
    {
        DataFile shn(data.path(), QStringLiteral("q71shndt.DB"));
        shn.t.Append();
        shn.t.FieldByName("HCD")->SetAsString(code);
        shn.t.FieldByName("NAM")->SetAsString(QStringLiteral("品") + code);
        shn.t.FieldByName("UT1")->SetAsFloat(ut1);
        shn.t.FieldByName("UT3")->SetAsFloat(ut1 + 3);
        shn.t.FieldByName("TTK")->SetAsFloat(ut1 + 100);
        shn.t.FieldByName("STK")->SetAsFloat(cost);
        shn.t.FieldByName("ZKQ")->SetAsFloat(stock);
        shn.t.FieldByName("IRI")->SetAsFloat(perCase);
        shn.t.Post();
    }
    // The own company's rates: 5 percent before the change date, 10 from it (long past).
    void setRates(double oldRate = 5, double newRate = 10)
    {
        DataFile jsa(data.path(), QStringLiteral("q71jsadt.DB"));
        jsa.t.First();
        jsa.t.Edit();
        jsa.t.FieldByName("SZ1")->SetAsFloat(oldRate);
        jsa.t.FieldByName("SZ2")->SetAsFloat(newRate);
        jsa.t.FieldByName("SZF")->SetAsDateTime(dateToDateTime(QDate(2019, 10, 1)));
        jsa.t.Post();
    }
    // The customer T9001 (whole yen, floored, price level 1), ZP01 (UT1 100, cost 60) and ZP02
    // (UT1 50, cost 30), both 100 in stock; 10 percent tax.
    void addUsualMasters()
    {
        withClosedTables([&] {
            addCustomer(QStringLiteral("T9001"), Rounding{});
            addProduct(QStringLiteral("ZP01"), 100, 60, 100);
            addProduct(QStringLiteral("ZP02"), 50, 30, 100);
            setRates();
        });
    }
    // A material with a stock of its own; the product's bill names it.
    void addMaterial(const QString &code, double stock)
    {
        DataFile zir(data.path(), QStringLiteral("q71zirdt.DB"));
        zir.t.Append();
        zir.t.FieldByName("HCD")->SetAsString(code);
        zir.t.FieldByName("NAM")->SetAsString(QStringLiteral("材") + code);
        zir.t.FieldByName("ZKQ")->SetAsFloat(stock);
        zir.t.Post();
    }
    double product(const QString &code, const char *field)
    {
        DataFile shn(data.path(), QStringLiteral("q71shndt.DB"));
        return shn.number(QStringLiteral("HCD"), code, QString::fromLatin1(field));
    }
    double material(const QString &code, const char *field)
    {
        DataFile zir(data.path(), QStringLiteral("q71zirdt.DB"));
        return zir.number(QStringLiteral("HCD"), code, QString::fromLatin1(field));
    }
    // Sets fields of a product record.
    void setProduct(const QString &code, std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        DataFile shn(data.path(), QStringLiteral("q71shndt.DB"));
        ASSERT_TRUE(shn.t.Locate(QStringLiteral("HCD"), code));
        shn.t.Edit();
        for (const auto &[f, v] : values)
            shn.t.FieldByName(QString::fromLatin1(f))->SetValue(v);
        shn.t.Post();
    }

    static void chooseCustomer(TInpFrm &f, const QString &code) { slipSteps::chooseCustomer(f, code); }
    // A cell of a column the layout adds (placed last), typed and left by a click on the code cell.
    static void typeIntoAddedColumn(const char *field, const QString &text)
    {
        ui::TDBGrid &grid = *UInpFrm::CurGrid;
        if (!grid.FindColumn(QString::fromLatin1(field)))
            grid.AddColumn(QString::fromLatin1(field));
        ui::testing::typeIntoGridCell(grid, column(field), text, false);
        grid.SetSelectedIndex(column("HCD"));
    }
    static int column(const char *field) { return slipSteps::column(field); }
    static void enterLine(const QString &code, const QString &qty) { slipSteps::enterLine(code, qty); }
    // The quantity of the line of that code typed again and left.
    static void changeQuantity(const QString &code, const QString &qty)
    {
        UInpFrm::MTable->Locate(QStringLiteral("HCD"), code);
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("QTY"), qty);
    }
    static double lineValue(const QString &code, const char *field)
    {
        return UInpFrm::MTable->Locate(QStringLiteral("HCD"), code)
                   ? UInpFrm::MTable->FieldByName(QString::fromLatin1(field))->AsFloat()
                   : -1e99;
    }
    // Opens a tab as a click on it does.
    static void openTab(TInpFrm &f, int tab)
    {
        ui::TTabSheet *sheets[4] = {f.InpJty, f.InpUri, f.InpSir, f.InpSsn};
        enterTab(f, sheets[tab]);
    }
    // A line appended with these values and posted (no cell exits).
    static void appendLine(std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        UInpFrm::MTable->Append();
        for (const auto &[f, v] : values)
            UInpFrm::MTable->FieldByName(QString::fromLatin1(f))->SetValue(v);
        UInpFrm::MTable->Post();
    }
    static double headValue(const char *field) { return UInpFrm::HTable->FieldByName(QString::fromLatin1(field))->AsFloat(); }
};

} // namespace zev::test
