// The page loop: data-set lookup, copies, pages, control items, totals and detail rows.
#include "print/UPrtDlg.h"
#include "print/UPrtDlgRun.h"

#include "core/data/NamedObjects.h"
#include "core/util/Func.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"
#include "platform/printer/UPrinter.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <cmath>

using zev::db::TDataSet;
using zev::db::TField;
using namespace zev::print;

namespace {

// Empty or unreadable input counts as 0. In EditHex3 that means no copies; in EditHex2 it means
// that no page is in range.
int editNumber(const QLineEdit *edit)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool startsWith(const QString &s, const char *prefix) { return s.startsWith(QLatin1String(prefix)); }

// The block digit of a detail item ("3M2" block 2; none: 1).
int blockOf(const LayoutItem &item)
{
    if (item.DSY.size() >= 3 && item.DSY[2].isDigit())
        return std::max(item.DSY[2].digitValue(), 1);
    return 1;
}

} // namespace

// ---- name lookup ------------------------------------------------------------------------

TDataSet *TPrtDlg::FcTiSerch(const QString &name)
{
    using zev::data::NamedObjects;
    // The back side matches names by exact case, the front side ignores case.
    const Qt::CaseSensitivity cs = back_ ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int dot = name.indexOf(QLatin1Char('.'));
    // A missing dot and a dot at the end both leave the owner empty and so end in the first error.
    const QString owner = dot < 0 || dot == name.size() - 1 ? QString() : name.left(dot);
    const QString component = dot < 0 ? QString() : name.mid(dot + 1);
    const auto fail = [](const char *message) -> TDataSet * {
        zev::ui::Beep();
        zev::ui::ShowMessage(QString::fromUtf8(message));
        throw zev::print::RunEnded();
    };
    if (owner.isEmpty())
        return fail("FormName(Unit) Error!!");
    QObject *found = NamedObjects::findOwner(owner, cs);
    if (!found) {
        // The prefix only chooses the wording of the message; the lookup has failed either way.
        const bool dataModule = back_ ? (owner.startsWith(QLatin1String("Dat")) || owner.startsWith(QLatin1String("DAT")))
                                      : owner.left(3).toUpper() == QLatin1String("DAT");
        return fail(dataModule ? "DataModuleName(Unit) Error!!" : "FormName(Unit) Error!!");
    }
    // The cast gives null both for a missing component and for one that is not a data set, so both
    // report the same error.
    auto *ds = dynamic_cast<TDataSet *>(NamedObjects::findComponent(found, component, cs));
    if (!ds)
        return fail("TableName Error!!");
    return ds;
}

// Items look up their table again for each row, so results are kept by name. Failed lookups throw
// before the insert and are not cached.
TDataSet *TPrtDlg::lookupOrEnd(const QString &name)
{
    auto &cache = dataSets_;
    const auto it = cache.constFind(name);
    if (it != cache.constEnd() && it.value())
        return it.value();
    TDataSet *ds = FcTiSerch(name);
    cache.insert(name, ds);
    return ds;
}

// ---- layout scan and page count -------------------------------------------------------

void TPrtDlg::scanLayout()
{
    singlePage_ = true;
    columnBlocks_ = 1;
    blockNoShift_ = false;
    spaceEvery_ = 0;
    spaceMm_ = 0;
    bool detailSeen = false;
    for (const LayoutItem &it : items_) {
        if (!it.active())
            continue;
        if (startsWith(it.DSY, "3M")) {
            singlePage_ = false;
            detailSeen = true;
            // The highest digit wins: items "3M" and "3M3" give three blocks side by side.
            if (it.DSY.size() >= 3 && it.DSY[2].isDigit())
                columnBlocks_ = std::max(columnBlocks_, it.DSY[2].digitValue());
            if (it.DSY.size() >= 4 && it.DSY[3] == QLatin1Char('N'))
                blockNoShift_ = true;
        }
        // A spacing item counts only if it follows an active 3M item in the list.
        if (detailSeen && startsWith(it.DSY, "4P") && it.FLD == QLatin1String("SPA")) {
            spaceEvery_ = it.RCT;
            spaceMm_ = it.RPP;
        }
    }
}

int TPrtDlg::rawPageCount(int records) const
{
    const int g = rowsPerPage_;
    if (g <= 0)
        return 1;
    // Rounds up: 45 records with 10 rows and 2 blocks fill 20 per page, so (45 + 19) / 20 gives 3
    // pages. No records give 0, which the callers treat separately.
    const int perPage = g * (blockNoShift_ ? 1 : std::max(columnBlocks_, 1));
    return (records + perPage - 1) / perPage;
}

int TPrtDlg::silentPageCount()
{
    // A document printed without the dialog counts its own pages for its page numbers: the
    // count the dialog showed belongs to the document it was shown for.
    bool hasBreak = false;
    for (const LayoutItem &it : items_)
        if (it.active() && startsWith(it.DSY, "3C"))
            hasBreak = true;
    TDataSet *main = lookupOrEnd(head_.LTB);
    scanLayout();
    const int pages = main->Active() ? rawPageCount(main->RecordCount()) : 0;
    // With a control break, pages end where the value changes, so the record count cannot tell
    // their number and 1 is returned.
    return pages == 0 || hasBreak ? 1 : pages;
}

// Opens the header and main data sets if needed, then fills the last-page field and pageLast_. The
// return value is the plain count by records, even when a control break makes the field show 9999.
int TPrtDlg::CountPages()
{
    hasBreakItem_ = false;
    QString header;
    for (const LayoutItem &it : items_) {
        if (!it.active())
            continue;
        if (startsWith(it.DSY, "3C"))
            hasBreakItem_ = true;
        if (header.isEmpty() && it.DSY == QLatin1String("2D"))
            header = it.TBL;
    }
    headerDataSet_ = nullptr;
    if (!header.isEmpty()) {
        headerDataSet_ = lookupOrEnd(header);
        try {
            if (!headerDataSet_->Active())
                headerDataSet_->Open();
        } catch (const std::exception &) {
        }
    }
    TDataSet *main = lookupOrEnd(head_.LTB);
    try {
        // If opening throws, the data set stays inactive and counts as having no records.
        if (!main->Active())
            main->Open();
    } catch (const std::exception &) {
    }
    const int records = main->Active() ? main->RecordCount() : 0;
    scanLayout();
    const int pages = rawPageCount(records);
    if (pages == 0 || hasBreakItem_) {
        // The real number of pages is unknown here, so the upper limit is set high and the run
        // ends at the end of the data instead.
        EditHex2->setText(QStringLiteral("9999"));
        pageLast_ = 1;
    } else {
        EditHex2->setText(QString::number(pages));
        pageLast_ = pages;
    }
    return pages;
}

// ---- the run ----------------------------------------------------------------------------

void TPrtDlg::LoopPrint2()
{
    // Item lookups redirect printDataSet_ during a run, so each run starts by pointing it at the
    // main table again.
    printDataSet_ = lookupOrEnd(head_.LTB);
    LoopPrint3();
}

bool TPrtDlg::pageInRange() const
{
    return editNumber(EditHex1) <= pageNo_ && pageNo_ <= editNumber(EditHex2);
}

// Gate for marks on paper: not in CSV mode, page within the chosen range, and a job open. Items
// outside the range still run through the loop, so that the data set moves on.
bool TPrtDlg::drawing() const
{
    return csvMode_ == 0 && pageInRange() && zev::printer::Printer().Printing();
}

// Runs the copies, and within each the pages. Every page reads its control items, sums its rows
// ahead, prints the items in list order and then decides whether to repeat the record, go on or
// stop.
void TPrtDlg::LoopPrint3()
{
    const int copies = editNumber(EditHex3);
    for (copyNo_ = 1; copyNo_ <= copies; ++copyNo_) {
        scanLayout();
        if (back_) {
            // The back side counts its own pages and always covers all of them.
            TDataSet *main = printDataSet_;
            pageLast_ = rawPageCount(main->Active() ? main->RecordCount() : 0);
            EditHex2->setText(QString::number(pageLast_));
        }
        pageNo_ = 1;
        // Each copy is the whole document: totals that run on across pages start again.
        sumValues_.fill(0);
        detailDataSet_ = nullptr;
        // Held separately because printDataSet_ changes while items print. The guard enables the
        // same data set again, also when RunEnded is thrown.
        TDataSet *controlled = printDataSet_;
        controlled->DisableControls();
        struct Enable {
            TDataSet *ds;
            ~Enable() { ds->EnableControls(); }
        } enable{controlled};
        // Only layouts with detail rows start at the first record; a single page prints the record
        // the data set stands on.
        if (!singlePage_)
            printDataSet_->First();
        // A data set left past its end is put on its last record, as the page loop would otherwise
        // not run. If it is still at the end, no page prints.
        if (printDataSet_->Eof())
            printDataSet_->Last();
        takeCopyLeft();
        while (!printDataSet_->Eof()) {
            if (editNumber(EditHex2) < pageNo_ || PrintAbort())
                break; // an abort between pages prints no empty page
            // Must come before addPageTotals, which tests rows against the condition read here.
            readControlItems();
            if (rowsPerPage_ > 0)
                addPageTotals();
            const bool inRange = pageInRange();
            // Pages in range open and close a job of their own, unless ContinueJob suppresses the
            // opening or KeepJobOpen the closing.
            if (csvMode_ == 0 && inRange && ContinueJob == 0 && !zev::printer::Printer().Printing())
                PBeginDoc();
            const QString pageText = QString::number(pageNo_);
            const QString lastText = QString::number(pageLast_);
            // The index is passed by reference: detailLoop moves it to the last item of its group,
            // so the rest of the group is not printed a second time.
            for (size_t i = 0; i < items_.size(); ++i) {
                if (PrintAbort())
                    break;
                const LayoutItem &it = items_[i];
                if (it.DSY == QLatin1String("7E"))
                    break;
                if (startsWith(it.DSY, "3C") || startsWith(it.DSY, "3J"))
                    continue;
                // After a control break, further section 3 items wait for the next page; footers,
                // lines and frames still print.
                if (breakHit_ && startsWith(it.DSY, "3"))
                    continue;
                PrintForm(i, pageText, lastText);
            }
            breakHit_ = false;
            // The detail rows' data set ends the document and starts the next page, whatever a
            // later field item looked up: a footer read from a one-record table never reaches its
            // end, and with a control break (page count 9999) the run printed empty pages to 9999.
            if (detailDataSet_)
                printDataSet_ = detailDataSet_;
            if (csvMode_ == 0 && inRange && KeepJobOpen == 0 && zev::printer::Printer().Printing())
                PEndDoc();
            if (PrintAbort() || singlePage_ || back_)
                break;
            // The same record prints again under the same page number. A CopyField value of 3 sets
            // CopyLeft to 2, so pages print with 2, 1 and 0 left: three in all.
            if (CopyLeft > 0) {
                --CopyLeft;
            } else {
                // The detail rows have moved the data set on; a page end moves no further,
                // so one-record pages (GYO 0) skip nothing.
                QCoreApplication::processEvents();
                ++pageNo_;
                takeCopyLeft();
            }
            if (!carryTotals_)
                sumValues_.fill(0);
        }
        if (PrintAbort() || back_)
            break;
    }
}

// One less than the field's value, because the first print happens anyway. Called only where the
// current record is the one the next page starts with.
void TPrtDlg::takeCopyLeft()
{
    CopyLeft = 0;
    if (!back_ && !CopyField.isEmpty() && !printDataSet_->Eof())
        CopyLeft = printDataSet_->FieldByName(CopyField)->AsInteger() - 1;
}

// ---- control items, condition and totals ------------------------------------------------

void TPrtDlg::readControlItems()
{
    condField_.clear();
    condCut_.clear();
    condOp_.clear();
    condValue_.clear();
    condType_ = 0;
    breakValue_.clear();
    // Without this reset the first row of a new page would be compared with the last row of the
    // page before and break at once.
    breakRemembered_ = false;
    const size_t limit = singlePage_ ? std::min<size_t>(items_.size(), 1) : items_.size();
    for (size_t i = 0; i < limit; ++i) {
        const LayoutItem &it = items_[i];
        if (!it.active())
            continue;
        if (startsWith(it.DSY, "3J")) {
            QString text = it.FMT;
            condField_ = it.FLD;
            // "[KBN]>=10" yields field KBN, operator ">=" and value "10". The bracketed name
            // replaces FLD; with no closing bracket the rest is the name and no operator remains.
            if (text.startsWith(QLatin1Char('['))) {
                const int close = text.indexOf(QLatin1Char(']'));
                condField_ = text.mid(1, close < 0 ? -1 : close - 1);
                text = close < 0 ? QString() : text.mid(close + 1);
            }
            // A cut such as "L(2)" is kept whole for SubDlm, so "L(2)=AB" compares the cut text
            // with "AB".
            if (!text.isEmpty() && QStringLiteral("SsLlRr").contains(text[0])) {
                const int close = text.indexOf(QLatin1Char(')'));
                condCut_ = text.left(close + 1);
                text = close < 0 ? QString() : text.mid(close + 1);
            }
            // The second character decides the length: ">=", "<=" and "<>" take two, "=10" takes
            // one.
            const int opLen = text.size() >= 2 && (text[1] == QLatin1Char('=') || text[1] == QLatin1Char('>')) ? 2 : 1;
            condOp_ = text.left(opLen);
            condValue_ = text.mid(opLen);
            condType_ = it.TYP == QLatin1String("F") ? 3 : 0;
            // The first active 3J item ends the scan, so a 3C item is seen only if it stands
            // before it.
            break;
        }
        if (startsWith(it.DSY, "3C"))
            breakField_ = it.FLD;
    }
}

// Reduces the comparison to a sign in c, which the operator then judges. It reads the current
// record of printDataSet_, so that must point at the detail table.
bool TPrtDlg::rowMatches()
{
    if (condOp_.isEmpty() && condField_.isEmpty())
        return true;
    TField *f = printDataSet_->FieldByName(condField_);
    int c = 0;
    // With a cut the comparison is by text, even if the field is numeric.
    if (!condCut_.isEmpty()) {
        c = zev::sjis::compare(SubDlm(f->AsString(), condCut_), condValue_);
    } else {
        switch (f->DataType()) {
        case zev::db::TFieldType::ftString:
        case zev::db::TFieldType::ftMemo:
            c = zev::sjis::compare(f->AsString(), condValue_);
            break;
        default: {
            bool ok = false;
            // Other field types compare as numbers, and a condition value that is not a number
            // throws instead of matching nothing.
            const double v = condValue_.trimmed().toDouble(&ok);
            if (!ok)
                throw zev::Func::EConvertError(QStringLiteral("'%1' は数値ではありません").arg(condValue_));
            const double x = f->AsFloat();
            c = x < v ? -1 : x > v ? 1 : 0;
        }
        }
    }
    if (condOp_ == QLatin1String(">"))
        return c > 0;
    if (condOp_ == QLatin1String("<"))
        return c < 0;
    if (condOp_ == QLatin1String(">="))
        return c >= 0;
    if (condOp_ == QLatin1String("<="))
        return c <= 0;
    if (condOp_ == QLatin1String("="))
        return c == 0;
    if (condOp_ == QLatin1String("<>"))
        return c != 0;
    // An unknown or missing operator matches no row once a condition field is set.
    return false;
}

// Adds up the page's rows before anything prints, so items ahead of the detail rows can already
// show the totals. The walk must stop where detailLoop will stop, or the totals would cover other
// rows than the page shows.
void TPrtDlg::addPageTotals()
{
    std::vector<TField *> fields(15, nullptr);
    bool any = false;
    for (int k = 0; k < 15; ++k)
        if (!head_.SF[k].isEmpty()) {
            fields[k] = printDataSet_->FieldByName(head_.SF[k]);
            any = true;
        }
    if (!any)
        return;
    const auto add = [&] {
        for (int k = 0; k < 15; ++k)
            if (fields[k])
                sumValues_[k] += fields[k]->AsFloat();
    };
    // The back side limits its totals by the row condition only for an "F" condition.
    const bool conditionCounts = !back_ || condType_ == 3;
    // A single page has no rows to walk, so only the current record counts.
    if (singlePage_) {
        if (!conditionCounts || rowMatches())
            add();
        return;
    }
    TDataSet *ds = printDataSet_;
    const auto mark = ds->GetBookmark();
    // Blocks side by side hold more records: 10 rows in 2 blocks give 20.
    const int limit = rowsPerPage_ * (blockNoShift_ ? 1 : std::max(columnBlocks_, 1));
    TField *breakField = breakField_.isEmpty() ? nullptr : ds->FindField(breakField_);
    QString lastBreak;
    bool haveBreak = false;
    int rows = 0;
    while (!ds->Eof() && rows < limit) {
        // Rejected rows are passed over without using up the limit, as they take no line on the
        // page.
        if (conditionCounts && !rowMatches()) {
            ds->Next();
            continue;
        }
        if (breakField) {
            const QString v = breakField->AsString();
            // The row with the new value belongs to the next page, so the walk stops before adding
            // it.
            if (haveBreak && v != lastBreak)
                break;
            lastBreak = v;
            haveBreak = true;
        }
        add();
        ++rows;
        ds->Next();
    }
    // Back to the first row of the page, where detailLoop has to begin.
    ds->GotoBookmark(mark);
}

// ---- items ------------------------------------------------------------------------------

void TPrtDlg::PrintForm(size_t &itemIndex, const QString &pageText, const QString &lastText)
{
    const LayoutItem &it = items_[itemIndex];
    if (!it.active() || PrintAbort())
        return;
    const int kind = it.kind();
    itemKind_ = kind;
    // Items with a field switch to their own table; those without one keep the current data set.
    if ((kind == 2 || kind == 3) && !it.FLD.isEmpty())
        printDataSet_ = lookupOrEnd(it.TBL);
    switch (kind) {
    case 1:
    case 2:
        // The three calls depend on their order: MakePDAT prepares the value and XYZahyo the
        // position, and PrintOut uses both.
        MakePDAT(it, pageText, lastText);
        XYZahyo(it);
        PrintOut(it, 0);
        break;
    case 3:
        detailLoop(itemIndex, pageText, lastText);
        break;
    case 4:
        // The "SPA" item only carries spacing, which scanLayout has already taken from it. Footers
        // stay out of comma-separated output.
        if (csvMode_ == 0 && it.FLD != QLatin1String("SPA")) {
            MakePDAT(it, pageText, lastText);
            XYZahyo(it);
            PrintOut(it, 0);
        }
        break;
    case 5:
        if (csvMode_ == 0) {
            XYZahyo(it);
            PrintLine(it);
        }
        break;
    case 6:
        if (csvMode_ == 0) {
            XYZahyo(it);
            PrintRect(it);
        }
        break;
    default:
        break; // unknown kinds draw nothing
    }
}

// Prints one page of records: the outer loop walks the records, the inner one the items of the
// section for each. It leaves the data set on the record the next page starts with.
void TPrtDlg::detailLoop(size_t &itemIndex, const QString &pageText, const QString &lastText)
{
    const size_t first = itemIndex;
    size_t lastDetail = first;
    while (lastDetail + 1 < items_.size() && startsWith(items_[lastDetail + 1].DSY, "3"))
        ++lastDetail;
    // Set before any return, so that the caller continues after the whole section even when a
    // break or an abort ends it early.
    itemIndex = lastDetail;
    TDataSet *ds = printDataSet_;
    detailDataSet_ = ds;
    // Rows per page, not the layout's GYO: comma-separated output puts every record on its one
    // page, since a second page would write its rows over the first page's cells.
    const int g = rowsPerPage_;
    const bool shifting = !blockNoShift_ && columnBlocks_ > 1;
    const int visits = ds->RecordCount() + (csvMode_ != 0 ? 1 : 0);
    int j = 0;
    int extra = 0;
    for (int i = 1; i <= visits && !ds->Eof(); ++i) {
        if (PrintAbort())
            return;
        if (rowMatches()) {
            // With spaceEvery_ 5 and no rejected rows, the gap is added ahead of rows 6 and 11 and
            // stays in extra for the rows that follow. i counts the records visited, not the rows
            // printed.
            if (spaceEvery_ > 0 && i > 1 && (i - 1) % spaceEvery_ == 0)
                extra += csvMode_ != 0 ? int(std::lround(spaceMm_)) : dots(spaceMm_);
            if (!breakField_.isEmpty()) {
                const QString v = ds->FieldByName(breakField_)->AsString();
                // The data set stays on the first record of the new value, so the next page opens
                // with it.
                if (breakRemembered_ && v != breakValue_) {
                    breakHit_ = true;
                    return;
                }
            }
            bool lastPrinted = false;
            for (size_t k = first; k <= lastDetail; ++k) {
                const LayoutItem &it = items_[k];
                if (!it.active())
                    continue;
                if (!it.FLD.isEmpty())
                    printDataSet_ = lookupOrEnd(it.TBL);
                const int b = blockOf(it);
                int moved = 0;
                if (shifting && b > 1) {
                    // Block 2 shows the record one page height ahead: with 10 rows, record 11
                    // stands beside record 1. If too few records follow, the move is undone by the
                    // count really moved and the item is left out.
                    moved = printDataSet_->MoveBy((b - 1) * g);
                    if (moved < (b - 1) * g || printDataSet_->Eof()) {
                        printDataSet_->MoveBy(-moved);
                        lastPrinted = false;
                        continue;
                    }
                }
                drawDetailItem(it, j, extra, pageText, lastText);
                if (moved)
                    printDataSet_->MoveBy(-moved);
                lastPrinted = true;
            }
            ++j;
            if (!breakField_.isEmpty()) {
                breakValue_ = ds->FieldByName(breakField_)->AsString();
                breakRemembered_ = true;
            }
            // Leaving without Next keeps the record current for the repeated page.
            if (CopyLeft > 0)
                return;
            ds->Next();
            // A row count of 0 means one record per page.
            const bool full = g <= 0 ? true : j >= g;
            if (ds->Eof() || full) {
                const int lastBlock = blockOf(items_[lastDetail]);
                // Skips the records the other blocks have already shown: with 10 rows and 2
                // blocks, the data set stands on record 11 and moves to 21.
                if (shifting && lastBlock > 1 && lastPrinted)
                    ds->MoveBy((lastBlock - 1) * g);
                return;
            }
        } else {
            // j is not raised for a rejected record, so it leaves no empty line.
            ds->Next();
            if (ds->Eof())
                return;
        }
    }
}

void TPrtDlg::drawDetailItem(const LayoutItem &it, int row, int extraSpace, const QString &pageText,
                             const QString &lastText)
{
    itemKind_ = 3;
    MakePDAT(it, pageText, lastText);
    XYZahyo(it);
    // The row distance is rounded once and then multiplied, which keeps rows evenly spaced: 59
    // dots put row 3 at 177. In CSV modes each record moves down one cell.
    const int offset = csvMode_ != 0 ? row : row * dots(it.RPP);
    // Has to follow XYZahyo, which sets itemY1_ afresh to the position of the first row.
    itemY1_ += offset + extraSpace;
    PrintOut(it, row);
}
