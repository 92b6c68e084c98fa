#include "platform/db/SqliteConnection.h"
#include <gtest/gtest.h>

using namespace zev::db;

namespace {

struct Column {
    const char *sql; // one column from the bound value
    QVariant value;
};

// A column read into a value that held something else comes out exactly as column() reads it,
// and a text someone else still holds never changes under them.
TEST(SqliteStatement, ReadColumnIntoAnyHeldValueEqualsColumn)
{
    const QString text = QStringLiteral("SELECT CAST(? AS TEXT)");
    const Column columns[] = {
        {"SELECT ?", QVariant(qint64(42))},
        {"SELECT ?", QVariant(1.5)},
        {"SELECT ?", QVariant()},
        {"SELECT ?", QVariant(QByteArray("\x00\x01", 2))},
        {"SELECT ?", QVariant(QStringLiteral("K000000001"))},
        {"SELECT ?", QVariant(QStringLiteral("得意先名ｶﾅ１"))},
        {"SELECT ?", QVariant(QStringLiteral("𠮷野家"))},
        {"SELECT CAST(? AS TEXT)", QVariant(QByteArray(""))},
        {"SELECT CAST(? AS TEXT)", QVariant(QByteArray("\xEF\xBB\xBF" "A"))},  // byte-order mark
        {"SELECT CAST(? AS TEXT)", QVariant(QByteArray("A\xFF" "B"))},         // not UTF-8
        {"SELECT CAST(? AS TEXT)", QVariant(QByteArray("A\xE5\x8F"))},         // cut off
        {"SELECT CAST(? AS TEXT)", QVariant(QByteArray("\xC0\xAF"))},          // overlong
        {"SELECT CAST(? AS TEXT)", QVariant(QByteArray("\xED\xA0\x80"))},      // a surrogate
        {"SELECT CAST(? AS TEXT)", QVariant(QByteArray("\xF4\x90\x80\x80"))},  // past U+10FFFF
    };
    sqlite3 *db = sqlite::openDatabase(QStringLiteral(":memory:"), true);
    for (const Column &c : columns) {
        SCOPED_TRACE(std::string(c.sql) + " " + c.value.toByteArray().toHex().toStdString());
        sqlite::Statement st(db, QString::fromLatin1(c.sql), QStringLiteral(":memory:"));
        st.bind(1, c.value);
        ASSERT_TRUE(st.step());
        const QVariant expected = st.column(0);
        // What the value held before: nothing, numbers, an unshared text longer or shorter
        // than the column, and a text someone else still holds.
        const QString shared = QStringLiteral("a text that another record still shows");
        auto before = [&](int k) {
            switch (k) {
            case 0: return QVariant();
            case 1: return QVariant(qint64(7));
            case 2: return QVariant(2.5);
            case 3: return QVariant(QString::fromLatin1("an unshared text longer than any value above"));
            case 4: return QVariant(QString::fromLatin1("x"));
            default: return QVariant(shared);
            }
        };
        for (int k = 0; k < 6; ++k) {
            QVariant into = before(k);
            st.readColumn(0, into);
            EXPECT_EQ(into.typeId(), expected.typeId()) << k;
            EXPECT_EQ(into, expected) << k;
        }
        EXPECT_EQ(shared, QStringLiteral("a text that another record still shows"));
    }
    sqlite::close(db);
}

} // namespace
