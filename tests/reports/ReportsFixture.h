/*
 * Gives the list tests a data folder with known records, and turns a list into text that can be
 * held against a stored one. SetUp makes the folder and binds the alias ZEV to it; goldenFirm then
 * appends masters, sales, purchases and orders through add. build names its work table under that
 * alias, so the records must be in place before it runs. The text of dump goes to expectGolden,
 * which compares it with the golden file or rewrites that file, so a changed amount in goldenFirm
 * can change the expected lists too.
 */
#pragma once
// A small firm for the management lists: customers of tax classes 0 to 2 (and a slip whose
// customer is missing), staff with and without a master record, product "A'1", a later-
// shipment sales slip, an outsourced product under two names and open and completed orders.
// The lists are built into the data folder's work tables in the test's own session.
#include "core/data/DataFolderBuilder.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/sys/ProgramFolder.h"
#include "reports/ListBuilds.h"
#include "support/TableRecords.h"
#include "support/TempFolder.h"

#include <QDate>
#include <QFile>

#include <tuple>
#include <gtest/gtest.h>

namespace zev::test {

// Values for one slip line, stored as they stand: kin is the amount and is not worked out from
// qty, so sale 1 has 2 pieces for 600 in all. An initialiser may stop after kin, as the purchases
// do; ark is then 0.
struct Line {
    const char *hcd, *nam;
    double qty, kin, ark = 0;
    const char *kik = "";
};

class ReportsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::setProgramFolder(program.path());
        data::DataFolderOptions o;
        // A fixed day after the period that november() asks for, passed in rather than taken from
        // the clock.
        o.today = QDate(2026, 12, 14);
        data::buildDataFolder(data.path(), o);
        db::TSession::AddAlias(QStringLiteral("ZEV"), data.path());
    }
    // The program folder is set through a free function and outlives this object, so it is cleared
    // before the TempFolder member goes.
    void TearDown() override { sys::setProgramFolder(QString()); }

    void add(const char *file, const QVariantMap &values)
    {
        appendRecord(data.path(), QString::fromLatin1(file), QString(), values);
    }
    void customer(const char *code, const char *name, int taxClass, int closingDay = 20)
    {
        add("q71tokdt.DB", {{"TCD", code}, {"NAM", QString::fromUtf8(name)}, {"ZKB", taxClass}, {"SME", closingDay}});
    }
    void staff(const char *code, const char *name) { add("q71jtndt.DB", {{"JTC", code}, {"JTN", QString::fromUtf8(name)}}); }
    void product(const char *code, const char *name) { add("q71shndt.DB", {{"HCD", code}, {"NAM", QString::fromUtf8(name)}}); }

    // A slip with its lines: header file, line file, partner column.
    void slip(const char *header, const char *lines, const char *partnerField, double did, const char *partner,
              const QDate &date, const char *staffCode, std::vector<Line> items, double tax, int dp2 = 0)
    {
        double sum = 0;
        for (const Line &l : items)
            sum += l.kin;
        // DGK is the line amounts plus tax, so the sum is taken before the header is written: sale
        // 1 gets 600 + 400 + 100 = 1100. partnerField names the one partner column that is filled,
        // TCD for sales and SCD or GCD for purchases.
        add(header, {{"DID", did}, {"DNO", 1000 + did}, {"DTE", date}, {partnerField, partner}, {"JTC", staffCode},
                     {"DP2", dp2}, {"DSZ", tax}, {"DGK", sum + tax}, {"DG2", 0}});
        // Line numbers start from the slip number times 100, so slip 1 has 101 and 102. They stay
        // distinct between the slips of one file up to 100 lines each.
        double mid = did * 100;
        for (const Line &l : items)
            add(lines, {{"DID", did}, {"MID", ++mid}, {"HCD", l.hcd}, {"NAM", QString::fromUtf8(l.nam)}, {"KIK", QString::fromUtf8(l.kik)},
                        {"QTY", l.qty}, {"KIN", l.kin}, {"ARK", l.ark}, {"THC", l.hcd}});
    }
    void sale(double did, const char *customerCode, const QDate &date, const char *staffCode, std::vector<Line> items,
              double tax, int dp2 = 0)
    {
        slip("q72udhdt.DB", "q72udmdt.DB", "TCD", did, customerCode, date, staffCode, std::move(items), tax, dp2);
    }

    // The firm of the golden lists.
    void goldenFirm()
    {
        customer("C001", "青山商事", 0, 20);
        customer("C002", "木村工業", 1, 31);
        customer("C003", "山田屋", 2, 10);
        staff("S01", "佐藤");
        product("A'1", "りんご(台帳)");
        product("ABC", "みかん");
        product("B01", "ばなな");
        // addDays counts from the 1st, so addDays(4) is 5 November. The workstation window test
        // loads 1 to 10 November for slips 1 and 2 (1650 with tax) and 11 to 30 November for slips
        // 3 and 6 (1110). Slip 2 falls on the 10th, the last day of the first range.
        const QDate nov(2026, 11, 1);
        sale(1, "C001", nov.addDays(4), "S01", {{"A'1", "りんご", 2, 600, 100, "大"}, {"ABC", "みかん", 1, 400, 150}}, 100);
        // S02 has no staff record and is absent from staffNames() as well.
        sale(2, "C002", nov.addDays(9), "S02", {{"ABC", "みかん", 5, 500, 50}}, 50);
        sale(3, "C003", nov.addDays(11), "S01", {{"B01", "ばなな", 8, 800, 80}, {"ABC", "みかん", 2, 200, 20}}, 0);
        sale(4, "C001", nov.addDays(14), "S01", {{"ABC", "みかん", 9, 900, 90}}, 90, 2); // later shipment
        sale(5, "C009", nov.addDays(15), "S01", {{"ABC", "みかん", 7, 700, 70}}, 70);    // no such customer
        // The staff code is empty and ZA9 gets no product record here.
        sale(6, "C001", nov.addDays(20), "", {{"ZA9", "ぶどう", 1, 100, 10}}, 10);
        sale(7, "C002", QDate(2026, 12, 2), "S01", {{"ABC", "みかん", 3, 300, 30}}, 30); // after the period

        add("q71sisdt.DB", {{"SCD", "V01"}, {"NAM", QString::fromUtf8("仕入一")}, {"ZKB", 0}});
        add("q71sisdt.DB", {{"SCD", "V02"}, {"NAM", QString::fromUtf8("仕入二")}, {"ZKB", 2}});
        add("q71gaidt.DB", {{"GCD", "G01"}, {"NAM", QString::fromUtf8("外注一")}, {"ZKB", 1}});
        add("q71gaidt.DB", {{"GCD", "G02"}, {"NAM", QString::fromUtf8("外注二")}, {"ZKB", 0}});
        // Both kinds of purchase share the same two files; field decides whether the partner goes
        // into SCD or GCD. day is added to 1 November, so day 2 is the 3rd.
        const auto purchase = [&](double did, const char *field, const char *partner, int day, std::vector<Line> items,
                                  double tax, int dp2 = 0) {
            slip("q72sdhdt.DB", "q72sdmdt.DB", field, did, partner, nov.addDays(day), "S01", std::move(items), tax, dp2);
        };
        purchase(21, "SCD", "V01", 2, {{"ABC", "みかん", 10, 700}, {"B01", "ばなな", 4, 200}}, 90);
        purchase(22, "SCD", "V02", 3, {{"ABC", "みかん", 1, 70}}, 7);
        purchase(23, "SCD", "V02", 4, {{"B01", "ばなな", 9, 450}}, 45, 2); // later receipt: not a purchase
        // One outsourced product under two names.
        purchase(24, "GCD", "G01", 5, {{"X1", "部品A", 2, 300}, {"X1", "部品B", 1, 160}}, 46);
        purchase(25, "GCD", "G02", 6, {{"X1", "部品A", 5, 750}}, 75, 2); // the outsourcing list keeps it

        // Orders do not go through slip() because they have other columns: a second date 14 days
        // after the first, and an open or done state per line. The first line of order 31 is 3 at
        // 100 with done 0, giving KIN 300, KN2 180 and MNQ 3; its second line has done 1, so MNQ
        // is 0.
        const auto order = [&](double did, const char *customerCode, const char *orderee, int day,
                               std::vector<std::tuple<const char *, const char *, double, double, int>> items) {
            add("q72jdhdt.DB", {{"DID", did}, {"DNO", 2000 + did}, {"JNO", QStringLiteral("J%1").arg(did)}, {"DTE", nov.addDays(day)},
                                {"JND", nov.addDays(day + 14)}, {"TCD", customerCode}, {"GCD", orderee}});
            double mid = did * 100;
            for (const auto &[code, name, qty, price, done] : items)
                add("q72jdmdt.DB", {{"DID", did}, {"MID", ++mid}, {"HCD", code}, {"THC", code}, {"NAM", QString::fromUtf8(name)},
                                    {"QTY", qty}, {"UTK", price}, {"KIN", qty * price}, {"KN2", qty * price * 0.6},
                                    {"MNQ", done ? 0.0 : qty}, {"KNS", done}});
        };
        order(31, "C001", "G01", 2, {{"A'1", "りんご", 3, 100, 0}, {"ABC", "みかん", 2, 50, 1}});
        order(32, "C002", "G01", 3, {{"ABC", "みかん", 4, 100, 0}});
        order(33, "C003", "", 4, {{"B01", "ばなな", 6, 80, 0}}); // no orderee
        order(34, "C001", "G02", 5, {{"B01", "ばなな", 1, 500, 1}});
        order(35, "C003", "G02", 6, {{"A'1", "りんご", 2, 120, 1}});
    }

    // The period ends on 30 November, so slip 7 of 2 December lies outside it. The upper bound ﾝ
    // has a higher character value than the ASCII codes goldenFirm uses.
    reports::ListConditions november(int kind, int order = 0)
    {
        reports::ListConditions c;
        c.from = QDate(2026, 11, 1);
        c.to = QDate(2026, 11, 30);
        c.kind = kind;
        c.order = order;
        c.partner = {QString(), QStringLiteral("ﾝ")};
        c.product = {QString(), QStringLiteral("ﾝ")};
        c.staff = {QString(), QStringLiteral("ﾝ")};
        return c;
    }

    reports::StaffNames staffNames() const { return {{QStringLiteral("S01"), QStringLiteral("佐藤")}}; }

    // A list built into its work table, in this test's session.
    void build(db::TTable &list, reports::ListSource source, const reports::ListConditions &c,
               const reports::ListSettings &s = {})
    {
        list.SetDatabaseName(QStringLiteral("ZEV"));
        list.SetTableName(source == reports::ListSource::Sales ? QStringLiteral("q73tmp06.DB") : QStringLiteral("q73tmp08.DB"));
        // The lookup knows only A'1, whose name here differs from the りんご on the slip lines, so
        // the list text can show which of the two was taken. Other codes get an empty string, even
        // ABC and B01, which have records.
        reports::buildList(&list, source, c, s, staffNames(), [](const QString &code) {
            return code == QLatin1String("A'1") ? QStringLiteral("りんご(台帳)") : QString();
        });
    }

    // Every row of the table as its component shows it (filter off: all of its workstation),
    // every column but WKS, tab-separated, in physical order.
    static QString dump(db::TTable &t)
    {
        // The heading follows the table's own field order, so an added or moved column shows up as
        // a difference. The cursor is left behind the last row.
        QString out;
        QStringList names;
        for (int i = 0; i < t.FieldCount(); ++i)
            if (t.Fields(i)->FieldName() != QLatin1String("WKS"))
                names << t.Fields(i)->FieldName();
        out += names.join(QLatin1Char('\t')) + QLatin1Char('\n');
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList values;
            for (const QString &n : names)
                values << t.FieldByName(n)->AsString();
            out += values.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        return out;
    }

    // Compares with a golden file (ZEV_REGENERATE_GOLDENS=1 writes it).
    static void expectGolden(const QString &name, const QString &text)
    {
        const QString path = QStringLiteral(ZEV_REPORTS_GOLDEN "/") + name + QStringLiteral(".txt");
        // Only the presence of the variable counts, so the value 0 also rewrites the file. The run
        // then returns without comparing anything.
        if (qEnvironmentVariableIsSet("ZEV_REGENERATE_GOLDENS")) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
            return;
        }
        // Opened without text translation, so the stored line ends must be the plain newlines that
        // dump writes.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), text.toStdString()) << name.toStdString();
    }

    // GoogleTest makes a new fixture object for each test, so each test has its own pair of
    // folders.
    TempFolder program, data;
};

} // namespace zev::test
