#pragma once
// What the address-label and courier-slip dialogs share: the picker lists of the selection
// dialog, the own company as sender, the master table a merge walks, and the single print
// with its copies.
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace zev::db {
class TDataSource;
class TTable;
} // namespace zev::db

namespace zev::ui {
class TDBEdit;
class TDBNavigator;
} // namespace zev::ui

namespace zev::jobdlg {

// Slip entry's selection dialog TSelInp ("SelInp"): from the registry of named objects, else
// among the menu's long-lived children; nullptr when the program has none.
QObject *selectionDialog();

// Recipient kinds of the dialogs: 0 delivery places, 1 customers, 2 subcontractors,
// 3 suppliers.
// The selection dialog's list of a kind and its code field; nullptr for other kinds or when
// the dialog is not there.
db::TDataSource *pickList(int kind, QString *codeField);
// Picks a record of the kind's list through the selection dialog; on OK the picked record's
// `fields` are written into the job's `side` ("O" sender, "U" addressee) fields and the job
// is posted. False when nothing was picked.
bool pickInto(db::TTable *jobTable, int kind, const QString &side, const QStringList &fields);
// The label data module's master source of a kind (SNHN, STOK, SGAI, SSIS).
db::TDataSource *masterSource(int kind);
// Merge mode follows the job's SAS: merging, the navigator walks the master of the job's
// recipient kind and the addressee choice and pick are hidden; otherwise the reverse.
void showMergeControls(db::TTable *jobTable, ui::TDBNavigator *navigator, QWidget *addresseeGroup,
                       QWidget *addresseePick);
// A navigator of the four move buttons (first, prior, next, last).
ui::TDBNavigator *moveNavigator(QWidget *parent, const QString &name);
// The own company's `fields` into the sender fields; department and contact emptied.
void putOwnCompanySender(db::TTable *jobTable, const QStringList &fields);
// A captioned data edit on `field` at (x, y), `width` wide, the caption (captionWidth wide)
// to its left.
ui::TDBEdit *captionedEdit(QWidget *parent, const QString &name, const QString &caption, const QString &field,
                           int x, int y, int width, int captionWidth = 86);
// Every data-aware control of the form to `source` (the label data module is created after
// the dialogs, so they bind when first shown).
void bindDataControls(QWidget *form, db::TDataSource *source);

// The single piece: once through the print dialog, then copies − 1 more times silently,
// ending at the first print that returns 1.
void printCopies(int formNo, int copies);

} // namespace zev::jobdlg
