// Finding a slip: the search boxes of each tab's search bar (slip number, date, order and
// purchase-order number) position the header table on the first exact match, and the
// "伝票検索" list shows the tab's header table itself in the selection dialog, in serial
// mode only the partner's slips under their own numbers.
#include "slips/UInpFrm.h"

#include "core/util/DatasetText.h"
#include "core/util/Func.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "slips/USelInp.h"

#include <QDate>

using namespace zev;
using namespace zev::ui;
using namespace UInpFrm;

namespace UInpFrm {
// Names the header field searched for a partner's own slip number. configureSearchList fills it,
// DenLoc reads it and restoreAfterSearchList clears it, so searches from the boxes go back to DNO
// once the list is closed.
QString SerialField;
}

namespace {

using Columns = std::vector<std::tuple<QString, int, QString>>;

QString boxText(const TEdit *box) { return box ? box->Text().trimmed() : QString(); }

// The date box counts as empty while it holds no digit (the mask keeps its "/").
bool dateBoxEmpty(const TMaskEdit *box)
{
    if (!box)
        return true;
    for (const QChar c : box->Text())
        if (c.isDigit())
            return false;
    return true;
}

// Tries the text as typed first, then again with its spaces removed, so mask gaps as in "2024/ 5/
// 7" are read as "2024/5/7". Text that is no date in either form raises ERecError instead of
// returning a date.
TDateTime dateOfBox(const TMaskEdit *box)
{
    const QString text = box->Text().trimmed();
    QDate d = QDate::fromString(text, QStringLiteral("yyyy/M/d"));
    if (!d.isValid())
        d = QDate::fromString(QString(text).remove(QLatin1Char(' ')), QStringLiteral("yyyy/M/d"));
    if (!d.isValid())
        throw ERecError(QStringLiteral("'%1' は正しい日付ではありません").arg(text));
    return dateToDateTime(d);
}

// The whole text has to be a number. An empty box throws too, so DenLoc calls this only after
// finding the box filled.
double slipNumberOfBox(const TEdit *box)
{
    bool ok = false;
    const double n = boxText(box).toDouble(&ok);
    if (!ok)
        throw ERecError(QStringLiteral("'%1' は正しい伝票No.ではありません").arg(boxText(box)));
    return n;
}

} // namespace

void TInpFrm::buildSearchControls()
{
    resize(860, height());
    const char *const names[4] = {"SpeedButton4", "SpeedButton14", "SpeedButton28", "SpeedButton47"};
    for (int tab = 0; tab < 4; ++tab) {
        SlipTabControls &c = Tabs[size_t(tab)];
        auto *b = new TSpeedButton(c.SearchDnoEdit->parentWidget(), QString::fromLatin1(names[tab]));
        b->SetCaption(QStringLiteral("伝票検索"));
        b->SetBounds(700, 1, 64, 28);
        b->OnClick = [this](QObject *s) { SpeedButton4Click(s); };
        SearchButtons[size_t(tab)] = b;
        // The search button covers 700 to 764, so the new-slip button starts at 766 to clear it.
        c.NewSlipButton->SetLeft(766);

        c.SearchDnoEdit->OnExit = [this](QObject *s) { Edit2Exit(s); };
        c.SearchDateEdit->OnExit = [this](QObject *s) { Edit6Exit(s); };
        if (c.SearchJnoEdit)
            c.SearchJnoEdit->OnExit = [this](QObject *s) { Edit1Exit(s); };
        // The tab is captured by value because the handler runs long after the loop variable is
        // gone. Both branches end in locateAndShow.
        if (c.SearchHnoEdit)
            c.SearchHnoEdit->OnExit = [this, tab](QObject *s) {
                if (tab == 0)
                    Edit7Exit(s);
                else
                    Edit1Exit(s);
            };
        c.SearchDateDtp->OnExit = [this](QObject *s) { DateTimePicker4Exit(s); };
        // Closing the calendar only copies its date into the date box. The search follows when the
        // picker is left, since DenLoc reads the box and not the picker.
        c.SearchDateDtp->OnCloseUp = [this](QObject *s) { DateTimePicker4CloseUp(s); };
    }
}

// Walks back from the slip shown, looking for the number among the lines in MTable, which must
// therefore follow the header record. The current slip is tested before the first step back. If
// the start of the table is reached without a match, the user is told and the last slip becomes
// current.
void TInpFrm::MJNOLoc()
{
    const QString number = boxText(SearchJnoEdit);
    for (;;) {
        if (MTable->Active() && !MTable->IsEmpty() && MTable->Locate(QStringLiteral("MJN"), number))
            return;
        HTable->Prior();
        if (HTable->Bof())
            break;
    }
    Beep();
    ShowMessage(QStringLiteral("その受注No.は、ありません!"));
    HTable->Last();
}

void TInpFrm::DenLoc()
{
    // Unreadable boxes stop the search before anything moves.
    const bool byDno = !boxText(SearchDnoEdit).isEmpty();
    // The boxes have a fixed priority: slip number, date, order number, purchase-order number.
    // With a slip number present the date is not even parsed, so an unreadable date cannot stop
    // that search.
    const bool byDate = !byDno && !dateBoxEmpty(SearchDateEdit);
    // Serial mode needs both a serial field and a partner code. The number is then compared as
    // text and skips the numeric check, so a serial containing letters does not raise an error.
    const bool serial = !SerialField.isEmpty() && PartnerCodeEdit && !PartnerCodeEdit->Text().isEmpty();
    const double dno = byDno && !serial ? slipNumberOfBox(SearchDnoEdit) : 0;
    const TDateTime date = byDate ? dateOfBox(SearchDateEdit) : 0;

    // The slip shown takes its pending line before another is looked for: a line refused
    // keeps the slip where it is. Search boxes left empty look for nothing.
    if (byDno || byDate || !boxText(SearchJnoEdit).isEmpty() || !boxText(SearchHnoEdit).isEmpty())
        leaveLineGrid();
    if (SlipHasLines())
        SerialLastWrite();
    // Locate moves HTable to another record, so the header is posted while its own slip is still
    // current. This happens even when all the search boxes are empty.
    PostHeader();
    if (byDno) {
        if (serial)
            HTable->Locate(SerialField, boxText(SearchDnoEdit));
        else
            HTable->Locate(QStringLiteral("DNO"), dno);
    } else if (byDate) {
        HTable->Locate(QStringLiteral("DTE"), date);
    } else if (!boxText(SearchJnoEdit).isEmpty()) {
        // With type 1 the order number is looked up on the slip lines (MJN), otherwise in the
        // header's JNO. configureSearchList tests the same setting before offering a JNO column.
        if (IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注type"), 0) == 1)
            MJNOLoc();
        else
            HTable->Locate(QStringLiteral("JNO"), boxText(SearchJnoEdit));
    } else if (!boxText(SearchHnoEdit).isEmpty()) {
        HTable->Locate(QStringLiteral("HNO"), boxText(SearchHnoEdit));
    }
}

// If DenLoc throws on an unreadable box, DispH is not reached and the display is left as it was.
void TInpFrm::locateAndShow()
{
    DenLoc();
    DispH();
}

// The exit handlers do not care which box was left: DenLoc reads them all in its own priority.
// Leaving the date box while a slip number is filled in still searches by number.
void TInpFrm::Edit2Exit(QObject *) { locateAndShow(); }
void TInpFrm::Edit6Exit(QObject *) { locateAndShow(); }
void TInpFrm::Edit1Exit(QObject *) { locateAndShow(); }
void TInpFrm::Edit7Exit(QObject *) { locateAndShow(); }
void TInpFrm::DateTimePicker4Exit(QObject *) { locateAndShow(); }

void TInpFrm::DateTimePicker4CloseUp(QObject *)
{
    SearchDateEdit->SetText(SearchDateDtp->AsQDate().toString(QStringLiteral("yyyy/MM/dd")));
}

void TInpFrm::configureSearchList()
{
    db::TDataSource *source = PartnerCodeEdit->DataSource();
    const int tab = ActiveTab();
    const QString grid = QStringLiteral("売上検索GridSet");
    // Only tab 1 can take its columns from the settings. A FieldCount of 3 reads the keys starting
    // 0_, 1_ and 2_, and the early return then skips the partner filter and the serial field.
    const int configured = tab == 1 ? IniGT1->ReadInteger(grid, QStringLiteral("FieldCount"), 0) : 0;
    Columns columns;
    if (configured > 0) {
        for (int n = 0; n < configured; ++n) {
            const QString k = QString::number(n);
            columns.emplace_back(IniGT1->ReadString(grid, k + QStringLiteral("_Caption"), QString()),
                                 IniGT1->ReadInteger(grid, k + QStringLiteral("_Width"), 0),
                                 IniGT1->ReadString(grid, k + QStringLiteral("_Field"), QString()));
        }
        SelInp->Configure(source, columns);
        return;
    }

    const bool orderColumn = SearchJnoEdit && SearchJnoEdit->Visible()
                             && IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注type"), 0) != 1;
    const bool hnoColumn = SearchHnoEdit && SearchHnoEdit->Visible();
    // Must be cleared first, because the loop below runs only while it is empty. The first Fs0 to
    // Fs5 entry starting with "Serial" wins: a match at 2 gives "FS2", while at 0 the field name
    // is whatever follows the prefix, so "SerialABC" gives "ABC".
    SerialField.clear();
    for (int n = 0; n <= 5 && SerialField.isEmpty(); ++n) {
        const QString from = IniGT1->ReadString(FreeSection, QStringLiteral("Fs%1_FromField").arg(n), QString());
        if (from.startsWith(QLatin1String("Serial")))
            SerialField = n > 0 ? QStringLiteral("FS%1").arg(n) : from.mid(6);
    }
    const QString codeField = PartnerCodeEdit->DataField();
    const QString code = PartnerCodeEdit->Text();
    const bool serial = !SerialField.isEmpty() && !code.isEmpty();
    if (serial) {
        // The filter acts on the header table itself, so it also limits the DenLoc call that
        // follows and stays on until restoreAfterSearchList removes it.
        HTable->SetFilter(codeField + QLatin1Char('=') + util::filterQuoted(code));
        HTable->SetFiltered(true);
    }
    const QString codeTitle = codeField == QLatin1String("SCD")   ? QStringLiteral("仕先ｺｰﾄﾞ")
                              : codeField == QLatin1String("GCD") ? QStringLiteral("外注ｺｰﾄﾞ")
                                                                  : QStringLiteral("得先ｺｰﾄﾞ");
    columns = {{codeTitle, 70, codeField},
               {QStringLiteral("名称"), 150, QStringLiteral("TNA")},
               {serial ? QStringLiteral("得伝No") : QStringLiteral("伝No"), 70, serial ? SerialField : QStringLiteral("DNO")},
               {SearchDateLabel->Caption(), 80, QStringLiteral("DTE")}};
    // The partner's serial does not replace the slip's own number: a slip without a serial
    // is still found by its number.
    if (serial)
        columns.insert(columns.begin() + 3, {QStringLiteral("伝No"), 70, QStringLiteral("DNO")});
    if (orderColumn)
        columns.emplace_back(QStringLiteral("受注No"), 70, QStringLiteral("JNO"));
    if (hnoColumn)
        columns.emplace_back(QStringLiteral("発注No"), 70, QStringLiteral("HNO"));
    if (tab == 0)
        columns.emplace_back(QStringLiteral("完"), 18, QStringLiteral("KNS"));
    // The ship-to column appears only if the tab's box exists, is visible and is bound to NCD, and
    // the button that supplies the title exists. Tab 3 passes null for both and gets no column.
    const auto deliveryPlace = [this](const char *edit, TSpeedButton *button) {
        auto *box = edit ? findChild<TDBEdit *>(QString::fromLatin1(edit)) : nullptr;
        return box && box->DataField() == QLatin1String("NCD") && box->Visible() && button;
    };
    TSpeedButton *placeButton = tab == 0   ? SpeedButton6
                                : tab == 1 ? SpeedButton23
                                : tab == 2 ? findChild<TSpeedButton *>(QStringLiteral("SpeedButton70"))
                                           : nullptr;
    const char *placeEdit = tab == 0 ? "DBEdit4" : tab == 1 ? "DBEdit30" : tab == 2 ? "DBEdit76" : nullptr;
    if (deliveryPlace(placeEdit, placeButton))
        columns.emplace_back(placeButton->Caption(), 150, QStringLiteral("NNA"));
    SelInp->Configure(source, columns);
}

// The filter has to go before the Locate, so that the slip is looked for among all headers and not
// just one partner's. Runs after a normal close and after an exception alike.
void TInpFrm::restoreAfterSearchList(double did)
{
    HTable->SetFiltered(false);
    HTable->SetFilter(QString());
    HTable->Locate(QStringLiteral("DID"), did);
    SerialField.clear();
    SelInp->EndSearchList();
}

void TInpFrm::SpeedButton4Click(QObject *)
{
    if (!HTable || !HTable->Active() || HTable->IsEmpty())
        return;
    leaveLineGrid();
    SelInp->BeginSearchList();
    // Remembered before the filter can move the table off the slip, so that a failure while the
    // list is being prepared or shown leads back to it.
    double did = HTable->FieldByName(QStringLiteral("DID"))->AsFloat();
    try {
        configureSearchList();
        // Has to follow configureSearchList: the number box is read as the partner's serial only
        // once SerialField and the filter are set.
        DenLoc();
        SelInp->ShowModal();
        // The list shows HTable itself, so the record it stands on after closing is the choice.
        // The dialog's result is not consulted.
        did = HTable->FieldByName(QStringLiteral("DID"))->AsFloat();
    } catch (...) {
        restoreAfterSearchList(did);
        DispH();
        throw;
    }
    restoreAfterSearchList(did);
    DispH();
}
