#pragma once
// Kept at this path for the windows: the widget part of app lives in frame/.
#include "frame/help_key.h"
