#pragma once
// The UTF-8 helpers live with the platform layer, which needs them too.
#include "platform/Utf8.h"
