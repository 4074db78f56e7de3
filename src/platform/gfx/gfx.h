#pragma once
// The graphics layer: colours and palettes, bitmaps, fonts and text measures, canvas.

#include "platform/gfx/bitmap.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/color.h"
#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"
