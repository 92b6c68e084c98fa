// The deletion page: old slips of one kind (or all four) up to a month end, and the hidden
// panel that converts product codes through the slip lines and the product file.
#include "core/UOthFrm.h"

#include "platform/ui/Events.h"
#include "core/UMenFrm.h"
#include "core/util/Func.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UButton.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UListBox.h"
#include "platform/ui/UMemo.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/UProgressBar.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/UStringGrid.h"

#include <QSet>

#include <memory>
#include <vector>

using namespace zev;

namespace {


// The line files the conversion runs through, then the product file, in this order.
const QStringList kConversionFiles = {QStringLiteral("q72jdmdt.DB"), QStringLiteral("q72udmdt.DB"),
                                      QStringLiteral("q72sdmdt.DB"), QStringLiteral("q72ssmdt.DB"),
                                      QStringLiteral("q71shndt.DB")};

// Gives an empty name while the menu form or its session is absent. The deletion tables and the
// conversion tables all take their session from here, which keeps the tables of one transaction in
// the same session.
QString sessionName()
{
    return MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString();
}

} // namespace

// Builds the page in two halves: the deletion controls on the left and Panel17 with the code
// conversion on the right. ListBox1 stays without entries here, since BuildMonthList fills it.
void TOthFrm::buildDeletionPage()
{
    QWidget *page = OthDel;
    Panel16 = new ui::TPanel(page, QStringLiteral("Panel16"));
    Panel16->SetCaption(QStringLiteral("削除対象期間"));
    Panel16->SetBounds(8, 8, 220, 24);
    ListBox1 = new ui::TListBox(page, QStringLiteral("ListBox1"));
    ListBox1->SetBounds(8, 36, 220, 330);
    RadioGroup1 = new ui::TRadioGroup(page, QStringLiteral("RadioGroup1"), QStringLiteral("削除対象ﾃﾞｰﾀ"));
    RadioGroup1->SetBounds(240, 8, 180, 170);
    // The order of these captions is a contract: SpeedButton10Click switches on the item index, so
    // 0 to 3 must stay the four slip kinds and 4 the run over all of them.
    RadioGroup1->SetItems({QStringLiteral("受注伝票"), QStringLiteral("売上伝票"), QStringLiteral("仕入伝票"),
                           QStringLiteral("生産伝票"), QStringLiteral("全　　部")});
    RadioGroup1->SetItemIndex(0);
    Memo1 = new ui::TMemo(page, QStringLiteral("Memo1"));
    Memo1->SetBounds(240, 186, 180, 80);
    Memo1->SetReadOnly(true);
    Memo1->SetLines({QString(), QStringLiteral("　削除すると元へ"), QStringLiteral("　戻せないので注意"), QStringLiteral("！")});
    SpeedButton10 = new ui::TSpeedButton(page, QStringLiteral("SpeedButton10"), QStringLiteral("削除開始"));
    SpeedButton10->SetBounds(240, 274, 180, 40);
    SpeedButton10->OnClick = [this](QObject *) { SpeedButton10Click(); };
    ProgressBar3 = new ui::TProgressBar(page, QStringLiteral("ProgressBar3"));
    ProgressBar3->SetBounds(8, 374, 412, 20);

    Panel17 = new ui::TPanel(page, QStringLiteral("Panel17"));
    Panel17->SetCaption(QString());
    Panel17->SetBounds(430, 8, 350, 470);
    auto *title = new ui::TLabel(Panel17, QStringLiteral("Label15"), QStringLiteral("商品ｺｰﾄﾞ一括変換"));
    title->SetBounds(8, 4, 330, 20);
    Memo2 = new ui::TMemo(Panel17, QStringLiteral("Memo2"));
    Memo2->SetBounds(8, 26, 334, 44);
    Memo2->SetReadOnly(true);
    Memo2->SetLines({QStringLiteral("下のｸﾞﾘｯﾄﾞに変更するｺｰﾄﾞを20まで指定できます"),
                     QStringLiteral("全ての伝票が一度に変換されますので注意して下さい！")});
    StringGrid1 = new ui::TStringGrid(Panel17, QStringLiteral("StringGrid1"));
    StringGrid1->SetBounds(8, 74, 334, 300);
    StringGrid1->SetColCount(3);
    // One heading row plus 20 code rows. ShowConversionPanel and BitBtn1Click both loop over rows
    // 1 to 20, so a change of this count has to be made there as well.
    StringGrid1->SetRowCount(21);
    StringGrid1->SetFixedCols(1);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetColWidth(0, 50);
    StringGrid1->SetColWidth(1, 108);
    StringGrid1->SetColWidth(2, 114);
    StringGrid1->SetEditing(true);
    BitBtn1 = new ui::TBitBtn(Panel17, QStringLiteral("BitBtn1"), QStringLiteral("変換開始"));
    BitBtn1->SetBounds(8, 380, 120, 32);
    BitBtn1->OnClick = [this](QObject *) { BitBtn1Click(); };
    Label16 = new ui::TLabel(Panel17, QStringLiteral("Label16"), QStringLiteral("Table="));
    Label16->SetBounds(8, 418, 334, 20);
    ProgressBar4 = new ui::TProgressBar(Panel17, QStringLiteral("ProgressBar4"));
    ProgressBar4->SetBounds(8, 440, 334, 20);
    // The panel starts hidden and ShowConversionPanel toggles it.
    Panel17->Hide();
}

// Fills the list with 18 successive month ends, oldest first, starting 24 months before today.
// With today 2024/05/15 the first entry is 2022/05/31 and the last 2023/10/31, so the newest seven
// months cannot be chosen here.
void TOthFrm::BuildMonthList(const QDate &today)
{
    QDate monthEnd = Func::LastDayOfMonth(today.addMonths(-24));
    QStringList entries;
    for (int i = 0; i < 18; ++i) {
        // SpeedButton10Click reads the date back out of this text, so the brackets and the date
        // format must stay as they are or change in both places.
        entries << u'[' + monthEnd.toString(TOthFrm::DateFormat) + QStringLiteral("]まで削除");
        // The step goes through the first of the month, a day that exists in each month, and then
        // to that month's end. Stepping from a 31st would depend on how shorter months are
        // handled.
        monthEnd = Func::LastDayOfMonth(Func::NextMonthDate(Func::FirstDayOfMonth(monthEnd)));
    }
    ListBox1->SetItems(entries);
    ListBox1->SetItemIndex(0);
}

// Asks twice, the second time naming the date, and then runs one deletion or all four. Nothing is
// touched until both questions are answered with OK.
void TOthFrm::SpeedButton10Click()
{
    ui::Beep();
    if (ui::ConfirmOkCancel(QStringLiteral("本当に削除して良いですか？")) != ui::mrOk)
        return;
    const QString entry = ListBox1->item(std::max(0, ListBox1->ItemIndex()))->text();
    // Cuts out what stands between the brackets. In "[2022/05/31]" the closing bracket is at index
    // 11, so 10 characters are taken from index 1.
    const QString dateText = entry.mid(1, entry.lastIndexOf(u']') - 1);
    const QDate date = QDate::fromString(dateText, TOthFrm::DateFormat);
    if (!date.isValid())
        return;
    if (ui::ConfirmOkCancel(dateText + QStringLiteral("以前の伝票を削除します！")) != ui::mrOk)
        return;
    // One tally is shared by the whole run. DenDel adds to it when it exists, which lets the four
    // kinds of a full run end in one report with summed counts.
    tally_ = std::make_unique<DeletionTally>();
    switch (RadioGroup1->ItemIndex()) {
    case 0: JyutyuDel(true, date); break;
    case 1: UriageDel(true, date); break;
    case 2: SiireDel(true, date); break;
    case 3: SeisanDel(true, date); break;
    case 4:
        // The first three calls keep silent and the last one reports for all. A kind added here
        // must go before the final call, or its counts miss the message.
        JyutyuDel(false, date);
        UriageDel(false, date);
        SiireDel(false, date);
        SeisanDel(true, date);
        break;
    default: break;
    }
    tally_.reset();
}

void TOthFrm::JyutyuDel(bool showEnd, const QDate &date)
{
    DenDel(QStringLiteral("q72jdhdt.DB"), QStringLiteral("q72jdmdt.DB"), showEnd, date);
}

void TOthFrm::UriageDel(bool showEnd, const QDate &date)
{
    DenDel(QStringLiteral("q72udhdt.DB"), QStringLiteral("q72udmdt.DB"), showEnd, date);
}

void TOthFrm::SiireDel(bool showEnd, const QDate &date)
{
    DenDel(QStringLiteral("q72sdhdt.DB"), QStringLiteral("q72sdmdt.DB"), showEnd, date);
}

void TOthFrm::SeisanDel(bool showEnd, const QDate &date)
{
    DenDel(QStringLiteral("q72sshdt.DB"), QStringLiteral("q72ssmdt.DB"), showEnd, date);
}

// Deletes the slips of one header file and their lines up to the date. The lines are reached
// through a master link on DID, so TDelM shows those of the slip on which TDelH stands. Errors are
// kept in the tally instead of being thrown on to the caller.
void TOthFrm::DenDel(const QString &headerFile, const QString &lineFile, bool showEnd, const QDate &date)
{
    // A call made without a shared tally counts in a local one, so the code below can use the same
    // reference in both cases.
    std::unique_ptr<DeletionTally> own;
    if (!tally_)
        own = std::make_unique<DeletionTally>();
    DeletionTally &tally = tally_ ? *tally_ : *own;

    // After an error in an earlier kind of the same run nothing more is deleted.
    if (tally.error.isEmpty()) {
        // Both tables are closed before they get other file names, because the same two components
        // serve each slip kind and also HcdRep.
        TDelM->Close();
        TDelH->Close();
        TDelH->SetTableName(headerFile);
        TDelM->SetTableName(lineFile);
        TDelH->SetSessionName(sessionName());
        TDelM->SetSessionName(sessionName());
        TDelM->SetIndexName(QStringLiteral("DID"));
        TDelM->SetMasterSource(SDelH);
        TDelM->SetMasterFields(QStringLiteral("DID"));
        try {
            // Slips without a date are never "on or before" a date.
            TDelH->SetFilter(QStringLiteral("(DTE<>Null)and(DTE<='") + date.toString(TOthFrm::DateFormat) + QStringLiteral("')"));
            TDelH->SetFiltered(true);
            TDelH->Open();
            TDelM->Open();
            // The slip numbers are collected before the first deletion. Deleting while walking the
            // same table would shift the cursor and could pass over slips.
            std::vector<QVariant> slips;
            for (TDelH->First(); !TDelH->Eof(); TDelH->Next())
                slips.push_back(TDelH->FieldByName(QStringLiteral("DID"))->Value());
            ProgressBar3->SetMax(std::max<int>(1, int(slips.size())));
            ProgressBar3->SetPosition(0);
            // From the last slip back, each slip with its lines in one transaction.
            for (auto it = slips.rbegin(); it != slips.rend(); ++it) {
                ProgressBar3->StepBy(1);
                ui::ProcessMessages();
                // A slip that can no longer be found has gone since the list was made. It is
                // passed over and counts neither as deleted nor as skipped.
                if (!TDelH->Locate(QStringLiteral("DID"), *it))
                    continue;
                // Asked before the transaction begins, so a slip open elsewhere costs no rollback.
                // A lock met later, on a line for example, is caught below and counted in the same
                // way.
                if (TDelH->RecordLockedElsewhere()) {
                    ++tally.skipped;
                    continue;
                }
                db::TTransaction tx({TDelH, TDelM});
                try {
                    // The lines go before the header, since the link to TDelH selects them: once
                    // the header is deleted, the cursor stands on another slip. TDelM shrinks with
                    // each deletion until it is empty.
                    while (!TDelM->IsEmpty()) {
                        TDelM->Last();
                        TDelM->Delete();
                    }
                    TDelH->Delete();
                    tx.Commit();
                    ++tally.deleted;
                } catch (const db::ERecordLocked &) {
                    // A locked record undoes this slip alone, including lines already deleted, and
                    // the loop goes on with the next. Any other exception leaves the loop and ends
                    // the run.
                    tx.Rollback();
                    ++tally.skipped;
                }
            }
        } catch (const std::exception &e) {
            tally.error = QString::fromUtf8(e.what());
        }
        ProgressBar3->SetPosition(0);
        // The cleanup runs after an error too. Filter and master link are removed so that the next
        // user of these shared tables does not see a reduced set of records.
        TDelH->SetFiltered(false);
        TDelH->SetFilter(QString());
        TDelM->Close();
        TDelH->Close();
        TDelM->SetMasterSource(nullptr);
        TDelM->SetMasterFields(QString());
    }
    if (!showEnd)
        return;
    ui::Beep();
    // An error takes precedence over skipped slips. The message gives the number deleted so far
    // because each of those slips was committed on its own and stays deleted.
    if (!tally.error.isEmpty()) {
        ui::ShowError(QStringLiteral("削除中にｴﾗｰが発生しました!\n%1\n削除した伝票: %2 件").arg(tally.error).arg(tally.deleted));
    } else if (tally.skipped > 0) {
        ui::ShowMessage(QStringLiteral("削除が終了しました!\n他で使用中の伝票 %1 件は削除していません。").arg(tally.skipped));
    } else {
        ui::ShowMessage(QStringLiteral("削除が終了しました!"));
    }
    tally = DeletionTally{};
}

// Headings and row numbers are written at each call, while codes typed in columns 1 and 2 are left
// in place. SetCell takes the column first, then the row.
void TOthFrm::ShowConversionPanel()
{
    Panel17->SetVisible(!Panel17->Visible());
    StringGrid1->SetCell(1, 0, QStringLiteral("[元]商品ｺｰﾄﾞ"));
    StringGrid1->SetCell(2, 0, QStringLiteral("[新]商品ｺｰﾄﾞ"));
    for (int row = 1; row <= 20; ++row)
        StringGrid1->SetCell(0, row, QString::number(row));
    StringGrid1->SetFocus();
}

// Works in three stages: collect the filled rows, test them against the product codes in memory,
// then convert the five files. A collision ends the method before any file is changed.
void TOthFrm::BitBtn1Click()
{
    struct Row {
        int row;
        QString from, to;
    };
    std::vector<Row> rows;
    for (int r = 1; r <= 20; ++r) {
        const QString from = StringGrid1->Cell(1, r).trimmed(), to = StringGrid1->Cell(2, r).trimmed();
        // A row with just one of the two codes is ignored. The grid row number is kept because the
        // collision message names it.
        if (!from.isEmpty() && !to.isEmpty())
            rows.push_back({r, from, to});
    }
    QString error;
    try {
        // Before anything is written: the rows applied in order to the product codes must
        // not make two products share a code.
        db::TTable products(this);
        products.SetDatabaseName(QStringLiteral("ZEV"));
        products.SetSessionName(sessionName());
        products.SetTableName(QStringLiteral("q71shndt.DB"));
        products.Open();
        // This set plays the conversion through. With products A and B, the rows A→C, B→A pass, as
        // A is free by the second row; in the order B→A, A→C the first row collides.
        QSet<QString> present;
        for (products.First(); !products.Eof(); products.Next())
            present.insert(products.FieldByName(QStringLiteral("HCD"))->AsString());
        products.Close();
        QStringList collisions;
        for (const Row &r : rows) {
            // A code without a product cannot cause a collision, yet its row stays in the list and
            // is still applied to the slip lines.
            if (!present.contains(r.from) || r.from == r.to)
                continue;
            if (present.contains(r.to)) {
                collisions << QStringLiteral("%1行目 (%2→%3)").arg(r.row).arg(r.from, r.to);
                continue;
            }
            present.remove(r.from);
            present.insert(r.to);
        }
        if (!collisions.isEmpty()) {
            ui::Beep();
            ui::ShowError(QStringLiteral("新しい商品ｺｰﾄﾞが既にあります。変換しませんでした!\n") + collisions.join(u'\n'));
            return;
        }

        // The five files in one transaction: all converted or none. HcdRep's component works
        // on the same files in the same session, so its writes belong to it.
        std::vector<std::unique_ptr<db::TTable>> files;
        std::vector<db::TTable *> inTransaction;
        for (const QString &file : kConversionFiles) {
            auto t = std::make_unique<db::TTable>(this);
            t->SetDatabaseName(QStringLiteral("ZEV"));
            t->SetSessionName(sessionName());
            t->SetTableName(file);
            t->Open();
            inTransaction.push_back(t.get());
            files.push_back(std::move(t));
        }
        db::TTransaction tx(inTransaction);
        // Within each file the rows run in grid order, as in the test above, so they chain: A→B
        // followed by B→C turns A into C. Another order of rows would give results the test did
        // not cover.
        for (const QString &file : kConversionFiles)
            for (const Row &r : rows)
                HcdRep(file, r.from, r.to);
        tx.Commit();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    Label16->SetCaption(QStringLiteral("Table="));
    ProgressBar4->SetPosition(0);
    ui::Beep();
    if (error.isEmpty())
        ui::ShowMessage(QStringLiteral("変換が終了しました!"));
    else
        ui::ShowError(QStringLiteral("変換出来ませんでした。どのﾌｧｲﾙも変換前のままです。\n") + error);
}

// Borrows TDelM for one pass over one file. DenDel leaves the index DID set on it, so index and
// master link are cleared first; with the link in place just the lines of one slip would be seen.
void TOthFrm::HcdRep(const QString &file, const QString &oldCode, const QString &newCode)
{
    TDelM->Close();
    TDelM->SetMasterSource(nullptr);
    TDelM->SetMasterFields(QString());
    TDelM->SetIndexName(QString());
    TDelM->SetTableName(file);
    TDelM->SetSessionName(sessionName());
    TDelM->Open();
    try {
        replaceCode(*TDelM, file, oldCode, newCode);
    } catch (...) {
        // The table is closed before the exception goes on to BitBtn1Click, which turns it into
        // the message.
        TDelM->Close();
        throw;
    }
    TDelM->Close();
}

void TOthFrm::replaceCode(db::TTable &table, const QString &file, const QString &oldCode, const QString &newCode)
{
    Label16->SetCaption(QStringLiteral("Table=") + file + QStringLiteral("[ ") + oldCode + QStringLiteral("→") + newCode +
                        QStringLiteral(" ]"));
    ProgressBar4->SetMax(std::max(1, table.RecordCount()));
    ProgressBar4->SetPosition(0);
    ui::ProcessMessages();
    // The product file is keyed on the code: edit by locating, not by walking past moved keys.
    std::vector<db::TBookmark> found;
    // The field object belongs to the table, not to one record, so it reads and writes whichever
    // record is current, also after GotoBookmark.
    db::TField *code = table.FieldByName(QStringLiteral("HCD"));
    for (table.First(); !table.Eof(); table.Next()) {
        ProgressBar4->StepBy(1);
        if (code->AsString() == oldCode)
            found.push_back(table.GetBookmark());
    }
    // The second pass edits just the records noted in the first. A record given the new code here
    // is not examined again within this call.
    for (const db::TBookmark &b : found) {
        table.GotoBookmark(b);
        table.Edit();
        code->SetAsString(newCode);
        table.Post();
    }
    ProgressBar4->SetPosition(0);
}
