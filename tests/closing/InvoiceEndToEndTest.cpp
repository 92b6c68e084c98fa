// Billing over the demo firm as a clerk runs it through the menu: the month is read, a
// customer's detail invoice shown, a line's slip opened for correction on slip entry's sales
// tab, and every invoice issued and printed in one run; a fresh session then finds the
// history, the customers' last invoices, the condition's number and the counter.
#include "SeiFrmHarness.h"

#include "core/ModuleForms.h"
#include "core/UMenFrm.h"
#include "core/data/DataFolderBuilder.h"
#include "masters/RecordedPrints.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipEntryObjects.h"
#include "slips/UInpFrm.h"

#include <QSet>

using namespace zev;
using namespace zev::ui;

namespace {

// Fixture for one long run over a generated demo folder. The steps on the billing form happen
// inside a modal handler, and the checks follow once the menu click has returned.
class InvoiceEndToEndTest : public test::SeiFrmHarness {
protected:
    static bool anyTableOpen(const std::vector<QObject *> &modules)
    {
        // findChildren searches at every depth, so tables nested below a module's direct children
        // are found too.
        for (QObject *m : modules)
            for (db::TTable *t : m->findChildren<db::TTable *>())
                if (t->Active())
                    return true;
        return false;
    }

    // A member, so the folder outlives the menu, the print recorder and the sessions that are
    // local to the test.
    test::TempFolder demo;
};

TEST_F(InvoiceEndToEndTest, TheMenuReadsShowsCorrectsAndIssuesEveryInvoiceAndAFreshSessionSeesThem)
{
    data::DataFolderOptions o;
    o.demo = true;
    // A fixed day keeps the demo data and the November period below in step, whatever day the test
    // runs.
    o.today = QDate(2026, 12, 14);
    o.layoutFolder = QStringLiteral(ZEV_DATA_DIR "/layouts");
    ASSERT_TRUE(data::buildDataFolder(demo.path(), o).demoWritten);
    db::TSession::AddAlias(QStringLiteral("ZEV"), demo.path());
    // The settings must be in place before INIRead(). They bind the first menu button to the
    // billing event, and that button is the one clicked below.
    writeSettings(QStringLiteral("Q7MenFrm.ini"),
                  QStringLiteral("[NETDIR]\nPass=Pass\n[Menu_Function]\nButton1_Event=Seikyuu\nButton1_Visible=1\n"));
    writeSettings(QStringLiteral("Q7InpFrm.ini"), QStringLiteral("[入力ﾌｫｰﾑ]\n受注ﾍﾟｰｼﾞ=0\n"));
    shippedSettings();

    TMenFrm menu;
    menu.INIRead();
    test::SlipEntryObjects slipEntry(&menu);
    test::RecordedPrints prints(demo.path());
    // Owned by `modules`; the code reaches it through the global DatSei, so the pointer is not
    // kept here.
    new TDatSei(&modules);
    selSei = std::make_unique<TSelSei>(nullptr);
    // The menu creates the billing form through this factory.
    menu::registerModuleForm(QStringLiteral("SeiFrm"), [](QWidget *owner) { return new TSeiFrm(owner); });

    // Filled inside the modal handler and checked afterwards. The starting values make the test
    // fail if the handler never runs: no customers, and the slip modules still open.
    int customers = 0;
    double lineDid = 0, located = 0;
    bool onSales = false, slipModulesOpenAfter = true;
    QDate from, to, issuedOn;
    ui.onModal(QStringLiteral("SeiFrm"), [&](TForm &f) {
        auto &s = dynamic_cast<TSeiFrm &>(f);
        db::TTable *c = DatSei->TSSL;
        // November, month-end closing; every invoice issued and printed in one run.
        s.DateTimePicker2->SetQDate(QDate(2026, 11, 10));
        s.DateTimePicker2Exit();
        c->Edit();
        // Closing day 99 means month end, so the 10 November set above becomes the period 1 to 30
        // November.
        c->FieldByName(QStringLiteral("SME"))->SetAsInteger(99);
        for (const char *flag : {"MRA", "SHC", "MGA", "NMA", "DSA"})
            c->FieldByName(QLatin1String(flag))->SetAsInteger(1);
        c->Post();
        // The period and issue date are read only after this handler has run on the posted closing
        // day.
        s.DBEdit15Exit();
        from = dateTimeToDate(c->FieldByName(QStringLiteral("SDTF"))->AsDateTime());
        to = dateTimeToDate(c->FieldByName(QStringLiteral("SDTT"))->AsDateTime());
        issuedOn = dateTimeToDate(c->FieldByName(QStringLiteral("DTE"))->AsDateTime());
        s.BitBtn1->click();
        customers = s.TSGoukei->RecordCount();
        // Nothing to show or print; the customer count checked after the menu returns then fails
        // the test.
        if (customers == 0)
            return;

        // The detail invoice of the first customer with sales; its first slip line opens for
        // correction.
        for (s.TSGoukei->First(); !s.TSGoukei->Eof(); s.TSGoukei->Next())
            if (s.TSGoukei->FieldByName(QStringLiteral("DUG"))->AsFloat() != 0)
                break;
        // Acts on the row where the search stopped, so the cursor must not move in between.
        s.SpeedButton11->Click();
        db::TTable *lines = s.TSMeisai;
        // Stops at the first line with DP4 below 4 and a slip number above 0, the kind that can be
        // opened as a slip.
        for (lines->First(); !lines->Eof(); lines->Next()) {
            if (lines->FieldByName(QStringLiteral("DP4"))->AsInteger() < 4
                && lines->FieldByName(QStringLiteral("DID"))->AsFloat() > 0)
                break;
        }
        lineDid = lines->FieldByName(QStringLiteral("DID"))->AsFloat();
        // Set before the click, because slip entry opens and closes within it. It records whether
        // the sales tab showed and which slip was found.
        test::noteShownSlip(ui, onSales, located);
        s.SpeedButton18->Click();
        // Checked while the billing form is still open: returning from slip entry must leave none
        // of its tables open.
        slipModulesOpenAfter = anyTableOpen(test::SlipEntryObjects::modules());

        // The answer to the print dialog has to be ready before printing starts, or the dialog
        // would wait for a user.
        prints.answerOk(ui);
        s.SpeedButton13->Click();
        s.SpeedButton1->Click();
    });
    menu.CuteButtonClick(menu.CuteButton[1]);
    menu::clearModuleForms();

    // At least two customers are needed for the check on distinct invoice numbers to mean
    // anything.
    ASSERT_GT(customers, 1);
    EXPECT_EQ(from, QDate(2026, 11, 1));
    EXPECT_EQ(to, QDate(2026, 11, 30));
    EXPECT_GT(lineDid, 0);
    EXPECT_TRUE(onSales);
    EXPECT_EQ(located, lineDid);
    EXPECT_FALSE(slipModulesOpenAfter);
    // One print dialog, then every invoice printed.
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
    // An invoice may run over several pages, so the customer count is only the lower limit.
    EXPECT_GE(prints.pageTexts().size(), customers);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();

    // Another session, as another start of the program would open the folder.
    db::TSession fresh;
    fresh.SetSessionName(QStringLiteral("FreshStart"));
    fresh.Open();
    auto history = openTable(QStringLiteral("q72seidt.DB"), fresh.SessionName());
    auto partners = openTable(QStringLiteral("q71tokdt.DB"), fresh.SessionName());
    auto conditions = openTable(QStringLiteral("q72ssldt.DB"), fresh.SessionName());
    auto counters = openTable(QStringLiteral("ZevSeqNo.DB"), fresh.SessionName());
    QSet<QString> issued;
    QSet<double> numbers;
    double highest = 0;
    for (history->First(); !history->Eof(); history->Next()) {
        // The history may hold other periods; only the rows starting on this run's first day are
        // counted.
        if (dateTimeToDate(history->FieldByName(QStringLiteral("DTF"))->AsDateTime()) != from)
            continue;
        EXPECT_EQ(dateTimeToDate(history->FieldByName(QStringLiteral("DTT"))->AsDateTime()), to);
        issued.insert(history->FieldByName(QStringLiteral("STCD"))->AsString());
        const double number = history->FieldByName(QStringLiteral("SNO"))->AsFloat();
        numbers.insert(number);
        highest = std::max(highest, number);
    }
    // Both sets drop duplicates. A customer left out makes the first too small, a number given
    // twice makes the second too small, and a customer billed twice under two numbers makes the
    // second too large.
    EXPECT_EQ(issued.size(), customers);
    EXPECT_EQ(numbers.size(), customers); // no number twice
    for (const QString &code : issued) {
        ASSERT_TRUE(partners->Locate(QStringLiteral("TCD"), code)) << code.toStdString();
        // Each partner keeps the issue date in ZSD and the end of the billed period in ZST.
        EXPECT_EQ(dateTimeToDate(partners->FieldByName(QStringLiteral("ZSD"))->AsDateTime()), issuedOn);
        EXPECT_EQ(dateTimeToDate(partners->FieldByName(QStringLiteral("ZST"))->AsDateTime()), to);
    }
    conditions->First();
    // The condition record and the counter both hold the last number given out, not the next free
    // one.
    EXPECT_EQ(conditions->FieldByName(QStringLiteral("SNO"))->AsFloat(), highest);
    ASSERT_TRUE(counters->Locate(QStringLiteral("SKY"), QStringLiteral("請求書No.")));
    EXPECT_EQ(counters->FieldByName(QStringLiteral("LID"))->AsFloat(), highest);
}

} // namespace
