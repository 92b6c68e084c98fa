#pragma once
// One running copy per user, display and program. The first copy listens on a local socket
// named after them; a later copy finds it, asks it to come to the front and ends. A second
// desktop of the same user (another display) runs its own copy. A socket left behind by a copy
// that died is taken over.
#include <QObject>
#include <QString>

class QLocalServer;

namespace zev::sys {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the guard's name, such as nameFor("MTX").
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one running copy (it keeps listening until it is
    // destroyed); false when another copy runs — that copy has been asked to come to the front.
    bool claim();
    bool isRunningCopy() const { return server_ != nullptr; }
    QString name() const { return name_; }

    // The guard's name for a program on this computer: the program's name, the user's id and
    // the display the program shows on (WAYLAND_DISPLAY, else DISPLAY; none without either).
    static QString nameFor(const QString &program);

signals:
    // A later copy was started: the running copy should come to the front.
    void activationRequested();

private:
    bool askRunningCopy();
    void onNewConnection();

    QString name_;
    QLocalServer *server_ = nullptr;
};

} // namespace zev::sys
