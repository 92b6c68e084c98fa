// zev-install-defaults SOURCE TARGET [HISTORY]: brings the shipped settings files and layouts of
// SOURCE into the program folder TARGET (tools/ShippedDefaults.h); HISTORY lists earlier shipped
// versions ("path sha1" a line). Relative folders are taken from the current folder. Exits 1,
// naming the cause, when SOURCE lacks any of the files the build ships (ZEV_SHIPPED_FILES, from
// data/; nothing is then written) or a file could not be read or written.
#include "tools/ShippedDefaults.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 3 || args.size() > 4) {
        err << "usage: zev-install-defaults SOURCE TARGET [HISTORY]\n";
        return 2;
    }
    const QStringList shipped = QStringLiteral(ZEV_SHIPPED_FILES).split(u'|');
    if (const QString why = zev::tools::notTheShippedFiles(args[1], shipped); !why.isEmpty()) {
        err << "zev-install-defaults: " << why << '\n';
        return 1;
    }
    const auto earlier = args.size() == 4 ? zev::tools::readShippedVersions(args[3]) : QHash<QString, QSet<QString>>();
    const zev::tools::DefaultsInstall done = zev::tools::installShippedDefaults(args[1], args[2], earlier);
    for (const QString &f : done.failed)
        err << "zev-install-defaults: " << f << '\n';
    return done.failed.isEmpty() ? 0 : 1;
}
