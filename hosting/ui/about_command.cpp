#include "hosting/ui/about_command.h"

#include <QIcon>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/paths.h"
#include "settings/ui/about_dlg.h"

namespace hosting::ui {

void OnAppAbout(const QIcon& icon) {
    using Block = CHalvoAboutDlg::TFileVersion;
    const auto block = std::make_unique<Block>();
    const std::string path = platform::ProgramPath();
    const size_t length = std::min(path.size(), Block::kText - 1);
    std::memcpy(block->fileName, path.data(), length);
    block->fileName[length] = '\0';

    CHalvoAboutDlg* dialog = selvane::ui::GetDlg();
    dialog->SetFileVersion(block.get());
    dialog->GetFileVersion();  // the result carries no information
    dialog->SetAboutDlgIcon(icon);
    selvane::ui::Show();  // lets go of the block, which is freed on the way out
}

}  // namespace hosting::ui
