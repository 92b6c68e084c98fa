#pragma once
// The customer-management panel of the registration form's partner page: the record of
// "Kkrtok.db" beside the customer on screen (five pick-list values, five check marks, two
// dates, five texts, five numbers), laid out from section "顧客管理" of the registration
// form's settings file. The form's button "顧客管理" opens it in place of the page's lower
// part; "一覧表示" opens the customer-management list. The management table TKRT (source SKRT)
// is a component of the form, linked to DatTor's customers while the panel is open.
#include <QObject>
#include <QString>

#include <array>

namespace zev::db {
class TDataSet;
class TDataSource;
class TTable;
} // namespace zev::db
namespace zev::ui {
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBNavigator;
class TForm;
class TLabel;
class TMaskEdit;
class TPanel;
class TSpeedButton;
} // namespace zev::ui

namespace zev::masters {

class CustomerManagementPanel : public QObject {
    Q_OBJECT
public:
    // Builds the panel's controls inside `panel` and the table components on `form`, and takes
    // over the toggle button's click. `settingsFile` is the registration form's.
    CustomerManagementPanel(ui::TForm *form, ui::TPanel *panel, ui::TSpeedButton *toggle,
                            const QString &settingsFile);

    db::TTable *TKRT = nullptr;
    db::TDataSource *SKRT = nullptr;
    std::array<ui::TLabel *, 5> ComboLabels{};   // Label236..Label240
    std::array<ui::TDBComboBox *, 5> Combos{};   // DBComboBox1..5 (CB1..CB5)
    std::array<ui::TDBCheckBox *, 5> Checks{};   // DBCheckBox3..7 (CK1..CK5)
    std::array<ui::TLabel *, 2> DateLabels{};    // Label241, Label242
    std::array<ui::TMaskEdit *, 2> Dates{};      // MaskEdit5, MaskEdit6 (DT1, DT2)
    std::array<ui::TLabel *, 5> TextLabels{};    // Label243..Label247
    std::array<ui::TDBEdit *, 5> Texts{};        // DBEdit203..207 (ST1..ST5)
    std::array<ui::TLabel *, 5> NumberLabels{};  // Label248..Label252
    std::array<ui::TDBEdit *, 5> Numbers{};      // DBEdit208..212 (FL1..FL5)
    ui::TDBNavigator *Navigator = nullptr;       // "編集", "登録"
    ui::TSpeedButton *SpeedButton40 = nullptr;   // "一覧表示"

    // The button: opens the panel over the customer on screen, or closes it.
    void Toggle();
    bool IsOpen() const;
    // Lays the items out from the settings and shows the record's dates.
    void KkInit();
    // Leaving pick-list box k (0..4): a new value may join the box's list.
    void ComboExit(int k);
    // Date box k (0, 1) stored into DT1/DT2: the blank mask stores the zero date.
    void StoreDate(int k);
    // Today into date box k, stored.
    void DateToday(int k);
    // The list window over every management record; afterwards the registration form shows
    // the customer of the list's last row.
    void ShowList();

private:
    void showDates();
    void linkToCustomers();

    ui::TForm *form_;
    ui::TPanel *panel_;
    ui::TSpeedButton *toggle_;
    QString settingsFile_;
};

} // namespace zev::masters
