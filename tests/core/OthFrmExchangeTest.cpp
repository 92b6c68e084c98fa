/*
 * Plays the exchange of slips and master data between a client PC and the server over drive A. The
 * client writes its slips to a header file and a line file that carry its PC id in their names;
 * the server loads them and adds them to its own tables under new ids. In the other direction the
 * server writes unsent customers and products for a client and marks them in that client's CLT
 * field. One process plays both PCs by switching data folder and settings between forms, so the
 * order of the steps in each test matters.
 */
#include "OthFrmHarness.h"

#include "platform/db/TableFiles.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

#include <QFile>

using namespace zev;
using zev::test::OthFrmHarness;

namespace {

// Client 3 and the server, each with its own data folder, meeting on drive A.
class OthFrmExchange : public OthFrmHarness {
protected:
    void SetUp() override
    {
        OthFrmHarness::SetUp();
        client = makeDataFolder(QStringLiteral("client"));
        server = makeDataFolder(QStringLiteral("server"));
        QDir().mkpath(folder.file(QStringLiteral("disk")));
        disk = folder.file(QStringLiteral("disk"));
        // Drive A becomes a plain folder, so both PCs see the same disk and the tests can look
        // into it.
        sys::setDriveFolder(u'A', disk);
    }

    // Switches the PC being played. The old form is closed first, and data folder and settings are
    // in place before the new one opens, because the PC id is already evaluated at opening.
    TOthFrm &as(const QString &dataPath, const QString &pcId)
    {
        closeForm();
        useDataFolder(dataPath);
        const QString section = pcId == QStringLiteral("Server") ? QStringLiteral("分散Server") : QStringLiteral("分散Client");
        writeFile(QStringLiteral("Q7OthFrm.ini"), QStringLiteral("[その他ﾌｫｰﾑ]\nPCID=%1\n[%2]\nDefaultDrive=A\n"
                                                                 "Date_From=2026/01/01\nDate_To=2026/12/31\n")
                                                      .arg(pcId, section));
        return openForm();
    }

    // Five sales slips of client 3 with 3, 3, 2, 2 and 2 lines.
    void clientSlips()
    {
        // Twelve lines in total, six of them in the first two slips; the import tests count on
        // both numbers.
        const int lines[] = {3, 3, 2, 2, 2};
        int mid = 1;
        for (int i = 0; i < 5; ++i) {
            addRecord(client, "q72udhdt.DB",
                      {{"DID", i + 1}, {"DNO", 101 + i}, {"DTE", QStringLiteral("2026/05/0%1").arg(i + 1)},
                       {"TCD", QStringLiteral("T%1").arg(i + 1)}, {"DGK", 1000 * (i + 1)}});
            for (int l = 0; l < lines[i]; ++l)
                addRecord(client, "q72udmdt.DB", {{"DID", i + 1}, {"MID", mid++}, {"HCD", QStringLiteral("H%1").arg(l)}});
        }
        // Dated one day before Date_From, so this sixth slip must stay out of the file for the
        // server.
        addRecord(client, "q72udhdt.DB", {{"DID", 6}, {"DNO", 106}, {"DTE", "2025/12/31"}, {"TCD", "T6"}});
        addRecord(client, "q72udmdt.DB", {{"DID", 6}, {"MID", mid++}});
    }
    void sendFromClient()
    {
        clientSlips();
        TOthFrm &f = as(client, QStringLiteral("Client3"));
        EXPECT_EQ(f.PageControl1->ActivePage(), f.OthCli);
        EXPECT_EQ(f.Table1->RecordCount(), 5) << "the range of the settings";
        f.SpeedButton5->Click();
        EXPECT_TRUE(scripted->messages().empty()) << scripted->lastText().toStdString();
        closeForm();
    }
    TOthFrm &serverWithDisk()
    {
        // The server already has a slip with id 1040, so imported slips have to continue at 1041
        // instead of keeping the client's 1 to 5.
        addRecord(server, "q72udhdt.DB", {{"DID", 1040}, {"DNO", 7}, {"DTE", "2026/04/01"}, {"TCD", "S"}});
        TOthFrm &f = as(server, QStringLiteral("Server"));
        EXPECT_EQ(f.PageControl1->ActivePage(), f.OthSer);
        // Loads the client's two files into the form, which has to happen before SpeedButton8 can
        // import them.
        f.SpeedButton7->Click();
        return f;
    }
    QStringList serverSlips() { return rows(server, "q72udhdt.DB", {"DID", "DNO", "DTE", "TCD"}); }
    QStringList serverLines() { return rows(server, "q72udmdt.DB", {"DID", "HCD"}); }

    QString client, server, disk;
};

// Client ids 1 to 5 become 1041 to 1045, while number, date and customer come over unchanged.
const QStringList kImported = {"1040 7 2026/04/01 S",         "1041 101 2026/05/01 T1", "1042 102 2026/05/02 T2",
                               "1043 103 2026/05/03 T3", "1044 104 2026/05/04 T4", "1045 105 2026/05/05 T5"};

} // namespace

TEST_F(OthFrmExchange, ServerTakesTheClientsSlipsOnceWithNewIds)
{
    sendFromClient();
    EXPECT_TRUE(QFile::exists(disk + QStringLiteral("/UdhClient3.DB")));
    EXPECT_TRUE(QFile::exists(disk + QStringLiteral("/UdmClient3.DB")));

    TOthFrm &f = serverWithDisk();
    EXPECT_EQ(f.Table3->RecordCount(), 5);
    f.SpeedButton8->Click();
    EXPECT_TRUE(scripted->messages().empty()) << scripted->lastText().toStdString();
    EXPECT_EQ(serverSlips(), kImported);
    const QStringList lines = serverLines();
    // The lines follow their header's new id: the three lines of client slip 1 now belong to 1041.
    EXPECT_EQ(lines, (QStringList{"1041 H0", "1041 H1", "1041 H2", "1042 H0", "1042 H1", "1042 H2", "1043 H0", "1043 H1",
                                  "1044 H0", "1044 H1", "1045 H0", "1045 H1"}));
    // A set drops duplicates, so 12 entries for 12 lines prove the ids distinct. A line without an
    // id would appear as an empty string, which is checked separately.
    QSet<QString> mids;
    for (const QString &mid : rows(server, "q72udmdt.DB", {"MID"}))
        mids.insert(mid);
    EXPECT_EQ(mids.size(), 12) << "every imported line has an id of its own";
    EXPECT_FALSE(mids.contains(QString()));

    f.SpeedButton8->Click();
    EXPECT_EQ(serverSlips(), kImported) << "a second import adds nothing";
    EXPECT_EQ(serverLines(), lines);
}

TEST_F(OthFrmExchange, AFailingSlipIsRolledBackAndARerunCompletes)
{
    sendFromClient();
    TOthFrm &f = serverWithDisk();
    // Makes the import fail at the third slip; 0 switches this off again.
    f.FailImportAtSlip = 3;
    f.SpeedButton8->Click();
    EXPECT_TRUE(scripted->lastText().contains(QStringLiteral("2026/05/03"))) << scripted->lastText().toStdString();
    EXPECT_TRUE(scripted->lastText().contains(QStringLiteral("T3")));
    EXPECT_TRUE(scripted->lastText().contains(QStringLiteral("103")));
    // The server's own slip plus the two imported before the failure, with 3 + 3 = 6 lines.
    // Nothing of the third slip is left.
    EXPECT_EQ(serverSlips(), kImported.mid(0, 3));
    EXPECT_EQ(serverLines().size(), 6);

    f.FailImportAtSlip = 0;
    // The rerun adds only the three slips still missing. They get 1043 to 1045, so the failed try
    // used up no id.
    f.SpeedButton8->Click();
    EXPECT_EQ(serverSlips(), kImported);
    EXPECT_EQ(serverLines().size(), 12);
}

TEST_F(OthFrmExchange, MastersGoOnceToTheClientAndAreMarkedOnlyWhenWritten)
{
    // C1 has not gone to client 3 yet, while C2 carries its mark already and must not be sent
    // again.
    addRecord(server, "q71tokdt.DB", {{"TCD", "C1"}, {"NAM", "新しい名前"}});
    addRecord(server, "q71tokdt.DB", {{"TCD", "C2"}, {"NAM", "送付済み"}, {"CLT3", "*"}});
    addRecord(server, "q71shndt.DB", {{"HCD", "P1"}, {"NAM", "商品1"}});
    addRecord(client, "q71tokdt.DB", {{"TCD", "C1"}, {"NAM", "旧い名前"}});
    addRecord(client, "q71tokdt.DB", {{"TCD", "C9"}, {"NAM", "ｸﾗｲｱﾝﾄだけ"}});
    TOthFrm &f = as(server, QStringLiteral("Server"));
    f.SpeedButton11->Click();
    EXPECT_EQ(scripted->lastText(), QStringLiteral("ｸﾗｲｱﾝﾄ番号が、ありません!"));

    // An empty file is enough here, since the server learns the client number from the file's
    // name. The temporary QFile closes it at the end of the statement.
    QFile(disk + QStringLiteral("/UdhClient3.DB")).open(QIODevice::WriteOnly);
    scripted->clear();
    f.SpeedButton11->Click();
    EXPECT_TRUE(scripted->messages().empty()) << scripted->lastText().toStdString();
    EXPECT_EQ(rowsOfCopy(disk + QStringLiteral("/TokClient3.DB"), {"TCD"}), QStringList{"C1"});
    EXPECT_EQ(rowsOfCopy(disk + QStringLiteral("/ShnClient3.DB"), {"HCD"}), QStringList{"P1"});
    // Fields are joined by a blank, so "C1 * " means CLT3 is marked and CLT2 is empty.
    EXPECT_EQ(rows(server, "q71tokdt.DB", {"TCD", "CLT3", "CLT2"}), (QStringList{"C1 * ", "C2 * "}));
    EXPECT_EQ(rows(server, "q71shndt.DB", {"HCD", "CLT3"}), QStringList{"P1 *"});

    // The client takes them: a customer of the same code is overwritten, a new one added.
    as(client, QStringLiteral("Client3")).SpeedButton6->Click();
    EXPECT_TRUE(scripted->messages().empty()) << scripted->lastText().toStdString();
    // C2 does not arrive because it was already marked as sent, and C9, known only to the client,
    // is kept.
    EXPECT_EQ(rows(client, "q71tokdt.DB", {"TCD", "NAM"}), (QStringList{"C1 新しい名前", "C9 ｸﾗｲｱﾝﾄだけ"}));
    EXPECT_EQ(rows(client, "q71shndt.DB", {"HCD", "NAM"}), QStringList{"P1 商品1"});

    // A copy that fails marks nothing.
    addRecord(server, "q71tokdt.DB", {{"TCD", "C3"}});
    // A folder with the file's name makes writing the copy fail. The file from the first run has
    // to go before the folder can take its name.
    QFile::remove(disk + QStringLiteral("/TokClient3.DB"));
    QDir(disk).mkdir(QStringLiteral("TokClient3.DB"));
    as(server, QStringLiteral("Server")).SpeedButton11->Click();
    EXPECT_TRUE(scripted->lastText().contains(QStringLiteral("TokClient3.DB"))) << scripted->lastText().toStdString();
    // C3 has no mark, so the next successful run will still pick it up.
    EXPECT_EQ(rows(server, "q71tokdt.DB", {"TCD", "CLT3"}), (QStringList{"C1 *", "C2 *", "C3 "}));
}

TEST_F(OthFrmExchange, ServerMarksEveryMasterSentWithoutAQuestion)
{
    addRecord(server, "q71tokdt.DB", {{"TCD", "C1"}});
    // Starts with one mark already set, which must still be there after the others are added.
    addRecord(server, "q71shndt.DB", {{"HCD", "P1"}, {"CLT2", "*"}});
    as(server, QStringLiteral("Server")).SpeedButton9->Click();
    EXPECT_TRUE(scripted->messages().empty());
    EXPECT_EQ(rows(server, "q71tokdt.DB", {"CLT1", "CLT3", "CLT10"}), QStringList{"* * *"});
    EXPECT_EQ(rows(server, "q71shndt.DB", {"CLT1", "CLT2", "CLT10"}), QStringList{"* * *"});
}

TEST_F(OthFrmExchange, HeadersWithoutTheirLinesShowNothing)
{
    clientSlips();
    // Only the header file is put on the disk. Without the matching line file the server must not
    // open the slips, and it stays silent about it.
    db::copyTableFile(client + QStringLiteral("/q72udhdt.DB"), disk + QStringLiteral("/UdhClient2.DB"));
    TOthFrm &f = as(server, QStringLiteral("Server"));
    f.SpeedButton7->Click();
    EXPECT_FALSE(f.Table3->Active());
    EXPECT_TRUE(scripted->messages().empty());
}

TEST_F(OthFrmExchange, AnUnknownPcIdIsReportedAndTheButtonsRefuse)
{
    clientSlips();
    // The unknown id is reported as soon as the form opens. After clear(), the second message can
    // only come from the button, which must leave the disk empty.
    TOthFrm &f = as(client, QStringLiteral("Client11"));
    EXPECT_TRUE(scripted->lastText().contains(QStringLiteral("Client11")));
    scripted->clear();
    f.SpeedButton5->Click();
    EXPECT_TRUE(scripted->lastText().contains(QStringLiteral("Client11")));
    EXPECT_TRUE(QDir(disk).entryList(QDir::Files).isEmpty());
}

TEST_F(OthFrmExchange, ClientRangeTakesCodesThatBeginWithTheUpperCode)
{
    // The settings written by as() limit only the dates, so the form's own code limits apply.
    // "ZZZZZZ99" sorts after "ZZZZZZ" but begins with it and is taken; the kana code lies beyond
    // and is not.
    int did = 0;
    for (const char *code : {"A1", "ZZZZZZ", "ZZZZZZ99", "ｱｲｳ"})
        addRecord(client, "q72udhdt.DB", {{"DID", ++did}, {"DNO", did}, {"DTE", "2026/05/01"}, {"TCD", QString::fromUtf8(code)}});
    // Date and code of this slip are within the range; it is left out because of its number
    // 1000000.
    addRecord(client, "q72udhdt.DB", {{"DID", ++did}, {"DNO", 1000000}, {"DTE", "2026/05/01"}, {"TCD", "A2"}});
    TOthFrm &f = as(client, QStringLiteral("Client3"));
    QStringList codes;
    for (f.Table1->First(); !f.Table1->Eof(); f.Table1->Next())
        codes << f.Table1->FieldByName(QStringLiteral("TCD"))->AsString();
    EXPECT_EQ(codes, (QStringList{"A1", "ZZZZZZ", "ZZZZZZ99"}));
}

TEST_F(OthFrmExchange, NothingUnsentWritesNoMasterFile)
{
    // The only customer is already marked for client 4, so no customer file may appear, while the
    // unmarked product is still sent and marked.
    addRecord(server, "q71tokdt.DB", {{"TCD", "C1"}, {"CLT4", "*"}});
    addRecord(server, "q71shndt.DB", {{"HCD", "P1"}});
    QFile(disk + QStringLiteral("/UdhClient4.DB")).open(QIODevice::WriteOnly);
    as(server, QStringLiteral("Server")).SpeedButton11->Click();
    EXPECT_FALSE(QFile::exists(disk + QStringLiteral("/TokClient4.DB")));
    EXPECT_EQ(rowsOfCopy(disk + QStringLiteral("/ShnClient4.DB"), {"HCD"}), QStringList{"P1"});
    EXPECT_EQ(rows(server, "q71shndt.DB", {"CLT4", "CLT3"}), QStringList{"* "});
}
