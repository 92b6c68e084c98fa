#pragma once
// The payments window "支 払" ("SihFrm", menu module "Shiharai"): five pages over the payments
// data module DatSih. The notice page "支払書･元 帳" closes one closing day's payables into
// totals, statements and issued notices; "出  金" records payment slips; "買掛一覧",
// "出金明細" and "振込依頼票" list them. Four pages share the one condition record
// "q72shldt.DB". Settings "Q7SihFrm.ini".
//
// One class split by concern: USihFrm.cpp (show, pages, settings, grids, keys, close),
// USihFrmPages.cpp (the controls of each page), USihFrmSlips.cpp (payment slips),
// USihFrmJournal.cpp (journal transfer), USihFrmPayables.cpp (accounts payable), USihFrmLists.cpp (the payment detail list and the
// transfer requests).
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
#include <QHash>
#include <QList>

#include <utility>

namespace zev::db {
class TDataSource;
class TQuery;
class TTable;
} // namespace zev::db
namespace zev::ui {
class TBitBtn;
class TCheckBox;
class TComboBox;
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
} // namespace zev::ui

// State of the window's unit: it outlives the window (the menu makes a new one for every
// use) and is bound again to the active page's tables and controls by every show and page
// set-up.
namespace USihFrm {
extern QString FormSection; // "支払ﾌｫｰﾑ"
extern QString GridSection; // section of the grid being laid out; the hidden key's caret
extern zev::db::TTable *HTable;
extern zev::db::TDataSource *HSource;
extern zev::ui::TDBGrid *CurGrid;
extern zev::db::TTable *PayeeTable; // payee master of the active page's kind (the picker's)
extern zev::db::TDataSource *PayeeSource;
extern zev::db::TTable *PartnerTable; // payment page: the displayed slip's payee
extern zev::db::TDataSource *PartnerSource;
extern zev::ui::TDBEdit *CodeEdit;
extern zev::ui::TDateTimePicker *PeriodFromDtp, *PeriodToDtp, *IssueDateDtp;
extern zev::ui::TDateTimePicker *SlipDateDtp;
extern zev::ui::TMaskEdit *SlipDateEdit;
extern zev::ui::TLabel *CountLabel, *CloseDayLabel, *TaxUnitLabel;
extern zev::ui::TEdit *PartnerNameEdit;
extern QString OldText;
extern int CalcDone;
extern int LedgerMode;
extern int PrintCount;
extern int ScreenState;
extern int TensouSkipDlg, TensouCancel;
} // namespace USihFrm

class TSihFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TSihFrm(QWidget *owner);
    ~TSihFrm() override;

    zev::ui::TPageControl *PageControl1 = nullptr;
    zev::ui::TTabSheet *SihSih = nullptr, *SihSkn = nullptr, *SihKkk = nullptr, *SihSic = nullptr, *SihIri = nullptr;
    // Bottom bar.
    zev::ui::TSpeedButton *SpeedButton1 = nullptr;  // "終了(&Q)"
    zev::ui::TSpeedButton *SpeedButton22 = nullptr; // "伝票修正(&D)"

    // Notice page.
    zev::ui::TSpeedButton *SpeedButton17 = nullptr, *SpeedButton18 = nullptr; // 外注, 仕入
    zev::ui::TSpeedButton *SpeedButton28 = nullptr;                           // "支払先ｺｰﾄﾞ"
    zev::ui::TDBEdit *DBEdit13 = nullptr, *DBEdit14 = nullptr;                // TCDF, TCDT
    zev::ui::TDBEdit *DBEdit15 = nullptr;                                     // SME
    zev::ui::TDBEdit *DBEdit16 = nullptr;                                     // SNO "支払No."
    zev::ui::TDBEdit *DBEdit17 = nullptr, *DBEdit18 = nullptr;                // TEK1, TEK2
    zev::ui::TDateTimePicker *DateTimePicker2 = nullptr, *DateTimePicker3 = nullptr, *DateTimePicker4 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr;                                      // "読込み"
    zev::ui::TSpeedButton *SpeedButton11 = nullptr;                           // "明細支払"
    zev::ui::TSpeedButton *SpeedButton15 = nullptr;                           // "元  帳"
    zev::ui::TSpeedButton *SpeedButton12 = nullptr;                           // "合計支払"
    zev::ui::TSpeedButton *SpeedButton13 = nullptr;                           // "支払書発行"
    zev::ui::TSpeedButton *SpeedButton14 = nullptr;                           // "元  帳 " (print)
    zev::ui::TSpeedButton *SpeedButton16 = nullptr;                           // "支払一覧"
    zev::ui::TSpeedButton *SpeedButton21 = nullptr;                           // "出金一覧"
    zev::ui::TSpeedButton *SpeedButton10 = nullptr;                           // "仕訳ﾃﾞｰﾀ転送"
    zev::ui::TCheckBox *CheckBox1 = nullptr;                                  // "転送ﾓｰﾄﾞ" (not stored)
    zev::ui::TCheckBox *CheckBox2 = nullptr; // "連続転送": shown in transfer mode, ticked at start
    // "伝票計" DGA, "消費税" DSA, "明細計" MGA, "税合計" ZGA, "出金明細" NMA, "連続印刷" MRA,
    // "0金額非表示" ZRO, "印刷する" SHC, "繰越なし" KSA.
    zev::ui::TDBCheckBox *DBCheckBox1 = nullptr, *DBCheckBox2 = nullptr, *DBCheckBox3 = nullptr,
                         *DBCheckBox4 = nullptr, *DBCheckBox5 = nullptr, *DBCheckBox6 = nullptr,
                         *DBCheckBox7 = nullptr, *DBCheckBox8 = nullptr, *DBCheckBox9 = nullptr;
    zev::ui::TPanel *Panel12 = nullptr; // "支払書" / "元 帳"
    zev::ui::TPanel *Panel21 = nullptr; // wait panel
    zev::ui::TDBGrid *DBGrid2 = nullptr, *DBGrid3 = nullptr;
    zev::ui::TLabel *Label49 = nullptr, *Label50 = nullptr, *Label51 = nullptr, *Label52 = nullptr;
    zev::ui::TLabel *Label53 = nullptr, *Label54 = nullptr, *Label55 = nullptr, *Label56 = nullptr;

    // Payment page.
    zev::ui::TDBEdit *DBEdit1 = nullptr; // NNO
    zev::ui::TDateTimePicker *DateTimePicker1 = nullptr;
    zev::ui::TMaskEdit *MaskEdit1 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr, *DBNavigator2 = nullptr;
    zev::ui::TEdit *Edit2 = nullptr; // "伝No.検索"
    zev::ui::TDBEdit *DBEdit2 = nullptr; // STCD
    zev::ui::TEdit *Edit1 = nullptr;     // payee name
    zev::ui::TDBEdit *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr, *DBEdit6 = nullptr; // KCG KCT KCS KCN
    zev::ui::TDBEdit *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr, *DBEdit10 = nullptr; // GNK TNK SNK NNK
    zev::ui::TDBText *DBText11 = nullptr; // NKK
    zev::ui::TDBEdit *DBEdit11 = nullptr; // BKC
    zev::ui::TDBEdit *DBEdit12 = nullptr; // BIK
    zev::ui::TDBEdit *DBEdit23 = nullptr; // FTR
    zev::ui::TDBText *DBText1 = nullptr, *DBText2 = nullptr, *DBText3 = nullptr, *DBText4 = nullptr,
                     *DBText5 = nullptr, *DBText6 = nullptr; // payee TAN TEL FAX ZSF ZST ZSK
    zev::ui::TDBText *DBText7 = nullptr, *DBText8 = nullptr, *DBText9 = nullptr, *DBText10 = nullptr; // kind names
    zev::ui::TDBText *DBText12 = nullptr; // bank name
    zev::ui::TLabel *Label4 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label40 = nullptr;
    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TSpeedButton *SpeedButton2 = nullptr; // "新規伝票"
    zev::ui::TSpeedButton *SpeedButton3 = nullptr; // "伝票削除"
    // The pickers "支 払 先", "現 金", "手 形", "相 殺", "調 整", "銀 行".
    zev::ui::TSpeedButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr,
                          *SpeedButton7 = nullptr, *SpeedButton8 = nullptr, *SpeedButton9 = nullptr;
    zev::ui::TSpeedButton *SpeedButton19 = nullptr, *SpeedButton20 = nullptr; // 外注, 仕入

    // Accounts-payable page.
    zev::ui::TSpeedButton *SpeedButton23 = nullptr;
    zev::ui::TDBEdit *DBEdit19 = nullptr, *DBEdit20 = nullptr;
    zev::ui::TSpeedButton *SpeedButton30 = nullptr, *SpeedButton31 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker5 = nullptr; // "月度"
    zev::ui::TCheckBox *CheckBox6 = nullptr;             // "年度替り" (shown by the setting, read by nothing)
    zev::ui::TBitBtn *BitBtn2 = nullptr;                 // "読込み"
    zev::ui::TSpeedButton *SpeedButton24 = nullptr;      // "印刷"
    zev::ui::TDBGrid *DBGrid4 = nullptr;
    // Payment detail list.
    zev::ui::TSpeedButton *SpeedButton25 = nullptr;
    zev::ui::TDBEdit *DBEdit21 = nullptr, *DBEdit22 = nullptr;
    zev::ui::TSpeedButton *SpeedButton32 = nullptr, *SpeedButton33 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker6 = nullptr, *DateTimePicker7 = nullptr;
    zev::ui::TSpeedButton *SpeedButton27 = nullptr; // "範囲設定"
    zev::ui::TSpeedButton *SpeedButton29 = nullptr; // "範囲解除"
    zev::ui::TSpeedButton *SpeedButton26 = nullptr; // "印刷"
    zev::ui::TRadioGroup *RadioGroup1 = nullptr;    // "並び順"
    zev::ui::TEdit *EditHex1 = nullptr;             // "出金合計"
    zev::ui::TDBNavigator *DBNavigator3 = nullptr;
    zev::ui::TDBGrid *DBGrid5 = nullptr;
    // Transfer requests.
    zev::ui::TSpeedButton *SpeedButton37 = nullptr;
    zev::ui::TDBEdit *DBEdit24 = nullptr, *DBEdit25 = nullptr;
    zev::ui::TSpeedButton *SpeedButton38 = nullptr, *SpeedButton39 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker8 = nullptr, *DateTimePicker9 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker10 = nullptr; // "依頼日"
    zev::ui::TCheckBox *CheckBox20 = nullptr;             // "地区分類"
    zev::ui::TRadioGroup *RadioGroup2 = nullptr;          // "並び順"
    zev::ui::TBitBtn *BitBtn3 = nullptr;                  // "読込み"
    zev::ui::TSpeedButton *SpeedButton34 = nullptr;       // "印刷"
    zev::ui::TEdit *EditHex2 = nullptr;                   // "振込合計"
    zev::ui::TEdit *EditHex3 = nullptr;                   // "手数料合計"
    zev::ui::TDBNavigator *DBNavigator4 = nullptr;
    zev::ui::TDBGrid *DBGrid6 = nullptr;
    zev::ui::TComboBox *ComboBox1 = nullptr;

    // Work tables (stored layouts read them as "SihFrm.TSGoukei" …) and the paying party of
    // the current totals row.
    zev::db::TTable *Table1 = nullptr;   // "q73tmp01.DB": the period's purchase slips
    zev::db::TTable *TSGoukei = nullptr; // "q73tmp02.DB": one totals row per paying party
    zev::db::TTable *TSMeisai = nullptr; // "q73tmp03.DB": the statement of one paying party
    zev::db::TDataSource *SSGoukei = nullptr, *SSMeisai = nullptr;
    zev::db::TTable *TGAI = nullptr, *TSIS = nullptr;
    zev::db::TDataSource *SGAI = nullptr, *SSIS = nullptr;
    // "q73tmp14.DB": this workstation's accounts-payable list ("SihFrm.TKaikake").
    zev::db::TTable *TKaikake = nullptr;
    zev::db::TDataSource *SKaikake = nullptr;
    // "q73tmp15.DB": this workstation's transfer requests ("SihFrm.THurikomi").
    zev::db::TTable *THurikomi = nullptr;
    zev::db::TDataSource *SHurikomi = nullptr;
    zev::db::TQuery *SortQuery = nullptr; // makes the lists' sort index

    // Frame.
    void FormShow();
    void FormClose();
    void PageControl1Change();
    void SectionInit();
    void FrmSet();
    void TableInit();
    void TableChange();
    void DBVCLSourceChange();
    void DispH();
    void GridSet();
    void GridSet2();
    void DBEdit15Exit();
    // The period from the closing day and the month of the period's start.
    void applyClosingDay();
    void DBEdit13Exit();
    void DBEdit14Exit();
    void SpeedButton28Click(QObject *Sender);
    void SpeedButton1Click();
    void SpeedButton22Click();

    // Payment slips.
    void HTableNewRecord();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click(QObject *Sender);
    void DBEdit2Enter();
    void DBEdit2Exit();
    void AmountExit(QObject *Sender);
    void DBGrid1ColExit();
    void DBGrid1KeyDown(int &key);
    void DBGrid1KeyUp(int key);
    void DBGrid1CellClick();
    void DBNavigator1Click();
    void Edit2Exit();
    void MaskEdit1Exit();
    void DateTimePicker1CloseUp();
    void SpeedButton19Click();
    void SpeedButton20Click();
    // Removes the slip shown when it is an empty one this window made; true when it did.
    bool DenDelete();
    // The payment page is left (another page, closing) with the slip shown: one with something
    // typed but no payee is asked about; false when the clerk keeps it (the focus is back in
    // its payee field and the page stays).
    bool UnpaidSlipSettled();
    // Leaving the payment slips by any way (another page, closing): what was typed into the
    // slip is stored with its total and kind codes, and the slips this window made that still
    // have no payee are dropped.
    void LeavePaymentSlips();

    // Statements.
    void SpeedButton11Click(QObject *Sender);
    void SpeedButton12Click();
    void SMeisai(const QString &codeFrom, const QString &codeTo, const QDate &periodFrom, const QDate &periodTo,
                 int closingDay);
    void ScrStaConf();
    void DBCheckBox1Exit();

    // Totals.
    void BitBtn1Click();
    void SGoukei(const QString &codeFrom, const QString &codeTo, const QDate &periodFrom, const QDate &periodTo,
                 int closingDay);
    // The notice read of a period as the page's switches and the settings ask for it.
    zev::closing::TotalsRequest noticeRequest(const QString &codeFrom, const QString &codeTo, const QDate &periodFrom,
                                              const QDate &periodTo, int closingDay) const;
    zev::closing::InvoiceRunOptions noticeOptions() const;
    // Before a read: an issued notice it carries from whose period changed since is issued
    // again first on the clerk's word; false (and nothing read) when the clerk would not.
    bool previousNoticesSettled(const zev::closing::TotalsRequest &request);
    // The changed notices of a period issued again, the later ones that deletes asked for first
    // (`declined` when the clerk would not).
    bool reissueNotices(const zev::closing::TotalsRequest &period,
                        const std::vector<zev::closing::ChangedDocument> &changed, bool &declined);
    void DateTimePicker2Exit();
    void DateTimePicker3Exit();
    void DateTimePicker4Exit();
    // What a totals run is made from: its period, closing day, code range, payee kind and
    // transfer mode. A change of any of it clears the run, and its views, issue, prints and
    // journal then ask for a new read instead of using another selection's rows.
    zev::closing::BoundRun::Inputs RunInputs() const;
    void ClearRunIfChanged();
    // True (after asking for a new read) when a change cleared the run the page had.
    bool StaleRunRefused();
    // Asks for a new read or list: its conditions or its data changed.
    void askForNewRun(const zev::closing::BoundRun &run);
    // The totals run and the payables list are dropped (and cleared) after the window stored
    // a payment or a slip was corrected through the jump.
    void dropRunsForData();
    // What the payables list was made from: its period, list date, code range and payee kind.
    zev::closing::BoundRun::Inputs PayablesInputs() const;

    // Issue and prints. SHakkou stores the current totals row's notice and prints it; false
    // when it could not be stored (the engine's message was shown, nothing of it written).
    bool SHakkou();
    // A notice issued again before a read (the totals on its row), printed as the summary notice
    // under the period it covers when 印刷する is ticked: whether it was printed, or nothing when
    // the conditions print none.
    std::optional<bool> printReissued(const QDate &from, const QDate &to);
    // The payee table of the page's kind an issue writes the last-notice fields onto, ready for it.
    zev::db::TTable *issuePayees();
    void SpeedButton13Click();
    void SpeedButton14Click();
    void SpeedButton16Click();
    void SpeedButton21Click();
    // Layout numbers of the current totals row: the summary (or detailed) notice, the ledger.
    int NoticeLayout(bool summary) const;
    int LedgerLayout() const;
    // A layout number of the own-company record ("Yobi6FN" …); 0 without the record.
    int companyNumber(const char *field) const;

    // Journal transfer: transfer mode, the export button, one paying party's export.
    void CheckBox1Click();
    void SpeedButton10Click();
    void Tensou();

    // Accounts payable: the month, the build of the list and its history, the print.
    void DateTimePicker5Exit();
    void BitBtn2Click();
    // The payables list of the kind pressed of a period into the list table (empty without a
    // period or a range); its rows.
    void Kaikake(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to);
    std::vector<zev::closing::ReceivablesRow> payablesRows(const QString &codeFrom, const QString &codeTo,
                                                           const QDate &from, const QDate &to) const;
    void fillPayables(const std::vector<zev::closing::ReceivablesRow> &rows);
    // The payables list of a period as the settings and the company's tax rates ask for it.
    zev::closing::ReceivablesRequest payablesRequest(const QString &codeFrom, const QString &codeTo, const QDate &from,
                                                     const QDate &to) const;
    // The list's history of the month: one row per list row (its number into the row), the
    // month's rows of payees it no longer holds removed; false (after the engine's message)
    // when a payee's row could not be written.
    bool KkkHakkou(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to,
                   std::vector<zev::closing::ReceivablesRow> &rows);
    void SpeedButton24Click();

    // Payment detail list and transfer requests. The date pickers' close-up and exit of both
    // pages store the picked date as the period start or end.
    void DateTimePicker6CloseUp(QObject *Sender);
    void DateTimePicker7CloseUp(QObject *Sender);
    void SpeedButton27Click();
    void SpeedButton29Click();
    void RadioGroup1Click();
    void SpeedButton26Click();
    void BitBtn3Click();
    // The request date written into every transfer row of this workstation.
    void stampRequestDate(const QDate &requestDate);
    // Replaces this workstation's transfer requests by the payment slips of the code and date
    // ranges (and of the area when one is given), ordered by `sortField` then the date.
    void Hurikomi(const QString &codeFrom, const QString &codeTo, const QDate &dateFrom, const QDate &dateTo,
                  const QDate &requestDate, const QString &areaCode, const QString &sortField);
    void RadioGroup2Click();
    void DBGrid6ColExit();
    void DBGrid6Exit();
    void CheckBox20Click();
    void SpeedButton34Click();

    // The pressed payee kind of the active page: true for outsourcers (外注).
    bool OutsourcersChosen() const;
    // The 外注/仕入 pair of the active page.
    std::pair<zev::ui::TSpeedButton *, zev::ui::TSpeedButton *> KindButtons() const;

protected:
    QString MaintenanceSection() const override;
    void SettingsEdited() override;

private:
    void buildNoticePage();
    void buildPaymentPage();
    void buildListPages();
    // Opens a work table on this workstation's rows (a list printed before it was built in
    // this run prints the workstation's last one).
    void openWorkTable(zev::db::TTable &t);
    void bindJournalEvents();
    zev::closing::JournalTransfer journalTransfer();
    void buildPayablesControls();
    void bindPayablesEvents();
    void dispPayables();
    void buildPaymentListControls();
    void buildTransferRequestControls();
    void bindListEvents();
    void dispPaymentList();
    // The detail list's range off ("範囲解除" pressed): the payment slips all shown again.
    void clearPaymentListRange();
    void dispTransferRequests();
    void paymentListTotal();
    zev::closing::HeldListPeriod paymentListPeriod_{this}; // the payment detail list's
    void transferTotals();
    void buildBottomBar();
    void bindEvents();
    // The payment page starts with a new slip of its own (when the settings say so and the
    // table holds a slip); true when it made and showed one.
    bool startPaymentPage();
    void showPaymentSlip();
    // The header follows the slip the grid shows, however the grid came to it: a press whose
    // release a message box took moves the grid without its click.
    void followGridSlip();
    double headerSlip_ = -1; // the slip the header shows (its DID)
    bool followQueued_ = false;
    // The typed money-kind code of a payment slip's kind edit: refused (message, the code it had
    // on entry back) when the money kinds lack it.
    void KindCodeExit(zev::ui::TDBEdit *edit);
    zev::data::NewSlips madeSlips_;  // the slips this window made: its empty ones are its to remove
    zev::closing::IssueTally issueTally_; // what the issue run on now stored
    zev::closing::BoundRun noticeRun_; // the notice page's totals run on screen
    zev::closing::BoundRun payablesList_; // the payables list on screen
    zev::closing::TransferredParties transferred_; // what the journal transfer wrote in this window
    // A payment slip the window writes that changes no money (its own new one, or its own empty
    // one removed) leaves the runs standing.
    bool quietWrites_ = false;
    // Checks at the post of a payment slip (while the window lives): the total and kind codes
    // of its amounts, its kind codes within their lists, its payee one of its kind (and linked:
    // name, bank, area) and fixed once it has amounts, and no amount without a payee (asked).
    void checkSlipsAtPost(bool on);
    void checkSlipAtPost();
    void slipBegunByTyping();
    bool numberingSlip_ = false; // HTableNewRecord is making the new slip
    // A field of the slip as stored (before what is being typed into it); its payee code.
    QString storedSlipValue(const char *field) const;
    QString storedPayee() const { return storedSlipValue("STCD"); }
    // The slip takes the clicked kind; a payee typed but not stored stays only when that kind
    // takes it.
    void changeSlipKind(bool outsourcers);
    zev::ui::PostRefusal postRefusal_;
    bool slipDeletedAtPost_ = false; // the clerk chose to delete the slip asked about at its post
    void clearRun();
    int shownPage_ = 0;              // the page last set up (1 to 5), 0 before the show
    QString closingDayOnEntry_;      // the closing day when its edit was entered
    zev::closing::ShownDates shownDates_; // what the list pages showed in their pickers
    // The payables page's month from its picker: the period and the list date.
    void applyPayablesMonth();
    void postHeader();
    // The code typed into a payee-code edit, zero-padded to the model supplier code's width.
    QString paddedCode(const QString &typed) const;
    void padConditionCode(const char *field);
    bool onPaymentPage() const;
    // The payee tables the layouts read follow the current totals row, also while the totals
    // table's controls are held (a held master does not move its details).
    void followTotalsRow();
    int activePageNumber() const;
};

extern TSihFrm *SihFrm;
