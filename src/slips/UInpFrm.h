#pragma once
// The slip entry window ("InpFrm"): four tabs (orders, sales, purchases, production) over the
// header and line tables of their data modules. Every handler is shared by the four tabs and
// works through the unit state below, which always points at the active tab's tables,
// controls and settings sections.
//
// Sources by concern: UInpFrm.cpp (tabs, show, leave, keys), UInpFrmBuild.cpp (controls),
// UInpFrmLayout.cpp (layout from settings), UInpFrmStates.cpp (slip kinds and screen states),
// UInpFrmNumbering.cpp (new slips), UInpFrmHeader.cpp (header display and browsing),
// UInpFrmPickers.cpp (pickers and take-overs), UInpFrmCodes.cpp (code entry),
// UInpFrmLines.cpp (blank lines and empty slips), UInpFrmCalc.cpp (amounts, tax, totals),
// UInpFrmStock.cpp (stock bookings), UInpFrmLineEdit.cpp (cell exits, line and slip delete,
// order-line numbers), UInpFrmProducts.cpp (product lookups, prices), UInpFrmPicks.cpp (line picks),
// UInpFrmOrders.cpp (order take-over, balances, renumbering), UInpFrmHeaderFields.cpp (header
// handlers, serials), UInpFrmSeries.cpp (purchase-order series, shipping parties),
// UInpFrmAids.cpp (entry aids, replacement rules), UInpFrmImport.cpp (sales slip import),
// UInpFrmPrint.cpp (slip, courier-slip and label prints), UInpFrmSearch.cpp (slip search and
// the search list), UInpFrmPrice.cpp (unit-price search and embedding).
#include "core/ModuleWindow.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/PostRefusal.h"
#include "slips/MemoryReadout.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace zev {
class TIniGT;
struct LineAmountInputs;
namespace db {
class TTable;
class TDataSource;
class TDataSet;
class EPostRefused;
class TField;
} // namespace db
namespace ui {
class TDBGrid;
class TColumn;
class TDBEdit;
class TDBText;
class TDBRadioGroup;
class TDBNavigator;
class TDBCheckBox;
class TCheckBox;
class TEdit;
class TMaskEdit;
class TLabel;
class TPanel;
class TSpeedButton;
class TDateTimePicker;
class TRadioGroup;
class TButton;
class TPageControl;
class TTabSheet;
class TDBGridRow;
struct TCellStyle;
enum class TNavigateBtn;
} // namespace ui
} // namespace zev

// Refuses a change: the action stops and the message is shown.
class ERecError : public std::runtime_error {
public:
    explicit ERecError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The refusal of a kind or partner change on a slip with lines.
inline const QString kSlipHasLinesMessage =
    QStringLiteral("伝票明細がすでにあるので変更出来ません！\r明細を消すか、新規の伝票に入力して下さい!");

// The controls of one tab that the shared handlers act on (nullptr where the tab has none).
// Arrays are numbered from 1 as the items are; element 0 stays empty.
struct SlipTabControls {
    zev::ui::TDBGrid *CurGrid = nullptr;
    zev::ui::TDBEdit *PartnerCodeEdit = nullptr;
    zev::ui::TEdit *PartnerNameEdit = nullptr;
    zev::ui::TSpeedButton *PartnerButton = nullptr;
    zev::ui::TPanel *PartnerPanel = nullptr;
    std::array<zev::ui::TDBText *, 5> PartnerText{};
    zev::ui::TDBEdit *SubPartnerCodeEdit = nullptr;
    zev::ui::TEdit *SubPartnerNameEdit = nullptr;
    zev::ui::TPanel *SubPartnerPanel = nullptr;
    zev::ui::TDBEdit *StaffCodeEdit = nullptr;
    zev::ui::TEdit *StaffNameEdit = nullptr;
    zev::ui::TSpeedButton *StaffButton = nullptr;
    zev::ui::TDBEdit *BikEdit = nullptr;
    zev::ui::TSpeedButton *BikButton = nullptr;
    zev::ui::TDBEdit *TekEdit = nullptr;
    zev::ui::TSpeedButton *TekButton = nullptr;
    zev::ui::TEdit *OrderLoadEdit = nullptr;
    zev::ui::TPanel *OrderLoadPanel = nullptr;
    zev::ui::TEdit *SearchDnoEdit = nullptr;
    zev::ui::TMaskEdit *SearchDateEdit = nullptr;
    zev::ui::TDateTimePicker *SearchDateDtp = nullptr;
    zev::ui::TLabel *SearchDateLabel = nullptr;
    zev::ui::TEdit *SearchJnoEdit = nullptr;
    zev::ui::TLabel *SearchJnoLabel = nullptr;
    zev::ui::TEdit *SearchHnoEdit = nullptr;
    zev::ui::TLabel *SearchHnoLabel = nullptr;
    zev::ui::TLabel *SlipDateLabel = nullptr;
    zev::ui::TDateTimePicker *SlipDateDtp = nullptr;
    zev::ui::TMaskEdit *SlipDateEdit = nullptr;
    zev::ui::TDateTimePicker *JndDtp = nullptr;
    zev::ui::TMaskEdit *JndEdit = nullptr;
    zev::ui::TDateTimePicker *HndDtp = nullptr;
    zev::ui::TMaskEdit *HndEdit = nullptr;
    zev::ui::TEdit *FormNoEdit = nullptr;
    zev::ui::TEdit *OkrFormNoEdit = nullptr;
    zev::ui::TEdit *LblFormNoEdit = nullptr;
    zev::ui::TSpeedButton *Dp2Button1 = nullptr, *Dp2Button2 = nullptr, *Dp2Button3 = nullptr;
    zev::ui::TSpeedButton *Dp3Button1 = nullptr, *Dp3Button2 = nullptr, *Dp3Button3 = nullptr;
    zev::ui::TDBRadioGroup *Dp4RadioGroup = nullptr;
    zev::ui::TDBRadioGroup *TknRadioGroup = nullptr;
    zev::ui::TLabel *CountLabel = nullptr, *CloseDayLabel = nullptr, *TaxUnitLabel = nullptr;
    zev::ui::TPanel *HeaderPanel = nullptr, *FreePanel = nullptr, *ProductPanel = nullptr, *FooterPanel = nullptr;
    std::array<zev::ui::TDBEdit *, 6> FsEdit{}, FfEdit{};
    std::array<zev::ui::TLabel *, 6> FsLabel{}, FfLabel{};
    std::array<zev::ui::TLabel *, 11> ProductLabel{};
    std::array<zev::ui::TDBText *, 11> ProductText{};
    zev::ui::TSpeedButton *ProductButton = nullptr;
    std::array<zev::ui::TLabel *, 7> FooterLabel{};
    std::array<zev::ui::TDBText *, 7> FooterText{};
    zev::ui::TEdit *PriceSearchEdit = nullptr;
    // Not in the shared table but per tab all the same.
    zev::ui::TDBEdit *DnoEdit = nullptr;          // slip number DNO
    zev::ui::TDBNavigator *Navigator = nullptr;   // DBNavigator1..4
    zev::ui::TSpeedButton *NewSlipButton = nullptr;
};

namespace UInpFrm {
using namespace zev;

// Settings sections of the active tab.
extern QString HeaderSection, FreeSection, ProductSection, FooterSection, GridSection;
// Current tables.
extern db::TTable *HTable, *MTable, *PartnerTable, *SubPartnerTable, *StaffTable, *CompanyTable, *ProductTable;
// States of the current slip and of browsing.
extern int ScreenState, CalcState, PrevTabCode;
extern QString PrevJNO, PrevHNO;
extern QString OldJNO; // the order number when its box was entered
extern TDateTime PrevJND, PrevHND;
extern QString ShownTCD, NaviDirection;
extern int StockCalcOn, SpecialProductionOn;
// For each shown grid column, the item number of its settings keys.
extern std::vector<int> GridColNo;
// The header field the slip search treats as the partner's own slip number (empty: none).
extern QString SerialField;

// Controls of the active tab.
extern ui::TDBGrid *CurGrid;
extern ui::TDBEdit *PartnerCodeEdit;
extern ui::TEdit *PartnerNameEdit;
extern ui::TSpeedButton *PartnerButton;
extern ui::TPanel *PartnerPanel;
extern std::array<ui::TDBText *, 5> PartnerText;
extern ui::TDBEdit *SubPartnerCodeEdit;
extern ui::TEdit *SubPartnerNameEdit;
extern ui::TPanel *SubPartnerPanel;
extern ui::TDBEdit *StaffCodeEdit, *StaffCodeEdit2;
extern ui::TEdit *StaffNameEdit, *StaffNameEdit2;
extern ui::TSpeedButton *StaffButton;
extern ui::TDBEdit *BikEdit, *TekEdit;
extern ui::TSpeedButton *BikButton, *TekButton;
extern ui::TEdit *OrderLoadEdit;
extern ui::TPanel *OrderLoadPanel;
extern ui::TEdit *SearchDnoEdit;
extern ui::TMaskEdit *SearchDateEdit;
extern ui::TDateTimePicker *SearchDateDtp;
extern ui::TLabel *SearchDateLabel;
extern ui::TEdit *SearchJnoEdit, *SearchHnoEdit;
extern ui::TLabel *SearchJnoLabel, *SearchHnoLabel;
extern ui::TLabel *SlipDateLabel;
extern ui::TDateTimePicker *SlipDateDtp, *JndDtp, *HndDtp;
extern ui::TMaskEdit *SlipDateEdit, *JndEdit, *HndEdit;
extern ui::TEdit *FormNoEdit, *OkrFormNoEdit, *LblFormNoEdit;
extern ui::TSpeedButton *Dp2Button1, *Dp2Button2, *Dp2Button3;
extern ui::TSpeedButton *Dp3Button1, *Dp3Button2, *Dp3Button3;
extern ui::TDBRadioGroup *Dp4RadioGroup, *TknRadioGroup;
extern ui::TLabel *CountLabel, *CloseDayLabel, *TaxUnitLabel;
extern ui::TPanel *HeaderPanel, *FreePanel, *ProductPanel, *FooterPanel;
extern std::array<ui::TDBEdit *, 6> FsEdit, FfEdit;
extern std::array<ui::TLabel *, 6> FsLabel, FfLabel;
extern std::array<ui::TLabel *, 11> ProductLabel;
extern std::array<ui::TDBText *, 11> ProductText;
extern ui::TSpeedButton *ProductButton;
extern std::array<ui::TLabel *, 7> FooterLabel;
extern std::array<ui::TDBText *, 7> FooterText;
extern ui::TEdit *PriceSearchEdit;

// The states a header's kind codes give (null fields read as 0): screen state 0..13 and
// calculation state 0..10; 99 for a DP1 outside 0..3.
int screenStateOf(int dp1, int dp2, int dp3);
int calcStateOf(int dp1, int dp2, int dp3);
} // namespace UInpFrm

// The numbers of a new slip, from the last slip of the header table (none: the first slip).
struct LastSlip {
    double DID = 0;
    double DNO = 0;
    QString JNO, HNO;
};
struct NewSlipNumbers {
    double DID = 0;
    double DNO = 0;
    QString JNO, HNO;
    bool reuseLast = false; // the last slip never got a number and is not kept: it becomes the new one
};
struct NumberingSettings {
    int nextNoRule = 0;                              // "伝票NextNo"
    QString firstJno = QStringLiteral("J0001");      // "受注No"
    bool hnoKeySet = false;                          // "発注No" present
    QString hnoKey;                                  // its value
};
// The picture file of that name in the folder; empty when the name could leave the folder or
// the file does not exist.
QString pictureFileIn(const QString &folder, const QString &name);

// `lastKept`: the last slip is not taken over even without a number (it has lines, or another
// workstation holds it as its new slip).
NewSlipNumbers newSlipNumbers(const LastSlip *last, bool lastKept, const NumberingSettings &s);

class TInpFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TInpFrm(QWidget *owner);
    ~TInpFrm() override;

    // ---- settings components and the general section ---------------------------------
    zev::TIniGT *IniGT1 = nullptr; // "Q7InpFrm.ini"
    zev::TIniGT *IniGT2 = nullptr; // "Q7TorFrm.ini"
    zev::TIniGT *IniGT3 = nullptr; // "Q7MenFrm.ini"
    QString FormSection;

    // ---- form-level components ---------------------------------------------------------
    zev::ui::TPageControl *PageControl1 = nullptr;
    zev::ui::TTabSheet *InpJty = nullptr, *InpUri = nullptr, *InpSir = nullptr, *InpSsn = nullptr;
    zev::ui::TPanel *Panel1 = nullptr;
    zev::ui::TSpeedButton *SpeedButton13 = nullptr, *SpeedButton27 = nullptr, *SpeedButton45 = nullptr;
    zev::ui::TSpeedButton *SpeedButton66 = nullptr, *SpeedButton73 = nullptr;
    zev::ui::TButton *Button1 = nullptr;
    zev::ui::TEdit *Edit24 = nullptr, *Edit25 = nullptr, *Edit26 = nullptr, *Edit27 = nullptr;
    zev::ui::TPanel *Panel45 = nullptr;
    // Per-tab controls that handlers name directly.
    zev::ui::TDBEdit *DBEdit18 = nullptr, *DBEdit2 = nullptr, *DBEdit77 = nullptr, *DBEdit4 = nullptr;
    zev::ui::TDBEdit *DBEdit57 = nullptr, *DBEdit30 = nullptr, *DBEdit78 = nullptr, *DBEdit79 = nullptr;
    zev::ui::TDBEdit *DBEdit56 = nullptr, *DBEdit64 = nullptr, *DBEdit65 = nullptr;
    zev::ui::TEdit *Edit11 = nullptr, *Edit19 = nullptr, *Edit36 = nullptr, *Edit31 = nullptr;
    zev::ui::TEdit *Edit34 = nullptr, *Edit40 = nullptr, *Edit41 = nullptr, *Edit42 = nullptr, *Edit43 = nullptr;
    zev::ui::TMaskEdit *MaskEdit7 = nullptr, *MaskEdit8 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker11 = nullptr, *DateTimePicker12 = nullptr;
    zev::ui::TLabel *Label168 = nullptr, *Label30 = nullptr, *Label31 = nullptr;
    zev::ui::TSpeedButton *SpeedButton6 = nullptr, *SpeedButton23 = nullptr, *SpeedButton61 = nullptr;
    zev::ui::TSpeedButton *SpeedButton49 = nullptr, *SpeedButton71 = nullptr, *SpeedButton72 = nullptr;
    zev::ui::TSpeedButton *SpeedButton74 = nullptr, *SpeedButton17 = nullptr;
    zev::ui::TPanel *Panel12 = nullptr, *Panel48 = nullptr, *Panel49 = nullptr, *Panel50 = nullptr;
    zev::ui::TPanel *Panel51 = nullptr, *Panel52 = nullptr, *Panel19 = nullptr;
    zev::ui::TRadioGroup *RadioGroup1 = nullptr;

    // Print bars, search and price-search buttons.
    zev::ui::TSpeedButton *SpeedButton1 = nullptr, *SpeedButton56 = nullptr, *SpeedButton2 = nullptr;
    zev::ui::TSpeedButton *SpeedButton64 = nullptr, *SpeedButton46 = nullptr, *SpeedButton62 = nullptr;
    zev::ui::TCheckBox *CheckBox1 = nullptr;
    zev::ui::TLabel *Label136 = nullptr;
    zev::ui::TEdit *Edit28 = nullptr, *Edit23 = nullptr, *Edit35 = nullptr;
    zev::ui::TDBText *DBText87 = nullptr, *DBText88 = nullptr, *DBText89 = nullptr;
    std::array<zev::ui::TSpeedButton *, 4> SearchButtons{}; // SpeedButton4, 14, 28, 47
    std::array<zev::ui::TSpeedButton *, 4> PriceSearchButtons{}; // SpeedButton67, 65, 68 (none on production)

    // The four tabs' controls, in page order orders, sales, purchases, production.
    std::array<SlipTabControls, 4> Tabs;

    // ---- tabs, show, leave (Part of this unit: UInpFrm.cpp) -----------------------------
    void SectionInit();
    void VCLInit();
    void TableInit();
    void TableChange();
    void LinkRefresh();
    void FormShow(QObject *Sender);
    void FormClose(QObject *Sender, zev::ui::TCloseAction &Action);
    void PageControl1Changing(QObject *Sender, bool &AllowChange);
    void PageControl1Change(QObject *Sender);
    void FirstFocus();
    void DateME1Focus();
    void SpeedButton3Click(QObject *Sender);
    void SpeedButton13Click(QObject *Sender);

    // ---- layout from settings -----------------------------------------------------------
    void FrmSet();
    void GridSet();

    // ---- slip kinds and states ----------------------------------------------------------
    void ScrStaConf();
    void CalStaConf();
    void ON1DP2();
    void ON2DP2();
    void ON3DP2();
    void ON1DP3();
    void ON2DP3();
    void ON3DP3();
    void ON1DP5();
    void ON2DP5();
    void ONDP2Disp();
    void ONDP3Disp();
    void ONDP5Disp();
    void ONOFPDisp();
    void DBRadioGroup1Exit(QObject *Sender);

    // ---- new slips ----------------------------------------------------------------------
    void HTableNewRecord();

    // ---- header display and browsing ----------------------------------------------------
    void DispH();
    void FormKeyPress(QObject *Sender, QChar &Key);
    void DBNavigator1BeforeAction(QObject *Sender, zev::ui::TNavigateBtn Button);
    void DBNavigator1Click(QObject *Sender, zev::ui::TNavigateBtn Button);

    // ---- pickers and take-overs ---------------------------------------------------------
    void SpeedButton5Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void SpeedButton7Click(QObject *Sender);
    void SpeedButton8Click(QObject *Sender);
    void SpeedButton9Click(QObject *Sender);
    void ReplaceTOK();
    void ReplaceGAI();
    void ReplaceNHN();
    void ReplaceNHN2();
    void ReplaceJTN();
    void ReplaceTEK();
    void ReplaceBIK();
    void RelRecordLock();

    // ---- code entry ---------------------------------------------------------------------
    void DBEdit3Exit(QObject *Sender);
    void DBEdit4Exit(QObject *Sender);
    void DBEdit30Exit(QObject *Sender);
    void DBEdit5Exit(QObject *Sender);

    // ---- lines (blank lines, empty slips; the rest comes with the line work) ------------
    void UDMGYODelete();
    void UDMGDelete();
    void MTableBeforeInsert();
    void MTableNewRecord();

    // ---- line amounts, tax and totals (UInpFrmCalc.cpp) ---------------------------------
    void KINCalc();
    void KGTCalc();
    void HCalc();
    void MCalc();
    void DGKCalc();
    void SaiKeisan();
    void SpeedButton27Click(QObject *Sender);

    // ---- stock bookings (UInpFrmStock.cpp) ----------------------------------------------
    void ZCalc(int Op);
    void ZKQCalc();
    void BZKQCalc();
    void BRZKQCalc();
    void RZKQCalc();
    void ZASZKQCalc();
    double FZKQRep();
    double TZKQRep();
    void USRKCalc(double After, double Before);
    void ZHTQCalc();
    // The bookings of a line, then its TQT set to its QTY and the line posted, all in one
    // transaction: a master record locked elsewhere changes nothing.
    void BookLine(const std::function<void()> &bookings);
    // A line whose code changed after stock was booked: the booked TQT back to the product of
    // THC, the full QTY onto the new code, then THC = HCD and TQT = QTY.
    void RebookChangedProduct();
    // The step's writes on the tables as one transaction; a failure drops every edit and throws.
    void inOneUnit(const std::vector<zev::db::TTable *> &tables, const std::function<void()> &step);
    // The product and material copies and the line table, as far as they are open.
    std::vector<zev::db::TTable *> bookingTables() const;

    // ---- line editing (UInpFrmLineEdit.cpp) ---------------------------------------------
    void DBGrid1ColExit(QObject *Sender);
    // What leaving the line's cell of that field does (the grid's column exit).
    void lineCellLeft(const QString &field);
    // A line whose post was refused while its slip named nobody keeps what was typed; once the
    // slip names its partner and its site the line is taken as leaving its quantity takes it:
    // its amounts, its stock and its order balances, and the slip's totals. The one way a line
    // left pending is taken: by the partner's and the site's codes mended, and by the store
    // before a button acts.
    void retakeRefusedLine();
    void DBText9DblClick(QObject *Sender);
    void SpeedButton11Click(QObject *Sender);
    void SpeedButton12Click(QObject *Sender);
    QString NextMJN;

    // ---- product lookups and unit prices (UInpFrmProducts.cpp) --------------------------
    void SpeedButton10Click(QObject *Sender);
    void SHNSelect();
    void SHNSearchGridSet(const QString &Section);
    void ProductCodeEntry(bool &cancelExit);
    // A code of no product typed over a line that holds a product would keep that product's
    // name, price and amount under a code nothing knows: told as the code check tells an
    // unknown code, the line's product put back. Returns whether it refused.
    bool refuseUnknownCodeOverProduct();
    // The line's unit price for the partner the slip names, from the price level or the price
    // history; `product` stands on the line's product.
    void takePartnersPrice(zev::db::TTable &product);
    // A line whose product was looked up while the slip named nobody got no partner's price:
    // it gets the named partner's now.
    void takeNamedPartnersPrice();
    void PriceHistoryWrite();
    void UnitWriteBack();
    void AutoRegisterProduct();
    void CostWriteBack();
    // Whether the tab's product view is the product master (else the material master).
    bool stockOnProductMaster() const;
    // "返品値引ﾏｲﾅｽ計算" 1: returns and discounts are negative amounts, and a return's
    // quantity moves stock back, typed with or without its sign (a sales return raises the
    // stock, a purchase return lowers it): the quantity a line of the current slip books.
    bool returnsNegative() const;
    long double stockQuantity(long double typed) const;
    // "1" on the purchases tab, empty elsewhere: the price history keeps the two apart.
    QString priceHistoryMark() const;
    zev::db::TTable *seriesTable();
    int NewProductFlag = 0;
    zev::db::TTable *TSBN = nullptr; // code series "q72sbndt.DB"

    // ---- order-line and sales-line picks (UInpFrmPicks.cpp) -----------------------------
    void JSHNSelect();
    void ReplaceJSHN();
    void JSHNSelect2(int Mode);
    void ReplaceJSHN2(int Mode);
    void JSHNSelect3(int Mode);
    void ReplaceJSHN3();
    void USHNSelect(int Mode);
    void ReplaceUSHN();
    void SpeedButton77Click(QObject *Sender);
    void SpeedButton78Click(QObject *Sender);
    void SpeedButton79Click(QObject *Sender);

    // ---- slip, courier-slip and label prints (UInpFrmPrint.cpp) --------------------------
    void Action1Execute(QObject *Sender); // F8
    void SpeedButton1Click(QObject *Sender);
    void SpeedButton56Click(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);
    void SpeedButton64Click(QObject *Sender);
    void SpeedButton49Click(QObject *Sender);
    void CheckBox1Click(QObject *Sender);
    void SpeedButton46Click(QObject *Sender);
    void SpeedButton62Click(QObject *Sender);
    void DBText87DblClick(QObject *Sender);
    void DBText88DblClick(QObject *Sender);
    void DBText89DblClick(QObject *Sender);

    // ---- slip search (UInpFrmSearch.cpp) -------------------------------------------------
    void DenLoc();
    void MJNOLoc();
    void Edit2Exit(QObject *Sender);
    void Edit6Exit(QObject *Sender);
    void Edit1Exit(QObject *Sender);
    void Edit7Exit(QObject *Sender);
    void DateTimePicker4Exit(QObject *Sender);
    void DateTimePicker4CloseUp(QObject *Sender);
    void SpeedButton4Click(QObject *Sender);

    // ---- unit-price search and embedding (UInpFrmPrice.cpp) -----------------------------
    void SpeedButton65Click(QObject *Sender);
    void TnkSearchQueryExec();
    void TnkSearchGridSet();
    void TnkSearchReplace();
    void SpeedButton66Click(QObject *Sender);
    void TnkUmeExec();

    // ---- filled by later work (empty now) -----------------------------------------------
    void ReplaceJTY();
    void ReplaceSHN();
    void JZKQCalc();
    void JZKQCalc2();
    void JRZKQCalc();
    void JRZKQCalc2();
    void SerialLastWrite();
    void DBEdit79Exit(QObject *Sender);
    void MRep();
    void HeapDisp();
    void SpeedButton45Click(QObject *Sender);
    void Action3Execute(QObject *Sender);

    // ---- order take-over and balances (UInpFrmOrders.cpp) ------------------------------
    void SpeedButton26Click(QObject *Sender);
    void Edit15Exit(QObject *Sender);
    void CallJTY();
    void JTYSearchGridSet();
    void JBRZKQCalc();
    void JBRZKQCalc2();
    void JKNSCalc();
    void JKNSCalc2();
    void DBEdit2Enter(QObject *Sender);
    void DBEdit2Exit(QObject *Sender);

    // ---- header field handlers and partner serials (UInpFrmHeaderFields.cpp) -----------
    void MaskEdit1Exit(QObject *Sender);
    void MaskEdit2Exit(QObject *Sender);
    void MaskEdit3Exit(QObject *Sender);
    void DateTimePicker1CloseUp(QObject *Sender);
    void DateTimePicker2CloseUp(QObject *Sender);
    void DateTimePicker3CloseUp(QObject *Sender);
    void Edit13Exit(QObject *Sender);
    void Edit14Exit(QObject *Sender);
    void Edit34Exit(QObject *Sender);
    void DBEdit57Exit(QObject *Sender);
    void DBEdit3Enter(QObject *Sender);
    void DBEdit25Exit(QObject *Sender);
    void DBEdit13Exit(QObject *Sender);
    void DBGrid1Enter(QObject *Sender);
    void DBGrid1Exit(QObject *Sender);
    void DBGrid1DblClick(QObject *Sender);
    void NHNAutoRegist(QString Code, const QString &Name);
    void SerialDataWrite();
    void SerialDataBWrite();

    // ---- purchase-order series and shipping parties (UInpFrmSeries.cpp) ----------------
    void RadioGroup1Click(QObject *Sender);
    void InpSirExit(QObject *Sender);
    void MaskEdit8Exit(QObject *Sender);
    void DateTimePicker12CloseUp(QObject *Sender);
    void SpeedButton69Click(QObject *Sender);
    void SpeedButton75Click(QObject *Sender);
    void DBEdit75Exit(QObject *Sender);
    void DBEdit76Exit(QObject *Sender);
    void Edit40Exit(QObject *Sender);
    void Edit41Exit(QObject *Sender);
    // A date box's text as a date; a text that is no date throws the conversion error.
    static zev::TDateTime TypedDate(const zev::ui::TMaskEdit *edit);
    // Writes the shown purchase-order number back as its series' last number (only raised).
    void WriteSeriesCounter();

    // ---- entry aids (UInpFrmAids.cpp) --------------------------------------------------
    void DateTimePicker11CloseUp(QObject *Sender);
    void MaskEdit7Exit(QObject *Sender);
    void MaskEdit1Enter(QObject *Sender);
    void DBGrid1TitleClick(QObject *Sender, zev::ui::TColumn *Column);
    void Panel51DblClick(QObject *Sender);
    void DBGrid1ColEnter(QObject *Sender);
    void DBGrid2DrawColumnCell(QObject *Sender, const zev::ui::TDBGridRow &Row, zev::ui::TColumn *Column,
                               zev::ui::TCellStyle &Style, bool Selected);
    void SpeedButton71Click(QObject *Sender);
    void SpeedButton72Click(QObject *Sender);
    void HRep();
    // Opens a picture file; tests replace it (the default hands a file URL to the desktop).
    std::function<bool(const QString &path)> OpenPicture;
    // The figures HeapDisp shows; tests replace them (the default asks the system).
    std::function<zev::MemoryFigures()> MemorySource;

    // ---- sales slip import (UInpFrmImport.cpp) -----------------------------------------
    void SpeedButton74Click(QObject *Sender);
    void TextToDbConv(const QString &FileName, zev::db::TTable *Work);
    void DbToHMDbConv(zev::db::TTable *Work, zev::db::TTable *Header, zev::db::TTable *Lines);

    // The index of the active tab: 0 orders, 1 sales, 2 purchases, 3 production.
    int ActiveTab() const;
    // Whether the industry variant k is on (either digit of the menu's TypeNo).
    static bool VariantOn(int k);
    // The name of the menu's database session (the one every table of the run opens in).
    static QString MenuSessionName();
    // Whether the current slip has lines.
    bool SlipHasLines() const;
    // The header put into edit state, the change made, posted, and back in edit state.
    void PostHeader(const std::function<void()> &change = {});

protected:
    QString MaintenanceSection() const override;
    void SettingsEdited() override;
    void FurtherCode(const QString &typed) override;
    QTabWidget *Pages() const override { return nullptr; } // the show handler places the tab itself

private:
    void buildPrintControls();
    void buildSearchControls();
    void buildPriceControls();
    void printSlip(int layoutNo);
    void specialProductionTotals();
    void toggleDoneMark(const QString &field);
    void locateAndShow();
    void configureSearchList();
    void restoreAfterSearchList(double did);
    struct ImportRun;
    ImportRun *importRun_ = nullptr; // the import running, for its mapping and its report
    void renameOrderOnSales(const QString &from, const QString &to);
    void wireEntryAids();
    void gridFocusMoved(QWidget *from, QWidget *to);
    // Keeps the partner's serial numbers as `rule` says (the value to keep, from the kept and the slip's).
    void serialLoop(const std::function<QString(const QString &kept, const QString &slip)> &rule);
    zev::LineAmountInputs lineAmountInputs() const;
    int partnerInteger(const QString &field) const;
    void wireLineHandlers();
    bool addToTakenLine(double orderLineId, double remaining);
    void addToCurrentLine(double remaining);
    void takeOrderLine(zev::db::TTable *order, const std::function<void()> &take);
    void takeIntoSalesLine(zev::db::TTable *order, double remaining);
    void takeIntoProductionLine(zev::db::TTable *source, bool fromSales);
    // The order-line pick by number of the sales and production tabs.
    void pickOrderLine(int Mode, const std::function<void(int)> &takeOver);
    void stepOrderLineNumberBack(const QString &number);
    void buildForm();
    void pointUnitStateAt(const SlipTabControls &controls);
    void buildTab(int tab);
    void buildTabExtras(int tab, QWidget *header);
    void buildFooterPanel(int tab);
    void wireHandlers();
    void positionEnteredTab();
    bool settingsFileExists() const;
    QString sectionsPrefix() const;
    void applyTabVisibility();
    void quickRegistration();
    int codeWidth(const QString &key) const;
    void zeroFill(zev::ui::TDBEdit *edit, const QString &widthKey, bool admit);
    void secondPartyExit(zev::ui::TDBEdit *edit, const QString &widthKey);
    bool stepOverLockedSlip();
    void fillHeaderName(const QString &field, zev::db::TDataSet *source);
    void configurePicker(zev::db::TDataSource *source, const std::vector<std::tuple<QString, int, QString>> &columns,
                         int width);
    void searchPartner(zev::db::TTable *table, const QString &codeField, const QString &codeIndex,
                       const QString &code, const QString &name);
    void changeKind(const QString &field, int value, const std::function<void()> &extra,
                    const std::function<void()> &display);
    void showSlipCount();
    void forgetSlipCounts();
    std::map<const zev::db::TTable *, int> slipCounts_;
    // The id of the slip each header table got last from the new-slip step.
    std::map<const zev::db::TTable *, double> newSlips_;
    bool showingNewSlip() const;
    // What is being typed into the line grid is taken as leaving the grid takes it (as a tab
    // change does), before a button acts on the slip: a new slip, the navigator, 終了.
    void leaveLineGrid();
    // What is typed into a slip removed elsewhere goes to a new slip (on), or not any more.
    void keepTypingInNewSlips(bool on);
    // The slip shown last and its partner code: a slip with lines keeps that code.
    double partnerSlipShown_ = -1;
    QString partnerCodeShown_;
    void rememberShownPartner();
    // A slip whose stored lines go to a partner of its kind keeps that partner (it changes only
    // through the picker); a slip of nobody takes the code that mends it.
    bool partnerFrozen() const;
    // Whether the slip shown names a partner of its kind: as stored, or as being edited.
    bool namesPartner(bool stored) const;
    // Whether the slip shown names the site its lines need (as being edited): a sales slip of
    // the construction variant names an existing site or none.
    bool namesSite() const;
    bool keepPartnerOfSlipWithLines();
    // The same at the post of the slip's header, whatever way led there (on while the window
    // shows): a partner code typed over a slip with lines is refused with the same message.
    // The refusals of the slip tables' own rule are told as the typed checks tell theirs.
    void checkHeadersAtPost(bool on);
    void checkHeaderAtPost(zev::db::TTable *header);
    void tellPartnerRefused(int tab, const zev::db::EPostRefused &refused);
    QString partnerKeptMessage() const;
    QList<QPointer<zev::db::TTable>> checkedHeaders_;
    zev::ui::PostRefusal postRefusal_;
};

extern TInpFrm *InpFrm;
