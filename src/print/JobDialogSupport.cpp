/*
 * Serves the print job dialogs: it copies addressee and sender data into the job record, switches
 * between one addressee and a whole master, builds and binds controls, and prints the copies. A
 * kind from 0 to 3 selects the list or master to use, and any other kind yields a null source.
 * Values go through the job helpers into the job table, which must be in edit mode before the
 * first put.
 */
#include "print/JobDialogSupport.h"

#include "core/SelectionPick.h"
#include "core/data/NamedObjects.h"
#include "core/data/UDatAte.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBComboBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/ULabel.h"
#include "print/JobRecord.h"
#include "platform/printer/UPrinter.h"
#include "print/PrintCall.h"

namespace zev::jobdlg {

namespace {

struct ListOfKind {
    const char *table;
    const char *source;
    const char *codeField;
};
// Indexed by kind, in the same order as the sources in masterSource; the two must be changed
// together.
const ListOfKind kLists[] = {{"TNHN", "SNHN", "NCD"}, {"TTOK", "STOK", "TCD"}, {"TGAI", "SGAI", "GCD"},
                             {"TSIS", "SSIS", "SCD"}};

} // namespace

QObject *selectionDialog()
{
    return data::NamedObjects::findForm(QStringLiteral("SelInp"));
}

// codeField is written only when the kind is valid and the selection dialog is found; a component
// that is no data source gives null.
db::TDataSource *pickList(int kind, QString *codeField)
{
    if (kind < 0 || kind > 3)
        return nullptr;
    QObject *sel = selectionDialog();
    if (!sel)
        return nullptr;
    *codeField = QString::fromUtf8(kLists[kind].codeField);
    return qobject_cast<db::TDataSource *>(
        data::NamedObjects::findComponent(sel, QString::fromUtf8(kLists[kind].source)));
}

bool pickInto(db::TTable *jobTable, int kind, const QString &side, const QStringList &fields)
{
    QString codeField;
    db::TDataSource *list = pickList(kind, &codeField);
    // Leaves before the job table is touched, so a pick that fails or is given up changes nothing.
    if (!list || !runPlainPick(list, codeField))
        return false;
    job::ensureEditing(jobTable);
    for (const QString &f : fields)
        job::put(jobTable, side + f, job::text(list->DataSet(), f));
    jobTable->Post();
    return true;
}

db::TDataSource *masterSource(int kind)
{
    // Reads the members on each call, so DatAte must exist even when the kind is out of range.
    db::TDataSource *sources[] = {DatAte->SNHN, DatAte->STOK, DatAte->SGAI, DatAte->SSIS};
    return kind >= 0 && kind <= 3 ? sources[kind] : nullptr;
}

void showMergeControls(db::TTable *jobTable, ui::TDBNavigator *navigator, QWidget *addresseeGroup,
                       QWidget *addresseePick)
{
    const bool merging = job::integer(jobTable, QStringLiteral("SAS")) == 1;
    // When not merging, the navigator is detached as well as hidden; a "UKS" outside 0 to 3 also
    // leaves it without a source.
    navigator->SetDataSource(merging ? masterSource(job::integer(jobTable, QStringLiteral("UKS"))) : nullptr);
    navigator->SetVisible(merging);
    addresseeGroup->setVisible(!merging);
    addresseePick->setVisible(!merging);
}

ui::TDBNavigator *moveNavigator(QWidget *parent, const QString &name)
{
    auto *n = new ui::TDBNavigator(parent, name);
    n->SetVisibleButtons({ui::TNavigateBtn::nbFirst, ui::TNavigateBtn::nbPrior, ui::TNavigateBtn::nbNext,
                          ui::TNavigateBtn::nbLast});
    return n;
}

// Does not post: the job table is still in edit mode afterwards, and saving is left to the caller.
void putOwnCompanySender(db::TTable *jobTable, const QStringList &fields)
{
    job::ensureEditing(jobTable);
    for (const QString &f : fields)
        job::put(jobTable, QLatin1Char('O') + f, job::text(DatAte->TJSA, f));
    // Blanked after the loop, so these two end up empty even if fields names them.
    job::put(jobTable, QStringLiteral("OBUS"), QString());
    job::put(jobTable, QStringLiteral("OTAN"), QString());
}

ui::TDBEdit *captionedEdit(QWidget *parent, const QString &name, const QString &caption, const QString &field,
                           int x, int y, int width, int captionWidth)
{
    auto *label = new ui::TLabel(parent, QString(), caption);
    // The caption ends 4 pixels left of the edit: with x 100 and captionWidth 60 it runs from 36
    // to 96.
    label->SetBounds(x - captionWidth - 4, y + 3, captionWidth, 16);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *edit = new ui::TDBEdit(parent, name);
    edit->SetBounds(x, y, width, 22);
    edit->SetDataField(field);
    return edit;
}

// Searches nested children too, so the controls must exist before the call. Navigators are not
// bound here; showMergeControls sets theirs.
void bindDataControls(QWidget *form, db::TDataSource *source)
{
    for (auto *c : form->findChildren<ui::TDBEdit *>())
        c->SetDataSource(source);
    for (auto *c : form->findChildren<ui::TDBRadioGroup *>())
        c->SetDataSource(source);
    for (auto *c : form->findChildren<ui::TDBCheckBox *>())
        c->SetDataSource(source);
    for (auto *c : form->findChildren<ui::TDBComboBox *>())
        c->SetDataSource(source);
}

void printCopies(int formNo, int copies)
{
    // One scope spans all copies. Copies 3 prints once with the dialog and twice silently, copies
    // 0 still prints once, and a cancelled run drops the rest.
    const printer::PrintRunScope run;
    for (int i = 0; i < std::max(1, copies); ++i)
        if (printLayout(formNo, i == 0 ? PrintModeDialog : PrintModeSilent) == PrintResultCancelled)
            return;
}

} // namespace zev::jobdlg
