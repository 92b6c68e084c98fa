// One workstation of an office, as a program of its own over a data folder (the tests start
// several beside each other, each with its own program folder):
//   zev_workstation DATA PROGRAM hold FILE FIELD VALUE
//       puts the record whose FIELD is VALUE into edit state, says "LOCKED" and keeps it until
//       a line comes on its input (or it is killed); then "RELEASED".
//   zev_workstation DATA PROGRAM try FILE FIELD VALUE
//       for every line on its input tries to edit that record: "EDITED" (and gives it up
//       again) or "REFUSED <the engine's message, first line>".
//   zev_workstation DATA PROGRAM commit FIRST
//       posts sales slips FIRST, FIRST+1 … until killed, each one transaction over three
//       tables: the header (q72udhdt.DB), three lines (q72udmdt.DB, MID = DID * 10 + n) and
//       the counter "試験" of ZevSeqNo.DB (LID = DID). "P did" before each commit, "C did"
//       after it returned.
//   zev_workstation DATA PROGRAM slips SLIPS LINES CUSTOMER PRODUCT
//       enters SLIPS sales slips for CUSTOMER in slip entry, each of LINES lines of PRODUCT
//       typed into the line grid; "SLIP did dno" per slip, "MESSAGE text" for every message
//       box shown, "DONE" at the end.
//   zev_workstation DATA PROGRAM reserve COUNT NAME
//       reserves COUNT codes of q71tokdt.DB's TCD from "R00001" on, each for a holder of its
//       own (NAME and its number), as NextFieldValue does: "R code" per code, "DONE" at the
//       end ("FAILED" for a reservation that could not be made).
#include "slips/SlipEntryObjects.h"
#include "slips/SlipSteps.h"

#include "core/util/NumberReservations.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/testing/ScriptedUi.h"

#include <QApplication>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace zev;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

std::unique_ptr<db::TTable> open(const QString &data, const QString &file)
{
    auto t = std::make_unique<db::TTable>();
    t->SetDatabaseName(data);
    t->SetTableName(file);
    t->Open();
    return t;
}

std::unique_ptr<db::TTable> openAt(const QString &data, const QStringList &a)
{
    auto t = open(data, a.value(0));
    if (!t->Locate(a.value(1), a.value(2)))
        throw db::EDatabaseError(QStringLiteral("no record %1 = %2").arg(a.value(1), a.value(2)));
    return t;
}

int hold(const QString &data, const QStringList &a)
{
    auto t = openAt(data, a);
    t->Edit();
    say(QStringLiteral("LOCKED"));
    std::string line;
    std::getline(std::cin, line);
    t->Cancel();
    say(QStringLiteral("RELEASED"));
    return 0;
}

int tryEdits(const QString &data, const QStringList &a)
{
    auto t = openAt(data, a);
    std::string line;
    while (std::getline(std::cin, line)) {
        try {
            t->Edit();
            t->Cancel();
            say(QStringLiteral("EDITED"));
        } catch (const db::EDatabaseError &e) {
            say(QStringLiteral("REFUSED ") + QString::fromUtf8(e.what()).section(QLatin1Char('\n'), 0, 0));
        }
    }
    return 0;
}

[[noreturn]] void commitSlips(const QString &data, qint64 first)
{
    auto header = open(data, QStringLiteral("q72udhdt.DB"));
    auto lines = open(data, QStringLiteral("q72udmdt.DB"));
    auto counter = open(data, QStringLiteral("ZevSeqNo.DB"));
    for (qint64 did = first;; ++did) {
        db::TTransaction tx{header.get(), lines.get(), counter.get()};
        header->Append();
        header->FieldByName(QStringLiteral("DID"))->SetAsFloat(double(did));
        header->FieldByName(QStringLiteral("DNO"))->SetAsFloat(double(did));
        header->Post();
        for (int n = 1; n <= 3; ++n) {
            lines->Append();
            lines->FieldByName(QStringLiteral("MID"))->SetAsFloat(double(did * 10 + n));
            lines->FieldByName(QStringLiteral("DID"))->SetAsFloat(double(did));
            lines->Post();
        }
        if (!counter->FindKey({QStringLiteral("試験")}))
            throw db::EDatabaseError(QStringLiteral("no counter 試験"));
        counter->Edit();
        counter->FieldByName(QStringLiteral("LID"))->SetAsFloat(double(did));
        counter->Post();
        say(QStringLiteral("P %1").arg(did));
        tx.Commit();
        say(QStringLiteral("C %1").arg(did));
    }
}

void enterSlipsShown(TInpFrm &form, int slips, int lineCount, const QString &customer, const QString &product)
{
    for (int s = 0; s < slips; ++s) {
        if (s > 0)
            form.SpeedButton3Click(&form); // the slip shown is stored, a new one made
        test::slipSteps::chooseCustomer(form, customer);
        say(QStringLiteral("SLIP %1 %2")
                .arg(UInpFrm::HTable->FieldByName(QStringLiteral("DID"))->AsFloat(), 0, 'f', 0)
                .arg(UInpFrm::HTable->FieldByName(QStringLiteral("DNO"))->AsFloat(), 0, 'f', 0));
        for (int l = 0; l < lineCount; ++l)
            test::slipSteps::enterLine(product, QStringLiteral("1"));
    }
}

int enterSlips(const QStringList &a)
{
    const int slips = a.value(0).toInt(), lineCount = a.value(1).toInt();
    const QString customer = a.value(2), product = a.value(3);
    ui::testing::ScriptedUi ui;
    test::SlipEntryObjects objects;
    objects.openTables();
    bool finished = false;
    ui.onModal(QStringLiteral("InpFrm"), [&](ui::TForm &f) {
        auto &form = dynamic_cast<TInpFrm &>(f);
        // An exception would end in the form's event loop, the form left open.
        try {
            enterSlipsShown(form, slips, lineCount, customer, product);
            finished = true;
        } catch (const std::exception &e) {
            say(QStringLiteral("ERROR ") + QString::fromUtf8(e.what()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
        form.SpeedButton13Click(&form);
    });
    InpFrm->ShowModal();
    for (const QString &text : ui.texts())
        say(QStringLiteral("MESSAGE ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    for (const QString &problem : ui.problems())
        say(QStringLiteral("MESSAGE ") + QString(problem).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (!finished)
        return 3;
    say(QStringLiteral("DONE"));
    return 0;
}

int reserveCodes(const QString &data, const QStringList &a)
{
    const int count = a.value(0).toInt();
    const QString name = a.value(1);
    util::NumberReservations reservations(data);
    const auto next = [](const QString &code) {
        return QStringLiteral("R%1").arg(code.mid(1).toInt() + 1, 5, 10, QLatin1Char('0'));
    };
    for (int i = 0; i < count; ++i) {
        const auto code = reservations.reserve(QStringLiteral("q71tokdt.DB"), QStringLiteral("TCD"), QStringLiteral("R00001"),
                                               next, util::NumberReservations::holderFor(QStringLiteral("%1-%2").arg(name).arg(i)));
        say(code ? QStringLiteral("R ") + *code : QStringLiteral("FAILED"));
    }
    say(QStringLiteral("DONE"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: zev_workstation DATA PROGRAM hold|try|commit|slips|reserve ...\n");
        return 2;
    }
    const QString data = args[1];
    db::TSession::AddAlias(QStringLiteral("ZEV"), data);
    sys::setProgramFolder(args[2]);
    const QString mode = args[3];
    const QStringList rest = args.mid(4);
    try {
        if (mode == QLatin1String("hold"))
            return hold(data, rest);
        if (mode == QLatin1String("try"))
            return tryEdits(data, rest);
        if (mode == QLatin1String("commit"))
            commitSlips(data, rest.value(0).toLongLong());
        if (mode == QLatin1String("slips"))
            return enterSlips(rest);
        if (mode == QLatin1String("reserve"))
            return reserveCodes(data, rest);
    } catch (const std::exception &e) {
        say(QStringLiteral("ERROR ") + QString::fromUtf8(e.what()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return 1;
    }
    return 2;
}
