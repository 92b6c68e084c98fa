#pragma once
// The billing window over a fresh data folder: the billing data module with its tables open
// as the menu opens them, the billing picker, and the window shown (not modally).
#include "ClosingFixture.h"

#include "closing/USeiFrm.h"
#include "closing/USelSei.h"
#include "core/DataModuleTables.h"
#include "core/data/UDatSei.h"
#include "platform/ui/testing/KeyInput.h"

#include <QFile>

namespace zev::test {

class SeiFrmHarness : public ClosingFixture {
protected:
    void TearDown() override
    {
        if (form) {
            form->FormClose();
            form.reset();
        }
        selSei.reset();
        for (QObject *m : modules.children())
            CloseDataModuleTables(m);
        qDeleteAll(modules.children());
        ClosingFixture::TearDown();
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

    QObject modules;
    std::unique_ptr<TSelSei> selSei;
    std::unique_ptr<TSeiFrm> form;
};

} // namespace zev::test
