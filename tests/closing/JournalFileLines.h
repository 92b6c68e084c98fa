#pragma once
// A journal file read back as its lines' fields: accounts, amounts, date and description of
// each line, and the entries they make (a line marked "*" and the tax lines after it).
#include "platform/text/Sjis.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace zev::test {

struct JournalFileLine {
    bool first = false;
    QString date;
    int debitAccount = 0, creditAccount = 0;
    QString debitSub, creditSub;
    double debit = 0, credit = 0;
    QString description;
};

inline std::vector<JournalFileLine> readJournalFile(const QString &path)
{
    std::vector<JournalFileLine> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        if (raw.trimmed().isEmpty())
            continue;
        const QStringList fields = sjis::decode(raw.chopped(raw.endsWith('\r') ? 1 : 0)).split(u',');
        if (fields.size() != 21)
            continue;
        JournalFileLine l;
        l.first = fields[0] == QStringLiteral("*");
        l.date = fields[2];
        l.debitAccount = fields[5].trimmed().toInt();
        l.debitSub = fields[6];
        l.debit = fields[7].trimmed().toDouble();
        l.creditAccount = fields[13].trimmed().toInt();
        l.creditSub = fields[14];
        l.credit = fields[15].trimmed().toDouble();
        l.description = fields[20].trimmed();
        out.push_back(l);
    }
    return out;
}

// The entries of a file: each a first line and the tax lines after it.
inline std::vector<std::vector<JournalFileLine>> journalEntries(const std::vector<JournalFileLine> &lines)
{
    std::vector<std::vector<JournalFileLine>> out;
    for (const JournalFileLine &l : lines) {
        if (l.first || out.empty())
            out.push_back({});
        out.back().push_back(l);
    }
    return out;
}

} // namespace zev::test
