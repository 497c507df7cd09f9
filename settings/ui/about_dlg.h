#pragma once
// The about box every tool shows: the tool fills a version block with its own module path,
// the library reads that module's version block into it and shows dialog 103.
#include <QDialog>
#include <QIcon>
#include <cstdint>
#include <optional>
#include <string>

#include "settings/ui/export.h"

class QLabel;

class SELVANE_UI_API CHalvoAboutDlg : public QDialog {
public:
    struct TFileVersion {
        static constexpr size_t kText = 128;  // each text holds at most 127 characters
        char fileName[kText] = {};
        char companyName[kText] = {};
        char fileDescription[kText] = {};
        char legalRights[kText] = {};
        char trademarks[kText] = {};
        char productName[kText] = {};
        char specialBuild[kText] = {};
        char versionText[kText] = {};
        QIcon icon;
        int version1 = 0, version2 = 0, version3 = 0, version4 = 0;
    };

    enum ControlId {
        IDC_DESCRIPTION = 1010,
        IDC_RIGHTS = 1011,
        IDC_COMPANY = 1012,
        IDC_PRODUCT = 1013,
        IDC_VERSION = 1014,
        IDC_BUILD = 1015,
        IDC_TRADEMARKS = 1016,
        IDC_ICON = 1017,
    };
    static constexpr int kTemplateId = 103;

    explicit CHalvoAboutDlg(QWidget* parent = nullptr);
    ~CHalvoAboutDlg() override;

    void SetFileVersion(TFileVersion* block) { block_ = block; }
    TFileVersion* FileVersion() const { return block_; }
    void SetAboutDlgIcon(const QIcon& icon);
    // Fills the block from the version block of its file. The result carries no information.
    uint32_t GetFileVersion();
    // One string of the version block of the block's file; nullopt when it cannot be read.
    std::optional<std::string> GetModuleVersion(const char* value_name);

    bool OnInitDialog();

private:
    void DoDataExchange();

    uint32_t translation_ = 0;
    TFileVersion* block_ = nullptr;
    QString texts_[7];  // 1010 to 1016
    QLabel* labels_[7] = {};
    QLabel* icon_ = nullptr;
    QString template_caption_;
};

namespace selvane::ui {

// The library's one about dialog.
SELVANE_UI_API CHalvoAboutDlg* GetDlg();
// Shows it modally. The block is let go afterwards, so a caller that frees its block can never
// leave the dialog pointing at freed memory; the next use sets a new one.
SELVANE_UI_API void Show();

}  // namespace selvane::ui
