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
//   zev_workstation DATA PROGRAM page payments|receipts|slips
//       a clerk on the page of payment slips, of receipts or on slip entry's sales tab, one
//       command a line on its input: "open" (the window as the menu opens it, on that page),
//       "new" (新規伝票), "code X" (the partner code typed into its edit, which is left),
//       "amount X" (payments, receipts: the cash amount typed and left; slip entry: a line of
//       product X), "leave" (終了(&Q)), and on the payments and receipts pages "nav first|prior|
//       next|last" (a button of the navigator above the slip) and "list" (the detail list's page
//       with its range set, which narrows the slips' table, and back); "quit" ends the program. After each: "MESSAGE text"
//       for every message box shown, "SHOWN number partner" (the slip shown, slip entry's by
//       its DID), then "DONE" ("CLOSED" once the window closed).
//   zev_workstation DATA PROGRAM page billing
//       a clerk in the billing window, its invoice page first: the commands above ("open",
//       "leave", "quit") and those of BillingPage below; "SHOWN rows code" after each.
#include "slips/SlipEntryObjects.h"
#include "slips/SlipSteps.h"

#include "closing/USeiFrm.h"
#include "closing/USelSei.h"
#include "closing/USelSih.h"
#include "closing/USihFrm.h"
#include "core/data/UDatSei.h"
#include "core/data/UDatSih.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

#include "core/util/NumberReservations.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "closing/ClerkInput.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"

#include <QAbstractButton>
#include <QApplication>

#include <cstdio>
#include <functional>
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

// A clerk's page of slips, driven by commands on the input (see "page" above).
class Page {
public:
    virtual ~Page() = default;
    // The window shown modally; `serve` runs inside it until the window closes.
    virtual void show(const std::function<void()> &serve) = 0;
    virtual void newSlip() = 0;
    virtual void code(const QString &code) = 0;
    virtual void amount(const QString &amount) = 0;
    virtual void leave() = 0;
    // "number partner" of the slip shown.
    virtual QString shown() const = 0;
    // A command of this page's own; false when it has none of that name.
    virtual bool command(const QString &name, const QString &argument) { return (void)name, (void)argument, false; }
};

// Types into a data-aware edit and leaves it, as a clerk does: the focus goes on.
void typeAndLeave(ui::TDBEdit *edit, const QString &text, QWidget *next)
{
    edit->SetFocus();
    ui::testing::processEvents();
    edit->selectAll();
    ui::testing::typeText(edit, text);
    next->setFocus();
    ui::testing::processEvents();
}

QString slipText(const db::TTable *t, const char *number, const char *partner)
{
    if (!t || !t->Active() || t->IsEmpty())
        return QStringLiteral("none");
    return QStringLiteral("%1 %2")
        .arg(t->FieldByName(QString::fromLatin1(number))->AsFloat(), 0, 'f', 0)
        .arg(t->FieldByName(QString::fromLatin1(partner))->AsString());
}

// The payment slips ("出  金") and the receipts ("入  金") share their controls' names; each
// window opens on that page (its settings' "FirstPage").
template<class Window> class MoneySlipsPage : public Page {
public:
    void show(const std::function<void()> &serve) override
    {
        form_ = std::make_unique<Window>(nullptr);
        ui_.onModal(form_->objectName(), [&](ui::TForm &) { serve(); });
        form_->ShowModal();
        form_.reset();
    }
    void newSlip() override { form_->SpeedButton2->Click(); }
    void code(const QString &code) override { typeAndLeave(form_->DBEdit2, code, form_->DBEdit7); }
    void amount(const QString &amount) override { typeAndLeave(form_->DBEdit7, amount, form_->DBEdit2); }
    void leave() override { form_->SpeedButton1->Click(); }
    bool command(const QString &name, const QString &argument) override
    {
        if (name == QLatin1String("list")) {
            narrowedByTheList();
            return true;
        }
        if (name != QLatin1String("nav"))
            return false;
        const QStringList buttons{QStringLiteral("first"), QStringLiteral("prior"), QStringLiteral("next"), QStringLiteral("last")};
        if (!buttons.contains(argument))
            return false;
        form_->DBNavigator2->BtnClick(ui::TNavigateBtn(buttons.indexOf(argument)));
        return true;
    }

protected:
    explicit MoneySlipsPage(ui::testing::ScriptedUi &ui) : ui_(ui) {}
    // The detail list's page ("…明細"), its range set (範囲設定: the list narrows the slips'
    // table to it), and back to the page of slips.
    void narrowedByTheList()
    {
        ui::TPageControl *pages = form_->PageControl1;
        ui::TTabSheet *slipsPage = pages->ActivePage();
        for (int i = 0; i < pages->PageCount(); ++i) {
            ui::TTabSheet *list = pages->Page(i);
            if (!list->TabVisible() || !list->Caption().endsWith(QStringLiteral("明細")))
                continue;
            test::clickTab(pages, list);
            for (QAbstractButton *b : list->findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("範囲設定") && b->isVisibleTo(list))
                    test::click(b);
            break;
        }
        test::clickTab(pages, slipsPage);
    }
    ui::testing::ScriptedUi &ui_;
    std::unique_ptr<Window> form_;
};

// A window's data module with its tables open, as the menu opens them, and its picker.
template <class Module, class Picker> struct OpenModule {
    OpenModule() : module(std::make_unique<Module>(nullptr))
    {
        OpenDataModuleTables(module.get(), TableOpenFailure::Raise);
        picker = std::make_unique<Picker>(nullptr);
    }
    ~OpenModule() { CloseDataModuleTables(module.get()); }
    std::unique_ptr<Module> module;
    std::unique_ptr<Picker> picker;
};

class PaymentsPage final : public MoneySlipsPage<TSihFrm> {
public:
    explicit PaymentsPage(ui::testing::ScriptedUi &ui) : MoneySlipsPage(ui) {}
    QString shown() const override { return slipText(DatSih->TSKN, "NNO", "STCD"); }

private:
    OpenModule<TDatSih, TSelSih> module_;
};

class ReceiptsPage final : public MoneySlipsPage<TSeiFrm> {
public:
    explicit ReceiptsPage(ui::testing::ScriptedUi &ui) : MoneySlipsPage(ui)
    {
        // The billing window opens on the receipt page, with a new receipt.
        ini::IniFile(QStringLiteral("Q7SeiFrm.ini")).WriteString(QStringLiteral("請求ﾌｫｰﾑ"), QStringLiteral("FirstPage"),
                                                                  QStringLiteral("入金"));
    }
    QString shown() const override { return slipText(DatSei->TNKN, "NNO", "STCD"); }

private:
    OpenModule<TDatSei, TSelSei> module_;
};

// The billing window on its invoice page: "period yyyy-MM-dd" (a start chosen in the period
// picker), "range FROM TO" (the billing-code range typed), "typeFrom CODE" (the first code
// typed, the edit left holding the focus), "read" (読込み), "row CODE" (the
// totals row of that billing code chosen), "issue" (請求発行), "tab CAPTION" (a tab clicked),
// and on the receipt page "new", "code X", "amount X"; "SHOWN rows code page table" (see shown()).
class BillingPage final : public Page {
public:
    explicit BillingPage(ui::testing::ScriptedUi &ui) : ui_(ui) {}
    void show(const std::function<void()> &serve) override
    {
        form_ = std::make_unique<TSeiFrm>(nullptr);
        ui_.onModal(form_->objectName(), [&](ui::TForm &) { serve(); });
        form_->ShowModal();
        form_.reset();
    }
    void newSlip() override { form_->SpeedButton2->Click(); } // the receipt page's 新規伝票
    void code(const QString &code) override { typeAndLeave(form_->DBEdit2, code, form_->DBEdit7); }
    void amount(const QString &amount) override { typeAndLeave(form_->DBEdit7, amount, form_->DBEdit2); }
    void leave() override { form_->SpeedButton1->Click(); }
    // "rows code page table": the totals rows read, the current one's code, the page shown and
    // the table its header is bound to.
    QString shown() const override
    {
        if (!form_)
            return QStringLiteral("0 none");
        db::TTable *totals = form_->TSGoukei;
        const bool read = totals && totals->Active();
        return QStringLiteral("%1 %2 %3 %4")
            .arg(read ? totals->RecordCount() : 0)
            .arg(read ? totals->FieldByName(QStringLiteral("STCD"))->AsString() : QStringLiteral("none"))
            .arg(form_->PageControl1->ActivePage()->Caption().remove(u' '))
            .arg(USeiFrm::HTable ? USeiFrm::HTable->objectName() : QStringLiteral("none"));
    }
    bool command(const QString &name, const QString &argument) override
    {
        TSeiFrm &f = *form_;
        if (name == QLatin1String("period")) {
            f.DateTimePicker2->SetQDate(QDate::fromString(argument, Qt::ISODate));
            f.DateTimePicker2Exit();
        } else if (name == QLatin1String("range")) {
            typeAndLeave(f.DBEdit13, argument.section(u' ', 0, 0), f.DBEdit14);
            typeAndLeave(f.DBEdit14, argument.section(u' ', 1, 1), f.DBEdit13);
        } else if (name == QLatin1String("typeFrom")) {
            // Typed into the code edit, which keeps the focus (nothing stored yet).
            f.DBEdit13->SetFocus();
            ui::testing::processEvents();
            f.DBEdit13->selectAll();
            ui::testing::typeText(f.DBEdit13, argument);
        } else if (name == QLatin1String("read")) {
            f.BitBtn1->click();
        } else if (name == QLatin1String("row")) {
            f.TSGoukei->Locate(QStringLiteral("STCD"), argument);
        } else if (name == QLatin1String("issue")) {
            f.SpeedButton13->Click();
        } else if (name == QLatin1String("tab")) {
            for (int i = 0; i < f.PageControl1->PageCount(); ++i)
                if (f.PageControl1->Page(i)->Caption().remove(u' ') == QString(argument).remove(u' '))
                    test::clickTab(f.PageControl1, f.PageControl1->Page(i));
        } else {
            return false;
        }
        return true;
    }

private:
    ui::testing::ScriptedUi &ui_;
    OpenModule<TDatSei, TSelSei> module_;
    std::unique_ptr<TSeiFrm> form_;
};

// Slip entry's sales tab: the slip's lines are the amounts.
class SlipsPage final : public Page {
public:
    explicit SlipsPage(ui::testing::ScriptedUi &ui) : ui_(ui) {}
    void show(const std::function<void()> &serve) override
    {
        objects_.openTables();
        ui_.onModal(QStringLiteral("InpFrm"), [&](ui::TForm &) { serve(); });
        InpFrm->ShowModal();
        objects_.closeTables();
    }
    void newSlip() override { InpFrm->SpeedButton3Click(InpFrm); }
    void code(const QString &code) override { typeAndLeave(UInpFrm::PartnerCodeEdit, code, UInpFrm::StaffCodeEdit); }
    void amount(const QString &product) override { test::slipSteps::enterLine(product, QStringLiteral("1")); }
    void leave() override { InpFrm->SpeedButton13Click(InpFrm); }
    QString shown() const override { return slipText(UInpFrm::HTable, "DID", "TCD"); }

private:
    ui::testing::ScriptedUi &ui_;
    test::SlipEntryObjects objects_;
};

int servePage(const QString &kind)
{
    ui::testing::ScriptedUi ui;
    std::unique_ptr<test::SlipEntryObjects> menu; // the menu and slip entry's objects
    std::unique_ptr<Page> page;
    if (kind == QLatin1String("slips")) {
        page = std::make_unique<SlipsPage>(ui);
    } else {
        menu = std::make_unique<test::SlipEntryObjects>();
        if (kind == QLatin1String("payments"))
            page = std::make_unique<PaymentsPage>(ui);
        else if (kind == QLatin1String("billing"))
            page = std::make_unique<BillingPage>(ui);
        else
            page = std::make_unique<ReceiptsPage>(ui);
    }
    size_t reported = 0;
    const auto report = [&](bool open) {
        const auto &messages = ui.messages();
        for (; reported < messages.size(); ++reported)
            say(QStringLiteral("MESSAGE ") + QString(messages[reported].text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        say(open ? QStringLiteral("SHOWN ") + page->shown() : QStringLiteral("CLOSED"));
        say(QStringLiteral("DONE"));
    };
    std::string line;
    const auto serve = [&] {
        report(true);
        while (std::getline(std::cin, line)) {
            const QString command = QString::fromStdString(line).section(QLatin1Char(' '), 0, 0);
            const QString argument = QString::fromStdString(line).section(QLatin1Char(' '), 1);
            bool closing = false;
            try {
                if (command == QLatin1String("new"))
                    page->newSlip();
                else if (command == QLatin1String("code"))
                    page->code(argument);
                else if (command == QLatin1String("amount"))
                    page->amount(argument);
                else if (command == QLatin1String("leave")) {
                    page->leave();
                    closing = true;
                } else if (!page->command(command, argument))
                    say(QStringLiteral("ERROR unknown command ") + command);
            } catch (const std::exception &e) {
                say(QStringLiteral("ERROR ") + QString::fromUtf8(e.what()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            }
            ui::testing::processEvents();
            if (closing)
                return;
            report(true);
        }
    };
    while (std::getline(std::cin, line)) {
        if (line == "quit")
            break;
        if (line == "open") {
            page->show(serve);
            report(false);
        }
    }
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
        if (mode == QLatin1String("page"))
            return servePage(rest.value(0));
    } catch (const std::exception &e) {
        say(QStringLiteral("ERROR ") + QString::fromUtf8(e.what()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return 1;
    }
    return 2;
}
