// Comma-separated output: the "CSV" box, numbering of the cells, the export dialog of a run.
#include "print/UPrtDlg.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/printer/UPrinter.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "print/PrintSettings.h"
#include "print/UCsvDlg.h"
#include "print/UCsvDlg2.h"

#include <algorithm>
#include <cmath>

using namespace zev::print;

namespace {

// The function-local static starts out empty. SetViewerCheck replaces it through the returned
// reference, and makeExportDialog tests it for emptiness before calling it.
std::function<bool()> &viewerCheck()
{
    static std::function<bool()> f;
    return f;
}

int compareDsy(const QString &a, const QString &b) { return zev::sjis::compare(a, b); }

} // namespace

void TPrtDlg::SetViewerCheck(std::function<bool()> check) { viewerCheck() = std::move(check); }

// A check installed through SetViewerCheck takes precedence over TCsvDlg::ViewerAvailable.
// CsvDlgKind records which class was built: 1 for TCsvDlg, 0 for TCsvDlg2.
std::unique_ptr<TCsvDlgBase> TPrtDlg::makeExportDialog()
{
    const bool viewer = viewerCheck() ? viewerCheck()() : TCsvDlg::ViewerAvailable();
    CsvDlgKind = viewer ? 1 : 0;
    if (viewer)
        return std::make_unique<TCsvDlg>(this);
    return std::make_unique<TCsvDlg2>(this);
}

void TPrtDlg::CheckBox1Click()
{
    if (!CheckBox1->isChecked()) {
        csvMode_ = 0;
        // Clearing the box has to bring back the layout's own row count, because the CSV branch
        // overwrites it.
        rowsPerPage_ = head_.GYO;
        updateLabels();
        Label4->setText(head_.MES);
        return;
    }
    csvMode_ = 2;
    // A page this long makes rawPageCount give one page for up to 99999 records in a single block,
    // and keeps detailLoop from ending the page early.
    rowsPerPage_ = 99999;
    // Only an empty path or file name is filled from the settings; a value already in the layout
    // stays. Just the fields filled here are named in the write.
    if (Table1->Active() && Table1->FindKey({formNo_})) {
        const zev::ini::IniFile ini = printSettingsFile();
        QStringList changed;
        if (head_.CPH.isEmpty()) {
            head_.CPH = ini.ReadString(QStringLiteral("CSV"), QStringLiteral("Path"), zev::sys::programFolder());
            changed << QStringLiteral("CPH");
        }
        if (head_.CFL.isEmpty()) {
            head_.CFL = ini.ReadString(QStringLiteral("CSV"), QStringLiteral("File"), QStringLiteral("PrintOut.CSV"));
            changed << QStringLiteral("CFL");
        }
        if (!changed.isEmpty())
            writeHeadFields(changed);
    }
    updateLabels();
    Label4->setText(QStringLiteral("CSV形式でFileに出力します"));
    csvDlg_ = makeExportDialog();
    // A fresh grid drops cells of an earlier run. The 2 by 2 size remains when there are no items,
    // since numberCsvCells then returns before sizing it.
    csvGrid_ = CsvGrid();
    csvGrid_.resize(2, 2);
    numberCsvCells();
}

void TPrtDlg::numberCsvCells()
{
    if (items_.empty())
        return;
    // Rows in the order of "DSYP": by section, then from top to bottom.
    std::vector<LayoutItem *> order;
    for (LayoutItem &it : items_) {
        // Inactive items keep row 0, so the column pass groups them apart from the active ones,
        // whose rows start at 1.
        it.XPC = 0;
        it.YPC = 0;
        order.push_back(&it);
    }
    std::stable_sort(order.begin(), order.end(), [](const LayoutItem *a, const LayoutItem *b) {
        if (const int c = compareDsy(a->DSY, b->DSY))
            return c < 0;
        if (a->YP1 != b->YP1)
            return a->YP1 < b->YP1;
        return a->XP1 < b->XP1;
    });
    int row = 1;
    double currentY = order.front()->YP1;
    const LayoutItem *previous = nullptr;
    for (LayoutItem *it : order) {
        if (!it->active())
            continue;
        if (it->YP1 != currentY) {
            currentY = it->YP1;
            // Detail items at different heights still share one cell row, because drawDetailItem
            // moves down one row per record. Two 3M items at 50 and 55 mm both get the same YPC.
            const bool sameDetailRow = previous && previous->DSY.startsWith(QLatin1String("3M"))
                                       && it->DSY.startsWith(QLatin1String("3M"));
            if (!sameDetailRow)
                ++row;
        }
        it->YPC = row;
        previous = it;
        // The first item past section 3M still gets its row; the ones after it keep 0. PrintForm
        // writes no cells for kinds 4 to 6.
        if (compareDsy(it->DSY.left(2), QStringLiteral("3M")) > 0)
            break;
    }
    // Columns in the order of "DSXP": one section and one cell row from left to right.
    std::stable_sort(order.begin(), order.end(), [](const LayoutItem *a, const LayoutItem *b) {
        if (const int c = compareDsy(a->DSY, b->DSY))
            return c < 0;
        if (a->YPC != b->YPC)
            return a->YPC < b->YPC;
        return a->XP1 < b->XP1;
    });
    int col = 0;
    const LayoutItem *groupStart = nullptr;
    for (LayoutItem *it : order) {
        // Columns restart at 1 for each pair of section and row: three items at XP1 5, 40 and 80
        // get columns 1, 2 and 3.
        if (groupStart && it->DSY == groupStart->DSY && it->YPC == groupStart->YPC) {
            ++col;
        } else {
            groupStart = it;
            col = 1;
        }
        it->XPC = col;
    }
    // Into the layout, so the numbers stay with it.
    int maxCol = 0, maxRow = 0;
    for (Table2->First(); !Table2->Eof(); Table2->Next()) {
        const int dno = Table2->FieldByName(QStringLiteral("DNO"))->AsInteger();
        const auto it = std::find_if(items_.begin(), items_.end(), [dno](const LayoutItem &i) { return i.DNO == dno; });
        // Records without a loaded item are left as they are and do not count towards the grid
        // size.
        if (it == items_.end())
            continue;
        Table2->Edit();
        Table2->FieldByName(QStringLiteral("XPC"))->SetAsFloat(it->XPC);
        Table2->FieldByName(QStringLiteral("YPC"))->SetAsFloat(it->YPC);
        Table2->Post();
        maxCol = std::max(maxCol, int(it->XPC));
        maxRow = std::max(maxRow, int(it->YPC));
    }
    Table2->First();
    // Cell numbers serve as indexes from 0, so column 3 needs four columns; one more is spare.
    // Further detail rows are added by putCsvCell.
    csvGrid_.resize(maxCol + 2, maxRow + 2);
}

void TPrtDlg::showExportDialog()
{
    // The dialog exists already if the box was ticked; otherwise it is built on first use.
    if (!csvDlg_)
        csvDlg_ = makeExportDialog();
    csvDlg_->Edit1->setText(head_.CFL);
    csvDlg_->Edit2->setText(head_.CPH);
    csvDlg_->SetGrid(csvGrid_);
    csvDlg_->ShowModal();
}
