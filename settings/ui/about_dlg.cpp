/*
 * Builds the about dialog once and fills it anew for each showing. The caller sets a block with
 * its file name, calls GetFileVersion to read that file's version data into the block, and then
 * calls Show. OnInitDialog copies the block to texts_, and DoDataExchange puts the texts on the
 * labels. Show drops the block at its end, so the block must stay alive until Show returns.
 */
#include "settings/ui/about_dlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "platform/c_locale.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/qt_text.h"
#include "platform/version_block.h"
#include "settings/com_app.h"

using platform::ui::Du;
using platform::ui::FromBytes;
using platform::ui::WithId;

namespace {

void CopyText(char (&field)[CHalvoAboutDlg::TFileVersion::kText], const std::string& text) {
    // One place is kept for the terminator: a text of 200 characters is cut to its first 127, and
    // the zero goes to index 127.
    const size_t n = std::min(text.size(), CHalvoAboutDlg::TFileVersion::kText - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The version block's names of the values the box shows.
std::string BlockName(const char* value_name) {
    const std::string name = value_name;
    // These two names are spelled differently in the block, so they are translated before the
    // lookup; other names pass unchanged.
    if (name == "COMPANYNAME") return "CompanyName";
    if (name == "LegalTradeMarks") return "LegalTrademarks";
    return name;
}

}  // namespace

CHalvoAboutDlg::CHalvoAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kTemplateId));
    template_caption_ = "About";
    setWindowTitle(template_caption_);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(Du(0, 0, 233, 188).size());
    // The ids of the text lines run without a gap from IDC_DESCRIPTION, so the difference is the
    // index into texts_ and labels_: 1014 - 1010 gives 4 for the version.
    texts_[IDC_VERSION - IDC_DESCRIPTION] = "Version: ";
    texts_[IDC_BUILD - IDC_DESCRIPTION] = "Build: ";

    auto* ok = WithId(new QPushButton("OK", this), 1);
    ok->setGeometry(Du(176, 7, 50, 16));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    (new QGroupBox(this))->setGeometry(Du(14, 7, 156, 50));
    (new QGroupBox(this))->setGeometry(Du(14, 63, 204, 107));
    icon_ = WithId(new QLabel(this), IDC_ICON);
    icon_->setGeometry(Du(17, 15, 21, 23));
    const struct {
        int id;
        QRect rect;
    } lines[] = {
        {IDC_PRODUCT, Du(46, 18, 117, 12)},     {IDC_RIGHTS, Du(25, 78, 163, 12)},
        {IDC_COMPANY, Du(25, 90, 163, 12)},     {IDC_DESCRIPTION, Du(25, 102, 163, 12)},
        {IDC_VERSION, Du(25, 114, 163, 12)},    {IDC_BUILD, Du(25, 126, 163, 12)},
        {IDC_TRADEMARKS, Du(25, 138, 163, 12)},
    };
    // The table has one row for each id from 1010 to 1016. DoDataExchange uses all seven labels
    // unchecked, so a row removed here would leave it a null pointer.
    for (const auto& line : lines) {
        QLabel* label = WithId(new QLabel(this), line.id);
        label->setGeometry(line.rect);
        labels_[line.id - IDC_DESCRIPTION] = label;
    }
}

CHalvoAboutDlg::~CHalvoAboutDlg() = default;

void CHalvoAboutDlg::SetAboutDlgIcon(const QIcon& icon) {
    // The icon is kept in the block, so this has an effect only after SetFileVersion and is lost
    // with the block.
    if (block_) block_->icon = icon;
}

std::optional<std::string> CHalvoAboutDlg::GetModuleVersion(const char* value_name) {
    if (!block_) return std::nullopt;
    const auto version = platform::ReadVersionBlock(block_->fileName);
    if (!version) return std::nullopt;
    // The block holds one language: US English, Windows-1252.
    translation_ = 0x040904E4;
    const auto it = version->strings.find(BlockName(value_name));
    if (it == version->strings.end()) return std::nullopt;
    return it->second;
}

uint32_t CHalvoAboutDlg::GetFileVersion() {
    if (!block_) return 0;
    // If the version data cannot be read, the numbers and versionText keep their former values,
    // while the strings below become empty.
    if (const auto version = platform::ReadVersionBlock(block_->fileName)) {
        block_->version1 = version->file_version[0];
        block_->version2 = version->file_version[1];
        block_->version3 = version->file_version[2];
        block_->version4 = version->file_version[3];
        CopyText(block_->versionText,
                 platform::CFormat("%d.%d.%d.%d", block_->version1, block_->version2,
                                   block_->version3, block_->version4));
    }
    // Pointers to whole arrays keep the length in the type, which CopyText needs to bound its
    // copy.
    const std::pair<const char*, char(*)[TFileVersion::kText]> values[] = {
        {"COMPANYNAME", &block_->companyName},    {"FileDescription", &block_->fileDescription},
        {"LegalCopyright", &block_->legalRights}, {"LegalTradeMarks", &block_->trademarks},
        {"ProductName", &block_->productName},    {"SpecialBuild", &block_->specialBuild},
    };
    // A missing string is stored as an empty text, so a block used twice shows nothing left from
    // the first file.
    for (const auto& [name, field] : values) CopyText(*field, GetModuleVersion(name).value_or(""));
    return 0;
}

bool CHalvoAboutDlg::OnInitDialog() {
    // Every text from the block of this use only: a box without a block shows no stale lines.
    for (QString& t : texts_) t.clear();
    texts_[IDC_VERSION - IDC_DESCRIPTION] = "Version: ";
    texts_[IDC_BUILD - IDC_DESCRIPTION] = "Build: ";
    setWindowTitle(template_caption_);
    icon_->clear();
    if (block_) {
        auto text = [this](int id) -> QString& { return texts_[id - IDC_DESCRIPTION]; };
        text(IDC_TRADEMARKS) = FromBytes(block_->trademarks);
        text(IDC_VERSION) += FromBytes(block_->versionText);
        text(IDC_DESCRIPTION) = FromBytes(block_->fileDescription);
        text(IDC_BUILD) += FromBytes(block_->specialBuild);
        text(IDC_COMPANY) = FromBytes(block_->companyName);
        text(IDC_RIGHTS) = FromBytes(block_->legalRights);
        text(IDC_PRODUCT) = FromBytes(block_->productName);
        setWindowTitle("About " + FromBytes(block_->fileDescription));
        if (!block_->icon.isNull()) icon_->setPixmap(block_->icon.pixmap(32, 32));
    }
    DoDataExchange();
    return true;
}

void CHalvoAboutDlg::DoDataExchange() {
    for (int i = 0; i < 7; ++i) labels_[i]->setText(texts_[i]);
}

namespace selvane::ui {

// The dialog is not deleted at exit, because static objects are destroyed after main returns, when
// the QApplication may already be gone.
CHalvoAboutDlg* GetDlg() {
    // Made on first use, after the program's QApplication exists, and kept for the process.
    static CHalvoAboutDlg* dialog = new CHalvoAboutDlg(nullptr);
    return dialog;
}

void Show() {
    CHalvoAboutDlg* dialog = GetDlg();
    // Resource switches are counted, so this call and the one after exec must stay paired.
    // OnInitDialog has to run before exec, which blocks until the box is closed.
    UseLibraryResources(1);
    dialog->OnInitDialog();
    dialog->exec();
    UseLibraryResources(0);
    dialog->SetFileVersion(nullptr);
}

}  // namespace selvane::ui
