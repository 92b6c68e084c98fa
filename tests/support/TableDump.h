#pragma once
// Tables as text for golden files: one line of field names, then one line per record the
// data set shows (in its order), the values tab-separated as the fields write them (a date
// as yyyy-mm-dd, a blank as nothing). The workstation field "WKS" is left out: it names the
// machine the test ran on. expectGoldenText compares with a file of a golden folder, or
// rewrites the file when ZEV_REGENERATE_GOLDENS=1.
#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"
#include "platform/sys/DateTime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace zev::test {

inline QString fieldText(const db::TField &f)
{
    if (f.IsNull())
        return QString();
    switch (f.DataType()) {
    case db::TFieldType::ftDate:
    case db::TFieldType::ftDateTime:
        return dateTimeToDate(f.AsDateTime()).toString(QStringLiteral("yyyy-MM-dd"));
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftCurrency:
        return QString::number(f.AsFloat(), 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    default:
        return f.AsString();
    }
}

inline QString dumpColumns(db::TDataSet &t, const QStringList &names);

inline QString dumpTable(db::TDataSet &t, const QStringList &omit = {QStringLiteral("WKS")})
{
    QStringList names;
    for (int i = 0; i < t.FieldCount(); ++i) {
        if (!omit.contains(t.Fields(i)->FieldName(), Qt::CaseInsensitive))
            names << t.Fields(i)->FieldName();
    }
    return dumpColumns(t, names);
}

// Only the named columns, in that order (a statement's roles out of its many columns).
inline QString dumpColumns(db::TDataSet &t, const QStringList &names)
{
    QString out = names.join(u'\t') + u'\n';
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList values;
        for (const QString &n : names)
            values << fieldText(*t.FieldByName(n));
        out += values.join(u'\t') + u'\n';
    }
    t.First();
    return out;
}

// The fields `names` of every record of `t`, space-separated as the fields give them as text,
// by the record's id (DID): what a test compares before and after a change it makes.
inline QMap<double, QString> rowsById(db::TDataSet &t, const QStringList &names)
{
    QMap<double, QString> out;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList v;
        for (const QString &n : names)
            v << t.FieldByName(n)->AsString();
        out.insert(t.FieldByName(QStringLiteral("DID"))->AsFloat(), v.join(u' '));
    }
    return out;
}

inline void expectGoldenText(const QString &folder, const QString &name, const QString &actual)
{
    const QString path = QDir(folder).filePath(name);
    if (qEnvironmentVariableIntValue("ZEV_REGENERATE_GOLDENS") == 1) {
        QDir().mkpath(folder);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual.toUtf8());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "run with ZEV_REGENERATE_GOLDENS=1 once: " << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), actual.toStdString()) << path.toStdString();
}

} // namespace zev::test
