#include "support/SampleBytes.h"

#include <QStringList>
#include <QStringEncoder>

#include <random>

namespace zev::test {

QByteArray randomBytes(qsizetype size, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = static_cast<char>(rng() & 0xFF);
    return out;
}

QByteArray tableLikeBytes(qsizetype size, unsigned seed)
{
    static const QStringList names = {
        QStringLiteral("株式会社山田商店"), QStringLiteral("有限会社鈴木工業"), QStringLiteral("ｶﾌﾞｼｷｶﾞｲｼｬ ﾀﾅｶ"),
        QStringLiteral("佐藤建設"), QStringLiteral("高橋電機販売"), QStringLiteral("伊藤ﾌｰｽﾞ"),
        QStringLiteral("渡辺製作所"), QStringLiteral("中村事務機"),
    };
    static const QStringList products = {
        QStringLiteral("ボールペン黒"), QStringLiteral("コピー用紙A4"), QStringLiteral("ﾄﾅｰｶｰﾄﾘｯｼﾞ"),
        QStringLiteral("ファイル青"), QStringLiteral("ホチキス針"), QStringLiteral("封筒長3"),
    };
    QStringEncoder cp932("windows-31j");
    std::mt19937 rng(seed);
    QByteArray out;
    out.reserve(size + 256);
    int slip = 1000;
    while (out.size() < size) {
        if (rng() % 4 == 0)
            ++slip;
        const QString record = QStringLiteral("%1|2026/%2/%3|T%4|%5|H%6|%7|%8|%9\r\n")
                                   .arg(slip, 8, 10, QLatin1Char('0'))
                                   .arg(1 + rng() % 12, 2, 10, QLatin1Char('0'))
                                   .arg(1 + rng() % 28, 2, 10, QLatin1Char('0'))
                                   .arg(rng() % 300, 6, 10, QLatin1Char('0'))
                                   .arg(names[rng() % names.size()], -24)
                                   .arg(rng() % 500, 6, 10, QLatin1Char('0'))
                                   .arg(products[rng() % products.size()], -20)
                                   .arg(rng() % 100, 5)
                                   .arg((rng() % 2000) * 10, 10);
        out.append(cp932.encode(record));
    }
    out.truncate(size);
    return out;
}

} // namespace zev::test
