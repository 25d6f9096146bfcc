#pragma once

// Places and sizes of the window's controls are kept in twips, 15 to a
// pixel, and shown rounded to whole pixels.
constexpr int TwipsPerPixel = 15;

// Pixels for a size or place of twips (0 or more), rounded to the nearest.
constexpr int twipsToPixels(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}
