/*
 * Builds a picker's column list from the numbered keys of a settings section, with fixed lists as
 * the fallback. pickerColumns reads the settings and turns to builtInPickerColumns when the
 * section gives no positive count; columnsWidth adds up the widths of whichever list came out.
 * Columns keep the order of their numbers, with hidden ones left out.
 */
#include "slips/PickerColumns.h"

#include "platform/ini/IniFile.h"

namespace zev::slips {

namespace {

// Titles hold Japanese text and are decoded as UTF-8; the field names are plain ASCII, for which
// Latin-1 is enough.
PickerColumn column(const char *title, int width, const char *field)
{
    return {QString::fromUtf8(title), width, QString::fromLatin1(field)};
}

} // namespace

PickerColumns pickerColumns(const ini::IniFile &settings, const QString &section, VisibleKey visible)
{
    PickerColumns columns;
    const int count = settings.ReadInteger(section, QStringLiteral("FieldCount"), 0);
    // Keys count from 0: a FieldCount of 2 reads 0_Visible, 0_Caption, 0_Width and 0_Field, then
    // the same keys for 1.
    for (int n = 0; n < count; ++n) {
        const QString k = QString::number(n);
        const QString visibleKey = k + QStringLiteral("_Visible");
        const bool shown = visible == VisibleKey::FalseHides ? settings.ReadBool(section, visibleKey, true)
                                                             : settings.ReadInteger(section, visibleKey, 1) == 1;
        if (!shown)
            continue;
        // A shown column with keys missing is still added, with an empty title or field or a width
        // of 0.
        columns.emplace_back(settings.ReadString(section, k + QStringLiteral("_Caption"), QString()),
                             settings.ReadInteger(section, k + QStringLiteral("_Width"), 0),
                             settings.ReadString(section, k + QStringLiteral("_Field"), QString()));
    }
    // The count decides, not the list: three columns that are all hidden give an empty list, not
    // the built-in one.
    if (count <= 0)
        return builtInPickerColumns(section);
    return columns;
}

PickerColumns builtInPickerColumns(const QString &section)
{
    if (section == QStringLiteral("商品検索GridSet"))
        return {column("ｺｰﾄﾞ", 90, "HCD"),  column("品名", 200, "NAM"),    column("規格", 120, "KIK"),
                column("入数", 40, "IRI"),   column("単位", 40, "TNI"),     column("定価", 70, "TTK"),
                column("仕入単価", 70, "STK"), column("在庫数", 60, "ZKQ")};
    if (section == QStringLiteral("J商品検索GridSet"))
        return {column("受注明細No", 80, "MJN"), column("ｺｰﾄﾞ", 90, "HCD"), column("品名", 180, "NAM"),
                column("規格", 100, "KIK"),     column("受注数", 60, "QTY"), column("残数", 60, "MNQ"),
                column("単位", 40, "TNI"),      column("単価", 70, "UTK")};
    if (section == QStringLiteral("U商品検索GridSet"))
        return {column("受注明細No", 80, "MJN"), column("ｺｰﾄﾞ", 90, "HCD"), column("品名", 180, "NAM"),
                column("規格", 100, "KIK"),     column("数量", 60, "QTY"),   column("単位", 40, "TNI"),
                column("単価", 70, "UTK")};
    if (section == QStringLiteral("受注検索GridSet"))
        return {column("受注No", 80, "JNO"),  column("日付", 80, "DTE"),   column("得先ｺｰﾄﾞ", 70, "TCD"),
                column("得意先名", 180, "TNA"), column("納入先", 150, "NNA"), column("合計", 90, "DGK")};
    if (section == QStringLiteral("単価検索GridSet"))
        return {column("日付", 80, "DTE"),  column("伝No", 60, "DNO"),  column("ｺｰﾄﾞ", 90, "HCD"),
                column("品名", 180, "NAM"), column("規格", 100, "KIK"), column("数量", 60, "QTY"),
                column("単価", 80, "UTK")};
    return {};
}

int columnsWidth(const PickerColumns &columns)
{
    int width = 0;
    for (const auto &c : columns)
        width += std::get<1>(c);
    return width;
}

} // namespace zev::slips
