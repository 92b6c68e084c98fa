// The defaults of a new partner or project, as registration and slip entry's quick
// registration give them.
#include "masters/NewMasterDefaults.h"

#include "core/data/DataFolderBuilder.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Sjis.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace zev;
using masters::PartnerKind;

namespace {

// Runs applyNewPartnerDefaults on a freshly appended record and compares the field values it
// leaves there. Each test first posts company fields and writes settings text, because those two,
// with built-in values behind them, feed the defaults. The company component stays open on its
// first record and is handed over by pointer, so setCompany and the defaults work on the same row.
// Nothing from newPartner is stored, which lets a test call it for several kinds in turn.
class NewMasterDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::buildDataFolder(dataFolder.path());
        db::TSession::AddAlias(QStringLiteral("ZEV"), dataFolder.path());
        company.SetDatabaseName("ZEV");
        company.SetTableName("q71jsadt.DB");
        company.Open();
        company.First();
    }
    void setCompany(const QString &field, const QVariant &value)
    {
        // The edit lands on the record First() made current in SetUp, so the company cursor must
        // not be moved in between. Posting ends the edit before the defaults read the record.
        company.Edit();
        company.FieldByName(field)->SetValue(value);
        company.Post();
    }
    ini::IniFile settings(const QString &text)
    {
        // replace() changes the string in place, so it needs a copy of the const argument.
        QString t = text;
        return ini::IniFile(program.write("Q7TorFrm.ini", sjis::encode(t.replace("\n", "\r\n"))));
    }
    // A new record of the kind's table with the code, filled with the defaults; the values asked.
    QStringList newPartner(PartnerKind kind, const QString &file, const ini::IniFile &s, const QStringList &fields)
    {
        db::TTable t;
        t.SetDatabaseName("ZEV");
        t.SetTableName(file);
        t.Open();
        t.Append();
        // The code goes in before the defaults run: the layout test expects STCD to come out as
        // the record's own code, "00007", for partners.
        t.FieldByName(masters::partnerCodeField(kind))->SetAsString("00007");
        masters::applyNewPartnerDefaults(t, kind, &company, s, QDate(2024, 2, 29));
        QStringList values;
        for (const QString &f : fields)
            values << t.FieldByName(f)->AsString();
        // The values are read before this, since Cancel discards the appended record. That also
        // keeps the reused code "00007" from colliding with an earlier call on the same table.
        t.Cancel();
        return values;
    }

    test::TempFolder dataFolder;
    test::TempFolder program;
    db::TTable company;
};

} // namespace

TEST_F(NewMasterDefaults, ClosingDayAndTaxClassComeFromTheCompanyOrTheSettings)
{
    struct Case {
        QVariant companySme;
        QVariant companyZkb;
        const char *settings;
        QStringList expected; // SME, ZKB, HSR1, SSU2, SKH, UTN, DP4
    };
    // With neither source the closing day is 99 and the tax class 2. The second row takes 20 and 1
    // from the company. In the third, the settings give 25 and 3, and also SKH 1, UTN 2 and DP4 0
    // instead of 0, 0 and 1.
    const Case cases[] = {
        {QVariant(), QVariant(), "", {"99", "2", "0", "0", "0", "0", "1"}},
        {20, 1, "", {"20", "1", "0", "0", "0", "0", "1"}},
        {QVariant(), QVariant(), "[登録ﾌｫｰﾑ]\n締日_Default=25\n税区分_Default=3\n集金_Default=1\n単価_Default=2\n伝票区分_Default=0\n",
         {"25", "3", "0", "0", "1", "2", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        // Null values are written as well: the third case needs the 20 and 1 posted by the second
        // to be gone.
        setCompany("SME", c.companySme);
        setCompany("ZKB", c.companyZkb);
        EXPECT_EQ(newPartner(PartnerKind::Customer, "q71tokdt.DB", settings(QString::fromUtf8(c.settings)),
                             {"SME", "ZKB", "HSR1", "SSU2", "SKH", "UTN", "DP4"}),
                  c.expected);
    }
}

TEST_F(NewMasterDefaults, EachKindTakesItsLayoutNumbersAndAYearBackClosingDate)
{
    // Every layout field gets a different number, so an expected value names its source. A
    // supplier's 5, 8, 9, 9 therefore means InpSirFN, SihMotFN and twice KSeiGokFN.
    for (const auto &[field, value] : std::vector<std::pair<QString, int>>{
             {"InpUriFN", 1}, {"SeiGokFN", 2}, {"SeiMeiFN", 3}, {"SeiMotFN", 4}, {"InpSirFN", 5}, {"SihGokFN", 6},
             {"SihMeiFN", 7}, {"SihMotFN", 8}, {"KSeiGokFN", 9}, {"KSeiMeiFN", 10}, {"KSeiMotFN", 11}})
        setCompany(field, value);
    const ini::IniFile s = settings("");
    const QStringList fields{"STCD", "SKD", "DenFN", "GokFN", "SeiFN", "MotFN"};
    // The given date is 2024/02/29; a year back has no such day, so the closing date falls to
    // 2023/02/28.
    EXPECT_EQ(newPartner(PartnerKind::Customer, "q71tokdt.DB", s, fields),
              (QStringList{"00007", "2023/02/28", "1", "2", "3", "4"}));
    EXPECT_EQ(newPartner(PartnerKind::Outsourcer, "q71gaidt.DB", s, fields),
              (QStringList{"00007", "2023/02/28", "5", "6", "7", "8"}));
    // A supplier's notices and ledger: the ones the notice issue picks for a supplier.
    EXPECT_EQ(newPartner(PartnerKind::Supplier, "q71sisdt.DB", s, fields),
              (QStringList{"00007", "2023/02/28", "5", "8", "9", "9"}));
    EXPECT_EQ(newPartner(PartnerKind::DeliveryPlace, "q71nhndt.DB", s, fields),
              (QStringList{"00007", "2023/02/28", "", "", "", ""})); // blank: the company's layouts
    // Projects share the delivery places' table but do take layouts, from the three KSei fields.
    // KTRD receives the given date itself, not the one a year back.
    EXPECT_EQ(newPartner(PartnerKind::Project, "q71nhndt.DB", s, {"DenFN", "GokFN", "SeiFN", "MotFN", "KTRD"}),
              (QStringList{"", "9", "10", "11", "2024/02/29"}));
}

TEST_F(NewMasterDefaults, FreeFieldDefaultsApplyOnlyWhenTheSectionIsOn)
{
    const QStringList fields{"FS1", "FS2", "FF1"};
    // FS1 has a default here, yet Custom=0 switches the whole section off and it stays empty.
    EXPECT_EQ(newPartner(PartnerKind::Customer, "q71tokdt.DB",
                         settings("[相手先_ﾌﾘｰ項目]\nCustom=0\nFS1_Default=A\n"), fields),
              (QStringList{"", "", ""}));
    // With the section on, FS2 still stays empty because FS2_Visible=0 suppresses its default B.
    // FS1 and FF1 have no Visible entry and are filled, so a missing entry counts as visible.
    EXPECT_EQ(newPartner(PartnerKind::Customer, "q71tokdt.DB",
                         settings("[相手先_ﾌﾘｰ項目]\nCustom=1\nFS1_Default=A\nFS2_Visible=0\nFS2_Default=B\nFF1_Default=1.5\n"),
                         fields),
              (QStringList{"A", "", "1.5"}));
}
