/*
 * Moves the settings text between disk and the edit buffer and keeps the current file name and the
 * change mark in step with it. New and Open first go through confirmSave, which may itself save,
 * so changed text is dropped only after a No or a completed save. Reading and writing turn an
 * IniError into a message and a false result before the name or the mark is touched.
 */
#include "core/IniEditDocument.h"

#include "platform/ini/IniFile.h"

#include <QFileInfo>

namespace zev {

QString IniEditDocument::untitledName() { return QStringLiteral("無題.ini"); }

void IniEditDocument::setCurFile(const QString &fileName)
{
    curFile_ = fileName;
    // The name is stored first, so a callback that asks curFile() sees the new one. Calling an
    // empty std::function would throw.
    if (curFileChanged)
        curFileChanged(fileName);
}

bool IniEditDocument::load(const QString &path)
{
    QString text;
    try {
        text = ini::readText(path);
    } catch (const ini::IniError &e) {
        prompts_.showError(e.message());
        return false;
    }
    buffer.setText(text);
    setCurFile(path);
    buffer.setModified(false);
    return true;
}

bool IniEditDocument::confirmSave()
{
    if (!buffer.modified())
        return true;
    switch (prompts_.askSave(curFile_ + QStringLiteral("を保存しますか?"))) {
    case IniEditPrompts::Answer::Cancel:
        return false;
    case IniEditPrompts::Answer::Yes:
        // The text may go only when it was really saved.
        return save();
    case IniEditPrompts::Answer::No:
        return true;
    }
    // Reached only if askSave returns a value outside the enum; that counts as Cancel.
    return false;
}

bool IniEditDocument::confirmOverWrite(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return true;
    return prompts_.askOverwrite(fileName + QStringLiteral("に上書きしますか?"));
}

void IniEditDocument::newFile()
{
    if (!confirmSave())
        return;
    buffer.setText(QString());
    setCurFile(untitledName());
    buffer.setModified(false);
}

bool IniEditDocument::open()
{
    if (!confirmSave())
        return false;
    const QString name = prompts_.chooseOpenFile();
    if (name.isEmpty())
        return false;
    // Rich-text files are read as plain text like every other file.
    return load(name);
}

bool IniEditDocument::save()
{
    // Whole strings are compared: "無題.ini" asks for a name, while the same name with a folder in
    // front is written directly.
    if (curFile_ == untitledName()) {
        if (!saveAs())
            return false;
    } else if (!write(curFile_)) {
        return false;
    }
    buffer.setModified(false);
    acceptRequested = true;
    return true;
}

bool IniEditDocument::saveAs()
{
    const QString name = prompts_.chooseSaveFile();
    if (name.isEmpty() || !confirmOverWrite(name))
        return false;
    if (!write(name))
        return false;
    setCurFile(name);
    buffer.setModified(false);
    return true;
}

bool IniEditDocument::write(const QString &path)
{
    try {
        ini::writeText(path, buffer.text());
    } catch (const ini::IniError &e) {
        prompts_.showError(e.message());
        return false;
    }
    return true;
}

} // namespace zev
