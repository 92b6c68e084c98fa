#pragma once
// The billing window "請 求" ("SeiFrm", menu module "Seikyuu"): closing-day invoices on one
// page control of seven pages: invoices and ledgers, receipts, the receivables list, the
// receipt detail list, the gross-profit report, and the two construction-site pages (site
// invoices and site receipts). Its settings file is "Q7SeiFrm.ini". The invoice, receivables,
// receipt-detail and gross-profit pages share the condition row of q72ssldt.DB; the site
// pages have their own in Kssldt.DB.
//
// The form is split by concern: USeiFrm.cpp (frame: show, pages, binding, refresh, grid
// layouts, keys), USeiFrmBuild.cpp (the controls of the pages), USeiFrmInvoice.cpp (period
// rule, code picks, read, views, transfer mode), USeiFrmTotals.cpp (invoice totals of both
// invoice pages), USeiFrmReceipts.cpp (the receipt pages), USeiFrmReceiptList.cpp (the
// receipt detail list), USeiFrmStatements.cpp (statements), USeiFrmJournal.cpp (the journal
// transfer), USeiFrmReceivables.cpp (the receivables list and its history), USeiFrmProfit.cpp
// (the gross-profit report), USeiFrmRuns.cpp (what each page's read or list was made with).
#include "closing/BoundRun.h"
#include "closing/InvoiceTotals.h"
#include "closing/DocumentIssue.h"
#include "closing/JournalRun.h"
#include "closing/MoneyList.h"
#include "closing/Receivables.h"
#include "closing/ShownDates.h"
#include "core/ModuleWindow.h"
#include "core/data/NewSlips.h"
#include "platform/ui/PostRefusal.h"

#include <QDate>
#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

namespace zev::db {
class TBatchMove;
class TDataSource;
class TQuery;
class TTable;
} // namespace zev::db
namespace zev::ui {
class TBitBtn;
class TCheckBox;
class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TDBText;
class TDateTimePicker;
class TEdit;
class TLabel;
class TMaskEdit;
class TPageControl;
class TPanel;
class TRadioGroup;
class TSpeedButton;
class TTabSheet;
enum class TNavigateBtn;
} // namespace zev::ui
namespace zev::ini {
class IniFile;
} // namespace zev::ini

namespace USeiFrm {
extern QString FormSection;            // "請求ﾌｫｰﾑ"
extern QString GridSection;            // the active page's grid section
extern zev::db::TTable *HTable;        // header table of the active page
extern zev::db::TDataSource *HSource;
extern zev::ui::TDBGrid *CurGrid;
extern zev::ui::TDateTimePicker *PeriodFromDtp, *PeriodToDtp, *IssueDateDtp;
extern zev::ui::TDBEdit *CodeEdit;
// Receipt pages.
extern zev::ui::TDateTimePicker *SlipDateDtp;
extern zev::ui::TMaskEdit *SlipDateEdit;
extern zev::db::TTable *PartnerTable, *KindTable1, *KindTable2, *KindTable3, *KindTable4, *BankTable;
extern zev::ui::TLabel *CountLabel, *CloseDayLabel, *TaxUnitLabel;
extern zev::ui::TEdit *PartnerNameEdit;
extern QString OldText;
// Invoice pages.
extern int CalcDone;   // 1 after a read that found data
extern int LedgerMode; // 0 totals or detail invoice, 1 customer ledger, 2 ledger with site subtotals
extern int PrintCount, PrintPages, TensouSkipDlg, TensouCancel;
extern int ScreenState; // screen state of the statement line last examined
extern double MinDID;
} // namespace USeiFrm

class TSeiFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TSeiFrm(QWidget *owner);
    ~TSeiFrm() override;

    zev::ui::TPageControl *PageControl1 = nullptr;
    zev::ui::TTabSheet *SeiSei = nullptr, *SeiNkn = nullptr, *SeiUkk = nullptr, *SeiNic = nullptr, *SeiUar = nullptr,
                       *SeiKoj = nullptr, *SeiKnk = nullptr;
    zev::ui::TSpeedButton *SpeedButton1 = nullptr; // "終了(&Q)"

    // Invoice page.
    zev::ui::TPanel *Panel12 = nullptr; // title "請求書" / "元 帳"
    zev::ui::TSpeedButton *SpeedButton28 = nullptr; // "請求先ｺｰﾄﾞ"
    zev::ui::TDBEdit *DBEdit13 = nullptr, *DBEdit14 = nullptr, *DBEdit15 = nullptr, *DBEdit16 = nullptr;
    zev::ui::TDBEdit *DBEdit17 = nullptr, *DBEdit18 = nullptr; // TEK1, TEK2
    zev::ui::TLabel *Label27 = nullptr, *Label28 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker2 = nullptr, *DateTimePicker3 = nullptr, *DateTimePicker4 = nullptr;
    zev::ui::TPanel *GroupBox2 = nullptr; // "明細条件"
    zev::ui::TDBCheckBox *DBCheckBox1 = nullptr, *DBCheckBox2 = nullptr, *DBCheckBox3 = nullptr, *DBCheckBox4 = nullptr,
                         *DBCheckBox5 = nullptr, *DBCheckBox6 = nullptr, *DBCheckBox7 = nullptr, *DBCheckBox8 = nullptr,
                         *DBCheckBox17 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr; // "読込み"
    zev::ui::TSpeedButton *SpeedButton25 = nullptr; // "担当者ｺｰﾄﾞ"
    zev::ui::TDBEdit *DBEdit23 = nullptr, *DBEdit24 = nullptr, *DBEdit35 = nullptr; // JTCF, JTCT, JTN
    zev::ui::TSpeedButton *SpeedButton10 = nullptr, *SpeedButton11 = nullptr, *SpeedButton12 = nullptr,
                          *SpeedButton13 = nullptr, *SpeedButton14 = nullptr, *SpeedButton15 = nullptr,
                          *SpeedButton16 = nullptr, *SpeedButton17 = nullptr, *SpeedButton18 = nullptr,
                          *SpeedButton37 = nullptr;
    zev::ui::TCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox5 = nullptr, *CheckBox7 = nullptr;
    zev::ui::TDBGrid *DBGrid2 = nullptr, *DBGrid3 = nullptr;
    zev::ui::TPanel *Panel18 = nullptr; // footer
    zev::ui::TLabel *Label101 = nullptr, *Label102 = nullptr, *Label103 = nullptr, *Label104 = nullptr,
                    *Label105 = nullptr, *Label106 = nullptr, *Label107 = nullptr;
    zev::ui::TDBEdit *DBEdit58 = nullptr, *DBEdit59 = nullptr, *DBEdit60 = nullptr, *DBEdit61 = nullptr,
                     *DBEdit62 = nullptr, *DBEdit63 = nullptr, *DBEdit64 = nullptr;
    zev::ui::TPanel *Panel19 = nullptr; // "しばらくお待ち下さい...."

    // Receipt page.
    zev::ui::TDBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr,
                     *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr, *DBEdit10 = nullptr,
                     *DBEdit11 = nullptr, *DBEdit12 = nullptr, *DBEdit36 = nullptr, *DBEdit37 = nullptr,
                     *DBEdit57 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker1 = nullptr;
    zev::ui::TMaskEdit *MaskEdit1 = nullptr;
    zev::ui::TSpeedButton *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr,
                          *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr,
                          *SpeedButton8 = nullptr, *SpeedButton9 = nullptr;
    zev::ui::TLabel *Label4 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label81 = nullptr;
    zev::ui::TEdit *Edit1 = nullptr, *Edit2 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr, *DBNavigator2 = nullptr;
    zev::ui::TDBGrid *DBGrid1 = nullptr;

    // Receivables page.
    zev::ui::TDBEdit *DBEdit19 = nullptr, *DBEdit20 = nullptr;
    zev::ui::TSpeedButton *SpeedButton19 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker5 = nullptr;
    zev::ui::TCheckBox *CheckBox6 = nullptr;
    zev::ui::TBitBtn *BitBtn2 = nullptr;       // "読込み"
    zev::ui::TSpeedButton *SpeedButton20 = nullptr; // "印刷"
    zev::ui::TLabel *Label82 = nullptr, *Label100 = nullptr; // the period
    zev::ui::TDBGrid *DBGrid4 = nullptr;

    // Receipt detail page.
    zev::ui::TDBEdit *DBEdit21 = nullptr, *DBEdit22 = nullptr;
    zev::ui::TSpeedButton *SpeedButton21 = nullptr, *SpeedButton22 = nullptr, *SpeedButton23 = nullptr,
                          *SpeedButton24 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker6 = nullptr, *DateTimePicker7 = nullptr;
    zev::ui::TRadioGroup *RadioGroup1 = nullptr;
    zev::ui::TEdit *EditHex1 = nullptr; // "入金合計"
    zev::ui::TDBGrid *DBGrid5 = nullptr;
    zev::ui::TDBNavigator *DBNavigator3 = nullptr;

    // Gross-profit page.
    zev::ui::TDBEdit *DBEdit25 = nullptr, *DBEdit26 = nullptr;
    zev::ui::TSpeedButton *SpeedButton26 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker8 = nullptr, *DateTimePicker9 = nullptr, *DateTimePicker10 = nullptr;
    zev::ui::TSpeedButton *SpeedButton29 = nullptr, *SpeedButton27 = nullptr; // "担当者ｺｰﾄﾞ", "印刷"
    zev::ui::TDBEdit *DBEdit27 = nullptr, *DBEdit28 = nullptr; // JTCF, JTCT
    zev::ui::TDBEdit *DBEdit29 = nullptr, *DBEdit30 = nullptr, *DBEdit31 = nullptr, *DBEdit32 = nullptr,
                     *DBEdit33 = nullptr, *DBEdit34 = nullptr; // SUG, DUK, UAR, AGK, AGR, JTN
    zev::ui::TCheckBox *CheckBox3 = nullptr, *CheckBox4 = nullptr; // "売上0表示", "月次"
    zev::ui::TLabel *Label41 = nullptr, *Label42 = nullptr;
    zev::ui::TBitBtn *BitBtn3 = nullptr; // "読込み"
    zev::ui::TDBGrid *DBGrid6 = nullptr;

    // Site-invoice page.
    zev::ui::TPanel *Panel21 = nullptr, *Panel24 = nullptr;
    zev::ui::TDBEdit *DBEdit38 = nullptr, *DBEdit39 = nullptr, *DBEdit40 = nullptr, *DBEdit41 = nullptr,
                     *DBEdit42 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker11 = nullptr, *DateTimePicker12 = nullptr, *DateTimePicker13 = nullptr;
    zev::ui::TSpeedButton *SpeedButton30 = nullptr;
    zev::ui::TSpeedButton *SpeedButton31 = nullptr, *SpeedButton32 = nullptr, *SpeedButton33 = nullptr,
                          *SpeedButton34 = nullptr, *SpeedButton35 = nullptr, *SpeedButton36 = nullptr,
                          *SpeedButton38 = nullptr;
    zev::ui::TBitBtn *BitBtn4 = nullptr;
    zev::ui::TDBCheckBox *DBCheckBox9 = nullptr, *DBCheckBox10 = nullptr, *DBCheckBox11 = nullptr,
                         *DBCheckBox12 = nullptr, *DBCheckBox13 = nullptr, *DBCheckBox14 = nullptr,
                         *DBCheckBox15 = nullptr, *DBCheckBox16 = nullptr;
    zev::ui::TDBGrid *DBGrid7 = nullptr, *DBGrid8 = nullptr;
    zev::ui::TLabel *Label71 = nullptr, *Label72 = nullptr, *Label73 = nullptr, *Label74 = nullptr;

    // Site-receipt page.
    zev::ui::TDBEdit *DBEdit43 = nullptr, *DBEdit44 = nullptr, *DBEdit45 = nullptr, *DBEdit46 = nullptr,
                     *DBEdit47 = nullptr, *DBEdit48 = nullptr, *DBEdit49 = nullptr, *DBEdit50 = nullptr,
                     *DBEdit51 = nullptr, *DBEdit52 = nullptr, *DBEdit53 = nullptr, *DBEdit54 = nullptr,
                     *DBEdit55 = nullptr, *DBEdit56 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker14 = nullptr;
    zev::ui::TMaskEdit *MaskEdit2 = nullptr;
    zev::ui::TSpeedButton *SpeedButton39 = nullptr, *SpeedButton40 = nullptr, *SpeedButton41 = nullptr,
                          *SpeedButton42 = nullptr, *SpeedButton43 = nullptr, *SpeedButton44 = nullptr,
                          *SpeedButton45 = nullptr, *SpeedButton46 = nullptr;
    zev::ui::TLabel *Label77 = nullptr, *Label84 = nullptr;
    zev::ui::TEdit *Edit3 = nullptr, *Edit4 = nullptr;
    zev::ui::TDBNavigator *DBNavigator4 = nullptr, *DBNavigator5 = nullptr;
    zev::ui::TDBGrid *DBGrid9 = nullptr;

    // Work tables and queries (stored layouts name them "SeiFrm.TSGoukei" …).
    zev::db::TTable *TSGoukei = nullptr, *TSMeisai = nullptr, *TKGoukei = nullptr, *TKMeisai = nullptr,
                    *TUrikake = nullptr, *TArari = nullptr, *Table1 = nullptr, *Table2 = nullptr,
                    *Table1a = nullptr, *KTable1 = nullptr;
    zev::db::TDataSource *SSGoukei = nullptr, *SSMeisai = nullptr, *SKGoukei = nullptr, *SKMeisai = nullptr,
                         *SUrikake = nullptr, *SArari = nullptr;
    zev::db::TTable *TTOK = nullptr, *TNHN = nullptr, *TNHN2 = nullptr; // lookups following the work tables
    zev::db::TDataSource *STOK = nullptr, *SNHN = nullptr, *SNHN2 = nullptr;
    zev::db::TQuery *Query1 = nullptr, *Query2 = nullptr, *Query3 = nullptr, *Query4 = nullptr, *Query5 = nullptr,
                    *Query6 = nullptr, *Query7 = nullptr, *Query8 = nullptr;
    zev::db::TBatchMove *BatchMove1 = nullptr;

    // Frame.
    void FormShow();
    void FormClose();
    void PageControl1Changing(bool &allow);
    void PageControl1Change();
    void SectionInit();
    void TableInit();
    void FrmSet();
    void DispH();
    void GridSet();
    void GridSet2();
    void FormKeyPress(QObject *Sender, QChar &Key);
    void SpeedButton1Click();

    // Invoice pages.
    void DBEdit15Enter();
    void DBEdit15Exit();
    void DateTimePicker2Exit();
    void DateTimePicker3Exit();
    void DateTimePicker4Exit();
    void SpeedButton28Click();
    void SpeedButton19Click(zev::ui::TSpeedButton *Sender);
    void BitBtn1Click();
    void SpeedButton11Click(zev::ui::TSpeedButton *Sender);
    void CheckBox1Click();
    void SGoukei(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to,
                 const QString &staffFrom, const QString &staffTo, int closingDay);
    void KGoukei(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to);
    // The invoice read of a period as the page's switches and the settings ask for it.
    zev::closing::TotalsRequest invoiceRequest(const QString &codeFrom, const QString &codeTo, const QDate &from,
                                               const QDate &to, const QString &staffFrom, const QString &staffTo,
                                               int closingDay) const;
    zev::closing::InvoiceRunOptions invoiceOptions() const;
    // Before a read: an issued invoice it carries from whose period changed since is issued
    // again first on the clerk's word; false (and nothing read) when the clerk would not.
    // The site page's read asks the same of the site invoices it carries from.
    bool previousInvoicesSettled(const zev::closing::TotalsRequest &request, bool site = false);
    // The changed invoices (site invoices) of a period issued again, the later ones that deletes
    // asked for first (`declined` when the clerk would not).
    bool reissueInvoices(const zev::closing::TotalsRequest &period,
                         const std::vector<zev::closing::ChangedDocument> &changed, bool &declined, bool site);
    zev::closing::TotalsRequest siteRequest(const QString &codeFrom, const QString &codeTo, const QDate &from,
                                            const QDate &to) const;
    zev::closing::InvoiceRunOptions siteOptions() const;
    void BitBtn4Click();
    void SpeedButton30Click();
    // Statements (USeiFrmStatements.cpp): invoice and ledger, products, a site.
    void SMeisai(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to, int closingDay);
    void SMeisai2(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to, int closingDay);
    void KMeisai(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to);
    void ScrStaConf();
    void DateTimePicker5Exit();
    void SpeedButton18Click();
    // Receivables list (USeiFrmReceivables.cpp).
    void BitBtn2Click();
    void SpeedButton20Click();
    // The list of a period into the list table; its rows (warning of codes without a head).
    void Urikake(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to);
    std::vector<zev::closing::ReceivablesRow> receivablesRows(const QString &codeFrom, const QString &codeTo,
                                                              const QDate &from, const QDate &to);
    void UkkHakkou(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to,
                   std::vector<zev::closing::ReceivablesRow> &rows);
    // The receivables list of a period as the settings and the company's tax rates ask for it.
    zev::closing::ReceivablesRequest receivablesRequest(const QString &codeFrom, const QString &codeTo,
                                                        const QDate &from, const QDate &to) const;
    // The month of the page's picker, cut as the settings and "年度替り" say.
    std::pair<QDate, QDate> receivablesMonth() const;
    // The first day of the month (as the page cuts months) whose period holds the day.
    QDate receivablesMonthHolding(const QDate &day) const;
    // Gross-profit report (USeiFrmProfit.cpp), with the staff range both pages share.
    void SpeedButton25Click();
    void SpeedButton29Click();
    void CustomerCodeExit(zev::ui::TDBEdit *edit);
    static QString paddedCustomerCode(const QString &text);
    void StaffFromExit();
    void StaffToExit(zev::ui::TDBEdit *fromEdit, zev::ui::TDBEdit *toEdit);
    void CheckBox4Click();
    void DateTimePicker8Exit();
    void DateTimePicker9Exit();
    void DateTimePicker10Exit();
    void BitBtn3Click();
    void SpeedButton27Click();
    void Arari(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to,
               const QString &staffFrom, const QString &staffTo);
    // Journal transfer (USeiFrmJournal.cpp).
    void SpeedButton10Click();
    void Tensou();
    // Issue and prints (USeiFrmIssue.cpp); false when an issue failed and the run ends.
    bool SHakkou();
    bool KHakkou();
    void SpeedButton12Click();
    void SpeedButton13Click();
    void SpeedButton14Click();
    void SpeedButton16Click();
    void SpeedButton17Click();
    void DBCheckBox1Exit();
    void CheckBox5Click();
    // The site page's buttons.
    void SpeedButton31Click();
    void SpeedButton32Click();
    void SpeedButton33Click(zev::ui::TSpeedButton *Sender);
    void SpeedButton34Click();
    void SpeedButton36Click();
    void SpeedButton38Click();

    // Receipt pages.
    void HTableNewRecord();
    void DenDelete();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void DBNavigator1BeforeAction(zev::ui::TNavigateBtn button);
    void DBNavigator1Click();
    void DBGrid1KeyDown(int &key);
    void DBGrid1KeyUp(int key);
    void DBGrid1ColExit(zev::ui::TDBGrid *grid, const QString &field);
    void SpeedButton4Click(zev::ui::TSpeedButton *Sender);
    void DBEdit2Enter();
    void DBEdit2Exit();
    void AmountExit(const QString &amountField);
    void KindCodeExit(int kind);
    void MaskEdit1Exit();
    void DateTimePicker1CloseUp();
    void Edit2Exit();
    void DBEdit11Exit();

    // Receipt detail list.
    void DateTimePicker6CloseUp();
    void DateTimePicker7CloseUp();
    void SpeedButton23Click();
    void SpeedButton24Click();
    void RadioGroup1Click();
    void SpeedButton22Click();

    // Whether the active page is one of the receipt pages / the site pages.
    bool OnReceiptPage() const;
    bool OnSitePage() const;

protected:
    QString MaintenanceSection() const override;
    void SettingsEdited() override { GridSet(); }

private:
    zev::data::NewSlips madeReceipts_; // the receipts this window made: its empty ones are its to remove
    // The current receipt is one this window made and left without customer.
    bool ownEmptyReceipt() const;
    void buildInvoicePage();
    void buildReceiptPage(bool site);
    void buildReceivablesPage();
    void buildReceiptListPage();
    void buildGrossProfitPage();
    void buildSiteInvoicePage();
    void buildComponents();
    void wireInvoicePage();
    void wireReceiptPage(bool site);
    void wireReceiptListPage();
    void wireReceivablesPage();
    void wireGrossProfitPage();
    bool twentiethCut() const;

    void dispInvoicePage(bool site);
    void dispReceiptPage();
    void dispReceiptListPage();
    // The footer amounts of a condition row with thousands separators.
    static void formatConditionAmounts(zev::db::TTable *conditions);
    // Creates the condition row of an empty condition table.
    void ensureConditionRow(zev::db::TTable *table);
    void postHeader();
    // 終了 closes from every page: it goes onto the page shown, where that page has room.
    void placeCloseButton();
    void dropUnstoredTyping();
    // The period rule on the active page's condition row.
    void applyClosingDay();
    void showPeriod();
    void pickCustomerCode(zev::ui::TDBEdit *fromEdit, zev::ui::TDBEdit *toEdit, bool prefix, bool focusedTest);
    void pickStaffCode(zev::ui::TDBEdit *fromEdit, zev::ui::TDBEdit *toEdit, bool prefix);
    // One list of the billing picker giving the from- or to-code of a range on the condition row.
    struct RangePick {
        zev::db::TTable *list;
        zev::db::TDataSource *source;
        const char *index, *codeField, *nameField;
        zev::ui::TDBEdit *fromEdit, *toEdit;
        const char *fromTarget, *toTarget;
        bool prefix;      // position on the first code beginning with the text, else on the equal one
        bool focusedTest; // the focused edit's text decides whether to position, else the from-edit's
    };
    // The picked code written into the condition row's from- or to-field; `chosen` runs inside the
    // same edit with the picker's table and whether the to-edit was the target.
    bool pickRangeCode(const RangePick &pick,
                       const std::function<void(zev::db::TTable *h, bool toTarget)> &chosen = {});
    void receiptTotal();
    // The active receipt page's own controls.
    struct ReceiptControls {
        bool site = false;
        zev::ui::TDBEdit *number = nullptr, *code = nullptr, *bank = nullptr;
        zev::ui::TDBEdit *kinds[4] = {}, *amounts[4] = {};
        zev::ui::TDateTimePicker *date = nullptr;
        zev::ui::TMaskEdit *dateEdit = nullptr;
        zev::ui::TEdit *name = nullptr, *search = nullptr;
        zev::ui::TDBGrid *grid = nullptr;
    };
    ReceiptControls receiptControls() const;
    // The journal transfer of this window: its tables, side, flags and ledger builder.
    zev::closing::JournalTransfer journalTransfer(bool continuous);
    // The invoice page or the site page, for the steps both run.
    struct InvoicePage;
    InvoicePage invoicePage() const;
    InvoicePage sitePage() const;
    void rebuildStatement(const InvoicePage &page, const QString &code);
    bool issueCurrent(const InvoicePage &page);
    // An invoice issued again before a read (the totals on its row), printed as the summary
    // invoice under the period it covers when 印刷する is ticked: whether it was printed, or
    // nothing when the conditions print none.
    std::optional<bool> printReissued(bool site, const QDate &from, const QDate &to);
    // The partner table an issue writes the last-invoice fields onto, ready for it.
    zev::db::TTable *issuePartners(bool site);
    zev::closing::IssueTally issueTally_; // what the issue run on now stored
    void bindLookups(const InvoicePage &page);
    void issueRun(const InvoicePage &page);
    void backToTotals(const InvoicePage &page);
    void ledgerPrint(const InvoicePage &page);
    void listPrint(const InvoicePage &page, bool receiptsOnly);
    void wireIssueButtons();
    void runWithWaitPanel(zev::ui::TPanel *panel, const std::function<void()> &work);
    int settingInt(const QString &key, int fallback) const;
    // Codes of the period whose slips or receipts count nowhere (no billing customer heads them).
    static void warnCodesWithoutHead(const QStringList &codes);
    // A receipt's code that is no billing customer's is refused with a message (receipt page).
    bool receiptCodeRefused(const QString &code);
    QString receiptCodeRefusal(const QString &code) const;
    // A field of the receipt as stored (before what is being typed into it); its code.
    static QString storedReceiptValue(const zev::db::TTable *h, const QString &field);
    static QString storedReceiptCode(const zev::db::TTable *h) { return storedReceiptValue(h, QStringLiteral("STCD")); }
    // Checks at the post of a receipt (while the window lives): the total and kind codes of its
    // amounts, its kind codes within their lists, its code a billing customer's and fixed once
    // it has amounts, and no amount without a code (asked).
    void checkReceiptsAtPost(bool on);
    void receiptBegunByTyping(zev::db::TTable *h);
    void checkReceiptAtPost(zev::db::TTable *h);
    // The receipt shown posted before the page or the window is left: false when a refusal or
    // the question about it keeps the clerk on it.
    bool receiptSettled();
    zev::ui::PostRefusal postRefusal_;
    bool numberingReceipt_ = false; // HTableNewRecord is making the new receipt
    bool receiptDeletedAtPost_ = false; // the clerk chose to delete the receipt asked about at its post
    // What the reads of the two invoice pages, the receivables list and the gross-profit report
    // were made with (USeiFrmRuns.cpp): one changed on any page clears the run and its footer.
    zev::closing::BoundRun invoiceRead_, siteRead_, receivablesList_, profitList_;
    zev::closing::TransferredParties transferred_; // what the journal transfer wrote in this window
    zev::closing::BoundRun::Inputs readInputs(bool site) const;
    zev::closing::BoundRun::Inputs receivablesInputs() const;
    zev::closing::BoundRun::Inputs profitInputs() const;
    void watchRunInputs();
    void unwatchRunInputs();
    void dropOutdatedRuns();
    // Drops the page's read (an input changed) and clears what it showed.
    void dropRead(bool site);
    void clearReadShown(bool site);
    void clearListShown(zev::closing::BoundRun &list);
    // The footer of the invoice read or the gross-profit list shows the sums of the shared
    // condition row only while that run stands in this window.
    void showRunFooter(const zev::closing::BoundRun &run);
    // Drops the runs (and clears what they showed) after the window stored or corrected data
    // they were made from.
    void dropForData(std::initializer_list<zev::closing::BoundRun *> runs);
    // A receipt the window writes that changes no money (its own new one, or its own empty one
    // removed) leaves the runs standing.
    bool quietWrites_ = false;
    QRect closeButtonHome_; // 終了 on the invoice page
    // Asks for a new read or list: its conditions or its data changed.
    void askForNewRun(const zev::closing::BoundRun &run);
    // A read (made or found nothing) and a built list bound to what they were made with.
    void bindRead(bool site, const zev::closing::BoundRun::Inputs &inputs, bool found);
    // Whether the page's read stands for the conditions shown. A read cleared by a change, with
    // `ask`, asks for a new one.
    bool readUsable(bool site, bool ask);
    // The same for a list: none made or made with other inputs asks for a new one.
    bool listUsable(zev::closing::BoundRun &list, const zev::closing::BoundRun::Inputs &inputs);
    QString closingDayBefore_; // the closing day shown when its edit took the focus
    zev::closing::ShownDates shownDates_; // what the list pages showed in their pickers
    zev::closing::HeldListPeriod receiptListPeriod_{this}; // the receipt detail list's
    // The receivables page's month from its picker (or "年度替り" clicked): the period and date.
    void applyReceivablesMonth();
    QString settingText(const QString &key, const QString &fallback) const;
};

extern TSeiFrm *SeiFrm;
