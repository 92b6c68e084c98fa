/*
 * Shows the shipment list held in TOKR and prints it. TAteFrm::buildShipmentList fills the table
 * before the window opens. The constructor builds the controls and the designed columns without
 * touching the data; each showing then binds the sources, loads the default form number and
 * applies the user's stored layout, if there is one.
 */
#include "print/UOkrIch.h"

#include "core/data/UDatAte.h"
#include "core/util/Func.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "print/GridSettings.h"
#include "platform/printer/UPrinter.h"
#include "print/PrintCall.h"

TOkrIch *OkrIch = nullptr;

using namespace zev;

namespace {
// Names the settings section that holds both the window size and the grid layout.
const QString kSection = QStringLiteral("出荷一覧");
}

TOkrIch::TOkrIch(QWidget *owner)
    : ui::TForm(owner, QStringLiteral("OkrIch"))
{
    OkrIch = this;
    setWindowTitle(QStringLiteral("出荷一覧"));
    resize(720, 480);
    SetPosition(ui::TPosition::poScreenCenter);
    IniGT1 = new TIniGT(this, QStringLiteral("IniGT1"), QStringLiteral("Q7AteFrm.ini"));

    Panel1 = new ui::TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetBounds(0, 0, 720, 40);
    Panel1->SetAlign(ui::TAlign::alTop);
    auto *label = new ui::TLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("日付"));
    label->SetBounds(8, 12, 30, 16);
    DBText1 = new ui::TDBText(Panel1, QStringLiteral("DBText1"));
    DBText1->SetBounds(40, 12, 80, 16);
    DBText1->SetFontBold(true);
    auto *tilde = new ui::TLabel(Panel1, QStringLiteral("Label2"), QStringLiteral("～"));
    tilde->SetBounds(124, 12, 16, 16);
    DBText2 = new ui::TDBText(Panel1, QStringLiteral("DBText2"));
    DBText2->SetBounds(142, 12, 80, 16);
    DBText3 = new ui::TDBText(Panel1, QStringLiteral("DBText3"));
    DBText3->SetBounds(240, 12, 50, 16);
    DBText3->SetFontBold(true);
    auto *cases = new ui::TLabel(Panel1, QStringLiteral("Label3"), QStringLiteral("ｹｰｽ"));
    cases->SetBounds(292, 12, 30, 16);
    Edit1 = new ui::TEdit(Panel1, QStringLiteral("Edit1"));
    Edit1->SetBounds(500, 8, 60, 22);
    SpeedButton10 = new ui::TSpeedButton(Panel1, QStringLiteral("SpeedButton10"), QStringLiteral("印刷(&P)"));
    SpeedButton10->SetBounds(570, 6, 100, 28);
    SpeedButton10->OnClick = [this](QObject *) { SpeedButton10Click(); };

    DBGrid1 = new ui::TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(0, 40, 720, 400);
    DBGrid1->SetAlign(ui::TAlign::alClient);
    // The grid is for viewing only; the records come from the address screen.
    DBGrid1->SetEditing(false);
    designedColumns();

    Panel2 = new ui::TPanel(this, QStringLiteral("Panel2"));
    Panel2->SetBounds(0, 440, 720, 40);
    Panel2->SetAlign(ui::TAlign::alBottom);
    SpeedButton1 = new ui::TSpeedButton(Panel2, QStringLiteral("SpeedButton1"), QStringLiteral("終了(&Q)"));
    SpeedButton1->SetBounds(8, 6, 100, 28);
    SpeedButton1->OnClick = [this](QObject *) { Close(); };

    OnShow = [this](QObject *) { FormShow(); };
}

TOkrIch::~TOkrIch()
{
    if (OkrIch == this)
        OkrIch = nullptr;
}

// Columns are added in the order of the array, so moving a row moves its column. GridSet may
// change this layout later, each time the window is shown.
void TOkrIch::designedColumns()
{
    struct Designed {
        const char *field, *title;
        int width;
    };
    static const Designed designed[] = {{"IR1", "伝No.", 44}, {"ONAM", "得意先", 145}, {"UNAM", "送り先", 145},
                                        {"HN1", "品  名", 100}, {"QTY", "個数", 35},  {"UBUS", "便名", 44},
                                        {"NO1", "NO.", 50},    {"OTAN", "備 考", 90}};
    for (const Designed &d : designed)
        addTitledColumn(*DBGrid1, QString::fromUtf8(d.field), QString::fromUtf8(d.title), d.width);
}

void TOkrIch::FormShow()
{
    // The label data module is created after this window: its sources are bound here.
    DBGrid1->SetDataSource(DatAte->SOKR);
    // The period and the package total are stored in every record of the list, so these texts stay
    // the same whichever row is current.
    DBText1->SetDataSource(DatAte->SOKR);
    DBText1->SetDataField(QStringLiteral("OFD"));
    DBText2->SetDataSource(DatAte->SOKR);
    DBText2->SetDataField(QStringLiteral("OTD"));
    DBText3->SetDataSource(DatAte->SOKR);
    DBText3->SetDataField(QStringLiteral("CAS"));
    // Loaded at each showing, so a form number typed earlier does not carry over.
    Edit1->SetText(DatAte->TJSA->FieldByName(QStringLiteral("Yobi2FN"))->AsString());
    GridSet();
}

// The designed size and columns stay unless the settings file exists and its "Custom" entry is 1;
// a missing entry reads as 0.
void TOkrIch::GridSet()
{
    if (!IniGT1->exists())
        return;
    if (IniGT1->ReadInteger(kSection, QStringLiteral("Custom"), 0) != 1)
        return;
    resize(IniGT1->ReadInteger(kSection, QStringLiteral("Width"), 0), IniGT1->ReadInteger(kSection, QStringLiteral("Height"), 0));
    applyGridSection(*DBGrid1, *IniGT1, kSection, false);
}

void TOkrIch::SpeedButton10Click()
{
    // A number typed here counts for this print only and is not stored. With 57 in Yobi2FN, an
    // entry of 12 prints form 12, while 0 falls back to 57.
    int formNo = Func::StrToInt(Edit1->Text());
    if (formNo == 0)
        formNo = Func::StrToInt(DatAte->TJSA->FieldByName(QStringLiteral("Yobi2FN"))->AsString());
    // Must stay a named variable: its scope has to last until printLayout has returned.
    const printer::PrintRunScope run;
    printLayout(formNo, PrintModeDialog);
}
