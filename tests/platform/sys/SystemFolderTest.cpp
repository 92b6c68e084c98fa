/*
 * Checks that the system folder is the program folder until a path is set, and that setting an
 * empty one brings that default back.
 */
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SystemFolder.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zev;

TEST(SystemFolder, DefaultsToTheProgramFolder)
{
    EXPECT_EQ(sys::systemFolder(), sys::programFolder());
    test::TempFolder dir;
    sys::setSystemFolder(dir.path());
    EXPECT_EQ(sys::systemFolder(), QDir(dir.path()).absolutePath());
    sys::setSystemFolder(QString());
    EXPECT_EQ(sys::systemFolder(), sys::programFolder());
}
