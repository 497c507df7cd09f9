/*
 * Turns the version-record files of a folder into a list of components, and the chosen ones into
 * one result text. ScanFolder reads m_strFolder into m_pComponents, FillComponentList shows a line
 * for each and stores that line in the component, and OnSelchangeComponents uses the line to find
 * the component again and collect its files in upload_files_. OnOK and OnCancel then build
 * m_strResult from the folder and that list before the window ends, and PostNcDestroy asks the
 * view to start only after an accepted dialog. A folder change runs the same path again.
 */
#include "upload/app/dialogs/serial_file_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/file_list.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/control_id.h"
#include "platform/ui/help.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"
#include "upload/app/core/engines.h"
#include "upload/app/core/settings_files.h"
#include "upload/app/frame/main_frame.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/swdl_view.h"
#include "upload/app/windows/work_dlg.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/readers/loader_version_file.h"
#include "upload/engine/vocabulary.h"

using platform::ui::FromPath;
using platform::ui::ToPath;
using platform::ui::WithId;

namespace {

std::string WithoutTrailingSlash(std::string folder) {
    // The root stays "/": without it the result text would name no folder at all.
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string CurrentDirectory() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : WithoutTrailingSlash(current.string());
}

std::string SettingsFile() {
    const CSwdlApp* app = AfxGetApp();
    const CSwdlDoc* doc = app ? app->Document() : nullptr;
    return doc ? doc->m_strSettingsFile : std::string();
}

int SerialKindOf(const std::string& instrument_type) {
    return instrument_type == ulmar::g_strLVQ ? ulmar::kKindLVQ : ulmar::kKindVKS600;
}

// A file the version-record file names must be a plain name of a file in the folder: a path,
// ".." or a name of another folder would send some other file of the PC to the instrument.
bool PlainFileIn(const std::string& folder, const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / name, error);
}

// Takes its own copy of the list, because PopToken eats the text it reads. One bad name refuses
// the whole record: in "a.s19,,b.s19" the second token is empty and ends the check with false. An
// empty list passes.
bool AllFilesIn(const std::string& folder, std::string files) {
    while (!files.empty()) {
        if (!PlainFileIn(folder, CFDlgKrv100::PopToken(files))) return false;
    }
    return true;
}

}  // namespace

// Only builds the controls and picks the starting folder; the lists stay empty until OnInitDialog
// has found an instrument.
CFDlgKrv100::CFDlgKrv100(QWidget*) : InstrumentDialog(kTemplateId, QStringLiteral("Transfer")) {
    // The last folder, when one is stored and is still a folder; else the current one.
    const std::string last = ulmar::ReadLastDirectory(SettingsFile());
    std::error_code error;
    if (last != ulmar::kNoLastDirectory && std::filesystem::is_directory(last, error))
        m_strFolder = WithoutTrailingSlash(last);
    else
        m_strFolder = CurrentDirectory();

    auto* content = new QLabel(QStringLiteral("content"), this);
    folder_text_ = WithId(new QLabel(this), IDC_FOLDER_TEXT);
    folder_text_->setMinimumWidth(kFolderTextWidth);
    folders_ = WithId(new QListWidget(this), IDC_FOLDERS);
    auto* disk = new QLabel(QStringLiteral("disk"), this);
    drives_ = WithId(new QComboBox(this), IDC_DRIVES);
    files_ = WithId(new QListWidget(this), IDC_FILES);
    files_->hide();

    auto* component_label = new QLabel(QStringLiteral("upload component"), this);
    components_ = WithId(new QListWidget(this), IDC_COMPONENTS);
    // Sorting can make a row number differ from the index in m_pComponents, so components are
    // looked up by their text, not by row.
    components_->setSortingEnabled(true);
    components_->setSelectionMode(QAbstractItemView::MultiSelection);
    components_->setMinimumWidth(260);
    upload_files_label_ =
        WithId(new QLabel(QStringLiteral("upload file"), this), IDC_UPLOAD_FILES_LABEL);
    upload_files_ = WithId(new QListWidget(this), IDC_UPLOAD_FILES);

    AddHiddenStandardButtons(QStringLiteral("Transfer"), QStringLiteral("Cancel"));
    StandardOk()->show();
    StandardCancel()->show();
    StandardCancel()->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(content, 0, 0);
    grid->addWidget(folder_text_, 1, 0);
    grid->addWidget(folders_, 2, 0);
    grid->addWidget(disk, 3, 0);
    grid->addWidget(drives_, 4, 0);
    grid->addWidget(component_label, 0, 1);
    grid->addWidget(components_, 1, 1, 4, 1);
    grid->addWidget(upload_files_label_, 0, 2);
    grid->addWidget(upload_files_, 1, 2, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(StandardOk());
    buttons->addWidget(StandardCancel());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(components_, &QListWidget::itemSelectionChanged, this,
            [this] { OnSelchangeComponents(); });
    connect(components_, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(folders_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The name is copied out before the call, since OnFolderChanged refills the list and so
        // deletes item. For "/data/fw" and ".." the joined path "/data/fw/.." normalises to
        // "/data/", and the slash is then cut to give "/data".
        const std::string name = ToPath(item->data(Qt::UserRole).toString());
        OnFolderChanged(WithoutTrailingSlash(
            std::filesystem::path(m_strFolder).append(name).lexically_normal().string()));
    });
    // activated comes only from a choice by the user, so setCurrentIndex in FillFolderLists does
    // not lead back here.
    connect(drives_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        OnFolderChanged(WithoutTrailingSlash(ToPath(drives_->itemData(index).toString())));
    });
}

CFDlgKrv100::~CFDlgKrv100() = default;

// Each early end goes straight to EndDialog, past OnCancel, so neither the last folder nor the
// result text is written. m_bInitialising stays 1 until the lists are filled.
bool CFDlgKrv100::OnInitDialog() {
    m_bAccepted = 0;
    CSwdlApp* app = AfxGetApp();
    const CSwdlDoc* doc = app ? app->Document() : nullptr;
    const auto& make = ulmar::Engines().remote_call;
    if (!app || !doc || !make) {
        EndDialog(platform::IDCANCEL);
        return false;
    }
    // No serial instrument answered: the check has said so; the last folder stays as it was.
    if (std::unique_ptr<CKRVDownload> check = make(); !check || !check->CheckSerialInstrument()) {
        EndDialog(platform::IDCANCEL);
        return false;
    }
    // One remote-call connection, opened and closed; what it finds is not used.
    if (std::unique_ptr<CKRVDownload> engine = make()) {
        engine->Init(doc->m_nPort, doc->m_nBaudRate, SerialKindOf(app->m_strInstrumentType),
                     std::string());
        // Only a Connect that returned 0 is paired with Disconnect; after any other return the
        // dialog still opens.
        if (engine->Connect() == 0) engine->Disconnect();
    }
    FillFolderLists();
    ScanFolder();
    FillComponentList();
    // Hidden, yet still in use: OnSelchangeComponents fills this list and OnDestroy reads the
    // result's file names from it.
    upload_files_->hide();
    upload_files_->setEnabled(false);
    upload_files_label_->hide();
    upload_files_label_->setEnabled(false);
    StandardOk()->setEnabled(false);
    m_bInitialising = 0;
    setWindowTitle(QString::fromUtf8(ulmar::Strings().Load(ulmar::IDS_UPLOAD_FILES).c_str()));
    return true;
}

void CFDlgKrv100::FillFolderLists() {
    // A deep folder is shortened in its middle, so that it never widens the dialog past the
    // screen; the whole folder stands in the tip.
    const QString folder = FromPath(m_strFolder);
    folder_text_->setText(
        folder_text_->fontMetrics().elidedText(folder, Qt::ElideMiddle, kFolderTextWidth));
    folder_text_->setToolTip(folder);
    folders_->clear();
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(m_strFolder, error), end; !error && it != end;
         it.increment(error)) {
        // Kept apart from error, so that one entry whose type cannot be read is skipped without
        // ending the loop.
        std::error_code type_error;
        if (it->is_directory(type_error)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // Put in after the sort to stand first; the root has no parent folder to offer.
    if (m_strFolder != "/") names.insert(names.begin(), "..");
    for (const std::string& name : names) {
        auto* item = new QListWidgetItem(FromPath(name), folders_);
        item->setData(Qt::UserRole, FromPath(name));
    }
    drives_->clear();
    std::vector<std::string> roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) roots.push_back(ToPath(volume.rootPath()));
    if (std::find(roots.begin(), roots.end(), "/") == roots.end()) roots.push_back("/");
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    for (const std::string& root : roots) drives_->addItem(FromPath(root), FromPath(root));
    // The drive of the folder: the longest root it lies under.
    int best = -1;
    size_t best_length = 0;
    for (int i = 0; i < drives_->count(); ++i) {
        const std::string root = ToPath(drives_->itemData(i).toString());
        // The added "/" keeps "/media/usb2" from counting as under "/media/usb". For
        // "/media/usb/fw" the roots "/", "/media" and "/media/usb" all match with lengths 1, 6 and
        // 10, so the last one wins.
        const bool under = root == "/" || m_strFolder == root ||
                           m_strFolder.compare(0, root.size() + 1, root + "/") == 0;
        if (under && root.size() >= best_length) {
            best = i;
            best_length = root.size();
        }
    }
    drives_->setCurrentIndex(best);
}

void CFDlgKrv100::SetFolder(const std::string& folder) {
    m_strFolder = folder;
    FillFolderLists();
}

void CFDlgKrv100::OnFolderChanged(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return;
    SetFolder(folder);
    if (m_bInitialising) return;
    m_pComponents.clear();
    ScanFolder();
    // These names belong to the folder just left; kept, they would be joined to the new folder in
    // OnDestroy.
    upload_files_->clear();
    FillComponentList();
}

void CFDlgKrv100::ScanFolder() {
    const platform::ui::WaitCursor wait;
    CDLGWork work;
    const CSwdlApp* app = AfxGetApp();
    work.Create(m_bInitialising ? nullptr : this);

    files_->clear();
    if (!m_strFolder.empty()) {
        const platform::CFileList list(platform::JoinPath(m_strFolder, "*.*").c_str());
        for (const std::string& name : list.GetNames()) files_->addItem(FromPath(name));
    }
    work.m_Progress->setRange(0, files_->count());
    work.m_Progress->setValue(0);
    m_pComponents.clear();
    // Recovery mode lets through records for other instruments; otherwise both the name and the
    // number of the instrument must match, and without an application none does.
    const bool recovery = app && app->m_bRecoveryMode;
    for (int i = 0; i < files_->count(); ++i) {
        const std::string name = ToPath(files_->item(i)->text());
        work.SetText(FromPath(name));
        work.m_Progress->setValue(i + 1);
        // Repaints the work window but leaves clicks and keys waiting: a folder change in the
        // middle would clear files_ and m_pComponents under this loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const ulmar::CS19File file((std::filesystem::path(m_strFolder) / name).string());
        if (!file.IsLoaded()) continue;
        if (!recovery && !(app && file.MatchesSecondTable(app->m_strInstrumentName) &&
                           file.MatchesThirdTable(app->m_strInstrumentNumber)))
            continue;
        const std::string files = file.GetVersionList();
        if (!AllFilesIn(m_strFolder, files)) continue;
        auto component = std::make_unique<CTheoComponent>();
        component->SetWithBuild(CT_CONFIGURATION, files, file.GetName(), file.GetMajor(),
                                file.GetMinor(), file.GetBuild(), std::string());
        m_pComponents.push_back(std::move(component));
    }
}

// Major 2, minor 5 and build 0x4132 end the line in "2.05.A2", as 0x41 is 'A' and 0x32 is '2'.
// Build 0x4100 gives "2.05.A", build 0x0032 stops at "2.05." and build 0 gives "2.05.0".
std::string CFDlgKrv100::ComponentLine(const CTheoComponent& component) {
    char numbers[40];
    std::snprintf(numbers, sizeof numbers, "%d.%02d.", component.m_nMajor, component.m_nMinor);
    std::string line = component.m_strDescription + " Version " + numbers;
    const int build = component.m_nBuild;
    if (build == 0) return line + "0";
    // The build is two characters, high byte first; a zero high byte ends the text there.
    const char high = char((build >> 8) & 0xFF);
    const char low = char(build & 0xFF);
    if (high == 0) return line;
    line += high;
    if (low != 0) line += low;
    return line;
}

void CFDlgKrv100::FillComponentList() {
    components_->clear();
    for (const std::unique_ptr<CTheoComponent>& component : m_pComponents) {
        const std::string line = ComponentLine(*component);
        if (line.empty()) continue;
        components_->addItem(FromPath(line));
        // The same text as the row, so that FindComponent can lead from a selected row back to its
        // component.
        component->m_strListText = line;
    }
    StandardOk()->setEnabled(false);
}

// The component stays owned by m_pComponents, so the pointer is good only until the next scan or
// the end of the dialog clears that vector. Null when no line is equal.
const CTheoComponent* CFDlgKrv100::FindComponent(const std::string& line) const {
    for (const std::unique_ptr<CTheoComponent>& component : m_pComponents)
        if (component->m_strListText == line) return component.get();
    return nullptr;
}

// Components may share files, and a name already listed is not added again: "a.s19,b.s19" followed
// by "b.s19,c.s19" leaves a.s19, b.s19, c.s19. The comparison minds the case, so "A.s19" would be
// a further entry.
void CFDlgKrv100::AddComponentFiles(const CTheoComponent& component) {
    std::string files = component.m_strFiles;
    const int count = CountTokens(files);
    for (int i = 0; i < count; ++i) {
        const QString file = FromPath(PopToken(files));
        if (upload_files_->findItems(file, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            upload_files_->addItem(file);
    }
}

// Builds the file list anew on each change, so that unselecting a component drops its files unless
// another selected one also names them.
void CFDlgKrv100::OnSelchangeComponents() {
    upload_files_->clear();
    int selected = 0;
    // In list order, not in the order the user clicked.
    for (int row = 0; row < components_->count(); ++row) {
        const QListWidgetItem* item = components_->item(row);
        if (!item->isSelected()) continue;
        ++selected;
        if (const CTheoComponent* component = FindComponent(ToPath(item->text())))
            AddComponentFiles(*component);
    }
    StandardOk()->setEnabled(selected > 0);
}

int CFDlgKrv100::CountTokens(const std::string& text) {
    if (text.empty()) return 0;
    return int(std::count(text.begin(), text.end(), ',')) + 1;
}

// Cuts the first token off text: "a,b,c" returns "a" and leaves "b,c". Without a comma the whole
// text is the token and text becomes empty, which is what ends the loop in AllFilesIn.
std::string CFDlgKrv100::PopToken(std::string& text) {
    const size_t comma = text.find(',');
    std::string token = text.substr(0, comma);
    text = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    return token;
}

bool CFDlgKrv100::DriveListHasFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == drives_ || drives_->isAncestorOf(focus));
}

void CFDlgKrv100::OnOK() {
    if (DriveListHasFocus()) {
        focusNextChild();
        return;
    }
    // Return and a double click come here without the button, so its disabled state has to be
    // checked by hand.
    if (!StandardOk()->isEnabled()) return;
    SaveLastDirectory();
    m_bAccepted = 1;
    // Must come while upload_files_ is still filled and before EndDialog, as the caller reads
    // GetResult once the dialog has ended. m_bAccepted is set by then for PostNcDestroy.
    OnDestroy();
    m_pComponents.clear();
    EndDialog(platform::IDOK);
}

void CFDlgKrv100::OnCancel() {
    if (DriveListHasFocus()) {
        focusPreviousChild();
        return;
    }
    // The last folder is kept after Cancel too; the result text is also built, but with
    // m_bAccepted at 0 no start is posted.
    SaveLastDirectory();
    m_bAccepted = 0;
    OnDestroy();
    m_pComponents.clear();
    EndDialog(platform::IDCANCEL);
}

void CFDlgKrv100::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc in the "disk" list only move the focus, as the old file dialog does.
    const int key = event->key();
    // Return does not reach the base class: OnOK alone decides whether it moves the focus, does
    // nothing or accepts.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OnOK();
        event->accept();
        return;
    }
    if (key == Qt::Key_F1) {
        // The controls carry no help topics of their own: Shift or not, the dialog's topic.
        m_bHelpMode = (event->modifiers() & Qt::ShiftModifier) ? 1 : 0;
        platform::ui::ShowHelpTopic(kHelpTopic);
        m_bHelpMode = 0;
        event->accept();
        return;
    }
    InstrumentDialog::keyPressEvent(event);
}

// Folder "/data/fw" with a.s19 and b.s19 gives "/data/fw>a.s19>b.s19"; with no file chosen the
// text is the folder alone.
void CFDlgKrv100::OnDestroy() {
    m_strResult = m_strFolder;
    for (int row = 0; row < upload_files_->count(); ++row)
        m_strResult += ">" + ToPath(upload_files_->item(row)->text());
}

void CFDlgKrv100::SaveLastDirectory() {
    if (m_strFolder.empty()) return;
    ulmar::WriteLastDirectory(SettingsFile(), m_strFolder);
}

void CFDlgKrv100::PostNcDestroy() {
    if (!m_bAccepted) return;
    // Posted: the view stores the result and the instrument kind before it handles it.
    const CSwdlApp* app = AfxGetApp();
    if (CSwdlView* view = app ? app->View() : nullptr)
        platform::ui::PostMessage(view, CSwdlView::WM_START_TRANSFER);
}
