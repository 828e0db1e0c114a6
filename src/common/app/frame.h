#pragma once
// Kept at this path for the windows: the widget part of app lives in frame/
// (the frame, and the boxes of failed statements, folders and media, non-Big5 texts).
#include "frame/frame.h"
#include "frame/medium.h"
#include "frame/non_big5.h"
#include "frame/sql_messages.h"
