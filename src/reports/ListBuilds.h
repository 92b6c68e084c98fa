#pragma once
// The sales, purchase and outsourcing lists of the management screen: the statement that
// copies a period's slip lines into the page's work table, the staff names, the group rows of
// the kind (`ListGroups.h`), the line texts a kind empties and the ranking by amount; one
// transaction on the work database, so a failed load leaves the previous list whole.
#include "reports/ListGroups.h"
#include "reports/ListRows.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>

namespace zev::reports {

// What a list is built from, as the page's condition record holds it.
struct ListConditions {
    QDate from, to;    // DTEF, DTET
    int kind = 0;      // JDP
    int order = 0;     // SRT: 1 largest groups first, 2 smallest first
    CodeRange partner; // TCDF, TCDT (customer, supplier or outsourcer)
    CodeRange product; // HCDF, HCDT
    CodeRange staff;   // JTCF, JTCT
    bool taxRows = false;       // DSA
    bool slipTotalRows = false; // DGA
};

enum class ListSource { Sales, Purchases, Outsourcing };

struct ListSettings {
    bool branch = false;     // "担当者->支店": staff codes stand for branches
    bool secondDate = false; // "日付2_Caption" set: order by the second slip date
};

// The group rows of a kind (none for a kind outside 0 to 5).
std::optional<ListKind> listKind(ListSource source, const ListConditions &c, bool branch);

// Staff code → name, as the picker's staff table holds them.
using StaffNames = QHash<QString, QString>;

// The statement that fills the work table (its rows for workstation :WKS), and its parameters
// beside :WKS. Codes are parameters; a product start beginning "?" is a pattern ("?" one
// character, every other character literal). The lines' staff codes of `staff` are written
// as the list shows them: "code : name" on the sales list, the name on the others.
ListStatement listStatement(ListSource source, const ListConditions &c, const ListSettings &s,
                            const StaffNames &staff = {});

// Builds the list into `list` (a closed component on the work table) and leaves it open on
// its first row in the summary view ("SGS=1"). An engine error rolls the load back: the
// table shows the previous list, and the error reaches the caller.
void buildList(db::TTable *list, ListSource source, const ListConditions &c, const ListSettings &s,
               const StaffNames &staff, const ProductNames &productNames);

// The texts of the print: the layout offset from the base number and the title of the
// summary or detail print (an empty title leaves the record's title as it is).
struct ListPrint {
    int offset = 0;
    QString title;
};
ListPrint listPrint(ListSource source, int kind, bool detail, bool branch);

} // namespace zev::reports
