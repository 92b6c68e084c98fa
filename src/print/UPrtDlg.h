#pragma once
// The print dialog "印 刷" and the print-form engine behind it: one call, LoopPrint, prints a
// stored layout (master "PFRMM1.DB", items "PFRML1.DB") over the data sets it names, onto
// the printer or into a comma-separated grid. Screens reach it through zev::printLayout.
//
// The back-side engine TPrtDlgR is this class with the back-side profile: never shown,
// names compared exactly, values and totals by the back-side rules, always joining the
// front page's open job.
#include "platform/ui/UForm.h"
#include "print/CsvGrid.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QHash>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace zev::db {
class TTable;
class TDataSet;
class TDataSource;
} // namespace zev::db

namespace zev::printer {
struct FontSpec;
}

class TCsvDlgBase;

namespace zev::print {

// One layout record of "PFRMM1.DB", as the engine reads it.
struct LayoutHead {
    int FNO = 0;
    QString NAM;
    int GYO = 0, PIX = 0, PAP = 0, ORT = 0;
    double PPW = 0, PPL = 0;
    int BIN = 0;
    double OGX = 0, OGY = 0;
    int CSV = 0;
    QString CFL, CPH, MES, LTB;
    std::array<QString, 15> SF;
    int RUK = 0;
    QString BK4, NRG;
};

// One item record of "PFRML1.DB".
struct LayoutItem {
    int FNO = 0, DNO = 0;
    QString ATR, DSY, TYP, FLD, TBL, FMT, ZRO, TOP;
    double SPT = 0;
    QString FNT;
    int FTS = 0;
    QString FTB, FTU, COL, PLS, ZHN;
    double XP1 = 0, YP1 = 0, XP2 = 0, YP2 = 0, XPC = 0, YPC = 0, RPP = 0;
    int RPQ = 0;
    QString RPT;
    int RCT = 0;
    bool active() const { return ATR == QLatin1String("*"); }
    // The first character of DSY as a number; throws the conversion error otherwise.
    int kind() const;
};

// The copy directive of BK4: "AddStr" item "." copy "/" copies "." mark.
struct CopyDirective {
    bool valid = false;
    int itemNo = 0;
    int copyNo = 0;
    int copies = 0;
    QString mark;
    static CopyDirective parse(const QString &bk4);
};

// A cut spec ("L(-)", "RT(-)", "S(2,3)") applied to a text; counts code-page-932 bytes.
QString SubDlm(const QString &value, const QString &spec);

// Right alignment and affix of the kanji modes: "R8" and an optional "+金"/"-円".
QString alignKanji(const QString &converted, const QString &pls);

} // namespace zev::print

class TPrtDlg : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TPrtDlg(QWidget *owner = nullptr);
    ~TPrtDlg() override;

    // ---- caller-visible fields ----------------------------------------------------------
    int ContinueJob = 0;
    int KeepJobOpen = 0;
    int PrintResult = 0;
    double OffsetX = 0;
    double OffsetY = 0;
    QString GraphicPath;
    QString GraphicExt;
    QString FormSession;
    QString FormDatabase;
    QString CopyField;
    int CopyLeft = 0;
    int CsvDlgKind = 0; // 1: the export dialog of the run can open the file, 0: the plain one

    // ---- components ------------------------------------------------------------------
    zev::db::TTable *Table1 = nullptr;      // "PFRMM1.DB"
    zev::db::TTable *Table2 = nullptr;      // "PFRML1.DB", linked by FNO
    zev::db::TDataSource *DataSource1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *EditHex1 = nullptr;
    QLineEdit *EditHex2 = nullptr;
    QLineEdit *EditHex3 = nullptr;
    QCheckBox *CheckBox1 = nullptr;         // "CSV"
    QCheckBox *CheckBox2 = nullptr;         // "裏面" (front engine only)
    QPushButton *SpeedButton1 = nullptr;    // "設定" / "ﾌｧｲﾙ"
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // ---- the call ----------------------------------------------------------------------
    void LoopPrint(int FNO, int Mode);

    // ---- job control -------------------------------------------------------------------
    void PBeginDoc();
    void PEndDoc();
    void RevPrint();
    // Alt+P: sets the abort flag during a job, clears it outside one.
    void HookHotKey1HotKey();
    static bool PrintAbort();
    static void SetPrintAbort(bool on);

    // ---- dialog handlers ---------------------------------------------------------------
    void CheckBox1Click();
    void CheckBox2Click();
    void SpeedButton1Click();
    void FormShow();
    void FormActivate();

    // ---- printer set-up (also used by the settings dialog) ---------------------------
    void PrinterSET(int printerNo, int paperNo, int orientation, int widthTenths, int lengthTenths,
                    int binNo, int copies, double originXmm, double originYmm);
    // Layout values of the run, replaced by the settings dialog.
    struct PrinterValues {
        int PrinterNo = -1, PaperNo = 9, Orientation = 0, BinNo = 0;
        double PaperWidthMm = 0, PaperLengthMm = 0, OriginXmm = 0, OriginYmm = 0;
    };
    PrinterValues &Printer() { return printerValues_; }
    // Whether the layout has a back side registered in "PrtDlg.INI" (and back sides are on).
    bool BackSideRegistered(int formNo) const;

    // ---- state of the run, readable by tests and the settings dialog ----------------
    int FormNo() const { return formNo_; }
    int PageLast() const { return pageLast_; }
    int CsvMode() const { return csvMode_; }
    int RowsPerPage() const { return rowsPerPage_; }
    double DotsPer100mmX() const { return dotsX_; }
    double DotsPer100mmY() const { return dotsY_; }
    const zev::print::LayoutHead &Head() const { return head_; }
    TCsvDlgBase *ExportDialog() const { return csvDlg_.get(); }
    const zev::print::CsvGrid &Grid() const { return csvGrid_; }
    // Hook for tests: replaces the export dialog kind check (true: one that opens the file).
    static void SetViewerCheck(std::function<bool()> check);

    // The page count shown after activation.
    int CountPages();

protected:
    // The back-side profile.
    struct BackSide {};
    TPrtDlg(QWidget *owner, BackSide);
    bool IsBackSide() const { return back_; }
    void showEvent(QShowEvent *e) override;

private:
    TPrtDlg(QWidget *owner, const QString &name);
    void buildControls();
    void runCall(int FNO, int Mode);
    void updateLabels();
    std::unique_ptr<TCsvDlgBase> makeExportDialog();
    void bindLayoutTables();
    bool locateLayout(int FNO);
    void readHead();
    void readItems();
    void writeHeadFields(const QStringList &fields);
    int printerIndexFor(int FNO, int Mode) const;
    void rememberLayout();
    void numberCsvCells();
    void showExportDialog();

    // page loop (UPrtDlgLoop.cpp)
    void LoopPrint2();
    void LoopPrint3();
    zev::db::TDataSet *FcTiSerch(const QString &name);
    zev::db::TDataSet *lookupOrEnd(const QString &name);
    void scanLayout();
    void readControlItems();
    bool rowMatches();
    void addPageTotals();
    void PrintForm(size_t &itemIndex, const QString &pageText, const QString &lastText);
    void detailLoop(size_t &itemIndex, const QString &pageText, const QString &lastText);
    void drawDetailItem(const zev::print::LayoutItem &item, int row, int extraSpace,
                        const QString &pageText, const QString &lastText);
    bool pageInRange() const;
    int rawPageCount(int records) const;
    int silentPageCount();
    void takeCopyLeft();
    bool drawing() const;

    // values (UPrtDlgValue.cpp)
    void MakePDAT(const zev::print::LayoutItem &item, const QString &pageText, const QString &lastText);
    void evaluateField(const zev::print::LayoutItem &item, const QString &pageText);
    void applyFormat(const zev::print::LayoutItem &item, const QString &pageText);
    // True when a then-text replaced the value (zero suppression is then skipped).
    bool applyConditionPart(const zev::print::LayoutItem &item, QString condition, bool hasSemicolon,
                            const QString &formatPart);
    void loadPictureOrBox(const zev::print::LayoutItem &item);
    QString plainValue() const;
    QString patternValue(const QString &pattern) const;

    // drawing (UPrtDlgDraw.cpp)
    void FontSET(const QString &name, const QString &bold, int size, const QString &underline);
    void XYZahyo(const zev::print::LayoutItem &item);
    // row: the detail row of the page (comma-separated output adds it to the cell row).
    void PrintOut(const zev::print::LayoutItem &item, int row);
    void PrintLine(const zev::print::LayoutItem &item);
    void PrintRect(const zev::print::LayoutItem &item);
    void putCsvCell(const zev::print::LayoutItem &item, const QString &value);
    int dots(double mm) const;

    bool back_ = false;
    bool running_ = false;
    PrinterValues printerValues_;
    zev::print::LayoutHead head_;
    std::vector<zev::print::LayoutItem> items_;
    zev::print::CopyDirective copyDirective_;

    // run state
    int formNo_ = 0;
    int csvMode_ = 0;
    int rowsPerPage_ = 0;
    int pageNo_ = 1;
    int pageLast_ = 1;
    int copyNo_ = 1;
    std::array<long double, 15> sumValues_{};
    bool carryTotals_ = false;
    double dotsX_ = 0, dotsY_ = 0;
    int originX_ = 0, originY_ = 0;
    zev::db::TDataSet *printDataSet_ = nullptr;
    zev::db::TDataSet *detailDataSet_ = nullptr; // the data set the detail rows walk
    zev::db::TDataSet *headerDataSet_ = nullptr;
    QHash<QString, zev::db::TDataSet *> dataSets_; // lookups of this call
    bool singlePage_ = true;
    int columnBlocks_ = 1;
    bool blockNoShift_ = false;
    int spaceEvery_ = 0;
    double spaceMm_ = 0;
    QString condField_, condCut_, condOp_, condValue_;
    int condType_ = 0;
    QString breakField_, breakValue_;
    bool breakRemembered_ = false;
    bool breakHit_ = false;
    bool hasBreakItem_ = false;
    int pageFirst_ = 1, pageStop_ = 9999;

    // current item
    int itemX1_ = 0, itemY1_ = 0, itemX2_ = 0, itemY2_ = 0;
    QString pdat_;
    int valueType_ = 0;
    int pitchDots_ = 0;
    QString boxText_;
    QImage picture_;
    bool hasPicture_ = false;
    QStringList memoLines_;
    qint64 intValue_ = 0;
    long double floatValue_ = 0;
    double dateValue_ = 0;
    QString textValue_;
    std::unique_ptr<zev::printer::FontSpec> font_;
    int itemKind_ = 0;

    // comma-separated output of the run
    std::unique_ptr<TCsvDlgBase> csvDlg_;
    zev::print::CsvGrid csvGrid_;
};

extern TPrtDlg *PrtDlg;
