// The own-company page: fiscal period pickers, the layout-number panel and its code.
#include "RegistrationHarness.h"

#include "core/MaintenanceKey.h"
#include "core/UPasDlg.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

#include <QFileInfo>

using namespace zev;
using zev::test::RegistrationHarness;
namespace kb = zev::ui::testing;

namespace {

class CompanyPage : public RegistrationHarness {
protected:
    // The settings are written before the menu is created, so they are in place when the
    // registration form reads them. They name the partner page as the first one; a test that needs
    // the company page has to open it.
    void SetUp() override
    {
        RegistrationHarness::SetUp();
        writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=相手先\n");
        createMenu();
    }
    static void openCompanyPage(TTorFrm &t)
    {
        // The change handler is called by hand after the switch, so what it prepares for the page
        // is done before the test goes on.
        t.PageControl1->SetActivePage(t.TorJsa);
        t.PageControl1Change();
    }
    // KKF and KKT as stored, "yyyy/MM/dd".
    static QStringList fiscalPeriod()
    {
        // Refresh fetches the record again, so the dates compared are the stored ones and not
        // those of an earlier read.
        db::TTable *c = DatTor->TJSA;
        c->Refresh();
        return {dateTimeToDate(c->FieldByName("KKF")->AsDateTime()).toString("yyyy-MM-dd"),
                dateTimeToDate(c->FieldByName("KKT")->AsDateTime()).toString("yyyy-MM-dd")};
    }
    void pressMaintenanceKey(TTorFrm &t, const QString &code)
    {
        // The answer has to be registered before the key is sent, because the key opens the dialog
        // and the call comes back only after it is closed. The code is captured by value, so the
        // handler does not depend on the caller's string.
        ui.onModal(QStringLiteral("PasDlg"), [code](ui::TForm &f) {
            static_cast<TPasDlg &>(f).Password->setText(code);
            f.SetModalResult(ui::mrOk);
        });
        // The combination is sent as a key release, which is what brings up the dialog.
        kb::keyUp(&t, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    }
};

} // namespace

TEST_F(CompanyPage, EachFiscalPickerDerivesTheOtherEnd)
{
    // The end is one year on, less a day: 1 March 1999 leads to 1 March 2000 and back to 29
    // February. For a start on 29 February 2000, shortening the year step to 28 February 2001 and
    // then taking a day off would give the 27th, so that row needs care in any change to the
    // calculation.
    struct Case {
        bool start; // the start picker is chosen, else the end picker
        QDate chosen;
        const char *first;
        const char *last;
    };
    const Case cases[] = {
        {true, {1999, 4, 1}, "1999-04-01", "2000-03-31"},  {true, {1999, 3, 1}, "1999-03-01", "2000-02-29"},
        {true, {2001, 1, 1}, "2001-01-01", "2001-12-31"},  {false, {2000, 3, 31}, "1999-04-01", "2000-03-31"},
        {false, {2002, 3, 31}, "2001-04-01", "2002-03-31"},
        // A year from 29 February ends on 28 February; the end picker gives the start back.
        {true, {2000, 2, 29}, "2000-02-29", "2001-02-28"}, {false, {2001, 2, 28}, "2000-02-29", "2001-02-28"},
    };
    showRegistration([&](TTorFrm &t) {
        openCompanyPage(t);
        // The form stays open for all rows, so each one starts from the period the row before has
        // left. A picker must therefore set both ends anew, in the table and on the screen.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.chosen.toString().toStdString());
            (c.start ? t.DateTimePicker1 : t.DateTimePicker2)->SetQDate(c.chosen);
            EXPECT_EQ(fiscalPeriod(), (QStringList{c.first, c.last}));
            EXPECT_EQ(t.DateTimePicker1->AsQDate().toString("yyyy-MM-dd"), c.first);
            EXPECT_EQ(t.DateTimePicker2->AsQDate().toString("yyyy-MM-dd"), c.last);
        }
    });
}

TEST_F(CompanyPage, PanelCodeOpensAllLayoutNumbersAndCloseFoldsThemOnlyOnThisPage)
{
    showRegistration([&](TTorFrm &t) {
        pressMaintenanceKey(t, "vdkru"); // on the partner page: nothing
        EXPECT_EQ(t.Panel12->Height(), 70);
        openCompanyPage(t);
        pressMaintenanceKey(t, "VDKRU");
        EXPECT_EQ(t.Panel12->Height(), 400);
        EXPECT_EQ(t.PassEdit->echoMode(), QLineEdit::Password);
        // The same button is clicked on two pages, so only the active page can explain why the
        // height stays at 400 here and drops to 70 below.
        t.PageControl1->SetActivePage(t.TorTok);
        t.SpeedButton22->Click();
        EXPECT_EQ(t.Panel12->Height(), 400);
        openCompanyPage(t);
        t.SpeedButton22->Click();
        EXPECT_EQ(t.Panel12->Height(), 70);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST_F(CompanyPage, SettingsCodeOpensTheFileAtTheFormSectionAndReappliesTheLayout)
{
    QString openedAt;
    // The replacement editor plays a user who changes the file and closes it. It refers to
    // openedAt, a local variable, so the former editor has to be put back before the test ends.
    const SettingsEditorRun previous = setSettingsEditor([&](const QString &path, const QString &section) {
        openedAt = QFileInfo(path).fileName() + section;
        writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nCustom=1\nWidth=700\nHeight=500\n");
        return true;
    });
    int width = 0;
    showRegistration([&](TTorFrm &t) {
        pressMaintenanceKey(t, "KQV");
        // The form is at hand only inside this callback, so the width is taken here and compared
        // after the run.
        width = t.width();
    });
    setSettingsEditor(previous);
    EXPECT_EQ(openedAt, "Q7TorFrm.ini[登録ﾌｫｰﾑ]");
    EXPECT_EQ(width, 700);
}
