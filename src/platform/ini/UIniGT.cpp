/*
 * Builds the settings component: parent to QObject, file name to IniFile.
 */
#include "platform/ini/UIniGT.h"

namespace zev {

TIniGT::TIniGT(QObject *parent, const QString &objectName, const QString &fileName)
    : QObject(parent), ini::IniFile(fileName)
{
    setObjectName(objectName);
}

} // namespace zev
