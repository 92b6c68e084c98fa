/*
 * Builds journal lines from one partner's ledger rows and writes the lines of a run to disk.
 * journalLines() picks the rows and works out amounts, and an EntryWriter turns each pick into one
 * or two fixed-width lines, looking up the account pair through the side's readPair. A value that
 * doesn't fit raises JournalError before that partner's lines are returned. JournalWriter holds
 * lines in memory through add(), and the disk is touched in finish(), so finish() belongs after
 * the last partner has been converted.
 */
#include "closing/JournalFile.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/WindowsPath.h"
#include "platform/text/Format.h"
#include "platform/text/Sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace zev::closing {

// The text is kept as UTF-8 in the runtime_error, which is what message() decodes; the two
// conversions must stay a pair or the Japanese text is garbled.
JournalError::JournalError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

// Counted in encoded bytes, not characters: in code page 932 a full-width character takes two, so
// 20 of them fill the field.
constexpr int kDescriptionBytes = 40;

QString readSeiFrmPair(const QString &key, const QString &def)
{
    return ini::IniFile(QStringLiteral("Q7SeiFrm.ini")).ReadString(QString::fromUtf8(kJournalSection), key, def);
}

QString blanks(int width)
{
    return QString(width, QLatin1Char(' '));
}

// One line's 21 fields; the empty ones are blanks of their width.
struct Line {
    // taxLine() clears this, which leaves the first field blank on the tax line; that line must
    // therefore stay directly behind the slip line it completes.
    bool first = true;
    QString date;
    QString debitAccount, debitSub, debitAmount, creditAccount, creditSub, creditAmount;
    bool taxMarks = false;
    QString description;

    // The 20 fields before the description are 88 bytes wide and 20 commas follow them, which
    // makes the 108 bytes. Adding or resizing a field moves everything after it.
    QByteArray bytes() const
    {
        // Pads only when the value is empty. Anything else is taken as it stands, so it must
        // arrive at full width, as number() delivers it.
        const auto or_ = [](const QString &v, int width) { return v.isEmpty() ? blanks(width) : v; };
        const QString mark = taxMarks ? QStringLiteral("1") : QStringLiteral(" ");
        const QStringList fields{first ? QStringLiteral("*") : QStringLiteral(" "),
                                 blanks(1),
                                 date,
                                 blanks(6),
                                 blanks(4),
                                 or_(debitAccount, 4),
                                 or_(debitSub, 4),
                                 or_(debitAmount, 11),
                                 blanks(10),
                                 mark,
                                 blanks(2),
                                 blanks(1),
                                 blanks(4),
                                 or_(creditAccount, 4),
                                 or_(creditSub, 4),
                                 or_(creditAmount, 11),
                                 blanks(10),
                                 mark,
                                 blanks(2),
                                 blanks(1),
                                 sjis::leftBytes(description, kDescriptionBytes)};
        return sjis::encode(fields.join(QLatin1Char(',')));
    }
};

// Formats the entries of one partner, naming it in every error.
class EntryWriter {
public:
    EntryWriter(const JournalSide &side, const JournalStyle &style, const JournalPartner &partner)
        : side_(side), style_(style), partner_(partner)
    {
        // Formatted once, for all lines of the partner. A sub-account that isn't a number, or is
        // longer than 4 digits, throws here, even for a ledger that would give no lines. Blank
        // input leaves the string empty, which bytes() turns into blanks.
        partnerSub_ = partner.subAccount.trimmed().isEmpty()
                          ? QString()
                          : number(readNumber(partner.subAccount.trimmed(), QStringLiteral("相手先補助科目ｺｰﾄﾞ")),
                                   4, QStringLiteral("相手先補助科目"));
    }

    QList<QByteArray> lines;

    // A slip or period entry of amount k and tax t on the key's pair, with its tax line.
    void slipEntry(const QDate &date, const QString &key, double k, double t, bool partnerSub,
                   const QString &text, const QString &taxKey)
    {
        // The key picks the slip's account pair; taxKey is looked up separately, and only when a
        // tax line is written.
        const auto [debit, credit] = pair(key);
        Line l;
        l.date = dateText(date);
        l.debitAccount = number(debit, 4, QStringLiteral("借方科目"));
        l.creditAccount = number(credit, 4, QStringLiteral("貸方科目"));
        if (partnerSub)
            (side_.partnerOnDebit ? l.debitSub : l.creditSub) = partnerSub_;
        // With k = 1000 and t = 100: division 0 books 1100 on both sides, division 1 books 1000 on
        // both and the tax appears nowhere, division 2 books 1100 on the partner's side and 1000
        // on the other, where the tax line adds the missing 100. Debit and credit totals agree in
        // each case.
        const double withTax = style_.taxDivision == 1 ? k : k + t;
        const double otherSide = style_.taxDivision == 0 ? k + t : k;
        setAmounts(l, side_.partnerOnDebit ? withTax : otherSide, side_.partnerOnDebit ? otherSide : withTax);
        l.taxMarks = style_.taxDivision == 0;
        l.description = text;
        lines.push_back(l.bytes());
        // Must come after the slip line has been appended. A negative tax, as on a return, also
        // gets its line, with its sign.
        if (style_.taxDivision == 2 && t != 0)
            taxLine(taxKey, t);
    }

    // A receipt or payment: kind code, bank, amount; a negative amount is booked the other way.
    void moneyEntry(const JournalRow &row)
    {
        const QString code = row.hcd.trimmed();
        // A row without a code passes only on a side that allows it. It then counts as kind 0,
        // which is outside 1 to 9, and its key is the bare prefix, for example "S".
        const bool withoutCode = code.isEmpty() && side_.emptyMoneyKindIsOther;
        if (code.isEmpty() && !withoutCode)
            fail(QStringLiteral("金種ｺｰﾄﾞのない行 (%1) があります。明細条件の「%2」をチェックして元帳を表示し直して下さい。")
                     .arg(row.nam.trimmed(), side_.moneyLinesSwitch));
        bool ok = withoutCode;
        const int kind = withoutCode ? 0 : code.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("金種ｺｰﾄﾞ \"%1\" が数字ではありません。").arg(code));
        // Kinds 1 to 9 build the key from the parsed number, so "03" and "3" both read "U3". Other
        // codes are used as written: "12" reads "U12" and passes otherMoneyKind to the side's
        // reader.
        const bool listed = kind >= 1 && kind <= 9;
        const QString key = side_.keyPrefix + (listed ? QString::number(kind) : code);
        auto [debit, credit] = pair(key, !listed);
        QString moneySub;
        // Kinds 3, 4, 7 and those outside 1 to 9 carry the bank number as sub-account, if there is
        // one; kind 6 carries the partner's own. The remaining kinds leave it blank.
        if (kind == 3 || kind == 4 || kind == 7 || !listed) {
            if (row.mid > 0)
                moneySub = number(row.mid, 4, QStringLiteral("銀行ｺｰﾄﾞ"));
        } else if (kind == 6) {
            moneySub = partnerSub_;
        }
        // Money entries carry the partner on the side opposite to its slip entries.
        QString debitSub = side_.partnerOnDebit ? moneySub : partnerSub_;
        QString creditSub = side_.partnerOnDebit ? partnerSub_ : moneySub;
        // Accounts and sub-accounts have to be swapped together, or a bank number would end up
        // beside the partner's account.
        if (row.du2 < 0) { // a refund or correction keeps its meaning: booked the other way round
            std::swap(debit, credit);
            std::swap(debitSub, creditSub);
        }
        Line l;
        l.date = dateText(row.date.isValid() ? row.date : partner_.invoiceDate);
        l.debitAccount = number(debit, 4, QStringLiteral("借方科目"));
        l.debitSub = debitSub;
        l.creditAccount = number(credit, 4, QStringLiteral("貸方科目"));
        l.creditSub = creditSub;
        // The swap above already expresses the sign, so the amount is written positive: -500 on
        // the pair "100,135" becomes debit 135, credit 100, 500 on both sides.
        const double amount = std::fabs(row.du2);
        setAmounts(l, amount, amount);
        l.description = description(side_.moneyText + u'(' + row.nam + u')');
        lines.push_back(l.bytes());
    }

    QString description(const QString &content) const
    {
        return style_.descriptionStyle == 1 ? content : partner_.name;
    }

    // The text tells the user that no file was written. That holds as long as the caller runs
    // finish() only after journalLines() has succeeded for every partner of the run.
    [[noreturn]] void fail(const QString &what) const
    {
        throw JournalError(QStringLiteral("仕訳ﾃﾞｰﾀを転送できません。\n%1 %2 %3\n%4\nﾌｧｲﾙは書き込まれていません。")
                               .arg(side_.partyWord, partner_.code, partner_.name, what));
    }

private:
    void taxLine(const QString &key, double t)
    {
        // Only one half of the pair is used: of "0,336" the billing side takes the credit 336, of
        // "176,0" the payments side takes the debit 176. The unused half must still be a number,
        // as pair() checks both.
        const auto [debit, credit] = pair(key);
        Line l;
        l.first = false;
        l.date = dateText(partner_.invoiceDate);
        // The tax goes on the side without the partner, on that side's account of the key.
        if (side_.partnerOnDebit) {
            l.creditAccount = number(credit, 4, QStringLiteral("貸方科目"));
            l.creditAmount = number(t, 11, QStringLiteral("貸方金額"));
        } else {
            l.debitAccount = number(debit, 4, QStringLiteral("借方科目"));
            l.debitAmount = number(t, 11, QStringLiteral("借方金額"));
        }
        l.description = blanks(kDescriptionBytes);
        lines.push_back(l.bytes());
    }

    void setAmounts(Line &l, double debit, double credit) const
    {
        l.debitAmount = number(debit, 11, QStringLiteral("借方金額"));
        l.creditAmount = number(credit, 11, QStringLiteral("貸方金額"));
    }

    QString dateText(const QDate &d) const
    {
        // Both patterns give six characters. bytes() neither pads nor cuts the date, so another
        // pattern must keep that width.
        return text::FormatDateTime(style_.dateStyle == 1 ? QStringLiteral("eemmdd") : QStringLiteral("yymmdd"),
                                    dateToDateTime(d));
    }

    // The key's pair split at its last comma: (debit, credit).
    std::pair<double, double> pair(const QString &key, bool otherMoneyKind = false) const
    {
        // A key without a default of its own falls back to otherDefault. The default is handed to
        // the reader, whose answer is then parsed the same way whether it was set or defaulted.
        const auto d = side_.defaults.find(key);
        const QString def = d != side_.defaults.end() ? d->second : side_.otherDefault;
        const QString value = side_.readPair(key, def, otherMoneyKind);
        // "100,135" gives debit 100 and credit 135. With no comma both flags stay false and the
        // value is refused; with a second comma the left part still contains one and doesn't
        // convert.
        const qsizetype comma = value.lastIndexOf(u',');
        bool ok1 = false, ok2 = false;
        const double debit = comma < 0 ? 0 : value.left(comma).trimmed().toDouble(&ok1);
        const double credit = comma < 0 ? 0 : value.mid(comma + 1).trimmed().toDouble(&ok2);
        if (!ok1 || !ok2)
            fail(QStringLiteral("設定「%1」の \"%2\" は、科目ｺｰﾄﾞ2つをｶﾝﾏで区切った値ではありません。").arg(key, value));
        return {debit, credit};
    }

    double readNumber(const QString &text, const QString &what) const
    {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("%1 \"%2\" が数字ではありません。").arg(what, text));
        return v;
    }

    QString number(double value, int width, const QString &field) const
    {
        // arg() replaces the %1 inside "%%1.0f", so width 4 gives the format "%4.0f":
        // right-aligned, no decimals.
        const QString s = text::Format(QStringLiteral("%%1.0f").arg(width), value);
        // The format's width is only a minimum, so a longer number grows past it and is caught
        // here instead of shifting the columns: 12345 in a 4-digit field fails. A minus sign takes
        // one place, leaving 10 digits in an amount field.
        if (s.size() > width)
            fail(QStringLiteral("%1 の値 %2 が %3 桁に収まりません。").arg(field, s.trimmed()).arg(width));
        return s;
    }

    // Held by reference: side, style and partner must outlive the writer, as they do inside
    // journalLines().
    const JournalSide &side_;
    const JournalStyle &style_;
    const JournalPartner &partner_;
    QString partnerSub_;
};

QString monthText(const QDate &d)
{
    return QString::number(d.month()) + QStringLiteral("月分");
}

} // namespace

JournalSide billingJournalSide()
{
    JournalSide s;
    s.keyPrefix = QStringLiteral("U");
    s.readPair = [](const QString &key, const QString &def, bool) { return readSeiFrmPair(key, def); };
    // Each pair is "debit,credit". The tax keys 40, 41 and 49 have 0 on the debit side because
    // taxLine() reads only the credit half when the partner is on the debit side.
    s.defaults = {{"U1", "100,135"}, {"U2", "100,135"}, {"U3", "111,135"}, {"U4", "110,135"}, {"U5", "130,135"},
                  {"U6", "310,135"}, {"U7", "111,135"}, {"U8", "520,135"}, {"U9", "520,135"}, {"U60", "100,500"},
                  {"U61", "135,500"}, {"U69", "135,500"}, {"U40", "0,336"},   {"U41", "0,336"},   {"U49", "0,336"}};
    s.otherDefault = QStringLiteral("100,135");
    s.partnerOnDebit = true;
    s.partyWord = QStringLiteral("得意先");
    s.periodText = QStringLiteral("掛販売");
    s.creditText = QStringLiteral("掛販売");
    s.cashText = QStringLiteral("現金販売");
    s.moneyText = QStringLiteral("売掛金回収");
    s.discountLabel = QStringLiteral("※※ 請求値引 ※※");
    s.discountText = QStringLiteral("請求値引");
    s.moneyLinesSwitch = QStringLiteral("入金明細");
    s.periodWithoutCash = true;
    return s;
}

// Mirrors the billing side with debit and credit exchanged. discountLabel and discountText stay
// empty, so the first period tax row counts as the tax whatever its label, and no separate
// discount entry is made.
JournalSide paymentJournalSide()
{
    JournalSide s;
    s.keyPrefix = QStringLiteral("S");
    s.readPair = [](const QString &key, const QString &def, bool otherMoneyKind) {
        if (otherMoneyKind)
            return ini::IniFile(QStringLiteral("Q7SihFrm.ini"))
                .ReadString(QString::fromUtf8(kJournalSection), key, def);
        return readSeiFrmPair(key, def);
    };
    s.defaults = {{"S1", "310,100"}, {"S2", "310,100"}, {"S3", "310,111"}, {"S4", "310,110"}, {"S5", "310,300"},
                  {"S6", "310,135"}, {"S7", "310,111"}, {"S8", "310,612"}, {"S9", "310,612"}, {"S60", "604,100"},
                  {"S61", "604,310"}, {"S69", "604,310"}, {"S40", "176,0"},   {"S41", "176,0"},   {"S49", "176,0"}};
    s.otherDefault = QStringLiteral("310,100");
    s.partnerOnDebit = false;
    s.partyWord = QStringLiteral("仕入先");
    s.periodText = QStringLiteral("買掛仕入");
    s.creditText = QStringLiteral("買掛仕入");
    s.cashText = QStringLiteral("現金仕入");
    s.moneyText = QStringLiteral("買掛金支払");
    s.moneyLinesSwitch = QStringLiteral("出金明細");
    s.periodWithoutCash = true;
    s.emptyMoneyKindIsOther = true;
    return s;
}

// The rows must come in ledger order: a slip's tax is looked for in the row just before its total,
// and the period's discount and tax in the rows just after the period total.
QList<QByteArray> journalLines(const JournalSide &side, const JournalStyle &style, const JournalPartner &partner,
                               const std::vector<JournalRow> &rows)
{
    EntryWriter w(side, style, partner);
    const QString &p = side.keyPrefix;
    // Gives 0 past the end, so looking ahead from the last row needs no bounds check; 0 matches
    // none of the row kinds tested with it.
    const auto kindAt = [&rows](size_t i) { return i < rows.size() ? rows[i].kind : 0; };
    // The slip-total rows of credit, return and discount slips (sales classes 1 to 3).
    const auto creditTotal = [](int kind) { return kind >= kCreditTotalRow && kind <= kCreditTotalRow + 2; };
    // The tax of a slip stands in the row before its total (its kind 20 below the total's);
    // the total holds it already.
    const auto taxBefore = [&](size_t i) {
        // A total of kind 61 expects its tax as kind 41, 62 as 42, 60 as 40. If another kind
        // stands there, the slip has no tax row and counts as untaxed.
        return i > 0 && kindAt(i - 1) == rows[i].kind - (kCashTotalRow - kCashTaxRow) ? rows[i - 1].kin : 0.0;
    };
    const auto slipEntries = [&](const std::function<bool(int)> &isTotal, const QString &key, const QString &taxKey,
                                 bool partnerSub, const QString &content) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!isTotal(rows[i].kind))
                continue;
            // A total of 1100 after a tax row of 100 is booked as amount 1000 and tax 100; passing
            // 1100 on would count the tax twice.
            const double t = taxBefore(i);
            w.slipEntry(rows[i].date, key, rows[i].kin - t, t, partnerSub, w.description(content), taxKey);
        }
    };
    const auto periodDescription = [&](const QString &what) {
        return style.descriptionStyle == 1 ? monthText(partner.invoiceDate) + u' ' + what
                                           : partner.name + u' ' + monthText(partner.invoiceDate);
    };

    if (partner.taxClass == 2) {
        // The period's sales, the invoice discount among the rows after it, and its tax.
        for (size_t i = 0; i < rows.size(); ++i) {
            // Only the first period total is booked, since the loop ends after it. A ledger
            // without such a row gives no period entry.
            if (rows[i].kind != kPeriodTotalRow)
                continue;
            double k = rows[i].kin, discount = 0, t = 0;
            bool taxSeen = false;
            // Stops at the first row of another kind. The discount is known by its label; of the
            // other rows the first is the tax and later ones are ignored.
            for (size_t j = i + 1; kindAt(j) == kPeriodTaxRow; ++j) {
                if (!side.discountLabel.isEmpty() && rows[j].nam.trimmed() == side.discountLabel) {
                    discount = rows[j].kin;
                } else if (!taxSeen) {
                    t = rows[j].kin;
                    taxSeen = true;
                }
            }
            if (side.periodWithoutCash) {
                double exempt = 0; // of the credit slips (classes 1 to 3; 0 is cash)
                for (size_t c = 0; c < rows.size(); ++c) {
                    // Cash slips leave the period sales without their tax: a cash total of 1100
                    // with 100 tax lowers k by 1000. All rows are searched, not just those before
                    // the period total.
                    if (rows[c].kind == kCashTotalRow)
                        k -= rows[c].kin - taxBefore(c);
                    else if (rows[c].taxExempt && rows[c].kind >= 1 && rows[c].kind <= 3)
                        exempt += rows[c].kin;
                }
                if (partner.invoiceOf) {
                    // The credit slips as their invoice gives them: the discount shared between
                    // the taxable and exempt parts, the tax on the taxable part after its share.
                    const JournalPartner::InvoiceFigures f = partner.invoiceOf(k, 0, exempt);
                    // All three figures are replaced together, so that the tax belongs to the same
                    // sales and discount. The slip tax was passed as 0 because this tax class is
                    // taxed on the period.
                    k = f.sales;
                    discount = f.discount;
                    t = f.tax;
                }
            }
            // The discount is added, so it has to carry its minus sign: sales 10000, discount -500
            // and tax 950 are booked as 9500 plus 950.
            w.slipEntry(partner.invoiceDate, p + QStringLiteral("69"), k + discount, t, true,
                        periodDescription(side.periodText), p + QStringLiteral("49"));
            break;
        }
    } else {
        // Every credit slip, returns and discounts with their negative sign.
        slipEntries(creditTotal, p + QStringLiteral("61"), p + QStringLiteral("41"), true, side.creditText);
        // The invoice's discount (and the tax it takes off) as an entry of its own, so that the
        // entries add up to what the invoice says.
        if (partner.invoiceOf && !side.discountText.isEmpty()) {
            // Summed by the same rule slipEntries() books by, so the difference below is exactly
            // what the slip entries lack.
            double sales = 0, slipTax = 0, exempt = 0;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].taxExempt && rows[i].kind >= 1 && rows[i].kind <= 3)
                    exempt += rows[i].kin;
                if (!creditTotal(rows[i].kind))
                    continue;
                const double t = taxBefore(i);
                sales += rows[i].kin - t;
                slipTax += t;
            }
            const JournalPartner::InvoiceFigures f = partner.invoiceOf(sales, slipTax, exempt);
            // Slips of 10000 with 1000 tax against an invoice of 10000, discount -500 and tax 950
            // give k = -500 and t = -50.
            const double k = f.sales - sales + f.discount, t = f.tax - slipTax;
            // Amounts are printed in whole units, so a smaller difference would only produce an
            // entry of zeros.
            if (std::fabs(k) >= 0.5 || std::fabs(t) >= 0.5)
                w.slipEntry(partner.invoiceDate, p + QStringLiteral("69"), k, t, true,
                            periodDescription(side.discountText), p + QStringLiteral("49"));
        }
    }
    // Runs for every tax class, which is why the period entry may leave cash slips out. They carry
    // no partner sub-account.
    slipEntries([](int kind) { return kind == kCashTotalRow; }, p + QStringLiteral("60"), p + QStringLiteral("40"),
                false, side.cashText);
    for (const JournalRow &r : rows)
        if (r.kind == kMoneyRow)
            w.moneyEntry(r);
    return w.lines;
}

JournalWriter::JournalWriter(const QString &folderText, const QString &fileName, bool append)
    : localPath_(sys::localPath(folderText + u'\\' + fileName)), append_(append)
{
    // The file the clerk finds on this computer, however the settings wrote its folder.
    shownPath_ = QDir::toNativeSeparators(localPath_);
    // Checked at construction, so that a missing file is reported before any ledger is converted.
    // shownPath_ must be set by then, as the message uses it.
    if (append_ && !QFileInfo(localPath_).isFile())
        throw JournalError(QStringLiteral("追加するﾌｧｲﾙがありません。\n%1\nﾌｧｲﾙは書き込まれていません。").arg(shownPath_));
}

void JournalWriter::add(const QList<QByteArray> &lines)
{
    // The line end is added here because journalLines() returns lines without one.
    for (const QByteArray &l : lines) {
        pending_ += l;
        pending_ += "\r\n";
    }
}

void JournalWriter::finish()
{
    // Builds the exception and leaves the throw to the caller, so the error string is read at the
    // point of failure.
    const auto failed = [this](const QString &why) {
        return JournalError(QStringLiteral("仕訳ﾌｧｲﾙを書き込めません。\n%1\n%2").arg(shownPath_, why));
    };
    // Leaving by an exception before commit() discards the temporary file.
    QSaveFile out(localPath_);
    if (!out.open(QIODevice::WriteOnly))
        throw failed(out.errorString());
    if (append_) {
        // The old file can be read while the new one is being written, because its name is taken
        // over only at commit(). The block closes it before that; on Windows an open handle can
        // block the replacement.
        QFile old(localPath_);
        if (!old.open(QIODevice::ReadOnly))
            throw JournalError(
                QStringLiteral("追加するﾌｧｲﾙがありません。\n%1\nﾌｧｲﾙは書き込まれていません。").arg(shownPath_));
        // Starting with a line feed keeps an empty old file from getting a blank first line.
        char last = '\n';
        while (!old.atEnd()) {
            const QByteArray chunk = old.read(1 << 20);
            if (chunk.isEmpty())
                break;
            last = chunk.back();
            out.write(chunk);
        }
        if (last != '\n') // the old lines each keep their line end
            out.write("\r\n");
    }
    out.write(pending_);
    // Also reports writes that failed earlier, which is why the results of write() aren't tested
    // one by one.
    if (!out.commit())
        throw failed(out.errorString());
    // Cleared only on success, so the lines survive a failed attempt and finish() can be called
    // again. After a success, without append, another call would replace the file with only what
    // was added since.
    pending_.clear();
}

} // namespace zev::closing
