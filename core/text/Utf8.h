#pragma once
// The UTF-8 helpers live with the platform layer, which needs them too.
#include "regfile/Utf8.h"
