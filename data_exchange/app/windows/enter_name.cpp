/*
 * Asks for a new name and checks it at every edit. DoModal fills the widgets through OnInitDialog,
 * and OnChangeName then corrects the text, stores it in m_strName and sets m_bValid, which
 * controls OK. m_strName thus follows the typing, even when the user cancels. The list of existing
 * names is read at each change, so it must outlive the dialog's run.
 */
#include "data_exchange/app/windows/enter_name.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

using platform::ui::FromBytes;
using platform::ui::ToBytes;
using platform::ui::WithId;

namespace {

// Spelled out as ranges because Qt's own letter test would also accept letters such as ä.
bool IsAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

// Letters and digits only, and not digits only: what an instrument takes as a name.
bool IsStorableName(const QString& text) {
    if (text.isEmpty()) return false;
    bool letter = false;
    for (QChar c : text) {
        if (!IsAsciiAlnum(c)) return false;
        // Past the check above, what is not a digit is a letter: "123" is refused, "12A" is
        // accepted.
        letter = letter || !c.isDigit();
    }
    return letter;
}

}  // namespace

CEnterName::CEnterName(QWidget* parent) : HookedDialog(parent) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle("Please input a new name ");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    prompt_ = WithId(new QLabel(this), IDC_PROMPT);
    edit_ = WithId(new QLineEdit(this), IDC_NAME);
    edit_->setMinimumWidth(220);
    ok_ = WithId(new QPushButton("OK", this), 1);
    auto* cancel = WithId(new QPushButton("Cancel", this), 2);
    ok_->setDefault(true);
    cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    layout->addLayout(buttons);

    connect(edit_, &QLineEdit::textChanged, this, [this] { OnChangeName(); });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (m_bValid) accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

CEnterName::~CEnterName() = default;

int CEnterName::DoModal() {
    OnInitDialog();
    return HookedDialog::DoModal();
}

bool CEnterName::OnInitDialog() {
    if (!m_strTitle.empty()) setWindowTitle(FromBytes(m_strTitle));
    prompt_->setText(FromBytes(m_strPrompt));
    // A longer proposal could never be accepted nor restored: offer what an instrument keeps.
    QString name = FromBytes(m_strName);
    if (name.size() > kMaxName) {
        name.truncate(kMaxName);
        m_strName = ToBytes(name);
    }
    // The guard keeps setText from running the handler; the direct call below then checks the name
    // once, even if the text did not change and no signal came.
    in_change_ = true;
    edit_->setText(name);
    in_change_ = false;
    OnChangeName();
    return true;
}

void CEnterName::OnChangeName() {
    if (in_change_) return;  // the corrections below change the text again
    in_change_ = true;
    QString text = edit_->text();
    if (text.contains('\\') || text.contains('/')) {
        const int cursor = edit_->cursorPosition();
        // The anchor is the end of the selection opposite the cursor, needed because setText drops
        // the selection.
        const int anchor = !edit_->hasSelectedText()           ? cursor
                           : cursor == edit_->selectionStart() ? cursor + edit_->selectionLength()
                                                               : edit_->selectionStart();
        text.remove('\\');
        text.remove('/');
        edit_->setText(text);
        // Both ends move left by one, within the text: after pasting "a/b/c" the cursor at 5
        // becomes 4 and is clamped to 3, the end of "abc".
        const auto left = [&](int at) { return std::clamp(at - 1, 0, int(text.size())); };
        edit_->setSelection(left(anchor), left(cursor) - left(anchor));
    }
    if (text.size() > kMaxName) {
        const int cursor = edit_->cursorPosition();
        // A text over 16 characters is replaced by the last one that fitted, and m_bValid stays as
        // computed for that text.
        edit_->setText(FromBytes(m_strName));
        edit_->setCursorPosition(std::min(cursor, int(edit_->text().size())));
    } else {
        m_strName = ToBytes(text);
        m_bValid = IsStorableName(text);
    }
    // This step can only withdraw validity. Case is ignored, so "JOB1" is refused when "Job1"
    // exists.
    if (m_pExistingNames && (m_strName.empty() || IsExisting(m_strName))) m_bValid = false;
    ok_->setEnabled(m_bValid);
    in_change_ = false;
}

// Needs m_pExistingNames to be set; OnChangeName tests it before calling.
bool CEnterName::IsExisting(const std::string& name) const {
    return std::any_of(m_pExistingNames->begin(), m_pExistingNames->end(),
                       [&](const std::string& used) { return platform::EqualsNoCase(used, name); });
}
