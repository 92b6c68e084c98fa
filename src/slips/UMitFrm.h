#pragma once
// The estimate window ("MitFrm", caption "見積り"): an estimate page over the estimate header
// and line tables of the estimates data module, and a list page of all estimates. The pickers
// are the selection dialog's; the unit state below always follows the active page.
//
// Sources by concern: UMitFrm.cpp (window, show, pages, keys, header display),
// UMitFrmBuild.cpp (controls), UMitFrmLayout.cpp (layout and grids from "Q7MitFrm.ini"),
// UMitFrmHeader.cpp (new estimates, customer, staff, phrases, dates, deletion),
// UMitFrmCalc.cpp (formulas, line amounts, totals), UMitFrmLines.cpp (products and lines),
// UMitFrmSearch.cpp (search, range, printing).
#include "core/ModuleWindow.h"
#include "platform/ui/PostRefusal.h"

#include <QString>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace zev {
class TIniGT;
namespace db {
class TTable;
class TDataSource;
class TDataSet;
} // namespace db
namespace ui {
class TDBGrid;
class TDBEdit;
class TDBText;
class TDBNavigator;
class TEdit;
class TMaskEdit;
class TLabel;
class TPanel;
class TSpeedButton;
class TDateTimePicker;
class TPageControl;
class TTabSheet;
class TColumn;
class TDBGridRow;
struct TCellStyle;
enum class TNavigateBtn;
} // namespace ui
} // namespace zev

namespace UMitFrm {
using namespace zev;
extern db::TTable *HTable, *MTable;
extern ui::TDBGrid *CurGrid;
// For each shown column of the current grid, the item number n of its "n_Field" key.
extern std::vector<int> GridColNo;
extern QString FormSection, HeaderSection, FreeSection, ProductSection, FooterSection, GridSection;
extern QString ShownTCD, SerialField, OldText;
} // namespace UMitFrm

class TMitFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TMitFrm(QWidget *owner);
    ~TMitFrm() override;

    zev::TIniGT *IniGT1 = nullptr; // "Q7MitFrm.ini"

    // ---- window ------------------------------------------------------------------------------
    zev::ui::TPageControl *PageControl1 = nullptr;
    zev::ui::TTabSheet *MitMit = nullptr, *MitIch = nullptr;
    zev::ui::TPanel *Panel1 = nullptr;
    zev::ui::TSpeedButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
    // search bar
    zev::ui::TPanel *Panel2 = nullptr, *Panel12 = nullptr;
    zev::ui::TLabel *Label1 = nullptr, *Label2 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    zev::ui::TEdit *Edit1 = nullptr, *Edit2 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker1 = nullptr;
    zev::ui::TSpeedButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;
    // header line
    zev::ui::TPanel *Panel3 = nullptr, *Panel4 = nullptr;
    zev::ui::TLabel *Label6 = nullptr, *Label7 = nullptr;
    zev::ui::TDBEdit *DBEdit1 = nullptr;
    zev::ui::TMaskEdit *MaskEdit1 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker2 = nullptr;
    zev::ui::TSpeedButton *SpeedButton7 = nullptr;
    // customer
    zev::ui::TPanel *Panel5 = nullptr;
    zev::ui::TSpeedButton *SpeedButton8 = nullptr;
    zev::ui::TDBEdit *DBEdit2 = nullptr;
    zev::ui::TEdit *Edit3 = nullptr;
    zev::ui::TDBText *DBText4 = nullptr, *DBText5 = nullptr, *DBText6 = nullptr, *DBText7 = nullptr;
    zev::ui::TLabel *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr;
    // staff and texts
    zev::ui::TPanel *Panel6 = nullptr;
    zev::ui::TSpeedButton *SpeedButton9 = nullptr, *SpeedButton10 = nullptr, *SpeedButton11 = nullptr;
    zev::ui::TDBEdit *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr;
    zev::ui::TEdit *Edit4 = nullptr;
    // free items FS1..FS5 (DBEdit6..10, Label16..20) and FF1..FF5 (DBEdit11..15, Label21..25)
    zev::ui::TPanel *Panel7 = nullptr;
    std::vector<zev::ui::TDBEdit *> FsEdit, FfEdit;   // [1..5]
    std::vector<zev::ui::TLabel *> FsLabel, FfLabel; // [1..5]
    // products
    zev::ui::TPanel *Panel9 = nullptr;
    zev::ui::TSpeedButton *SpeedButton12 = nullptr, *SpeedButton13 = nullptr;
    std::vector<zev::ui::TLabel *> ProductLabel; // [1..7]: 定価, 仕単価, 売価１..５
    std::vector<zev::ui::TDBText *> ProductText; // DBText8..DBText14
    zev::ui::TDBGrid *DBGrid1 = nullptr;
    // footer
    zev::ui::TPanel *Panel10 = nullptr;
    zev::ui::TSpeedButton *SpeedButton6 = nullptr;
    zev::ui::TEdit *Edit5 = nullptr;
    std::vector<zev::ui::TLabel *> FooterLabel; // [1..6]: 見積計, 消費税, 見積合計, 仕入額, 粗利計, 粗利率
    std::vector<zev::ui::TDBText *> FooterText; // DBText1..3, DBText26, 28, 30
    // list page
    zev::ui::TPanel *Panel11 = nullptr;
    zev::ui::TSpeedButton *SpeedButton14 = nullptr, *SpeedButton15 = nullptr;
    zev::ui::TEdit *Edit6 = nullptr, *Edit7 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker3 = nullptr, *DateTimePicker4 = nullptr;
    zev::ui::TDBNavigator *DBNavigator2 = nullptr;
    zev::ui::TDBGrid *DBGrid2 = nullptr;

    // ---- window, pages, keys, display (UMitFrm.cpp, UMitFrmLayout.cpp) ---------------------------
    void FormShow(QObject *Sender);
    void FormClose(QObject *Sender, zev::ui::TCloseAction &Action);
    void FormKeyPress(QObject *Sender, QChar &Key);
    void SectionInit();
    void FrmSet();
    void GridSet();
    void GridSet2();
    void PageControl1Change(QObject *Sender);
    void DispH();
    void DBGrid1DrawColumnCell(QObject *Sender, const zev::ui::TDBGridRow &Row, zev::ui::TColumn *Column,
                               zev::ui::TCellStyle &Style, bool Selected);
    void SpeedButton1Click(QObject *Sender);

    // ---- header (UMitFrmHeader.cpp) ----------------------------------------------------------------
    void SpeedButton7Click(QObject *Sender);
    void HTableNewRecord();
    void SerialLastWrite();
    void SpeedButton8Click(QObject *Sender);
    void ReplaceTOK(bool typed = false);
    void DBEdit2Enter(QObject *Sender);
    void DBEdit2Exit(QObject *Sender);
    void Edit3Exit(QObject *Sender);
    void SpeedButton9Click(QObject *Sender);
    void ReplaceJTN();
    void DBEdit3Exit(QObject *Sender);
    void SpeedButton10Click(QObject *Sender);
    void ReplaceBIK();
    void SpeedButton11Click(QObject *Sender);
    void ReplaceTEK();
    void MaskEdit1Exit(QObject *Sender);
    void DateTimePicker2CloseUp(QObject *Sender);
    void UDMGYODelete();
    void SpeedButton5Click(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);

    // ---- calculation (UMitFrmCalc.cpp) -------------------------------------------------------------
    void HCalc();
    void MCalc();
    void KINCalc();
    void DGKCalc();
    void SaiKeisan();
    void SpeedButton3Click(QObject *Sender);

    // ---- search, range, printing (UMitFrmSearch.cpp) -----------------------------------------------
    void SpeedButton4Click(QObject *Sender);
    void DenLoc();
    void Edit1Exit(QObject *Sender);
    void Edit2Exit(QObject *Sender);
    void DateTimePicker1Exit(QObject *Sender);
    void DateTimePicker1CloseUp(QObject *Sender);
    void SpeedButton15Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void SpeedButton14Click(QObject *Sender);
    // Whether a range is set on the list page.
    bool RangeSet() const { return rangeFilter_.has_value(); }

    // ---- lines and products (UMitFrmLines.cpp) -----------------------------------------------------
    void SpeedButton12Click(QObject *Sender);
    void SHNSelect();
    void ReplaceSHN();
    void DBGrid1ColExit(QObject *Sender);
    void DBText8DblClick(QObject *Sender);
    void SpeedButton13Click(QObject *Sender);

    // Whether the current estimate has lines.
    bool EstimateHasLines() const;
    // An estimate whose stored lines go to a customer keeps it; one of nobody takes the code
    // that mends it.
    bool customerFrozen() const;
    // Focus on the date edit with its caret where typing starts.
    void DateME1Focus();

protected:
    QString MaintenanceSection() const override;
    void SettingsEdited() override;
    QTabWidget *Pages() const override { return nullptr; } // the show places the page itself

private:
    void buildForm();
    void buildEstimatePage();
    void buildListPage();
    void wireHandlers();
    bool settingsFileExists() const;
    bool listPageActive() const;
    void applyPages();
    void setMonthRange();
    // The picker protocol: Tag 1, source and columns, take-over button hidden; true on OK.
    bool pick(zev::db::TDataSource *source, const std::vector<std::tuple<QString, int, QString>> &columns,
              const std::function<void()> &position);
    // The remark or description pick of the phrase table behind `source`, started at the
    // edit's text; its take-over into the edit's header field.
    bool pickPhrase(zev::ui::TDBEdit *edit, zev::db::TDataSource *source);
    void takePhrase(zev::db::TDataSet *phrases, const QString &field);
    void postHeader(const std::function<void()> &change = {});
    void postLine(const std::function<void()> &change = {});
    void clearLineForProduct();
    void recalcLine();
    void applyRange();
    // The number of estimates shown as "登録数": counting reads the whole file, and the display
    // runs on every move, so it is counted again only after estimates were added or removed
    // here, a range changed or the window was shown.
    int estimateCount();
    void forgetEstimateCount() { estimateCount_.reset(); }
    std::optional<QString> rangeFilter_;
    std::optional<int> estimateCount_;
    // The refusals of the estimate tables' own rule, told as a typed check tells (on while shown).
    void tellRefusalsAtPost(bool on);
    // A customer code typed over an estimate with lines goes back to the stored customer at
    // the header's post, told once (the estimate's customer changes only through the picker).
    void keepCustomerAtPost();
    // What is being typed into the line grid is taken as leaving the grid takes it, before a
    // button acts on the estimate: a new estimate, the navigator, 終了.
    void leaveLineGrid();
    zev::ui::PostRefusal postRefusal_;
};

extern TMitFrm *MitFrm;
