#include "pointlist_editor/app/dialogs/save_as_dialog.h"

#include <QLineEdit>

#include "platform/profile.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/logic/save_as_filters.h"
#include "pointlist_editor/app/ostrin_app.h"

using platform::ui::FromBytes;

CSaveAsDialog::CSaveAsDialog(int mode, const std::string& default_extension, QWidget* parent)
    : QFileDialog(parent), m_nMode(mode) {
    // Qt's own dialog: the type change reaches the typed name.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    const QString filters = platform::ui::QtFilter(ostrin::FilterText(mode));
    setNameFilters(filters.split(QStringLiteral(";;")));
    if (!default_extension.empty()) setDefaultSuffix(FromBytes(default_extension));
    connect(this, &QFileDialog::filterSelected, this, [this] { OnTypeChange(); });
}

int CSaveAsDialog::FilterIndex() const {
    const int index = int(nameFilters().indexOf(selectedNameFilter()));
    return index < 0 ? 1 : index + 1;
}

QLineEdit* CSaveAsDialog::NameField() const {
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void CSaveAsDialog::OnTypeChange() {
    const int index = FilterIndex();
    if (index < 1 || index > 4) return;
    const std::string ext = ostrin::GetFilterExtension(m_nMode, index);
    // A name typed without an extension is completed from the entry too.
    setDefaultSuffix(FromBytes(ext));
    QLineEdit* field = NameField();
    if (!field) return;
    const std::string name = platform::ui::ToBytes(field->text().left(259));
    if (name.empty()) return;
    field->setText(FromBytes(ostrin::WithFilterExtension(name, ext)));
}

bool RunSaveAsDialog(const std::string& ini, std::string& path, int& file_kind) {
    std::string last = platform::GetProfileString(ini, "LastUsedData", "LastUsedExtension", "*");
    if (last.size() > 31) last.resize(31);
    const int mode = ostrin::FilterMode(last);
    // The default extension is the entry listed first (the stored text names no extension when
    // it was edited by hand).
    CSaveAsDialog dialog(mode, ostrin::GetFilterExtension(mode, 1));
    dialog.setWindowTitle(FromBytes(ostrin::Text(ostrin::IDS_SAVE_AS_TITLE)));
    const std::string folder =
        platform::GetProfileString(ini, "LastUsedData", "LastUsedDirectory", "");
    dialog.setDirectory(folder.empty() ? platform::ui::FromPath(platform::ui::FileDialogFolder())
                                       : FromBytes(folder));
    int result = 0;
    {
        // The launcher waits while the user picks; inside a save prompt it waits already.
        const NestedActiveBracket active;
        result = dialog.exec();
    }
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = platform::ui::ToPath(dialog.selectedFiles().front());
    platform::ui::RememberFileDialogChoice(path);
    file_kind = ostrin::KindForFilter(mode, dialog.FilterIndex());
    return true;
}
