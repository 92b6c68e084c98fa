/*
 * Builds a single list dialog that many callers share: the constructor creates the tables with a
 * data source for each, and Configure then points the grid and the navigator at one of them. Which
 * source the grid holds, together with the form's Tag, decides what the take-over button does.
 * BeginSearchList and EndSearchList switch the button row to the search form and back, so they
 * belong in pairs around a showing. Rows reach slip entry through InpFrm, whose record locks are
 * released when the dialog closes.
 */
#include "slips/USelInp.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "core/util/FuncData.h"
#include "platform/db/UTable.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UPanel.h"
#include "slips/UInpFrm.h"

TSelInp *SelInp = nullptr;

using namespace zev;
using namespace zev::ui;
using zev::data::addSource;
using zev::data::addTable;
using zev::data::addTableByField;
using zev::data::addTableByIndex;
using zev::data::linkTo;

TSelInp::TSelInp(QWidget *owner)
    : TForm(owner, QStringLiteral("SelInp"))
{
    SelInp = this;
    // Found by name like the other long-lived forms: the label screens pick through it.
    zev::data::NamedObjects::addForm(this);
    SetCaption(QStringLiteral("選択"));
    resize(620, 420);
    SetPosition(TPosition::poScreenCenter);

    // Tables come first, then sources, then links: each step passes on pointers that the step
    // before has filled, and these members are null until then.
    TTOK = addTableByField(this, "TTOK", "q71tokdt.DB", "TCD");
    TGAI = addTableByField(this, "TGAI", "q71gaidt.DB", "GCD");
    TSIS = addTableByField(this, "TSIS", "q71sisdt.DB", "SCD");
    TNHN = addTableByField(this, "TNHN", "q71nhndt.DB", "NCD");
    TJTN = addTableByField(this, "TJTN", "q71jtndt.DB", "JTC");
    TBIK = addTableByIndex(this, "TBIK", "q71bikdt.db", "STR");
    TTEK = addTableByIndex(this, "TTEK", "q71tekdt.db", "STR");
    TSHN = addTableByField(this, "TSHN", "q71shndt.DB", "HCD");
    TZIR = addTableByField(this, "TZIR", "q71zirdt.DB", "HCD");
    TBU1 = addTableByIndex(this, "TBU1", "q70bu1dt.DB", "COD");
    // A second table object on the file TBU1 uses. A table has one position and one master, so the
    // list behind SSHN and the one behind SZIR each need their own.
    TBU1Z = addTableByIndex(this, "TBU1Z", "q70bu1dt.DB", "COD");
    TTNK = addTableByIndex(this, "TTNK", "q72tnkdt.db", "COD");
    TJDH = addTable(this, "TJDH", "q72jdhdt.DB");
    TJDM = addTableByIndex(this, "TJDM", "q72jdmdt.DB", "DID");
    TUDH = addTable(this, "TUDH", "q72udhdt.DB");
    TUDM = addTableByIndex(this, "TUDM", "q72udmdt.DB", "DID");
    // Same files as TJDM and TUDM, but these two get no link below, so moving through SJDH or SUDH
    // does not narrow them to one DID.
    TJDM2 = addTableByIndex(this, "TJDM2", "q72jdmdt.DB", "DID");
    TUDM2 = addTableByIndex(this, "TUDM2", "q72udmdt.DB", "DID");
    STOK = addSource(this, "STOK", TTOK);
    SGAI = addSource(this, "SGAI", TGAI);
    SSIS = addSource(this, "SSIS", TSIS);
    SNHN = addSource(this, "SNHN", TNHN);
    SJTN = addSource(this, "SJTN", TJTN);
    SBIK = addSource(this, "SBIK", TBIK);
    STEK = addSource(this, "STEK", TTEK);
    SSHN = addSource(this, "SSHN", TSHN);
    SZIR = addSource(this, "SZIR", TZIR);
    SBU1 = addSource(this, "SBU1", TBU1);
    SBU1Z = addSource(this, "SBU1Z", TBU1Z);
    STNK = addSource(this, "STNK", TTNK);
    SJDH = addSource(this, "SJDH", TJDH);
    SJDM = addSource(this, "SJDM", TJDM);
    SUDH = addSource(this, "SUDH", TUDH);
    SUDM = addSource(this, "SUDM", TUDM);
    SJDM2 = addSource(this, "SJDM2", TJDM2);
    SUDM2 = addSource(this, "SUDM2", TUDM2);
    linkTo(TBU1, SSHN, "BU1");
    linkTo(TBU1Z, SZIR, "BU1");
    linkTo(TJDM, SJDH, "DID");
    linkTo(TUDM, SUDH, "DID");

    Panel1 = new TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetHeight(40);
    Panel1->SetAlign(TAlign::alBottom);
    DBNavigator1 = new TDBNavigator(Panel1, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(8, 8, 120, 24);
    DBNavigator1->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast});
    // No modal result here, unlike its two neighbours: the dialog stays open after a click, so
    // several rows can be taken over in one showing.
    BitBtn3 = new TBitBtn(Panel1, QStringLiteral("BitBtn3"), QStringLiteral("取込み"));
    BitBtn3->SetBounds(140, 6, 90, 28);
    BitBtn1 = new TBitBtn(Panel1, QStringLiteral("BitBtn1"), QStringLiteral("取込終了"));
    BitBtn1->SetBounds(240, 6, 90, 28);
    BitBtn1->SetModalResult(mrOk);
    BitBtn2 = new TBitBtn(Panel1, QStringLiteral("BitBtn2"), QStringLiteral("ｷｬﾝｾﾙ"));
    BitBtn2->SetBounds(340, 6, 90, 28);
    BitBtn2->SetModalResult(mrCancel);
    // Esc cancels: a key that means "back out" must never take a row into the slip.
    BitBtn2->SetCancel(true);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(TAlign::alClient);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetEditing(false);
    // Double-click and Enter only end the dialog with mrOk; they call none of the take-over
    // routines. The row the tables stand on is the answer.
    DBGrid1->OnDblClick = [this](QObject *) { SetModalResult(mrOk); };
    DBGrid1->OnKeyPress = [this](QObject *, QChar &key) {
        if (key == QLatin1Char('\r')) {
            // The key arrives by reference; blanking it marks the Enter as used up.
            key = QChar();
            SetModalResult(mrOk);
        }
    };
    DBGrid1->OnDrawColumnCell = [this](QObject *s, const TDBGridRow &row, TColumn *c, TCellStyle &style, bool sel) {
        DBGrid1DrawColumnCell(s, row, c, style, sel);
    };
    BitBtn3->OnClick = [this](QObject *s) { BitBtn3Click(s); };
    OnClose = [this](QObject *s, TCloseAction &a) { FormClose(s, a); };
    // Tag is a plain property that can change after Configure has run, so the button's state is
    // worked out again at each showing.
    OnShow = [this](QObject *) {
        updateTakeOverButton();
        DBGrid1->SetFocus();
    };
}

// SelInp is cleared only if it still points here, so destroying an older instance leaves the
// pointer to a newer one alone.
TSelInp::~TSelInp()
{
    zev::data::NamedObjects::remove(this);
    if (SelInp == this)
        SelInp = nullptr;
}

void TSelInp::Configure(db::TDataSource *source, const std::vector<std::tuple<QString, int, QString>> &columns,
                        int width)
{
    DBGrid1->SetDataSource(source);
    DBNavigator1->SetDataSource(source);
    // Without this the columns of the previous configuration would stay in front of the new ones.
    DBGrid1->ClearColumns();
    int sum = 0;
    for (const auto &[title, w, fieldName] : columns) {
        TColumn *c = DBGrid1->AddColumn(fieldName);
        c->SetTitleCaption(title);
        c->SetWidth(w);
        sum += w;
    }
    // A width of 0 or less means "fit the columns": widths 80 and 200 give 280 + 50 = 330, while a
    // width of 500 is taken as it is.
    resize(width > 0 ? width : sum + 50, 400);
    updateTakeOverButton();
}

// Must be followed by EndSearchList before it is called again. A second call in a row would save
// 100, the shifted position, as the plain one, and the navigator would then stay there.
void TSelInp::BeginSearchList()
{
    SetTag(1);
    plainNavigatorLeft_ = DBNavigator1->Left();
    DBNavigator1->SetLeft(100);
    BitBtn1->SetCaption(QStringLiteral("ＯＫ"));
    BitBtn1->SetCancel(true); // the only button: Esc shows the highlighted slip too
    BitBtn2->Hide();
    BitBtn3->Hide();
}

// Sets Tag to 0 whatever it was before BeginSearchList. Without an earlier BeginSearchList the
// saved position is still 0, and the navigator would move to the panel's left edge.
void TSelInp::EndSearchList()
{
    BitBtn1->SetCaption(QStringLiteral("取込終了"));
    BitBtn1->SetCancel(false);
    BitBtn2->Show();
    BitBtn3->Show();
    SetTag(0);
    DBNavigator1->SetLeft(plainNavigatorLeft_);
}

// The eight sources named here are the eight branches of BitBtn3Click, so a new one has to be
// added in both places. With SSIS in the grid, for example, the button stays disabled even when
// Tag is 1.
void TSelInp::updateTakeOverButton()
{
    const db::TDataSource *s = DBGrid1->DataSource();
    const bool takesOver = s == STOK || s == SGAI || s == SNHN || s == SJDH || s == SSHN || s == SJTN || s == STEK
                           || s == SBIK;
    BitBtn3->SetEnabled(Tag() == 1 && takesOver);
}

// Tests Tag again because the button's state is refreshed only in Configure and on showing, and
// Tag may have changed since. The first three branches call DispH after the replacement; the
// others leave that out.
void TSelInp::BitBtn3Click(QObject *)
{
    if (Tag() != 1 || !InpFrm)
        return;
    const db::TDataSource *s = DBGrid1->DataSource();
    if (s == STOK) {
        InpFrm->ReplaceTOK();
        InpFrm->DispH();
    } else if (s == SGAI) {
        InpFrm->ReplaceGAI();
        InpFrm->DispH();
    } else if (s == SNHN) {
        InpFrm->ReplaceNHN();
        InpFrm->DispH();
    } else if (s == SJDH) {
        // If ReplaceJTY leaves the slip without lines, the list stays open for another choice.
        InpFrm->ReplaceJTY();
        // One order per slip: the list closes once an order's lines are in.
        if (InpFrm->SlipHasLines())
            SetModalResult(mrOk);
    } else if (s == SSHN) {
        InpFrm->ReplaceSHN();
    } else if (s == SJTN) {
        InpFrm->ReplaceJTN();
    } else if (s == STEK) {
        InpFrm->ReplaceTEK();
    } else if (s == SBIK) {
        InpFrm->ReplaceBIK();
    }
}

// Runs for every way of closing, OK or cancel alike. The close action is left as it came in.
void TSelInp::FormClose(QObject *, TCloseAction &)
{
    if (InpFrm)
        InpFrm->RelRecordLock();
}

void TSelInp::DBGrid1DrawColumnCell(QObject *, const TDBGridRow &Row, TColumn *, TCellStyle &Style, bool)
{
    const db::TDataSource *s = DBGrid1->DataSource();
    // The source is tested first, so KNS is asked only of the two order line tables. An empty
    // value converts to 0 and keeps the normal colours.
    if ((s == SJDM || s == SJDM2) && Row.RawValue(QStringLiteral("KNS")).toInt() == 1) {
        Style.color = clGray;
        Style.fontColor = clWhite;
    }
}
