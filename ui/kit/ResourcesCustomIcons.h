#pragma once
// The one program-wide handler that gives paths of the shell controls a
// picture and caption of the program's own (the suggested-paths entry, online
// document libraries). It lives in the shell layer, which the shell controls
// ask; the program's resources install it and answer with their image lists.

#include "shell/ShellControlTypes.h"
