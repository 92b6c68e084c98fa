#pragma once
// The coded values stored in the master fields, with the captions the registration screen's
// radio groups and labels show. The values are those stored in the table files.
#include <QString>
#include <QStringList>

namespace zev::masters {

// ZKB of partners and of the own company.
enum TaxClass : int { TaxPerLine = 0, TaxPerSlip = 1, TaxPerInvoice = 2, TaxExempt = 3 };
// HSR0, HSR1, HSR2.
enum RoundingMode : int { RoundDown = 0, RoundHalfUp = 1, RoundUp = 2 };
// SSU0, SSU1, SSU2: 1-4 decimal places, 10-40 tens to ten-thousands; any other value factor 1.
enum RoundingUnit : int {
    UnitWhole = 0,
    UnitDecimals1 = 1,
    UnitDecimals2 = 2,
    UnitDecimals3 = 3,
    UnitDecimals4 = 4,
    UnitTens = 10,
    UnitHundreds = 20,
    UnitThousands = 30,
    UnitTenThousands = 40,
};
// SME: 1-31 the day of the month, 99 the month end.
inline constexpr int ClosingMonthEnd = 99;
// Whether a closing day closes at the month's end: 99, and any day no month has (0, empty).
inline bool closesAtMonthEnd(int closingDay) { return closingDay < 1 || closingDay > 31; }
// A partner's closing day as the pages show it beside the partner: "月 末" for the month end,
// else the day followed by "日".
inline QString closingDayShown(int closingDay)
{
    return closesAtMonthEnd(closingDay) ? QStringLiteral("月 末") : QString::number(closingDay) + QStringLiteral("日");
}
// UTN: 0 the remembered price, n = 1-10 the product price UTn.
inline constexpr int PriceRemembered = 0;
inline constexpr int PriceLevelCount = 10;
// SKH of partners; on a construction project 1 asks for slip totals in the purchase import.
enum CollectionMethod : int { CollectTransfer = 0, CollectInPerson = 1 };
// DP4 of partners (the values of the slip class).
enum DefaultSlipClass : int { SlipCash = 0, SlipCredit = 1 };
// BYS.
enum AccountType : int { AccountOrdinary = 0, AccountCurrent = 1 };
// KNB of q70knsdt.
enum MoneyKindClass : int { MoneyCash = 0, MoneyBill = 1, MoneyOffset = 2, MoneyAdjustment = 3 };

// ATR of q70tnidt: area and weight units; empty for quantity units.
inline const QString UnitKindArea = QStringLiteral("H");
inline const QString UnitKindWeight = QStringLiteral("W");
// ZKB of products and materials.
inline const QString TaxExemptMark = QStringLiteral("非");
// CLT1..CLT10: sent to that client PC.
inline const QString ExchangeSentMark = QStringLiteral("*");
// On a construction project: MM4 finished, SKH slip totals in the import.
inline const QString ProjectFinishedMark = QStringLiteral("1");
inline constexpr int ProjectSlipTotals = 1;

// Captions of the radio groups, item n for the stored value n.
inline QStringList taxClassCaptions() { return {"商品単位", "伝票単位", "請求単位", "非 課 税"}; }
inline QStringList roundingModeCaptions() { return {"切り捨て", "四捨五入", "切り上げ"}; }
inline QStringList collectionCaptions() { return {"振込", "集金"}; }
inline QStringList slipClassCaptions() { return {"現金", "掛売(買)"}; }
inline QStringList accountTypeCaptions() { return {"普通", "当座"}; }
inline QStringList moneyKindCaptions() { return {"現金", "手形", "相殺", "調整"}; }
// Labels beside the closing day and the price level edits.
inline QString closingDayCaption() { return QStringLiteral("日 99:月末"); }
inline QString priceLevelCaption() { return QStringLiteral("0:記憶分 1:～5:単価No"); }
// The pick lists of the unit and money-kind grids: the stored value is the first character.
inline QStringList unitKindPickList() { return {"H; 面 積", "W; 重 量"}; }
inline QStringList moneyKindPickList() { return {"0", "1", "2", "3"}; }

} // namespace zev::masters
