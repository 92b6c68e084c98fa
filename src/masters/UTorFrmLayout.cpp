// The registration form's layout from "Q7TorFrm.ini": form size, free-field panels, the
// product page's placement, project captions and the two settings-made grids.
#include "masters/UTorFrm.h"

#include "masters/GridColumnsFromSettings.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Color.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"

#include <algorithm>

using namespace zev;

namespace {

// Input method: 1 switches Japanese input on, anything else off.
ui::TImeMode imeOf(int value)
{
    return value == 1 ? ui::TImeMode::imHira : ui::TImeMode::imClose;
}

// Columns of a grid from a settings section ("FieldCount", "n_Visible", "n_Field", "n_Caption",
// "n_Width"; with `inputKeys` also "n_IME" and "n_TabStop"). Returns per shown column the
// entry it came from.
QList<int> layoutGrid(ui::TDBGrid *grid, const ini::IniFile &ini, const QString &section, bool inputKeys)
{
    const QList<int> entries = masters::buildGridColumns(*grid, ini, section);
    if (!inputKeys)
        return entries;
    // Hidden entries have no column, so the column index and the settings number can differ. With
    // entries 1 and 3 shown, column 1 reads "3_IME" and "3_TabStop", not the keys of entry 1.
    for (int i = 0; i < entries.size(); ++i) {
        const QString k = QString::number(entries[i]);
        ui::TColumn *c = grid->Column(i);
        c->SetImeMode(imeOf(ini.ReadInteger(section, k + QStringLiteral("_IME"), 0)));
        // Any value but 1 makes the column aqua, which Enter passes over.
        const bool normal = ini.ReadInteger(section, k + QStringLiteral("_TabStop"), 0) == 1;
        // A column without a "_TabStop" key reads 0 and so ends up aqua and read-only. Colour and
        // lock are set from the same flag and have to stay in step.
        c->SetColor(normal ? ui::clWindow : ui::clAqua);
        c->SetReadOnly(!normal);
    }
    return entries;
}

} // namespace

// Works through two switches, each a "Custom" key that must be 1: the form section's for the size,
// then the free section's for everything after it. With the first one off, or with no settings
// file, the form keeps the layout it already has.
void TTorFrm::FrmSet()
{
    const ini::IniFile &ini = *IniGT1;
    if (!ini.exists() || ini.ReadInteger(UTorFrm::FormSection, QStringLiteral("Custom"), 0) != 1)
        return;
    // A width or height of 0 gives the window's minimum size.
    resize(ini.ReadInteger(UTorFrm::FormSection, QStringLiteral("Width"), 0),
           ini.ReadInteger(UTorFrm::FormSection, QStringLiteral("Height"), 0));
    const QString &free = UTorFrm::FreeSection;
    // This gate also covers the product placement and the project captions further down. With
    // "Custom" off in the free section, or with no section name set, neither of them is applied.
    if (free.isEmpty() || ini.ReadInteger(free, QStringLiteral("Custom"), 0) != 1)
        return;
    if (UTorFrm::FreePanel) {
        UTorFrm::FreePanel->SetVisible(ini.ReadBool(free, QStringLiteral("Panel_Visible"), false));
        UTorFrm::FreePanel->SetHeight(ini.ReadInteger(free, QStringLiteral("Panel_Height"), 0));
    }
    // The "FS" set reads its input method from the settings. The "FF" set of the product page
    // passes false instead, which leaves its edits with Japanese input off.
    applyFreeFields(UTorFrm::FreePanel, UTorFrm::FsEdit, UTorFrm::FsLabel, QStringLiteral("FS"), true);
    if (OnProductPage()) {
        applyProductPlacement();
        applyFreeFields(UTorFrm::FreePanel, UTorFrm::FfEdit, UTorFrm::FfLabel, QStringLiteral("FF"), false);
    }
    if (OnProjectPage())
        projectCaptions();
}

// Slot n - 1 of both arrays belongs to the keys prefix + n, so the third "FS" pair reads
// "FS3_Visible", "FS3_Caption" and so on. A slot with its edit or its label missing is passed over
// and the rest are still placed.
void TTorFrm::applyFreeFields(ui::TPanel *, const std::array<ui::TDBEdit *, 5> &edits,
                              const std::array<ui::TLabel *, 5> &labels, const QString &prefix, bool imeKey)
{
    const ini::IniFile &ini = *IniGT1;
    const QString &s = UTorFrm::FreeSection;
    for (int n = 1; n <= 5; ++n) {
        ui::TDBEdit *edit = edits[n - 1];
        ui::TLabel *caption = labels[n - 1];
        if (!edit || !caption)
            continue;
        const QString k = prefix + QString::number(n);
        const bool visible = ini.ReadBool(s, k + QStringLiteral("_Visible"), true);
        caption->SetVisible(visible);
        caption->SetCaption(ini.ReadString(s, k + QStringLiteral("_Caption"), QString()));
        caption->SetTop(ini.ReadInteger(s, k + QStringLiteral("_Top"), 0));
        caption->SetLeft(ini.ReadInteger(s, k + QStringLiteral("_Left"), 0));
        edit->SetVisible(visible);
        edit->SetWidth(ini.ReadInteger(s, k + QStringLiteral("_Width"), 0));
        // The edit sits 4 pixels above its caption and 3 pixels right of it.
        edit->SetTop(caption->Top() - 4);
        // The caption's text and position have to be set before this point, as the edit is placed
        // from them. A caption at Top 50, Left 10 and Width 60 puts the edit at Top 46, Left 73.
        edit->SetLeft(caption->Left() + caption->Width() + 3);
        edit->SetTabStop(ini.ReadBool(s, k + QStringLiteral("_TabStop"), true));
        edit->SetImeMode(imeKey ? imeOf(ini.ReadInteger(s, k + QStringLiteral("_IME"), 0)) : ui::TImeMode::imClose);
    }
}

// Runs over the same items in separate passes: visibility, tab stop, caption, geometry, tab order,
// input method. An item's stem, its key in productItems_, is also the first part of its settings
// keys.
void TTorFrm::applyProductPlacement()
{
    const ini::IniFile &ini = *IniGT1;
    const QString s = QStringLiteral("商品_配置");
    // A missing number reads as 0, so an item without geometry keys gets position 0, 0 and width 0
    // once the section is in use.
    const auto read = [&](const QString &stem, const char *suffix) {
        return ini.ReadInteger(s, stem + QString::fromLatin1(suffix), 0);
    };
    const QStringList stems = productItems_.keys();
    for (const QString &stem : stems) {
        const auto [caption, control] = productItems_.value(stem);
        const bool visible = ini.ReadBool(s, stem + QStringLiteral("_Visible"), true);
        if (caption)
            caption->SetVisible(visible);
        control->setVisible(visible);
    }
    for (const QString &stem : stems) {
        ui::IControl *control = ui::asControl(productItems_.value(stem).second);
        control->SetTabStop(ini.ReadBool(s, stem + QStringLiteral("_TabStop"), true));
    }
    // The stem itself is the fallback text. An item without a separate label carries the caption
    // on its own control.
    for (const QString &stem : stems) {
        const auto [caption, control] = productItems_.value(stem);
        const QString text = ini.ReadString(s, stem + QStringLiteral("_Caption"), stem);
        if (caption)
            caption->SetCaption(text);
        else
            ui::asControl(control)->SetCaption(text);
    }
    for (auto it = stockLabels_.cbegin(); it != stockLabels_.cend(); ++it)
        it.value()->SetCaption(ini.ReadString(s, it.key() + QStringLiteral("_Caption"), it.key()));
    // Geometry: the check box takes only visibility, tab stop, caption and tab order.
    for (const QString &stem : stems) {
        // An item without a label is the check box, which keeps the place and size it has. The
        // others keep only their height, as the settings give none.
        const auto [caption, control] = productItems_.value(stem);
        if (!caption)
            continue;
        ui::IControl *c = ui::asControl(control);
        c->SetBounds(read(stem, "_Left"), read(stem, "_Top"), read(stem, "_Width"), c->Height());
        caption->SetTop(read(stem, "Label_Top"));
        caption->SetLeft(read(stem, "Label_Left"));
    }
    std::vector<std::pair<int, QWidget *>> order;
    for (const QString &stem : stems)
        order.emplace_back(read(stem, "_TabOrder"), productItems_.value(stem).second);
    // The stable sort leaves items with equal numbers in the order of the stems. Items without a
    // "_TabOrder" key all read 0 and so come before those with a positive number.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Qt sets the order pair by pair, the second widget following the first, so the chain must be
    // built from the front. Three sorted items a, b, c give the calls (a, b) and (b, c).
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
    // These four stems have to be in productItems_ with a TDBEdit as their control, because the
    // cast below is not checked. Japanese input is on here unless the key turns it off, unlike the
    // free fields, where a missing key means off.
    for (const char *stem : {"読み", "名称", "規格", "ﾒｰｶｰ"}) {
        const QString key = QString::fromUtf8(stem);
        const bool on = ini.ReadBool(s, key + QStringLiteral("_IME"), true);
        static_cast<ui::TDBEdit *>(productItems_.value(key).second)
            ->SetImeMode(on ? ui::TImeMode::imHira : ui::TImeMode::imClose);
    }
}

void TTorFrm::projectCaptions()
{
    const ini::IniFile &ini = *IniGT1;
    const QString section = masters::ProjectHeaderSection;
    // Each pair links a label's name in projectLabels_ to its item in the settings. The item
    // serves both as the start of the key and as the text shown when the key is missing. Labels
    // not found are passed over.
    const std::pair<const char *, const char *> captions[] = {
        {"Label201", "ｺｰﾄﾞ"}, {"Label202", "作成日"},   {"Label203", "読み"},     {"Label204", "名称"},
        {"Label213", "〒"},   {"Label209", "場所"},     {"Label211", "TEL"},      {"Label212", "FAX"},
        {"Label208", "担当者"}, {"Label205", "予算金額"}, {"Label207", "仕入金額"}, {"Label210", "予算残高"}};
    for (const auto &[name, item] : captions)
        if (ui::TLabel *l = projectLabels_.value(QString::fromLatin1(name)))
            l->SetCaption(ini.ReadString(section, QString::fromUtf8(item) + QStringLiteral("_Caption"), QString::fromUtf8(item)));
    SpeedButton34->SetCaption(ini.ReadString(section, QStringLiteral("得意先_Caption"), QStringLiteral("得意先")));
}

void TTorFrm::GridSetShn()
{
    // Clearing can fail on a grid in the middle of an edit; the columns are rebuilt anyway.
    UTorFrm::GridColNo = layoutGrid(DBGrid14, *IniGT1, QStringLiteral("商品一覧入力"), true);
}

// GridColNo is shared with GridSetShn, so it describes whichever of the two grids was laid out
// last. Input method and tab stop keys are not read for this grid.
void TTorFrm::GridSet()
{
    UTorFrm::GridColNo = layoutGrid(DBGrid13, *IniGT1, QStringLiteral("工事明細"), false);
}
