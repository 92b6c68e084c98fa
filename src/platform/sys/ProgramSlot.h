#pragma once
// The running program's number among the programs of this computer running at the same time:
// the lowest that none of the others holds (1 for the first), held until the program ends and
// freed by the system at once when it dies. What a program keeps apart from the other
// programs of its computer (two desktops of one user, the users of a terminal server) is
// named with it.
namespace zev::sys {

int programSlot();

} // namespace zev::sys
