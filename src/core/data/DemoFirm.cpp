/*
 * Produces the records of a new firm and of a made-up demo firm as rows of field names and values.
 * The demo rows, units and money kinds go one by one to a RecordSink under their table file name,
 * while the two company functions return rows to the caller. DemoWriter builds partners and items
 * in memory first, then writes slips that refer to them, and writes the item masters after the
 * slips because stock is derived from the quantities moved. Its choices come from one seeded
 * generator, so the order and number of draws decide what the firm looks like.
 */
#include "core/data/DemoFirm.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <random>

namespace zev::data {

namespace {

// Layout-number fields of the own company, in the order of the print-number panel's list.
// Each document gets its own block of ten numbers, so the fixed offsets that printing adds
// for variants (+1, +2, + the carrier code) never reach the next document's number.
const char *const kFormNumberFields[] = {
    "InpUriFN", "InpSirFN", "InpSsnFN", "SeiGokFN", "SeiMeiFN", "SeiMotFN", "SeiIchFN", "SeiSnkFN",
    "SihGokFN", "SihMeiFN", "SihMotFN", "SihIchFN", "SihSskFN", "KanJtyFN", "KanUriFN", "KanSirFN",
    "KanUhkFN", "KanShkFN", "KanSsnFN", "ZakIchFN", "ZakNskFN", "TorTokFN", "TorShnFN", "MitDenFN",
    "MitIchFN", "AteOkrFN", "AteHgkFN", "AteHutFN", "AteLblFN", "KSeiGokFN", "KSeiMeiFN", "KSeiMotFN",
    "KSeiIchFN", "KSeiSnkFN", "KkrIchFN", "KkrLblFN", "KkyIchFN", "KkyLblFN", "DaiSykFN", "DaiMeiFN"};

// The first day of the new rate: 30 September 2019 is still taxed at 8, 1 October at 10. The same
// three values go into the new company record, so slips and company settings agree.
const QDate kTaxChange(2019, 10, 1);
constexpr double kOldRate = 8;
constexpr double kNewRate = 10;

// The literals must reach this as UTF-8, since that is how the bytes are read.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

QString code(const char *prefix, int n, int digits)
{
    // Pads with zeros to at least the given digits: prefix "T", 1 and 4 give "T0001". A longer
    // number is not cut, so 12345 gives "T12345" and codes stay unique but grow wider.
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
}

// Deterministic choices, so that every demo folder holds the same firm.
class Dice {
public:
    // The seed fixes the whole sequence. Adding, removing or moving a single draw changes every
    // later choice, so new demo data is best derived from a loop index, as several places below
    // do.
    explicit Dice(unsigned seed) : gen_(seed) {}
    // Both ends are included, and lo must not be above hi.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
    // Draws 1 to 100, so 30 is met by 1 to 30 and 0 never is. One draw is used up whatever the
    // answer.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // The list must not be empty: with no element the upper bound would be -1, below the lower
    // one.
    template <typename T>
    const T &pick(const std::vector<T> &v) { return v[size_t(between(0, int(v.size()) - 1))]; }

private:
    std::mt19937 gen_;
};

struct Name {
    QString kanji;
    QString kana; // reading in half-width katakana
};

const std::vector<Name> &familyNames()
{
    // Built on the first call and kept, so references into the list stay valid. Callers wrap their
    // index with the size, which lets the list be extended freely, though that changes which names
    // the demo firm gets.
    static const std::vector<Name> names = {
        {u("山田"), u("ﾔﾏﾀﾞ")},   {u("佐藤"), u("ｻﾄｳ")},     {u("鈴木"), u("ｽｽﾞｷ")},   {u("高橋"), u("ﾀｶﾊｼ")},
        {u("田中"), u("ﾀﾅｶ")},     {u("伊藤"), u("ｲﾄｳ")},     {u("渡辺"), u("ﾜﾀﾅﾍﾞ")},  {u("中村"), u("ﾅｶﾑﾗ")},
        {u("小林"), u("ｺﾊﾞﾔｼ")},   {u("加藤"), u("ｶﾄｳ")},     {u("吉田"), u("ﾖｼﾀﾞ")},   {u("山本"), u("ﾔﾏﾓﾄ")},
        {u("松本"), u("ﾏﾂﾓﾄ")},    {u("井上"), u("ｲﾉｳｴ")},    {u("木村"), u("ｷﾑﾗ")},    {u("林"), u("ﾊﾔｼ")},
        {u("清水"), u("ｼﾐｽﾞ")},    {u("山口"), u("ﾔﾏｸﾞﾁ")},   {u("森"), u("ﾓﾘ")},       {u("池田"), u("ｲｹﾀﾞ")},
        {u("橋本"), u("ﾊｼﾓﾄ")},    {u("石川"), u("ｲｼｶﾜ")},    {u("前田"), u("ﾏｴﾀﾞ")},   {u("藤田"), u("ﾌｼﾞﾀ")},
        {u("岡田"), u("ｵｶﾀﾞ")},    {u("後藤"), u("ｺﾞﾄｳ")},    {u("長谷川"), u("ﾊｾｶﾞﾜ")}, {u("村上"), u("ﾑﾗｶﾐ")},
    };
    return names;
}

const std::vector<Name> &givenNames()
{
    static const std::vector<Name> names = {
        {u("太郎"), u("ﾀﾛｳ")}, {u("花子"), u("ﾊﾅｺ")}, {u("一郎"), u("ｲﾁﾛｳ")}, {u("恵子"), u("ｹｲｺ")},
        {u("健"), u("ｹﾝ")},    {u("由美"), u("ﾕﾐ")},   {u("誠"), u("ﾏｺﾄ")},     {u("直子"), u("ﾅｵｺ")},
    };
    return names;
}

struct Place {
    QString prefecture;
    QString city;
    QString postcode;
    QString phone;
};

const std::vector<Place> &places()
{
    static const std::vector<Place> p = {
        {u("東京都"), u("千代田区神田"), "101-0041", "03"}, {u("東京都"), u("大田区蒲田"), "144-0052", "03"},
        {u("神奈川県"), u("横浜市港北区"), "222-0033", "045"}, {u("埼玉県"), u("さいたま市大宮区"), "330-0846", "048"},
        {u("千葉県"), u("船橋市本町"), "273-0005", "047"}, {u("大阪府"), u("大阪市中央区"), "541-0041", "06"},
        {u("愛知県"), u("名古屋市中区"), "460-0008", "052"}, {u("静岡県"), u("浜松市中央区"), "430-0933", "053"},
    };
    return p;
}

// A customer, subcontractor, supplier or delivery place, kept in memory after its master row is
// written because the slips copy its code, name, department and classes.
struct Partner {
    QString code;
    QString name;
    QString department;
    int closingDay = 99;
    int taxClass = 0;  // 0 per line, 1 per slip
    int slipClass = 1; // 0 cash, 1 credit
};

// A product or material. Its master row is written only at the end, so until then this is the
// single place where its figures are kept.
struct Item {
    QString code;
    QString name;
    QString spec;
    QString unit;
    QString classification;
    double cost = 0;
    double price = 0;
    double caseSize = 0; // pieces in a case ("IRI"); 0: sold loose
    bool exempt = false;
    // Quantity totals, zero at first and raised while the slips are written; emitItems turns them
    // into the stock figures.
    double received = 0;
    double shipped = 0;
    double produced = 0;
    double used = 0;
};

QString companyName(Dice &dice, const Name &family, int kind)
{
    // Takes two draws, the trade and then the form of the name, whichever form comes out. About 70
    // of 100 names carry the company form in front, the others a different form behind.
    static const char *const trades[] = {"商事", "工業", "産業", "物産", "製作所", "電機", "建設", "商店"};
    const QString trade = u(trades[(kind + dice.between(0, 7)) % 8]);
    return dice.chance(70) ? u("株式会社") + family.kanji + trade : family.kanji + trade + u("有限会社");
}

// Tax of an amount at a rate, rounded down (the demo partners round with mode 0, unit 0).
double taxOf(double amount, double rate) { return std::floor(amount * rate / 100.0 + 1e-9); }

double rateOn(const QDate &d) { return d < kTaxChange ? kOldRate : kNewRate; }

// Holds the state of one run: the partners and items built so far, the line id counters, and the
// credit sales and last prices gathered from the slips. A run appends to these lists and never
// clears them, so an object serves for one run only.
class DemoWriter {
public:
    DemoWriter(RecordSink &sink, const QDate &today, const DemoSize &size)
        : sink_(sink), today_(today), size_(size), dice_(20261214)
    {
    }

    DemoCounters run()
    {
        // The order matters. Partners take staff codes, slips take partners and items, emitItems
        // needs the quantities of all slips, and receipts needs the sales totals. Moving a step
        // that draws from the dice also changes the figures of those after it.
        codeLists();
        staff();
        partners();
        customerManagement();
        items();
        orders();
        sales();
        purchases();
        productions();
        estimates();
        emitItems(); // after the slips, which fix the stock figures
        receipts();
        return counters_;
    }

private:
    void add(const char *file, const DemoRow &row) { sink_.add(QString::fromLatin1(file), row); }

    QDate dayInYear()
    {
        // From today back to 364 days ago, so no slip is dated in the future.
        return today_.addDays(-dice_.between(0, 364));
    }

    void codeLists()
    {
        const char *const banks[] = {"みずほ銀行", "三菱UFJ銀行", "三井住友銀行", "りそな銀行", "横浜銀行"};
        // Bank codes run from 1 to 5; the receipts write codes of the same range, so a shorter
        // list here would leave receipts naming a bank that is not in it.
        for (int i = 0; i < 5; ++i)
            add("q70bnkdt.DB", {{"BKC", i + 1}, {"BKN", u(banks[i])}});
        const char *const bu1[] = {"文具", "事務機器", "電材", "工具", "消耗品", "梱包資材"};
        // Codes "01" to "06". The items take their classification from this range, and materials
        // use "06".
        for (int i = 0; i < 6; ++i)
            add("q70bu1dt.DB", {{"BUC", code("", i + 1, 2)}, {"BUN", u(bu1[i])}});
        const char *const bu2[] = {"国内", "輸入"};
        for (int i = 0; i < 2; ++i)
            add("q70bu2dt.DB", {{"BUC", code("", i + 1, 2)}, {"BUN", u(bu2[i])}});
        const char *const bu3[] = {"定番", "季節", "特注"};
        for (int i = 0; i < 3; ++i)
            add("q70bu3dt.DB", {{"BUC", code("", i + 1, 2)}, {"BUN", u(bu3[i])}});
        const char *const areas[] = {"東京", "神奈川", "埼玉", "千葉", "関西", "中部"};
        const int fees[] = {330, 440, 440, 440, 660, 660};
        for (int i = 0; i < 6; ++i)
            add("q71cbudt.DB", {{"CBC", code("", i + 1, 2)}, {"CBN", u(areas[i])}, {"FTR", fees[i]}});
        for (const char *t : {"毎度ありがとうございます。", "納期厳守でお願いします。", "返品不可",
                              "分納", "直送"})
            add("q71bikdt.db", {{"BIK", u(t)}});
        for (const char *t : {"通常納品", "見本", "追加注文", "修理", "代替品"})
            add("q71tekdt.db", {{"TEK", u(t)}});
    }

    void staff()
    {
        for (int i = 0; i < size_.staff; ++i) {
            // Family and given names step through lists of 28 and 8 entries, so a full name first
            // comes back after 56 people.
            const Name &f = familyNames()[size_t(i) % familyNames().size()];
            const Name &g = givenNames()[size_t(i) % givenNames().size()];
            DemoRow r{{"JTC", code("", i + 1, 3)}, {"JTN", f.kanji + u("　") + g.kanji}};
            // Twelve fields, MG01 to MG12, each a whole number of millions from 2 to 6.
            for (int m = 1; m <= 12; ++m)
                r.push_back({QStringLiteral("MG%1").arg(m, 2, 10, QLatin1Char('0')), 1000000.0 * dice_.between(2, 6)});
            add("q71jtndt.DB", r);
            // Remembered for the partner rows and slip headers, which name a staff member by this
            // code.
            staffCodes_.push_back(code("", i + 1, 3));
        }
    }

    DemoRow partnerRow(const QString &codeField, const Partner &p, const Name &family, int index)
    {
        // Place, contact and staff member follow from the index, while street numbers, building
        // and telephone numbers are drawn. The building takes a second draw only when there is
        // one, so the number of draws differs from partner to partner.
        const Place &pl = places()[size_t(index) % places().size()];
        const Name &contact = givenNames()[size_t(index) % givenNames().size()];
        const int area = int(size_t(index) % places().size()) < 4 ? int(size_t(index) % 4) + 1 : 5;
        // The two dates a year back lie before every slip, since slips reach back 364 days at
        // most; the amounts beside them are zero.
        return {{codeField, p.code},
                {"STCD", p.code},
                {"YMI", family.kana + u("ｼｮｳｼﾞ")},
                {"NAM", p.name},
                {"JIP", pl.postcode},
                {"DR1", pl.prefecture + pl.city + QString::number(dice_.between(1, 5)) + u("丁目")
                            + QString::number(dice_.between(1, 30)) + u("番")},
                {"DR2", dice_.chance(40) ? family.kanji + u("ビル") + QString::number(dice_.between(2, 9)) + u("F")
                                         : QString()},
                {"TEL", QStringLiteral("%1-%2-%3").arg(pl.phone).arg(dice_.between(1000, 9999)).arg(dice_.between(1000, 9999))},
                {"FAX", QStringLiteral("%1-%2-%3").arg(pl.phone).arg(dice_.between(1000, 9999)).arg(dice_.between(1000, 9999))},
                {"DHY", u("代表取締役")},
                {"DHS", family.kanji + u("　") + contact.kanji},
                {"BUS", p.department},
                {"TAN", family.kanji + u("様")},
                {"JTC", staffCodes_.empty() ? QString() : staffCodes_[size_t(index) % staffCodes_.size()]},
                {"SME", p.closingDay},
                {"HSR0", 0}, {"HSR1", 0}, {"HSR2", 0},
                {"SSU0", 0}, {"SSU1", 0}, {"SSU2", 0},
                {"ZKB", p.taxClass},
                {"UTN", 0},
                {"SKH", 0},
                {"DP4", p.slipClass},
                {"CBC", code("", area, 2)},
                {"SKD", today_.addYears(-1)},
                {"SKK", 0.0},
                {"SUD", today_.addYears(-1)},
                {"SUK", 0.0}};
    }

    void partners()
    {
        static const char *const departments[] = {"営業部", "購買部", "総務部", "工事部", "資材課"};
        // Fills one partner list and writes its master rows. The kind shifts the start in the
        // family names by seven, so the four lists begin at entries 0, 7, 14 and 21.
        auto make = [&](const char *file, const char *codeField, const char *prefix, int count, int kind,
                        std::vector<Partner> &out) {
            for (int i = 0; i < count; ++i) {
                const Name &family = familyNames()[size_t(i + kind * 7) % familyNames().size()];
                Partner p;
                p.code = code(prefix, i + 1, 4);
                p.name = companyName(dice_, family, kind + i);
                p.department = u(departments[size_t(i) % 5]);
                // The three settings follow different cycles so that their combinations occur:
                // index 0 closes on 20 and is taxed per line on credit, index 4 is taxed per slip,
                // index 7 is a cash partner.
                p.closingDay = (i % 3 == 0) ? 20 : 99;
                p.taxClass = (i % 5 == 4) ? 1 : 0;
                p.slipClass = (i % 8 == 7) ? 0 : 1;
                out.push_back(p);
                DemoRow row = partnerRow(QString::fromLatin1(codeField), p, family, i);
                // Every payee is paid by transfer: its bank, branch, account kind and number.
                if (&out == &subcontractors_ || &out == &suppliers_) {
                    // The same shift by seven as for the family name keeps the first supplier's
                    // account from being that of the first subcontractor.
                    const DemoRow account = payeeAccount(i + kind * 7);
                    row.insert(row.end(), account.begin(), account.end());
                }
                // Every project is built for one of the customers: the ledger names it.
                if (&out == &deliveryPlaces_ && !customers_.empty()) {
                    // The customer list is complete here, because delivery places are made last.
                    // The owner is taken in turn: place 0 belongs to customer 0, and the count
                    // starts again after the last customer.
                    const Partner &owner = customers_[size_t(i) % customers_.size()];
                    row.insert(row.end(), {{"KTCD", owner.code}, {"KTNA", owner.name}, {"KSTCD", owner.code}});
                }
                add(file, row);
            }
        };
        // Customers have to come first, since the delivery places look them up. The prefixes T, G,
        // S and N keep codes of different lists apart, also in the price file, where customers and
        // payees share one field.
        make("q71tokdt.DB", "TCD", "T", size_.customers, 0, customers_);
        make("q71gaidt.DB", "GCD", "G", size_.subcontractors, 1, subcontractors_);
        make("q71sisdt.DB", "SCD", "S", size_.suppliers, 2, suppliers_);
        make("q71nhndt.DB", "NCD", "N", size_.deliveryPlaces, 3, deliveryPlaces_);
    }

    // A payee's bank account, made from its place in the list (the dice stay as they were).
    static DemoRow payeeAccount(int n)
    {
        // The same names in the same order as the bank code list; keep the two in step.
        static const char *const banks[] = {"みずほ銀行", "三菱UFJ銀行", "三井住友銀行", "りそな銀行", "横浜銀行"};
        static const char *const branches[] = {"本店", "新宿支店", "渋谷支店", "池袋支店", "上野支店", "品川支店"};
        // For n = 7 this picks the third bank, the second branch and account kind 1, and the
        // number 1234567 + 733103 = 1967670. The remainder stays below 8,000,000, so the number
        // never passes 9,234,566 and keeps seven digits.
        return {{"BA1", u(banks[n % 5])},
                {"BST", u(branches[n % 6])},
                {"BYS", n % 4 == 3 ? 1 : 0}, // now and then a current account (当座)
                {"BKZ", QStringLiteral("%1").arg(1234567 + n * 104729 % 8000000, 7, 10, QLatin1Char('0'))}};
    }

    // Management items of every fourth customer (the registration form's customer panel).
    void customerManagement()
    {
        static const char *const kinds[] = {"常連", "新規", "休眠"};
        static const char *const ranks[] = {"A", "B", "C"};
        for (size_t i = 0; i < customers_.size(); i += 4) {
            // For index 4 this gives the second kind, rank B and a date 28 days before today.
            const Partner &c = customers_[i];
            add("Kkrtok.db", {{"TCD", c.code},
                              {"NAM", c.name},
                              {"CB1", u(kinds[i % 3])},
                              {"CB2", u(ranks[(i / 4) % 3])},
                              {"DT1", today_.addDays(-int(i) * 7)},
                              {"ST1", c.department}});
        }
    }

    void items()
    {
        static const char *const goods[] = {"ボールペン", "ノート", "ファイル", "コピー用紙", "ホチキス", "蛍光灯",
                                            "延長コード", "ドライバー", "スパナ", "軍手", "段ボール箱",
                                            "ガムテープ", "電卓", "プリンタトナー", "LED電球", "結束バンド"};
        static const char *const specs[] = {"黒 0.5mm", "A4 30枚", "A4 2穴", "A4 500枚", "No.10", "40W形",
                                            "3m 4口", "+2 100mm", "10×12", "Lサイズ", "60サイズ",
                                            "50mm×25m", "12桁", "純正", "60W相当", "200mm"};
        static const char *const units[] = {"本", "冊", "冊", "箱", "個", "本", "本", "本", "本", "組",
                                            "枚", "巻", "台", "個", "個", "袋"};
        // Pieces per case; tools, cords, calculators and toner go out loose.
        static const int caseSizes[] = {10, 10, 10, 5, 10, 25, 0, 0, 0, 12, 20, 30, 0, 0, 10, 0};
        for (int i = 0; i < size_.products; ++i) {
            Item it;
            // Name, specification, unit and case size share this index, so the four arrays must
            // keep the same length and order.
            const size_t k = size_t(i) % 16;
            it.code = code("A", i + 1, 5);
            // From the seventeenth product on, the goods repeat with a number behind the name:
            // index 16 is the first one again with "2".
            it.name = u(goods[k]) + (i >= 16 ? QString::number(i / 16 + 1) : QString());
            it.spec = u(specs[k]);
            it.unit = u(units[k]);
            it.caseSize = caseSizes[k];
            it.classification = code("", int(k % 6) + 1, 2);
            it.cost = 10.0 * dice_.between(5, 2000);
            // The cost plus 25 to 55 percent, rounded up to a full ten: cost 1,010 and a draw of
            // 10 give 1,010 x 1.35 = 1,363.5, so 1,370.
            it.price = std::ceil(it.cost * (1.25 + dice_.between(0, 30) / 100.0) / 10.0) * 10.0;
            // One product in 25 is tax-exempt, the first at index 24.
            it.exempt = (i % 25 == 24);
            products_.push_back(it);
        }
        static const char *const stuff[] = {"鋼板", "ネジ", "樹脂ペレット", "塗料", "銅線"};
        for (int i = 0; i < size_.materials; ++i) {
            Item it;
            it.code = code("Z", i + 1, 4);
            it.name = u(stuff[size_t(i) % 5]) + QString::number(i / 5 + 1);
            it.spec = u("規格") + QString::number(i + 1);
            it.unit = u("kg");
            it.classification = code("", 6, 2);
            it.cost = 10.0 * dice_.between(2, 300);
            // Materials are priced at cost. Their case size stays 0, so they are bought in loose
            // quantities.
            it.price = it.cost;
            materials_.push_back(it);
        }
    }

    struct Line {
        // Points into the product or material list. Those lists must not grow once slips are being
        // made, or the pointer would dangle; items() finishes both beforehand.
        const Item *item;
        double qty;
        double price;
        double cases = 0; // "HKO": whole cases of the item's case size
    };

    // A line's case size and cases as the line fields "IRI" and "HKO".
    static void addCaseFields(DemoRow &r, const Line &l)
    {
        // A loose item is written with case size 1, never 0, and gets no case count.
        r.push_back({"IRI", l.item->caseSize > 0 ? l.item->caseSize : 1.0});
        if (l.cases > 0)
            r.push_back({"HKO", l.cases});
    }

    static double casesOf(const std::vector<Line> &lines)
    {
        // The sum for a sales header; lines of loose items add nothing.
        double cases = 0;
        for (const Line &l : lines)
            cases += l.cases;
        return cases;
    }

    struct Totals {
        double goods = 0, tax = 0, cost = 0;
    };

    // Writes the lines of one slip and returns its totals. Tax per line (class 0) or per
    // slip (class 1); tax-exempt items carry none.
    Totals writeLines(const char *file, double did, qint64 &mid, const std::vector<Line> &lines, const QDate &date,
                      int taxClass, bool priced, bool estimate, bool withDate)
    {
        // The caller passes a running line id by reference, so ids go on from slip to slip within
        // one file and the last one ends up in the returned counters.
        Totals t;
        const double rate = rateOn(date);
        double taxable = 0;
        int no = 0;
        for (const Line &l : lines) {
            // Without prices, as on production slips, amount, tax and cost are zero while the
            // quantity is still written.
            const double amount = priced ? l.qty * l.price : 0;
            const double tax = (priced && taxClass == 0 && !l.item->exempt) ? taxOf(amount, rate) : 0;
            const double cost = priced ? l.qty * l.item->cost : 0;
            // Gathers the base for tax per slip; exempt lines count towards the goods total but
            // not here.
            if (!l.item->exempt)
                taxable += amount;
            t.goods += amount;
            t.tax += tax;
            t.cost += cost;
            DemoRow r{{"MID", double(++mid)},
                      {"DID", did},
                      {"HCD", l.item->code},
                      {"NAM", l.item->name},
                      {"KIK", l.item->spec},
                      {"QTY", l.qty},
                      {"TNI", l.item->unit},
                      {"UTK", priced ? l.price : 0.0},
                      {"KIN", amount},
                      {"SHZ", tax},
                      {"SGK", amount + tax},
                      {"STK", priced ? l.item->cost : 0.0},
                      {"TTK", l.item->price},
                      {"THC", l.item->code},
                      {"TQT", l.qty},
                      {"GKN", cost},
                      {"ARK", amount - cost},
                      {"ARR", amount != 0 ? std::round((amount - cost) / amount * 10000.0) / 100.0 : 0.0}};
            // The case fields are added after the fixed ones, since a loose item has one field
            // fewer.
            addCaseFields(r, l);
            if (l.item->exempt)
                r.push_back({"ZKB", u("非")});
            if (estimate)
                r.push_back({"FF5", double(++no)});
            if (withDate)
                r.push_back({"DTE", date});
            add(file, r);
        }
        // With tax per slip the lines carry zero tax and it is worked out once from the sum.
        // Rounding makes the difference: two lines of 1,210 at 8 give 96 + 96 = 192 per line, but
        // 2,420 gives 193 per slip.
        if (priced && taxClass == 1)
            t.tax = taxOf(taxable, rate);
        return t;
    }

    DemoRow headerRow(double did, int dno, const QDate &date, const Totals &t)
    {
        // Gross profit in percent with two decimals: goods 5,000 and cost 3,700 give 26. A slip
        // without an amount gets 0, which avoids a division by zero.
        const double margin = t.goods != 0 ? std::round((t.goods - t.cost) / t.goods * 10000.0) / 100.0 : 0.0;
        // Expects the totals of the finished lines, so the callers work out the lines first. The
        // staff member is drawn here, one draw for each header.
        return {{"DID", did},
                {"DNO", double(dno)},
                {"DTE", date},
                {"DUK", t.goods},
                {"DSZ", t.tax},
                {"DGK", t.goods + t.tax},
                {"GGK", t.cost},
                {"AGK", t.goods - t.cost},
                {"AGR", margin},
                {"JTC", staffCodes_.empty() ? QString() : dice_.pick(staffCodes_)}};
    }

    std::vector<Line> someLines(std::vector<Item> &pool, int maxLines, bool purchase)
    {
        std::vector<Line> lines;
        // At least one line as long as the pool has items; an empty pool gives a slip without
        // lines. The same item may be drawn more than once.
        const int n = dice_.between(1, maxLines);
        for (int i = 0; i < n && !pool.empty(); ++i) {
            Item &it = pool[size_t(dice_.between(0, int(pool.size()) - 1))];
            const int pieces = dice_.between(1, 24);
            // An item with a case size goes in whole cases: one to four.
            const double cases = it.caseSize > 0 ? double((pieces - 1) / 6 + 1) : 0.0;
            // Purchases use the item's cost as unit price, other slips its selling price.
            lines.push_back({&it, cases > 0 ? cases * it.caseSize : double(pieces), purchase ? it.cost : it.price, cases});
        }
        return lines;
    }

    std::vector<QDate> datesOfYear(int count)
    {
        std::vector<QDate> d;
        for (int i = 0; i < count; ++i)
            d.push_back(dayInYear());
        // Sorted, so that slip ids and numbers, given in list order, rise with the date.
        std::sort(d.begin(), d.end());
        return d;
    }

    // Orders: older ones complete, recent ones open.
    void orders()
    {
        const std::vector<QDate> dates = datesOfYear(size_.orders);
        for (int i = 0; i < size_.orders; ++i) {
            const QDate d = dates[size_t(i)];
            // Needs at least one customer when there are orders to write.
            const Partner &c = customers_[size_t(dice_.between(0, int(customers_.size()) - 1))];
            const double did = i + 1;
            std::vector<Line> lines = someLines(products_, 5, false);
            // An order 46 days old is complete, one of 45 days still open. The completion date, 14
            // days after the order, is therefore always in the past.
            const bool done = d.daysTo(today_) > 45;
            // Order lines carry their remaining quantity.
            Totals t;
            {
                // The same tax rules as in writeLines, repeated because order lines carry other
                // fields. A change to how slips are taxed has to be made in both places.
                const double rate = rateOn(d);
                double taxable = 0;
                for (const Line &l : lines) {
                    const double amount = l.qty * l.price;
                    const double tax = (c.taxClass == 0 && !l.item->exempt) ? taxOf(amount, rate) : 0;
                    if (!l.item->exempt)
                        taxable += amount;
                    t.goods += amount;
                    t.tax += tax;
                    t.cost += l.qty * l.item->cost;
                    // A complete line has its whole quantity in SKQ and none in MNQ, an open line
                    // the reverse; there are no partly delivered orders. The header's KNS below
                    // follows the same flag, so header and lines agree.
                    DemoRow r{{"MID", double(++counters_.orderLines)},
                              {"DID", did},
                              {"HCD", l.item->code},
                              {"NAM", l.item->name},
                              {"KIK", l.item->spec},
                              {"QTY", l.qty},
                              {"TNI", l.item->unit},
                              {"UTK", l.price},
                              {"KIN", amount},
                              {"SHZ", tax},
                              {"SGK", amount + tax},
                              {"STK", l.item->cost},
                              {"TTK", l.item->price},
                              {"THC", l.item->code},
                              {"SKQ", done ? l.qty : 0.0},
                              {"MNQ", done ? 0.0 : l.qty},
                              {"KNS", done ? 1 : 0},
                              {"GKN", l.qty * l.item->cost},
                              {"ARK", amount - l.qty * l.item->cost},
                              {"DTE", d}};
                    addCaseFields(r, l);
                    if (done)
                        r.push_back({"KND", d.addDays(14)});
                    if (l.item->exempt)
                        r.push_back({"ZKB", u("非")});
                    add("q72jdmdt.DB", r);
                }
                if (c.taxClass == 1)
                    t.tax = taxOf(taxable, rate);
            }
            DemoRow h = headerRow(did, i + 1, d, t);
            // Every order names the subcontractor it was passed to, as slip entry gives each new order
            // one; taken in turn so that the other figures' random draws stay as they were.
            if (!subcontractors_.empty())
                h.push_back({"GCD", subcontractors_[size_t(i) % subcontractors_.size()].code});
            h.insert(h.end(), {{"TCD", c.code}, {"TNA", c.name}, {"ZEV", c.department}, {"TSM", c.closingDay},
                               {"JNO", code("J", i + 1, 6)}, {"JND", d.addDays(14)},
                               {"DP1", 0}, {"DP2", 1}, {"DP3", 0}, {"DP4", c.slipClass},
                               {"DKB", c.slipClass == 0 ? u("現金") : u("掛売")},
                               {"KNS", done ? 1 : 0}});
            if (done)
                h.push_back({"KND", d.addDays(14)});
            add("q72jdhdt.DB", h);
        }
    }

    // Sales, with the prices each customer was last given.
    void sales()
    {
        const std::vector<QDate> dates = datesOfYear(size_.sales);
        for (int i = 0; i < size_.sales; ++i) {
            const QDate d = dates[size_t(i)];
            const Partner &c = customers_[size_t(dice_.between(0, int(customers_.size()) - 1))];
            const double did = i + 1;
            std::vector<Line> lines = someLines(products_, 6, false);
            for (const Line &l : lines)
                const_cast<Item *>(l.item)->shipped += l.qty;
            // The lines go out before the header, whose amounts are their totals.
            const Totals t = writeLines("q72udmdt.DB", did, counters_.salesLines, lines, d, c.taxClass, true,
                                        false, true);
            DemoRow h = headerRow(did, i + 1, d, t);
            h.insert(h.end(), {{"TCD", c.code}, {"TNA", c.name}, {"ZEV", c.department}, {"TSM", c.closingDay},
                               {"DP1", 1}, {"DP2", 1}, {"DP3", 0}, {"DP4", c.slipClass}, {"DP5", 0},
                               {"DKB", c.slipClass == 0 ? u("現金") : u("掛売")},
                               {"DAZ", u("出荷")},
                               {"KGT", casesOf(lines)},
                               {"TKN", dice_.between(0, 2)}});
            // The chance is drawn for each sale once delivery places exist, the place itself only
            // on a hit.
            if (!deliveryPlaces_.empty() && dice_.chance(30)) {
                const Partner &n = dice_.pick(deliveryPlaces_);
                h.insert(h.end(), {{"NCD", n.code}, {"NNA", n.name}});
            }
            if (!deliveryPlaces_.empty() && dice_.chance(10)) {
                const Partner &m = dice_.pick(deliveryPlaces_);
                h.insert(h.end(), {{"MCD", m.code}, {"MNA", m.name}});
            }
            add("q72udhdt.DB", h);
            // Only credit sales are summed, under the first day of their month, so that receipts()
            // can settle a month in one payment. Cash sales leave no claim to be paid later.
            if (c.slipClass == 1)
                creditSales_[{c.code, QDate(d.year(), d.month(), 1)}] += t.goods + t.tax;
            // The prices a customer was last given, remembered per product.
            for (const Line &l : lines)
                lastPrice_[{l.item->code, c.code}] = l.price;
        }
        // Written after the loop, giving one row for each product and customer pair. As the sales
        // run in date order, the latest one decides the price.
        for (auto it = lastPrice_.cbegin(); it != lastPrice_.cend(); ++it)
            add("q72tnkdt.db", {{"HCD", it.key().first}, {"TCD", it.key().second}, {"UTK", it.value()}});
    }

    // Purchases: products from suppliers, now and then materials, some outsourcing.
    void purchases()
    {
        const std::vector<QDate> dates = datesOfYear(size_.purchases);
        QMap<std::pair<QString, QString>, double> bought;
        for (int i = 0; i < size_.purchases; ++i) {
            const QDate d = dates[size_t(i)];
            const double did = i + 1;
            int kind = 0; // 0 products, 1 materials, 2 outsourcing
            // Materials are tested first and win where both cycles meet: index 5 is a material
            // purchase, index 9 outsourcing, and index 29, which fits both, materials.
            if (!materials_.empty() && i % 6 == 5)
                kind = 1;
            else if (!subcontractors_.empty() && i % 10 == 9)
                kind = 2;
            // Only outsourcing goes to a subcontractor, and the header then names the partner in
            // GCD instead of SCD.
            const Partner &p = kind == 2 ? dice_.pick(subcontractors_) : dice_.pick(suppliers_);
            std::vector<Line> lines = someLines(kind == 1 ? materials_ : products_, 5, true);
            for (const Line &l : lines)
                const_cast<Item *>(l.item)->received += l.qty;
            const Totals t = writeLines("q72sdmdt.DB", did, counters_.purchaseLines, lines, d, p.taxClass, true,
                                        false, false);
            DemoRow h = headerRow(did, i + 1, d, t);
            h.insert(h.end(), {{kind == 2 ? "GCD" : "SCD", p.code}, {"TNA", p.name}, {"ZEV", p.department},
                               {"TSM", p.closingDay}, {"HNO", code("H", i + 1, 6)},
                               {"DP1", 2}, {"DP2", 1}, {"DP3", kind}, {"DP4", p.slipClass},
                               {"DKB", p.slipClass == 0 ? u("現金") : u("掛買")},
                               {"DAZ", u("入荷")}});
            add("q72sdhdt.DB", h);
            for (const Line &l : lines)
                bought[{l.item->code, p.code}] = l.price;
        }
        // Purchase prices go to the same file as the customers' last prices; USS is set to "1"
        // here and left out there.
        for (auto it = bought.cbegin(); it != bought.cend(); ++it)
            add("q72tnkdt.db", {{"HCD", it.key().first}, {"TCD", it.key().second}, {"UTK", it.value()},
                                {"USS", QStringLiteral("1")}});
    }

    // Production: no prices on production slips.
    void productions()
    {
        const std::vector<QDate> dates = datesOfYear(size_.productions);
        for (int i = 0; i < size_.productions; ++i) {
            const QDate d = dates[size_t(i)];
            const double did = i + 1;
            std::vector<Line> lines = someLines(products_, 3, false);
            // Production counts as an addition to stock, just like a purchase.
            for (const Line &l : lines)
                const_cast<Item *>(l.item)->produced += l.qty;
            // Written without prices, so the totals and the header's amounts are all zero.
            const Totals t = writeLines("q72ssmdt.DB", did, counters_.productionLines, lines, d, 0, false, false,
                                        false);
            DemoRow h = headerRow(did, i + 1, d, t);
            // Made to a customer's order: the production tab's product picker asks for one.
            // Chosen in turn, so the rest of the demo firm stays as it was.
            if (!customers_.empty()) {
                const Partner &c = customers_[size_t(i) % customers_.size()];
                h.insert(h.end(), {{"TCD", c.code}, {"TNA", c.name}});
            }
            h.insert(h.end(), {{"DP1", 3}, {"DP2", 0}, {"DAZ", u("製品のみ")}});
            add("q72sshdt.DB", h);
        }
    }

    // Estimates with consecutive line numbers.
    void estimates()
    {
        const std::vector<QDate> dates = datesOfYear(size_.estimates);
        for (int i = 0; i < size_.estimates; ++i) {
            const QDate d = dates[size_t(i)];
            // An estimate leaves the item totals alone and so has no effect on stock.
            const Partner &c = dice_.pick(customers_);
            const double did = i + 1;
            std::vector<Line> lines = someLines(products_, 8, false);
            const Totals t = writeLines("q72mdmdt.DB", did, counters_.estimateLines, lines, d, c.taxClass, true,
                                        true, false);
            DemoRow h = headerRow(did, i + 1, d, t);
            h.insert(h.end(), {{"TCD", c.code}, {"TNA", c.name}, {"ZEV", c.department}, {"TSM", c.closingDay},
                               {"TEK", u("御見積")}});
            add("q72mdhdt.DB", h);
        }
    }

    void emitItems()
    {
        auto writeItems = [&](const char *file, std::vector<Item> &items, bool products) {
            for (Item &it : items) {
                // Opening stock high enough that a year of shipments never runs it below zero.
                const double opening = std::ceil((it.shipped + it.used) / 10.0) * 10.0 + 20;
                // With 133 shipped and 40 received, the opening stock is 140 + 20 = 160 and the
                // final stock 160 + 40 - 133 = 67. The opening figure exceeds the outgoing
                // quantity by at least 20, whatever came in.
                const double stock = opening + it.received + it.produced - it.shipped - it.used;
                // The two lower prices are 95 and 90 percent of the list price, cut to a full ten:
                // 1,270 gives 1,200 and 1,140.
                DemoRow r{{"HCD", it.code},
                          {"YMI", it.name},
                          {"NAM", it.name},
                          {"KIK", it.spec},
                          {"MAK", products ? u("国内メーカー") : QString()},
                          {"IRI", it.caseSize > 0 ? it.caseSize : 1.0},
                          {"TNI", it.unit},
                          {"BU1", it.classification},
                          {"BU2", QStringLiteral("01")},
                          {"BU3", QStringLiteral("01")},
                          {"STK", it.cost},
                          {"TTK", it.price},
                          {"UT1", it.price},
                          {"UT2", std::floor(it.price * 0.95 / 10.0) * 10.0},
                          {"UT3", std::floor(it.price * 0.90 / 10.0) * 10.0},
                          {"ZKQ", stock},
                          {"HTQ", 20.0},
                          {"MXQ", 100.0},
                          {"TMQ", stock < 20 ? 100 - stock : 0.0},
                          {"AZQ", 0.0},
                          {"ANQ", 0.0},
                          {"ZKB", it.exempt ? u("非") : QStringLiteral(" ")},
                          {"SRQ", it.received + it.produced},
                          {"URQ", it.shipped}};
                if (!suppliers_.empty())
                    r.push_back({"SCD", suppliers_[size_t(qHash(it.code)) % suppliers_.size()].code});
                add(file, r);
            }
        };
        writeItems("q71shndt.DB", products_, true);
        writeItems("q71zirdt.DB", materials_, false);
    }

    // A reference, so the sink must outlive the writer.
    RecordSink &sink_;
    QDate today_;
    DemoSize size_;
    Dice dice_;
    DemoCounters counters_;
    std::vector<QString> staffCodes_;
    // Receipts: most credit customers pay a month's sales in the next month, by transfer or
    // (every fourth) by bill; every tenth customer has not paid yet. Written last and without
    // dice, so the rest of the firm stays as it was.
    void receipts()
    {
        // Collected first and written later, because the map runs by customer code and the receipt
        // numbers are to follow the date.
        std::vector<std::pair<QDate, DemoRow>> rows;
        for (auto it = creditSales_.cbegin(); it != creditSales_.cend(); ++it) {
            const QString &customer = it.key().first;
            int index = 0;
            // Finds the customer's place in the list, on which the payment habits below depend.
            // The code is always found, since sales only use customers of this list.
            while (index < int(customers_.size()) && customers_[size_t(index)].code != customer)
                ++index;
            if (index % 10 == 9)
                continue;
            // Pays between the 10th and the 24th of the next month: March sales of the customer at
            // index 3 are paid on 13 April, by bill.
            const QDate paid = it.key().second.addMonths(1).addDays(9 + index % 15);
            // Payments that would fall after today are left out, so the latest sales remain open.
            if (paid > today_)
                continue;
            const double amount = std::round(it.value());
            const bool bill = index % 4 == 3;
            DemoRow r{{"STCD", customer},
                      {"SNA", customers_[size_t(index)].name},
                      {"DTE", paid},
                      {"GNK", bill ? 0.0 : amount},
                      {"TNK", bill ? amount : 0.0},
                      {"SNK", 0.0},
                      {"NNK", 0.0},
                      {"NKK", amount}};
            // The codes and names must match the money kinds of writeNewFirmCodeLists: "5" is the
            // bill and "3" the transfer. Only a transfer names a bank.
            if (bill)
                r.insert(r.end(), {{"KCT", QStringLiteral("5")}, {"KST", u("手形")}});
            else
                r.insert(r.end(), {{"KCG", QStringLiteral("3")}, {"KSG", u("振込")}, {"BKC", 1 + index % 5}});
            rows.push_back({paid, r});
        }
        // Stable, so receipts of the same day stay in customer order and get the same numbers on
        // each run.
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        int number = 0;
        for (auto &[date, row] : rows) {
            // The number is known only after sorting, so it is put in front of the finished row
            // here.
            row.insert(row.begin(), {"NNO", double(++number)});
            add("q72nkndt.DB", row);
        }
    }

    std::vector<Partner> customers_, subcontractors_, suppliers_, deliveryPlaces_;
    // Keyed by customer and first day of the month; filled by sales() and read by receipts().
    QMap<std::pair<QString, QDate>, double> creditSales_; // customer, month -> sales with tax
    std::vector<Item> products_, materials_;
    // Keyed by product code, then customer code.
    QMap<std::pair<QString, QString>, double> lastPrice_;
};

} // namespace

DemoSize demoSize(int scale)
{
    DemoSize s;
    // Zero or less keeps the default sizes of the small demo firm.
    if (scale <= 0)
        return s;
    // A share per thousand sales slips with a lower limit. The product is formed in 64 bits, since
    // a scale of 10,000,000 times 375 no longer fits an int. A scale of 3 would give 0 orders and
    // is raised to 1.
    auto part = [scale](int per1000, int least) { return std::max(least, int(qint64(scale) * per1000 / 1000)); };
    s.sales = scale;
    s.orders = part(250, 1);
    s.purchases = part(375, 1);
    s.productions = part(100, 1);
    s.estimates = part(75, 1);
    // The masters have higher limits than the slips, so even a tiny scale has partners and items
    // to choose from: up to 1,000 sales there are 40 customers, at 10,000 there are 400.
    s.customers = part(40, 40);
    s.subcontractors = part(8, 8);
    s.suppliers = part(15, 15);
    s.deliveryPlaces = part(25, 24);
    // One staff member per thousand sales, but 6 at least and 99 at most.
    s.staff = std::max(6, std::min(99, scale / 1000));
    s.products = part(60, 60);
    s.materials = part(20, 20);
    return s;
}

DemoRow newCompanyRecord(const QDate &today)
{
    // The accounting period runs from April to March, the usual year of a Japanese firm.
    const QDate start(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
    DemoRow r{{"ZKB", 0},
              {"HSR0", 0}, {"HSR1", 0}, {"HSR2", 0},
              {"SSU0", 0}, {"SSU1", 0}, {"SSU2", 0},
              {"SME", 99},
              {"SZ1", kOldRate},
              {"SZ2", kNewRate},
              {"SZF", kTaxChange},
              {"KKF", start},
              {"KKT", start.addYears(1).addDays(-1)}};
    int n = 0;
    for (const char *f : kFormNumberFields) {
        ++n;
        // The purchase list adds up to 11 for its modes and kinds: it gets a block of its own.
        const bool purchaseList = qstrcmp(f, "KanSirFN") == 0;
        // The 40 named fields get 10 to 400 and the 20 that follow 410 to 600, so 610 is the first
        // free block. The number 160, which the purchase list would have had by position, stays
        // unused.
        r.push_back({QString::fromLatin1(f), purchaseList ? 610 : 10 * n});
    }
    for (int i = 1; i <= 20; ++i)
        r.push_back({QStringLiteral("Yobi%1FN").arg(i), 10 * ++n});
    return r;
}

DemoRow demoCompanyDetails()
{
    // Shares no field name with newCompanyRecord, so the two rows can be joined without one
    // overwriting the other.
    return {{"NAM", u("株式会社サンプル商会")},
            {"YMI", u("ｻﾝﾌﾟﾙｼｮｳｶｲ")},
            {"DHY", u("代表取締役")},
            {"DHS", u("見本　一郎")},
            {"JIP", QStringLiteral("103-0027")},
            {"DR1", u("東京都中央区日本橋1丁目1番1号")},
            {"DR2", u("サンプルビル3F")},
            {"TEL", QStringLiteral("03-1234-5678")},
            {"FAX", QStringLiteral("03-1234-5679")},
            // The payee bank the invoices print under "振込先".
            {"MM1", u("見本銀行 日本橋支店 普通預金 1234567")},
            {"MM2", u("口座名義 ｶ)ｻﾝﾌﾟﾙｼｮｳｶｲ")},
            {"BC1", 1},
            {"BC2", 3}};
}

void writeNewFirmCodeLists(RecordSink &sink)
{
    // Money kinds: the payment screen's defaults name 1 cash, 5 bill, 6 offset, 8 adjustment.
    const struct {
        const char *code;
        const char *name;
        int kind;
    } kinds[] = {{"1", "現金", 0}, {"2", "小切手", 0}, {"3", "振込", 0}, {"4", "振込手数料", 3},
                 {"5", "手形", 1}, {"6", "相殺", 2}, {"7", "値引", 3}, {"8", "調整", 3}};
    // The code is written as text, the kind as a number. The demo receipts repeat codes "3" and
    // "5" with their names, so renumbering here means changing them too.
    for (const auto &k : kinds)
        sink.add(QStringLiteral("q70knsdt.DB"),
                 {{"KNC", QString::fromLatin1(k.code)}, {"KNS", u(k.name)}, {"KNB", k.kind}});
    // Units; "W" weight and "H" area units feed the product page's unit lists.
    const struct {
        const char *unit;
        const char *kind;
    } units[] = {{"個", ""}, {"本", ""}, {"枚", ""}, {"冊", ""}, {"箱", ""}, {"袋", ""}, {"巻", ""},
                 {"組", ""}, {"台", ""}, {"式", ""}, {"m", ""}, {"kg", "W"}, {"g", "W"}, {"t", "W"},
                 {"㎡", "H"}, {"坪", "H"}};
    for (const auto &un : units) {
        DemoRow r{{"TNI", u(un.unit)}};
        if (*un.kind)
            r.push_back({"ATR", QString::fromLatin1(un.kind)});
        sink.add(QStringLiteral("q70tnidt.DB"), r);
    }
}

DemoCounters writeDemoFirm(RecordSink &sink, const QDate &today, const DemoSize &size)
{
    // A new writer for each call, so the seed starts afresh: the same date and size give the same
    // rows. The date matters because slip dates, completed orders and receipts are counted back
    // from it.
    DemoWriter w(sink, today, size);
    return w.run();
}

} // namespace zev::data
