#pragma once
// The text style record lives in the result model, where the view models
// style cells with it; the search-box colouring keeps including it from here.

#include "model/CustomStyleSettings.h"
