// The controls of the payments window's five pages and its bottom bar, with their designed
// captions, places and bindings.
#include "closing/USihFrm.h"
#include "closing/PageControls.h"

#include "core/data/UDatSih.h"
#include "masters/GridColumnsFromSettings.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;
using namespace zev::closing;

namespace {

// A null name leaves the object name empty, which suits fixed captions that no code looks up.
// Labels kept in a member get a name. The width has to end before the neighbouring control: "期間"
// at 8 with width 30 ends at 38, and its picker starts at 40.
TLabel *caption(QWidget *parent, const QString &text, int left, int top, const char *name = nullptr, int width = 80)
{
    auto *l = new TLabel(parent, name ? QString::fromLatin1(name) : QString(), text);
    // Callers pass the top of the row, the same value as for the edits beside it. The 4 pixels
    // centre the text roughly: in a row at 6 the label covers 10 to 28, next to a picker covering
    // 6 to 30.
    l->SetBounds(left, top + 4, width, 18);
    return l;
}

// The 外注/仕入 pair of a page: one group, 外注 pressed at start.
void kindPair(QWidget *parent, const char *outsourcers, const char *suppliers, int left, int top, TSpeedButton *&a,
              TSpeedButton *&b, int group)
{
    // The buttons go straight into the caller's members through the references, so those members
    // hold nothing usable until the page is built.
    a = speedButton(parent, outsourcers, QStringLiteral("外注"), left, top, 50);
    b = speedButton(parent, suppliers, QStringLiteral("仕入"), left + 52, top, 50);
    // Sharing a group makes the two buttons exclude each other. The pages pass the numbers 1 to 5,
    // one for each pair. On the payment detail list the pressed button picks the DP3 filter: 2 for
    // 外注, 0 to 1 for 仕入.
    a->SetGroupIndex(group);
    b->SetGroupIndex(group);
    a->SetDown(true);
}

} // namespace

// Builds the notice page row by row at fixed places. Its range, closing day, number, remarks and
// check boxes are bound to the record behind SSHL, while the three date pickers have no field
// binding and must be filled and stored by code.
void TSihFrm::buildNoticePage()
{
    QWidget *p = SihSih;
    // Without the data module the controls are still created, only with a null source. The list
    // pages bind their payee range to this same source, so a range entered on one page also
    // appears on the others.
    db::TDataSource *c = DatSih ? DatSih->SSHL : nullptr;
    kindPair(p, "SpeedButton17", "SpeedButton18", 8, 6, SpeedButton17, SpeedButton18, 1);
    SpeedButton28 = speedButton(p, "SpeedButton28", QStringLiteral("支払先ｺｰﾄﾞ"), 115, 6, 85);
    DBEdit13 = boundEdit(p, "DBEdit13", "TCDF", c, 202, 6);
    caption(p, QStringLiteral("～"), 295, 6, nullptr, 15);
    DBEdit14 = boundEdit(p, "DBEdit14", "TCDT", c, 312, 6);
    caption(p, QStringLiteral("締日"), 410, 6, nullptr, 30);
    // The closing day is typed as a number; as the caption beside it says, 99 stands for the end
    // of the month.
    DBEdit15 = boundEdit(p, "DBEdit15", "SME", c, 442, 6, 36);
    caption(p, QStringLiteral("日 (末:99)"), 480, 6, nullptr, 70);
    caption(p, QStringLiteral("支払No."), 555, 6, nullptr, 50);
    DBEdit16 = boundEdit(p, "DBEdit16", "SNO", c, 605, 6, 70);
    // The number is shown for information: it cannot be typed over, and Tab passes it by.
    DBEdit16->SetReadOnly(true);
    DBEdit16->SetTabStop(false);
    BitBtn1 = new TBitBtn(p, QStringLiteral("BitBtn1"), QStringLiteral("読込み"));
    BitBtn1->SetBounds(690, 6, 90, 54);

    caption(p, QStringLiteral("期間"), 8, 34, nullptr, 30);
    DateTimePicker2 = new TDateTimePicker(p, QStringLiteral("DateTimePicker2"));
    DateTimePicker2->SetBounds(40, 34, 110, 24);
    caption(p, QStringLiteral("～"), 152, 34, nullptr, 15);
    DateTimePicker3 = new TDateTimePicker(p, QStringLiteral("DateTimePicker3"));
    DateTimePicker3->SetBounds(168, 34, 110, 24);
    caption(p, QStringLiteral("通知日"), 290, 34, nullptr, 45);
    DateTimePicker4 = new TDateTimePicker(p, QStringLiteral("DateTimePicker4"));
    DateTimePicker4->SetBounds(338, 34, 110, 24);
    caption(p, QStringLiteral("摘要①"), 455, 34, nullptr, 45);
    DBEdit17 = boundEdit(p, "DBEdit17", "TEK1", c, 500, 34, 180);

    caption(p, QStringLiteral("摘要②"), 455, 62, nullptr, 45);
    DBEdit18 = boundEdit(p, "DBEdit18", "TEK2", c, 500, 62, 180);
    // The remarks are Japanese text, so entering either field switches the input method to
    // hiragana.
    DBEdit17->SetImeMode(TImeMode::imHira);
    DBEdit18->SetImeMode(TImeMode::imHira);

    // The check boxes of the views and the issue.
    struct Box {
        // Address of the form's member for this check box, so the loop can create the box and
        // store it there. A row with the wrong address would overwrite another member.
        TDBCheckBox **box;
        const char *name, *caption, *field;
    };
    // The order of the rows is the order on the screen from left to right. The last entry of a row
    // is the field of the SSHL record that keeps the tick.
    const Box boxes[] = {{&DBCheckBox1, "DBCheckBox1", "伝票計", "DGA"},     {&DBCheckBox2, "DBCheckBox2", "消費税", "DSA"},
                         {&DBCheckBox3, "DBCheckBox3", "明細計", "MGA"},     {&DBCheckBox4, "DBCheckBox4", "税合計", "ZGA"},
                         {&DBCheckBox5, "DBCheckBox5", "出金明細", "NMA"},   {&DBCheckBox6, "DBCheckBox6", "連続印刷", "MRA"},
                         {&DBCheckBox7, "DBCheckBox7", "0金額非表示", "ZRO"}, {&DBCheckBox8, "DBCheckBox8", "印刷する", "SHC"},
                         {&DBCheckBox9, "DBCheckBox9", "繰越なし", "KSA"}};
    // Running left edge of the next box. The nine captions bring it from 8 to 736, and the two
    // unbound boxes after the loop are placed from there, so a longer caption or a new row shifts
    // them too.
    int left = 8;
    for (const Box &b : boxes) {
        auto *box = new TDBCheckBox(p, QString::fromLatin1(b.name), QString::fromUtf8(b.caption));
        // Counted on the decoded string, because the UTF-8 bytes would give far too much: "伝票計" is
        // 3 characters and 9 bytes, so the width is 3 * 14 + 24 = 66, not 150. The next box then
        // starts at 8 + 66 + 4 = 78.
        const int width = QString::fromUtf8(b.caption).size() * 14 + 24;
        box->SetBounds(left, 92, width, 22);
        box->SetDataField(QString::fromLatin1(b.field));
        box->SetDataSource(c);
        *b.box = box;
        left += width + 4;
    }
    // These two are plain check boxes without a field, so a tick here does not reach the SSHL
    // record as the ticks above do.
    CheckBox1 = new TCheckBox(p, QStringLiteral("CheckBox1"), QStringLiteral("転送ﾓｰﾄﾞ"));
    CheckBox1->SetBounds(left + 8, 92, 100, 22);
    CheckBox2 = new TCheckBox(p, QStringLiteral("CheckBox2"), QStringLiteral("連続転送"));
    CheckBox2->SetBounds(left + 112, 92, 90, 22);
    // Ticked although hidden: code that reads the box before it is first shown finds it checked.
    CheckBox2->SetChecked(true);
    CheckBox2->SetVisible(false);

    SpeedButton12 = speedButton(p, "SpeedButton12", QStringLiteral("合計支払"), 8, 120);
    SpeedButton11 = speedButton(p, "SpeedButton11", QStringLiteral("明細支払"), 90, 120);
    SpeedButton15 = speedButton(p, "SpeedButton15", QStringLiteral("元  帳"), 172, 120);
    SpeedButton13 = speedButton(p, "SpeedButton13", QStringLiteral("支払書発行"), 270, 120, 90);
    SpeedButton14 = speedButton(p, "SpeedButton14", QStringLiteral("元  帳 "), 362, 120);
    SpeedButton16 = speedButton(p, "SpeedButton16", QStringLiteral("支払一覧"), 444, 120);
    SpeedButton21 = speedButton(p, "SpeedButton21", QStringLiteral("出金一覧"), 526, 120);
    SpeedButton10 = speedButton(p, "SpeedButton10", QStringLiteral("仕訳ﾃﾞｰﾀ転送"), 620, 120, 100);
    // Disabled at start, so a click does nothing until other code enables the button.
    SpeedButton10->SetEnabled(false);
    Panel12 = new TPanel(p, QStringLiteral("Panel12"));
    Panel12->SetBounds(730, 120, 100, 25);
    Panel12->SetCaption(QStringLiteral("支払書"));
    Panel12->SetColor(clNavy);
    Panel12->SetFontColor(clWhite);

    DBGrid2 = placedGrid(p, "DBGrid2", 8, 150, 960, 300);
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetRecordScrollBar(true);
    DBGrid3 = placedGrid(p, "DBGrid3", 8, 455, 960, 70);
    DBGrid3->SetReadOnly(true);
    // The widths add up to 930 in a grid 960 wide. Widening a column or adding one needs the room
    // taken from another, or the last columns move out of view.
    masters::setDesignColumns(*DBGrid2, {{"STCD", "ｺｰﾄﾞ", 70}, {"NAM", "支払先名", 180}, {"SNO", "支払No.", 60},
                                         {"ZSK", "前回支払額", 90}, {"NKG", "出金額", 90}, {"KKZ", "繰越額", 90},
                                         {"DUG", "仕入計", 90}, {"SZG", "消費税", 80}, {"SKG", "今月支払計", 90},
                                         {"KSK", "差引支払計", 90}});
    masters::setDesignColumns(*DBGrid3, {{"GNG", "現金", 90}, {"TNG", "手形", 90}, {"SNG", "相殺", 90},
                                         {"NNG", "調整", 90}, {"DCT", "伝票数", 60}});

    // The titles are kept in members as well as the values, so code can change both. Each value
    // starts as "0" and is plain text: it changes only when code sets it.
    Label49 = caption(p, QStringLiteral("仕入計"), 8, 530, "Label49", 50);
    Label53 = caption(p, QStringLiteral("0"), 60, 530, "Label53", 110);
    Label50 = caption(p, QStringLiteral("消費税"), 190, 530, "Label50", 50);
    Label54 = caption(p, QStringLiteral("0"), 242, 530, "Label54", 110);
    Label51 = caption(p, QStringLiteral("今月支払計"), 372, 530, "Label51", 70);
    Label55 = caption(p, QStringLiteral("0"), 444, 530, "Label55", 110);
    Label52 = caption(p, QStringLiteral("差引支払計"), 574, 530, "Label52", 70);
    Label56 = caption(p, QStringLiteral("0"), 646, 530, "Label56", 110);
    // The figures keep a fixed right edge and grow to the left, towards their title.
    for (TLabel *l : {Label53, Label54, Label55, Label56})
        l->SetAlignment(Qt::AlignRight);

    // The wait message lies over the middle of DBGrid2. It has to be created after the grid, since
    // Qt stacks a later sibling above an earlier one; created earlier, it would be hidden behind
    // the rows when shown.
    Panel21 = new TPanel(p, QStringLiteral("Panel21"));
    Panel21->SetBounds(330, 260, 300, 60);
    Panel21->SetCaption(QStringLiteral("しばらくお待ち下さい...."));
    Panel21->SetVisible(false);
}

// Builds the page for entering one payment slip. The edits, both navigators and the grid share the
// source SSKN, so moving to another row in the grid brings that slip into the edits above it. The
// payee's own data and the names belonging to the codes come from separate sources.
void TSihFrm::buildPaymentPage()
{
    QWidget *p = SihSkn;
    db::TDataSource *s = DatSih ? DatSih->SSKN : nullptr;
    caption(p, QStringLiteral("出金No."), 8, 6, nullptr, 50);
    DBEdit1 = boundEdit(p, "DBEdit1", "NNO", s, 60, 6, 70);
    DBEdit1->SetReadOnly(true);
    DBEdit1->SetTabStop(false);
    caption(p, QStringLiteral("出金日"), 140, 6, nullptr, 45);
    MaskEdit1 = new TMaskEdit(p, QStringLiteral("MaskEdit1"));
    MaskEdit1->SetBounds(188, 6, 90, 24);
    // In this mask 9 is an optional digit and 0 a required one, "_" marks an open place, and the 1
    // keeps the slashes in the text. An untouched entry therefore still contains its slashes and
    // must not be tested as an empty string.
    MaskEdit1->SetEditMask(QStringLiteral("!9999/99/00;1;_"));
    DateTimePicker1 = new TDateTimePicker(p, QStringLiteral("DateTimePicker1"));
    // Only 24 pixels wide, so little more than the drop-down button shows. The date itself is
    // typed and read in MaskEdit1 directly to the left, and neither control is bound to the slip's
    // date field.
    DateTimePicker1->SetBounds(280, 6, 24, 24);
    DateTimePicker1->SetTabStop(false);
    DBNavigator2 = new TDBNavigator(p, QStringLiteral("DBNavigator2"));
    DBNavigator2->SetBounds(320, 6, 150, 25);
    // This navigator can also post the slip being edited; the one below the grid only moves
    // between slips.
    DBNavigator2->SetVisibleButtons(
        {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast, TNavigateBtn::nbPost});
    DBNavigator2->SetDataSource(s);
    caption(p, QStringLiteral("伝No.検索"), 480, 6, nullptr, 65);
    Edit2 = new TEdit(p, QStringLiteral("Edit2"));
    Edit2->SetBounds(548, 6, 60, 24);
    Edit2->SetText(QStringLiteral("1"));
    // A search, not a field of the slip: Enter and Tab pass it by.
    Edit2->SetTabStop(false);
    caption(p, QStringLiteral("登録数"), 620, 6, nullptr, 45);
    Label4 = caption(p, QStringLiteral("0"), 668, 6, "Label4", 60);
    kindPair(p, "SpeedButton19", "SpeedButton20", 740, 6, SpeedButton19, SpeedButton20, 2);

    SpeedButton4 = speedButton(p, "SpeedButton4", QStringLiteral("支 払 先"), 8, 36);
    DBEdit2 = boundEdit(p, "DBEdit2", "STCD", s, 90, 36);
    // The payee's name is an unbound edit, unlike the code beside it, so code has to fill it when
    // the slip or the payee changes.
    Edit1 = new TEdit(p, QStringLiteral("Edit1"));
    Edit1->SetBounds(182, 36, 220, 24);
    Edit1->SetImeMode(TImeMode::imHira);
    caption(p, QStringLiteral("締日"), 410, 36, nullptr, 30);
    Label13 = caption(p, QString(), 442, 36, "Label13", 50);
    caption(p, QStringLiteral("税"), 500, 36, nullptr, 20);
    Label14 = caption(p, QString(), 522, 36, "Label14", 70);
    // The texts of this row show the payee's record, not the slip, and cannot be edited here.
    db::TDataSource *payee = DatSih ? DatSih->SGAIL1 : nullptr;
    caption(p, QStringLiteral("担当"), 8, 64, nullptr, 35);
    DBText1 = boundText(p, "DBText1", "TAN", payee, 45, 64, 110);
    caption(p, QStringLiteral("TEL"), 160, 64, nullptr, 30);
    DBText2 = boundText(p, "DBText2", "TEL", payee, 192, 64, 110);
    caption(p, QStringLiteral("FAX"), 306, 64, nullptr, 30);
    DBText3 = boundText(p, "DBText3", "FAX", payee, 338, 64, 110);
    caption(p, QStringLiteral("前回支払"), 455, 64, nullptr, 55);
    DBText4 = boundText(p, "DBText4", "ZSF", payee, 512, 64, 80);
    caption(p, QStringLiteral("～"), 594, 64, nullptr, 15);
    DBText5 = boundText(p, "DBText5", "ZST", payee, 610, 64, 80);
    DBText6 = boundText(p, "DBText6", "ZSK", payee, 694, 64, 100);

    // One row of the payment kinds: a button, the code, the name for that code and the amount. The
    // double pointers are the addresses of the form's members, which the loop fills.
    struct Kind {
        TSpeedButton **picker;
        const char *pickerName, *caption;
        TDBEdit **code, **amount;
        const char *codeName, *codeField, *amountName, *amountField;
        TDBText **kindName;
        const char *kindNameName;
        // Each kind has its own lookup source, because a slip can carry four different codes at
        // once and one source stands on only one record at a time.
        db::TDataSource *lookup;
    };
    // The code field and the amount field of a row belong together, for example KCG with GNK.
    // Exchanging two of them would store an amount under the wrong kind.
    const Kind kinds[] = {
        {&SpeedButton5, "SpeedButton5", "現 金", &DBEdit3, &DBEdit7, "DBEdit3", "KCG", "DBEdit7", "GNK", &DBText7,
         "DBText7", DatSih ? DatSih->SKNSL1 : nullptr},
        {&SpeedButton6, "SpeedButton6", "手 形", &DBEdit4, &DBEdit8, "DBEdit4", "KCT", "DBEdit8", "TNK", &DBText8,
         "DBText8", DatSih ? DatSih->SKNSL2 : nullptr},
        {&SpeedButton7, "SpeedButton7", "相 殺", &DBEdit5, &DBEdit9, "DBEdit5", "KCS", "DBEdit9", "SNK", &DBText9,
         "DBText9", DatSih ? DatSih->SKNSL3 : nullptr},
        {&SpeedButton8, "SpeedButton8", "調 整", &DBEdit6, &DBEdit10, "DBEdit6", "KCN", "DBEdit10", "NNK", &DBText10,
         "DBText10", DatSih ? DatSih->SKNSL4 : nullptr},
    };
    // The rows stand at 94, 122, 150 and 178, which leaves 206 for the total below them. A fifth
    // row would push the total to 234, into the grid that starts at 240.
    int top = 94;
    for (const Kind &k : kinds) {
        *k.picker = speedButton(p, k.pickerName, QString::fromUtf8(k.caption), 8, top);
        *k.code = boundEdit(p, k.codeName, k.codeField, s, 90, top, 40);
        *k.kindName = boundText(p, k.kindNameName, "KNS", k.lookup, 134, top, 100);
        *k.amount = boundEdit(p, k.amountName, k.amountField, s, 240, top, 110);
        top += 28;
    }
    caption(p, QStringLiteral("出金計"), 170, top, nullptr, 60);
    DBText11 = boundText(p, "DBText11", "NKK", s, 240, top, 110);
    DBText11->SetAlignment(Qt::AlignRight);

    // The right-hand column uses the literal tops 94, 122 and 150 to line up with the first three
    // kinds. They do not follow a change of the 28-pixel step.
    SpeedButton9 = speedButton(p, "SpeedButton9", QStringLiteral("銀 行"), 380, 94);
    DBEdit11 = boundEdit(p, "DBEdit11", "BKC", s, 462, 94, 50);
    DBText12 = boundText(p, "DBText12", "BKN", DatSih ? DatSih->SBNKL : nullptr, 516, 94, 160);
    caption(p, QStringLiteral("備考"), 380, 122, nullptr, 40);
    DBEdit12 = boundEdit(p, "DBEdit12", "BIK", s, 462, 122, 260);
    DBEdit12->SetImeMode(TImeMode::imHira);
    caption(p, QStringLiteral("振込料"), 380, 150, nullptr, 50);
    // The transfer fee of the slip. Hurikomi copies it into the transfer requests, where an empty
    // or negative fee becomes 0; the slip itself keeps what was entered.
    DBEdit23 = boundEdit(p, "DBEdit23", "FTR", s, 462, 150, 90);
    caption(p, QStringLiteral("口座"), 560, 150, nullptr, 35);
    Label40 = caption(p, QString(), 598, 150, "Label40", 50);

    SpeedButton2 = speedButton(p, "SpeedButton2", QStringLiteral("新規伝票"), 760, 94, 90, 30);
    SpeedButton3 = speedButton(p, "SpeedButton3", QStringLiteral("伝票削除"), 760, 130, 90, 30);

    DBGrid1 = placedGrid(p, "DBGrid1", 8, 240, 960, 280);
    DBGrid1->SetDataSource(s);
    // The untitled columns 15 wide hold the kind code of the amount to their right. The widths add
    // up to 1050 in a grid 960 wide, so the remark at the end reaches past the right edge.
    masters::setDesignColumns(*DBGrid1,
                              {{"NNO", "出金No.", 60}, {"STCD", "ｺｰﾄﾞ", 70}, {"SNA", "支払先名", 160},
                               {"DTE", "日付", 80}, {"KCG", "", 15}, {"GNK", "現金出金", 80}, {"KCT", "", 15},
                               {"TNK", "手形出金", 80}, {"KCS", "", 15}, {"SNK", "相殺額", 80}, {"KCN", "", 15},
                               {"NNK", "調整額", 80}, {"NKK", "出金計", 80}, {"BA1", "銀行", 100}, {"BIK", "備考", 120}});
    DBNavigator1 = new TDBNavigator(p, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(8, 525, 120, 25);
    DBNavigator1->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast});
    DBNavigator1->SetDataSource(s);
}

// Builds the three list pages in two steps: the loop creates what they have in common, the payee
// range, the kind pair and a read-only grid, and then one method per page adds its own controls.
void TSihFrm::buildListPages()
{
    db::TDataSource *c = DatSih ? DatSih->SSHL : nullptr;
    // The parts that differ between the pages: the sheet, the object names, the members to fill
    // and the button group.
    struct ListPage {
        TTabSheet *page;
        const char *pick, *from, *to, *outsourcers, *suppliers, *grid;
        TSpeedButton **pickButton;
        TDBEdit **fromEdit, **toEdit;
        TSpeedButton **a, **b;
        TDBGrid **gridOut;
        int group;
    };
    // The sheets are read from the form's members here, so they must exist before this method
    // runs. Names and members are listed separately, and a changed row must keep them in step.
    const ListPage pages[] = {
        {SihKkk, "SpeedButton23", "DBEdit19", "DBEdit20", "SpeedButton30", "SpeedButton31", "DBGrid4", &SpeedButton23,
         &DBEdit19, &DBEdit20, &SpeedButton30, &SpeedButton31, &DBGrid4, 3},
        {SihSic, "SpeedButton25", "DBEdit21", "DBEdit22", "SpeedButton32", "SpeedButton33", "DBGrid5", &SpeedButton25,
         &DBEdit21, &DBEdit22, &SpeedButton32, &SpeedButton33, &DBGrid5, 4},
        {SihIri, "SpeedButton37", "DBEdit24", "DBEdit25", "SpeedButton38", "SpeedButton39", "DBGrid6", &SpeedButton37,
         &DBEdit24, &DBEdit25, &SpeedButton38, &SpeedButton39, &DBGrid6, 5},
    };
    for (const ListPage &l : pages) {
        QWidget *p = l.page;
        // The top row has the same places on all three pages, so the controls added later must
        // keep clear of it; their free space there begins at 410.
        kindPair(p, l.outsourcers, l.suppliers, 8, 6, *l.a, *l.b, l.group);
        *l.pickButton = speedButton(p, l.pick, QStringLiteral("支払先ｺｰﾄﾞ"), 115, 6, 85);
        *l.fromEdit = boundEdit(p, l.from, "TCDF", c, 202, 6);
        caption(p, QStringLiteral("～"), 295, 6, nullptr, 15);
        *l.toEdit = boundEdit(p, l.to, "TCDT", c, 312, 6);
        *l.gridOut = placedGrid(p, l.grid, 8, 112, 960, 408);
        (*l.gridOut)->SetReadOnly(true);
        (*l.gridOut)->SetRecordScrollBar(true);
    }
    // These calls must stay after the loop: each of them uses its page's grid at once, and the
    // loop is what sets that pointer.
    buildPayablesControls();
    buildPaymentListControls();
    buildTransferRequestControls();
}

namespace {

// A picker without a field. Its width of 110 fits the period rows: from 40 it ends at 150, the "～"
// follows at 152 and the second picker at 168.
TDateTimePicker *datePicker(QWidget *parent, const char *name, int left, int top)
{
    auto *d = new TDateTimePicker(parent, QString::fromLatin1(name));
    d->SetBounds(left, top, 110, 24);
    return d;
}

// The lists' "並び順": slip number, date (chosen at start), payee.
TRadioGroup *listOrder(QWidget *parent, const char *name, int left, int top)
{
    auto *r = new TRadioGroup(parent, QString::fromLatin1(name), QStringLiteral("並び順"));
    r->SetBounds(left, top, 300, 46);
    r->SetColumns(3);
    // The position of an item is its meaning: requestOrderField turns 0 into NNO, 1 into DTE and 2
    // into STCD, and sortMoneyList gets the same index. Reordering the captions alone would sort
    // by the wrong field.
    r->SetItems({QStringLiteral("出金No"), QStringLiteral("日付"), QStringLiteral("支払先")});
    r->SetItemIndex(1);
    return r;
}

// An output field for a sum. It is unbound, so it shows the last text set by paymentListTotal or
// transferTotals and goes stale if a change to the rows does not call them.
TEdit *totalEdit(QWidget *parent, const char *name, int left, int top)
{
    auto *e = new TEdit(parent, QString::fromLatin1(name));
    e->SetBounds(left, top, 120, 24);
    e->SetReadOnly(true);
    e->SetTabStop(false);
    e->SetAlignment(Qt::AlignRight);
    return e;
}

// Offers moving only, without buttons to insert, delete or post, also on the transfer requests,
// whose rows are edited in the grid.
TDBNavigator *listNavigator(QWidget *parent, const char *name, db::TDataSource *source)
{
    auto *n = new TDBNavigator(parent, QString::fromLatin1(name));
    n->SetBounds(8, 525, 120, 25);
    n->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast});
    n->SetDataSource(source);
    return n;
}

} // namespace

// Adds the month, the read and print buttons and the columns of the payables list. SKaikake is
// handed to the grid as it is now, so it has to be created before the pages are built.
void TSihFrm::buildPayablesControls()
{
    QWidget *p = SihKkk;
    caption(p, QStringLiteral("月度"), 8, 36, nullptr, 30);
    DateTimePicker5 = datePicker(p, "DateTimePicker5", 40, 36);
    CheckBox6 = new TCheckBox(p, QStringLiteral("CheckBox6"), QStringLiteral("年度替り"));
    CheckBox6->SetBounds(160, 36, 90, 22);
    CheckBox6->SetVisible(false);
    BitBtn2 = new TBitBtn(p, QStringLiteral("BitBtn2"), QStringLiteral("読込み"));
    BitBtn2->SetBounds(690, 6, 90, 54);
    SpeedButton24 = speedButton(p, "SpeedButton24", QStringLiteral("印刷"), 790, 6);
    DBGrid4->SetDataSource(SKaikake);
    masters::setDesignColumns(*DBGrid4, {{"STCD", "ｺｰﾄﾞ", 70}, {"NAM", "支払先名", 180}, {"ZSK", "前月残高", 100},
                                         {"NKG", "出金額", 100}, {"DUG", "仕入額", 100}, {"SZG", "消費税", 90},
                                         {"KSK", "当月残高", 100}});
}

// Adds the controls of the payment detail list. It shows the slips themselves through SSKN, the
// source of the payment page, so both pages stand on the same slip; no copy is made as for the
// transfer requests.
void TSihFrm::buildPaymentListControls()
{
    QWidget *p = SihSic;
    db::TDataSource *slips = DatSih ? DatSih->SSKN : nullptr;
    caption(p, QStringLiteral("期間"), 8, 36, nullptr, 30);
    DateTimePicker6 = datePicker(p, "DateTimePicker6", 40, 36);
    caption(p, QStringLiteral("～"), 152, 36, nullptr, 15);
    DateTimePicker7 = datePicker(p, "DateTimePicker7", 168, 36);
    SpeedButton27 = speedButton(p, "SpeedButton27", QStringLiteral("範囲設定"), 300, 36);
    SpeedButton29 = speedButton(p, "SpeedButton29", QStringLiteral("範囲解除"), 382, 36);
    // Blue marks the state in force, and at start no range is set. SpeedButton27Click and
    // clearPaymentListRange swap the two colours.
    SpeedButton29->SetFontColor(clBlue);
    SpeedButton26 = speedButton(p, "SpeedButton26", QStringLiteral("印刷"), 480, 36);
    RadioGroup1 = listOrder(p, "RadioGroup1", 8, 62);
    caption(p, QStringLiteral("出金合計"), 320, 74, nullptr, 60);
    EditHex1 = totalEdit(p, "EditHex1", 382, 74);
    DBGrid5->SetDataSource(slips);
    // Nearly the columns of DBGrid1, but the bank appears as its code BKC instead of the name BA1.
    masters::setDesignColumns(*DBGrid5,
                              {{"NNO", "出金No.", 60}, {"STCD", "ｺｰﾄﾞ", 70}, {"SNA", "支払先名", 160},
                               {"DTE", "日付", 80}, {"KCG", "", 15}, {"GNK", "現金出金", 80}, {"KCT", "", 15},
                               {"TNK", "手形出金", 80}, {"KCS", "", 15}, {"SNK", "相殺額", 80}, {"KCN", "", 15},
                               {"NNK", "調整額", 80}, {"NKK", "出金計", 80}, {"BKC", "銀行No.", 60}, {"BIK", "備考", 120}});
    DBNavigator3 = listNavigator(p, "DBNavigator3", slips);
}

// Adds the controls of the transfer requests. Their grid shows this workstation's copies of the
// slips, so an amount changed here alters the copy and not the slip.
void TSihFrm::buildTransferRequestControls()
{
    QWidget *p = SihIri;
    CheckBox20 = new TCheckBox(p, QStringLiteral("CheckBox20"), QStringLiteral("地区分類"));
    CheckBox20->SetBounds(410, 6, 90, 22);
    ComboBox1 = new TComboBox(p, QStringLiteral("ComboBox1"));
    ComboBox1->SetBounds(502, 6, 160, 24);
    // Matches the unticked CheckBox20, whose click enables the list. The items must look like
    // "01:本社": areaCodeOf takes the part before the last colon, here "01", and an item without a
    // colon gives no area, so the read is not narrowed.
    ComboBox1->SetEnabled(false);
    // Reading empties this workstation's rows and copies the slips again, so edits made in the
    // grid since the last read are replaced.
    BitBtn3 = new TBitBtn(p, QStringLiteral("BitBtn3"), QStringLiteral("読込み"));
    BitBtn3->SetBounds(690, 6, 90, 54);
    SpeedButton34 = speedButton(p, "SpeedButton34", QStringLiteral("印刷"), 790, 6);
    caption(p, QStringLiteral("期間"), 8, 36, nullptr, 30);
    DateTimePicker8 = datePicker(p, "DateTimePicker8", 40, 36);
    caption(p, QStringLiteral("～"), 152, 36, nullptr, 15);
    DateTimePicker9 = datePicker(p, "DateTimePicker9", 168, 36);
    caption(p, QStringLiteral("依頼日"), 290, 36, nullptr, 45);
    // The request date is not stored in the shared record as the period is. It goes into the rows
    // when they are read and again before printing, so a later choice still counts.
    DateTimePicker10 = datePicker(p, "DateTimePicker10", 338, 36);
    RadioGroup2 = listOrder(p, "RadioGroup2", 8, 62);
    caption(p, QStringLiteral("振込合計"), 320, 74, nullptr, 60);
    // Sum of GNK over the rows; EditHex3 holds the sum of the fees FTR. Both are renewed when the
    // clerk leaves an amount column or the grid.
    EditHex2 = totalEdit(p, "EditHex2", 382, 74);
    caption(p, QStringLiteral("手数料合計"), 512, 74, nullptr, 70);
    EditHex3 = totalEdit(p, "EditHex3", 584, 74);
    // Undoes the read-only setting from the loop in buildListPages, so it has to run after it.
    // This is the one list whose amounts the clerk may change.
    DBGrid6->SetReadOnly(false);
    DBGrid6->SetDataSource(SHurikomi);
    // The amount transferred is the slip's cash amount GNK, shown under another title than in the
    // slip grids.
    masters::setDesignColumns(*DBGrid6, {{"NNO", "出金No.", 60}, {"DTE", "日付", 80}, {"STCD", "ｺｰﾄﾞ", 70},
                                         {"SNA", "支払先名", 160}, {"BA1", "銀行", 110}, {"BST", "支店", 100},
                                         {"BKZ", "口座番号", 90}, {"GNK", "振込額", 90}, {"FTR", "振込料", 70}});
    DBNavigator4 = listNavigator(p, "DBNavigator4", SHurikomi);
}

// Builds the bar along the bottom edge of the window, outside the pages, so it stays in view
// whichever page is open.
void TSihFrm::buildBottomBar()
{
    auto *bar = new TPanel(this, QStringLiteral("Panel1"));
    bar->SetHeight(40);
    bar->SetAlign(TAlign::alBottom);
    // Places are relative to the bar: 7 above, 26 for the button and 7 below fill its height of
    // 40. The "&" makes D the shortcut letter.
    SpeedButton22 = speedButton(bar, "SpeedButton22", QStringLiteral("伝票修正(&D)"), 760, 7, 100, 26);
    SpeedButton22->SetVisible(false);
    SpeedButton1 = speedButton(bar, "SpeedButton1", QStringLiteral("終了(&Q)"), 870, 7, 100, 26);
}
