#pragma once
// The about command of every hosted tool that has an about box: the settings library's dialog
// shows the version block of the program file itself.
class QIcon;

namespace hosting::ui {

// The program file's path (cut to the block's 127 characters when longer) goes into a version
// block of the caller's; the library fills it from that file's version block and shows its
// dialog modally with `icon`. The block is freed afterwards.
void OnAppAbout(const QIcon& icon);

}  // namespace hosting::ui
