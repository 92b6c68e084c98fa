// The causes of a failed write, in the user's words.
#include "platform/sys/WriteFailure.h"
#include "support/TempFolder.h"

#include <QDir>
#include <cerrno>
#include <gtest/gtest.h>

using zev::sys::folderWriteProblem;
using zev::sys::writeFailureCause;

TEST(WriteFailure, EachSystemCauseHasItsJapaneseText)
{
    // The folder exists and can be written to, so the specific texts below can come only from the
    // error number. ENOENT therefore reports a missing folder even though it is there.
    zev::test::TempFolder dir;
    const QString file = dir.file(QStringLiteral("登録ﾃﾞｰﾀ.LZH"));
    const struct {
        int err;
        const char *cause;
    } cases[] = {
        {ENOSPC, "ﾃﾞｨｽｸに書き込めません。空き容量を確認してください。"},
        {EDQUOT, "ﾃﾞｨｽｸに書き込めません。空き容量を確認してください。"},
        {EFBIG, "ﾃﾞｨｽｸに書き込めません。空き容量を確認してください。"},
        {EROFS, "ﾌｫﾙﾀﾞに書き込めません（読み取り専用です）。"},
        {EACCES, "ﾌｫﾙﾀﾞに書き込む権限がありません。"},
        {EPERM, "ﾌｫﾙﾀﾞに書き込む権限がありません。"},
        {ENOENT, "ﾌｫﾙﾀﾞがありません。ﾄﾞﾗｲﾌﾞとﾌｫﾙﾀﾞを確認してください。"},
        // Nothing the user can act on: the folder is fine, so the general text.
        {EIO, "ﾌｧｲﾙを書き込めません。ﾃﾞｨｽｸの空き容量と書き込み禁止を確認してください。"},
        {0, "ﾌｧｲﾙを書き込めません。ﾃﾞｨｽｸの空き容量と書き込み禁止を確認してください。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.err);
        // For EIO and 0 the number names no cause the user can act on, and the folder shows no
        // problem either, which leaves the general text.
        EXPECT_EQ(writeFailureCause(file, c.err), QString::fromUtf8(c.cause));
    }
}

TEST(WriteFailure, AMissingFolderIsFoundWithoutTheSystemsCause)
{
    zev::test::TempFolder dir;
    // An empty text means the folder can be written to.
    EXPECT_TRUE(folderWriteProblem(dir.path()).isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << "the probe leaves nothing behind";
    // "gone" is never created. No error number is passed, so the cause has to be found by looking
    // at the folder itself.
    const QString gone = dir.file(QStringLiteral("gone/登録ﾃﾞｰﾀ.LZH"));
    EXPECT_EQ(writeFailureCause(gone), QStringLiteral("ﾌｫﾙﾀﾞがありません。ﾄﾞﾗｲﾌﾞとﾌｫﾙﾀﾞを確認してください。"));
}
