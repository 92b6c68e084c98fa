#pragma once
// The payments window over a fresh data folder: the data module and the pick list as the menu
// and the start-up make them, payees of both kinds, settings written per case.
#include "ClosingDay.h"
#include "masters/MastersFixture.h"

#include "closing/USelSih.h"
#include "closing/USihFrm.h"
#include "core/UMenFrm.h"
#include "core/data/UDatSih.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/testing/KeyInput.h"
#include "slips/SlipDetailEvents.h"

#include <QDate>

#include <memory>

namespace zev::test {

class PaymentsFixture : public MastersFixture {
protected:
    void SetUp() override
    {
        MastersFixture::SetUp();
        if (!MenFrm)
            menu = std::make_unique<TMenFrm>();
        MenFrm->StartPageNo = 0;
        ui.clear(); // the menu's word on its own missing settings file
        installSlipDetailEvents(); // as slip entry does at start-up: history ids from the counter
    }
    void TearDown() override
    {
        form.reset();
        selSih.reset();
        closeModules();
        menu.reset();
        removeSlipDetailEvents();
        MastersFixture::TearDown();
    }
    // The window shown as the menu shows it, over the data module's open tables.
    void open()
    {
        if (!DatSih)
            openModule<TDatSih>();
        if (!SelSih)
            selSih = std::make_unique<TSelSih>(nullptr);
        form = std::make_unique<TSihFrm>(nullptr);
        ASSERT_TRUE(ui::testing::showActive(*form));
    }
    // Closes the window and opens a new one, as a second use from the menu would.
    void reopen()
    {
        form->Close();
        ui::testing::processEvents();
        form.reset();
        closeModules();
        open();
    }
    // A payee: kind "gai" (outsourcers) or "sis" (suppliers), its own code, the paying party
    // and further fields.
    void payee(const char *kind, const QString &code, const QString &payingParty, const QVariantList &more = {})
    {
        const bool outsourcer = QLatin1String(kind) == QLatin1String("gai");
        auto t = openTable(outsourcer ? QStringLiteral("q71gaidt.DB") : QStringLiteral("q71sisdt.DB"));
        append(*t, QVariantList{outsourcer ? "GCD" : "SCD", code, "STCD", payingParty, "NAM",
                                QStringLiteral("支払先") + code} +
                       more);
    }
    // The own company's tax rate: `percent` on every date.
    void companyTaxRate(double percent)
    {
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        company->First();
        company->Edit();
        company->FieldByName(QStringLiteral("SZ1"))->SetAsFloat(0);
        company->FieldByName(QStringLiteral("SZ2"))->SetAsFloat(percent);
        company->FieldByName(QStringLiteral("SZF"))->Clear();
        company->Post();
    }
    void showPage(ui::TTabSheet *page)
    {
        form->PageControl1->SetActivePage(page);
        form->PageControl1Change();
    }
    db::TTable &slips() { return *DatSih->TSKN; }
    db::TTable &conditions() { return *DatSih->TSHL; }
    QString slip(const char *field) { return slips().FieldByName(QString::fromLatin1(field))->AsString(); }

    std::unique_ptr<TMenFrm> menu;
    std::unique_ptr<TSelSih> selSih;
    std::unique_ptr<TSihFrm> form;
};

} // namespace zev::test
