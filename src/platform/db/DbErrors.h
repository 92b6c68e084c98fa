#pragma once
// Errors of the table engine: exceptions carrying the engine's message text. Callers that
// recognise an engine error by its leading text ("ｲﾝﾃﾞｯｸｽが古く", "ﾃｰﾌﾞﾙは使用中", "ﾃｰﾌﾞﾙﾚﾍﾞﾙ")
// still can; code that knows the case catches the typed subclass.
#include <QString>
#include <stdexcept>

namespace zev::db {

// Engine result codes that callers test (the lock-release call returns them).
enum EngineCode : int {
    kOk = 0,
    kErrRecordDeleted = 0x2204,
    kErrNoCurrentRecord = 0x2205,
    kErrInvalidHandle = 0x2706,
    kErrKeyViolation = 0x2601,
    kErrRecordLocked = 0x2801,
    kErrNotLocked = 0x2808,
    kErrTableInUse = 0x2802,
    kErrIndexOutOfDate = 0x2C05,
    kErrTableLevel = 0x2C06,
    kErrBadTableFile = 0x2101,
    kErrFileNotFound = 0x2104,
    kErrGeneral = 0x2F01,
    kErrServerUnreachable = 0x2F02,
};

// `text` with every password it names hidden ("***"): the password of a server address
// ("postgresql://user:pw@host/…") and every "password=" parameter. Every message of the engine
// goes through it, as does every message box, log line and window title that shows an address.
QString withoutPasswords(const QString &text);

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString &message, int code = kErrGeneral);
    const QString &Message() const { return message_; }
    int ErrorCode() const { return code_; }

private:
    QString message_;
    int code_;
};

// A text a field cannot take as its type: "'999q' は有効な数値ではありません". The field is named
// only as the screen names it (namedAs: a grid column's title), never by its code.
class EConvertError : public EDatabaseError {
public:
    EConvertError(const QString &text, const QString &what, const QString &label = {});
    // The same, naming the place the text was typed ("単価"); a blank label names nothing.
    EConvertError namedAs(const QString &label) const { return EConvertError(text_, what_, label); }

private:
    QString text_, what_;
};

// "ｲﾝﾃﾞｯｸｽが古くなっています。ﾌｧｲﾙ名: " + the table's full path: the path starts at the
// message's 36th code-page-932 byte.
class EIndexOutOfDate : public EDatabaseError {
public:
    explicit EIndexOutOfDate(const QString &tablePath);
    const QString &TablePath() const { return path_; }

private:
    QString path_;
};

// "ﾃｰﾌﾞﾙは使用中です。" + the file: another session holds the table open.
class ETableInUse : public EDatabaseError {
public:
    explicit ETableInUse(const QString &tablePath);
};

// "ﾃｰﾌﾞﾙﾚﾍﾞﾙが古いため、この操作はできません。" + the file.
class ETableLevel : public EDatabaseError {
public:
    explicit ETableLevel(const QString &tablePath);
};

// "ｷｰ違反です。" + the file.
class EKeyViolation : public EDatabaseError {
public:
    explicit EKeyViolation(const QString &tablePath);
};

// "ﾚｺｰﾄﾞは他のﾕｰｻﾞｰによってﾛｯｸされています。", what to do (wait for the other input to end and
// try again) + the file.
class ERecordLocked : public EDatabaseError {
public:
    explicit ERecordLocked(const QString &tablePath);
};

// "ﾚｺｰﾄﾞは他のﾕｰｻﾞｰによって削除されています。" (+ the file when known): the record edited or
// about to be was removed by another session meanwhile.
class ERecordDeleted : public EDatabaseError {
public:
    explicit ERecordDeleted(const QString &tablePath = QString());
};

// A table file that is missing, truncated or not a table file: names the file.
class EBadTableFile : public EDatabaseError {
public:
    EBadTableFile(const QString &tablePath, const QString &reason, int code = kErrBadTableFile);
};

// Something the program itself got wrong, never the clerk's input: a field a data set lacks, a
// data set not open or not in edit. Message() names the component and the field for the
// maintainer; a screen shows the clerk what to do instead (ui::reportException).
class EProgramFault : public EDatabaseError {
public:
    explicit EProgramFault(const QString &message) : EDatabaseError(message) {}
};

// A connection to a database server could not be made (the server not reached, silent, or
// refusing the session): whatever uses the store now fails the same way, so one attempt is
// enough for one action of the clerk.
class EServerUnreachable : public EDatabaseError {
public:
    explicit EServerUnreachable(const QString &message) : EDatabaseError(message, kErrServerUnreachable) {}
};

// The connection to the server was lost (under a statement, or found gone since), or a record
// lock went with it: what the open transaction did is undone, and the store answers nothing
// until a connection is made again. The message names no table and no address: a screen says
// what the clerk could not store in the clerk's words. A data set that was being edited when
// it met the loss drops its edit (and says so here), so that it shows the record as stored.
class EConnectionLost : public EServerUnreachable {
public:
    // "ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰとの接続が切れました。"; `lockLost`: the record lock of an edit went with
    // the connection.
    explicit EConnectionLost(bool lockLost = false);
    // What was typed into a record and not stored was dropped with its edit.
    bool DroppedTyping() const { return droppedTyping_; }
    void SetDroppedTyping() { droppedTyping_ = true; }

private:
    bool droppedTyping_ = false;
};

} // namespace zev::db
