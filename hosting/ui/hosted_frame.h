#pragma once
// Hosted main frames are caption-less tool windows: the launcher places them under its tab
// strip, so they carry neither caption nor sizing frame.
class QWidget;

namespace hosting::ui {

// Gives `frame` the tool-window style without caption and sizing frame, and makes it one pixel
// taller at its own position so that the window system lays it out anew. Always true.
// A tool window does not count as the application's last window: a program quits itself when
// its frame closes.
bool SetHostedFrameStyle(QWidget& frame);

}  // namespace hosting::ui
