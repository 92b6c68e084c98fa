// The layout of slip entry from "Q7InpFrm.ini": the stock switches, the header, free-item,
// product and totals sections of the active tab, and the line grid's columns.
#include "slips/UInpFrm.h"

#include "core/UMenFrm.h"
#include "core/data/UDatJty.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipFormHelpers.h"

using namespace zev;
using namespace zev::ui;
using namespace UInpFrm;

namespace {

// The value of an item sits beside its label, 4 higher for an edit and 2 higher for a read-out.
using slips::placeLabelledItem;

// Looks a component up by its designer name and type. Callers below use the result without a null
// test, so each name passed must belong to a component of type T that exists on the form.
template <class T>
T *named(const TInpFrm *form, const char *name)
{
    return form->Find<T>(QString::fromLatin1(name));
}

// Shows or hides a control by name, whatever its class. The lookup goes through dynamic_cast, so a
// name that is not found, or a component that is not an IControl, is passed over silently. That
// makes it more forgiving than named().
void showControl(const TInpFrm *form, const char *name, bool visible)
{
    if (auto *c = dynamic_cast<IControl *>(form->FindComponent(QString::fromLatin1(name))))
        c->SetVisible(visible);
}

} // namespace

// Applies the settings in order, later ones overriding earlier ones, so the sequence of the blocks
// matters. Each section has its own Custom switch, and a section whose switch is not 1 keeps the
// form as it stands. Without a settings file nothing changes, the two stock flags included.
void TInpFrm::FrmSet()
{
    if (!settingsFileExists())
        return;
    TIniGT *ini = IniGT1;
    const int tab = ActiveTab();
    const QString stock = QStringLiteral("在庫計算");
    // Both flags are cleared first, because the tests below only ever set them. A tab that has no
    // switch of its own, such as tab 0, therefore ends with both at 0.
    StockCalcOn = 0;
    SpecialProductionOn = 0;
    // The defaults differ: with the key missing, sales (tab 1) and purchases (tab 2) calculate
    // stock, while production (tab 3) does so only when its key is set to 1.
    if ((tab == 1 && ini->ReadInteger(stock, QStringLiteral("売上"), 1) == 1)
        || (tab == 2 && ini->ReadInteger(stock, QStringLiteral("仕入"), 1) == 1)
        || (tab == 3 && ini->ReadInteger(stock, QStringLiteral("生産"), 0) == 1))
        StockCalcOn = 1;
    if (tab == 3 && ini->ReadInteger(stock, QStringLiteral("生産特殊"), 0) == 1)
        SpecialProductionOn = 1;

    // This gate stands after the stock switches on purpose of effect: they apply even when the
    // layout is not customised, while everything below, header to totals, needs Custom to be
    // exactly 1.
    if (ini->ReadInteger(FormSection, QStringLiteral("Custom"), 0) != 1)
        return;
    const QString type = QStringLiteral("Type");
    // A size missing or 0 keeps the form's own: a window of no size cannot be used.
    const int width = ini->ReadInteger(FormSection, QStringLiteral("Width"), 0);
    const int height = ini->ReadInteger(FormSection, QStringLiteral("Height"), 0);
    // Both sizes must be given for either to count. Width=1200 with no Height leaves the window as
    // it is.
    if (width > 0 && height > 0)
        resize(width, height);
    // When the purchase order number is set to follow the order number, the field is locked and
    // coloured aqua, the colour GridSet also gives to columns outside the tab order.
    if (ini->ReadString(FormSection, QStringLiteral("発注No"), QStringLiteral("H0001")) == QStringLiteral("受注No")) {
        DBEdit18->SetReadOnly(true);
        DBEdit18->SetColor(clAqua);
    }
    const bool hnoVisible = ini->ReadBool(FormSection, QStringLiteral("発注No_Visible"), true);
    DBEdit18->SetVisible(hnoVisible);
    Label30->SetVisible(hnoVisible);
    SpeedButton66->SetVisible(ini->ReadBool(FormSection, QStringLiteral("単価埋込"), true));
    const bool csv = ini->ReadInteger(type, QStringLiteral("売上Type"), 0) == 1;
    SpeedButton74->SetVisible(csv);
    // Lower with the import button shown; never past the search bar it stands in.
    SpeedButton17->SetHeight(csv ? 20 : 28);
    const QString delivery = ini->ReadString(type, QStringLiteral("納品Caption"), QStringLiteral("納品"));
    const QString contract = ini->ReadString(type, QStringLiteral("請負Caption"), QStringLiteral("請負"));
    SpeedButton71->SetCaption(delivery);
    SpeedButton72->SetCaption(contract);
    // The caption falls back to a default, but the button appears only if the key is really in the
    // file and not empty. With no 納品Caption key, the caption becomes 納品 and the button stays
    // hidden. The same holds for 請負Caption, and both need variant 3.
    SpeedButton71->SetVisible(VariantOn(3) && !delivery.isEmpty() && ini->ValueExists(type, QStringLiteral("納品Caption")));
    SpeedButton72->SetVisible(VariantOn(3) && !contract.isEmpty() && ini->ValueExists(type, QStringLiteral("請負Caption")));
    Panel51->SetVisible(ini->ReadBool(type, QStringLiteral("伝票発行確認_Visible"), false));
    // Must follow the 発注No_Visible handling above, since this variant hides the number and its
    // label even when that setting says to show them. It also rebinds DBEdit4 to the field NCD.
    if (VariantOn(1)) {
        DBEdit18->Hide();
        Label30->Hide();
        Label31->SetCaption(QStringLiteral("出荷依頼日"));
        SpeedButton6->SetCaption(QStringLiteral("出荷先"));
        DBEdit4->SetDataField(QStringLiteral("NCD"));
    }

    // Order numbers on the search bar and the product buttons.
    const bool ordersTab = ini->ReadBool(FormSection, QStringLiteral("受注ﾍﾟｰｼﾞ"), true);
    const bool numberedLines = ini->ReadInteger(type, QStringLiteral("受注type"), 0) == 1;
    // These four pointers may be null, hence the test. The numbered-lines case below hides two of
    // them again, so this general setting has to come first.
    for (IControl *c : std::initializer_list<IControl *>{SearchJnoEdit, SearchHnoEdit, SearchJnoLabel, SearchHnoLabel})
        if (c)
            c->SetVisible(ordersTab);
    auto *products = named<TSpeedButton>(this, "SpeedButton24"), *orders = named<TSpeedButton>(this, "SpeedButton77");
    auto *products2 = named<TSpeedButton>(this, "SpeedButton50"), *sales2 = named<TSpeedButton>(this, "SpeedButton78");
    // With numbered lines, each product button gives up half its space to an orders button: two of
    // 39 side by side take 78, against 77 for the product button alone in the other branch.
    if (ordersTab && numberedLines) {
        for (IControl *c : std::initializer_list<IControl *>{SearchHnoEdit, SearchHnoLabel})
            if (c)
                c->Hide();
        for (const char *n : {"Label3", "Label4", "DBEdit2", "MaskEdit2", "DateTimePicker2"})
            showControl(this, n, false);
        for (const char *n : {"Label183", "DBEdit77"})
            showControl(this, n, true);
        for (TSpeedButton *b : {products, orders, products2, sales2}) {
            b->SetWidth(39);
            b->Show();
        }
        // Placed from the product button's current left edge plus its new width of 39, so the pair
        // touches wherever the product button stands.
        orders->SetLeft(products->Left() + 39);
        sales2->SetLeft(products2->Left() + 39);
    } else {
        for (TSpeedButton *b : {products, products2}) {
            b->SetWidth(77);
            b->Show();
        }
        for (TSpeedButton *b : {orders, sales2}) {
            b->SetWidth(39);
            b->Hide();
        }
    }

    // Header section.
    if (ini->ReadInteger(HeaderSection, QStringLiteral("Custom"), 0) == 1) {
        // Shorthands bound to the header section. Keys are passed as UTF-8 because they contain
        // Japanese text, which fromLatin1 would garble. Settings from other sections still go
        // through ini directly.
        const auto hb = [&](const char *k, bool d) { return ini->ReadBool(HeaderSection, QString::fromUtf8(k), d); };
        const auto hs = [&](const char *k, const QString &d) { return ini->ReadString(HeaderSection, QString::fromUtf8(k), d); };
        const auto hi = [&](const char *k, int d) { return ini->ReadInteger(HeaderSection, QString::fromUtf8(k), d); };
        const bool sameMoment = hb("同時_Visible", true);
        const char *btnKeys[3] = {"同時Btn1_Caption", "同時Btn2_Caption", "同時Btn3_Caption"};
        TSpeedButton *dp2[3] = {Dp2Button1, Dp2Button2, Dp2Button3};
        // Captions are read only while the group is visible, and default to empty, so a visible
        // button without a caption key is blank. The keys count from 1 while the array counts from
        // 0: dp2[0] takes 同時Btn1_Caption.
        for (int i = 0; i < 3; ++i)
            if (dp2[i]) {
                if (sameMoment)
                    dp2[i]->SetCaption(hs(btnKeys[i], QString()));
                dp2[i]->SetVisible(sameMoment);
            }
        if (Dp4RadioGroup) {
            Dp4RadioGroup->SetVisible(hb("区分_Visible", true));
            const char *defaults[4] = {"現金", "掛け", "返品", "値引"};
            // Here the keys count from 0, 区分0_Caption to 区分3_Caption, matching the item index. The
            // byte array behind constData() is a temporary that lives until the whole statement
            // ends, so the pointer is valid throughout the hs call.
            for (int i = 0; i < 4; ++i)
                Dp4RadioGroup->SetItem(i, hs(QStringLiteral("区分%1_Caption").arg(i).toUtf8().constData(),
                                             QString::fromUtf8(defaults[i])));
        }
        if (tab == 1) {
            const bool carrier = hb("便_Visible", true);
            const bool shipTo = hb("出荷先_Visible", true);
            const bool shipFrom = hb("出荷元_Visible", true);
            TknRadioGroup->SetVisible(carrier);
            // These controls need both the carrier choice and the ship-to to be visible; either
            // one switched off hides them all.
            for (const char *n : {"SpeedButton46", "Edit23", "SpeedButton62", "Edit35"})
                showControl(this, n, carrier && shipTo);
            const char *carriers[3] = {"西濃", "佐川", "ﾔﾏﾄ"};
            for (int i = 0; i < 3; ++i)
                TknRadioGroup->SetItem(i, hs(QStringLiteral("便%1_Caption").arg(i).toUtf8().constData(), QString::fromUtf8(carriers[i])));
            // Ship-to as the only row left moves up to 6 and the panel shrinks to 33. Carrier or
            // ship-from makes it 60 instead. The two conditions exclude each other, and with all
            // three off the height is not touched.
            if (shipTo && !carrier && !shipFrom) {
                SpeedButton23->SetTop(6);
                DBEdit30->SetTop(6);
                SubPartnerNameEdit->SetTop(6);
                Panel19->SetHeight(33);
            }
            if (carrier || shipFrom)
                Panel19->SetHeight(60);
        }
        // A height that is missing, zero or negative keeps the panel's present one.
        if (hi("Panel_Height", 0) > 0)
            HeaderPanel->SetHeight(hi("Panel_Height", 0));
        BikButton->SetCaption(hs("備考_Caption", QStringLiteral("備考")));
        BikEdit->SetImeMode(slips::imeModeOf(hi("備考_IME", 0)));
        TekButton->SetCaption(hs("摘要_Caption", QStringLiteral("摘要")));
        TekEdit->SetImeMode(slips::imeModeOf(hi("摘要_IME", 0)));
        StaffButton->SetCaption(hs("自社担当_Caption", QStringLiteral("自社担当")));
        const bool staff = hb("自社担当_Visible", true);
        StaffButton->SetVisible(staff);
        StaffCodeEdit->SetVisible(staff);
        StaffNameEdit->SetVisible(staff);

        // Code widths: the name edit takes what the code edit leaves.
        struct Width {
            int tab;
            const char *key, *code, *name;
        };
        // One row per code and name pair, with the tab it belongs to. The same key may appear
        // under several tabs, because it is looked up in the header section while the edits it
        // sizes differ by tab.
        static const Width widths[] = {
            {0, "得意先ｺｰﾄﾞ_Width", "DBEdit3", "Edit3"},  {0, "発注先ｺｰﾄﾞ_Width", "DBEdit4", "Edit4"},
            {1, "得意先ｺｰﾄﾞ_Width", "DBEdit28", "Edit13"}, {1, "出荷元ｺｰﾄﾞ_Width", "DBEdit57", "Edit34"},
            {1, "出荷先ｺｰﾄﾞ_Width", "DBEdit30", "Edit14"}, {2, "発注先ｺｰﾄﾞ_Width", "DBEdit44", "Edit22"},
            {2, "得意先ｺｰﾄﾞ_Width", "DBEdit75", "Edit40"}, {2, "出荷先ｺｰﾄﾞ_Width", "DBEdit76", "Edit41"},
            {3, "得意先ｺｰﾄﾞ_Width", "DBEdit63", "Edit33"},
        };
        for (const Width &w : widths) {
            if (w.tab != tab)
                continue;
            auto *code = named<TDBEdit>(this, w.code);
            auto *name = named<TEdit>(this, w.name);
            // A code edit without a setting is 70 wide. The name edit's width below stays positive
            // only while this value is under 303 or 367, depending on the row.
            const int cw = hi(w.key, 70);
            code->SetWidth(cw);
            const bool salesCustomer = tab == 1 && QLatin1String(w.code) == QLatin1String("DBEdit28");
            // Relies on the carrier group's visibility having been set earlier in this method.
            // While it shows, the ship-from and ship-to rows on the sales tab get 64 less for the
            // name.
            const bool shipRow = tab == 1 && !salesCustomer && TknRadioGroup->Visible();
            // The left edge grows and the width shrinks by the same amount, so the right edge
            // stays put. With a code width of 70, the name starts at 161 and is 297 wide, ending
            // at 458; at 100 it starts at 191, is 267 wide and still ends at 458. A shortened ship
            // row ends at 394.
            name->SetLeft(cw + (salesCustomer ? 92 : 91));
            name->SetWidth((shipRow ? 303 : 367) - cw);
        }

        if (tab == 0) {
            SubPartnerPanel->SetVisible(hb("発注先_Visible", true));
            // This setting outranks 発注先_Visible: the panel hidden just above is shown again.
            if (ini->ReadInteger(type, QStringLiteral("受注出荷元/先"), 0) == 1) {
                SubPartnerPanel->Show();
                Panel52->SetAlign(TAlign::alBottom);
                Panel52->Show();
            }
            // Unlike most visibility settings here, these two default to off. Either one brings up
            // Panel52, and then each row follows its own flag, so only the wanted one shows.
            const bool from = hb("出荷元_Visible", false), to = hb("出荷先_Visible", false);
            if (from || to) {
                Panel52->SetAlign(TAlign::alBottom);
                Panel52->Show();
            }
            for (const char *n : {"SpeedButton75", "DBEdit79", "Edit42"})
                showControl(this, n, from);
            for (const char *n : {"SpeedButton76", "DBEdit78", "Edit43"})
                showControl(this, n, to);
            named<TSpeedButton>(this, "SpeedButton75")->SetCaption(hs("出荷元_Caption", QStringLiteral("出荷元")));
            named<TSpeedButton>(this, "SpeedButton76")->SetCaption(hs("出荷先_Caption", QStringLiteral("出荷先")));
        } else if (tab == 1) {
            PartnerButton->SetCaption(hs("得意先_Caption", QStringLiteral("得意先")));
            SpeedButton61->SetCaption(hs("出荷元_Caption", QStringLiteral("出荷元")));
            SpeedButton23->SetCaption(hs("出荷先_Caption", QStringLiteral("出荷先")));
            named<TLabel>(this, "Label59")->SetCaption(hs("担当_Caption", QStringLiteral("担当")));
            named<TLabel>(this, "Label61")->SetCaption(hs("部署_Caption", QStringLiteral("部署")));
            const bool shipFrom = hb("出荷元_Visible", true);
            for (const char *n : {"SpeedButton61", "DBCheckBox1", "DBEdit57", "Edit34"})
                showControl(this, n, shipFrom);
            // The same panel serves different partners by tab: the ship-to here, the supplier on
            // tab 0.
            SubPartnerPanel->SetVisible(hb("出荷先_Visible", true));
            const bool packages = hb("個口計算_Visible", true);
            showControl(this, "Label180", packages);
            showControl(this, "DBEdit64", packages);
            showControl(this, "SpeedButton63", packages);
            // A caption for the second date is what switches the two-date layout on; there is no
            // separate visibility key. Left out or empty, the slip shows a single date.
            const QString date2 = hs("日付2_Caption", QString());
            if (!date2.isEmpty()) {
                for (QWidget *w : std::initializer_list<QWidget *>{Label168, MaskEdit7, DateTimePicker11})
                    w->show();
                // With two dates the slip date's own controls become the second one. Setting
                // 日付2_Caption to 請求日 labels the slip date 請求日 and moves it down to 20, while
                // Label168 takes the first caption, 売上日 by default.
                Label168->SetCaption(hs("日付1_Caption", QStringLiteral("売上日")));
                SlipDateLabel->SetCaption(hs("日付2_Caption", QStringLiteral("請求日")));
                SlipDateDtp->SetTop(20);
                SlipDateEdit->SetTop(20);
                SlipDateLabel->SetTop(23);
            } else {
                // With one date the slip date takes the first caption instead, and its controls go
                // back up to 11 and 13.
                SlipDateLabel->SetCaption(hs("日付1_Caption", QStringLiteral("売上日")));
                for (QWidget *w : std::initializer_list<QWidget *>{Label168, MaskEdit7, DateTimePicker11})
                    w->hide();
                SlipDateDtp->SetTop(11);
                SlipDateEdit->SetTop(11);
                SlipDateLabel->SetTop(13);
            }
        } else if (tab == 2) {
            PartnerButton->SetCaption(hs("発注先_Caption", QStringLiteral("発注先")));
            named<TSpeedButton>(this, "SpeedButton69")->SetCaption(hs("得意先_Caption", QStringLiteral("得意先")));
            named<TSpeedButton>(this, "SpeedButton70")->SetCaption(hs("出荷先_Caption", QStringLiteral("出荷先")));
            const char *visKeys[3] = {"外注_Visible", "商品_Visible", "材料_Visible"};
            const char *capKeys[3] = {"外注Btn_Caption", "商品Btn_Caption", "材料Btn_Caption"};
            const char *capDefaults[3] = {"外注", "商品", "材料"};
            TSpeedButton *dp3[3] = {Dp3Button1, Dp3Button2, Dp3Button3};
            for (int i = 0; i < 3; ++i) {
                dp3[i]->SetVisible(hb(visKeys[i], true));
                dp3[i]->SetCaption(hs(capKeys[i], QString::fromUtf8(capDefaults[i])));
            }
        } else {
            // These two settings live in the totals section, yet they are applied only when the
            // header section's Custom is 1, since this branch sits inside that block.
            SpeedButton49->SetCaption(ini->ReadString(FooterSection, QStringLiteral("生産日報印刷_Caption"), QStringLiteral("伝票印刷")));
            showControl(this, "CheckBox1", ini->ReadBool(FooterSection, QStringLiteral("枠Switch_Visible"), true));
        }
    }

    // Free items.
    if (ini->ReadInteger(FreeSection, QStringLiteral("Custom"), 0) == 1) {
        // The panel stays hidden unless the setting asks for it, even when the section is
        // customised.
        FreePanel->SetVisible(ini->ReadBool(FreeSection, QStringLiteral("Panel_Visible"), false));
        FreePanel->SetHeight(ini->ReadInteger(FreeSection, QStringLiteral("Panel_Height"), 0));
        // Items count from 1 in the keys and in the arrays alike, so FS1 goes with FsLabel[1] and
        // index 0 is not used here.
        for (int i = 1; i <= 5; ++i) {
            const QString fs = QStringLiteral("FS%1").arg(i), ff = QStringLiteral("FF%1").arg(i);
            placeLabelledItem(ini, FreeSection, fs, FsLabel[size_t(i)], FsEdit[size_t(i)], 4);
            placeLabelledItem(ini, FreeSection, ff, FfLabel[size_t(i)], FfEdit[size_t(i)], 4);
            FsEdit[size_t(i)]->SetTabStop(ini->ReadBool(FreeSection, fs + QStringLiteral("_TabStop"), true));
            FfEdit[size_t(i)]->SetTabStop(ini->ReadBool(FreeSection, ff + QStringLiteral("_TabStop"), true));
            FsEdit[size_t(i)]->SetImeMode(slips::imeModeOf(ini->ReadInteger(FreeSection, fs + QStringLiteral("_IME"), 0)));
            // The FF edits always have the input method closed, whatever the file says; only the
            // FS edits read an _IME key.
            FfEdit[size_t(i)]->SetImeMode(TImeMode::imClose);
        }
    }

    // Product panel.
    if (ini->ReadInteger(ProductSection, QStringLiteral("Custom"), 0) == 1) {
        ProductPanel->SetHeight(ini->ReadInteger(ProductSection, QStringLiteral("Panel_Height"), 0));
        static const char *const items[10] = {"定価", "仕単価", "在庫", "入累計", "出累計", "売価１", "売価２", "売価３", "売価４", "売価５"};
        // Chooses which set of fields the read-outs show. Only three differ, stock and its in and
        // out totals: item 3, 在庫, shows ZKQ normally and ZKH with 在庫Type=1. Both arrays must stay
        // in step with items.
        const bool held = ini->ReadInteger(type, QStringLiteral("在庫Type"), 0) == 1;
        static const char *const fields[10] = {"TTK", "STK", "ZKQ", "SRQ", "URQ", "UT1", "UT2", "UT3", "UT4", "UT5"};
        static const char *const heldFields[10] = {"TTK", "STK", "ZKH", "SRH", "URH", "UT1", "UT2", "UT3", "UT4", "UT5"};
        for (int i = 1; i <= 10; ++i) {
            placeLabelledItem(ini, ProductSection, QString::fromUtf8(items[i - 1]), ProductLabel[size_t(i)], ProductText[size_t(i)], 2);
            ProductText[size_t(i)]->SetDataField(QString::fromLatin1(held ? heldFields[i - 1] : fields[i - 1]));
        }
    }

    // Totals panel.
    if (ini->ReadInteger(FooterSection, QStringLiteral("Custom"), 0) == 1) {
        FooterPanel->SetHeight(ini->ReadInteger(FooterSection, QStringLiteral("Panel_Height"), 0));
        static const char *const items[6] = {"売上計", "消費税", "伝票計", "売上２", "消税２", "伝計２"};
        // Profit display reuses the last three places. Item 4 is still laid out under the key 売上２
        // but shows GGK instead of DU2; the first three totals stay the same either way.
        const bool profit = ini->ReadBool(FooterSection, QStringLiteral("粗利表示"), false);
        static const char *const fields[6] = {"DUK", "DSZ", "DGK", "DU2", "DZ2", "DG2"};
        static const char *const profitFields[6] = {"DUK", "DSZ", "DGK", "GGK", "AGK", "AGR"};
        for (int i = 1; i <= 6; ++i) {
            placeLabelledItem(ini, FooterSection, QString::fromUtf8(items[i - 1]), FooterLabel[size_t(i)], FooterText[size_t(i)], 2);
            FooterText[size_t(i)]->SetDataField(QString::fromLatin1(profit ? profitFields[i - 1] : fields[i - 1]));
        }
        // Deposit and change are for the sales tab only, whatever the setting says on the others.
        if (ini->ReadBool(FooterSection, QStringLiteral("おつり表示"), false) && tab == 1) {
            SpeedButton73->Show();
            placeLabelledItem(ini, FooterSection, QStringLiteral("預り金"), named<TLabel>(this, "Label181"), named<TDBText>(this, "DBText90"), 2);
            placeLabelledItem(ini, FooterSection, QStringLiteral("おつり"), named<TLabel>(this, "Label182"), named<TDBText>(this, "DBText91"), 2);
        }
    }
}

// Rebuilds the current grid's columns from the settings. It needs the file, Custom set to 1 both
// for the form and for the grid section, and a current grid; lacking any of these, the existing
// columns are kept.
void TInpFrm::GridSet()
{
    if (!settingsFileExists() || IniGT1->ReadInteger(FormSection, QStringLiteral("Custom"), 0) != 1
        || IniGT1->ReadInteger(GridSection, QStringLiteral("Custom"), 0) != 1 || !CurGrid)
        return;
    TIniGT *ini = IniGT1;
    CurGrid->ClearColumns();
    // Cleared together with the columns, because its entries run parallel to them.
    GridColNo.clear();
    const int tab = ActiveTab();
    const char *const pictureKeys[3] = {"受注_商品画像_Visible", "売上_商品画像_Visible", "仕入_商品画像_Visible"};
    // The tab test must come first: pictureKeys has three entries, and tab 3 would read past its
    // end.
    const bool pictures = tab < 3 && ini->ReadBool(QStringLiteral("Type"), QString::fromUtf8(pictureKeys[tab]), false);
    // A missing FieldCount counts as 0, which leaves the grid without columns, as the old ones are
    // already gone.
    const int count = ini->ReadInteger(GridSection, QStringLiteral("FieldCount"), 0);
    for (int n = 0; n < count; ++n) {
        const QString k = QString::number(n);
        // Hidden entries get no column at all, so from here on a column's position can be lower
        // than its number in the file.
        if (!ini->ReadBool(GridSection, k + QStringLiteral("_Visible"), true))
            continue;
        TColumn *c = CurGrid->AddColumn(ini->ReadString(GridSection, k + QStringLiteral("_Field"), QString()));
        c->SetTitleColor(clNavy);
        c->SetTitleFontColor(clWhite);
        c->SetTitleCaption(ini->ReadString(GridSection, k + QStringLiteral("_Caption"), QString()));
        c->SetWidth(ini->ReadInteger(GridSection, k + QStringLiteral("_Width"), 0));
        c->SetImeMode(slips::imeModeOf(ini->ReadInteger(GridSection, k + QStringLiteral("_IME"), 0)));
        // Columns outside the tab order are the default: aqua, skipped by Tab and read-only.
        // Setting _ReadOnly to 0 keeps such a column editable though Tab still passes it by. The
        // key is not read for columns that do take Tab.
        if (ini->ReadInteger(GridSection, k + QStringLiteral("_TabStop"), 0) == 1) {
            c->SetColor(clWindow);
        } else {
            c->SetColor(clAqua);
            c->SetTabStop(false);
            c->SetReadOnly(ini->ReadInteger(GridSection, k + QStringLiteral("_ReadOnly"), 1) == 1);
        }
        // Comes after the navy title set above and replaces it with green, marking the HCD column
        // when product pictures are on. The field name is matched without regard to case.
        if (pictures && c->FieldName().compare(QLatin1String("HCD"), Qt::CaseInsensitive) == 0)
            c->SetTitleColor(clGreen);
        // Records which entry in the file each column came from. With FieldCount=4 and 1_Visible
        // off, the list is 0, 2, 3, so the column at position 1 belongs to entry 2.
        GridColNo.push_back(n);
    }
    // (The grid itself takes no input method: each column carries its own.)
    slips::fillUnitPickList(CurGrid, DatJty->TTNI);
}
