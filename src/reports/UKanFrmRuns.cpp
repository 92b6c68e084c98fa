// What each page's list was built from. A list stands for the conditions of its load and the
// slips it read: a changed period, range, kind or switch of the page, or a slip stored through
// the correction jump, clears the list with its footer, and what would act on it (a view, a
// print, the footer's recalculation, the slip correction) asks for a new load instead of
// showing figures of other conditions or of slips as they were.
#include "reports/UKanFrm.h"

#include "core/data/UDatKan.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using closing::BoundRun;

namespace {

// The condition fields each page's build reads.
const QStringList &conditionFieldsOf(int page)
{
    static const QStringList lists = {"DTEF", "DTET", "JDP", "SRT", "TCDF", "TCDT", "HCDF", "HCDT", "JTCF", "JTCT", "DSA", "DGA"};
    static const QStringList fields[11] = {
        {},
        {"JDP", "SRT", "JNOS", "JNOF", "JNOT", "TCDS", "TCDF", "TCDT", "GCDS", "GCDF", "GCDT", "HCDS", "HCDF", "HCDT",
         "DTES", "DTEF", "DTET", "JNDS", "JNDF", "JNDT", "KNDS", "KNDF", "KNDT", "SMES", "SMET"},
        lists,
        lists,
        {"JDP", "SRT", "HCDF", "HCDT"},
        {"DTEF", "DTET", "JDP", "HCDF", "HCDT", "TCDS", "TCDF", "TCDT"},
        {"DTEF", "DTET", "JDP", "HCDF", "HCDT"},
        {"DTEF", "DTET", "JNDF", "JNDT", "DTES", "JDP", "TCDF", "TCDT", "HCDF", "HCDT", "JTCF", "JTCT", "CBCF", "CBCT"},
        {"DTEF", "DTET", "JDP", "HCDF", "HCDT", "DTES", "HCDS"},
        {"DTEF", "DTET", "JDP", "HCDF", "HCDT"},
        {"DTEF", "DTET", "JTCF", "JTCT"},
    };
    return fields[page];
}

const QString kSlipsChanged = QStringLiteral("読込んだ後に伝票が変わりました。\r読込みからやり直して下さい！");

// The page whose list shares the work table with this page's: the sales and the purchases by
// classification; 0 for none.
int sharingPage(int page) { return page == 6 ? 9 : page == 9 ? 6 : 0; }

} // namespace

BoundRun::Inputs TKanFrm::RunInputs() const
{
    const int n = PageNo();
    db::TTable *h = UKanFrm::HTable;
    BoundRun::Inputs in = h && h->Active() ? closing::fieldInputs(*h, conditionFieldsOf(n)) : BoundRun::Inputs{};
    switch (n) {
    case 3:
        in << purchaseMode();
        break;
    case 4:
        in << productsShown() << CheckBox5->Checked() << EditHex1->Text() << EditHex2->Text();
        break;
    case 5:
        in << CheckBox3->Checked() << CheckBox4->Checked();
        break;
    case 9:
        in << SpeedButton47->Down() << SpeedButton49->Down();
        break;
    default:
        break;
    }
    return in;
}

void TKanFrm::bindRun(bool found)
{
    const int n = PageNo();
    if (found)
        runs_[size_t(n)].bind(RunInputs());
    else
        runs_[size_t(n)].clear();
    // The other page's list is gone from the table they share.
    if (const int other = sharingPage(n)) {
        runs_[size_t(other)].drop();
        clearRunShown(other);
    }
}

void TKanFrm::dropOutdatedRun()
{
    const int n = PageNo();
    if (runs_[size_t(n)].dropIfOutdated(RunInputs()))
        clearRunShown(n);
}

void TKanFrm::dropRunsForData()
{
    for (int n = 1; n <= 10; ++n) {
        if (!runs_[size_t(n)].bound())
            continue;
        runs_[size_t(n)].dropForData();
        clearRunShown(n);
    }
}

bool TKanFrm::runUsable()
{
    dropOutdatedRun();
    const BoundRun &run = runs_[size_t(PageNo())];
    if (run.bound())
        return true;
    if (run.outdated()) {
        ui::Beep();
        ui::ShowMessage(run.dataChanged() ? kSlipsChanged : closing::runAgainMessage());
    }
    return false;
}

void TKanFrm::clearRunShown(int page)
{
    switch (page) {
    case 1:
        DBGrid1->SetDataSource(nullptr);
        DBGrid2->SetDataSource(nullptr);
        break;
    case 4:
        QZaiko->Close();
        showWholeMaster();
        return;
    case 7:
        Panel27->SetVisible(false);
        Panel18->SetVisible(true);
        DBGrid8->SetDataSource(nullptr);
        return;
    default:
        DBGrids[size_t(page + 1)]->SetDataSource(nullptr);
        break;
    }
    // The footer record stands on the active page's.
    db::TTable *footer = UKanFrm::FooterTable;
    if (page != PageNo() || !UKanFrm::FooterPanel || !footer || !footer->Active())
        return;
    if (footer->State() != db::dsEdit)
        footer->Edit();
    for (int k = 1; k <= 10; ++k)
        footer->FieldByName(QStringLiteral("GF%1").arg(k))->Clear();
    footer->Post();
}

// Every change of the condition record, posted or not yet, may leave a list built from other
// conditions.
void TKanFrm::watchRunInputs()
{
    if (watching_)
        return;
    watching_ = true;
    db::TTable *conditions = DatKan->TJSL;
    conditionsAfterPost_ = conditions->AfterPost;
    conditions->AfterPost = [this, before = conditionsAfterPost_](db::TDataSet *ds) {
        if (before)
            before(ds);
        dropOutdatedRun();
    };
    // A box or option bound to the record changes its field at the click, long before a post.
    conditionEdits_ = QObject::connect(DatKan->SJSL, &db::TDataSource::dataChanged, this, [this](db::TField *field) {
        if (field)
            dropOutdatedRun();
    });
}

// So may the page switches that are not in the record.
void TKanFrm::watchPageSwitches()
{
    for (ui::IControl *c : std::initializer_list<ui::IControl *>{CheckBox3, CheckBox4, CheckBox5, SpeedButton48, SpeedButton49})
        c->OnClick = [this, before = c->OnClick](QObject *sender) {
            if (before)
                before(sender);
            dropOutdatedRun();
        };
    for (ui::TEdit *e : {EditHex1, EditHex2})
        e->OnExit = [this, before = e->OnExit](QObject *sender) {
            if (before)
                before(sender);
            dropOutdatedRun();
        };
}

void TKanFrm::unwatchRunInputs()
{
    if (!watching_)
        return;
    watching_ = false;
    QObject::disconnect(conditionEdits_);
    if (DatKan && DatKan->TJSL)
        DatKan->TJSL->AfterPost = conditionsAfterPost_;
    conditionsAfterPost_ = nullptr;
}
