#pragma once
// Numbers and codes handed out by NextFieldValue, kept beside the table files of a folder (in
// a table of it on a database server) so that two sessions (in this process or on another PC sharing the folder) that ask
// for the next value before either has posted get different values. The same holder asking
// again gets its own value back (a slip takes its number and its id from one counter). A
// value stays reserved for half a day; by then it is in the table or was given up.
#include <QString>
#include <functional>
#include <optional>

namespace zev::util {

class NumberReservations {
public:
    explicit NumberReservations(const QString &folder);

    // Under the folder's lock: the first of candidate, step(candidate), step(step(...)) ...
    // that no other holder holds for this table file and field, now reserved for `holder`
    // (a session of a process on a computer). A step that cannot go
    // further (a code without a digit run) ends the walk with that value, not reserved.
    // Empty when the lock cannot be taken.
    std::optional<QString> reserve(const QString &tableFile, const QString &field, const QString &candidate,
                                   const std::function<QString(const QString &)> &step, const QString &holder);

    // This process's holder name for a session: computer, process id and session name.
    static QString holderFor(const QString &sessionName);

    static constexpr const char *kListName = "ZevNextValues.txt";
    static constexpr const char *kLockName = "ZevNextValues.lck";
    // A folder on a database server keeps the list in this table instead.
    static constexpr const char *kTableName = "ZevNextValues.DB";
    static constexpr qint64 kKeepSeconds = 12 * 60 * 60;

private:
    QString folder_;
};

} // namespace zev::util
