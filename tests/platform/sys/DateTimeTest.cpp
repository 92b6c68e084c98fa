/*
 * Pins the current day with nested scope objects and checks that Today() and Date() follow the
 * innermost one still alive, then return to the calendar when the last one ends.
 */
#include "platform/sys/DateTime.h"

#include <gtest/gtest.h>

using namespace zev;

TEST(Today, OverrideFixesTheDayAndNestsBack)
{
    const QDate calendar = QDate::currentDate();
    {
        TodayOverride outer(QDate(2004, 3, 15));
        EXPECT_EQ(Today(), QDate(2004, 3, 15));
        EXPECT_EQ(dateTimeToDate(Date()), QDate(2004, 3, 15));
        {
            TodayOverride inner(QDate(2004, 5, 31));
            EXPECT_EQ(Today(), QDate(2004, 5, 31));
        }
        EXPECT_EQ(Today(), QDate(2004, 3, 15));
    }
    // Near midnight the calendar may have moved on by a day.
    EXPECT_GE(Today(), calendar);
    EXPECT_EQ(Date(), dateToDateTime(Today()));
}
