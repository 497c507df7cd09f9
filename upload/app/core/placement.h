#pragma once
// The main frame's placement: the rectangle stored in "ULMAR.INI" at the last close, fitted
// to the screen's work area before the frame is made.
#include <string>

namespace ulmar {

// The position and size of a window being created (the creation parameters).
struct CreateParams {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    bool operator==(const CreateParams&) const = default;
};

// Fits `cs` to a work area of `width` by `height`. Negative coordinates become 0 silently; a
// window whose left or top edge leaves less than 250 by 150 pixels on screen is moved to 0, and
// one narrower than 250 or lower than 150 is stretched to the work area's edge, both reported
// by 1 (the caller then takes its default placement); a window that merely runs past the right
// or bottom edge is cut there. 0 when only silent changes were made.
int FitWindowToScreen(CreateParams& cs, int width, int height);

// The stored placement of section "Settings" (Left, Top, Right, Bottom, each 0 by default) as
// position and size. False when the stored numbers give a size that no int holds.
bool ReadStoredPlacement(const std::string& settings_file, CreateParams* cs);

// The frame's placement before it is made: the stored one fitted to a work area of `width` by
// `height`, or `fallback` (the default placement) when it does not fit or cannot be read.
CreateParams ChoosePlacement(const std::string& settings_file, int width, int height,
                             const CreateParams& fallback);

// The frame's state at close: 0 normal, 1 minimised, 2 maximised, and its rectangle, written
// only in the normal state.
struct FramePlacement {
    int style = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// Writes the placement; false when the file could not be written.
bool StorePlacement(const std::string& settings_file, const FramePlacement& placement);

}  // namespace ulmar
