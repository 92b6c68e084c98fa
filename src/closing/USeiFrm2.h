#pragma once
// The open-item reconciliation window "消込入金/請求書" ("SeiFrm2", menu module "Seikyuu" when
// the invoice type is 2): receipts are allocated to single open sales lines. Four pages:
// "入金・請求" (open lines of a billing-code range, allocation, confirm and cancel, open-item
// invoices), "債権管理" (aging), "入金一覧" (receipts list) and "入金記録" (receipt records).
// Its condition records and work tables belong to the workstation ("WKS"). Settings
// "SeiFrm2.ini". Split by concern: USeiFrm2.cpp (components), USeiFrm2Frame.cpp (show, pages,
// keys, lookups), USeiFrm2OpenItems.cpp (load and balances), USeiFrm2Allocation.cpp (confirm
// and cancel), USeiFrm2Print.cpp (invoice print), USeiFrm2Aging.cpp, USeiFrm2Receipts.cpp.
#include "core/ModuleWindow.h"

#include <QDate>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace zev::db {
class TBatchMove;
class TDataSource;
class TDataSet;
class TQuery;
class TTable;
} // namespace zev::db
namespace zev::ui {
class TBitBtn;
class TCheckBox;
class TComboBox;
class TDBEdit;
class TDBGrid;
class TDateTimePicker;
class TLabel;
class TPageControl;
class TPanel;
class TSpeedButton;
class TTabSheet;
} // namespace zev::ui

namespace USeiFrm2 {
extern QString FormSection;            // "入金請求ﾌｫｰﾑ"
extern QString GridSection;            // grid section of the current page
extern zev::ui::TDBGrid *CurGrid;      // grid of the current page
extern int GridColNo[51];              // per grid column, the number of its settings entry
} // namespace USeiFrm2

class TSeiFrm2 : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TSeiFrm2(QWidget *owner);
    ~TSeiFrm2() override;

    zev::ui::TPageControl *PageControl1 = nullptr;
    zev::ui::TTabSheet *Sei2NkSk = nullptr, *Sei2Saik = nullptr, *Sei2Nich = nullptr, *Sei2Nkk = nullptr;
    // Page 1.
    zev::ui::TDBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr;
    zev::ui::TDBEdit *DBEdit5 = nullptr, *DBEdit10 = nullptr, *DBEdit11 = nullptr; // SNO, NKG, NKZ
    zev::ui::TDateTimePicker *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker3 = nullptr, *DateTimePicker4 = nullptr; // 入金日, 請求日
    zev::ui::TComboBox *ComboBox1 = nullptr; // 金種
    zev::ui::TSpeedButton *SpeedButton2 = nullptr, *SpeedButton3 = nullptr; // 得意先 from, to
    zev::ui::TSpeedButton *SpeedButton4 = nullptr; // "入金確定"
    zev::ui::TSpeedButton *SpeedButton5 = nullptr; // "入金取消"
    zev::ui::TSpeedButton *SpeedButton6 = nullptr; // "請求書印刷"
    zev::ui::TCheckBox *CheckBox1 = nullptr;       // "連続印刷"
    zev::ui::TCheckBox *CheckBox2 = nullptr;       // "ﾃﾞｰﾀ修正"
    zev::ui::TBitBtn *BitBtn1 = nullptr;           // "読込み(F12)"
    zev::ui::TLabel *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    zev::ui::TPanel *Panel6 = nullptr;
    zev::ui::TDBGrid *DBGrid1 = nullptr; // open lines
    zev::ui::TDBGrid *DBGrid2 = nullptr; // customers
    // Page 2.
    zev::ui::TDBEdit *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr;
    zev::ui::TSpeedButton *SpeedButton7 = nullptr, *SpeedButton8 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker5 = nullptr; // 現在
    zev::ui::TBitBtn *BitBtn2 = nullptr;                 // "読込み"
    zev::ui::TSpeedButton *SpeedButton9 = nullptr;       // "債権一覧印刷"
    zev::ui::TDBGrid *DBGrid3 = nullptr;
    zev::ui::TLabel *Label21 = nullptr, *Label22 = nullptr, *Label23 = nullptr, *Label24 = nullptr;
    zev::ui::TLabel *Label25 = nullptr, *Label26 = nullptr, *Label27 = nullptr;
    zev::ui::TPanel *Panel11 = nullptr;
    // Page 3.
    zev::ui::TDBEdit *DBEdit12 = nullptr, *DBEdit13 = nullptr, *DBEdit14 = nullptr, *DBEdit15 = nullptr;
    zev::ui::TDBEdit *DBEdit16 = nullptr, *DBEdit17 = nullptr, *DBEdit18 = nullptr, *DBEdit19 = nullptr;
    zev::ui::TSpeedButton *SpeedButton10 = nullptr, *SpeedButton11 = nullptr; // 得意先
    zev::ui::TSpeedButton *SpeedButton12 = nullptr, *SpeedButton13 = nullptr; // 支店
    zev::ui::TDateTimePicker *DateTimePicker6 = nullptr, *DateTimePicker7 = nullptr;
    zev::ui::TBitBtn *BitBtn3 = nullptr;           // "読込み"
    zev::ui::TSpeedButton *SpeedButton14 = nullptr; // "入金一覧印刷"
    zev::ui::TDBGrid *DBGrid4 = nullptr;
    zev::ui::TLabel *Label37 = nullptr, *Label39 = nullptr;
    zev::ui::TPanel *Panel17 = nullptr;
    // Page 4.
    zev::ui::TDBEdit *DBEdit20 = nullptr, *DBEdit21 = nullptr, *DBEdit22 = nullptr, *DBEdit23 = nullptr;
    zev::ui::TDBEdit *DBEdit24 = nullptr, *DBEdit25 = nullptr, *DBEdit26 = nullptr, *DBEdit27 = nullptr;
    zev::ui::TSpeedButton *SpeedButton15 = nullptr, *SpeedButton16 = nullptr; // 得意先
    zev::ui::TSpeedButton *SpeedButton19 = nullptr, *SpeedButton20 = nullptr; // 支店
    zev::ui::TDateTimePicker *DateTimePicker8 = nullptr, *DateTimePicker9 = nullptr;
    zev::ui::TBitBtn *BitBtn4 = nullptr;           // "範囲設定" / "範囲解除"
    zev::ui::TSpeedButton *SpeedButton17 = nullptr; // "入金記録印刷"
    zev::ui::TDBGrid *DBGrid5 = nullptr;
    zev::ui::TLabel *Label47 = nullptr;
    // Bottom panel.
    zev::ui::TSpeedButton *SpeedButton1 = nullptr;  // "終了(&Q)"
    zev::ui::TSpeedButton *SpeedButton18 = nullptr; // "伝票修正(&D)"

    // Tables (stored layouts reach them as "SeiFrm2.TNkSk" …).
    zev::db::TTable *TSSL = nullptr, *TNkSk = nullptr, *TSTK = nullptr, *Table1 = nullptr, *TSAI = nullptr;
    zev::db::TTable *TNich = nullptr, *TUDM = nullptr, *TUDH = nullptr, *TTOK = nullptr, *TTOKL = nullptr;
    zev::db::TTable *TJSA = nullptr, *TKNS = nullptr, *TNKN = nullptr;
    zev::db::TDataSource *SSSL = nullptr, *SNkSk = nullptr, *SSTK = nullptr, *SSAI = nullptr, *SNich = nullptr;
    zev::db::TDataSource *STOKL = nullptr, *SNKN = nullptr;
    zev::db::TQuery *Query1 = nullptr;
    zev::db::TBatchMove *BatchMove1 = nullptr;

    // Frame.
    void FormShow();
    void SectionInit();
    void FrmSet();
    void GridSet();
    void GridSet2();
    void PageControl1Change();
    void PageControl1Changing(bool &allowChange);
    void FormKeyPress(QChar &key);
    void SpeedButton2Click(zev::ui::TSpeedButton *button); // customer lookup, eight buttons
    void SpeedButton12Click(zev::ui::TSpeedButton *button); // staff lookup, four buttons
    void DBEdit1Exit();
    void DBEdit3Exit();
    void DBEdit16Exit();
    void DBEdit18Exit();
    void StoreDate(const char *field, zev::ui::TDateTimePicker *picker); // the date pickers
    void SpeedButton1Click();
    void SpeedButton18Click();
    // Open items (page 1).
    void BNkSkRead();
    void NkSkRead();
    void TokFilter();
    void DBGrid2CellClick();
    void SHZanCalc();
    void GokSumCalc();
    void NknCalc();
    void DBGrid1DblClick();
    // Allocation.
    void DBEdit10Exit();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButtonColor();
    void KakteiCalc();
    void TorikesiCalc();
    void CheckBox2Click();
    void KSZALLCalc();
    // The customer list's row of the code shows the balance (after a confirm or a cancel).
    void showListedBalance(const QString &code, double balance);
    // Invoice print.
    void SpeedButton6Click();
    // Aging (page 2).
    void BitBtn2Click();
    void SAIRead();
    void GokSumCalc2();
    void SpeedButton9Click();
    // Receipts (pages 3 and 4).
    void BitBtn3Click();
    void NichRead();
    void GokSumCalc3();
    void SpeedButton14Click();
    void BitBtn4Click();
    void NkkSumCalc();
    void SpeedButton17Click();

    // The page shown, counted from 1.
    int ActivePageNo() const;

protected:
    QString MaintenanceSection() const override;
    void SettingsEdited() override;
    void FurtherCode(const QString &typed) override;

private:
    void buildOpenItemsPage();
    void buildAgingPage();
    void buildReceiptsPage();
    void buildRecordsPage();
    void bindSessions();
    void prepareConditionRecords();
    // The condition record of a page made current (1 to 3).
    void gotoCondition(int id);
    // Writes fields of the current condition record and posts it.
    void setConditions(std::initializer_list<std::pair<const char *, QVariant>> values);
    void postConditions();
    QVariant condition(const char *field) const;
    QString menuSession() const;
    // The money-kind list of ComboBox1.
    void fillMoneyKinds();
    // The open-item statement lines on Query1, in the screen's session.
    void setSql(std::initializer_list<const char *> lines);
    // Query1's result as the workstation's rows of a work table, by one INSERT … SELECT.
    void copyQueryInto(zev::db::TTable *target);
    // The same, unless the result is empty: then the table's rows stay as they were, the table
    // is closed and the answer is false.
    bool copyQueryIntoUnlessEmpty(zev::db::TTable *target);
    // The work lines of exactly that billing code.
    void setLinesFilter(const QString &billingCode);
    QString shownBillingCode();
    // Query1 on the aging's lines: the select lines, its conditions, then `rest`.
    void setAgingSql(std::initializer_list<const char *> select, std::initializer_list<const char *> rest);
    QDate agingReference() const;
    void addOtherCustomerNames();
    void showFooterValue(zev::ui::TLabel *label, double value);
    void applyStartPage();
    void pageInit(int page);
    // Prints a layout whose number is the own-company field, over the prepared data set.
    void printWith(zev::db::TTable *dataSet, const char *layoutField);

    QString session_;
    bool confirming_ = false; // a confirm or cancel is running
    bool shown_ = false;      // FormShow has run: page changes and pickers act
};

extern TSeiFrm2 *SeiFrm2;

namespace zev::closing {

// The aging buckets' bounds for a reference date R: P1, P3, P6, P9 are R moved back one month
// at a time (the day cut to the month's length, so steps may drift) after 1, 3, 6 and 9
// steps; PY is R one year earlier.
struct AgingBounds {
    QDate p1, p3, p6, p9, py;
};
AgingBounds agingBounds(const QDate &reference);
// The bucket of a slip date: 0 "1ヶ月以内計" (after P1) … 5 "1年以上" (up to PY).
int agingBucket(const AgingBounds &bounds, const QDate &slipDate);

} // namespace zev::closing
