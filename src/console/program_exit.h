// How the program ends from deep inside: the break key and a failed file
// operation stop it at once, with an exit code, through this exception. Only
// the program's entry catches it.
#pragma once

namespace qlm {

struct ProgramExit {
  int code;
};

}  // namespace qlm
