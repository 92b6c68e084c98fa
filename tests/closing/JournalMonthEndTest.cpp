// The journal against the invoices of a month end on a new demo folder with the shipped
// settings: for every customer of every closing day the journal's sales entries add up to the
// invoice's period total (sales, tax and discount, returns included) and its receipt entries
// to the invoice's receipts; every entry balances.
#include "SeiFrmHarness.h"
#include "JournalFileLines.h"

#include "closing/ClosingPeriod.h"
#include "closing/UTnsDlg.h"
#include "core/data/DataFolderBuilder.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/USpeedButton.h"

#include <QHash>

using namespace zev;
using namespace zev::ui;

namespace {

struct MonthEndInvoice {
    double periodTotal = 0, received = 0;
};

class JournalMonthEndTest : public test::SeiFrmHarness {
protected:
    void read(int closingDay, bool transfer)
    {
        form->CheckBox1->SetChecked(transfer);
        form->CheckBox2->SetChecked(false);
        db::TTable *c = DatSei->TSSL;
        c->Edit();
        c->FieldByName(QStringLiteral("SME"))->SetAsInteger(closingDay);
        // The period that ends in November 2026, the month before the demo's today.
        const QDate start = closingDay == 99 || closingDay == 0 ? QDate(2026, 11, 1) : QDate(2026, 10, 15);
        const closing::ClosingPeriod p = closing::periodOfClosingDay(closingDay, start);
        c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(p.from));
        c->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(p.to));
        c->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(p.to));
        c->FieldByName(QStringLiteral("TCDF"))->SetAsString(QString());
        c->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ZZZZZ"));
        c->Post();
        form->BitBtn1->click();
    }
    test::TempFolder demo, out;
};

TEST_F(JournalMonthEndTest, TheJournalOfEveryCustomerAddsUpToItsInvoice)
{
    data::DataFolderOptions o;
    o.demo = true;
    o.today = QDate(2026, 12, 14);
    ASSERT_TRUE(data::buildDataFolder(demo.path(), o).demoWritten);
    db::TSession::AddAlias(QStringLiteral("ZEV"), demo.path());
    shippedSettings();
    {
        ini::IniFile s(programFolder.file(QStringLiteral("Q7SeiFrm.ini")));
        s.WriteString(QStringLiteral("仕訳転送"), QStringLiteral("ﾌｫﾙﾀﾞ"), out.path());
        s.WriteString(QStringLiteral("仕訳転送"), QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("仕訳転送.TXT"));
        s.WriteInteger(QStringLiteral("仕訳転送"), QStringLiteral("摘要"), 0);
        s.WriteInteger(QStringLiteral("仕訳転送"), QStringLiteral("税区分"), 2);
    }
    TTnsDlg dlg(nullptr);
    openForm();
    selSei->TTOK->Open();

    QList<int> closingDays;
    {
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SQL().Add(QStringLiteral("SELECT DISTINCT SME FROM \"q71tokdt.DB\" WHERE TCD = STCD ORDER BY SME"));
        for (q.Open(); !q.Eof(); q.Next())
            closingDays << q.Fields(0)->AsInteger();
    }
    ASSERT_FALSE(closingDays.isEmpty());
    int customersWithSales = 0, customersWithReceipts = 0, customersWithDiscount = 0;
    for (int closingDay : closingDays) {
        SCOPED_TRACE(closingDay);
        // The invoices as issued (without transfer mode).
        read(closingDay, false);
        QHash<QString, MonthEndInvoice> invoices;
        db::TTable *t = form->TSGoukei;
        for (t->First(); !t->Eof(); t->Next()) {
            MonthEndInvoice &i = invoices[t->FieldByName(QStringLiteral("STCD"))->AsString()];
            i.periodTotal += t->FieldByName(QStringLiteral("SKG"))->AsFloat();
            i.received += t->FieldByName(QStringLiteral("NKG"))->AsFloat();
            if (t->FieldByName(QStringLiteral("SNB"))->AsFloat() != 0)
                ++customersWithDiscount;
        }
        // Each customer's ledger in transfer mode, exported on its own.
        read(closingDay, true);
        QStringList codes;
        for (t->First(); !t->Eof(); t->Next())
            codes << t->FieldByName(QStringLiteral("STCD"))->AsString();
        for (const QString &code : codes) {
            SCOPED_TRACE(code.toStdString());
            if (!invoices.contains(code))
                continue; // nothing owed: no invoice to compare with
            ASSERT_TRUE(t->Locate(QStringLiteral("STCD"), code));
            form->SpeedButton15->Click();
            QFile::remove(out.file(QStringLiteral("仕訳転送.TXT")));
            ui.clear();
            ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
            form->SpeedButton10Click();
            ASSERT_EQ(ui.lastText(), QStringLiteral("転送終了!")) << ui.texts().join(u'|').toStdString();
            double sales = 0, received = 0;
            for (const auto &entry : test::journalEntries(test::readJournalFile(out.file(QStringLiteral("仕訳転送.TXT"))))) {
                double debit = 0, credit = 0;
                for (const test::JournalFileLine &l : entry) {
                    debit += l.debit;
                    credit += l.credit;
                }
                EXPECT_EQ(debit, credit) << entry.front().description.toStdString();
                const test::JournalFileLine &head = entry.front();
                // Credit sales: receivable against sales (with tax on a line of its own, the
                // receivable side holds the whole amount).
                if (head.debitAccount == 135 && head.creditAccount == 500)
                    sales += head.debit;
                else if (head.creditAccount == 135)
                    received += head.credit;
                else if (head.debitAccount == 135)
                    received -= head.debit; // a refund
            }
            const MonthEndInvoice &invoice = invoices[code];
            EXPECT_EQ(sales, invoice.periodTotal);
            EXPECT_EQ(received, invoice.received);
            customersWithSales += invoice.periodTotal != 0;
            customersWithReceipts += invoice.received != 0;
        }
    }
    EXPECT_GT(customersWithSales, 3);
    EXPECT_GT(customersWithReceipts, 3);
    RecordProperty("customersWithDiscount", customersWithDiscount);
}

} // namespace
