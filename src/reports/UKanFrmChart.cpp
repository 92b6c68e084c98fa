// The trend page's chart panel: over the page's grid, the view, kind, month, "Best5" choices,
// the chart built from the trend table (which it leaves as it was), enlarged over the
// conditions, and printed on its own in landscape on a printer of the program's list.
#include "reports/UKanFrm.h"

#include "platform/printer/UPrinter.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UForm.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintSettings.h"
#include "reports/TrendChart.h"

using namespace zev;
using namespace zev::ui;

// Needs KanUgs and SpeedButton51 to exist already: the first is the parent of Panel27, and the
// second, the button that opens the panel, only gets its handler here. The panel starts hidden,
// and its bounds are provisional because placePanel sets them again at every opening.
void TKanFrm::buildChartPanel()
{
    Panel27 = new TPanel(KanUgs, QStringLiteral("Panel27"));
    Panel27->SetBounds(4, 150, 784, 300);
    Panel27->SetVisible(false);
    Panel28 = new TPanel(Panel27, QStringLiteral("Panel28"));
    // Tall enough for the three views one above the other, each readable.
    Panel28->SetHeight(72);
    Panel28->SetAlign(TAlign::alTop);
    RadioGroup1 = new TRadioGroup(Panel28, QStringLiteral("RadioGroup1"), QStringLiteral("ﾃﾞｰﾀ"));
    RadioGroup1->SetBounds(4, 2, 110, 68);
    RadioGroup1->SetItems({QStringLiteral("月次推移"), QStringLiteral("構 成 比"), QStringLiteral("積上げ")});
    RadioGroup1->SetItemIndex(0);
    RadioGroup2 = new TRadioGroup(Panel28, QStringLiteral("RadioGroup2"), QStringLiteral("ｸﾞﾗﾌ種類"));
    RadioGroup2->SetBounds(118, 2, 100, 68);
    RadioGroup2->SetItems({QStringLiteral("縦  棒"), QStringLiteral("折れ線")});
    RadioGroup2->SetItemIndex(0);
    Label80 = new TLabel(Panel28, QStringLiteral("Label80"), QStringLiteral("対象月"));
    Label80->SetBounds(224, 8, 50, 18);
    ComboBox1 = new TComboBox(Panel28, QStringLiteral("ComboBox1"));
    ComboBox1->SetBounds(224, 30, 70, 22);
    // The whole-year entry takes index 0, so an item's index equals its month number and
    // SpeedButton54Click can pass ItemIndex on as the month without converting it.
    QStringList months = {QStringLiteral("全体")};
    static const char *const wide[9] = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
    // Months 1 to 9 use the full-width digits and 10 to 12 plain ones: m = 9 takes wide[8], while
    // m = 10 goes through QString::number.
    for (int m = 1; m <= 12; ++m)
        months << (m <= 9 ? QString::fromUtf8(wide[m - 1]) : QString::number(m)) + QStringLiteral("月");
    ComboBox1->SetItems(months);
    ComboBox1->SetItemIndex(0);
    // Hidden to match the initial view at index 0; RadioGroup1Click shows both for the composition
    // view only.
    Label80->SetVisible(false);
    ComboBox1->SetVisible(false);
    CheckBox1 = new TCheckBox(Panel28, QStringLiteral("CheckBox1"), QStringLiteral("３D"));
    CheckBox1->SetBounds(300, 8, 60, 22);
    CheckBox1->SetChecked(true);
    CheckBox2 = new TCheckBox(Panel28, QStringLiteral("CheckBox2"), QStringLiteral("Best5"));
    CheckBox2->SetBounds(300, 34, 60, 22);
    const auto button = [this](const char *name, const QString &caption, int left, int top) {
        auto *b = new TSpeedButton(Panel28, QString::fromLatin1(name), caption);
        b->SetBounds(left, top, 80, 26);
        return b;
    };
    SpeedButton54 = button("SpeedButton54", QStringLiteral("ｸﾞﾗﾌ作成"), 370, 4);
    SpeedButton53 = button("SpeedButton53", QStringLiteral("ｸﾞﾗﾌ印刷"), 370, 34);
    // This caption is also the state that SpeedButton55Click tests, so the text must stay
    // identical here, there and in SpeedButton52Click.
    SpeedButton55 = button("SpeedButton55", QStringLiteral("拡大"), 456, 4);
    SpeedButton52 = button("SpeedButton52", QStringLiteral("閉じる"), 456, 34);
    Chart1 = new reports::TrendChart(Panel27);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(0, Panel28->Height(), 784, 300 - Panel28->Height());

    SpeedButton51->OnClick = [this](QObject *) { SpeedButton51Click(); };
    SpeedButton52->OnClick = [this](QObject *) { SpeedButton52Click(); };
    SpeedButton53->OnClick = [this](QObject *) { SpeedButton53Click(); };
    SpeedButton54->OnClick = [this](QObject *) { SpeedButton54Click(); };
    SpeedButton55->OnClick = [this](QObject *) { SpeedButton55Click(); };
    RadioGroup1->OnClick = [this](QObject *) { RadioGroup1Click(); };
}

namespace {

// The chart fills the panel below its controls.
void placeChart(TKanFrm &f)
{
    // The rectangle is in the panel's own coordinates, so the chart starts at x = 0. The lower
    // limit of 0 keeps the height from going negative when the panel is shorter than its controls.
    const QRect r = f.Panel27->rect();
    f.Chart1->setGeometry(0, f.Panel28->Height(), r.width(), std::max(0, r.height() - f.Panel28->Height()));
}

// The panel over the grid, or over the conditions too when enlarged.
void placePanel(TKanFrm &f)
{
    const QRect grid = f.DBGrid8->geometry();
    // Panel18's visibility is what marks the enlarged state. Asking relative to KanUgs gives the
    // right answer even while the page itself is not on screen.
    const bool large = !f.Panel18->isVisibleTo(f.KanUgs);
    const int top = large ? 0 : grid.top();
    // QRect::bottom() is top + height - 1, hence the + 1. With a grid at top 150 and height 300,
    // bottom is 449: the panel is 300 high normally and 450 when enlarged, ending on the same line
    // both times.
    f.Panel27->SetBounds(grid.left(), top, grid.width(), grid.bottom() - top + 1);
    placeChart(f);
}

} // namespace

// Opening places the panel afresh, since the grid may have changed size, and raises it above its
// siblings. Only the month goes back to the whole year; the other choices stay, and no chart is
// built until SpeedButton54 is clicked.
void TKanFrm::SpeedButton51Click()
{
    placePanel(*this);
    Panel27->SetVisible(true);
    Panel27->raise();
    ComboBox1->SetItemIndex(0);
}

// Undoes any enlargement as well, so the conditions are visible again and the next opening starts
// at normal size.
void TKanFrm::SpeedButton52Click()
{
    SpeedButton55->SetCaption(QStringLiteral("拡大"));
    Panel18->SetVisible(true);
    Panel27->SetVisible(false);
}

void TKanFrm::SpeedButton55Click()
{
    const bool enlarge = SpeedButton55->Caption() == QStringLiteral("拡大");
    SpeedButton55->SetCaption(enlarge ? QStringLiteral("縮小") : QStringLiteral("拡大"));
    // Must come before placePanel, which reads Panel18's visibility to choose the size.
    Panel18->SetVisible(!enlarge);
    placePanel(*this);
}

// The meaning of a RadioGroup2 index depends on the view: index 1 is the value display for
// composition but the line chart for the monthly trend. The list is therefore replaced with each
// view, and the selection returns to 0, the one index all three lists have.
void TKanFrm::RadioGroup1Click()
{
    const int view = RadioGroup1->ItemIndex();
    if (view == reports::ChartComposition)
        RadioGroup2->SetItems({QStringLiteral("ﾊﾟｰｾﾝﾄ"), QStringLiteral("  値  ")});
    else if (view == reports::ChartStacked)
        RadioGroup2->SetItems({QStringLiteral("縦  棒")});
    else
        RadioGroup2->SetItems({QStringLiteral("縦  棒"), QStringLiteral("折れ線")});
    Label80->SetVisible(view == reports::ChartComposition);
    ComboBox1->SetVisible(view == reports::ChartComposition);
    RadioGroup2->SetItemIndex(0);
}

void TKanFrm::SpeedButton54Click()
{
    if (!runUsable())
        return;
    reports::ChartOptions o;
    // An index of -1, meaning nothing selected, is treated as the first item here and in the next
    // two lines.
    o.view = std::max(0, RadioGroup1->ItemIndex());
    o.style = std::max(0, RadioGroup2->ItemIndex());
    o.month = std::max(0, ComboBox1->ItemIndex());
    o.monthText = ComboBox1->Text();
    o.threeD = CheckBox1->Checked();
    o.best5 = CheckBox2->Checked();
    o.kind = conditionInt("JDP");
    // The table is read at this moment, so later changes to the data or the choices show only
    // after another click.
    Chart1->build(reports::chartRows(TGetsui), o);
}

namespace {

// The printer dialog: the program's printers, the chosen one selected.
bool choosePrinter(QWidget *owner)
{
    // This printer object is shared with SpeedButton53Click, so the selection made here is the one
    // it prints on. Cancelling returns before SetPrinterIndex and leaves the earlier printer in
    // place.
    printer::TPrinter &p = printer::Printer();
    TForm dialog(owner, QStringLiteral("PrintDialog1"));
    dialog.SetCaption(QStringLiteral("印刷"));
    dialog.SetBorderStyle(TFormBorderStyle::bsDialog);
    dialog.SetClientSize(340, 110);
    auto *names = new TComboBox(&dialog, QStringLiteral("ComboBox1"));
    names->SetBounds(12, 16, 316, 24);
    names->SetItems(p.Printers());
    names->SetItemIndex(std::max(0, p.PrinterIndex()));
    auto *ok = new TButton(&dialog, QStringLiteral("OKBtn"), QStringLiteral("OK"));
    ok->SetBounds(160, 64, 80, 28);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    auto *cancel = new TButton(&dialog, QStringLiteral("CancelBtn"), QStringLiteral("ｷｬﾝｾﾙ"));
    cancel->SetBounds(248, 64, 80, 28);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    if (dialog.ShowModal() != mrOk)
        return false;
    p.SetPrinterIndex(names->ItemIndex());
    return true;
}

} // namespace

// The printer is chosen first because the paper size and dots per inch used below are read from
// it.
void TKanFrm::SpeedButton53Click()
{
    if (!runUsable())
        return;
    if (!choosePrinter(this))
        return;
    print::usePdfFolderSetting();
    printer::TPrinter &p = printer::Printer();
    const int orientation = p.Settings().orientation;
    p.Settings().orientation = 1;
    // Puts the shared orientation setting back on every way out, including an exception. It is
    // declared before the drawing, so it runs after EndDoc.
    struct Restore {
        printer::TPrinter &p;
        int orientation;
        ~Restore() { p.Settings().orientation = orientation; }
    } restore{p, orientation};
    // The page in dots, landscape; the chart inside margins of 5 percent.
    const QSizeF mm = printer::paperSizeMm(p.Settings());
    // Sorting the sides gives a landscape page whichever way round the paper size is reported. A4
    // at 600 dots per inch becomes 7015 by 4960 dots, and the box 6313 by 4464 starting at 350,
    // 248.
    const double longSide = std::max(mm.width(), mm.height()), shortSide = std::min(mm.width(), mm.height());
    const QSize page(int(longSide / 25.4 * p.DpiX()), int(shortSide / 25.4 * p.DpiY()));
    const QRect box(page.width() / 20, page.height() / 20, page.width() * 9 / 10, page.height() * 9 / 10);
    // The picture at the printer's dots, at most as fine as 200 dots per inch needs.
    const double scale = std::min(1.0, 200.0 / std::max(1, p.DpiX()));
    printer::Mark m;
    m.kind = printer::Mark::Picture;
    m.box = box;
    // The resolution is scaled together with the size, so the chart is told the density its pixels
    // really have on paper. The box itself stays in full printer dots.
    m.image = Chart1->picture(QSize(int(box.width() * scale), int(box.height() * scale)), p.DpiX() * scale);
    p.SetTitle(QStringLiteral("売上月次推移"));
    p.BeginDoc();
    p.Canvas().draw(m);
    p.EndDoc();
}
