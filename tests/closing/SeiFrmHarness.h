#pragma once
// The billing window over a fresh data folder: the billing data module with its tables open
// as the menu opens them, the billing picker, and the window shown (not modally).
#include "ClosingFixture.h"

#include "closing/USeiFrm.h"
#include "closing/USelSei.h"
#include "core/DataModuleTables.h"
#include "core/data/UDatSei.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/testing/KeyInput.h"

#include <QFile>

namespace zev::test {

class SeiFrmHarness : public ClosingFixture {
protected:
    void TearDown() override
    {
        closeForm();
        ClosingFixture::TearDown();
    }
    // The window closed with its data module and picker, as the menu closes a module.
    void closeForm()
    {
        if (form) {
            form->FormClose();
            form.reset();
        }
        selSei.reset();
        for (QObject *m : modules.children())
            CloseDataModuleTables(m);
        qDeleteAll(modules.children());
    }
    // The shipped settings file, or `text` in its place.
    void shippedSettings()
    {
        QFile f(QStringLiteral(ZEV_DATA_DIR) + QStringLiteral("/Q7SeiFrm.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        programFolder.write(QStringLiteral("Q7SeiFrm.ini"), f.readAll());
    }
    void openModule()
    {
        auto *m = new TDatSei(&modules);
        OpenDataModuleTables(m);
        selSei = std::make_unique<TSelSei>(nullptr);
    }
    void openForm()
    {
        if (!DatSei)
            openModule();
        form = std::make_unique<TSeiFrm>(nullptr);
        ASSERT_TRUE(ui::testing::showActive(*form));
    }
    void customer(const QString &code, const QString &name, int closingDay = 20, const QString &billing = {})
    {
        appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", code, "STCD", billing.isEmpty() ? code : billing, "NAM", name,
                                                 "SME", closingDay, "SKD", QDate(2023, 1, 31)});
    }
    void receipt(int number, const QString &code, const QDate &date, double cash)
    {
        appendTo(QStringLiteral("q72nkndt.DB"),
                 {"NNO", number, "STCD", code, "DTE", date, "GNK", cash, "NKK", cash, "KCG", QStringLiteral("1")});
    }

    // Sets the invoice page's condition record (closing day 20, 2023-05-21 to 06-20, every code)
    // with `flags` (field, value, ...) and reads.
    void readInvoicePage(const QVariantList &flags)
    {
        db::TTable *c = DatSei->TSSL;
        c->Edit();
        for (const char *f : {"DGA", "DSA", "MGA", "ZGA", "NMA", "ZRO", "KSA", "MRA", "SHC"})
            c->FieldByName(QLatin1String(f))->SetAsInteger(0);
        setFlags(*c, flags);
        c->FieldByName(QStringLiteral("SME"))->SetAsInteger(20);
        setPeriod(*c, QDate(2023, 5, 21), QDate(2023, 6, 20));
        form->BitBtn1->click();
    }
    // Sets the site page's condition record (June 2023, every code) with `flags` and reads.
    void readSitePage(const QVariantList &flags)
    {
        db::TTable *c = DatSei->TKSSL;
        c->Edit();
        for (const char *f : {"DGA", "DSA", "MGA", "ZGA", "NMA", "MRA", "SHC", "KSA"})
            c->FieldByName(QLatin1String(f))->SetAsInteger(0);
        setFlags(*c, flags);
        setPeriod(*c, QDate(2023, 6, 1), QDate(2023, 6, 30));
        form->BitBtn4->click();
    }

    QObject modules;
    std::unique_ptr<TSelSei> selSei;
    std::unique_ptr<TSeiFrm> form;

private:
    static void setFlags(db::TTable &c, const QVariantList &flags)
    {
        for (int i = 0; i + 1 < flags.size(); i += 2)
            c.FieldByName(flags[i].toString())->SetValue(flags[i + 1]);
    }
    // The period, dated on its last day, over every code; posts the record.
    static void setPeriod(db::TTable &c, const QDate &from, const QDate &to)
    {
        c.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(from));
        c.FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(to));
        c.FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(to));
        c.FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("00000"));
        c.FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ZZZZZ"));
        c.Post();
    }
};

} // namespace zev::test
