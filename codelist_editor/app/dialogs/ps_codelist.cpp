#include "codelist_editor/app/dialogs/ps_codelist.h"

#include <pwd.h>
#include <unistd.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <vector>

#include "codelist_editor/app/dialogs/restricted_edit.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_flags.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"

namespace kelmo {

using platform::ui::Du;
using platform::ui::FromBytes;
using platform::ui::FromUtf8;
using platform::ui::ToBytes;
using platform::ui::WithId;

namespace {

constexpr unsigned kAuthorLength = 30;

// The row of the current code list: name, author, modified text. Throws the model's refusal.
// Name, author and modification time of the current list; empty texts without one.
std::vector<std::string> CurrentRow(const CCLObjectManager& m) {
    std::vector<std::string> row;
    if (const int32_t index = m.FindCodelist(m.GetCurrentCodelistName()); index >= 0)
        m.GetCodelistRow(uint32_t(index), row);
    row.resize(3);
    return row;
}

}  // namespace

std::string LoginUserName() {
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return found->pw_name;
    return {};
}

CPPCodelistGeneral::CPPCodelistGeneral(CCLObjectManager* objectManager)
    : PropertyPage(FromUtf8("Overall")), m_pObjectManager(objectManager) {
    setMinimumSize(Du(0, 0, 132, 66).size());
    m_editName = WithId(new CRestrictedEdit(this), IDC_NAME);
    m_editAuthor = WithId(new CRestrictedEdit(this), IDC_AUTHOR);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(FromUtf8("Code name"), this), 0, 0);
    grid->addWidget(m_editName, 0, 1);
    grid->addWidget(new QLabel(FromUtf8("Author"), this), 1, 0);
    grid->addWidget(m_editAuthor, 1, 1);
    grid->setRowStretch(2, 1);
}

bool CPPCodelistGeneral::OnInitDialog() {
    m_nWidth = minimumWidth();
    m_nHeight = minimumHeight();
    if (!m_pObjectManager) return true;
    m_editName->m_nMaxLength =
        unsigned(m_pObjectManager->GetTemplate().CodelistNameLength().GetValue());
    m_editName->m_bExtendedChars = false;
    m_editAuthor->m_nMaxLength = kAuthorLength;
    m_editAuthor->m_bExtendedChars = false;
    // A new list, still without a name, takes the login name as its author.
    std::string author =
        m_pObjectManager->GetCurrentCodelistName().empty() ? LoginUserName() : std::string();
    const std::vector<std::string> row = CurrentRow(*m_pObjectManager);
    m_editName->setText(FromBytes(row[0]));
    if (author.empty()) author = row[1];
    m_editAuthor->setText(FromBytes(author));
    return true;
}

bool CPPCodelistGeneral::OnApply() {
    if (!m_pObjectManager) return true;
    const std::string name(platform::Trim(ToBytes(m_editName->text())));
    if (name.empty()) return true;  // a blank name stores nothing, not even the author
    const std::string author(platform::Trim(ToBytes(m_editAuthor->text())));
    // The name is the only field the model can refuse: it goes first and changes nothing when
    // it is refused, so the sheet stays open with the message and nothing half stored.
    try {
        m_pObjectManager->RenameCurrentCodelist(name);
        m_pObjectManager->SetCurrentCodelistAuthor(author);
    } catch (const CCLObjectException& e) {
        e.ReportError();
        return false;
    }
    return true;
}

CPPCodelistExtended::CPPCodelistExtended(CCLObjectManager* objectManager)
    : PropertyPage(FromUtf8("Extended")), m_pObjectManager(objectManager) {
    setMinimumSize(Du(0, 0, 132, 63).size());
    m_pModified = WithId(new QLabel(FromUtf8("Date"), this), IDC_MODIFIED);
    m_pFolder = WithId(new QLineEdit(this), IDC_FOLDER);
    m_pFolder->setReadOnly(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(FromUtf8("Modify"), this), 0, 0);
    grid->addWidget(m_pModified, 0, 1);
    grid->addWidget(new QLabel(FromUtf8("content"), this), 1, 0);
    grid->addWidget(m_pFolder, 1, 1);
    grid->setRowStretch(2, 1);
}

bool CPPCodelistExtended::OnInitDialog() {
    m_nWidth = minimumWidth();
    m_nHeight = minimumHeight();
    if (!m_pObjectManager) return true;
    m_pModified->setText(FromBytes(CurrentRow(*m_pObjectManager)[2]));
    m_pFolder->setText(FromBytes(m_pObjectManager->GetCurrentCodelistFolder()));
    return true;
}

CPSCodelist::CPSCodelist(CCLObjectManager* objectManager, QWidget* parent)
    : PropertySheet(FromUtf8("Codelist Properties"), parent ? parent->window() : nullptr),
      m_pObjectManager(objectManager) {
    ShowApplyButton(false);
    m_pGeneral = new CPPCodelistGeneral(objectManager);
    m_pExtended = new CPPCodelistExtended(objectManager);
    AddPage(m_pGeneral);
    AddPage(m_pExtended);
}

CPSCodelist::~CPSCodelist() {
    delete m_pGeneral;
    delete m_pExtended;
}

int CPSCodelist::DoModal() {
    SetLauncherActiveFlag(0);
    // The first sheet comes up with the program, before the launcher has put the frame into its
    // tab: it goes along with the frame, and so stays over it.
    const platform::ui::KeepCentredOver over(this, parentWidget());
    return PropertySheet::DoModal();  // OnDestroy writes 1 when the window has gone
}

bool CPSCodelist::OnInitDialog() {
    ShowHelpButton(false);
    const bool result = PropertySheet::OnInitDialog();
    FitToPages();
    if (const QWidget* owner = parentWidget(); owner && owner->window()->isVisible())
        platform::ui::CenterOver(this, owner->window());
    if (m_pObjectManager) {
        const unsigned id = m_pObjectManager->GetCurrentCodelistName().empty()
                                ? IDS_NEW_CODELIST
                                : IDS_CODELIST_PROPERTIES;
        if (const std::string title = Strings().Load(id); !title.empty())
            setWindowTitle(FromUtf8(title));
    }
    return result;
}

void CPSCodelist::OnDestroy() {
    SetLauncherActiveFlag(1);
}

void CPSCodelist::FitToPages() {
    // The layouts size the pages; what is left is the hidden Help button and a snug window.
    ShowHelpButton(false);
    adjustSize();
}

}  // namespace kelmo
