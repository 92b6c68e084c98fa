#pragma once
// The settings component every window owns (IniGT1, IniGT2 …): an IniFile with a FileName
// property. A bare file name ("Q7InpFrm.ini") lies in the program folder.
#include "platform/ini/IniFile.h"

#include <QObject>

namespace zev {

class TIniGT : public QObject, public ini::IniFile {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)
public:
    explicit TIniGT(QObject *parent = nullptr, const QString &objectName = QString(),
                    const QString &fileName = QString());
};

} // namespace zev
