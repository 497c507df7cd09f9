#pragma once
// The program's own engines and windows, installed where the view and the document look for
// them (core/engines.h, view/view_dialogs.h): the remote-call engine, the sheet of what the
// instrument holds, the deletion and memory dialogs and the K7 firmware kind dialog. main()
// installs them; the program's tests install them where they drive the real windows.
namespace ulmar {

void InstallProgramParts();

}  // namespace ulmar
