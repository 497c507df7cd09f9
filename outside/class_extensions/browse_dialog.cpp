/*
 * Asks the user for a folder and, if the style says so, a name, and keeps OK disabled until both
 * are acceptable. The folder edit holds the answer even when it is hidden: a pick in the tree is
 * written into it, and GetPath reads it back. A change in either edit runs UpdateOk, which puts
 * the checks together. The caller reads GetPath and GetName after DoModal has returned IDOK.
 */
#include "outside/class_extensions/browse_dialog.h"

#include <sys/stat.h>

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "hosting/active_bracket.h"
#include "outside/class_extensions/pic_edit.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

using platform::ui::FromBytes;
using platform::ui::ToBytes;
using platform::ui::WithId;

CBrowseDialog::CBrowseDialog(const std::string& folder, const std::string& name, unsigned style,
                             const QString& title, QWidget* parent)
    : QDialog(parent), style_(style) {
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    if (style_ & kFolderTree) {
        model_ = new QFileSystemModel(this);
        model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        model_->setRootPath("/");
        tree_ = WithId(new QTreeView(this), kTreeId);
        tree_->setModel(model_);
        // Column 0 of the file system model is the name; size, type and date are hidden.
        for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
        tree_->header()->hide();
        tree_->setMinimumSize(320, 240);
        layout->addWidget(tree_);
        connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { OnFolderPicked(); });
    }
    auto* form = new QFormLayout;
    folder_ = WithId(new QLineEdit(FromBytes(folder), this), kFolderId);
    // Qt also shortens text already in the edit, so a starting folder of more than 255 characters
    // is cut.
    folder_->setMaxLength(255);
    if (style_ & kFolderEdit)
        form->addRow(tr("Folder :"), folder_);
    else
        folder_->hide();
    name_label_ = WithId(new QLabel(tr("Name :"), this), kNameLabelId);
    name_ = WithId(new QLineEdit(FromBytes(name), this), kNameId);
    if (style_ & kNameField) {
        form->addRow(name_label_, name_);
    } else {
        name_label_->hide();
        name_->hide();
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = WithId(buttons->button(QDialogButtonBox::Ok), platform::IDOK);
    WithId(buttons->button(QDialogButtonBox::Cancel), platform::IDCANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (ok_->isEnabled()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(folder_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(name_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
}

CBrowseDialog::~CBrowseDialog() = default;

// The edit counts characters while OnNameChanged counts the bytes from ToBytes. Where a character
// takes more than one byte, a name can fit the edit and still leave OK disabled.
void CBrowseDialog::SetNameLength(int length) {
    name_length_ = length;
    name_->setMaxLength(length);
}

void CBrowseDialog::SetNameLabel(const QString& label) {
    name_label_->setText(label);
}

std::string CBrowseDialog::GetPath() const {
    return ToBytes(folder_->text());
}

std::string CBrowseDialog::GetName() const {
    return ToBytes(name_->text());
}

int CBrowseDialog::DoModal() {
    ActiveBracket active;
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

// With kNewFolders a well-formed path is enough, even if nothing is there yet; otherwise it must
// be an existing directory, and since stat follows links, a link to one passes.
bool CBrowseDialog::OnDirectoryChanged(const std::string& folder) {
    if (!IsUsableFolderText(folder)) return false;
    if (style_ & kNewFolders) return true;
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CBrowseDialog::OnNameChanged(const std::string& name) {
    return !name.empty() && int(name.size()) <= name_length_ && platform::IsSafeFileName(name);
}

// Without kNameField the hidden name is not checked, so an empty one does not block OK. OnEnableOk
// is asked last, and only if the other checks passed.
void CBrowseDialog::UpdateOk() {
    bool ok = OnDirectoryChanged(GetPath());
    if (ok && (style_ & kNameField)) ok = OnNameChanged(GetName());
    ok_->setEnabled(ok && OnEnableOk());
}

void CBrowseDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The starting texts were set before the constructor connected textChanged, so they have not
    // been checked until now.
    UpdateOk();
    if (tree_) {
        const QModelIndex start = model_->index(folder_->text());
        if (start.isValid()) {
            // Without the block, setting the current row would call OnFolderPicked and overwrite
            // the starting folder text with the model's form of the path.
            const QSignalBlocker block(tree_->selectionModel());
            tree_->setCurrentIndex(start);
            tree_->scrollTo(start);
        }
    }
}

void CBrowseDialog::OnFolderPicked() {
    const QModelIndex index = tree_->currentIndex();
    // setText fires textChanged, so a pick in the tree reaches UpdateOk the same way as typing.
    if (index.isValid()) folder_->setText(model_->filePath(index));
}
