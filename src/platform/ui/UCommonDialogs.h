#pragma once
// The common dialogs as components (OpenDialog1, SaveDialog1, FontDialog1, ColorDialog1):
// Execute asks through the message service, so tests answer them like message boxes.
#include "platform/ui/Color.h"

#include <QFont>
#include <QObject>
#include <QStringList>

namespace zev::ui {

class TOpenDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenDialog(QObject *owner, const QString &name = {});
    // True when the user chose a file; FileName holds it.
    virtual bool Execute();
    QString FileName;
    QString InitialDir;
    QString Filter;     // "CSV ﾌｧｲﾙ (*.csv)|*.csv|全て (*.*)|*.*"
    QString DefaultExt; // without the dot
    QString Title;
    bool OverwritePrompt = false;

protected:
    bool save_ = false;
};

class TSaveDialog : public TOpenDialog {
    Q_OBJECT
public:
    explicit TSaveDialog(QObject *owner, const QString &name = {});
};

class TFontDialog : public QObject {
    Q_OBJECT
public:
    explicit TFontDialog(QObject *owner, const QString &name = {});
    bool Execute();
    QFont Font;
    TColor FontColor = 0;
};

class TColorDialog : public QObject {
    Q_OBJECT
public:
    explicit TColorDialog(QObject *owner, const QString &name = {});
    bool Execute();
    TColor Color = 0;
};

} // namespace zev::ui
