// The estimate window's layout from "Q7MitFrm.ini": window size, header, free items, product
// panel and totals, and the columns of the line grid and the list grid.
#include "slips/UMitFrm.h"

#include "core/data/UDatMit.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipFormHelpers.h"

using namespace zev;
using namespace zev::ui;
using namespace UMitFrm;
using slips::imeModeOf;
using slips::placeLabelledItem;

namespace {

// A missing key counts as 0, so a section takes effect only when it says Custom=1 and the built-in
// layout stays otherwise.
bool custom(TIniGT *ini, const QString &section) { return ini->ReadInteger(section, QStringLiteral("Custom"), 0) == 1; }

// Rebuilds a grid's columns from items 0 .. FieldCount-1 of the section; `full` adds the input
// method, tab stop and read-only keys of the line grid.
void buildColumns(TIniGT *ini, const QString &section, TDBGrid *grid, bool full)
{
    slips::skipOnFailure([&] { grid->ClearColumns(); });
    // GridColNo maps a grid column to its item number in the settings, and ReplaceSHN uses it to
    // find the column's source field. There is one list for both grids, so it describes whichever
    // was built last.
    GridColNo.clear();
    const int count = ini->ReadInteger(section, QStringLiteral("FieldCount"), 0);
    for (int n = 0; n < count; ++n) {
        const QString k = QString::number(n);
        // A hidden item gets no column, so column positions and item numbers drift apart. With
        // four items and item 1 hidden, GridColNo becomes 0, 2, 3, and grid column 1 belongs to
        // item 2.
        if (ini->ReadInteger(section, k + QStringLiteral("_Visible"), 1) != 1)
            continue;
        TColumn *c = grid->AddColumn(ini->ReadString(section, k + QStringLiteral("_Field"), QString()));
        c->SetTitleColor(clNavy);
        c->SetTitleFontColor(clWhite);
        c->SetTitleCaption(ini->ReadString(section, k + QStringLiteral("_Caption"), QString()));
        c->SetWidth(ini->ReadInteger(section, k + QStringLiteral("_Width"), 0));
        if (full) {
            c->SetImeMode(imeModeOf(ini->ReadInteger(section, k + QStringLiteral("_IME"), 0)));
            if (ini->ReadInteger(section, k + QStringLiteral("_TabStop"), 0) == 1) {
                c->SetColor(clWindow);
            } else {
                // A column that is no tab stop is coloured and read-only unless its ReadOnly key
                // is 0, in which case it is skipped by Tab but can still be edited. For a tab stop
                // the ReadOnly key is not read.
                c->SetColor(clAqua);
                c->SetTabStop(false);
                c->SetReadOnly(ini->ReadInteger(section, k + QStringLiteral("_ReadOnly"), 1) != 0);
            }
        }
        // Pushed only along with an added column, so the list stays the same length as the grid's
        // columns.
        GridColNo.push_back(n);
    }
}

} // namespace

// Applies the settings to the slip page. The form section's Custom key is the master switch:
// without it none of the other sections is read. After that each section has a switch of its own,
// so a customised footer can go with a standard header.
void TMitFrm::FrmSet()
{
    if (listPageActive() || !settingsFileExists() || !custom(IniGT1, FormSection))
        return;
    TIniGT *ini = IniGT1;
    const int width = ini->ReadInteger(FormSection, QStringLiteral("Width"), 0);
    const int height = ini->ReadInteger(FormSection, QStringLiteral("Height"), 0);
    // Both sizes must be positive. If one is missing, the window keeps its present size.
    if (width > 0 && height > 0)
        resize(width, height);

    if (custom(ini, HeaderSection)) {
        // The keys contain Japanese text, which is held here as UTF-8 and has to be decoded as
        // such for the lookup to match.
        const auto hi = [&](const char *k, int d) { return ini->ReadInteger(HeaderSection, QString::fromUtf8(k), d); };
        if (hi("Panel_Height", 0) > 0)
            Panel4->SetHeight(hi("Panel_Height", 0));
        // Once the header section is customised, a missing caption key gives the button an empty
        // caption, not its standard one.
        SpeedButton10->SetCaption(ini->ReadString(HeaderSection, QStringLiteral("備考_Caption"), QString()));
        SpeedButton11->SetCaption(ini->ReadString(HeaderSection, QStringLiteral("摘要_Caption"), QString()));
        DBEdit4->SetImeMode(imeModeOf(hi("備考_IME", 0)));
        DBEdit5->SetImeMode(imeModeOf(hi("摘要_IME", 0)));
        // Button, code box and name box of the staff entry are shown or hidden together. Only a
        // value of 0 hides them.
        const bool staff = hi("自社担当_Visible", 1) != 0;
        SpeedButton9->SetVisible(staff);
        DBEdit3->SetVisible(staff);
        Edit4->SetVisible(staff);
    }

    if (custom(ini, FreeSection)) {
        // The default is false, so a customised free-item section must state Panel_Visible
        // explicitly for the panel to show.
        Panel7->SetVisible(ini->ReadBool(FreeSection, QStringLiteral("Panel_Visible"), false));
        if (const int h = ini->ReadInteger(FreeSection, QStringLiteral("Panel_Height"), 0); h > 0)
            Panel7->SetHeight(h);
        // The label and edit arrays are used from index 1, which matches the item names FS1 to FS5
        // and FF1 to FF5.
        for (size_t i = 1; i <= 5; ++i) {
            const QString fs = QStringLiteral("FS%1").arg(i), ff = QStringLiteral("FF%1").arg(i);
            placeLabelledItem(ini, FreeSection, fs, FsLabel[i], FsEdit[i], 4);
            placeLabelledItem(ini, FreeSection, ff, FfLabel[i], FfEdit[i], 4);
            FsEdit[i]->SetTabStop(ini->ReadBool(FreeSection, fs + QStringLiteral("_TabStop"), true));
            FfEdit[i]->SetTabStop(ini->ReadBool(FreeSection, ff + QStringLiteral("_TabStop"), true));
            FsEdit[i]->SetImeMode(imeModeOf(ini->ReadInteger(FreeSection, fs + QStringLiteral("_IME"), 0)));
            // The FF items hold numbers, so the input method is closed for them whatever the
            // settings say.
            FfEdit[i]->SetImeMode(TImeMode::imClose);
        }
    }

    if (custom(ini, ProductSection)) {
        if (const int h = ini->ReadInteger(ProductSection, QStringLiteral("Panel_Height"), 0); h > 0)
            Panel9->SetHeight(h);
        // The order must match ProductLabel and ProductText. The names count from 0 and the
        // controls from 1, so control 3 takes the third name, 売価１.
        static const char *const items[7] = {"定価", "仕単価", "売価１", "売価２", "売価３", "売価４", "売価５"};
        for (size_t i = 1; i <= 7; ++i)
            placeLabelledItem(ini, ProductSection, QString::fromUtf8(items[i - 1]), ProductLabel[i], ProductText[i], 2);
    }

    if (custom(ini, FooterSection)) {
        static const char *const items[6] = {"見積計", "消費税", "見積合計", "仕入額", "粗利計", "粗利率"};
        const bool profit = ini->ReadInteger(FooterSection, QStringLiteral("粗利表示"), 0) == 1;
        // The second row of the footer appears only with the profit display, hence the two
        // heights.
        Panel10->SetHeight(profit ? 50 : 30);
        for (size_t i = 1; i <= 6; ++i) {
            // Items 1 to 3 are placed in either case. Items 4 to 6 show cost and profit, so they
            // are hidden unless the setting turns them on.
            if (i <= 3 || profit) {
                placeLabelledItem(ini, FooterSection, QString::fromUtf8(items[i - 1]), FooterLabel[i], FooterText[i], 2);
            } else {
                FooterLabel[i]->Hide();
                FooterText[i]->Hide();
            }
        }
    }
}

// Rebuilds the columns of the grid on the page now shown. The line grid needs Custom in both the
// form and the grid section, while the list grid depends on its own section alone.
void TMitFrm::GridSet()
{
    if (listPageActive()) {
        GridSet2();
        return;
    }
    if (!settingsFileExists() || !custom(IniGT1, FormSection) || !custom(IniGT1, GridSection))
        return;
    buildColumns(IniGT1, GridSection, DBGrid1, true);
    // The unit list comes after buildColumns, which has just replaced the columns it is attached
    // to.
    slips::fillUnitPickList(DBGrid1, DatMit->TTNI);
}

void TMitFrm::GridSet2()
{
    if (!settingsFileExists() || !custom(IniGT1, QStringLiteral("一覧_明細")))
        return;
    buildColumns(IniGT1, QStringLiteral("一覧_明細"), DBGrid2, false);
}
