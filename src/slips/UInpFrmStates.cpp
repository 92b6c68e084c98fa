// Slip kinds: the screen and calculation states a header's codes give, the kind buttons and
// the display switches that follow a state.
#include "slips/UInpFrm.h"

#include "core/UMenFrm.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;
using namespace UInpFrm;

// A dp2 and dp3 pair that is not listed falls to the general state of its dp1: 1, 4 or 11. So (1,
// 2, 0) gives 3, but (1, 2, 1) gives 1. With dp1 0 the other two codes are not looked at, and an
// unknown dp1 gives 99, for which ONOFPDisp has no case.
int UInpFrm::screenStateOf(int dp1, int dp2, int dp3)
{
    switch (dp1) {
    case 0: return 0;
    case 1:
        if (dp3 == 0 && dp2 == 0)
            return 2;
        if (dp3 == 0 && dp2 == 2)
            return 3;
        return 1;
    case 2:
        if (dp3 == 2)
            return dp2 == 0 ? 5 : dp2 == 2 ? 6 : 4;
        if (dp3 == 0)
            return dp2 == 1 ? 7 : dp2 == 0 ? 8 : dp2 == 2 ? 9 : 4;
        if (dp3 == 1 && dp2 == 1)
            return 10;
        return 4;
    case 3:
        if (dp2 == 1 && dp3 == 0)
            return 12;
        if (dp2 == 2 && dp3 == 1)
            return 13;
        return 11;
    default: return 99;
    }
}

// Numbered apart from the screen states, so the two results must not be swapped: (2, 0, 0) is
// screen state 8 but calculation state 5. The result indexes the operation table of the stock
// bookings, so a new number here needs a row there.
int UInpFrm::calcStateOf(int dp1, int dp2, int dp3)
{
    switch (dp1) {
    case 0: return 0;
    case 1:
        if (dp3 == 0 && dp2 == 0)
            return 2;
        if (dp3 == 0 && dp2 == 2)
            return 3;
        return 1;
    case 2:
        // dp3 0 and 2 book alike, though screenStateOf keeps them apart: (2, 2, 0) and (2, 2, 2)
        // both give 7.
        if (dp3 == 0 || dp3 == 2)
            return dp2 == 1 ? 4 : dp2 == 0 ? 5 : dp2 == 2 ? 7 : 4;
        if (dp3 == 1 && dp2 == 1)
            return 6;
        return 4;
    case 3:
        if (dp2 == 1 && dp3 == 0)
            return 9;
        if (dp2 == 2 && dp3 == 1)
            return 10;
        return 8;
    default: return 99;
    }
}

namespace {

// The header's kind codes (a null field reads 0); none when there is no header.
bool headerCodes(int &dp1, int &dp2, int &dp3)
{
    if (!HTable || !HTable->Active() || HTable->IsEmpty())
        return false;
    dp1 = HTable->FieldByName(QStringLiteral("DP1"))->AsInteger();
    dp2 = HTable->FieldByName(QStringLiteral("DP2"))->AsInteger();
    dp3 = HTable->FieldByName(QStringLiteral("DP3"))->AsInteger();
    return true;
}

int headerInt(const char *field) { return HTable->FieldByName(QString::fromLatin1(field))->AsInteger(); }

// Only the chosen button is set down here; the others are just painted black. A null chosen leaves
// all of them black.
void press(TSpeedButton *chosen, std::initializer_list<TSpeedButton *> all, TColor chosenColor)
{
    for (TSpeedButton *b : all)
        if (b)
            b->SetFontColor(b == chosen ? chosenColor : clBlack);
    if (chosen)
        chosen->SetDown(true);
}

} // namespace

// Must run after the header is posted and before ONOFPDisp, which reads ScreenState. With no
// header the last state stays.
void TInpFrm::ScrStaConf()
{
    int dp1 = 0, dp2 = 0, dp3 = 0;
    if (headerCodes(dp1, dp2, dp3))
        ScreenState = screenStateOf(dp1, dp2, dp3);
}

void TInpFrm::CalStaConf()
{
    int dp1 = 0, dp2 = 0, dp3 = 0;
    if (headerCodes(dp1, dp2, dp3))
        CalcState = calcStateOf(dp1, dp2, dp3);
}

// Shared path of the kind buttons. Lines on the slip refuse the change by ERecError, so neither
// the post nor display is reached; display runs last because it reads the posted header.
void TInpFrm::changeKind(const QString &field, int value, const std::function<void()> &extra,
                         const std::function<void()> &display)
{
    if (!HTable || !HTable->Active() || HTable->IsEmpty())
        return;
    // Tested before the lines are, so pressing the button of the stored kind gives no message even
    // on a slip with lines. A null field reads 0 and so counts as already set to 0.
    if (HTable->FieldByName(field)->AsInteger() == value)
        return;
    if (SlipHasLines()) {
        // The buttons keep showing the stored kind.
        ONDP2Disp();
        ONDP3Disp();
        ONDP5Disp();
        throw ERecError(kSlipHasLinesMessage);
    }
    // extra runs after the field is set and inside the same PostHeader change, so the codes it
    // sets go with it.
    PostHeader([&] {
        HTable->FieldByName(field)->SetAsInteger(value);
        if (extra)
            extra();
    });
    display();
}

namespace {
// For DP1 3 the DP3 code is tied to DP2, because screenStateOf singles out only (3, 1, 0) as 12
// and (3, 2, 1) as 13; the caller passes the matching DP3. For other DP1 values DP3 is left alone.
void stockModeExtra(TSpeedButton *button, int productionDp3)
{
    if (button)
        HTable->FieldByName(QStringLiteral("DAZ"))->SetAsString(button->Caption());
    if (headerInt("DP1") == 3)
        HTable->FieldByName(QStringLiteral("DP3"))->SetAsInteger(productionDp3);
}
} // namespace

// Button numbers and stored codes differ: this first button stores DP2 1, the second 0 and the
// third 2. ScrStaConf stands before ONOFPDisp because the panels follow the ScreenState it sets.
void TInpFrm::ON1DP2()
{
    changeKind(QStringLiteral("DP2"), 1, [] { stockModeExtra(Dp2Button1, 0); },
               [this] { ONDP2Disp(); ScrStaConf(); ONOFPDisp(); TableChange(); });
}

void TInpFrm::ON2DP2()
{
    changeKind(QStringLiteral("DP2"), 0, [] { stockModeExtra(Dp2Button2, 0); },
               [this] { ONDP2Disp(); ScrStaConf(); ONOFPDisp(); TableChange(); });
}

void TInpFrm::ON3DP2()
{
    changeKind(QStringLiteral("DP2"), 2, [] { stockModeExtra(Dp2Button3, 1); },
               [this] { ONDP2Disp(); ScrStaConf(); ONOFPDisp(); TableChange(); });
}

void TInpFrm::ON1DP3()
{
    changeKind(QStringLiteral("DP3"), 2, {}, [this] { ONDP3Disp(); ScrStaConf(); ONOFPDisp(); TableChange(); });
}

void TInpFrm::ON2DP3()
{
    changeKind(QStringLiteral("DP3"), 0, {}, [this] { ONDP3Disp(); ScrStaConf(); ONOFPDisp(); TableChange(); });
}

// DP2 is forced to 1 in the same change, since with DP1 2 and DP3 1 only that DP2 has states of
// its own, screen 10 and calculation 6. The DP2 buttons are therefore redrawn too.
void TInpFrm::ON3DP3()
{
    changeKind(QStringLiteral("DP3"), 1, [] { HTable->FieldByName(QStringLiteral("DP2"))->SetAsInteger(1); },
               [this] { ONDP2Disp(); ONDP3Disp(); ScrStaConf(); ONOFPDisp(); TableChange(); });
}

// DP5 enters neither state function, so only its own two buttons are redrawn.
void TInpFrm::ON1DP5()
{
    changeKind(QStringLiteral("DP5"), 0, {}, [this] { ONDP5Disp(); });
}

void TInpFrm::ON2DP5()
{
    changeKind(QStringLiteral("DP5"), 1, {}, [this] { ONDP5Disp(); });
}

void TInpFrm::ONDP2Disp()
{
    if (!HTable || HTable->IsEmpty())
        return;
    switch (headerInt("DP2")) {
    case 0: press(Dp2Button2, {Dp2Button1, Dp2Button2, Dp2Button3}, clBlue); break;
    case 1: press(Dp2Button1, {Dp2Button1, Dp2Button2, Dp2Button3}, clBlue); break;
    case 2: press(Dp2Button3, {Dp2Button1, Dp2Button2, Dp2Button3}, clBlue); break;
    default: break;
    }
}

void TInpFrm::ONDP3Disp()
{
    if (!HTable || HTable->IsEmpty() || HTable->FindField(QStringLiteral("DP3")) == nullptr)
        return;
    const int dp3 = headerInt("DP3");
    switch (dp3) {
    case 2: press(Dp3Button1, {Dp3Button1, Dp3Button2, Dp3Button3}, clRed); break;
    case 0: press(Dp3Button2, {Dp3Button1, Dp3Button2, Dp3Button3}, clRed); break;
    case 1: press(Dp3Button3, {Dp3Button1, Dp3Button2, Dp3Button3}, clRed); break;
    default: return;
    }
    if (IniGT1->ReadInteger(HeaderSection, QStringLiteral("同時_Visible"), 1) != 1)
        return;
    // A header of DP1 3 gets DP3 1 from the third DP2 button itself; hiding the DP2 buttons would
    // then take away the way back to the other two.
    if (dp3 == 1 && headerInt("DP1") == 3)
        return;
    for (TSpeedButton *b : {Dp2Button1, Dp2Button2, Dp2Button3})
        if (b)
            b->SetVisible(dp3 != 1);
}

void TInpFrm::ONDP5Disp()
{
    if (!HTable || HTable->IsEmpty() || !HTable->FindField(QStringLiteral("DP5")) || !SpeedButton71)
        return;
    const int dp5 = headerInt("DP5");
    if (dp5 != 0 && dp5 != 1)
        return;
    TSpeedButton *on = dp5 == 0 ? SpeedButton71 : SpeedButton72;
    TSpeedButton *off = dp5 == 0 ? SpeedButton72 : SpeedButton71;
    on->SetDown(true);
    on->SetFontColor(clRed);
    on->SetFontBold(true);
    off->SetFontColor(clBlack);
    off->SetFontBold(false);
}

// Works from ScreenState, then lets later rules override earlier ones: the state sets
// OrderLoadPanel, and the hidden InpJty tab, the variants and 受注type can each only hide it again.
// Moving the switch below them would undo their hiding.
void TInpFrm::ONOFPDisp()
{
    const QString date2 = IniGT1->ReadString(HeaderSection, QStringLiteral("日付2_Caption"), QString());
    if (!date2.isEmpty() && ActiveTab() == 1)
        for (QWidget *w : std::initializer_list<QWidget *>{MaskEdit7, DateTimePicker11, Label168})
            w->setEnabled(true);
    const auto keyOn = [this](const char *key) {
        return IniGT1->ReadInteger(HeaderSection, QString::fromUtf8(key), 1) == 1;
    };
    const auto setVisible = [](TPanel *p, bool v) {
        if (p)
            p->SetVisible(v);
    };
    const auto captions = [](const QString &search, const QString &slip) {
        if (SearchDateLabel)
            SearchDateLabel->SetCaption(search);
        // An empty slip caption keeps the label's text, which happens in states 1 and 2 when
        // 日付2_Caption is not set.
        if (SlipDateLabel && !slip.isEmpty())
            SlipDateLabel->SetCaption(slip);
    };
    const int s = ScreenState;
    if (s <= 13)
        setVisible(PartnerPanel, true);
    switch (s) {
    case 0:
        if (keyOn("発注先_Visible"))
            setVisible(SubPartnerPanel, true);
        captions(QStringLiteral("受注日"), QStringLiteral("受注日"));
        if (IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注出荷元/先"), 0) == 1) {
            setVisible(SubPartnerPanel, true);
            Panel52->SetAlign(TAlign::alBottom);
            Panel52->Show();
        }
        break;
    case 1:
    case 2:
        if (s == 1) {
            if (keyOn("出荷先_Visible"))
                setVisible(SubPartnerPanel, true);
        } else {
            setVisible(SubPartnerPanel, false);
        }
        setVisible(OrderLoadPanel, true);
        captions(QStringLiteral("売上日"), date2);
        break;
    case 3:
        if (keyOn("出荷先_Visible"))
            setVisible(SubPartnerPanel, true);
        setVisible(OrderLoadPanel, false);
        captions(QStringLiteral("出荷日"), QStringLiteral("出荷日"));
        break;
    case 4: case 5: case 7: case 8:
        setVisible(OrderLoadPanel, true);
        captions(QStringLiteral("仕入日"), QStringLiteral("仕入日"));
        break;
    case 6: case 9:
        setVisible(OrderLoadPanel, false);
        captions(QStringLiteral("入荷日"), QStringLiteral("入荷日"));
        break;
    case 10:
        setVisible(OrderLoadPanel, false);
        captions(QStringLiteral("仕入日"), QStringLiteral("仕入日"));
        break;
    case 11: case 12: captions(QStringLiteral("生産日"), QStringLiteral("生産日")); break;
    case 13: captions(QStringLiteral("使用日"), QStringLiteral("使用日")); break;
    default: break;
    }
    // Hidden first and shown again below, so that panels from an earlier variant do not stay on.
    Panel48->Hide();
    Panel49->Hide();
    Panel50->Hide();
    if (!InpJty->TabVisible())
        setVisible(OrderLoadPanel, false);
    if (ActiveTab() == 2) {
        if (VariantOn(1))
            setVisible(OrderLoadPanel, false);
        if (VariantOn(2)) {
            setVisible(OrderLoadPanel, false);
            Panel48->SetHeight(86);
            Panel48->Show();
            Panel49->Show();
            Panel50->Show();
        }
        // When variants 2 and 3 are both on, this block has the last word: height 30 and Panel49
        // hidden.
        if (VariantOn(3)) {
            setVisible(OrderLoadPanel, false);
            Panel48->SetHeight(30);
            Panel48->Show();
            Panel49->Hide();
            Panel50->Show();
        }
    }
    if (IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注type"), 0) == 1)
        setVisible(OrderLoadPanel, false);
}

// DP4 is the index of the radio item whose text is stored in DKB; a code outside 0 to 3 leaves DKB
// alone.
void TInpFrm::DBRadioGroup1Exit(QObject *)
{
    if (!Dp4RadioGroup || !HTable || HTable->IsEmpty())
        return;
    const int dp4 = headerInt("DP4");
    if (dp4 < 0 || dp4 > 3)
        return;
    PostHeader([dp4] { HTable->FieldByName(QStringLiteral("DKB"))->SetAsString(Dp4RadioGroup->Item(dp4)); });
}
