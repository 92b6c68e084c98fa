// The reconciliation window's frame: show, the condition records, pages, grid layouts, keys,
// the customer and staff lookups, code exits, date pickers and exit.
#include "closing/USeiFrm2.h"

#include "closing/USeiFrm2Fields.h"
#include "closing/USelSei2.h"
#include "core/AccessCodes.h"
#include "core/UMenFrm.h"
#include "core/data/TableModel.h"
#include "core/data/WorkTables.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "core/util/Func.h"

#include <QApplication>

#include <optional>

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

const QString kSei2Settings = QStringLiteral("SeiFrm2.ini");

// The grid sections of pages 1 to 3.
const char *const kSei2GridSections[] = {"入金請求明細", "債権管理明細", "入金一覧明細"};

QString sei2Field(const char *name) { return QString::fromLatin1(name); }

} // namespace

// Pages are counted from 1 here, so index 0 gives page 1. SectionInit and GridSet test the result
// against 1 to 3 before using it as an array index.
int TSeiFrm2::ActivePageNo() const { return PageControl1->ActivePageIndex() + 1; }

// Falls back to an empty session name when the menu form or its session does not exist.
QString TSeiFrm2::menuSession() const
{
    return MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString();
}

// Leaves the form's own datasets closed, so whoever calls it must reopen what it needs: FormShow
// opens TSSL afterwards, and pageInit opens the tables of page 1. Only direct children of the form
// are touched.
void TSeiFrm2::bindSessions()
{
    session_ = menuSession();
    for (db::TDataSet *ds : findChildren<db::TDataSet *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Closed first, so that the session name never changes under an open table or query.
        ds->Close();
        if (auto *t = qobject_cast<TTable *>(ds))
            t->SetSessionName(session_);
        else if (auto *q = qobject_cast<db::TQuery *>(ds))
            q->SetSessionName(session_);
    }
    // The work tables are made on first use (and anew when their columns changed).
    static const std::vector<db::TableDef> workTables = data::reconciliationWorkTables();
    // Definitions are matched to tables by file name without regard to case. A table whose name
    // has no definition is passed over. The definitions are built once, on the first call, and
    // reused after that.
    for (TTable *t : {TNkSk, TSTK, Table1, TSAI, TNich}) {
        for (const db::TableDef &def : workTables)
            if (def.fileName.compare(t->TableName(), Qt::CaseInsensitive) == 0)
                ensureWorkTable(*t, def);
    }
    // The lookup form's tables are shared, so one that is already open keeps its session and
    // position. Only closed ones get this session and are opened.
    if (SelSei2) {
        for (TTable *t : {SelSei2->TTOK, SelSei2->TBNK, SelSei2->TKNS, SelSei2->TJTN}) {
            if (!t->Active()) {
                t->SetSessionName(session_);
                t->Open();
            }
        }
    }
}

// The order matters. SectionInit must name the section before FrmSet reads from it, bindSessions
// closes datasets and so comes before TSSL is opened, and the condition records must exist before
// pageInit moves to one of them.
void TSeiFrm2::FormShow()
{
    SectionInit();
    FrmSet();
    bindSessions();
    if (!TSSL->Active())
        TSSL->Open();

    const ini::IniFile settings(kSei2Settings);
    const QString s = USeiFrm2::FormSection;
    const char *captionKeys[] = {"入金請求_Caption", "債権管理_Caption", "入金一覧_Caption"};
    const char *captionDefaults[] = {"入金請求", "債権管理", "入金一覧"};
    const char *helpKeys[] = {"入金請求_HelpContext", "債権管理_HelpContext", "入金一覧_HelpContext"};
    TTabSheet *pages[] = {Sei2NkSk, Sei2Saik, Sei2Nich};
    for (int i = 0; i < 3; ++i) {
        pages[i]->SetCaption(
            settings.ReadString(s, QString::fromUtf8(captionKeys[i]), QString::fromUtf8(captionDefaults[i])));
        pages[i]->setProperty("HelpContext",
                              settings.ReadInteger(QStringLiteral("HELP"), QString::fromUtf8(helpKeys[i]), 0));
    }
    fillMoneyKinds();
    applyStartPage();
    prepareConditionRecords();
    // Called again because applyStartPage may have switched pages since the first call, and
    // GridSection has to belong to the page now active. PageControl1Change cannot be relied on for
    // this, as it returns at once while shown_ is false.
    SectionInit();
    pageInit(ActivePageNo());
    // Set last: until then PageControl1Change and StoreDate do nothing, so filling the pickers and
    // choosing a page during setup cannot write conditions.
    shown_ = true;
}

// The menu's page number wins when it lies between 1 and the page count; 0, or no menu form,
// leaves the choice to the settings file.
void TSeiFrm2::applyStartPage()
{
    const int start = MenFrm ? MenFrm->StartPageNo : 0;
    // A start page above the four pages follows "FirstPage" as no start page would.
    if (start >= 1 && start <= PageControl1->PageCount()) {
        PageControl1->ActivateVisiblePage(start - 1);
        return;
    }
    // Read three times, each with its own default; the last match wins, so a missing key
    // opens page 3.
    const ini::IniFile settings(kSei2Settings);
    const QString s = USeiFrm2::FormSection;
    TTabSheet *pages[] = {Sei2NkSk, Sei2Saik, Sei2Nich};
    const char *names[] = {"入金請求", "債権管理", "入金一覧"};
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromUtf8(names[i]);
        // A stored name equals just one of the three, so 債権管理 opens page 2. A value equal to none
        // of them leaves the active page as it was.
        if (settings.ReadString(s, QStringLiteral("FirstPage"), name) == name)
            PageControl1->SetActivePage(pages[i]);
    }
}

// TSSL holds one record per set of conditions, with ID 1 to 3, which gotoCondition looks up.
// Exactly three records are kept with their values; with any other count all are deleted and built
// anew.
void TSeiFrm2::prepareConditionRecords()
{
    TTable *h = TSSL;
    h->CheckBrowseMode();
    if (h->RecordCount() == 3) {
        h->First();
        return;
    }
    while (!h->IsEmpty()) {
        h->First();
        h->Delete();
    }
    const QDate today = Today();
    // The range starts on the first day of the month before today: on 15 March it is 1 February.
    // The pickers are set before the records so that both hold the same dates.
    DateTimePicker1->SetQDate(Func::FirstDayOfMonth(Func::PrevMonthDate(today)));
    for (TDateTimePicker *p : {DateTimePicker2, DateTimePicker3, DateTimePicker4, DateTimePicker5, DateTimePicker6,
                               DateTimePicker7})
        p->SetQDate(today);
    h->Append();
    h->FieldByName(sei2Field("ID"))->SetAsInteger(1);
    h->FieldByName(sei2Field("SDTF"))->SetAsDateTime(DateTimePicker1->Date());
    h->FieldByName(sei2Field("SDTT"))->SetAsDateTime(DateTimePicker2->Date());
    h->FieldByName(sei2Field("NKD"))->SetAsDateTime(DateTimePicker3->Date());
    h->FieldByName(sei2Field("SKD"))->SetAsDateTime(DateTimePicker4->Date());
    h->Post();
    h->Append();
    h->FieldByName(sei2Field("ID"))->SetAsInteger(2);
    h->FieldByName(sei2Field("SKD"))->SetAsDateTime(DateTimePicker5->Date());
    h->Post();
    h->Append();
    // Record 3 gets only its ID here; pageInit fills its two dates when the window opens on page
    // 3.
    h->FieldByName(sei2Field("ID"))->SetAsInteger(3);
    h->Post();
    h->First();
}

// A pending edit is settled before the cursor moves. If the ID is not found, the first record
// becomes current instead.
void TSeiFrm2::gotoCondition(int id)
{
    TSSL->CheckBrowseMode();
    if (!TSSL->Locate(sei2Field("ID"), id))
        TSSL->First();
}

// Reads from whichever record is current, so gotoCondition must have selected the page's record
// beforehand.
QVariant TSeiFrm2::condition(const char *name) const { return TSSL->FieldByName(sei2Field(name))->Value(); }

// Writes the given fields to the current condition record in one edit and one post, and does
// nothing while TSSL is closed or empty.
void TSeiFrm2::setConditions(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    if (!TSSL->Active() || TSSL->IsEmpty())
        return;
    // An edit already under way is joined rather than restarted, so values the user has typed but
    // not posted are saved along with these.
    if (TSSL->State() != db::dsEdit)
        TSSL->Edit();
    for (const auto &[name, value] : values) {
        db::TField *f = TSSL->FieldByName(sei2Field(name));
        // The value's type alone does not settle it: pageInit passes 0.0 for NKG, which is a
        // double too. Only a date field has its double read as a day.
        if (f->DataType() == db::TFieldType::ftDate && value.typeId() == QMetaType::Double)
            f->SetAsDateTime(value.toDouble()); // a day number
        else
            f->SetValue(value);
    }
    TSSL->Post();
}

void TSeiFrm2::postConditions()
{
    if (TSSL->State() == db::dsEdit || TSSL->State() == db::dsInsert)
        TSSL->Post();
}

// Sets a page up for the window's first display. Unlike PageControl1Change, it also clears NKG and
// NKZ on page 1, opens the tables there and links TTOKL to its master.
void TSeiFrm2::pageInit(int page)
{
    const TDateTime today = Date();
    switch (page) {
    case 1:
        gotoCondition(1);
        // The start date comes from the stored record, while the other three dates on this page go
        // back to today.
        DateTimePicker1->SetDate(TSSL->FieldByName(sei2Field("SDTF"))->AsDateTime());
        for (TDateTimePicker *p : {DateTimePicker2, DateTimePicker3, DateTimePicker4})
            p->SetDate(today);
        setConditions({{"SDTT", today}, {"NKD", today}, {"SKD", today}, {"NKG", 0.0}, {"NKZ", 0.0}});
        DBEdit1->SetFocus();
        if (!TNkSk->Active())
            TNkSk->Open();
        GridSet();
        TSTK->Open();
        TokFilter();
        SHZanCalc();
        GokSumCalc();
        // Closed while the master link is changed. Once reopened, TTOKL follows the STCD of the
        // current record behind SNkSk.
        TTOKL->Close();
        TTOKL->SetMasterSource(SNkSk);
        TTOKL->SetMasterFields(sei2Field("STCD"));
        TTOKL->Open();
        break;
    case 2:
        gotoCondition(2);
        DateTimePicker5->SetDate(today);
        setConditions({{"SKD", today}});
        DBEdit6->SetFocus();
        break;
    case 3:
        gotoCondition(3);
        DateTimePicker6->SetDate(today);
        DateTimePicker7->SetDate(today);
        setConditions({{"SDTF", today}, {"SDTT", today}});
        DBEdit12->SetFocus();
        break;
    default: // page 4: the first record stays current, the receipts closed
        gotoCondition(1);
        break;
    }
}

// Sets the shared section names that the settings are read under. Page 2, for example, selects
// 債権管理明細; page 4 has no section, so GridSection keeps its earlier value.
void TSeiFrm2::SectionInit()
{
    USeiFrm2::FormSection = QStringLiteral("入金請求ﾌｫｰﾑ");
    const int page = ActivePageNo();
    if (page >= 1 && page <= 3)
        USeiFrm2::GridSection = QString::fromUtf8(kSei2GridSections[page - 1]);
}

// The stored size counts only when Custom is 1 and both width and height are above zero; a width
// alone changes nothing. FormSection must already be set.
void TSeiFrm2::FrmSet()
{
    const ini::IniFile settings(kSei2Settings);
    if (!settings.exists() || settings.ReadInteger(USeiFrm2::FormSection, QStringLiteral("Custom"), 0) != 1)
        return;
    // A size the file does not give keeps the designed one.
    const int width = settings.ReadInteger(USeiFrm2::FormSection, QStringLiteral("Width"), 0);
    const int height = settings.ReadInteger(USeiFrm2::FormSection, QStringLiteral("Height"), 0);
    if (width > 0 && height > 0)
        resize(width, height);
}

// Points the shared GridSection and CurGrid at the active page's grid, then lets GridSet2 rebuild
// it. On page 4 both keep their earlier values.
void TSeiFrm2::GridSet()
{
    TDBGrid *grids[] = {DBGrid1, DBGrid3, DBGrid4};
    const int page = ActivePageNo();
    if (page < 1 || page > 3)
        return; // page 4 keeps its designed columns
    USeiFrm2::GridSection = QString::fromUtf8(kSei2GridSections[page - 1]);
    USeiFrm2::CurGrid = grids[page - 1];
    GridSet2();
}

// Rebuilds CurGrid's columns from entries numbered from 0, with keys such as 0_Field and
// 0_Caption. All checks come before ClearColumns, so a grid without usable settings is not left
// empty.
void TSeiFrm2::GridSet2()
{
    const ini::IniFile settings(kSei2Settings);
    TDBGrid *grid = USeiFrm2::CurGrid;
    const QString s = USeiFrm2::GridSection;
    // Without a settings file, or a section without entries, the grid keeps its own columns.
    if (!grid || !settings.exists() || settings.ReadInteger(s, QStringLiteral("FieldCount"), 0) <= 0)
        return;
    // With CheckBox2 checked, the first page's grid also opens ZNK, NKG and ZDK for input,
    // whatever their _TabStop entry says.
    const bool correction = grid == DBGrid1 && CheckBox2->Checked();
    grid->ClearColumns();
    const int count = settings.ReadInteger(s, QStringLiteral("FieldCount"), 0);
    int shown = 0;
    for (int n = 0; n < count; ++n) {
        const QString key = QString::number(n);
        // A hidden entry gets no column but still uses up its number, which is why shown is
        // counted apart from n.
        if (!settings.ReadBool(s, key + QStringLiteral("_Visible"), true))
            continue;
        TColumn *c = grid->AddColumn(settings.ReadString(s, key + QStringLiteral("_Field"), QString()));
        c->SetTitleColor(clNavy);
        c->SetTitleFontColor(clWhite);
        c->SetTitleCaption(settings.ReadString(s, key + QStringLiteral("_Caption"), QString()));
        c->SetWidth(settings.ReadInteger(s, key + QStringLiteral("_Width"), 0));
        c->SetImeMode(settings.ReadInteger(s, key + QStringLiteral("_IME"), 0) == 1 ? TImeMode::imHira
                                                                                     : TImeMode::imClose);
        const bool normal = settings.ReadInteger(s, key + QStringLiteral("_TabStop"), 0) == 1;
        const QString name = c->FieldName().toUpper();
        // A column that takes the tab stop is writable even if its _ReadOnly entry is 1. That
        // entry counts only for the others, which are read-only unless it holds something other
        // than 1.
        if (normal || (correction && (name == "ZNK" || name == "NKG" || name == "ZDK"))) {
            c->SetColor(clWindow);
            c->SetTabStop(true);
            c->SetReadOnly(false);
        } else {
            c->SetColor(clAqua);
            c->SetTabStop(false);
            c->SetReadOnly(settings.ReadInteger(s, key + QStringLiteral("_ReadOnly"), 1) == 1);
        }
        // Maps a column's place in the grid to its entry number in the file. With entry 1 hidden,
        // entries 0 and 2 give GridColNo[0] = 0 and GridColNo[1] = 2. Places past 50 are shown but
        // not recorded.
        if (shown <= 50)
            USeiFrm2::GridColNo[shown] = n;
        ++shown;
    }
    // The widths are the section's own: the shipped ones fit the grid at the designed size.
}

// The change is always allowed. This runs before the switch, so ActivePageNo still gives the page
// being left.
void TSeiFrm2::PageControl1Changing(bool &allowChange)
{
    allowChange = true;
    if (ActivePageNo() != 4)
        return;
    // Leaving the receipt records drops their range.
    BitBtn4->SetCaption(QStringLiteral("範囲設定"));
    BitBtn4->SetFontColor(clBlack);
    // The filter is switched off and emptied before closing, so PageControl1Change reopens TNKN
    // without the old range.
    TNKN->SetFiltered(false);
    TNKN->SetFilter(QString());
    TNKN->Close();
}

// Brings the new page's section, grid, condition record and dates into line after a switch. It
// does nothing during FormShow's first setup, where pageInit does this work.
void TSeiFrm2::PageControl1Change()
{
    if (!shown_)
        return;
    SectionInit();
    GridSet();
    // Post needs an edit in progress, so one is started if none is pending. This saves what was
    // typed on the page being left before gotoCondition moves to another record.
    if (TSSL->State() != db::dsEdit)
        TSSL->Edit();
    TSSL->Post();
    const TDateTime today = Date();
    const int page = ActivePageNo();
    SpeedButton18->SetVisible(page == 1);
    switch (page) {
    case 1:
        gotoCondition(1);
        DateTimePicker1->SetDate(TSSL->FieldByName(sei2Field("SDTF"))->AsDateTime());
        for (TDateTimePicker *p : {DateTimePicker2, DateTimePicker3, DateTimePicker4})
            p->SetDate(today);
        // The dates shown are the dates used.
        setConditions({{"SDTT", today}, {"NKD", today}, {"SKD", today}});
        CheckBox2->SetChecked(false);
        TokFilter();
        SHZanCalc();
        GokSumCalc();
        DBEdit1->SetFocus();
        break;
    case 2:
        gotoCondition(2);
        DateTimePicker5->SetDate(TSSL->FieldByName(sei2Field("SKD"))->AsDateTime());
        DBEdit6->SetFocus();
        break;
    case 3:
    case 4: {
        // Pages 3 and 4 share record 3, so a start date entered on one appears on the other. The
        // end date returns to today at each switch.
        gotoCondition(3);
        TDateTimePicker *from = page == 3 ? DateTimePicker6 : DateTimePicker8;
        TDateTimePicker *to = page == 3 ? DateTimePicker7 : DateTimePicker9;
        from->SetDate(TSSL->FieldByName(sei2Field("SDTF"))->AsDateTime());
        to->SetDate(today);
        setConditions({{"SDTT", today}});
        (page == 3 ? DBEdit12 : DBEdit20)->SetFocus();
        // TNKN was closed when page 4 was last left, so it is opened again before the sums are
        // taken.
        if (page == 4) {
            if (!TNKN->Active())
                TNKN->Open();
            NkkSumCalc();
        }
        break;
    }
    default:
        break;
    }
}

// Handles Enter inside a grid only; other keys pass through untouched.
void TSeiFrm2::FormKeyPress(QChar &key)
{
    if (key != QLatin1Char('\r'))
        return;
    TDBGrid *grid = nullptr;
    // The focus may sit on an editor inside the grid, so the parents are climbed until a grid is
    // found or none are left.
    for (QWidget *w = QApplication::focusWidget(); w && !grid; w = w->parentWidget())
        grid = qobject_cast<TDBGrid *>(w);
    if (!grid)
        return; // edits post and move on by themselves
    grid->EnterPressed();
    // Clearing the key marks it as handled, so Enter is not acted on a second time.
    key = QChar();
    NknCalc();
}

// Gives the current grid section in the form of an INI header, such as [入金請求明細].
QString TSeiFrm2::MaintenanceSection() const
{
    return QLatin1Char('[') + USeiFrm2::GridSection + QLatin1Char(']');
}

// Rebuilds the grid so that edited column settings show at once; page 4 is unaffected.
void TSeiFrm2::SettingsEdited() { GridSet(); }

// Any code other than the recalculation one is ignored. The data is read again first, and the
// balances are recalculated only if TSTK is open and has records.
void TSeiFrm2::FurtherCode(const QString &typed)
{
    if (!accessCodeMatches(AccessCode::Recalculation, typed))
        return;
    BNkSkRead();
    if (TSTK->Active() && !TSTK->IsEmpty())
        KSZALLCalc();
}

namespace {

// Ties a lookup button to the name and code fields beside it; from marks the button at the lower
// end of a range.
struct Sei2LookupButton {
    TSpeedButton *button;
    bool from;
    TDBEdit *name;
    TDBEdit *code;
};

} // namespace

// One handler serves eight customer buttons, finding its fields through the table. An unknown
// button, or no lookup form, ends it without effect.
void TSeiFrm2::SpeedButton2Click(TSpeedButton *button)
{
    const Sei2LookupButton table[] = {
        {SpeedButton2, true, DBEdit2, DBEdit1},     {SpeedButton3, false, DBEdit4, DBEdit3},
        {SpeedButton7, true, DBEdit7, DBEdit6},     {SpeedButton8, false, DBEdit9, DBEdit8},
        {SpeedButton10, true, DBEdit13, DBEdit12},  {SpeedButton11, false, DBEdit15, DBEdit14},
        {SpeedButton15, true, DBEdit21, DBEdit20},  {SpeedButton16, false, DBEdit23, DBEdit22},
    };
    const Sei2LookupButton *b = nullptr;
    bool nameFocused = false;
    for (const Sei2LookupButton &row : table) {
        if (row.button == button)
            b = &row;
        // A speed button does not take the focus, so ActiveControl is still the field the user was
        // in, which tells a search by name from one by code.
        nameFocused = nameFocused || ActiveControl() == row.name;
    }
    if (!b || !SelSei2)
        return;
    TTable *customers = SelSei2->TTOK;
    customers->SetIndexName(nameFocused ? QStringLiteral("STR") : QStringLiteral("STCD"));
    if (!customers->Active())
        customers->Open();
    SelSei2->ShowSource(SelSei2->STOK);
    SelSei2->DBGrid1->ClearColumns();
    const auto column = [](const QString &fieldName, const QString &title, int width) {
        TColumn *c = SelSei2->DBGrid1->AddColumn(fieldName);
        c->SetTitleCaption(title);
        c->SetWidth(width);
    };
    column(QStringLiteral("STCD"), QStringLiteral("ｺｰﾄﾞ"), 110);
    column(QStringLiteral("NAM"), QStringLiteral("名称"), 200);
    column(QStringLiteral("KSZ"), QStringLiteral("残高"), 70);
    SelSei2->resize(110 + 200 + 70 + 50, 400);
    const bool byName = ActiveControl() == b->name;
    const QString text = (byName ? b->name : b->code)->Text();
    // The list opens at the first record beginning with the text already entered, or at the top
    // when there is none.
    if (text.isEmpty())
        customers->First();
    else
        customers->Locate(byName ? QStringLiteral("NAM") : QStringLiteral("STCD"), text, db::loPartialKey);
    if (SelSei2->ShowModal() != mrOk || customers->IsEmpty())
        return;
    const QString code = customers->FieldByName(QStringLiteral("STCD"))->AsString();
    const QString name = customers->FieldByName(QStringLiteral("NAM"))->AsString();
    // Choosing the lower end sets the upper end too, giving a range of one customer, which the
    // other button can then widen. Cancelling leaves both as they were.
    if (b->from)
        setConditions({{"TCDF", code}, {"TNAF", name}, {"TCDT", code}, {"TNAT", name}});
    else
        setConditions({{"TCDT", code}, {"TNAT", name}});
}

// Works as the customer lookup does, but for the four staff buttons, with the TJTN table and the
// JTC and JTN fields.
void TSeiFrm2::SpeedButton12Click(TSpeedButton *button)
{
    const Sei2LookupButton table[] = {
        {SpeedButton12, true, DBEdit17, DBEdit16},
        {SpeedButton13, false, DBEdit19, DBEdit18},
        {SpeedButton19, true, DBEdit25, DBEdit24},
        {SpeedButton20, false, DBEdit27, DBEdit26},
    };
    const Sei2LookupButton *b = nullptr;
    bool nameFocused = false;
    for (const Sei2LookupButton &row : table) {
        if (row.button == button)
            b = &row;
        nameFocused = nameFocused || ActiveControl() == row.name;
    }
    if (!b || !SelSei2)
        return;
    TTable *staff = SelSei2->TJTN;
    staff->SetIndexName(nameFocused ? QStringLiteral("STR") : QStringLiteral("COD"));
    if (!staff->Active())
        staff->Open();
    SelSei2->ShowSource(SelSei2->SJTN);
    // The lookup grid is shared with the customer lookup, so that one's columns are cleared before
    // these are added.
    SelSei2->DBGrid1->ClearColumns();
    TColumn *c = SelSei2->DBGrid1->AddColumn(QStringLiteral("JTC"));
    c->SetTitleCaption(QStringLiteral("ｺｰﾄﾞ"));
    c->SetWidth(50);
    c = SelSei2->DBGrid1->AddColumn(QStringLiteral("JTN"));
    c->SetTitleCaption(QStringLiteral("名称"));
    c->SetWidth(200);
    SelSei2->resize(300, 400);
    const bool byName = ActiveControl() == b->name;
    const QString text = (byName ? b->name : b->code)->Text();
    if (text.isEmpty())
        staff->First();
    else
        staff->Locate(byName ? QStringLiteral("JTN") : QStringLiteral("JTC"), text, db::loPartialKey);
    if (SelSei2->ShowModal() != mrOk || staff->IsEmpty())
        return;
    const QString code = staff->FieldByName(QStringLiteral("JTC"))->AsString();
    const QString name = staff->FieldByName(QStringLiteral("JTN"))->AsString();
    if (b->from)
        setConditions({{"JTCF", code}, {"JTNF", name}, {"JTCT", code}, {"JTNT", name}});
    else
        setConditions({{"JTCT", code}, {"JTNT", name}});
}

namespace {

// The first record in code order whose code begins with the text: its code and name.
std::optional<std::pair<QString, QString>> sei2FirstWithPrefix(TTable *t, const char *index, const char *codeField,
                                                           const char *nameField, const QString &text)
{
    t->SetIndexName(QString::fromLatin1(index));
    if (!t->Active())
        t->Open();
    // An empty text is turned away first, since as a prefix it would fit any code. Otherwise, with
    // codes 1201 and 1210, typing 12 finds 1201.
    if (text.isEmpty() || !t->Locate(QString::fromLatin1(codeField), text, db::loPartialKey))
        return std::nullopt;
    return std::pair{t->FieldByName(QString::fromLatin1(codeField))->AsString(),
                     t->FieldByName(QString::fromLatin1(nameField))->AsString()};
}

} // namespace

// A code without a match keeps what was typed and names nobody: the name beside it is emptied,
// never left to another code's.
void TSeiFrm2::DBEdit1Exit()
{
    // A match completes the typed code and copies it to the upper end as well. Without one, only
    // the lower name is cleared, and only if it holds something, which spares a needless post.
    if (auto found = sei2FirstWithPrefix(TTOK, "STCD", "STCD", "NAM", condition("TCDF").toString()))
        setConditions({{"TCDF", found->first}, {"TCDT", found->first}, {"TNAF", found->second},
                       {"TNAT", found->second}});
    else if (!condition("TNAF").toString().isEmpty())
        setConditions({{"TNAF", QString()}});
}

// Changes the upper end only, so a range can be widened without disturbing its start.
void TSeiFrm2::DBEdit3Exit()
{
    if (auto found = sei2FirstWithPrefix(TTOK, "STCD", "STCD", "NAM", condition("TCDT").toString()))
        setConditions({{"TCDT", found->first}, {"TNAT", found->second}});
    else if (!condition("TNAT").toString().isEmpty())
        setConditions({{"TNAT", QString()}});
}

// Unlike the customer field, leaving the lower staff code does not copy the match to the upper
// end; only the lookup button does that.
void TSeiFrm2::DBEdit16Exit()
{
    if (!SelSei2)
        return;
    if (auto found = sei2FirstWithPrefix(SelSei2->TJTN, "COD", "JTC", "JTN", condition("JTCF").toString()))
        setConditions({{"JTCF", found->first}, {"JTNF", found->second}});
    else if (!condition("JTNF").toString().isEmpty())
        setConditions({{"JTNF", QString()}});
}

void TSeiFrm2::DBEdit18Exit()
{
    if (!SelSei2)
        return;
    if (auto found = sei2FirstWithPrefix(SelSei2->TJTN, "COD", "JTC", "JTN", condition("JTCT").toString()))
        setConditions({{"JTCT", found->first}, {"JTNT", found->second}});
    else if (!condition("JTNT").toString().isEmpty())
        setConditions({{"JTNT", QString()}});
}

// Saves a picked date in the current condition record, but not before the window's setup has
// finished.
void TSeiFrm2::StoreDate(const char *name, TDateTimePicker *picker)
{
    if (shown_)
        setConditions({{name, picker->Date()}});
}

// Closes the form's datasets and the shared lookup tables before the form itself. FormShow opens
// again what it needs.
void TSeiFrm2::SpeedButton1Click()
{
    for (db::TDataSet *ds : findChildren<db::TDataSet *>(QString(), Qt::FindDirectChildrenOnly))
        ds->Close();
    if (SelSei2) {
        for (TTable *t : {SelSei2->TTOK, SelSei2->TBNK, SelSei2->TKNS, SelSei2->TJTN})
            t->Close();
    }
    Close();
}

// Fills the list with entries of the form KNC:KNS and preselects the first. An empty table gives
// an empty list and text. TKNS is needed only while reading and is closed afterwards.
void TSeiFrm2::fillMoneyKinds()
{
    if (!TKNS->Active())
        TKNS->Open();
    TKNS->First();
    const auto text = [this] {
        return TKNS->FieldByName(QStringLiteral("KNC"))->AsString() + QLatin1Char(':')
               + TKNS->FieldByName(QStringLiteral("KNS"))->AsString();
    };
    QStringList items;
    // Taken before the loop, because text() reads the current record and the loop moves to the end
    // of the table.
    const QString first = TKNS->IsEmpty() ? QString() : text();
    for (; !TKNS->Eof(); TKNS->Next())
        items << text();
    ComboBox1->SetItems(items);
    ComboBox1->SetText(first);
    TKNS->Close();
}
