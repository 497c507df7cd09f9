#include "hosting/ui/about_command.h"

#include <QIcon>
#include <algorithm>
#include <cstring>
#include <memory>

#include "hosting/active_bracket.h"
#include "platform/paths.h"
#include "settings/ui/about_dlg.h"

namespace hosting::ui {

void OnAppAbout(const QIcon& icon) {
    using Block = CHalvoAboutDlg::TFileVersion;
    const auto block = std::make_unique<Block>();
    const std::string path = platform::ProgramPath();
    size_t length = std::min(path.size(), Block::kText - 1);
    // A cut path is for display only; it never ends inside a UTF-8 character.
    if (length < path.size())
        while (length > 0 && (static_cast<unsigned char>(path[length]) & 0xC0) == 0x80) --length;
    std::memcpy(block->fileName, path.data(), length);
    block->fileName[length] = '\0';

    CHalvoAboutDlg* dialog = selvane::ui::GetDlg();
    dialog->SetFileVersion(block.get());
    dialog->GetFileVersion();  // the result carries no information
    dialog->SetAboutDlgIcon(icon);
    // A modal dialog like any other: the launcher leaves the tool alone while it is up.
    const ActiveBracket active;
    selvane::ui::Show();  // lets go of the block, which is freed on the way out
}

}  // namespace hosting::ui
