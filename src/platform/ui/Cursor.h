#pragma once
// The screen's cursor: the hourglass while a long operation runs.
namespace zev::ui {

enum class TCursor { crDefault, crHourGlass, crArrow, crCross, crHandPoint };

// Sets the cursor shown over every window (crDefault gives each control its own again).
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

// The hourglass for the lifetime of the object; the previous cursor comes back afterwards,
// also when an exception leaves the scope.
class THourglass {
public:
    THourglass();
    ~THourglass();
    THourglass(const THourglass &) = delete;
    THourglass &operator=(const THourglass &) = delete;

private:
    TCursor previous_;
};

} // namespace zev::ui
