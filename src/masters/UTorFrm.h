#pragma once
// The registration window "登 録" ("TorFrm"): every master on one set of pages. The partner
// page's controls are rebound to the customers, outsourcers, suppliers or delivery places by
// its kind toggles, the products page's to products or materials; the code lists are edited
// in grids. Long-lived: the menu, slip entry and estimates show it over DatTor's tables.
//
// The form splits by concern: UTorFrm.cpp (frame, pages, toggles, keys), UTorFrmBuild.cpp
// (controls), UTorFrmLayout.cpp (layout from "Q7TorFrm.ini"), UTorFrmRecords.cpp (show,
// new, copy, delete, code numbering), UTorFrmSearch.cpp (search and pick lists),
// UTorFrmCompany.cpp (own-company page), UTorFrmProjects.cpp (construction page),
// UTorFrmPrint.cpp (label sheets and list prints).
#include "core/ModuleWindow.h"
#include "masters/NewMasterDefaults.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace zev {
class TIniGT;
}
namespace zev::db {
class TTable;
class TDataSource;
class TDataSet;
class TQuery;
class TBatchMove;
} // namespace zev::db
namespace zev::ui {
class TPageControl;
class TTabSheet;
class TSpeedButton;
class TDBEdit;
class TEdit;
class TLabel;
class TPanel;
class TDBGrid;
class TDBNavigator;
class TDBRadioGroup;
class TRadioGroup;
class TDBText;
class TDBCheckBox;
class TCheckBox;
class TDBLookupComboBox;
class TDateTimePicker;
class TMaskEdit;
} // namespace zev::ui

// The page state every operation of the form works on.
namespace UTorFrm {
extern QString FormSection;
extern QString FreeSection;
extern zev::db::TTable *HTable;
extern zev::db::TDataSource *HSource;
extern zev::db::TTable *LookTable1;
extern zev::db::TTable *LookTable2;
extern zev::ui::TDBEdit *CodeEdit;
extern zev::ui::TEdit *SearchEdit1, *SearchEdit2, *SearchEdit3;
extern zev::ui::TDBEdit *LinkCodeEdit;
extern zev::ui::TEdit *LinkNameEdit;
extern zev::ui::TSpeedButton *KindButton1, *KindButton2, *KindButton3, *KindButton4;
extern zev::ui::TPanel *FreePanel;
extern zev::ui::TLabel *CountLabel;
extern std::array<zev::ui::TDBEdit *, 5> FsEdit, FfEdit;
extern std::array<zev::ui::TLabel *, 5> FsLabel, FfLabel;
// Per shown column of the last laid-out grid, the settings entry it came from.
extern QList<int> GridColNo;
// The width of a code edit before it was widened.
extern int CodeWidth;
} // namespace UTorFrm

class TTorFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TTorFrm(QWidget *owner);
    ~TTorFrm() override;

    // ---- Frame (pages and table switching) ----
    void FormShow();
    void PageControl1Change();
    void SectionInit();
    void VCLInit();
    void TableInit();
    void TableChange();
    // A kind toggle clicked: the record shown stored first, then the kind it names shown.
    void KindToggled();
    void DBVCLSourceChange();
    void FormClose();
    void SpeedButton1Click();
    // Layout from the settings file.
    void FrmSet();
    void GridSetShn();
    void GridSet();
    // ---- Records ----
    void DispH();
    void HTableNewRecord();
    void STableNewRecord();
    void HTableCopy();
    void STableCopy();
    void DeleteRecord();
    void TCDLast();
    // ---- Search and picks ----
    void RecordLoc();
    void SpeedButton2Click();
    void Edit1Exit();
    void SpeedButton10Click();
    void ReplaceJTN();
    void ADBEdit6Exit();
    void BDBEdit69Exit();
    void SpeedButton29Click();
    void ADBEdit21Exit();
    void ReplaceCBN();
    void NavigatorClick();
    // ---- Own company ----
    void DateTimePicker1Change();
    void DateTimePicker2Change();
    void DateTimePicker3Change();
    void SpeedButton23Click();
    void BankPick(zev::ui::TDBEdit *edit);
    void SpeedButton22Click();
    // ---- Products ----
    void MaterialPick(int k);
    void RadioGroup1Click();
    void SpeedButton28Click();
    void RangeFilterOff();
    void CodeWide(zev::ui::TDBEdit *control);
    void CodeShort(zev::ui::TDBEdit *control);
    void CheckBox2Click();
    // ---- Construction projects ----
    void SpeedButton35Click();
    void SpeedButton34Click();
    void CustomerFill();
    void BudgetExit();
    void DBEdit166Exit();
    void MaskEdit3Exit();
    void MaskEdit4Exit();
    // ---- Prints ----
    void SpeedButton37Click();
    void SpeedButton26Click();
    void SpeedButton27Click();
    void SpeedButton38Click();
    void SpeedButton36Click();

    // Which partner kind the toggles of the page on screen choose.
    zev::masters::PartnerKind CurrentPartnerKind() const;
    bool OnPartnerPage() const;
    bool OnProductPage() const;
    bool OnCompanyPage() const;
    bool OnProjectPage() const;
    bool ConstructionPageShown() const;

    // Settings: "Q7TorFrm.ini" and slip entry's "Q7InpFrm.ini".
    zev::TIniGT *IniGT1 = nullptr;
    zev::TIniGT *IniGT2 = nullptr;
    zev::db::TQuery *Query1 = nullptr;
    zev::db::TQuery *QATE = nullptr;
    zev::db::TBatchMove *BatchMove1 = nullptr;

    zev::ui::TPageControl *PageControl1 = nullptr;
    zev::ui::TTabSheet *TorTok = nullptr, *TorShn = nullptr, *TorJsa = nullptr, *TorBik = nullptr;
    zev::ui::TTabSheet *TorTni = nullptr, *TorBun = nullptr, *TorCbu = nullptr, *TorKoj = nullptr;
    zev::ui::TSpeedButton *SpeedButton1 = nullptr;

    // Partner page.
    zev::ui::TSpeedButton *SpeedButton6 = nullptr, *SpeedButton7 = nullptr, *SpeedButton8 = nullptr,
                          *SpeedButton9 = nullptr;
    zev::ui::TSpeedButton *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr,
                          *SpeedButton5 = nullptr, *SpeedButton10 = nullptr, *SpeedButton26 = nullptr,
                          *SpeedButton29 = nullptr, *SpeedButton39 = nullptr;
    zev::ui::TEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    zev::ui::TDBEdit *ADBEdit6 = nullptr, *ADBEdit19 = nullptr, *ADBEdit21 = nullptr, *DBEdit8 = nullptr;
    zev::ui::TLabel *Label3 = nullptr, *LabelSWB = nullptr, *LabelPercent = nullptr;
    zev::ui::TLabel *LabelDHY = nullptr, *LabelDHS = nullptr, *LabelBUS = nullptr, *LabelTAN = nullptr;
    zev::ui::TDBText *ADBText1 = nullptr, *ADBText2 = nullptr;
    zev::ui::TPanel *Panel4 = nullptr, *PanelKk = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;
    QList<zev::ui::TDBEdit *> PartnerEdits;          // the "ADB" edits
    QList<zev::ui::TDBRadioGroup *> PartnerRadios;   // the "ADB" radio groups
    std::array<zev::ui::TDBEdit *, 5> PartnerFs{};
    std::array<zev::ui::TLabel *, 5> PartnerFsLabel{};

    // Products page.
    zev::ui::TSpeedButton *SpeedButton15 = nullptr, *SpeedButton16 = nullptr;
    zev::ui::TSpeedButton *SpeedButton11 = nullptr, *SpeedButton12 = nullptr, *SpeedButton13 = nullptr,
                          *SpeedButton14 = nullptr, *SpeedButton27 = nullptr, *SpeedButton28 = nullptr,
                          *SpeedButton37 = nullptr;
    std::array<zev::ui::TSpeedButton *, 10> MaterialButtons{};
    std::array<zev::ui::TDBEdit *, 10> MaterialEdits{};
    zev::ui::TEdit *Edit5 = nullptr, *Edit6 = nullptr, *Edit7 = nullptr, *Edit10 = nullptr, *Edit11 = nullptr;
    zev::ui::TDBEdit *BDBEdit50 = nullptr, *BDBEdit51 = nullptr, *BDBEdit52 = nullptr, *BDBEdit53 = nullptr;
    zev::ui::TLabel *LabelTCD = nullptr, *LabelGCD = nullptr, *LabelSCD = nullptr, *Label48 = nullptr;
    zev::ui::TRadioGroup *RadioGroup1 = nullptr;
    zev::ui::TDBLookupComboBox *DBLookupComboBox7 = nullptr;
    zev::ui::TDBCheckBox *BDBCheckBox1 = nullptr;
    zev::ui::TPanel *Panel8 = nullptr, *Panel66 = nullptr, *GroupMaterials = nullptr;
    zev::ui::TDBGrid *DBGrid14 = nullptr;
    zev::ui::TCheckBox *CheckBox2 = nullptr;
    zev::ui::TDBNavigator *DBNavigator2 = nullptr;
    QList<zev::ui::TDBEdit *> ProductEdits;                    // the "BDB" edits
    QList<zev::ui::TDBLookupComboBox *> ProductLookups;        // the "BDB" lookup combo boxes
    std::array<zev::ui::TDBEdit *, 5> ProductFs{}, ProductFf{};
    std::array<zev::ui::TLabel *, 5> ProductFsLabel{}, ProductFfLabel{};

    // Own-company page.
    zev::ui::TDateTimePicker *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr, *DateTimePicker3 = nullptr;
    zev::ui::TSpeedButton *SpeedButton22 = nullptr, *SpeedButton23 = nullptr, *SpeedButton24 = nullptr,
                          *SpeedButton25 = nullptr;
    zev::ui::TDBEdit *DBEdit145 = nullptr, *DBEdit146 = nullptr;
    zev::ui::TEdit *Edit8 = nullptr, *Edit9 = nullptr;
    zev::ui::TDBGrid *DBGrid7 = nullptr;
    zev::ui::TPanel *Panel12 = nullptr;
    zev::ui::TDBEdit *PassEdit = nullptr;

    // Phrases, units, classifications, areas.
    zev::ui::TPanel *Panel62 = nullptr;
    zev::ui::TDBGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr, *DBGrid4 = nullptr,
                     *DBGrid5 = nullptr, *DBGrid6 = nullptr, *DBGrid8 = nullptr, *DBGrid9 = nullptr,
                     *DBGrid10 = nullptr, *DBGrid11 = nullptr, *DBGrid12 = nullptr;

    // Construction page.
    zev::ui::TDBEdit *DBEdit166 = nullptr, *DBEdit171 = nullptr, *DBEdit181 = nullptr, *DBEdit182 = nullptr,
                     *DBEdit185 = nullptr, *DBEdit187 = nullptr;
    zev::ui::TMaskEdit *MaskEdit3 = nullptr, *MaskEdit4 = nullptr;
    zev::ui::TDBCheckBox *DBCheckBox1 = nullptr, *DBCheckBox2 = nullptr;
    zev::ui::TCheckBox *CheckBox1 = nullptr;
    zev::ui::TDBGrid *DBGrid13 = nullptr;
    zev::ui::TSpeedButton *SpeedButton30 = nullptr, *SpeedButton31 = nullptr, *SpeedButton32 = nullptr,
                          *SpeedButton33 = nullptr, *SpeedButton34 = nullptr, *SpeedButton35 = nullptr,
                          *SpeedButton36 = nullptr, *SpeedButton38 = nullptr;
    zev::ui::TEdit *Edit12 = nullptr, *Edit13 = nullptr, *Edit14 = nullptr;
    zev::ui::TPanel *Panel58 = nullptr;
    zev::ui::TLabel *Label194 = nullptr;
    zev::ui::TDBNavigator *DBNavigator15 = nullptr;
    std::array<zev::ui::TDBEdit *, 5> ProjectFs{};
    std::array<zev::ui::TLabel *, 5> ProjectFsLabel{};

protected:
    QString MaintenanceSection() const override;
    void SettingsEdited() override;
    void FurtherCode(const QString &typed) override;
    // The start page follows this form's own rule (FormShow), not the shared one.
    QTabWidget *Pages() const override { return nullptr; }
    void hideEvent(QHideEvent *e) override;

private:
    QString codeOnEnter_; // the partner code as it was when its edit was entered
    void buildPages();
    void bindDesignedSources();
    void buildPartnerPage();
    void buildProductPage();
    void buildCompanyPage();
    void buildPhrasesPage();
    void buildUnitsPage();
    void buildClassificationPage();
    void buildAreasPage();
    void buildProjectPage();

    void chooseFirstPage();
    void applyPageSettings();
    void pageCaptionsOfProjects();
    void lastRecordOfCurrentTable();
    // Whether the record shown is stored (a refusal told).
    bool saveShownRecord();
    void postCurrent();
    bool postNewWithFallback(const QString &placeholder);
    // The staff name box from the staff record of the partner on screen; returns the name.
    QString showStaffName();
    void afterFallback();
    void resetClassification();
    QString seriesPrefix() const;
    // Positions HTable for the product's next code; the number part and whether the prefix
    // had no product yet.
    QString productCodeToStore(QString &numberPart);
    void projectCaptions();
    void storeFiscalPeriod(const QDate &first, const QDate &last);
    void copyCustomerIntoProject(zev::db::TDataSet *customer);
    int companyLayout(const QString &field) const;
    void applyFreeFields(zev::ui::TPanel *panel, const std::array<zev::ui::TDBEdit *, 5> &edits,
                         const std::array<zev::ui::TLabel *, 5> &labels, const QString &prefix, bool imeKey);
    void applyProductPlacement();
    void setKind(zev::ui::TSpeedButton *down, const QList<zev::ui::TSpeedButton *> &group);

    // The product page's placeable items by settings stem: label (none for the check box)
    // and control.
    QHash<QString, QPair<zev::ui::TLabel *, QWidget *>> productItems_;
    QHash<QString, zev::ui::TLabel *> stockLabels_;
    QHash<QString, zev::ui::TLabel *> projectLabels_;
    // Set while one fiscal picker moves the other.
    bool syncingPickers_ = false;
    std::vector<std::function<void()>> designedBindings_;
    bool sourcesBound_ = false;
};

extern TTorFrm *TorFrm;
