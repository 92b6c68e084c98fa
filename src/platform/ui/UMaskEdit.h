#pragma once
// Masked edits with the masks the screens are written with: "0" a required digit, "9" an
// optional one, "L"/"l" a letter, "A"/"a" a letter or digit, "C"/"c" any character, "!" ">"
// "<" and "\" as usual; "mask;1;_" keeps the literals in Text and shows "_" for blanks.
// Dates are shown "yyyy/mm/dd" with the mask "9999/99/99".
#include "platform/ui/UEdit.h"

namespace zev::ui {

class TMaskEdit : public TEdit {
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget *parent, const QString &name = {});

    QString EditMask() const { return mask_; }
    void SetEditMask(const QString &mask);
    // The text with the literals and blanks as spaces ("2024/ 1/  " while typing).
    QString Text() const override;
    void SetText(const QString &v) override;
    // True when every required position is filled.
    bool IsComplete() const { return hasAcceptableInput(); }

private:
    QString mask_;
};

// The Qt input mask for a mask written in the screens' notation.
QString toQtInputMask(const QString &mask);
inline const QString kDateMask = QStringLiteral("9999/99/99;1;_");

} // namespace zev::ui
