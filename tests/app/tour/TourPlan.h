#pragma once
// What the tour presses in each module window: the kinds of press, the helpers the plans share,
// and the plans of the windows that have files of their own (management reports, payments,
// reconciliation).
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace zev::ui {
class TForm;
}

namespace zev::tour {

// What one press of the tour is.
enum class Kind {
    Picker, // opens a picker, search list or selection dialog
    Print,  // prints through the print dialog (or, with `accept`, through the dialog it opens)
    Window, // opens a window of its own (checked like a picker when it has a grid)
    Setup,  // changes the window's state for the presses after it
    Look,   // a picture of the window; its largest list must show rows
};

struct Press {
    const char *what; // the button as the user sees it
    Kind kind;
    std::function<void(ui::TForm &)> press;
    QSet<int> layouts{}; // for Print: the layout numbers the document may come from (0: none, a picture)
    std::vector<Press> inside{}; // for Window: the presses made in the window it opens
    bool accept = false;         // for Picker: the current row is taken (OK) instead of cancelled;
                                 // for Print: the dialog the button opens is answered with OK
    bool empty = false;          // for Look and Print: the demo holds no rows for it (listed at the
                                 // end): neither rows nor a printed page are looked for
    const char *says = nullptr;  // the one message the press may end with, by a part of its text
};

using Action = std::function<void(ui::TForm &)>;
using Plan = std::map<QString, std::vector<Press>>;

// Clicks the button of that name, as the user does (it must be enabled).
Action click(const char *name);
// Types the text into the edit of that name.
Action typeInto(const char *name, const char *text);
// Sets the radio group's item.
Action chooseRadio(const char *name, int item);
// Clicks the item of the radio group, as the user does (a data-aware group writes its field).
Action clickItem(const char *group, int item);
// Both actions, one after the other.
Action both(Action first, Action second);

// The management window ("KanFrm"): every page's lookups, loads and prints.
std::vector<Press> reportsPlan();
// The payments window ("SihFrm").
std::vector<Press> paymentsPlan();
// The reconciliation window ("SeiFrm2"), which the menu opens for invoice type 2.
std::vector<Press> reconciliationPlan();

} // namespace zev::tour
