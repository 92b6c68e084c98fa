#pragma once
// The project ledger "大福帳" ("DaiFrm", menu module "Daifuku"): the page "物件別大福帳" sums the
// sales of a date range and all purchases of every project (delivery place) of a code range,
// with profit and margin; the page "物件ごと大福帳" lists the sales and purchase lines of one
// project side by side or stacked. Works on the data module DatDai: its condition rows
// "Daissl.DB" (one per page) and the work tables it builds afresh. Settings "DaiFrm.ini".
#include "core/ModuleWindow.h"

#include <QVariant>

#include <initializer_list>
#include <utility>

class QSplitter;

namespace zev::db {
class TBatchMove;
class TDataSource;
class TQuery;
class TTable;
} // namespace zev::db
namespace zev::ui {
class TDBEdit;
class TDBGrid;
class TDateTimePicker;
class TLabel;
class TPageControl;
class TPanel;
class TProgressBar;
class TSpeedButton;
class TTabSheet;
} // namespace zev::ui

namespace UDaiFrm {
extern QString FormSection;  // "大福帳ﾌｫｰﾑ"
extern QString GridSection;  // the active page's (first) grid section
extern QString GridSection2; // the detail page's purchase grid section; empty on the summary
extern zev::db::TTable *HTable;       // the condition rows
extern zev::db::TDataSource *HSource;
extern zev::ui::TDBGrid *CurGrid;
extern zev::ui::TDBGrid *CurGrid2;
} // namespace UDaiFrm

class TDaiFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TDaiFrm(QWidget *owner);
    ~TDaiFrm() override;

    zev::ui::TPageControl *PageControl1 = nullptr;
    zev::ui::TTabSheet *TabSheet1 = nullptr; // summary
    zev::ui::TTabSheet *TabSheet2 = nullptr; // detail
    zev::ui::TSpeedButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr; // "終了(&Q)" per page
    // Summary page.
    zev::ui::TSpeedButton *SpeedButton12 = nullptr; // "物件ｺｰﾄﾞ"
    zev::ui::TDBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr; // NCDF, NCDT
    zev::ui::TDateTimePicker *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    zev::ui::TSpeedButton *SpeedButton3 = nullptr;  // "読込み"
    zev::ui::TSpeedButton *SpeedButton31 = nullptr; // "印刷"
    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TDBEdit *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr, *DBEdit6 = nullptr; // UDGG SDGG AGKG AGRG
    zev::ui::TDBEdit *DBEdit13 = nullptr, *DBEdit14 = nullptr; // USZG, SSZG
    zev::ui::TProgressBar *ProgressBar1 = nullptr;
    // Detail page.
    zev::ui::TSpeedButton *SpeedButton6 = nullptr; // "物　件"
    zev::ui::TDBEdit *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit9 = nullptr; // NCDF, NNAF, TNAF
    zev::ui::TDBEdit *DBEdit10 = nullptr, *DBEdit11 = nullptr; // AGK, AGR
    zev::ui::TDBEdit *DBEdit15 = nullptr, *DBEdit16 = nullptr; // UDG, USZG under the sales
    zev::ui::TDBEdit *DBEdit17 = nullptr, *DBEdit18 = nullptr; // SDG, SSZG under the purchases
    zev::ui::TSpeedButton *SpeedButton7 = nullptr; // "読込み"
    zev::ui::TSpeedButton *SpeedButton8 = nullptr; // "印刷"
    zev::ui::TSpeedButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr; // side by side / stacked
    QSplitter *Splitter1 = nullptr;
    zev::ui::TPanel *Panel9 = nullptr; // holds the sales grid
    zev::ui::TPanel *Panel10 = nullptr; // holds the purchase grid
    zev::ui::TDBGrid *DBGrid2 = nullptr, *DBGrid3 = nullptr;
    zev::ui::TProgressBar *ProgressBar2 = nullptr;
    zev::db::TQuery *Query1 = nullptr;
    zev::db::TBatchMove *PBatchMove1 = nullptr;

    void FormShow();
    void SectionInit();
    void TableInit();
    void FrmSet();
    void GridSet();
    void GridSet2();
    void DispH();

    // "読込み" of each page.
    void BuildSummary();
    void BuildDetail();
    // The summary row's project opened on the detail page and built.
    void OpenDetailOfSummaryRow();
    // The purchase lines laid beside the sales lines in DaiUri.DB (before the detail print).
    void MergeSideBySide();
    void PrintSummary();
    void PrintDetail();
    // Project picks of the two pages, and the typed project code of the detail page.
    void PickRange();
    void PickProject();
    void ProjectCodeTyped();
    // Grids of the detail page side by side (true) or stacked.
    void ArrangeGrids(bool sideBySide);
    bool SideBySide() const { return sideBySide_; }

protected:
    QString MaintenanceSection() const override;
    void SettingsEdited() override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildSummaryPage();
    void buildDetailPage();
    bool onDetailPage() const;
    void post();
    // Writes fields of the condition row on screen and posts it.
    void setConditions(std::initializer_list<std::pair<const char *, QVariant>> values);
    // Runs a query of the ledger's statement lines into a work table, the bar following.
    void copyInto(zev::db::TTable *target, zev::ui::TProgressBar *bar);
    void setProject(const QString &code, const QString &name, const QString &customer);

    // The sales pane's size along the splitter, kept while the splitter itself is resized.
    void applyPaneSize();

    bool sideBySide_ = false;
    int paneSize_ = 0;
    QWidget *focusBeforePick_ = nullptr;
};

extern TDaiFrm *DaiFrm;
