#pragma once
// The main menu: the program's main window and the one object every module reaches (through
// the global MenFrm). It owns the database session, the settings components of the menu,
// slip-entry and print settings files, and the run state the modules share. Its buttons come
// from "Q7MenFrm.ini"; a press opens the button's module modally over its tables.
#include "platform/ui/UForm.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

#include <array>

class QProgressBar;

namespace zev {
class TIniGT;
class DesignInspector;
namespace db {
class TSession;
}
// Deletes the lock files a crashed table engine of the old system leaves in the back-side
// layout folder ("PGFDir" of "RPR" in the print settings); only a configured folder.
void removeBackSideLockFiles(const TIniGT &printSettings);
} // namespace zev

// The menu's controls: flat buttons, text lines and panels with colour and font as the
// settings give them.
class TCuteButton : public zev::ui::TControlOf<QPushButton> {
public:
    using TControlOf::TControlOf;
    bool HasCaption() const override { return true; }
    QString Caption() const override { return text(); }
    void SetCaption(const QString &v) override { setText(v); }

    // The hover look is shown over the button's own colours, never taken as them: Color() and
    // FontColor() (what the layout mode saves) stay the stored look while it shows.
    void SetHighlight(zev::ui::TColor color, zev::ui::TColor fontColor);
    void ClearHighlight();
    bool Highlighted() const { return highlighted_; }
    zev::ui::TColor ShownColor() const { return highlighted_ ? highlightColor_ : Color(); }
    zev::ui::TColor ShownFontColor() const { return highlighted_ ? highlightFontColor_ : FontColor(); }

protected:
    void applyColor() override;
    void applyFontColor() override;

private:
    bool highlighted_ = false;
    zev::ui::TColor highlightColor_ = 0;
    zev::ui::TColor highlightFontColor_ = 0;
};

class TMultiLineLabel : public zev::ui::TControlOf<QLabel> {
public:
    using TControlOf::TControlOf;
    bool HasCaption() const override { return true; }
    QString Caption() const override { return text(); }
    void SetCaption(const QString &v) override { setText(v); }
};

using TMenPanel = zev::ui::TControlOf<QWidget>;

class TMenFrm : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TMenFrm(QWidget *parent = nullptr);
    ~TMenFrm() override;

    // ---- owned components --------------------------------------------------------------
    zev::db::TSession *Session1 = nullptr;
    zev::TIniGT *IniGT1 = nullptr; // "Q7MenFrm.ini"
    zev::TIniGT *IniGT2 = nullptr; // "Q7InpFrm.ini"
    zev::TIniGT *IniGT3 = nullptr; // "PrtDlg.INI"

    TMenPanel *Panel2 = nullptr;   // top band
    TMenPanel *Panel3 = nullptr;   // its left part: title, client line, picture
    TMenPanel *Panel4 = nullptr;   // its right end
    TMenPanel *CoolBar1 = nullptr; // the button area
    TMenPanel *Panel1 = nullptr;   // sub-menu column
    TMenPanel *Panel5 = nullptr;   // wait panel over the sub-menu column
    QProgressBar *ProgressBar1 = nullptr;
    TMultiLineLabel *MultiLineLabel1 = nullptr; // title line
    TMultiLineLabel *MultiLineLabel2 = nullptr; // bottom line
    TMultiLineLabel *MultiLineLabel3 = nullptr; // client line
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    zev::DesignInspector *DsnInspector1 = nullptr;
    // CuteButton[1] … CuteButton[30]: main buttons 1-20, sub-menu buttons 21-30.
    std::array<TCuteButton *, 31> CuteButton{};

    // ---- run state shared by the modules -----------------------------------------------
    int StartPageNo = 0;       // page a module window opens on (1-10), 0 its own first page
    double CorrectionDID = 0;  // slip that slip entry opens for correction; 0 none
    int PrintResult = 0;       // print-job state block
    int ContinueJob = 0;
    int KeepJobOpen = 0;
    double OffsetX = 0;
    double OffsetY = 0;
    QString GraphicPath;       // picture folder, ending in a separator
    QString GraphicExt;        // default picture extension
    int RebuildManual = 0;     // 1 while the maintenance screen's batch rebuild runs
    int TypeNo1 = 0;           // industry-variant digits: variant k is on when either is k
    int TypeNo2 = 9;
    QString HelpFile;
    int HelpContext = 0;

    // ---- handlers ----------------------------------------------------------------------
    void FormCreate();
    // The show handler: run state, picture defaults, variant digits, then the start-up
    // password. False when the start was refused (the menu is then closed).
    bool FormShow();
    void FormActivate();
    void FormClose();
    void INIRead();
    void INIWrite();
    void FormResize();
    void CuteButtonClick(TCuteButton *sender);
    void CuteButtonMouseEnter(TCuteButton *sender);
    void CuteButtonMouseLeave(TCuteButton *sender);
    void CuteButtonMouseEnter2(TCuteButton *sender);
    void CuteButtonMouseLeave2(TCuteButton *sender);
    void FormKeyUp(int key, Qt::KeyboardModifiers shift);
    void MultiLineLabelClick(TMultiLineLabel *sender);
    // The inspector's button for "Color" and "Font" (value: the property's text, in and out).
    void DsnInspector1BtnClick(QWidget *component, QString &value, const QString &property);

    // True when the start cannot go on (the menu settings file is missing): the program ends
    // without showing the menu.
    bool StartRefused() const { return startRefused_; }
    bool LayoutMode() const;
    void SetLayoutMode(bool on);
    // A later start of the program asked this copy to come to the front.
    void ComeToFront();
    // Module name of each main button (index 1-20), from its "_Event" key.
    const std::array<QString, 31> &ButtonEvent() const { return buttonEvent_; }
    int HoverButtonNo() const { return hoverButtonNo_; }
    // The window a press is showing (null between presses).
    QWidget *CurrentModuleForm() const { return currentModuleForm_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildComponents();
    void applyButtonBlock(int windowHeight);
    void readLook(zev::ui::IControl &control, const QString &prefix);
    void writeLook(zev::ui::IControl &control, const QString &prefix, const QString &caption);
    void readTypeNo();
    void checkDataStore();
    bool startupPasswordCheck(const QString &stored);
    void openMenuSettingsInEditor();
    void stepProgress();
    void clearHighlights();

    bool startRefused_ = false;
    bool skipNextResize_ = false; // the form's tag: the first resize after a read is skipped
    bool shown_ = false;
    std::array<QString, 31> buttonEvent_;
    std::array<int, 31> buttonSubMenuQty_{};
    int hoverButtonNo_ = 0;
    QWidget *currentModuleForm_ = nullptr;
};

extern TMenFrm *MenFrm;

namespace zev {
// The two digits of "TypeNo" (section "Type" of "Q7InpFrm.ini"). `text` is the value read
// with default "0". ok is false for a value of two or more characters whose first or second
// is not a digit, or an empty one: the digits are then 0 and 9 (no variant).
struct TypeDigits {
    int typeNo1 = 0;
    int typeNo2 = 9;
    bool ok = true;
};
TypeDigits parseTypeNo(const QString &text);
} // namespace zev
