// What the billing window's runs were made with: the read of the invoice page and of the
// site page, the receivables list and the gross-profit report. The invoice, receivables,
// receipt-detail and gross-profit pages share one condition row, so a period chosen on one
// page is every page's: a run made with other conditions than the row now holds is cleared
// with what it showed, and an issue or a print asks for a new run. So is a run whose data the
// window changed since: a receipt stored on a receipt page, a slip corrected through the jump.
#include "closing/USeiFrm.h"

#include "core/data/UDatSei.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;
using closing::BoundRun;
using db::TTable;

namespace {

const QString kDataChanged = QStringLiteral("読込んだ後に伝票・入金が変わりました。\r読込みからやり直して下さい！");

// The staff range takes part only with a from-staff.
void addStaffRange(BoundRun::Inputs &in, const TTable &c)
{
    const QString from = c.FieldByName(QStringLiteral("JTCF"))->AsString();
    in << from << (from.isEmpty() ? QString() : c.FieldByName(QStringLiteral("JTCT"))->AsString());
}

// Empties the amounts a run wrote into the condition row (its footer).
void clearAmounts(TTable &c, std::initializer_list<const char *> fields)
{
    bool any = false;
    for (const char *f : fields)
        any = any || !c.FieldByName(QLatin1String(f))->IsNull();
    if (!any || !c.Active())
        return;
    c.Edit();
    for (const char *f : fields)
        c.FieldByName(QLatin1String(f))->Clear();
    c.Post();
}

} // namespace

BoundRun::Inputs TSeiFrm::readInputs(bool site) const
{
    if (site)
        return closing::fieldInputs(*DatSei->TKSSL, {"SDTF", "SDTT", "DTE", "TCDF", "TCDT"});
    const TTable &c = *DatSei->TSSL;
    BoundRun::Inputs in = closing::fieldInputs(c, {"SME", "SDTF", "SDTT", "DTE", "TCDF", "TCDT"});
    addStaffRange(in, c);
    // Transfer mode takes the cash sales in; the site subtotals give slips a site; zero
    // amounts kept or not.
    in << CheckBox1->Checked() << (CheckBox5->Visible() && CheckBox5->Checked()) << CheckBox7->Checked();
    return in;
}

BoundRun::Inputs TSeiFrm::receivablesInputs() const
{
    return closing::fieldInputs(*DatSei->TSSL, {"SDTF", "SDTT", "TCDF", "TCDT"});
}

BoundRun::Inputs TSeiFrm::profitInputs() const
{
    const TTable &c = *DatSei->TSSL;
    BoundRun::Inputs in = closing::fieldInputs(c, {"SDTF", "SDTT", "DTE", "TCDF", "TCDT"});
    addStaffRange(in, c);
    in << CheckBox4->Checked() << CheckBox3->Checked();
    return in;
}

// Every post of a condition row, and the switches that are inputs of a run, may leave a run
// made with other conditions.
void TSeiFrm::watchRunInputs()
{
    if (!DatSei)
        return;
    for (TTable *c : {DatSei->TSSL, DatSei->TKSSL}) {
        c->AfterPost = [this, before = c->AfterPost](db::TDataSet *ds) {
            if (before)
                before(ds);
            dropOutdatedRuns();
        };
    }
    for (TCheckBox *b : {CheckBox3, CheckBox4, CheckBox5, CheckBox7}) {
        b->OnClick = [this, before = b->OnClick](QObject *sender) {
            if (before)
                before(sender);
            dropOutdatedRuns();
        };
    }
    // A receipt stored on a receipt page: the reads and the list that count receipts.
    connect(DatSei->TNKN, &db::TDataSet::recordWritten, this, [this] {
        if (!quietWrites_)
            dropForData({&invoiceRead_, &receivablesList_});
    });
    connect(DatSei->TKNKN, &db::TDataSet::recordWritten, this, [this] {
        if (!quietWrites_)
            dropForData({&siteRead_});
    });
}

void TSeiFrm::unwatchRunInputs()
{
    if (!DatSei)
        return;
    for (TTable *c : {DatSei->TSSL, DatSei->TKSSL})
        c->AfterPost = nullptr;
}

void TSeiFrm::dropOutdatedRuns()
{
    if (!DatSei)
        return;
    for (const bool site : {false, true}) {
        if ((site ? siteRead_ : invoiceRead_).dropIfOutdated(readInputs(site)))
            clearReadShown(site);
    }
    if (receivablesList_.dropIfOutdated(receivablesInputs()))
        clearListShown(receivablesList_);
    if (profitList_.dropIfOutdated(profitInputs()))
        clearListShown(profitList_);
}

void TSeiFrm::dropForData(std::initializer_list<BoundRun *> runs)
{
    for (BoundRun *run : runs) {
        if (!run->bound())
            continue;
        run->dropForData();
        if (run == &invoiceRead_ || run == &siteRead_)
            clearReadShown(run == &siteRead_);
        else
            clearListShown(*run);
    }
}

void TSeiFrm::clearListShown(BoundRun &list)
{
    if (&list == &receivablesList_) {
        DBGrid4->SetDataSource(nullptr);
    } else {
        DBGrid6->SetDataSource(nullptr);
        clearAmounts(*DatSei->TSSL, {"SUG", "DUK", "UAR", "AGK", "AGR", "GGK"});
        showRunFooter(profitList_);
    }
}

void TSeiFrm::showRunFooter(const BoundRun &run)
{
    const bool invoice = &run == &invoiceRead_;
    const std::initializer_list<TDBEdit *> invoiceFooter = {DBEdit58, DBEdit59, DBEdit60, DBEdit61,
                                                            DBEdit62, DBEdit63, DBEdit64};
    const std::initializer_list<TDBEdit *> profitFooter = {DBEdit29, DBEdit30, DBEdit31, DBEdit32, DBEdit33};
    for (TDBEdit *e : invoice ? invoiceFooter : profitFooter)
        e->SetDataSource(run.bound() ? DatSei->SSSL : nullptr);
}

void TSeiFrm::askForNewRun(const BoundRun &run)
{
    ui::Beep();
    ui::ShowMessage(run.dataChanged() ? kDataChanged : closing::runAgainMessage());
}

void TSeiFrm::dropRead(bool site)
{
    (site ? siteRead_ : invoiceRead_).drop();
    clearReadShown(site);
}

void TSeiFrm::clearReadShown(bool site)
{
    USeiFrm::CalcDone = invoiceRead_.bound() || siteRead_.bound() ? 1 : 0;
    USeiFrm::LedgerMode = 0;
    SpeedButton18->Hide();
    if (site) {
        DBGrid8->SetDataSource(nullptr);
        DBGrid7->SetDataSource(nullptr);
        for (TLabel *l : {Label71, Label72, Label73, Label74})
            l->SetCaption(QString());
        return;
    }
    SpeedButton10->SetEnabled(false);
    DBGrid2->SetDataSource(nullptr);
    DBGrid3->SetDataSource(nullptr);
    clearAmounts(*DatSei->TSSL, {"SZSK", "SNKG", "SKKZ", "SDUG", "SSZG", "SSKG", "SKSK"});
    showRunFooter(invoiceRead_);
}

void TSeiFrm::bindRead(bool site, const BoundRun::Inputs &inputs, bool found)
{
    BoundRun &read = site ? siteRead_ : invoiceRead_;
    if (found)
        read.bind(inputs);
    else
        read.clear();
    if (!site)
        showRunFooter(read);
}

bool TSeiFrm::readUsable(bool site, bool ask)
{
    BoundRun &read = site ? siteRead_ : invoiceRead_;
    // A condition typed but not posted yet counts as it stands.
    if (read.dropIfOutdated(readInputs(site)))
        clearReadShown(site);
    if (read.bound())
        return true;
    if (ask && read.outdated())
        askForNewRun(read);
    return false;
}

bool TSeiFrm::listUsable(BoundRun &list, const BoundRun::Inputs &inputs)
{
    if (list.boundTo(inputs))
        return true;
    askForNewRun(list);
    return false;
}
