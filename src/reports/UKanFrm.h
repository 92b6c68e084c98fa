#pragma once
// The management window ("KanFrm", "管 理"): ten report pages over one condition record per
// page ("q72jsldt.DB") and a footer record per page and workstation ("q72fotdt.db"). The main
// menu opens it modally over `TDatKan`. Component names are part of the stored layouts'
// interface ("KanFrm.TUIchiran").
//
// Sources by concern: UKanFrm.cpp (show, page change, records and bindings, grid columns,
// condition display, pickers, closing, slip correction), UKanFrmBuild.cpp (controls),
// UKanFrmFooter.cpp (footer totals), UKanFrmLookups.cpp (code lookups), UKanFrmOrders.cpp
// (order list), UKanFrmSales.cpp (sales list and the shared condition exits),
// UKanFrmPurchases.cpp (purchase and outsourcing lists), UKanFrmRuns.cpp (what each page's list
// was built from).
#include "closing/BoundRun.h"
#include "core/ModuleWindow.h"

#include <QDate>
#include <QHash>

#include <functional>

#include <array>

namespace zev::db {
class TDataSet;
class TTable;
class TQuery;
class TDataSource;
class TBatchMove;
} // namespace zev::db

namespace zev::reports {
class TrendChart;
}

namespace zev::ini {
class IniFile;
}

namespace zev::ui {
class TPageControl;
class TTabSheet;
class TPanel;
class TLabel;
class TDBEdit;
class TDBText;
class TDBGrid;
class TDBCheckBox;
class TDBRadioGroup;
class TDateTimePicker;
class TSpeedButton;
class TBitBtn;
class IControl;
class TEdit;
class TCheckBox;
class TRadioGroup;
class TComboBox;
class TDBGridRow;
struct TCellStyle;
} // namespace zev::ui

namespace UKanFrm {
// Shows the amount columns of a list table (or the footer totals) with thousands separators.
void showAmounts(zev::db::TDataSet *d);
extern QString FormSection;
extern QString GridSection;
extern QString FooterSection;
extern zev::db::TTable *HTable;
extern zev::db::TDataSource *HSource;
extern zev::db::TTable *FooterTable;
extern zev::db::TTable *SumTable;
extern zev::db::TTable *DetailTable;
extern zev::ui::TDBGrid *CurGrid;
extern zev::ui::TDateTimePicker *PeriodFromDtp, *PeriodToDtp, *JndFromDtp, *JndToDtp, *KndFromDtp, *KndToDtp;
extern zev::ui::TSpeedButton *JdpButton1, *JdpButton2, *JdpButton3;
extern zev::ui::TPanel *SumPanel;
extern zev::ui::TPanel *FooterPanel;
extern std::array<zev::ui::TLabel *, 11> FooterLabel; // [1..10]
extern std::array<zev::ui::TDBEdit *, 11> FooterEdit;  // [1..10]
extern std::array<int, 51> GridColNo;
extern int CodeWidth;
extern int DataLoaded;
extern int MeisaiMode;
extern int PrintCount;
// The movement kind of the ledger's current row (ScrStaConf).
extern int ScreenState;
} // namespace UKanFrm

class TKanFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TKanFrm(QWidget *owner);
    ~TKanFrm() override;

    // ---- frame (UKanFrm.cpp) ----
    void FormShow();
    void SectionInit();
    void TableInit();
    void PageControl1Change();
    void FrmSet();
    void GridSet();
    void GridSet2();
    void DispH();
    void FormClose();
    void SpeedButton1Click();
    void DateTimePicker1Exit();
    void DateTimePicker2Exit();
    void DateTimePicker3Exit();
    void DateTimePicker4Exit();
    void DateTimePicker5Exit();
    void DateTimePicker6Exit();
    void CodeWide(zev::ui::IControl *control);
    void CodeShort(zev::ui::IControl *control);
    void SpeedButton56Click();
    // The number (1 to 10) of the active page.
    int PageNo() const;

    // ---- runs (UKanFrmRuns.cpp) ----
    // What the active page's list is built from: its condition record's fields and the
    // page's own switches.
    zev::closing::BoundRun::Inputs RunInputs() const;
    // After a load of the active page: its list stands for the inputs it was built from (none
    // when the load found nothing).
    void bindRun(bool found = true);
    // A list built from other inputs than the active page now has is cleared with its footer.
    void dropOutdatedRun();
    // Slip entry stored a slip through the correction jump: every list built before is cleared.
    void dropRunsForData();
    // Whether the active page shows a list of the inputs it has now; a list dropped for a
    // changed input asks for a new load.
    bool runUsable();

    // ---- footer (UKanFrmFooter.cpp) ----
    void FooterCalc();
    void FooterSet();
    void SpeedButton43Click();

    // ---- lookups (UKanFrmLookups.cpp) ----
    void SpeedButton5Click(QObject *sender);
    void SpeedButton12Click(QObject *sender);
    void SpeedButton20Click(QObject *sender);
    void SpeedButton23Click(QObject *sender);

    // ---- order list (UKanFrmOrders.cpp) ----
    void ON1JDP();
    void ON2JDP();
    void ON3JDP();
    void ONJDPDisp();
    void BitBtn4Click();
    void JGoukei();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton11Click();

    // ---- sales list and shared exits (UKanFrmSales.cpp) ----
    void BitBtn5Click();
    void UIchiran();
    void SpeedButton16Click();
    void SpeedButton17Click();
    void SpeedButton18Click();
    void SpeedButton19Click();
    void DBEdit7Exit();
    void DBEdit1Exit();
    void DBEdit9Exit();
    void DBEdit11Exit(zev::ui::TDBEdit *sender);
    void DBRadioGroup2Exit();
    void DBCheckBox1Exit();

    // ---- purchase and outsourcing lists (UKanFrmPurchases.cpp) ----
    void BitBtn6Click();
    void SIchiran();
    void GIchiran();
    void SpeedButton24Click();
    void SpeedButton25Click();
    void SpeedButton26Click();
    void SpeedButton27Click();
    void SpeedButton28Click();
    void SpeedButton29Click();
    void DBEdit16Exit();
    void DBEdit18Exit();
    void DBEdit20Exit();

    // Components (names as the stored layouts and settings files know them).
    zev::ini::IniFile *IniGT1 = nullptr, *IniGT2 = nullptr, *IniGT3 = nullptr;
    zev::ui::TPageControl *PageControl1 = nullptr;
    std::array<zev::ui::TTabSheet *, 11> PageSheets{}; // [1..10]: KanJty … KanTan
    zev::ui::TTabSheet *KanJty = nullptr, *KanUri = nullptr, *KanSir = nullptr, *KanZak = nullptr, *KanNsk = nullptr;
    zev::ui::TTabSheet *KanBun = nullptr, *KanUgs = nullptr, *KanSsn = nullptr, *KanSbu = nullptr, *KanTan = nullptr;
    zev::ui::TPanel *Panel1 = nullptr, *Panel10 = nullptr;
    zev::ui::TSpeedButton *SpeedButton1 = nullptr, *SpeedButton56 = nullptr, *SpeedButton43 = nullptr;
    std::array<zev::ui::TDBText *, 11> DBTexts{};     // DBText1 … DBText10
    std::array<zev::ui::TDBGrid *, 12> DBGrids{};     // DBGrid1 … DBGrid11
    std::array<zev::ui::TDateTimePicker *, 25> Pickers{}; // DateTimePicker1 … DateTimePicker24
    zev::ui::TDBGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr, *DBGrid4 = nullptr;

    // Footer panels of pages 1, 2, 3 and 8, with their ten labels and edits each.
    struct Footer {
        zev::ui::TPanel *panel = nullptr;
        std::array<zev::ui::TLabel *, 11> labels{};
        std::array<zev::ui::TDBEdit *, 11> edits{};
    };
    Footer Footer1, Footer2, Footer3, Footer8;

    // Page 1.
    zev::ui::TSpeedButton *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr;
    zev::ui::TSpeedButton *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton60 = nullptr;
    zev::ui::TSpeedButton *SpeedButton8 = nullptr, *SpeedButton9 = nullptr, *SpeedButton10 = nullptr, *SpeedButton11 = nullptr;
    zev::ui::TDBRadioGroup *DBRadioGroup1 = nullptr;
    zev::ui::TDBCheckBox *DBCheckBox1 = nullptr, *DBCheckBox2 = nullptr, *DBCheckBox3 = nullptr, *DBCheckBox4 = nullptr;
    zev::ui::TDBCheckBox *DBCheckBox5 = nullptr, *DBCheckBox8 = nullptr, *DBCheckBox13 = nullptr, *DBCheckBox14 = nullptr;
    zev::ui::TDBCheckBox *DBCheckBox16 = nullptr;
    zev::ui::TDBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr;
    zev::ui::TDBEdit *DBEdit6 = nullptr, *DBEdit15 = nullptr, *DBEdit38 = nullptr, *DBEdit39 = nullptr, *DBEdit78 = nullptr;
    zev::ui::TDBEdit *DBEdit79 = nullptr;
    zev::ui::TLabel *Label1 = nullptr, *Label2 = nullptr, *Label43 = nullptr, *Label85 = nullptr;
    zev::ui::TBitBtn *BitBtn4 = nullptr;

    // Page 2.
    zev::ui::TDBRadioGroup *DBRadioGroup2 = nullptr, *DBRadioGroup3 = nullptr;
    zev::ui::TDBEdit *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr, *DBEdit10 = nullptr, *DBEdit11 = nullptr;
    zev::ui::TDBEdit *DBEdit12 = nullptr, *DBEdit13 = nullptr, *DBEdit14 = nullptr;
    zev::ui::TLabel *Label3 = nullptr, *Label7 = nullptr, *Label12 = nullptr;
    zev::ui::TSpeedButton *SpeedButton12 = nullptr, *SpeedButton13 = nullptr, *SpeedButton14 = nullptr;
    zev::ui::TSpeedButton *SpeedButton16 = nullptr, *SpeedButton17 = nullptr, *SpeedButton18 = nullptr, *SpeedButton19 = nullptr;
    zev::ui::TDBCheckBox *DBCheckBox6 = nullptr, *DBCheckBox7 = nullptr;
    zev::ui::TBitBtn *BitBtn5 = nullptr;

    // Page 3.
    zev::ui::TDBRadioGroup *DBRadioGroup5 = nullptr, *DBRadioGroup4 = nullptr;
    zev::ui::TDBEdit *DBEdit16 = nullptr, *DBEdit17 = nullptr, *DBEdit18 = nullptr, *DBEdit19 = nullptr, *DBEdit20 = nullptr;
    zev::ui::TDBEdit *DBEdit21 = nullptr, *DBEdit22 = nullptr, *DBEdit23 = nullptr;
    zev::ui::TLabel *Label15 = nullptr, *Label17 = nullptr, *Label19 = nullptr;
    zev::ui::TSpeedButton *SpeedButton20 = nullptr, *SpeedButton21 = nullptr, *SpeedButton22 = nullptr;
    zev::ui::TSpeedButton *SpeedButton24 = nullptr, *SpeedButton25 = nullptr, *SpeedButton26 = nullptr, *SpeedButton27 = nullptr;
    zev::ui::TSpeedButton *SpeedButton28 = nullptr, *SpeedButton29 = nullptr;
    zev::ui::TDBCheckBox *DBCheckBox9 = nullptr, *DBCheckBox10 = nullptr;
    zev::ui::TBitBtn *BitBtn6 = nullptr;

    // Page 4 (UKanFrmStock.cpp).
    void SpeedButton33Click();
    void SpeedButton34Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void SpeedButton31Click();
    void DBGrid5DrawColumnCell(const zev::ui::TDBGridRow &row, zev::ui::TCellStyle &style);
    zev::ui::TSpeedButton *SpeedButton30 = nullptr, *SpeedButton31 = nullptr;
    zev::ui::TDBRadioGroup *DBRadioGroup6 = nullptr, *DBRadioGroup7 = nullptr;
    zev::ui::TDBEdit *DBEdit24 = nullptr, *DBEdit25 = nullptr;
    zev::ui::TLabel *Label21 = nullptr;
    zev::ui::TEdit *EditHex1 = nullptr, *EditHex2 = nullptr;
    zev::ui::TCheckBox *CheckBox5 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    zev::ui::TPanel *Panel13 = nullptr;
    zev::ui::TDBGrid *DBGrid5 = nullptr;

    // Page 5 (UKanFrmLedger.cpp).
    void BitBtn3Click();
    void Nyusyk();
    void ScrStaConf();
    void DBCheckBox15Click();
    void SpeedButton37Click();
    zev::ui::TDBRadioGroup *DBRadioGroup9 = nullptr;
    zev::ui::TSpeedButton *SpeedButton32 = nullptr, *SpeedButton57 = nullptr, *SpeedButton37 = nullptr;
    zev::ui::TDBEdit *DBEdit26 = nullptr, *DBEdit27 = nullptr, *DBEdit74 = nullptr, *DBEdit75 = nullptr;
    zev::ui::TLabel *Label27 = nullptr, *Label81 = nullptr;
    zev::ui::TDBCheckBox *DBCheckBox15 = nullptr;
    zev::ui::TCheckBox *CheckBox3 = nullptr, *CheckBox4 = nullptr;
    zev::ui::TBitBtn *BitBtn3 = nullptr;
    zev::ui::TDBGrid *DBGrid6 = nullptr;

    // The trend page's chart panel (UKanFrmChart.cpp).
    void SpeedButton51Click();
    void SpeedButton52Click();
    void SpeedButton53Click();
    void SpeedButton54Click();
    void SpeedButton55Click();
    void RadioGroup1Click();
    zev::ui::TPanel *Panel18 = nullptr, *Panel27 = nullptr, *Panel28 = nullptr;
    zev::ui::TRadioGroup *RadioGroup1 = nullptr, *RadioGroup2 = nullptr;
    zev::ui::TLabel *Label80 = nullptr;
    zev::ui::TComboBox *ComboBox1 = nullptr;
    zev::ui::TCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    zev::ui::TSpeedButton *SpeedButton52 = nullptr, *SpeedButton53 = nullptr, *SpeedButton54 = nullptr, *SpeedButton55 = nullptr;
    zev::reports::TrendChart *Chart1 = nullptr;

    // Pages 6 and 9 (UKanFrmClasses.cpp).
    void BitBtn7Click();
    void Bunsyu();
    void SpeedButton15Click();
    void BitBtn10Click();
    void SrBunsyu();
    void SpeedButton45Click();
    void SpeedButton46Click();
    void SpeedButton47Click();
    void SpeedButton48Click();
    void SpeedButton49Click();
    zev::ui::TDBRadioGroup *DBRadioGroup8 = nullptr, *DBRadioGroup10 = nullptr;
    zev::ui::TSpeedButton *SpeedButton7 = nullptr, *SpeedButton15 = nullptr, *SpeedButton44 = nullptr, *SpeedButton45 = nullptr;
    zev::ui::TSpeedButton *SpeedButton46 = nullptr, *SpeedButton48 = nullptr;
    zev::ui::TDBEdit *DBEdit28 = nullptr, *DBEdit29 = nullptr, *DBEdit70 = nullptr, *DBEdit71 = nullptr;
    zev::ui::TLabel *Label25 = nullptr, *Label77 = nullptr;
    zev::ui::TBitBtn *BitBtn7 = nullptr, *BitBtn10 = nullptr;
    zev::ui::TDBGrid *DBGrid7 = nullptr, *DBGrid10 = nullptr;

    // Page 7 (UKanFrmTrend.cpp).
    void DateTimePicker15Exit();
    void DateTimePicker16Exit();
    void DateTimePicker17Exit();
    void DateTimePicker18Exit();
    void BitBtn8Click();
    void Getsui();
    void GridSet3();
    void SpeedButton38Click();
    zev::ui::TDBRadioGroup *DBRadioGroup11 = nullptr;
    zev::ui::TDBCheckBox *DBCheckBox11 = nullptr;
    zev::ui::TSpeedButton *SpeedButton23 = nullptr, *SpeedButton35 = nullptr, *SpeedButton36 = nullptr, *SpeedButton50 = nullptr;
    zev::ui::TSpeedButton *SpeedButton38 = nullptr, *SpeedButton51 = nullptr;
    zev::ui::TDBEdit *DBEdit30 = nullptr, *DBEdit31 = nullptr, *DBEdit32 = nullptr, *DBEdit33 = nullptr;
    zev::ui::TDBEdit *DBEdit34 = nullptr, *DBEdit35 = nullptr, *DBEdit72 = nullptr, *DBEdit73 = nullptr;
    zev::ui::TLabel *Label33 = nullptr, *Label35 = nullptr, *Label37 = nullptr, *Label79 = nullptr;
    zev::ui::TBitBtn *BitBtn8 = nullptr;
    zev::ui::TDBGrid *DBGrid8 = nullptr;

    // Page 8 (UKanFrmProduction.cpp).
    void SpeedButton42Click();
    void SpeedButton41Click();
    void BitBtn9Click();
    void Seisan();
    void SpeedButton40Click();
    zev::ui::TSpeedButton *SpeedButton42 = nullptr, *SpeedButton41 = nullptr, *SpeedButton39 = nullptr, *SpeedButton40 = nullptr;
    zev::ui::TDBEdit *DBEdit36 = nullptr, *DBEdit37 = nullptr;
    zev::ui::TLabel *Label41 = nullptr;
    zev::ui::TDBCheckBox *DBCheckBox12 = nullptr, *DBCheckBox17 = nullptr;
    zev::ui::TBitBtn *BitBtn9 = nullptr;
    zev::ui::TDBGrid *DBGrid9 = nullptr;

    // Page 10 (UKanFrmStaff.cpp).
    void DateTimePicker23Exit();
    void BitBtn11Click();
    void Tanjsk();
    void SpeedButton59Click();
    void DBGrid11DrawColumnCell(const zev::ui::TDBGridRow &row, zev::ui::TCellStyle &style);
    zev::ui::TDBEdit *DBEdit76 = nullptr, *DBEdit77 = nullptr;
    zev::ui::TLabel *Label83 = nullptr;
    zev::ui::TBitBtn *BitBtn11 = nullptr;
    zev::ui::TSpeedButton *SpeedButton59 = nullptr;
    zev::ui::TDBGrid *DBGrid11 = nullptr;

    // Other pages: the buttons the frame shows, captions or reads.
    zev::ui::TSpeedButton *SpeedButton33 = nullptr, *SpeedButton34 = nullptr, *SpeedButton47 = nullptr;
    zev::ui::TSpeedButton *SpeedButton49 = nullptr, *SpeedButton58 = nullptr;

    // Work tables and queries of the lists.
    zev::db::TTable *TJMeisai = nullptr, *TJGoukei = nullptr, *TUIchiran = nullptr, *Table1 = nullptr;
    zev::db::TTable *TSIchiran = nullptr, *TNyusyk = nullptr, *TBunsyu = nullptr, *TGetsui = nullptr;
    zev::db::TTable *TSeisan = nullptr, *Table2 = nullptr, *TTanjsk = nullptr, *TNHN2 = nullptr;
    zev::db::TDataSource *SJMeisai = nullptr, *SJGoukei = nullptr, *SUIchiran = nullptr, *SSIchiran = nullptr;
    zev::db::TDataSource *SNyusyk = nullptr, *SBunsyu = nullptr, *SGetsui = nullptr, *SSeisan = nullptr;
    zev::db::TDataSource *STanJsk = nullptr, *SNHN2 = nullptr, *SZaiko = nullptr;
    zev::db::TQuery *Query1 = nullptr, *Query2 = nullptr, *Query3 = nullptr, *QZaiko = nullptr;
    zev::db::TBatchMove *BatchMove1 = nullptr;

protected:
    QString MaintenanceSection() const override;
    void SettingsEdited() override;
    QTabWidget *Pages() const override;

private:
    void clearRunShown(int page);
    void watchRunInputs();
    void watchPageSwitches();
    void unwatchRunInputs();
    // Page n's list ([1..10]).
    std::array<zev::closing::BoundRun, 11> runs_;
    std::function<void(zev::db::TDataSet *)> conditionsAfterPost_; // the record's own, while watched
    QMetaObject::Connection conditionEdits_; // a field of the record changed, while watched
    bool watching_ = false;

    void buildFrame();
    void buildOrderPage();
    void buildSalesPage();
    void buildPurchasePage();
    void buildStockPage();
    void buildClassPages();
    void buildTrendPage();
    void buildChartPanel();
    void buildLedgerPage();
    void buildProductionPage();
    void buildStaffPage();
    bool productsShown() const;
    void chooseMaster(bool products);
    void showWholeMaster();
    void buildFooter(Footer &footer, zev::ui::TTabSheet *page, const char *panelName, int firstLabel, int firstEdit);
    // Puts the condition record into edit state, sets the fields and posts it (and leaves it
    // in edit state again when `keepEditing`).
    void setConditions(const std::vector<std::pair<QString, QVariant>> &values, bool keepEditing = true);
    void postConditions();
    // The list pages' shared protocol: a print of the page's layout through the print dialog.
    int printLayout(int layoutNo, int mode);
    // A view switch of the sales and purchase lists (0 summary, 1 detail).
    void listView(zev::db::TTable *list, zev::ui::TDBGrid *grid, int mode);
    void listPrint(bool detail);
    // The load of the sales and purchase lists (`listSource`: a reports::ListSource).
    void loadList(zev::db::TTable *list, zev::ui::TDBGrid *grid, zev::db::TDataSource *source, int listSource);
    // The own-company record's base layout number of a list ("KanUriFN" …).
    int companyLayoutNo(const char *field) const;
    void enableRange(std::initializer_list<zev::ui::IControl *> controls, bool on);
    bool purchaseMode() const;
    int conditionInt(const char *field) const;
    bool conditionFlag(const char *field) const;
public:
    void readStaffNames(QHash<QString, QString> &out) const;
    // A date column of the condition record.
    QDate conditionDate(const char *field) const;
    // A load runs on the dates the page's pickers show: the columns still empty (a new folder's
    // records, a picker never left) take them first, so that the record, and every layout that
    // prints the period, says what the list covers.
    void storePickerDates();
    // A list load with its table's controls suspended (resumed on every way out), waiting for
    // other workstations' loads.
    void suspendedLoad(zev::db::TTable *list, const std::function<void()> &build);
};

extern TKanFrm *KanFrm;

