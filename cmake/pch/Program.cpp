// Carries the precompiled header that the project's programs and test programs reuse
// (programs compile position-independent executables, libraries position-independent code).
#include "Precompiled.h"

int main() { return 0; }
