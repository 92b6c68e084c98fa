#pragma once
// Qt's own texts (the buttons and labels of the file, colour and font dialogs, of message
// boxes and of text edits' context menus) in Japanese, as the rest of the program speaks.

namespace zev::ui {

// Installs Qt's Japanese translations into the application; false when they are not installed
// (the package of Qt's translations is missing), in which case Qt's texts stay English.
bool loadQtTranslations();

} // namespace zev::ui
