/*
 * Exercises the table helpers of Func: range filters, sums, next free values, component lookup,
 * lock release, formulas, rules and sorting. A test opens tables through a Fixture, which creates
 * each file in a temporary folder when it is first needed, adds records by field position, and
 * then checks the helper's result together with the cursor, filter and edit state it leaves
 * behind. SalesSlip adds a header with two lines for formulas and rules. The owner lookup and the
 * notice sink outlive a single test, so whoever sets them must put them back.
 */
#include "core/util/FuncData.h"
#include "core/util/FuncFormula.h"
#include "core/util/UserNotice.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zev;
using db::FieldDef;
using db::IndexDef;
using db::TableDef;
using db::TFieldType;
using db::TTable;

namespace {

FieldDef text(const char *name, int size) { return {name, TFieldType::ftString, size, false}; }
FieldDef number(const char *name, TFieldType t = TFieldType::ftFloat) { return {name, t, 0, false}; }

// Customers keyed by TCD.
TableDef customers()
{
    TableDef d;
    d.fileName = "q71tokdt.DB";
    // add() fills fields by position, so this order is the order of the values in the tests:
    // {"C1", "x", 11, 1.0} sets TCD, NAM, FNO and KIN.
    d.fields = {text("TCD", 20), text("NAM", 20), number("FNO", TFieldType::ftInteger), number("KIN")};
    // The unnamed primary key on TCD is what makes a second record with the same code fail to
    // post, which a test of ApplyRepRule relies on.
    d.indexes = {IndexDef{QString(), {"TCD"}, true, true, false, false}};
    return d;
}

// Sales lines keyed by MID, and the slip header.
TableDef salesLines()
{
    TableDef d;
    d.fileName = "q72udmdt.DB";
    // SalesSlip fills these fields by position too, so a field inserted in the middle shifts its
    // values.
    d.fields = {number("MID", TFieldType::ftInteger), number("DID", TFieldType::ftInteger), text("HCD", 20),
                number("QTY"), number("UTK"), number("KIN"), number("FF1"), number("FF2"), number("FF3"),
                number("DP3", TFieldType::ftInteger), text("FS1", 20), text("NOTE", 20)};
    d.indexes = {IndexDef{QString(), {"MID"}, true, true, false, false}};
    return d;
}

TableDef salesHeaders()
{
    TableDef d;
    d.fileName = "q72udhdt.DB";
    d.fields = {number("DID", TFieldType::ftInteger), number("FF1")};
    d.indexes = {IndexDef{QString(), {"DID"}, true, true, false, false}};
    return d;
}

struct Fixture {
    test::TempFolder folder;
    std::unique_ptr<TTable> open(const TableDef &def, const QString &session = QString(), QObject *owner = nullptr,
                                 const QString &name = QString())
    {
        // The file is made at the first open and reused afterwards, so two sessions that open the
        // same definition share one table.
        if (db::matchFiles(folder.path(), def.fileName).isEmpty())
            db::createTableFile(folder.file(def.fileName), def);
        // With an owner, the table has both a parent and a unique_ptr. The caller must either free
        // the pointer while the owner lives or release it to the owner; otherwise both would
        // delete the table.
        auto t = std::make_unique<TTable>(owner);
        // The object name is what Func::FindTableComponent looks for, not the file name.
        t->setObjectName(name);
        t->SetDatabaseName(folder.path());
        t->SetTableName(def.fileName);
        t->SetSessionName(session);
        t->Open();
        return t;
    }
};

// Appends one record. Values may be fewer than the fields, the rest staying blank, and a null
// QVariant gives a blank field.
void add(TTable &t, const QVariantList &values)
{
    t.Append();
    for (int i = 0; i < values.size(); ++i)
        t.Fields(i)->SetValue(values[i]);
    t.Post();
}

// Lists the codes in the table's present order and filter. It moves the cursor, so the tests check
// the current record before they call it.
QStringList codes(TTable &t)
{
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName("TCD")->AsString();
    return out;
}

// Records what the helpers show.
class Notices {
public:
    Notices()
    {
        // The sink holds a pointer to this object, so it must not stay installed once the object
        // is gone; the destructor puts the earlier one back.
        previous_ = util::setNoticeSink([this](const util::Notice &n) { shown << n.text; });
    }
    ~Notices() { util::setNoticeSink(previous_); }
    QStringList shown;

private:
    util::NoticeSink previous_;
};

} // namespace

// ---- SetRangeFilter ----------------------------------------------------------------------

TEST(SetRangeFilter, TypedValuesSelectExactlyTheirRange)
{
    Fixture fx;
    auto t = fx.open(customers());
    // Listed in key order: "%", "'" and "*" sort before letters, and "_" after the capitals. That
    // is why the range from "A" to "AB" takes in all the codes with marks after the A.
    const char *all[] = {"A", "A%", "A%B", "A'", "A'1", "A*", "A*B", "AB", "B", "O'Neil", "_"};
    for (const char *c : all)
        add(*t, {QString::fromUtf8(c), "x", 1, 1.0});
    struct Case {
        const char *from, *to;
        QStringList expected;
    } cases[] = {
        {"A'", "A'", {"A'"}},                        // a quote is part of the value
        {"A'", "A'zz", {"A'", "A'1"}},
        {"O'Neil", "O'Neil", {"O'Neil"}},
        {"A*", "A*", {"A*"}},                        // "*" is no prefix mark in a range
        {"A*", "A*z", {"A*", "A*B"}},
        {"A%", "A%", {"A%"}},                        // "%" is no wildcard
        {"A%", "A%z", {"A%", "A%B"}},
        {"_", "_", {"_"}},
        {"' or TCD<>'", "' or TCD<>'", {}},
        {"A", "AB", {"A", "A%", "A%B", "A'", "A'1", "A*", "A*B", "AB"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        // The three numbers are the kind of value (1 for this text field, 2 for bare numbers),
        // Combine and Activate. Combine 0 replaces the filter of the case before, so the cases do
        // not build on each other.
        ASSERT_TRUE(Func::SetRangeFilter(t.get(), "TCD", QString::fromUtf8(c.from), QString::fromUtf8(c.to), "TOP", 1, 0, 1));
        EXPECT_TRUE(t->Filtered());
        EXPECT_EQ(codes(*t), c.expected);
    }
}

TEST(SetRangeFilter, CombinesActivatesAndKeepsThePlace)
{
    Fixture fx;
    auto t = fx.open(customers());
    for (int i = 1; i <= 5; ++i)
        add(*t, {QString("C%1").arg(i), "x", 10 + i, 1.0});
    t->Locate("TCD", "C3");

    // Empty old filter with Combine 1: the range alone, on the remembered record.
    ASSERT_TRUE(Func::SetRangeFilter(t.get(), "FNO", "12", "14", "TCD", 2, 1, 1));
    EXPECT_EQ(t->Filter(), "((FNO >= 12) and (FNO <= 14))");
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C3");
    EXPECT_EQ(codes(*t), (QStringList{"C2", "C3", "C4"}));

    // Combine 2 with an old filter.
    t->SetFiltered(false);
    t->SetFilter("TCD = 'C1'");
    ASSERT_TRUE(Func::SetRangeFilter(t.get(), "FNO", "12", "12", "LST", 2, 2, 1));
    // Combine 2 joins with "or", each side in its own parentheses. C1 comes from the old filter
    // and C2 from the range, and "LST" goes to the later one.
    EXPECT_EQ(t->Filter(), "(TCD = 'C1') or ((FNO >= 12) and (FNO <= 12))");
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C2");
    EXPECT_EQ(codes(*t), (QStringList{"C1", "C2"}));

    // Activate 0: the text is replaced, filtering stays off.
    ASSERT_TRUE(Func::SetRangeFilter(t.get(), "FNO", "15", "15", "TOP", 2, 0, 0));
    EXPECT_FALSE(t->Filtered());
    EXPECT_EQ(t->Filter(), "((FNO >= 15) and (FNO <= 15))");
    EXPECT_EQ(t->RecordCount(), 5);
}

TEST(SetRangeFilter, RefusesUnknownFieldsAndBareTextsKeepingTheOldFilter)
{
    Fixture fx;
    auto t = fx.open(customers());
    add(*t, {"C1", "x", 11, 1.0});
    t->SetFilter("FNO = 11");
    t->SetFiltered(true);
    EXPECT_FALSE(Func::SetRangeFilter(t.get(), "NOPE", "1", "2", "TOP", 1, 1, 1));
    // The field name goes into the filter text, so it must be exactly one of the table's fields.
    EXPECT_FALSE(Func::SetRangeFilter(t.get(), "FNO) or (1=1", "1", "2", "TOP", 1, 1, 1));
    // A value of kind 2 is written without quotes, so a text that is not a number would become
    // part of the condition; it is refused.
    EXPECT_FALSE(Func::SetRangeFilter(t.get(), "FNO", "1) or (1=1", "2", "TOP", 2, 1, 1));
    // The last two refusals are an unknown kind of value, 3, and a place that is neither a mark
    // nor a field.
    EXPECT_FALSE(Func::SetRangeFilter(t.get(), "FNO", "1", "2", "TOP", 3, 1, 1));
    EXPECT_FALSE(Func::SetRangeFilter(t.get(), "FNO", "1", "2", "NOPE", 2, 1, 1));
    EXPECT_EQ(t->Filter(), "FNO = 11");
    EXPECT_TRUE(t->Filtered());
    // Disabling controls is counted in a dataset, so a refusal that skipped the matching enable
    // would leave the screen frozen.
    EXPECT_FALSE(t->ControlsDisabled());
}

// ---- SumField, SumFieldText ---------------------------------------------------------------

TEST(SumField, TotalsAndFailures)
{
    Fixture fx;
    auto t = fx.open(customers());
    add(*t, {"C1", "x", 1, 0.5});
    add(*t, {"C2", "x", 2, 1.0});
    add(*t, {"C3", "12", 3, QVariant()}); // a blank amount counts 0
    t->Locate("TCD", "C2");

    // 0.5 + 1.0 and a blank give 1.5. value_or(-1) turns a failure into a number that no sum here
    // can have. With "TCD" the table returns to C2; with "LST" it is left on C3.
    EXPECT_EQ(Func::SumField(t.get(), "", "KIN", "TCD").value_or(-1), 1.5L);
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C2");
    EXPECT_EQ(Func::SumField(t.get(), "", "FNO", "LST").value_or(-1), 6.0L);
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C3");
    EXPECT_FALSE(Func::SumField(t.get(), "", "NOPE", "TOP"));  // a failure, not 0
    EXPECT_FALSE(Func::SumField(t.get(), "", "NAM", "TOP"));   // "x" is no number
    // A bad place throws, unlike a bad field, which gives an empty result; the controls must be
    // enabled again in both cases.
    EXPECT_THROW(Func::SumField(t.get(), "", "KIN", "NOPE"), db::EDatabaseError);
    EXPECT_FALSE(t->ControlsDisabled());

    struct Case {
        const char *field;
        int mode;
        const char *text;
    } cases[] = {
        {"KIN", 1, "          2"},  // 0.5 + 1 = 1.5, half away from zero
        {"KIN", 0, "          1"},
        {"KIN", 9, "          2"},  // ties to even
        {"NOPE", 1, "Error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        QString out;
        // The last number is the rounding mode. The sum is 1.5: mode 0 cuts it to 1, mode 1 rounds
        // it to 2, and mode 9 leaves the rounding to the output of the text.
        Func::SumFieldText(t.get(), "", c.field, "TCD", c.mode, out);
        EXPECT_EQ(out, c.text);
    }
    // The text is always filled to 11 characters here: "1,234,567" has 9 and gets two blanks,
    // "-1,234" has 6 and gets five.
    EXPECT_EQ(Func::FormatTotal11(1234567), "  1,234,567");
    EXPECT_EQ(Func::FormatTotal11(-1234), "     -1,234");
}

// ---- NextFieldValue ------------------------------------------------------------------------

TEST(NextFieldValue, NumbersAndCodesAfterTheLastRecord)
{
    Fixture fx;
    auto t = fx.open(customers());
    QVariant v;
    Func::NextFieldValue(t.get(), "TCD", v);
    // An empty table has no last code to count from, so a text field gives "?"; a number field
    // starts at 1. The number comes as a double although FNO is an integer field.
    EXPECT_EQ(v, QVariant(QString("?")));
    Func::NextFieldValue(t.get(), "FNO", v);
    EXPECT_EQ(v, QVariant(1.0));
    EXPECT_THROW(Func::NextFieldValue(t.get(), "NOPE", v), db::EDatabaseError);

    // The digits at the end are counted up and keep their width, growing if they must: "0099"
    // gives "0100", "999" gives "1000". A hyphen is no minus sign, so "A-5" becomes "A-6". Without
    // digits at the end the last character turns into "?", as in "ABC" to "AB?".
    struct Case {
        const char *last, *next;
    } cases[] = {
        {"0099", "0100"}, {"999", "1000"}, {"000", "001"}, {"0", "1"}, {"A0099", "A0100"}, {"AB99", "AB100"},
        {"A9", "A10"}, {"A-5", "A-6"}, {"ABC", "AB?"}, {"A1B", "A1?"}, {"00000000001", "00000000002"},
        {"A99999999999", "Error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last);
        // Each case has its own folder. Values once handed out are remembered, as the test with
        // two sessions shows, and would raise the results of later cases in a shared one.
        Fixture one;
        auto u = one.open(customers());
        add(*u, {QString::fromUtf8(c.last), "x", 1041, 1.0});
        u->First();
        Func::NextFieldValue(u.get(), "TCD", v);
        EXPECT_EQ(v.toString(), QString::fromUtf8(c.next));
        Func::NextFieldValue(u.get(), "FNO", v);
        EXPECT_EQ(v, QVariant(1042.0));
        EXPECT_EQ(u->FieldByName("TCD")->AsString(), QString::fromUtf8(c.last)); // on the last record
    }
}

TEST(NextFieldValue, TwoSessionsAskingAtOnceGetDifferentValues)
{
    Fixture fx;
    // The sessions are declared before the tables that use them by name, so the tables are
    // destroyed first.
    db::TSession pc1, pc2;
    pc1.SetSessionName("PC1");
    pc2.SetSessionName("PC2");
    auto first = fx.open(customers(), "PC1");
    auto second = fx.open(customers(), "PC2");
    add(*first, {"A0100", "x", 1041, 1.0});
    // The record was posted in the other session; second has to read it before it can count from
    // it.
    second->Refresh();

    QVariant a, b, again;
    Func::NextFieldValue(first.get(), "TCD", a);
    // The last record is still A0100, yet this gives A0102, because A0101 is already held for PC1
    // although nothing has been posted.
    Func::NextFieldValue(second.get(), "TCD", b);
    Func::NextFieldValue(first.get(), "TCD", again); // the same session keeps its value
    EXPECT_EQ(a.toString(), "A0101");
    EXPECT_EQ(b.toString(), "A0102");
    EXPECT_EQ(again.toString(), "A0101");

    Func::NextFieldValue(first.get(), "FNO", a);
    Func::NextFieldValue(second.get(), "FNO", b);
    EXPECT_EQ(a, QVariant(1042.0));
    EXPECT_EQ(b, QVariant(1043.0));

    // Once the first has posted its record, the next value follows both.
    add(*first, {"A0101", "x", 1042, 1.0});
    second->Refresh();
    Func::NextFieldValue(second.get(), "TCD", b);
    EXPECT_EQ(b.toString(), "A0102");
    Func::NextFieldValue(first.get(), "TCD", a);
    // The last record is A0101, but A0102 is held for PC2, so PC1 moves on to A0103.
    EXPECT_EQ(a.toString(), "A0103");
}

// ---- FindTableComponent, ReleaseRecordLock -------------------------------------------------

TEST(FindTableComponent, OwnersAndComponentsByExactName)
{
    Fixture fx;
    // Declared after fx, so datUri and the table it owns are destroyed before the folder.
    QObject datUri;
    datUri.setObjectName("DatUri");
    auto lines = fx.open(salesLines(), QString(), &datUri, "TUDM");
    lines.release(); // owned by datUri
    QObject kanFrm;
    kanFrm.setObjectName("KanFrm");
    // The lookup gives two lists of owners, datUri in the first and kanFrm in the second. The
    // KanFrm case shows that the second is searched as well: its message complains of the table,
    // not of the owner.
    Func::SetOwnerLookup({[&] { return QList<QObject *>{&datUri}; }, [&] { return QList<QObject *>{&kanFrm}; }});
    Notices notices;

    struct Case {
        const char *owner, *reference;
        bool found;
        const char *message;
    } cases[] = {
        {"DatUri", "TUDM", true, ""},
        {"MitFrm", "DatUri.TUDM", true, ""},
        {"DatUri", "datUri.TUDM", false, "FormName(Unit) Error!!"},
        {"DatUri", "DatJty.TUDM", false, "DataModuleName(Unit) Error!!"},
        {"DatUri", "TUDH", false, "TableName Error!!"},
        {"DatUri", "tudm", false, "TableName Error!!"},
        {"", "TUDM", false, "FormName(Unit) Error!!"},
        {"DatUri", "KanFrm.TUIchiran", false, "TableName Error!!"},
    };
    // A bare name is looked up in the given owner. "DatUri.TUDM" names its own owner, so it does
    // not matter that MitFrm does not exist. Case counts in both parts: "datUri" and "tudm" are
    // not found.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reference);
        notices.shown.clear();
        QObject *o = Func::FindTableComponent(c.owner, c.reference);
        EXPECT_EQ(o != nullptr, c.found);
        EXPECT_EQ(notices.shown.join(""), QString::fromUtf8(c.message));
    }
    // The lookup functions refer to local variables, so they have to be taken out before the test
    // returns.
    Func::SetOwnerLookup({});
}

TEST(ReleaseRecordLock, ReleasesAndReportsTheEngineCodes)
{
    Fixture fx;
    auto t = fx.open(customers());
    Notices notices;
    // Each of the three calls has nothing to release and returns false; the notice tells the
    // reasons apart: no record, no lock on the record, no open table.
    EXPECT_FALSE(Func::ReleaseRecordLock(t.get(), false));
    EXPECT_EQ(notices.shown.join(""), "カーソルがレコード上にありません。");
    add(*t, {"C1", "x", 1, 1.0});
    t->Edit();
    // Cancel ends the edit and its lock with it, so the release that follows finds the record
    // unlocked.
    t->Cancel();
    notices.shown.clear();
    EXPECT_FALSE(Func::ReleaseRecordLock(t.get(), false));
    EXPECT_EQ(notices.shown.join(""), "現在のレコードがロックされていません");
    t->Close();
    notices.shown.clear();
    EXPECT_FALSE(Func::ReleaseRecordLock(t.get(), true));
    EXPECT_EQ(notices.shown.join(""), "指定されたカーソルハンドルが無効か NULL です。");
}

// ---- CalcFormula and ApplyRepRule on table records -----------------------------------------

namespace {

// One slip with its header and two lines, owned by datUri as TUDH and TUDM so that formulas can
// name them. The lookup set in the constructor points to this object, so it must stay where it was
// built.
struct SalesSlip {
    Fixture fx;
    QObject datUri;
    std::unique_ptr<TTable> header, lines;
    SalesSlip()
    {
        datUri.setObjectName("DatUri");
        header = fx.open(salesHeaders(), QString(), &datUri, "TUDH");
        lines = fx.open(salesLines(), QString(), &datUri, "TUDM");
        add(*header, {1, QVariant()});
        // The line the formulas work on: QTY 3, UTK 33.5, KIN 100.5, FF1 10, FF3 4, DP3 1 and NOTE
        // "12.5". FF2 is left null so that a test can see whether anything was written. The second
        // line adds KIN 201 for the sums.
        add(*lines, {1, 1, "A0123-77", 3, 33.5, 100.5, 10, QVariant(), 4, 1, QVariant(), "12.5"});
        add(*lines, {2, 1, "B1", 1, 1, 201, 0, QVariant(), 0, 0, QVariant(), QVariant()});
        lines->First();
        Func::SetOwnerLookup({[this] { return QList<QObject *>{&datUri}; }, {}});
    }
    ~SalesSlip()
    {
        // The tables must go before datUri, which as their parent would delete them too; a QObject
        // that is deleted leaves its parent's list.
        header.reset();
        lines.reset();
        Func::SetOwnerLookup({});
    }
    QVariant line(const char *field) const { return lines->FieldByName(field)->Value(); }
};

} // namespace

TEST(CalcFormula, WorkedFormulasOnASalesLine)
{
    // Operators have no precedence. Outside parentheses the right part is worked out first: KIN -
    // FF1 - FF3 is 100.5 - (10 - 4) = 94.5, and KIN / QTY * 100 is 100.5 / 300 = 0.335. Inside
    // parentheses it goes from left to right: (QTY + 1 * 2) is (3 + 1) * 2 = 8. A division by 0
    // leaves the dividend, 100.5.
    struct Case {
        const char *formula;
        int mode;
        QVariant ff2; // FF2 of the first line afterwards (null: nothing written)
    } cases[] = {
        {"FF2 = QTY * UTK", 9, 100.5},
        {"FF2 = QTY * UTK", 1, 101.0},
        {"FF2 = QTY * UTK", 0, 100.0},
        {"FF2 = KIN - FF1 - FF3", 9, 94.5},
        {"FF2 = (KIN - FF1) - FF3", 9, 86.5},
        {"FF2 = KIN / QTY * 100", 9, 0.335},
        {"FF2 = QTY + 1 * 2", 9, 5.0},
        {"FF2 = (QTY + 1 * 2)", 9, 8.0},
        {"FF2 = KIN / 0", 9, 100.5},
        {"FF2 = 95", 9, 95.0},
        {"FF2 = QTY", 9, 3.0},
        {"FF2 = QTY * 1", 9, 3.0},
        {"if DP3 = 1 then FF2 = QTY * 95", 9, 285.0},
        {"if DP3 = 2 then FF2 = QTY * 95", 9, QVariant()},
        {"FF2 = KIN / (FF3 - FF1)", 9, -16.75},
        {"FF2 = 2.99999999995 * 1", 2, 3.0},
        {"FF2 = NOTE * 2", 9, 25.0},
        {"if DP3 = 1 then QTY * 95", 9, QVariant()},
        {"FF2 = -QTY", 9, QVariant()},
        {"FF2 = (QTY + 1", 9, QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        // A new slip for each case, because FF2 has to start out null for "nothing written" to
        // show.
        SalesSlip slip;
        Notices notices;
        Func::CalcFormula("DatUri", slip.lines.get(), QString::fromUtf8(c.formula), c.mode);
        const QVariant ff2 = slip.line("FF2");
        EXPECT_EQ(ff2.isNull(), c.ff2.isNull());
        if (!c.ff2.isNull()) {
            EXPECT_NEAR(ff2.toDouble(), c.ff2.toDouble(), 1e-9);
            EXPECT_EQ(slip.lines->State(), db::dsEdit); // edit, post, edit again
        }
    }
}

TEST(CalcFormula, TotalsIntoTheHeaderAndMessages)
{
    SalesSlip slip;
    Notices notices;
    // SUM(KIN) runs over both lines, 100.5 + 201 = 301.5, and the result goes into the header,
    // found as TUDH in DatUri.
    Func::CalcFormula("DatUri", slip.lines.get(), "TUDH.FF1 = SUM(KIN)", 9);
    EXPECT_DOUBLE_EQ(slip.header->FieldByName("FF1")->AsFloat(), 301.5);
    EXPECT_EQ(slip.lines->FieldByName("MID")->AsInteger(), 1); // back on its line

    Func::CalcFormula("DatUri", slip.lines.get(), "TUDH.FF1 = 0 - SUM(KIN)", 9);
    EXPECT_DOUBLE_EQ(slip.header->FieldByName("FF1")->AsFloat(), -301.5); // the sign stays

    // The 7 is a mark: neither an earlier total nor 0, so it shows whether the failing sum below
    // touched the field. That sum fails because "A0123-77" is no number.
    slip.header->Edit();
    slip.header->FieldByName("FF1")->SetAsFloat(7);
    slip.header->Post();
    Func::CalcFormula("DatUri", slip.lines.get(), "TUDH.FF1 = SUM(HCD)", 9); // a failing total writes nothing
    EXPECT_DOUBLE_EQ(slip.header->FieldByName("FF1")->AsFloat(), 7);

    notices.shown.clear();
    // A wrong formula and an unknown table are told to the user and write nothing; an unknown
    // field, further down, throws instead.
    Func::CalcFormula("DatUri", slip.lines.get(), "FF2 = (QTY + 1", 9);
    EXPECT_EQ(notices.shown, QStringList{"( ) の数が、違います!"});
    notices.shown.clear();
    Func::CalcFormula("DatUri", slip.lines.get(), "XXX.FF2 = 1", 9);
    EXPECT_EQ(notices.shown, QStringList{"TableName Error!!"});
    EXPECT_TRUE(slip.line("FF2").isNull());
    EXPECT_THROW(Func::CalcFormula("DatUri", slip.lines.get(), "FF2 = NOPE * 1", 9), db::EDatabaseError);
    EXPECT_TRUE(slip.line("FF2").isNull());
    // CalcFormulaMit takes a bare expression and returns its value, 100.5 / 3 = 33.5, instead of
    // writing to a field.
    EXPECT_DOUBLE_EQ(double(Func::CalcFormulaMit("MitFrm", slip.lines.get(), "KIN / QTY")), 33.5);
}

TEST(ApplyRepRule, WorkedRulesOnASalesLine)
{
    // The flag is needed beside the text: "FS1=" writes a blank and counts as written, while a
    // condition that fails also leaves FS1 blank but counts as not written.
    struct Case {
        const char *rule;
        const char *fs1;
        bool wrote;
    } cases[] = {
        {"FS1=特注", "特注", true},
        {"if QTY>2 then FS1=まとめ", "まとめ", true},
        {"if QTY<>3 then FS1=X", "", false},
        {"if Subxxx(HCD,1,5)=A0123 then FS1=A", "A", true},
        {"FS1=", "", true},
        {"if Sub(HCD,1,5)=A0123 then FS1=A", "", false},  // empty condition field: skipped
        {"if NOPE=1 then FS1=A", "", false},
        {"IF QTY>2 then FS1=X", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        SalesSlip slip;
        QString text;
        // The line has QTY 3, so QTY>2 holds and QTY<>3 does not. Subxxx(HCD,1,5) takes the first
        // five characters of "A0123-77", which is A0123. The word "if" is known in lower case
        // alone.
        EXPECT_EQ(Func::ApplyRepRule("DatUri", slip.lines.get(), QString::fromUtf8(c.rule), text), c.wrote);
        EXPECT_EQ(slip.line("FS1").toString(), QString::fromUtf8(c.fs1));
    }
}

TEST(ApplyRepRule, AFailingPostLeavesNoHalfWrittenRecord)
{
    Fixture fx;
    auto t = fx.open(customers());
    add(*t, {"A", "x", 1, 1.0});
    add(*t, {"B", "y", 2, 1.0});
    t->Locate("TCD", "B");
    QString text;
    // The rule would give record B the key of record A, so the post fails. The edit was the rule's
    // own, so it is dropped and the table goes back to browsing.
    EXPECT_FALSE(Func::ApplyRepRule("DatUri", t.get(), "TCD=A", text)); // key violation
    EXPECT_EQ(text, "");
    EXPECT_EQ(t->State(), db::dsBrowse);
    EXPECT_EQ(codes(*t), (QStringList{"A", "B"}));

    // An edit the caller had open keeps its own changes; the rule's value is taken back.
    t->Locate("TCD", "B");
    t->Edit();
    t->FieldByName("NAM")->SetAsString("z");
    // This time the edit was open before the call. The failed rule puts TCD back to "B" but must
    // keep the edit and the NAM typed into it, which are the caller's to post or cancel.
    EXPECT_FALSE(Func::ApplyRepRule("DatUri", t.get(), "TCD=A", text));
    EXPECT_EQ(t->State(), db::dsEdit);
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "B");
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), "z");
    t->Cancel();
}


// ---- SortTableByField, SortTableByTwoFields ------------------------------------------------

TEST(SortTableByField, MakesTheIndexAndKeepsThePlace)
{
    Fixture fx;
    auto t = fx.open(customers());
    add(*t, {"C1", "b", 3, 1.0});
    add(*t, {"C2", "a", 1, 2.0});
    add(*t, {"C3", "c", 2, 2.0});
    db::TQuery query;
    t->Locate("TCD", "C3");

    // The 0 asks for rising order: FNO 1, 2, 3 gives C2, C3, C1. The place "TCD" finds C3 again
    // after the table has been reordered.
    ASSERT_TRUE(Func::SortTableByField(t.get(), fx.folder.path(), "FNO", "IDX", "TCD", 0, &query));
    EXPECT_EQ(t->IndexName(), "IDX");
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C3");
    EXPECT_EQ(codes(*t), (QStringList{"C2", "C3", "C1"}));

    // The same index name now stands for another field, so the earlier IDX has to be replaced. The
    // 1 asks for falling order, c, b, a, and the field name is accepted in lower case.
    ASSERT_TRUE(Func::SortTableByField(t.get(), fx.folder.path(), "nam", "IDX", "LST", 1, &query));
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C2"); // last in the new order
    EXPECT_EQ(codes(*t), (QStringList{"C3", "C1", "C2"}));

    // C2 and C3 have the same KIN, 2.0, so NAM decides between them: "a" comes before "c".
    ASSERT_TRUE(Func::SortTableByTwoFields(t.get(), fx.folder.path(), "KIN", "NAM", "IDX", "TOP", &query));
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C1");
    EXPECT_EQ(codes(*t), (QStringList{"C1", "C2", "C3"}));
    EXPECT_FALSE(t->ControlsDisabled());
}

TEST(SortTableByField, RefusesForeignNamesAndReportsATableInUse)
{
    Fixture fx;
    auto t = fx.open(customers());
    add(*t, {"C1", "b", 3, 1.0});
    add(*t, {"C2", "a", 1, 2.0});
    db::TQuery query;
    Notices notices;

    // Names that are not the table's never reach a statement.
    EXPECT_FALSE(Func::SortTableByField(t.get(), fx.folder.path(), "FNO) ; DROP", "IDX", "TOP", 0, &query));
    EXPECT_FALSE(Func::SortTableByField(t.get(), fx.folder.path(), "NOPE", "IDX", "TOP", 0, &query));
    // The name of the index goes into the statement as well, so it is checked like the field
    // names.
    EXPECT_FALSE(Func::SortTableByField(t.get(), fx.folder.path(), "FNO", "IDX x", "TOP", 0, &query));
    EXPECT_FALSE(Func::SortTableByTwoFields(t.get(), fx.folder.path(), "FNO", "NOPE", "IDX", "TOP", &query));
    // Refused names give false without a word to the user; a notice is kept for the table in use,
    // which the user can do something about.
    EXPECT_TRUE(notices.shown.isEmpty());
    EXPECT_TRUE(t->Active());

    // Another session holds the table open: a warning, false, and the table as it was.
    db::TSession other;
    // The session gets its name before the table is opened, because the table finds its session by
    // that name.
    other.SetSessionName("Other");
    auto elsewhere = fx.open(customers(), "Other");
    t->Locate("TCD", "C2");
    EXPECT_FALSE(Func::SortTableByField(t.get(), fx.folder.path(), "FNO", "IDX", "TCD", 0, &query));
    EXPECT_EQ(notices.shown, QStringList{"他で同じﾃﾞｰﾀを使用中です。\rこの操作は出来ません!"});
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C2");
    // Still in key order: sorted by FNO, C2 with 1 would come before C1 with 3.
    EXPECT_EQ(codes(*t), (QStringList{"C1", "C2"}));
}
