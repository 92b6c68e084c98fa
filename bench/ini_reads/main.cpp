// Repeated reads of one settings file, as the menu does on every activation: the shared cache
// against parsing the file anew for every read (the baseline, measured in the same run).
#include "../SmokeRun.h"
#include "platform/ini/IniDocument.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Sjis.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

// Builds a settings file of ten sections with forty keys each in a temporary folder, then times
// single-value lookups on one long-lived IniFile against complete open, read, parse and look-up
// rounds. The two loops run different counts, so each total is divided by its own count before the
// figures are compared. Both add the lengths of the strings found to one sum, which is printed so
// that the reads have a used result.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Q7MenFrm.ini"));
    QString text;
    for (int s = 0; s < 10; ++s) {
        text += QStringLiteral("[Menu_Display%1]\r\n").arg(s);
        for (int k = 0; k < 40; ++k)
            text += QStringLiteral("Button%1_Caption=売上伝票 %2\r\n").arg(k).arg(s);
        text += QStringLiteral("\r\n");
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(zev::sjis::encode(text)) < 0)
        return 1;
    f.close();

    const int reads = int(zev::bench::sized(20000));
    const zev::ini::IniFile ini(path);
    QElapsedTimer t;
    t.start();
    qsizetype sink = 0;
    // Names are asked for in another letter case than they were written in: i = 57 reads
    // menu_display7, BUTTON17_CAPTION.
    for (int i = 0; i < reads; ++i)
        sink += ini.ReadString(QStringLiteral("menu_display%1").arg(i % 10), QStringLiteral("BUTTON%1_CAPTION").arg(i % 40), {}).size();
    const double cached = t.nsecsElapsed() / double(reads);

    const int parses = int(zev::bench::sized(200));
    t.restart();
    for (int i = 0; i < parses; ++i) {
        QFile g(path);
        if (!g.open(QIODevice::ReadOnly))
            return 1;
        const auto doc = zev::ini::IniDocument::parse(g.readAll());
        // The result is dereferenced unchecked, so this section and key must stay among those
        // written above.
        sink += doc.value(QStringLiteral("Menu_Display3"), QStringLiteral("Button7_Caption"))->size();
    }
    const double parsed = t.nsecsElapsed() / double(parses);
    std::printf("read through the cache: %.1f us, parse per read: %.1f us, ratio %.0fx (%lld)\n",
                cached / 1000, parsed / 1000, parsed / cached, static_cast<long long>(sink));
    return 0;
}
