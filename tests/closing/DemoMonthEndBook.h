#pragma once
// One side's money on a demo folder as the tables hold it (billing or payments), the oracle the
// month-end tests check every invoice, notice and list row against: the opening balance plus
// the credit sales (purchases) with tax less the receipts (payments) up to a day.
#include "closing/ClosingPeriod.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/sys/DateTime.h"

#include <QDate>
#include <QMap>
#include <QString>

namespace zev::test {

// One side's money as the tables hold it, by billing code and day.
struct DemoMonthEndBook {
    struct Head {
        int closingDay = 99;
        QDate opened, listOpened;
        double opening = 0, listOpening = 0;
        double discount = 0; // percent off the invoice
    };
    QMap<QString, Head> heads;
    QMap<QString, QMap<QDate, double>> owedOn; // code -> day -> sales with tax less receipts
    QMap<QString, QMap<QDate, double>> soldOn, receivedOn; // code -> day -> sales with tax; receipts

    // The sales with tax and the receipts of a code from the day after `after` (none: from the
    // first) to `to`.
    std::pair<double, double> moved(const QString &code, const QDate &after, const QDate &to) const
    {
        const auto sum = [&](const QMap<QDate, double> &days) {
            double v = 0;
            for (auto it = days.cbegin(); it != days.cend(); ++it)
                if ((!after.isValid() || it.key() > after) && it.key() <= to)
                    v += it.value();
            return v;
        };
        return {sum(soldOn.value(code)), sum(receivedOn.value(code))};
    }

    // What a code owes at the end of `to`, from its opening balance at `opened`.
    double owed(const QString &code, const QDate &opened, double opening, const QDate &to) const
    {
        double v = opening;
        const auto &days = owedOn.value(code);
        for (auto it = days.cbegin(); it != days.cend(); ++it)
            if ((!opened.isValid() || it.key() > opened) && it.key() <= to)
                v += it.value();
        return v;
    }
    double invoiceOwed(const QString &code, const QDate &to) const
    {
        const Head h = heads.value(code);
        return owed(code, h.opened, h.opening, to);
    }
    double listOwed(const QString &code, const QDate &to) const
    {
        const Head h = heads.value(code);
        return owed(code, h.listOpened, h.listOpening, to);
    }
};

// The closing period of a closing day that holds `day`.
inline closing::ClosingPeriod demoMonthEndPeriod(int closingDay, const QDate &day)
{
    closing::ClosingPeriod p = closing::periodOfClosingDay(closingDay, day);
    if (p.from > day)
        p = closing::periodOfClosingDay(closingDay, day.addMonths(-1));
    return p;
}

inline QDate demoMonthEndDate(db::TQuery &q, const char *field)
{
    db::TField *f = q.FieldByName(QLatin1String(field));
    return f->IsNull() ? QDate() : dateTimeToDate(f->AsDateTime());
}

inline DemoMonthEndBook demoMonthEndBook(const QString &partners, const QString &codeField, const QString &slipCondition,
                                  const QString &moneyFile, const QString &moneyCondition)
{
    DemoMonthEndBook book;
    QMap<QString, QString> billingOf;
    {
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SQL().SetText(QStringLiteral("SELECT * FROM \"%1\"").arg(partners));
        for (q.Open(); !q.Eof(); q.Next()) {
            const QString code = q.FieldByName(codeField)->AsString();
            const QString billing = q.FieldByName(QStringLiteral("STCD"))->AsString();
            billingOf.insert(code, billing);
            if (code != billing)
                continue;
            DemoMonthEndBook::Head h;
            h.closingDay = q.FieldByName(QStringLiteral("SME"))->AsInteger();
            h.opened = demoMonthEndDate(q, "SKD");
            h.opening = q.FieldByName(QStringLiteral("SKK"))->AsFloat();
            h.listOpened = demoMonthEndDate(q, "SUD");
            h.listOpening = q.FieldByName(QStringLiteral("SUK"))->AsFloat();
            if (const db::TField *d = q.FindField(QStringLiteral("SWB")))
                h.discount = d->AsFloat();
            book.heads.insert(code, h);
        }
    }
    {
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SQL().SetText(QStringLiteral("SELECT %1 AS C, DTE, DUK, DGK, DP2, DP4 FROM \"%2\" WHERE %3")
                            .arg(codeField, partners == QLatin1String("q71tokdt.DB") ? QStringLiteral("q72udhdt.DB")
                                                                                     : QStringLiteral("q72sdhdt.DB"),
                                 slipCondition));
        for (q.Open(); !q.Eof(); q.Next()) {
            if (q.FieldByName("DP4")->AsInteger() == 0 || q.FieldByName("DP2")->AsInteger() == 2)
                continue; // cash and held sales are never owed
            const QString billing = billingOf.value(q.FieldByName("C")->AsString());
            // With an invoice discount: the sales less it, with 10 % tax on the rest.
            const double discount = book.heads.value(billing).discount;
            const double sales = q.FieldByName("DUK")->AsFloat();
            const double owed = discount > 0 ? sales * (100 - discount) / 100 * 110 / 100 : q.FieldByName("DGK")->AsFloat();
            book.owedOn[billing][demoMonthEndDate(q, "DTE")] += owed;
            book.soldOn[billing][demoMonthEndDate(q, "DTE")] += owed;
        }
    }
    {
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SQL().SetText(QStringLiteral("SELECT STCD, DTE, NKK FROM \"%1\"%2")
                            .arg(moneyFile, moneyCondition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + moneyCondition));
        for (q.Open(); !q.Eof(); q.Next()) {
            const QString code = q.FieldByName("STCD")->AsString();
            book.owedOn[code][demoMonthEndDate(q, "DTE")] -= q.FieldByName("NKK")->AsFloat();
            book.receivedOn[code][demoMonthEndDate(q, "DTE")] += q.FieldByName("NKK")->AsFloat();
        }
    }
    return book;
}

} // namespace zev::test
