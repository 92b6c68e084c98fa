#pragma once
// Inside the print engine: the signal that ends a run after a message already shown.
#include <exception>

namespace zev::print {

// A data-set name that cannot be looked up: its message is shown, the run ends with the
// result of a cancelled print.
struct RunEnded : std::exception {
    const char *what() const noexcept override { return "print run ended"; }
};

} // namespace zev::print
