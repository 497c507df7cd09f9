#include "upload/app/dialogs/k7_firmware_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "upload/app/core/engines.h"
#include "upload/app/core/k7_firmware_kinds.h"
#include "upload/app/core/settings_files.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/swdl_view.h"

using platform::ui::WithId;

namespace {

QString FromTable(unsigned id) {
    return QString::fromUtf8(ulmar::Strings().Load(id).c_str());
}

CSwdlDoc* ActiveDocument() {
    const CSwdlApp* app = AfxGetApp();
    return app ? app->Document() : nullptr;
}

// A temporary engine of the main firmware looks whether the instrument answers; it has shown
// why when it does not.
bool InstrumentAnswers() {
    constexpr int kMainFirmware = 888;
    const auto& make = ulmar::Engines().k7;
    const std::unique_ptr<CK7Download> engine = make ? make(kMainFirmware) : nullptr;
    return engine && engine->CheckBeforeTransfer();
}

}  // namespace

CFDialogK7::CFDialogK7(QWidget*)
    : InstrumentDialog(kTemplateId, FromTable(ulmar::IDS_SYSTEM_SOFTWARE_UPLOADING)) {
    auto* kind_box = new QGroupBox(this);
    auto* kind_grid = new QGridLayout(kind_box);
    kinds_ = new QButtonGroup(this);
    kinds_->setExclusive(true);
    for (const ulmar::K7FirmwareKind& kind : ulmar::K7FirmwareKinds()) {
        const int index = kind.button_id - IDC_FIRST_KIND;
        auto* button =
            WithId(new QRadioButton(QString::fromLatin1(kind.label), kind_box), kind.button_id);
        kinds_->addButton(button, kind.button_id);
        kind_grid->addWidget(button, index / 4, index % 4);
    }

    auto* file_box =
        new QGroupBox(QStringLiteral("please select the firmware you want to upload"), this);
    path_ = WithId(new QLineEdit(file_box), IDC_PATH);
    path_->setReadOnly(true);
    path_->setFrame(true);
    path_->setMinimumWidth(320);
    // The path box in black on white, not in the face colour of a read-only edit.
    QPalette palette = path_->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    path_->setPalette(palette);
    auto* browse = WithId(new QPushButton(QStringLiteral("..."), file_box), IDC_BROWSE);
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    auto* file_row = new QHBoxLayout(file_box);
    file_row->addWidget(path_, 1);
    file_row->addWidget(browse);

    AddHiddenStandardButtons(QStringLiteral("Start"), QStringLiteral("Cancel"));
    StandardOk()->show();
    StandardCancel()->show();
    StandardCancel()->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(StandardOk());
    buttons->addWidget(StandardCancel());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kind_box);
    layout->addWidget(file_box);
    layout->addLayout(buttons);
}

bool CFDialogK7::OnInitDialog() {
    const CSwdlDoc* doc = ActiveDocument();
    m_strLastDirectory = doc ? ulmar::LastDirectoryFolder(doc->m_strSettingsFile) : std::string();
    m_bStartPressed = 0;
    StandardOk()->setEnabled(false);
    setWindowTitle(FromTable(ulmar::IDS_SYSTEM_SOFTWARE_UPLOADING));
    kinds_->button(IDC_FIRST_KIND)->setChecked(true);
    DoDataExchange(false);
    return true;
}

int CFDialogK7::SelectedKindButton() const {
    return kinds_->checkedId();
}

void CFDialogK7::OnBrowse() {
    const ulmar::K7FirmwareKind* kind = ulmar::K7FirmwareKindOfButton(SelectedKindButton());
    if (!kind) return;
    platform::ui::FileDialogRequest request;
    request.open = true;
    std::string extension = ulmar::Strings().Load(kind->default_extension);
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    request.default_extension = extension;
    request.filter = ulmar::K7FileFilter(*kind);
    request.non_native = true;
    // The dialog starts in the remembered folder; the process's own folder stays as it is.
    if (!m_strLastDirectory.empty()) request.initial_name = m_strLastDirectory + "/";
    // Cancel empties the path: the dialog had no initial name to give back.
    m_strFilePath = platform::ui::ShowFileDialog(nullptr, request).value_or(std::string());
    DoDataExchange(false);
    StandardOk()->setEnabled(!path_->text().isEmpty());
}

void CFDialogK7::OnOK() {
    if (!StandardOk()->isEnabled()) return;
    SaveLastDirectory();
    // Nothing starts on an instrument that does not answer: the dialog ends as a Cancel.
    if (!InstrumentAnswers()) {
        m_bStartPressed = 0;
        EndDialog(platform::IDCANCEL);
        return;
    }
    m_bStartPressed = 1;
    m_nKindButtonId = SelectedKindButton();
    DoDataExchange(true);
    EndDialog(platform::IDOK);
}

void CFDialogK7::OnCancel() {
    SaveLastDirectory();
    m_bStartPressed = 0;
    EndDialog(platform::IDCANCEL);
}

void CFDialogK7::SaveLastDirectory() {
    if (m_strFilePath.empty()) return;
    // The folder of the chosen file: every reader of the value takes it as a folder.
    if (const CSwdlDoc* doc = ActiveDocument())
        ulmar::WriteLastDirectory(doc->m_strSettingsFile, platform::DirName(m_strFilePath));
}

void CFDialogK7::PostNcDestroy() {
    if (!m_bStartPressed) return;
    if (CSwdlDoc* doc = ActiveDocument())
        if (const ulmar::K7FirmwareKind* kind = ulmar::K7FirmwareKindOfButton(m_nKindButtonId))
            doc->m_nK7FirmwareKind = kind->code;
    // Posted: the view handles it once it has stored the path and the instrument kind.
    const CSwdlApp* app = AfxGetApp();
    if (CSwdlView* view = app ? app->View() : nullptr)
        platform::ui::PostMessage(view, CSwdlView::WM_START_TRANSFER);
}

void CFDialogK7::DoDataExchange(bool save) {
    // A path is the file system's bytes, shown as the file system names them.
    if (save)
        m_strFilePath = platform::ui::ToPath(path_->text());
    else
        path_->setText(platform::ui::FromPath(m_strFilePath));
}
