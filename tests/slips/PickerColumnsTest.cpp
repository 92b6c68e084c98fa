// The columns of slip entry's pickers from their settings sections: a column named without a
// caption keeps an empty title (the built-in columns' captions belong to their own fields and
// apply only to a section that names no column at all).
#include "platform/ini/IniFile.h"
#include "platform/text/Sjis.h"
#include "slips/PickerColumns.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace zev;

namespace {

QStringList pickerTitlesOf(const slips::PickerColumns &columns)
{
    QStringList out;
    for (const auto &[title, width, field] : columns)
        out << field + QLatin1Char('=') + title;
    return out;
}

TEST(PickerColumns, AColumnWithoutACaptionKeepsAnEmptyTitle)
{
    test::TempFolder dir;
    dir.write(QStringLiteral("Q7InpFrm.ini"), sjis::encode(QStringLiteral("[受注検索GridSet]\r\nFieldCount=3\r\n0_Field=JNO\r\n0_Caption=受注No\r\n"
                                                 "1_Field=TCD\r\n1_Width=70\r\n2_Field=DTE\r\n2_Width=80\r\n"
                                                 "[単価検索GridSet]\r\n")));
    const ini::IniFile settings(dir.file(QStringLiteral("Q7InpFrm.ini")));
    EXPECT_EQ(pickerTitlesOf(slips::pickerColumns(settings, QStringLiteral("受注検索GridSet"), slips::VisibleKey::OneShows)),
              (QStringList{"JNO=受注No", "TCD=", "DTE="}));
    // A section without columns shows the picker's own.
    EXPECT_EQ(pickerTitlesOf(slips::pickerColumns(settings, QStringLiteral("単価検索GridSet"), slips::VisibleKey::OneShows)),
              pickerTitlesOf(slips::builtInPickerColumns(QStringLiteral("単価検索GridSet"))));
}

} // namespace
