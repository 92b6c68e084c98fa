#pragma once
// The reconciliation window over a fresh data folder: customers, staff, money kinds, sales
// slips with open lines and earlier receipts; a window per workstation (each its own session,
// as two PCs sharing the folder), message boxes answered by script.
#include "ClosingDay.h"
#include "closing/USeiFrm2.h"
#include "closing/USelSei2.h"
#include "core/UMenFrm.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/NamedObjects.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include <memory>

namespace zev::test {

// One slip line of a customer: amount, amount received so far, slip date, and the tax its
// open balance carries (the demo's lines owe their amount with its tax).
struct OpenLine {
    const char *customer;
    double amount;
    double received;
    TDateTime date;
    double tax = 0;
};

class ReconciliationHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::buildDataFolder(dataFolder.path());
        db::TSession::AddAlias(QStringLiteral("ZEV"), dataFolder.path());
        sys::setProgramFolder(programFolder.path());
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\n請求ﾀｲﾌﾟ=2\n"));
        menu = std::make_unique<TMenFrm>();
        sessionA = menu->Session1;
        sessionB = new db::TSession(menu.get());
        sessionB->SetSessionName(QStringLiteral("WorkstationB"));
        sessionB->SetActive(true);
        picker = std::make_unique<TSelSei2>(nullptr);
        auto kinds = openTable(QStringLiteral("q70knsdt.DB"));
        // A new firm's kinds (1 現金 … 5 手形 …) and one of a class the receipt has no part for.
        append(*kinds, {"KNC", "9", "KNS", QStringLiteral("その他"), "KNB", 4});
        append(*openTable(QStringLiteral("q71jtndt.DB")), {"JTC", "01", "JTN", QStringLiteral("本店")});
        auto customers = openTable(QStringLiteral("q71tokdt.DB"));
        for (const char *code : {"A001", "B002", "C003", "D004", "E005"})
            append(*customers, {"TCD", code, "STCD", code, "NAM", QStringLiteral("得意先") + QString::fromLatin1(code)});
    }
    void TearDown() override
    {
        formB.reset();
        formA.reset();
        picker.reset();
        menu->Session1 = sessionA;
        menu.reset();
        data::NamedObjects::clear();
        sys::setProgramFolder(QString());
    }

    std::unique_ptr<db::TTable> openTable(const QString &file)
    {
        auto t = std::make_unique<db::TTable>();
        t->SetDatabaseName(QStringLiteral("ZEV"));
        t->SetTableName(file);
        t->Open();
        return t;
    }
    static void append(db::TTable &t, const QVariantList &pairs)
    {
        t.Append();
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            t.FieldByName(pairs[i].toString())->SetValue(pairs[i + 1]);
        t.Post();
    }
    // Values of several fields per record ("A/B/C"), in the table's order.
    static QStringList rows(db::TDataSet &t, const QString &fields)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList values;
            for (const QString &f : fields.split(u' '))
                values << t.FieldByName(f)->AsString();
            out << values.join(u'/');
        }
        return out;
    }
    QStringList tableRows(const QString &file, const QString &fields)
    {
        auto t = openTable(file);
        return rows(*t, fields);
    }
    void writeSettings(const QString &name, QString text)
    {
        programFolder.write(name, sjis::encode(text.replace(QLatin1Char('\n'), QLatin1String("\r\n"))));
    }

    // One slip per line (slip number = line id), credit sale, staff 01.
    void addLines(std::initializer_list<OpenLine> lines)
    {
        auto headers = openTable(QStringLiteral("q72udhdt.DB"));
        auto items = openTable(QStringLiteral("q72udmdt.DB"));
        for (const OpenLine &l : lines) {
            const int id = ++lastId;
            append(*headers, {"DID", id, "DNO", id, "DTE", l.date, "TCD", l.customer, "TNA",
                              QStringLiteral("伝票先") + QString::fromLatin1(l.customer), "JTC", "01", "DP4", 1});
            append(*items, {"MID", id, "DID", id, "NAM", QStringLiteral("品%1").arg(id), "KIN", l.amount, "NKG",
                            l.received, "ZDK", l.amount + l.tax - l.received});
        }
    }
    // Customer T0001 as a firm with taxed balances holds it: 2,096,920 sold on credit with
    // 209,692 tax, 654,500 received; its stored balance is what its lines still owe,
    // 1,652,112. A receipt of 500,000 settles its second to fourth lines (462,924, 29,953 and
    // 7,123), leaving the fifth's 1,152,112.
    void addTaxedCustomer()
    {
        append(*openTable(QStringLiteral("q71tokdt.DB")),
               {"TCD", "T0001", "STCD", "T0001", "NAM", QStringLiteral("得意先T0001"), "KSZ", 1652112, "TKSZ", 1652112});
        addLines({{"T0001", 595000, 654500, day(2026, 11, 2), 59500},
                  {"T0001", 420840, 0, day(2026, 11, 5), 42084},
                  {"T0001", 27230, 0, day(2026, 11, 10), 2723},
                  {"T0001", 6476, 0, day(2026, 11, 12), 647},
                  {"T0001", 1047374, 0, day(2026, 12, 1), 104738}});
    }
    // What a customer's lines owe in all, have received and still owe, from the stored lines.
    struct Owed {
        double owed = 0, received = 0, open = 0;
    };
    Owed owedBy(const QString &customer)
    {
        Owed o;
        auto headers = openTable(QStringLiteral("q72udhdt.DB"));
        auto items = openTable(QStringLiteral("q72udmdt.DB"));
        for (items->First(); !items->Eof(); items->Next()) {
            if (!headers->Locate(QStringLiteral("DID"), items->FieldByName(QStringLiteral("DID"))->AsFloat())
                || headers->FieldByName(QStringLiteral("TCD"))->AsString() != customer)
                continue;
            o.received += items->FieldByName(QStringLiteral("NKG"))->AsFloat();
            o.open += items->FieldByName(QStringLiteral("ZDK"))->AsFloat();
        }
        o.owed = o.received + o.open;
        return o;
    }
    double storedBalance(const QString &customer, const char *field = "KSZ")
    {
        auto t = openTable(QStringLiteral("q71tokdt.DB"));
        return t->Locate(QStringLiteral("TCD"), customer) ? t->FieldByName(QString::fromLatin1(field))->AsFloat() : -1;
    }
    void addReceipts(int count)
    {
        auto receipts = openTable(QStringLiteral("q72nkndt.DB"));
        for (int i = 0; i < count; ++i)
            append(*receipts, {"NNO", i + 1, "STCD", "Z999", "NKK", 100});
    }

    // A window shown on a workstation; the menu's session is that workstation's meanwhile.
    std::unique_ptr<TSeiFrm2> showOn(db::TSession *session, int startPage = 1)
    {
        menu->Session1 = session;
        menu->StartPageNo = startPage;
        auto form = std::make_unique<TSeiFrm2>(nullptr);
        EXPECT_TRUE(ui::testing::showActive(*form));
        return form;
    }
    void openA(int startPage = 1) { formA = showOn(sessionA, startPage); }
    void openB(int startPage = 1) { formB = showOn(sessionB, startPage); }

    // Page 1's range and period on the window's condition record, then the load.
    static void load(TSeiFrm2 &f, const QString &from, const QString &to, TDateTime periodFrom = day(2000, 1, 1),
                     TDateTime periodTo = day(2030, 1, 1))
    {
        db::TTable *h = f.TSSL;
        h->Edit();
        h->FieldByName(QStringLiteral("TCDF"))->SetAsString(from);
        h->FieldByName(QStringLiteral("TCDT"))->SetAsString(to);
        h->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(periodFrom);
        h->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(periodTo);
        h->Post();
        f.BNkSkRead();
    }
    // The receipt as typed into "入金額" and left.
    static void receiptAmount(TSeiFrm2 &f, double amount)
    {
        f.TSSL->Edit();
        f.TSSL->FieldByName(QStringLiteral("NKG"))->SetAsFloat(amount);
        f.TSSL->Post();
        f.DBEdit10Exit();
    }
    // Allocations typed on the shown customer's lines, in their order (then the recalculation).
    static void allocate(TSeiFrm2 &f, std::initializer_list<double> amounts)
    {
        db::TTable *t = f.TNkSk;
        t->First();
        for (double a : amounts) {
            t->Edit();
            t->FieldByName(QStringLiteral("NKK"))->SetAsFloat(a);
            t->Post();
            t->Next();
        }
        f.SHZanCalc();
        f.GokSumCalc();
    }
    // A page chosen as by a click on its tab.
    static void switchPage(TSeiFrm2 &f, ui::TTabSheet *page)
    {
        bool allow = true;
        f.PageControl1Changing(allow);
        f.PageControl1->SetActivePage(page);
        f.PageControl1Change();
    }
    static void receiptDate(TSeiFrm2 &f, TDateTime d)
    {
        f.DateTimePicker3->SetDate(d);
        f.StoreDate("NKD", f.DateTimePicker3);
    }
    static double conditionValue(TSeiFrm2 &f, const char *field)
    {
        return f.TSSL->FieldByName(QString::fromLatin1(field))->AsFloat();
    }
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &m : ui.messages())
            out << m.text;
        return out;
    }

    TempFolder dataFolder;
    TempFolder programFolder;
    ui::testing::ScriptedUi ui;
    std::unique_ptr<TMenFrm> menu;
    db::TSession *sessionA = nullptr;
    db::TSession *sessionB = nullptr;
    std::unique_ptr<TSelSei2> picker;
    std::unique_ptr<TSeiFrm2> formA, formB;
    int lastId = 0;
};

} // namespace zev::test
