#pragma once
// A modal run that a test drives: when installed, every TForm::ShowModal hands its form to the
// driver from inside the modal loop; the driver types, presses buttons and closes it.
namespace zev::ui {

class TForm;

class ModalDriver {
public:
    virtual ~ModalDriver() = default;
    // Called once the form is shown modally; must leave the form closing (a modal result set).
    virtual void drive(TForm &form) = 0;
};

// Installs a driver (nullptr: real modal runs); returns the previous one.
ModalDriver *setModalDriver(ModalDriver *driver);
ModalDriver *modalDriver();

} // namespace zev::ui
