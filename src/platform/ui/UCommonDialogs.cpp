/*
 * Holds the settings of the file, font and colour dialogs as fields and passes them to the prompt
 * functions when Execute runs. Results go back into the same fields, so the last choice is the
 * next starting value.
 */
#include "platform/ui/UCommonDialogs.h"

#include "platform/ui/Messages.h"

namespace zev::ui {

TOpenDialog::TOpenDialog(QObject *owner, const QString &name)
    : QObject(owner)
{
    if (!name.isEmpty())
        setObjectName(name);
}

bool TOpenDialog::Execute()
{
    FileDialogRequest r;
    r.title = Title;
    r.initialDir = InitialDir;
    r.filter = Filter;
    r.defaultExt = DefaultExt;
    r.overwritePrompt = OverwritePrompt;
    // The prompt works on a copy, so FileName changes only when the user confirms.
    QString chosen = FileName;
    const bool ok = save_ ? PromptSaveFile(r, chosen) : PromptOpenFile(r, chosen);
    if (ok)
        FileName = chosen;
    return ok;
}

TSaveDialog::TSaveDialog(QObject *owner, const QString &name)
    : TOpenDialog(owner, name)
{
    // Execute is shared with the open dialog; this flag alone selects the save prompt.
    save_ = true;
}

TFontDialog::TFontDialog(QObject *owner, const QString &name)
    : QObject(owner)
{
    if (!name.isEmpty())
        setObjectName(name);
}

bool TFontDialog::Execute()
{
    // Font and colour are edited as copies and stored together, or not at all on cancel.
    QColor c = toQColor(FontColor);
    QFont f = Font;
    if (!PromptFont(f, c))
        return false;
    Font = f;
    FontColor = fromQColor(c);
    return true;
}

TColorDialog::TColorDialog(QObject *owner, const QString &name)
    : QObject(owner)
{
    if (!name.isEmpty())
        setObjectName(name);
}

bool TColorDialog::Execute()
{
    QColor c = toQColor(Color);
    if (!PromptColor(c))
        return false;
    Color = fromQColor(c);
    return true;
}

} // namespace zev::ui
