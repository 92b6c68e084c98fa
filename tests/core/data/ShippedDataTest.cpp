// What ships in data/ must let every built screen do its job on a new data folder: each layout
// number the new firm's company record or a shipped settings file names has its layout, each
// picker and grid section a screen reads is there with titled columns, label sheets run, and
// the demo firm has one name everywhere.
#include "core/data/DemoFirm.h"
#include "core/data/LayoutFiles.h"
#include "platform/ini/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace zev;

namespace {

const QDate kShippedToday(2026, 12, 14);

QString dataFile(const QString &name) { return QStringLiteral(ZEV_DATA_DIR "/") + name; }

bool layoutShips(int number)
{
    return QFileInfo::exists(QStringLiteral(ZEV_LAYOUTS "/%1.lay").arg(number, 4, 10, QLatin1Char('0')));
}

// The layout-number fields the built screens print with, and the offsets they add for
// variants (partner kind, product or material, carrier, slip kind, sheet mode).
const struct {
    const char *field;
    std::vector<int> offsets;
} kPrintedLayouts[] = {
    {"InpUriFN", {0}},          {"InpSirFN", {0, 1}},       {"InpSsnFN", {0, 1, 2, 3}}, {"Yobi9FN", {0}},
    {"MitDenFN", {0}},          {"MitIchFN", {0}},          {"AteOkrFN", {0, 1, 2, 3}}, {"AteHgkFN", {0}},
    {"AteHutFN", {0}},          {"AteLblFN", {0, 1}},       {"Yobi2FN", {0}},           {"Yobi11FN", {0, 1, 2, 3}},
    {"Yobi12FN", {0}},          {"TorTokFN", {0, 1, 2, 3}}, {"TorShnFN", {0, 1}},       {"Yobi13FN", {0}},
    {"Yobi14FN", {0}},          {"Yobi15FN", {0}},          {"KkrIchFN", {0}},          {"KkrLblFN", {0}},
    {"KkyIchFN", {0}},          {"KkyLblFN", {0}},          {"DaiSykFN", {0}},          {"DaiMeiFN", {0}},
    {"KanJtyFN", {0, 1, 2, 3}}, {"KanUriFN", {0, 1, 2, 3, 4, 5}}, {"KanSirFN", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {"ZakIchFN", {0}},          {"Yobi3FN", {0}},           {"Yobi10FN", {0}},
    {"KanSsnFN", {0}},          {"Yobi16FN", {0}},          {"Yobi1FN", {0}},           {"Yobi8FN", {0}},
    {"KanUhkFN", {0, 1}},       {"ZakNskFN", {0, 1, 2}},    {"Yobi6FN", {0}},           {"Yobi7FN", {0}},
    {"Yobi4FN", {0}},
};

// Documents of screens that are still being built (billing, payments, reports, stock,
// project billing, reconciliation): their layouts ship with their screens, and each moves
// into the table above then.
const char *const kLayoutsOfScreensToCome[] = {
    "SeiGokFN",  "SeiMeiFN",  "SeiMotFN",  "SeiIchFN", "SeiSnkFN", "SihGokFN", "SihMeiFN", "SihMotFN",
    "SihIchFN",  "SihSskFN",  "KanShkFN",
    "KSeiGokFN", "KSeiMeiFN", "KSeiMotFN", "KSeiIchFN", "KSeiSnkFN",
    "Yobi5FN",
    "Yobi17FN",  "Yobi18FN",  "Yobi19FN",  "Yobi20FN"};

int companyNumber(const data::DemoRow &company, const QString &field)
{
    for (const auto &[name, value] : company)
        if (name == field)
            return value.toInt();
    return -1;
}

} // namespace

TEST(ShippedData, EveryLayoutTheCompanyRecordPrintsWithShips)
{
    const data::DemoRow company = data::newCompanyRecord(kShippedToday);
    QSet<QString> known;
    for (const auto &p : kPrintedLayouts) {
        const QString field = QString::fromLatin1(p.field);
        known.insert(field);
        const int base = companyNumber(company, field);
        ASSERT_GT(base, 0) << p.field;
        for (int offset : p.offsets)
            EXPECT_TRUE(layoutShips(base + offset)) << p.field << " + " << offset << " = " << base + offset;
    }
    for (const char *f : kLayoutsOfScreensToCome)
        known.insert(QString::fromLatin1(f));
    // A new layout field of the record belongs to one of the two lists.
    for (const auto &[name, value] : company) {
        if (name.endsWith(QLatin1String("FN"))) {
            EXPECT_TRUE(known.contains(name)) << name.toStdString() << " is in neither list";
        }
    }
}

TEST(ShippedData, EveryLayoutNumberOfTheSettingsFilesShips)
{
    // Keys that hold a layout number ("売伝印刷2FNO=11"), in every shipped settings file.
    const QRegularExpression key(QStringLiteral("FNO$"), QRegularExpression::CaseInsensitiveOption);
    int seen = 0;
    for (const QString &file : QDir(QStringLiteral(ZEV_DATA_DIR)).entryList({"*.ini", "*.INI"})) {
        const ini::IniFile settings(dataFile(file));
        for (const QString &section : settings.ReadSections())
            for (const QString &k : settings.ReadSection(section)) {
                if (!key.match(k).hasMatch())
                    continue;
                const int number = settings.ReadInteger(section, k, 0);
                ++seen;
                EXPECT_TRUE(number <= 0 || layoutShips(number)) << file.toStdString() << " [" << section.toStdString()
                                                                 << "] " << k.toStdString() << "=" << number;
            }
    }
    EXPECT_GT(seen, 0);
}

TEST(ShippedData, EveryShippedLayoutReadsAndCarriesItsFileNumber)
{
    const QDir dir(QStringLiteral(ZEV_LAYOUTS));
    for (const QString &f : dir.entryList({"*.lay"})) {
        const data::LayoutText layout = data::readLayoutFile(dir.filePath(f));
        EXPECT_EQ(layout.fno, QFileInfo(f).baseName().toInt()) << f.toStdString();
        EXPECT_FALSE(layout.items.empty()) << f.toStdString();
    }
}

// A fixed item prints the text of its TBL column; a text left in FLD prints nothing.
TEST(ShippedData, FixedItemsHoldTheirTextInTheTableColumn)
{
    const QDir dir(QStringLiteral(ZEV_LAYOUTS));
    for (const QString &f : dir.entryList({"*.lay"})) {
        const data::LayoutText layout = data::readLayoutFile(dir.filePath(f));
        const auto column = [&](const QStringList &item, const char *name) {
            const qsizetype i = layout.itemFields.indexOf(QLatin1String(name));
            return i >= 0 && i < item.size() ? item[i] : QString();
        };
        for (const QStringList &item : layout.items) {
            if (column(item, "ATR") != QLatin1String("*") || !column(item, "DSY").startsWith(u'1'))
                continue;
            EXPECT_FALSE(!column(item, "FLD").isEmpty() && column(item, "TBL").isEmpty())
                << f.toStdString() << " item " << column(item, "DNO").toStdString();
        }
    }
}

TEST(ShippedData, EveryPickerAndGridSectionHasTitledColumns)
{
    // The sections the screens lay their pickers, lists and grids out from (grids with columns
    // of their own, such as the estimate list and the project ledger, are not among them).
    const struct {
        const char *file;
        const char *section;
    } sections[] = {
        {"Q7InpFrm.ini", "受注_明細"},       {"Q7InpFrm.ini", "売上_明細"},       {"Q7InpFrm.ini", "仕入_明細"},
        {"Q7InpFrm.ini", "生産_明細"},       {"Q7InpFrm.ini", "商品検索GridSet"}, {"Q7InpFrm.ini", "J商品検索GridSet"},
        {"Q7InpFrm.ini", "U商品検索GridSet"}, {"Q7InpFrm.ini", "受注検索GridSet"}, {"Q7InpFrm.ini", "単価検索GridSet"},
        {"Q7MitFrm.ini", "見積_明細"},       {"Q7TorFrm.ini", "商品一覧入力"},
        {"Q7TorFrm.ini", "工事明細"},        {"Q7TorFrm.ini", "顧客管理一覧"},    {"KkyFrm.ini", "顧客Grid"},
        {"Q7AteFrm.ini", "売上伝票"},        {"Q7AteFrm.ini", "出荷先"},          {"Q7AteFrm.ini", "得意先"},
        {"Q7AteFrm.ini", "外注先"},          {"Q7AteFrm.ini", "仕入先"},          {"Q7AteFrm.ini", "出荷一覧"},
        {"Q7SeiFrm.ini", "売掛一覧"},         {"Q7SeiFrm.ini", "売上粗利"},
    };
    for (const auto &s : sections) {
        const ini::IniFile settings(dataFile(QString::fromUtf8(s.file)));
        const QString section = QString::fromUtf8(s.section);
        const std::string where = std::string(s.file) + " [" + s.section + "]";
        const int count = settings.ReadInteger(section, QStringLiteral("FieldCount"), 0);
        EXPECT_GT(count, 0) << where;
        for (int n = 0; n < count; ++n) {
            const QString k = QString::number(n);
            EXPECT_FALSE(settings.ReadString(section, k + QStringLiteral("_Field"), {}).isEmpty()) << where << " " << n;
            EXPECT_FALSE(settings.ReadString(section, k + QStringLiteral("_Caption"), {}).isEmpty()) << where << " " << n;
            EXPECT_GT(settings.ReadInteger(section, k + QStringLiteral("_Width"), 0), 0) << where << " " << n;
        }
    }
}

TEST(ShippedData, LabelSectionsRunSheets)
{
    const struct {
        const char *file;
        const char *section;
    } sections[] = {{"Q7TorFrm.ini", "商品ﾗﾍﾞﾙ印刷"}, {"Q7TorFrm.ini", "PrtSec"}, {"KkyFrm.ini", "顧客ﾗﾍﾞﾙ印刷"}};
    for (const auto &s : sections) {
        const ini::IniFile settings(dataFile(QString::fromUtf8(s.file)));
        const QString section = QString::fromUtf8(s.section);
        const std::string where = std::string(s.file) + " [" + s.section + "]";
        EXPECT_EQ(settings.ReadInteger(section, QStringLiteral("PType"), 0), 1) << where;
        EXPECT_GE(settings.ReadInteger(section, QStringLiteral("ﾗﾍﾞﾙ列数"), 0), 1) << where;
        EXPECT_GE(settings.ReadInteger(section, QStringLiteral("ﾗﾍﾞﾙ行数"), 0), 1) << where;
        EXPECT_GT(settings.ReadFloat(section, QStringLiteral("ﾗﾍﾞﾙXﾋﾟｯﾁ"), 0), 0) << where;
        EXPECT_GT(settings.ReadFloat(section, QStringLiteral("ﾗﾍﾞﾙYﾋﾟｯﾁ"), 0), 0) << where;
    }
}

TEST(ShippedData, TheDemoFirmHasOneName)
{
    QString name;
    for (const auto &[field, value] : data::demoCompanyDetails())
        if (field == QLatin1String("NAM"))
            name = value.toString();
    ASSERT_FALSE(name.isEmpty());
    for (const char *file : {"Q7MenFrm.ini", "Q7MenORG.ini"}) {
        const ini::IniFile menu(dataFile(QString::fromLatin1(file)));
        QString caption = menu.ReadString(QStringLiteral("Menu_Display"), QStringLiteral("Client_Caption"), {});
        caption.remove(QLatin1Char('\''));
        EXPECT_EQ(caption, name) << file;
    }
}
