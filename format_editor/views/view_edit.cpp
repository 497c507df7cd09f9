/*
 * Shows a format string in a QTextEdit while m_rules holds the real text and decides on every
 * edit. Typing, pasting, undo and double clicks hand the caret to the rules with TakeSelection,
 * run one rule, and pass its outcome to Apply, which mirrors the text back, marks the document
 * modified and refreshes the preview pane. m_shown keeps the rules' text as last written to the
 * control; Mirror compares against it, so the two must stay in step. A change that reaches the
 * control by another way makes Reshow rebuild it from the rules. Some commands are passed on to
 * the sibling tree view.
 */
#include "format_editor/views/view_edit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

#include "format_editor/model/command_states.h"
#include "format_editor/model/rosmet_doc.h"
#include "format_editor/views/frame_of.h"
#include "format_editor/views/print_commands.h"
#include "format_editor/views/view_pre.h"
#include "format_editor/views/view_tree.h"
#include "platform/ui/command_frame.h"
#include "platform/ui/fixed_font.h"
#include "platform/ui/posted_message.h"

using rosmet::CROSMETEditRules;
using rosmet::CROSMETEditText;
using rosmet::WString;

namespace {

// The glyph the control shows for a marker character, or the character itself.
QChar Shown(char16_t c) {
    switch (c) {
        case CROSMETEditText::kStart:
            return QChar(0x00AB);
        case CROSMETEditText::kEnd:
            return QChar(0x00BB);
        case CROSMETEditText::kTab:
            return QChar(0x00AC);
        case CROSMETEditText::kBlank:
            return QChar(0x00B7);
        default:
            return QChar(c);
    }
}

// Tab (9) and line feed (10) lie outside this range, so a line break is not given the marker
// format.
bool IsMarker(char16_t c) {
    return c >= 1 && c <= 4;
}

}  // namespace

CROSMETViewEdit::CROSMETViewEdit(platform::ui::Document* document, rosmet::CROSMETDoc* core,
                                 QWidget* parent)
    : QTextEdit(parent), m_pCore(core) {
    setObjectName(QStringLiteral("CROSMETViewEdit"));
    setLineWrapMode(QTextEdit::NoWrap);
    setAcceptRichText(false);
    // Drops and input method text would enter the control without passing through keyPressEvent.
    // The control's own undo is off because the undo history belongs to m_rules, and a second one
    // would also record the writes of Mirror.
    setAcceptDrops(false);
    setUndoRedoEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFont(FormatTextFont());
    InitCharFormats();
    AttachDocument(document);
    // Catches changes that Mirror did not make. The repair waits for the event loop because
    // rewriting the document inside its own change signal would re-enter it, and m_reshowQueued
    // folds several changes into one repair.
    connect(this->document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) {
                if (m_mirroring || (!removed && !added) || m_reshowQueued) return;
                m_reshowQueued = true;
                QTimer::singleShot(0, this, [this] { Reshow(); });
            });
}

// Empties both the control and m_shown, so that Mirror finds no common part and writes the whole
// text again. The flag covers the removal, which would otherwise queue another Reshow.
void CROSMETViewEdit::Reshow() {
    m_reshowQueued = false;
    m_mirroring = true;
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    m_mirroring = false;
    m_shown.clear();
    Mirror();
}

CROSMETViewEdit::~CROSMETViewEdit() = default;

// The token and marker formats start as copies of the normal one, so its font and color must be
// set before they are copied.
void CROSMETViewEdit::InitCharFormats() {
    m_cfNormal = QTextCharFormat();
    m_cfNormal.setFont(FormatTextFont());
    m_cfNormal.setForeground(QColor(0, 0, 0));
    m_cfToken = m_cfNormal;
    m_cfToken.setFontWeight(QFont::Bold);
    m_cfMarker = m_cfNormal;
    QFont marker(QStringLiteral("Courier New"));
    marker.setStyleHint(QFont::TypeWriter);
    marker.setPointSize(8);
    m_cfMarker.setFont(platform::ui::FixedPitchFont(marker));
    m_cfMarker.setForeground(QColor(0, 128, 0));
    setCurrentCharFormat(m_cfNormal);
}

void CROSMETViewEdit::OnInitialUpdate() {
    InitCharFormats();
    m_rules.SetTemplate(m_pCore ? m_pCore->GetTemplate() : nullptr);
    Clear();
    setEnabled(false);  // until the tree hands it a string
}

CROSMETViewTree* CROSMETViewEdit::TreeView() const {
    return SiblingView<CROSMETViewTree>(this);
}

CROSMETViewPre* CROSMETViewEdit::PreView() const {
    return SiblingView<CROSMETViewPre>(this);
}

bool CROSMETViewEdit::LoadFormatString(uint32_t code, int group, const WString& text,
                                       const WString& variables, const WString& appl_ids,
                                       bool modified) {
    // Set again on each load, so the rules work with the template the core holds now and not the
    // one from OnInitialUpdate.
    m_rules.SetTemplate(m_pCore ? m_pCore->GetTemplate() : nullptr);
    const bool ok = m_rules.LoadFormatString(code, group, text, variables, appl_ids, modified);
    // Runs even when the load failed, so that the control and the pane show whatever the rules now
    // hold.
    Mirror();
    UpdatePane();
    return ok;
}

void CROSMETViewEdit::Clear() {
    m_rules.Clear();
    Mirror();
    UpdatePane();
}

bool CROSMETViewEdit::GetFormatString(WString& text, WString& variables, WString& appl_ids) {
    return m_rules.GetFormatString(text, variables, appl_ids);
}

// Does nothing without a preview view. Without a core, the rules build the pane text with a null
// document format.
void CROSMETViewEdit::UpdatePane() {
    if (CROSMETViewPre* pre = PreView())
        pre->SetText(m_rules.PaneText(m_pCore ? &m_pCore->GetDocFormat() : nullptr));
}

// Must run before any rule that acts at the caret, since the rules do not see the control's caret
// move. Positions need converting because the text stores a line break as two characters and the
// control as one: "a\r\nb" has four characters but three positions. The conversion holds only
// while the control shows the rules' current text. The direction of the selection is dropped.
void CROSMETViewEdit::TakeSelection() {
    const QTextCursor c = textCursor();
    const WString& text = m_rules.GetText();
    const int a = CROSMETEditText::ControlToTextIndex(text, c.anchor());
    const int p = CROSMETEditText::ControlToTextIndex(text, c.position());
    m_rules.SetSelection(std::min(a, p), std::max(a, p));
}

// Rewrites only the stretch that differs between m_shown and the rules' text, then sets the
// selection and the overwrite mode from the rules. From "a\r\nbc" to "a\r\nbXc" the common prefix
// is 4 and the suffix 1, so nothing is removed and X goes in at control position 3. With equal
// texts only the selection and modes are set.
void CROSMETViewEdit::Mirror() {
    const WString& now = m_rules.GetText();
    const WString old = m_shown;
    size_t prefix = 0;
    const size_t limit = std::min(old.size(), now.size());
    while (prefix < limit && old[prefix] == now[prefix]) ++prefix;
    size_t suffix = 0;
    // The bound keeps the suffix from overlapping the prefix. From "aa" to "aaa" the prefix is 2,
    // which leaves no room for a suffix, and one "a" is inserted at the end.
    while (suffix < limit - prefix && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    // Never split a line break between the unchanged and the changed part.
    if (prefix > 0 && old[prefix - 1] == u'\r') --prefix;
    if (suffix > 0 && old[old.size() - suffix] == u'\n') --suffix;
    if (prefix != old.size() || prefix != now.size()) {
        m_mirroring = true;
        QTextCursor c(document());
        // Both ends are converted with the old text, because that is what the control still shows
        // at this point.
        c.setPosition(CROSMETEditText::TextIndexToControl(old, static_cast<int>(prefix)));
        c.setPosition(
            CROSMETEditText::TextIndexToControl(old, static_cast<int>(old.size() - suffix)),
            QTextCursor::KeepAnchor);
        c.removeSelectedText();
        // Whether the first new character stands inside a token.
        bool inside = false;
        // Needed because writing may begin in the middle of a token, whose start marker then lies
        // in the unchanged prefix and is not passed by the loop below.
        for (size_t i = 0; i < prefix; ++i) {
            if (now[i] == CROSMETEditText::kStart) inside = true;
            if (now[i] == CROSMETEditText::kEnd) inside = false;
        }
        QString run;
        const QTextCharFormat* format = nullptr;
        // Inserts the characters gathered so far in one call. It has to run before the format
        // changes and once after the loop, or the last run would be lost.
        auto flush = [&]() {
            if (!run.isEmpty() && format) c.insertText(run, *format);
            run.clear();
        };
        const size_t end = now.size() - suffix;
        for (size_t i = prefix; i < end; ++i) {
            const char16_t ch = now[i];
            const QTextCharFormat* f = IsMarker(ch) ? &m_cfMarker
                                       : inside     ? &m_cfToken
                                                    : &m_cfNormal;
            if (ch == CROSMETEditText::kStart) inside = true;
            if (ch == CROSMETEditText::kEnd) inside = false;
            if (f != format) {
                flush();
                format = f;
            }
            if (ch == u'\r') continue;  // the line feed after it makes the line break
            run.append(Shown(ch));
        }
        flush();
        m_shown = now;
        m_mirroring = false;
    }
    const auto sel = m_rules.GetSelection();
    // The cursor is set again even when the text is unchanged, because a rule may have moved only
    // the selection. The caret ends up at the selection's end.
    QTextCursor c(document());
    c.setPosition(CROSMETEditText::TextIndexToControl(now, sel.start));
    c.setPosition(CROSMETEditText::TextIndexToControl(now, sel.end), QTextCursor::KeepAnchor);
    setTextCursor(c);
    setCurrentCharFormat(m_cfNormal);
    setOverwriteMode(!m_rules.IsInsertMode());
}

// The text is mirrored first, so the control is up to date before a properties dialog can open.
// The pane has its own branch only because ShowVariableProperties already ends with UpdatePane.
void CROSMETViewEdit::Apply(const rosmet::EditOutcome& outcome) {
    if (outcome.text) Mirror();
    if (outcome.modified && GetDocument()) GetDocument()->SetModifiedFlag(true);
    if (outcome.properties)
        ShowVariableProperties();
    else if (outcome.pane)
        UpdatePane();
}

void CROSMETViewEdit::ShowVariableProperties() {
    // The frame opens the variable's options (ID_VARIABLE_PROPERTIES); the pane follows
    // whatever came of them, also when nothing opened.
    if (PropertiesVariable())
        if (auto* frame = dynamic_cast<platform::ui::CommandFrame*>(window()))
            frame->RouteCommand(rosmet::ID_VARIABLE_PROPERTIES);
    UpdatePane();
}

// Gives a variable only for strings of group 3; in other groups the caller gets null and no
// options open.
rosmet::CROSMETEditVar* CROSMETViewEdit::PropertiesVariable() {
    return m_rules.GetGroup() == 3 ? m_rules.VariableAtSelection() : nullptr;
}

// The text itself does not change here, so there is nothing to mirror. Both flags are set because
// the rules track the loaded string and the document tracks the whole.
void CROSMETViewEdit::OnVariableChanged() {
    m_rules.SetModified(true);
    if (GetDocument()) GetDocument()->SetModifiedFlag(true);
}

// Goes through the overridden insertFromMimeData, so a paste by key or command takes the same path
// through the rules. That method also handles null data.
void CROSMETViewEdit::OnEditPaste() {
    if (const QClipboard* clipboard = QGuiApplication::clipboard())
        insertFromMimeData(clipboard->mimeData());
}

void CROSMETViewEdit::OnEditUndo() {
    TakeSelection();
    Apply(m_rules.OnEditUndo());
}

// Takes the focus after inserting, so that typing goes on in the editor when the request came from
// elsewhere as a posted message.
void CROSMETViewEdit::OnInsertVariable(unsigned code) {
    TakeSelection();
    Apply(m_rules.OnInsertVariable(code));
    setFocus();
}

bool CROSMETViewEdit::event(QEvent* e) {
    if (e->type() == platform::ui::PostedMessage::TypeOf(kInsertVariable)) {
        auto* m = static_cast<platform::ui::PostedMessage*>(e);
        // The message number is compared as well as the event type; an event that matches only the
        // type goes on to QTextEdit.
        if (m->message() == kInsertVariable) {
            OnInsertVariable(static_cast<unsigned>(m->wparam()));
            return true;
        }
    }
    return QTextEdit::event(e);
}

// The order of the tests matters. Key sequences are matched before single keys, because a platform
// may bind Paste to Shift+Insert or Cut to Shift+Delete, which the switch would otherwise take as
// Insert or Delete. Keys that change text go to the rules; only copying, selecting all and caret
// movement reach QTextEdit.
void CROSMETViewEdit::keyPressEvent(QKeyEvent* e) {
    TakeSelection();
    if (e->matches(QKeySequence::Paste)) return OnEditPaste();
    if (e->matches(QKeySequence::Undo)) return OnEditUndo();
    // Cut, redo and the control's own word and line deletions would bypass the rules.
    if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Redo)) return;
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll))
        return QTextEdit::keyPressEvent(e);
    switch (e->key()) {
        case Qt::Key_Insert:
            if (e->modifiers() != Qt::NoModifier) return;
            // Only the mode changes, so there is no outcome to apply; Mirror carries the new mode
            // to the control's overwrite setting.
            m_rules.OnKeyDown(CROSMETEditRules::VK_INSERT);
            return Mirror();
        case Qt::Key_Backspace:
            // Modifiers are not looked at, so Ctrl+Backspace deletes as a plain Backspace does and
            // not by word.
            return Apply(m_rules.OnKeyDown(CROSMETEditRules::VK_BACK));
        case Qt::Key_Delete:
            return Apply(m_rules.OnKeyDown(CROSMETEditRules::VK_DELETE));
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Apply(m_rules.OnKeyDown(CROSMETEditRules::VK_RETURN));
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // These move only the control's caret. The rules learn the new place from the next
            // TakeSelection.
            return QTextEdit::keyPressEvent(e);
        default:
            break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
    const QString text = e->text();
    // One key event can carry several characters or none. The selection is read again for each,
    // since applying the one before may have moved the caret.
    for (const QChar ch : text) {
        TakeSelection();
        Apply(m_rules.OnChar(ch.unicode()));
    }
}

// Puts the caret under the mouse before asking the rules, and leaves out QTextEdit's own handler,
// which would select the word.
void CROSMETViewEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    setTextCursor(cursorForPosition(e->pos()));
    TakeSelection();
    Apply(m_rules.OnDoubleClick());
}

void CROSMETViewEdit::mousePressEvent(QMouseEvent* e) {
    // Keeps a right click from moving the caret or dropping the selection before the context menu
    // opens.
    if (e->button() == Qt::RightButton) return;
    QTextEdit::mousePressEvent(e);
}

void CROSMETViewEdit::contextMenuEvent(QContextMenuEvent* e) {
    if (CROSMETViewTree* tree = TreeView()) {
        // The point passed on is in screen coordinates. The flag says so for the length of this
        // call only and must be cleared after it, so that it does not apply to later clicks in the
        // tree.
        tree->m_bMenuPointInScreen = true;
        tree->OnRButtonDown(e->globalPos());
        tree->m_bMenuPointInScreen = false;
    }
}

bool CROSMETViewEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

void CROSMETViewEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    TakeSelection();
    // Kept in a local because the view passed to the rules points into this string's buffer, which
    // must live until the call returns.
    const QString text = source->text();
    Apply(m_rules.OnEditPaste(rosmet::WStringView(reinterpret_cast<const char16_t*>(text.utf16()),
                                                  static_cast<size_t>(text.size()))));
}

QMimeData* CROSMETViewEdit::createMimeDataFromSelection() const {
    // The control shows glyphs in place of the marker characters; copied as shown, a blank
    // would paste back as a middle dot. Tab and blank markers go out as tab and blank, line
    // breaks as line feeds; token markers stay markers, so a token pasted back is refused.
    const QTextCursor c = textCursor();
    const WString& text = m_rules.GetText();
    const int a = CROSMETEditText::ControlToTextIndex(text, c.selectionStart());
    const int b = CROSMETEditText::ControlToTextIndex(text, c.selectionEnd());
    QString plain;
    // The bounds are clamped to the text, so an empty selection or empty text yields an empty
    // string. For example "a", a blank marker, "\r\n" and "b" go out as "a \nb".
    for (int i = std::max(a, 0); i < std::min(b, static_cast<int>(text.size())); ++i) {
        const char16_t ch = text[static_cast<size_t>(i)];
        if (ch == u'\r') continue;
        plain.append(ch == CROSMETEditText::kTab     ? QChar(u'\t')
                     : ch == CROSMETEditText::kBlank ? QChar(u' ')
                                                     : QChar(ch));
    }
    // The caller takes ownership of the returned object.
    auto* data = new QMimeData;
    data->setText(plain);
    return data;
}

// Returns true only for a command that was handled here or by the tree; false leaves it to the
// caller.
bool CROSMETViewEdit::OnCmdMsg(int id) {
    switch (id) {
        case ID_EDIT_PASTE:
            OnEditPaste();
            return true;
        case ID_EDIT_UNDO:
            OnEditUndo();
            return true;
        default:
            break;
    }
    if (rosmet_print::IsPrintCommand(id))
        return rosmet_print::RunPrintCommand(
            id, this,
            rosmet_print::TextViewJob(*this, GetDocument() ? GetDocument()->GetTitle() : ""));
    // The tree's commands while the editor has the focus: the tree's own goes to it, the
    // others on to the frame.
    CROSMETViewTree* tree = TreeView();
    return tree && id == rosmet::ID_CLEAR_STRING && tree->OnCmdMsg(id);
}

bool CROSMETViewEdit::OnUpdateCmdUI(platform::ui::CmdUI& ui) {
    if (ui.id == ID_EDIT_UNDO) {
        ui.Enable(m_rules.CanUndo());
        return true;
    }
    if (ui.id == ID_EDIT_PASTE) {
        // Depends only on whether the editor is enabled, not on the clipboard; a paste without
        // text is dropped in insertFromMimeData.
        ui.Enable(isEnabled());
        return true;
    }
    if (rosmet_print::IsPrintCommand(ui.id)) {
        ui.Enable();
        return true;
    }
    // The tree's commands are enabled as the tree says.
    CROSMETViewTree* tree = TreeView();
    return tree && rosmet::IsTreeCommand(ui.id) && tree->OnUpdateCmdUI(ui);
}
