// The office's server shut down while a clerk types on a page that keeps a record in edit, on
// every such page of the program: the clerk is told once per action, can leave the field (Esc),
// the page (another tab) and the window (終了) while the server is down and after it is back,
// the screen shows what the server holds, and nothing the clerk did not see stored is stored.
// The whole program runs from its menu on the shipped settings, over the demo firm on a server
// of the test's own, shut down "fast" and "immediate" by turns.
#include "app/StartUp.h"
#include "core/ModuleRoutes.h"
#include "core/UMenFrm.h"
#include "core/data/DataFolderBuilder.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SystemFolder.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UForm.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "closing/ClerkInput.h"
#include "support/PgCluster.h"
#include "support/TempFolder.h"
#include "tools/DemoHistory.h"
#include "tools/DemoOpenItems.h"
#include "tools/DemoPayments.h"
#include "workstations/OwnServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <functional>

using namespace zev;
using namespace zev::test;

// Texts in failures as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QString kSchema = QStringLiteral("pages");
const QString kLost = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰとの接続が切れ");

// A page of a window that keeps a record in edit, and what the clerk types there.
struct EditedPage {
    const char *name;   // as the clerk calls it
    const char *window; // the window's name, as the menu opens it
    int billingType;    // the menu's invoice type the window is opened with
    const char *tab;    // the page's tab (its name)
    const char *field;  // the field of the record typed into
    const char *typed;  // what is typed
    const char *grid = nullptr; // the grid whose cell is typed into (none: the field's edit)
};

const EditedPage kPages[] = {
    {"受注: 備考", "InpFrm", 1, "InpJty", "BIK", "停止中の備考"},
    {"売上: 備考", "InpFrm", 1, "InpUri", "BIK", "停止中の備考"},
    {"仕入: 備考", "InpFrm", 1, "InpSir", "BIK", "停止中の備考"},
    {"生産: 備考", "InpFrm", 1, "InpSsn", "BIK", "停止中の備考"},
    {"見積: 備考", "MitFrm", 1, "MitMit", "BIK", "停止中の備考"},
    {"相手先: 名称", "TorFrm", 1, "TorTok", "NAM", "停止中商事"},
    {"商品: 名称", "TorFrm", 1, "TorShn", "NAM", "停止中の品"},
    {"自社: 名称", "TorFrm", 1, "TorJsa", "NAM", "停止中商会"},
    {"工事: 名称", "TorFrm", 1, "TorKoj", "NAM", "停止中の工事"},
    {"入金: 現金", "SeiFrm", 1, "SeiNkn", "GNK", "37913"},
    {"工事別入金: 現金", "SeiFrm", 1, "SeiKnk", "GNK", "37913"},
    {"出金: 現金", "SihFrm", 1, "SihSkn", "GNK", "37913"},
    {"入金・請求: 入金額", "SeiFrm2", 2, "Sei2NkSk", "NKG", "37913"},
    // Records typed into in a grid: the lines of a slip, the registration's code lists.
    {"売上: 明細の数量", "InpFrm", 1, "InpUri", "QTY", "37913", "DBGrid2"},
    {"備考", "TorFrm", 1, "TorBik", "BIK", "停止中の備考", "DBGrid1"},
    {"金種", "TorFrm", 1, "TorTni", "KNS", "停止中の金種", "DBGrid6"},
    {"分類", "TorFrm", 1, "TorBun", "BUN", "停止中の分類", "DBGrid10"},
    {"地区分類", "TorFrm", 1, "TorCbu", "CBN", "停止中の地区", "DBGrid12"},
};

// A table file's rows on the server, read past the engine: field -> text by record id.
class Store {
public:
    explicit Store(const QString &conninfo) : conn_(PQconnectdb(conninfo.toUtf8().constData())) {}
    ~Store() { PQfinish(conn_); }
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Every row of the table, as field -> text, by record id; a table of the work schema is
    // looked for there.
    QMap<qint64, QMap<QString, QString>> rows(const QString &tableFile, QString *failure)
    {
        QMap<qint64, QMap<QString, QString>> out;
        for (const QString &schema : {kSchema, kSchema + QStringLiteral("_work")}) {
            PGresult *r = PQexec(conn_, QStringLiteral("SELECT * FROM \"%1\".\"%2\"").arg(schema, tableFile.toLower()).toUtf8().constData());
            const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
            if (ok) {
                const int id = PQfnumber(r, "zev_id");
                for (int i = 0; i < PQntuples(r); ++i) {
                    QMap<QString, QString> row;
                    for (int c = 0; c < PQnfields(r); ++c)
                        row.insert(QString::fromUtf8(PQfname(r, c)).toUpper(), QString::fromUtf8(PQgetvalue(r, i, c)));
                    out.insert(QByteArray(PQgetvalue(r, i, id)).toLongLong(), row);
                }
            }
            PQclear(r);
            if (ok)
                return out;
        }
        *failure = QString::fromUtf8(PQerrorMessage(conn_));
        return out;
    }

private:
    PGconn *conn_;
};

// What a data-aware edit shows, and a stored value, as one text: numbers without separators
// (blank is 0), texts trimmed.
QString comparable(const QString &text, bool number)
{
    if (!number)
        return text.trimmed();
    QString t = text.trimmed().remove(u',');
    return QString::number(t.isEmpty() ? 0.0 : t.toDouble(), 'f', 2);
}

bool numeric(const db::TField *f)
{
    switch (f->DataType()) {
    case db::TFieldType::ftSmallint:
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftCurrency:
    case db::TFieldType::ftAutoInc:
        return true;
    default:
        return false;
    }
}

// The field's text selected and typed over, as a clerk does after clicking it.
void typeOver(ui::TForm &form, QLineEdit *field, const QString &text)
{
    focusIn(form, field);
    field->selectAll();
    ui::testing::typeText(field, text);
}

bool textOrNumber(const db::TField *f)
{
    return numeric(f) || f->DataType() == db::TFieldType::ftString;
}

class ConnectionLostPages : public OwnServer<ConnectionLostPages> {
protected:
    static void SetUpTestSuite()
    {
        startServer(kSchema, [](const QString &data) {
            data::DataFolderOptions o;
            o.demo = true;
            o.layoutFolder = QStringLiteral(ZEV_DATA_DIR "/layouts");
            data::buildDataFolder(data, o);
            tools::addDemoPayments(data, QDate::currentDate());
            tools::settleDemoOpenItems(data);
            tools::addDemoHistory(data, QDate::currentDate());
            // A receipt of a construction site.
            db::TTable sites, receipts;
            sites.SetDatabaseName(data);
            sites.SetTableName(QStringLiteral("q71nhndt.DB"));
            sites.Open();
            receipts.SetDatabaseName(data);
            receipts.SetTableName(QStringLiteral("Knkndt.DB"));
            receipts.Open();
            receipts.Append();
            receipts.FieldByName(QStringLiteral("NNO"))->SetAsFloat(1);
            receipts.FieldByName(QStringLiteral("STCD"))->SetAsString(sites.FieldByName(QStringLiteral("STCD"))->AsString());
            receipts.FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(QDate::currentDate()));
            receipts.FieldByName(QStringLiteral("GNK"))->SetAsFloat(1000);
            receipts.FieldByName(QStringLiteral("NKK"))->SetAsFloat(1000);
            receipts.Post();
        });
    }

    void SetUp() override
    {
        OwnServer::SetUp();
        if (!serverReady())
            return;
        ASSERT_TRUE(program.copyFiles(QStringLiteral(ZEV_DATA_DIR), {QStringLiteral("*.ini"), QStringLiteral("*.INI")}));
        sys::setProgramFolder(program.path());
        sys::setSystemFolder(program.path());
        // The construction trade: its site receipts and projects are pages too.
        ini::IniFile(QStringLiteral("Q7InpFrm.ini")).WriteString(QStringLiteral("Type"), QStringLiteral("TypeNo"), QStringLiteral("4"));
        app::configureDataFolder(data);
        ASSERT_TRUE(app::createLongLivedObjects());
        ASSERT_TRUE(app::showMainMenu());
        started = true;
    }
    void TearDown() override
    {
        if (started)
            app::destroyLongLivedObjects();
        sys::setSystemFolder(QString());
        sys::setProgramFolder(QString());
    }

    // Opens the window from its menu button and runs the clerk's work in it; false when no
    // button opened it.
    bool openWindow(const EditedPage &p, const std::function<void(ui::TForm &)> &work)
    {
        ini::IniFile(QStringLiteral("Q7MenFrm.ini")).WriteInteger(QStringLiteral("NETDIR"), QStringLiteral("請求ﾀｲﾌﾟ"), p.billingType);
        for (int n = 1; n <= 20; ++n) {
            const menu::ModuleRoute *route = menu::findModuleRoute(MenFrm->ButtonEvent()[size_t(n)], p.billingType);
            if (!route || route->formName != QLatin1String(p.window))
                continue;
            bool opened = false;
            ui.onModal(route->formName, [&](ui::TForm &w) {
                opened = true;
                work(w);
            });
            MenFrm->CuteButtonClick(MenFrm->CuteButton[size_t(n)]);
            return opened;
        }
        return false;
    }

    // Messages shown since `from`; a message that names a table file or the server's address
    // fails the test.
    QStringList saidSince(size_t from)
    {
        static const QRegularExpression internal(QStringLiteral("q7\\d|\\.DB|\\.db|postgresql:|schema=|host=|ﾃｰﾌﾞﾙ:"),
                                                  QRegularExpression::CaseInsensitiveOption);
        QStringList out;
        for (size_t i = from; i < ui.messages().size(); ++i) {
            const QString &text = ui.messages()[i].text;
            EXPECT_FALSE(internal.match(text).hasMatch()) << "a message names what the clerk does not know: " << text.toStdString();
            out << text;
        }
        return out;
    }

    // One action of the clerk: what it said; more than one word of the lost connection, or any
    // word once the server is back and the loss was told, fails.
    QStringList act(const char *what, bool serverDown, const std::function<void()> &action)
    {
        SCOPED_TRACE(what);
        const size_t before = ui.messages().size();
        action();
        ui::testing::processEvents();
        const QStringList said = saidSince(before);
        const std::string all = said.join(QStringLiteral("\n---\n")).toStdString();
        if (serverDown) {
            EXPECT_LE(said.size(), 1) << what << ": " << all;
            for (const QString &s : said)
                EXPECT_TRUE(s.contains(kLost)) << what << ": " << s.toStdString();
        } else {
            EXPECT_TRUE(said.isEmpty()) << what << ": " << all;
        }
        return said;
    }

    // The page's data-aware edits of the record's data set, each with the value shown.
    static QList<ui::TDBEdit *> editsOf(QWidget *page, const db::TDataSet *ds)
    {
        QList<ui::TDBEdit *> out;
        for (ui::TDBEdit *e : page->findChildren<ui::TDBEdit *>())
            if (e->isVisibleTo(page) && e->DataSource() && e->DataSource()->DataSet() == ds && e->Field()
                && textOrNumber(e->Field()))
                out << e;
        return out;
    }

    // Every edit of the page, and the current row of every grid of the page over the record's
    // table, shows what the row holds (the row as stored).
    void expectShowsStored(QWidget *page, const db::TDataSet *ds, const QMap<QString, QString> &row, const char *when)
    {
        for (ui::TDBEdit *e : editsOf(page, ds)) {
            const bool n = numeric(e->Field());
            EXPECT_EQ(comparable(e->Text(), n), comparable(row.value(e->DataField().toUpper()), n))
                << when << ": " << e->objectName().toStdString() << " (" << e->DataField().toStdString() << ")";
        }
        for (ui::TDBGrid *g : page->findChildren<ui::TDBGrid *>()) {
            if (!g->isVisibleTo(page) || g->DataSet() != ds || !g->currentIndex().isValid())
                continue;
            for (int c = 0; c < g->ColumnCount(); ++c) {
                const db::TField *f = g->Column(c)->Field();
                if (!f || !textOrNumber(f))
                    continue;
                const bool n = numeric(f);
                const QString shown = g->model()->index(g->currentIndex().row(), c).data().toString();
                EXPECT_EQ(comparable(shown, n), comparable(row.value(f->FieldName().toUpper()), n))
                    << when << ": " << g->objectName().toStdString() << " (" << f->FieldName().toStdString() << ")";
            }
        }
    }

    QMap<qint64, QMap<QString, QString>> stored(const QString &table)
    {
        Store s(server->conninfo());
        QString failure;
        auto rows = s.rows(table, &failure);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return rows;
    }

    // The clerk types on the page, the server goes down as the value is entered, and the
    // clerk leaves the field, the page and the window, the server down all the while or back
    // before the first way out.
    void round(const EditedPage &p, PgCluster::ShutDown how, bool backBeforeWaysOut)
    {
        QString trouble, table;
        qint64 id = -1; // the record typed into after the server is back
        QMap<qint64, QMap<QString, QString>> before; // the table before the clerk typed
        bool left = false, down = false;
        const bool opened = openWindow(p, [&](ui::TForm &w) {
            auto *pages = w.findChild<ui::TPageControl *>(QStringLiteral("PageControl1"));
            ASSERT_TRUE(pages);
            ui::TTabSheet *sheet = nullptr;
            for (int i = 0; i < pages->PageCount(); ++i)
                if (pages->Page(i)->TabVisible() && pages->Page(i)->objectName() == QLatin1String(p.tab))
                    sheet = pages->Page(i);
            ASSERT_TRUE(sheet) << "no page " << p.tab;
            if (pages->ActivePage() != sheet)
                clickTab(pages, sheet);
            ASSERT_EQ(pages->ActivePage(), sheet);
            // Where the clerk types: the field's edit, or its cell in the grid.
            ui::TDBEdit *edit = nullptr;
            ui::TDBGrid *grid = p.grid ? sheet->findChild<ui::TDBGrid *>(QLatin1String(p.grid)) : nullptr;
            if (!p.grid) {
                for (ui::TDBEdit *e : sheet->findChildren<ui::TDBEdit *>())
                    if (e->isVisibleTo(sheet) && e->DataField().compare(QLatin1String(p.field), Qt::CaseInsensitive) == 0)
                        edit = e;
            }
            ASSERT_TRUE(edit || (grid && grid->FindColumn(QLatin1String(p.field)))) << "no field " << p.field;
            db::TDataSource *source = edit ? edit->DataSource() : grid->DataSource();
            db::TDataSet *ds = source->DataSet();
            const db::TField *typedField = ds->FieldByName(QLatin1String(p.field));
            const auto type = [&](const QString &text) {
                if (edit)
                    typeOver(w, edit, text);
                else
                    ui::testing::typeIntoGridCell(*grid, grid->FindColumn(QLatin1String(p.field))->Index(), text, false);
            };
            const auto enter = [&] { ui::testing::pressKey(QApplication::focusWidget(), Qt::Key_Return); };
            // The first record of the page's navigators (a slip's lines: those of its first slip).
            for (ui::TDBNavigator *n : w.findChildren<ui::TDBNavigator *>())
                if (n->isVisibleTo(sheet)) {
                    n->BtnClick(ui::TNavigateBtn::nbFirst);
                    ui::testing::processEvents();
                }
            // The record shown now (a grid's Enter may move on to the next).
            const auto current = [&] { return ds->PeekCurrentRecord() ? ds->PeekCurrentRecord()->id : -1; };
            ASSERT_GE(current(), 0) << "no record shown";
            table = dynamic_cast<db::TTable *>(ds) ? dynamic_cast<db::TTable *>(ds)->TableName() : QString();
            ASSERT_FALSE(table.isEmpty());
            before = stored(table);
            ASSERT_TRUE(before.contains(current())) << "the record shown is not stored";
            const size_t shownBefore = ui.messages().size();

            type(QString::fromUtf8(p.typed));
            ASSERT_TRUE(server->shutDown(&trouble, how)) << trouble.toStdString();
            down = true;
            // The loss told once, with what could not be stored in the clerk's words.
            const QStringList told = act("Enter", true, enter);
            EXPECT_EQ(told.size(), 1) << saidSince(shownBefore).join(u'\n').toStdString();
            EXPECT_TRUE(told.value(0).contains(QStringLiteral("「%1」で入力した内容は保存されていません")
                                                   .arg(pages->ActivePage()->Caption().remove(u' ').remove(QChar(0x3000)))))
                << told.value(0).toStdString();
            if (backBeforeWaysOut) {
                ASSERT_TRUE(server->startAgain(&trouble)) << trouble.toStdString();
                down = false;
            }

            act("Esc", down, [&] { ui::testing::pressKey(w, Qt::Key_Escape); });
            expectShowsStored(sheet, ds, (down ? before : stored(table)).value(current()), "after Esc");
            if (!down) {
                // The clerk goes on: what is typed now is stored and shown as stored.
                act("typed again", false, [&] {
                    type(QString::fromUtf8(p.typed));
                    id = current();
                    enter();
                    if (grid) {
                        // What was typed into a grid is stored as the focus leaves it.
                        for (QWidget *other : sheet->findChildren<QWidget *>())
                            if (other != grid && !grid->isAncestorOf(other) && other->isVisibleTo(sheet)
                                && other->focusPolicy() != Qt::NoFocus && other->isEnabled()) {
                                focusIn(w, other);
                                break;
                            }
                    }
                });
                const auto now = stored(table);
                EXPECT_EQ(comparable(now.value(id).value(QString::fromLatin1(p.field)), numeric(typedField)),
                          comparable(QString::fromUtf8(p.typed), numeric(typedField)));
                expectShowsStored(sheet, ds, now.value(current()), "typed again");
            }
            ui::TTabSheet *other = nullptr;
            for (int i = 0; i < pages->PageCount() && !other; ++i)
                if (pages->Page(i) != sheet && pages->Page(i)->TabVisible())
                    other = pages->Page(i);
            if (other) {
                act("another page", down, [&] { clickTab(pages, other); });
                EXPECT_EQ(pages->ActivePage(), other) << "the page was not left";
            }
            // 終了, or the window's close where the page shown has no 終了.
            QAbstractButton *quit = nullptr;
            for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("終了(&Q)") && b->isVisibleTo(&w))
                    quit = b;
            act("終了", down, [&] {
                if (quit)
                    click(quit);
                else
                    w.close();
            });
            left = !w.isVisible() || w.ModalResult() != ui::mrNone;
        });
        if (down) {
            ASSERT_TRUE(server->startAgain(&trouble)) << trouble.toStdString();
        }
        ASSERT_TRUE(opened) << "no menu button opens " << p.window;
        EXPECT_TRUE(left) << "the window could not be left";
        // Left whole: no error handler of the window stays on the tables that outlive it.
        for (const db::TTable *t : MenFrm->findChildren<db::TTable *>())
            EXPECT_TRUE(!t->OnEditError && !t->OnPostError) << t->objectName().toStdString() << " keeps the window's handler";
        if (table.isEmpty())
            return;
        // Nothing the clerk did not see stored: the value typed while the server was down is
        // nowhere, the one typed after it came back is in the record typed into then.
        const auto rows = stored(table);
        const QString typed = QString::fromUtf8(p.typed), field = QString::fromLatin1(p.field);
        const bool number = typed.at(0).isDigit();
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            const bool isTyped = comparable(it.value().value(field), number) == comparable(typed, number);
            if (it.key() == id)
                EXPECT_TRUE(isTyped) << "the record typed into holds " << it.value().value(field).toStdString();
            else
                EXPECT_FALSE(isTyped) << "record " << it.key() << " holds what was typed";
        }
        // Put back for the next round.
        if (id >= 0) {
            const QString was = before.value(id).value(field);
            server->sql(QStringLiteral("UPDATE \"%1\".\"%2\" SET \"%3\" = %4 WHERE zev_id = %5")
                            .arg(kSchema, table.toLower(), field, was.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(was))
                            .arg(id));
        }
    }

    TempFolder program;
    ui::testing::ScriptedUi ui;
    bool started = false;
};

} // namespace

TEST_F(ConnectionLostPages, EveryPageInEditIsLeftAndShowsWhatIsStored)
{
    int n = 0;
    for (const EditedPage &p : kPages) {
        // Each page meets both kinds of shut-down, one while the clerk leaves with the server
        // down, the other after it is back; the next page the other way round.
        const bool fastFirst = n++ % 2 == 0;
        for (const bool back : {false, true}) {
            const PgCluster::ShutDown how = fastFirst != back ? PgCluster::ShutDown::Fast : PgCluster::ShutDown::Immediate;
            SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                             .arg(QString::fromUtf8(p.name), how == PgCluster::ShutDown::Fast ? QStringLiteral("fast") : QStringLiteral("immediate"),
                                  back ? QStringLiteral("left after the server is back") : QStringLiteral("left while it is down"))
                             .toStdString());
            round(p, how, back);
        }
    }
}
