#pragma once
// A database component: a name that tables of its session use as DatabaseName, standing for
// an alias (AliasName) or a folder (Params "PATH=..."). Connected while it is open.
//
//   TDatabase db(form); db.SetDatabaseName("MainDB"); db.SetAliasName("ZEV");
//   db.SetSessionName("SessionRB"); db.Open();   // tables of "SessionRB" may now name "MainDB"
#include <QObject>
#include <QString>
#include <QStringList>

namespace zev::db {

class TDatabase : public QObject {
    Q_OBJECT
public:
    explicit TDatabase(QObject *parent = nullptr);
    ~TDatabase() override;

    const QString &DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString &v);
    const QString &AliasName() const { return aliasName_; }
    void SetAliasName(const QString &v);
    const QString &SessionName() const { return sessionName_; }
    void SetSessionName(const QString &v);
    // "PATH=folder" names the folder when there is no alias.
    const QStringList &Params() const { return params_; }
    void SetParams(const QStringList &v) { params_ = v; }

    bool Connected() const { return connected_; }
    void SetConnected(bool v);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    // The folder it stands for (valid while connected).
    QString Directory() const { return folder_; }

private:
    QString databaseName_, aliasName_, sessionName_, folder_;
    QStringList params_;
    bool connected_ = false;
};

} // namespace zev::db
