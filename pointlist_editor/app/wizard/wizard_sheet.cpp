/*
 * Joins the four import steps into one modal wizard and holds the state they share: the file's
 * lines, the range of working lines, the caller's descriptor and the flag that says step 2's
 * preview still fits them. LoadFile must have succeeded before DoModal, because step 1 counts and
 * shows the loaded lines. The two fill functions rebuild a preview from the descriptor, so a step
 * must store its choices there before it calls them.
 */
#include <QVBoxLayout>
#include <algorithm>

#include "hosting/active_flags.h"
#include "platform/message_box.h"
#include "platform/ui/qt_text.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/ostrin_app.h"
#include "pointlist_editor/app/wizard/user_ascii_wizard.h"
#include "pointlist_editor/core/host.h"

CUserAsciiWizardSheet::CUserAsciiWizardSheet(QWidget* parent, ostrin::UserAsciiFile* descriptor,
                                             std::string template_file)
    : PropertySheet(platform::ui::FromUtf8(ostrin::Text(ostrin::IDS_WIZARD_CAPTION)), parent,
                    Style::Wizard),
      m_pDescriptor(descriptor),
      m_strTemplateFile(std::move(template_file)),
      m_page1(*this),
      m_page2(*this),
      m_page3(*this),
      m_page4(*this, m_page3) {
    ShowHelpButton(false);
    ShowApplyButton(false);
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
    resize(760, 560);
}

CUserAsciiWizardSheet::~CUserAsciiWizardSheet() = default;

bool CUserAsciiWizardSheet::LoadFile(const std::string& path) {
    // The name is stored even when loading fails.
    m_strFileName = path;
    return m_lines.LoadFile(path) == ostrin::ImportLines::Load::kLoaded;
}

int CUserAsciiWizardSheet::DoModal() {
    // True when "Active" was already 0 on entry. OnDestroy then leaves it at 0, so a caller that
    // had cleared the flag finds it unchanged.
    m_bOuterActive = !IsActiveFlagSet();
    SetLauncherActiveFlag(0);
    const int result = PropertySheet::DoModal();
    // Only IDOK is translated; 678 from step 1 and the cancel result pass through as they are.
    return result == platform::IDOK ? int(ostrin::kWizardFinish) : result;
}

void CUserAsciiWizardSheet::OnDestroy() {
    if (!m_bOuterActive) SetLauncherActiveFlag(1);
}

int CUserAsciiWizardSheet::Box(unsigned string_id, unsigned type, const QString& arg) {
    // Inside the wizard "Active" is 0 already and stays so after the box.
    const NestedActiveBracket active;
    QString text = platform::ui::FromUtf8(ostrin::Text(string_id));
    // Only the first %s is replaced, so a %s inside `arg` stays literal; a text without one
    // ignores `arg`.
    if (const qsizetype at = text.indexOf(QLatin1String("%s")); at >= 0) text.replace(at, 2, arg);
    platform::MessageBoxRequest request;
    request.text = platform::ui::ToUtf8(text);
    request.type = type;
    request.string_id = string_id;
    return platform::MessageBox(request);
}

void CUserAsciiWizardSheet::FillFixedWidth(CListWizardView& view) {
    view.ResetColumns();
    view.FillLines(&m_working);
    const auto& columns = m_pDescriptor->columns;
    // A boundary is the end of a column, and the last column gets none: columns (0, 5), (5, 3) and
    // (8, 4) give boundaries 5 and 8. Writing i + 1 < size() also keeps an empty list out of the
    // loop, where size() - 1 would wrap around. The sum is formed in long long so that it cannot
    // overflow before the clamp.
    for (size_t i = 0; i + 1 < columns.size(); ++i)
        view.AddBoundary(int(std::clamp<long long>(
            (long long)columns[i].position + columns[i].width, 0, 0x7fffffff)));
    // Comes after the boundaries, since each of them can add a column that needs a number.
    view.NumberColumnTitles();
}

void CUserAsciiWizardSheet::FillDelimited(CListWizardView& view, bool merge_runs) {
    view.ResetColumns();
    view.FillDelimited(m_pDescriptor->separators, &m_working, merge_runs);
}
