// Values a table cannot hold and comparisons across field kinds: the same result on every
// storage, without a raw error of the storage.
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include <gtest/gtest.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

struct HostileValues : OnEveryStorage {
    Folder f{GetParam()};
    std::unique_ptr<TTable> t;
    void SetUp() override
    {
        OnEveryStorage::SetUp();
        if (IsSkipped())
            return;
        f.make(customers());
        t = openTable(f.path(), "q71tokdt.DB");
        // TCD, NAM, YMI, KIN, DTE
        add(*t, {"A01", "100", QString(), 100, QVariant()});
        add(*t, {"A02", "abc", QString(), 5, QVariant()});
        add(*t, {"B01", "20", QString(), 3, QVariant()});
        add(*t, {"B02", QVariant(), QString(), 1, QVariant()});
        add(*t, {"C01", "7", QString(), QVariant(), QVariant()});
        add(*t, {"Q01", "?", QStringLiteral("?"), 9, QVariant()});
    }

    QStringList hostileCodes(const QString &filter)
    {
        t->SetFilter(filter);
        t->SetFiltered(true);
        QStringList out;
        for (t->First(); !t->Eof(); t->Next())
            out << t->FieldByName("TCD")->AsString();
        t->SetFiltered(false);
        return out;
    }

    QString hostileName(const QString &code)
    {
        return t->Lookup("TCD", {code}, "NAM").toString();
    }

    int hostileExec(const QString &sql, const QVariant &value)
    {
        TQuery q;
        q.SetDatabaseName(f.path());
        q.SQL().Add(sql);
        q.ParamByName("V")->SetValue(value);
        q.ExecSQL();
        return q.RowsAffected();
    }

    QStringList hostileSelect(const QString &sql, const QVariant &value)
    {
        TQuery q;
        q.SetDatabaseName(f.path());
        q.SQL().Add(sql);
        q.ParamByName("V")->SetValue(value);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0)->AsString();
        return out;
    }
};

const QString kMidNul = QStringLiteral("mid") + QChar(0) + QStringLiteral("nul");
const QString kNulFirst = QChar(0) + QStringLiteral("nul");

} // namespace

TEST_P(HostileValues, ATextWithANulIsRefusedOnEveryWritePath)
{
    for (const QString &value : {kMidNul, kNulFirst}) {
        SCOPED_TRACE(value.toStdString());
        // A field.
        t->Locate("TCD", QVariantList{"A02"}, 0);
        t->Edit();
        EXPECT_THROW(t->FieldByName("NAM")->SetAsString(value), EDatabaseError);
        t->Cancel();
        // Local SQL: UPDATE and INSERT, the message naming the character, not the server's words.
        try {
            hostileExec(QStringLiteral("UPDATE \"q71tokdt.DB\" SET NAM = :V WHERE TCD = 'A02'"), value);
            ADD_FAILURE() << "UPDATE with a NUL was accepted";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String("NUL"))) << e.Message().toStdString();
        }
        EXPECT_THROW(hostileExec(QStringLiteral("INSERT INTO \"q71tokdt.DB\" (TCD, NAM) VALUES ('N01', :V)"), value),
                     EDatabaseError);
        t->Refresh();
        EXPECT_EQ(hostileName("A02"), "abc");
        EXPECT_FALSE(t->Locate("TCD", QVariantList{"N01"}, 0));
        // A search for it finds nothing (no stored text holds it).
        EXPECT_FALSE(t->Locate("NAM", QVariantList{value}, 0));
    }
}

TEST_P(HostileValues, AFilterComparesATextFieldWithANumberFieldAsFilesDo)
{
    // A text that reads as a number compares as that number, any other text above every
    // number; blanks as every comparison of two fields has them.
    struct Case {
        const char *filter;
        QStringList codes;
    };
    const Case cases[] = {
        {"NAM = KIN", {"A01"}},
        {"KIN = NAM", {"A01"}},
        {"NAM <> KIN", {"A02", "B01", "B02", "C01", "Q01"}},
        {"NAM < KIN", {"B02"}},
        {"KIN > NAM", {"B02"}},
        {"NAM > KIN", {"A02", "B01", "C01", "Q01"}},
        {"NAM >= KIN", {"A01", "A02", "B01", "C01", "Q01"}},
        {"NAM <= KIN", {"A01", "B02"}},
        {"(NAM = KIN) or (TCD = 'C01')", {"A01", "C01"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hostileCodes(QString::fromLatin1(c.filter)), c.codes) << c.filter;
}

// Local SQL comparing a text field with a number field, or with a number written in the
// statement, gives the rows a folder of files gives: a text that reads as a number compares as
// that number with a number field (any other text above every number, a blank with nothing),
// and as a text with a written number (the number's own text).
TEST_P(HostileValues, LocalSqlComparesATextFieldWithANumberAsFilesDo)
{
    struct Case {
        const char *where;
        QStringList codes;
    };
    const Case cases[] = {
        {"NAM = KIN", {"A01"}},
        {"KIN = NAM", {"A01"}},
        {"NAM <> KIN", {"A02", "B01", "Q01"}},
        {"NAM < KIN", {}},
        {"NAM > KIN", {"A02", "B01", "Q01"}},
        {"KIN < NAM", {"A02", "B01", "Q01"}},
        {"NAM <= KIN", {"A01"}},
        {"KIN >= NAM", {"A01"}},
        {"D.NAM = D.KIN", {"A01"}},
        {"NAM = 100", {"A01"}},
        {"100 = NAM", {"A01"}},
        {"NAM = 7", {"C01"}},
        {"NAM = 100.0", {}},
        {"NAM <> 20", {"A01", "A02", "C01", "Q01"}},
        {"NAM > 100", {"A02", "B01", "C01", "Q01"}},
        {"7 < NAM", {"A02", "Q01"}},
        {"NAM BETWEEN 1 AND 3", {"A01", "B01"}},
        {"(NAM = KIN) OR (TCD = 'C01')", {"A01", "C01"}},
    };
    for (const Case &c : cases) {
        const QString sql = QStringLiteral("SELECT TCD FROM \"q71tokdt.DB\" D WHERE %1 AND TCD <> :V ORDER BY TCD")
                                .arg(QLatin1String(c.where));
        try {
            EXPECT_EQ(hostileSelect(sql, QStringLiteral("-")), c.codes) << c.where;
        } catch (const EDatabaseError &e) {
            ADD_FAILURE() << c.where << ": " << e.Message().toStdString();
        }
    }
}

TEST_P(HostileValues, ASearchForATextTheCodePageCannotHoldFindsNothing)
{
    const QString vu = QStringLiteral("ゔ"); // no character of code page 932
    // Filters: no record, whatever the comparison (a record holding "?" included).
    for (const QString &filter : {QStringLiteral("NAM = '%1'"), QStringLiteral("NAM <> '%1'"), QStringLiteral("NAM > '%1'"),
                                  QStringLiteral("NAM <= '%1'"), QStringLiteral("NAM = '%1*'")})
        EXPECT_EQ(hostileCodes(filter.arg(vu)), QStringList()) << filter.toStdString();
    // Local SQL parameters of a SELECT: no row.
    EXPECT_EQ(hostileSelect(QStringLiteral("SELECT TCD FROM \"q71tokdt.DB\" WHERE NAM = :V"), vu), QStringList());
    EXPECT_EQ(hostileSelect(QStringLiteral("SELECT TCD FROM \"q71tokdt.DB\" WHERE NAM >= :V"), vu), QStringList());
    EXPECT_EQ(hostileSelect(QStringLiteral("SELECT TCD FROM \"q71tokdt.DB\" WHERE YMI = :V"), vu), QStringList());
    // Locate and FindKey: not found.
    EXPECT_FALSE(t->Locate("NAM", QVariantList{vu}, 0));
    EXPECT_FALSE(t->FindKey({vu}));
    // FindNearest: where the text's storable beginning stands in code page 932 order.
    struct Nearest {
        QString key;
        const char *code;
    };
    const Nearest nearest[] = {
        {QStringLiteral("ゔｰ"), "A01"},
        {QStringLiteral("B0ゔ"), "B01"},
        {QStringLiteral("B02ゔ"), "B02"},
        {QStringLiteral("B1") + QChar(0) + QStringLiteral("x"), "C01"},
    };
    for (const Nearest &n : nearest) {
        t->Last();
        t->FindNearest({n.key});
        EXPECT_EQ(t->FieldByName("TCD")->AsString(), QString::fromLatin1(n.code)) << n.key.toStdString();
    }
}



// Local SQL forms that compare a text with a number in other shapes: each gives the same rows
// on every storage (a signed number, a list of numbers and LIKE with a number beside a text
// field stand for their texts; a parameter given a number for its text), or is refused alike
// with a message saying what to write instead (a text field in arithmetic, a text compared with
// a number where either is an expression, a text field with a number field in BETWEEN or IN).
TEST_P(HostileValues, LocalSqlTextAndNumberFormsGiveTheSameRowsOrTheSameRefusal)
{
    const QString refused = QStringLiteral("refused");
    struct Case {
        const char *where;
        QVariant p; // for ":P"
        QStringList codes; // or {refused}
    };
    const Case cases[] = {
        {"NAM = -3", {}, {}},
        {"NAM > - 3", {}, {"A01", "A02", "B01", "C01", "Q01"}},
        {"NAM = +7", {}, {"C01"}},
        {"NAM IN (100, 7)", {}, {"A01", "C01"}},
        {"NAM IN (100.0, 7)", {}, {"C01"}},
        {"NAM NOT IN (100, 7)", {}, {"A02", "B01", "Q01"}},
        {"NAM = :P", 100, {"A01"}},
        {"NAM = :P", 100.0, {}},
        {"NAM = :P", QStringLiteral("100"), {"A01"}},
        {"NAM LIKE 100", {}, {"A01"}},
        {"NAM LIKE 7", {}, {"C01"}},
        {"NAM IN (KIN, 7)", {}, {refused}},
        {"NAM = KIN * 1", {}, {refused}},
        {"NAM = KIN + 0", {}, {refused}},
        {"NAM + 0 = 100", {}, {refused}},
        {"NAM * 1 = KIN", {}, {refused}},
        {"NAM BETWEEN KIN AND 200", {}, {refused}},
        {"UPPER(NAM) = KIN", {}, {refused}},
        {"TRIM(NAM) = KIN", {}, {refused}},
        {"COALESCE(NAM,'0') = KIN", {}, {refused}},
        {"NAM || '' = KIN", {}, {refused}},
        // A number given for a parameter beside a text field stands for its text there too;
        // a text compared with a signed number field or a subquery's numbers is refused.
        {"NAM IN (:P, 7)", 100, {"A01", "C01"}},
        {"NAM LIKE :P", 100, {"A01"}},
        {"NAM BETWEEN :P AND 50", 100, {"A01", "B01"}},
        {"NAM = -KIN", {}, {refused}},
        {"NAM = (SELECT MAX(KIN) FROM \"q71tokdt.DB\")", {}, {refused}},
        {"NAM IN (SELECT KIN FROM \"q71tokdt.DB\" WHERE KIN > 50)", {}, {refused}},
        // Subqueries naming a table without an alias, and with one.
        {"TCD IN (SELECT TCD FROM \"q71tokdt.DB\" WHERE KIN > 4)", {}, {"A01", "A02", "Q01"}},
        {"KIN > (SELECT AVG(KIN) FROM \"q71tokdt.DB\")", {}, {"A01"}},
        {"EXISTS (SELECT TCD FROM \"q71tokdt.DB\" E WHERE E.TCD = D.TCD AND E.KIN > 4)", {}, {"A01", "A02", "Q01"}},
        {"TCD NOT IN (SELECT TCD FROM \"q71tokdt.DB\" WHERE NAM IN (100, 7))", {}, {"A02", "B01", "B02", "Q01"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        TQuery q;
        q.SetDatabaseName(f.path());
        q.SQL().Add(QStringLiteral("SELECT TCD FROM \"q71tokdt.DB\" D WHERE %1 ORDER BY TCD").arg(QLatin1String(c.where)));
        QStringList out;
        try {
            if (c.p.isValid())
                q.ParamByName("P")->SetValue(c.p);
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                out << q.Fields(0)->AsString();
        } catch (const EDatabaseError &e) {
            const bool said = e.Message().startsWith(QStringLiteral("文字と数値を比べる式は使えません"))
                              || e.Message().startsWith(QStringLiteral("文字のﾌｨｰﾙﾄﾞは計算に使えません"));
            EXPECT_TRUE(said) << e.Message().toStdString();
            out = QStringList{refused};
        }
        EXPECT_EQ(out, c.codes);
    }
}

ZEV_ON_EVERY_STORAGE(HostileValues);
