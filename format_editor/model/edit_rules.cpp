/*
 * Edits a format string as display text plus a parallel variable list: the nth complete token in
 * m_text belongs to the nth entry of m_listVariables. LoadFormatString builds both from the stored
 * form, the key, typing, paste, undo and insert handlers change them, and GetFormatString joins
 * them again. Typing over a selection, paste and undo compare Shape before and after, and put the
 * old text back when it differs. The template must be set before loading, because the limits are
 * read then. In the examples below, [ and ] stand for the token markers.
 */
#include "format_editor/model/edit_rules.h"

#include <algorithm>

#include "format_editor/model/doc_format.h"
#include "format_editor/model/error_message.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/utility.h"

namespace rosmet {
namespace {

using T = CROSMETEditText;

// The control keeps this many steps to undo.
constexpr size_t kUndoLevels = 100;

// The number of tokens of a well-formed text, -1 for any other text: two texts of one shape
// hold the same tokens when only literal text changed between them.
int Shape(WStringView text) {
    // Counting alone is not enough: in "[a[b]" both start markers find the one end marker, so
    // CountTokens gives 2. The -1 can never equal a list size.
    return T::IsWellFormed(text) ? T::CountTokens(text) : -1;
}

bool IsLineBreakAt(WStringView text, int i) {
    return i >= 0 && i + 1 < static_cast<int>(text.size()) && text[i] == u'\r' &&
           text[i + 1] == u'\n';
}

void ShowFormatStringError() {
    ShowDocumentMessage(IDS_FORMAT_STRING_ERROR, LoadString(IDS_FORMAT_STRING_ERROR), false);
}

}  // namespace

void CROSMETEditRules::SetLimits() {
    int base = 0, id = 0, number = 0;
    CUtility::SplitCode(static_cast<int>(m_nItemCode), base, id, number);
    // Both limits stay 0 without a template or a matching slot, and GetFormatString then turns
    // down any non-empty text as too long. Group 1 sets only a length, so it takes no variables.
    m_nMaxVariables = m_nMaxLength = 0;
    if (!m_pTemplate) return;
    if (m_nGroup == 1) {
        if (id >= 1) {
            if (CFTFormat* slot = m_pTemplate->FindFormat(id, 1)) m_nMaxLength = slot->m_nHeader;
        } else if (number >= 1) {
            if (CFTAppl* appl = m_pTemplate->FindAppl(number)) m_nMaxLength = appl->m_nHeader;
        } else if (m_nItemCode == 14000000) {
            m_nMaxLength = m_pTemplate->m_nFileHeaderLength;
        } else if (m_nItemCode == 15000000) {
            m_nMaxLength = m_pTemplate->m_nFileFooterLength;
        }
    } else if (m_nGroup == 2 || m_nGroup == 3) {
        if (CFTFormat* slot = m_pTemplate->FindFormat(id, m_nGroup == 3 ? 1 : 0)) {
            m_nMaxVariables = slot->m_nVarCount;
            m_nMaxLength = slot->m_nLength;
        }
    }
}

// It is enough that some slot of the group's direction lists the code; it need not be the slot
// being edited. Without a template every code is refused.
bool CROSMETEditRules::IsVariableAllowed(int code) const {
    if (m_pTemplate) {
        if (m_nGroup == 3) {
            for (CFTFormat* f = m_pTemplate->GetFirstExportFormat(); f;
                 f = m_pTemplate->GetNextExportFormat())
                if (f->FindVariable(code)) return true;
        } else {
            for (CFTFormat* f = m_pTemplate->GetFirstImportFormat(); f;
                 f = m_pTemplate->GetNextImportFormat())
                if (f->FindVariable(code)) return true;
        }
    }
    CErrorMessage::ShowMessage(IDS_BAD_VARIABLE, true, WString());
    return false;
}

void CROSMETEditRules::SetText(WString text, Selection sel) {
    m_text = std::move(text);
    // Snapshots hold text but no variables, so replacing the text outright drops them. m_text must
    // already be in place for SetSelection, which clamps against it.
    m_undo.clear();
    SetSelection(sel.start, sel.end);
}

void CROSMETEditRules::SetSelection(int start, int end) {
    const int L = static_cast<int>(m_text.size());
    auto snap = [&](int i) {
        i = std::clamp(i, 0, L);
        // An index inside a line break moves past it: in a, CR, LF, b the index 2 becomes 3.
        return i > 0 && IsLineBreakAt(m_text, i - 1) ? i + 1 : i;
    };
    start = snap(start), end = snap(end);
    if (start > end) std::swap(start, end);
    m_sel = {start, end};
}

bool CROSMETEditRules::LoadFormatString(uint32_t code, int group, WStringView text,
                                        WStringView variables, WStringView appl_ids,
                                        bool modified) {
    m_strOrigText = WString(text);
    m_strOrigVariables = WString(variables);
    m_strOrigApplIds = m_strApplIds = WString(appl_ids);
    m_nItemCode = code;
    m_nGroup = group;
    SetLimits();
    m_listVariables.clear();
    WString work(text);
    WString groups(variables);
    // Marker characters in a stored text would make tokens of their own.
    bool ok = std::none_of(work.begin(), work.end(), [](char16_t c) { return c >= 1 && c <= 4; });
    // The loop ends only when groups is empty or success is not 1, so each variable has to use up
    // its own part of groups.
    while (ok && !groups.empty()) {
        int success = 0;
        auto var = std::make_unique<CROSMETEditVar>(work, groups, success, group == 3);
        if (success != 1)
            ok = false;
        else
            m_listVariables.push_back(std::move(var));
    }
    // Runs after the variables have been read, so that they see the stored form, where a literal
    // percent sign is still doubled.
    T::FormatToDisplay(work);
    if (ok && Shape(work) != static_cast<int>(m_listVariables.size())) ok = false;
    if (!ok) {
        // Nothing of a string that cannot be shown stays, so nothing of it is written back.
        ShowFormatStringError();
        m_listVariables.clear();
        Clear();
        return false;
    }
    const int end = static_cast<int>(work.size());
    SetText(std::move(work), {end, end});
    m_bModified = modified;
    return true;
}

void CROSMETEditRules::Clear() {
    m_nGroup = 0;
    SetText(WString(), {0, 0});
    m_bModified = false;
}

// Works on a copy, so the display text stays as it is. The outputs are filled along the way and
// may hold partial results on false; use them only after true.
bool CROSMETEditRules::GetFormatString(WString& text, WString& variables, WString& appl_ids) {
    if (Shape(m_text) != static_cast<int>(m_listVariables.size())) {
        ShowFormatStringError();
        return false;
    }
    text = m_text;
    // Has to come before the tokens are replaced: it doubles every percent sign, and would turn a
    // conversion already put in, such as %d, into %%d.
    T::DisplayToFormat(text);
    variables.clear();
    int counted = 0;
    for (const auto& var : m_listVariables) {
        if (!IsVariableAllowed(var->m_nCode)) return false;
        variables += var->GetCodeString();
        text = T::ReplaceFirstToken(text, var->GetConversionSpec());
        ++counted;
        if (text.empty()) break;
    }
    if (text.empty()) variables.clear();
    appl_ids = text.empty() && variables.empty() ? WString() : m_strApplIds;
    // Length is measured in stored form: a line break counts one, a literal percent sign or
    // backslash two, a token as much as its conversion. A displayed "5%" is thus 3 long. Both
    // limits are tested before returning, so one call can show two boxes.
    const bool too_long = static_cast<int>(text.size()) > m_nMaxLength;
    const bool too_many = counted > m_nMaxVariables;
    if (too_long) CErrorMessage::ShowMessage(IDS_FORMAT_STRING_TOO_LONG, true, WString());
    if (too_many) CErrorMessage::ShowMessage(IDS_TOO_MANY_VARIABLES, true, ToW(m_nMaxVariables));
    if (too_long || too_many) return false;
    // The edit handlers report changes in EditOutcome and leave m_bModified alone. Here a
    // difference from the strings last loaded or stored sets it, and a flag already set stays set.
    m_bModified = m_bModified || text != m_strOrigText || variables != m_strOrigVariables ||
                  appl_ids != m_strOrigApplIds;
    return true;
}

void CROSMETEditRules::SetStored(WStringView text, WStringView variables, WStringView appl_ids) {
    m_strOrigText = WString(text);
    m_strOrigVariables = WString(variables);
    m_strOrigApplIds = WString(appl_ids);
    m_bModified = false;
}

WString CROSMETEditRules::PaneText(CDocFormat* doc) const {
    if (m_nGroup == 2 || !doc) return WString();
    WString text = m_text;
    T::DisplayToFormat(text);
    WString variables;
    for (const auto& var : m_listVariables) {
        variables += var->GetCodeString();
        text = T::ReplaceFirstToken(text, var->GetConversionSpec());
    }
    WString result;
    doc->PreviewFormatString(result, text, variables);
    return result;
}

bool CROSMETEditRules::SelectToken(bool select, bool include_end) {
    Selection sel = m_sel;
    if (!T::SelectToken(m_text, sel, select, include_end)) return false;
    m_sel = sel;
    return true;
}

bool CROSMETEditRules::IsCaretBeforeToken(bool select, bool include_end) {
    Selection sel = m_sel;
    if (!T::IsCaretBeforeToken(m_text, sel, select, include_end)) return false;
    m_sel = sel;
    return true;
}

bool CROSMETEditRules::IsCaretAfterToken(bool select, bool include_end) {
    Selection sel = m_sel;
    if (!T::IsCaretAfterToken(m_text, sel, select, include_end)) return false;
    m_sel = sel;
    return true;
}

bool CROSMETEditRules::SelectionHoldsMarker() const {
    const auto b = m_text.begin() + m_sel.start, e = m_text.begin() + m_sel.end;
    return std::any_of(b, e, [](char16_t c) { return c == T::kStart || c == T::kEnd; });
}

CROSMETEditVar* CROSMETEditRules::VariableAtSelection() {
    // The extra character takes in the end marker when the selection stops just before it. In
    // "a[N]b" the selection 1 to 3 gives the prefix "a[N]", so k is 1 and entry 0 is returned.
    // When the selection already covers the end marker, the extra character can at most open the
    // next token, which does not count until it closes.
    const size_t upto = std::min(m_text.size(), static_cast<size_t>(m_sel.end) + 1);
    const int k = T::CountTokens(WStringView(m_text).substr(0, upto));
    if (k < 1 || k > static_cast<int>(m_listVariables.size())) return nullptr;
    return m_listVariables[static_cast<size_t>(k - 1)].get();
}

// Must run before the token's text is cut, since the entry is found by counting tokens in m_text.
void CROSMETEditRules::RemoveVariableAtSelection() {
    const size_t upto = std::min(m_text.size(), static_cast<size_t>(m_sel.end) + 1);
    const int k = T::CountTokens(WStringView(m_text).substr(0, upto));
    if (k >= 1 && k <= static_cast<int>(m_listVariables.size()))
        m_listVariables.erase(m_listVariables.begin() + (k - 1));
}

void CROSMETEditRules::PushUndo() {
    if (m_undo.size() >= kUndoLevels) m_undo.erase(m_undo.begin());
    m_undo.push_back({m_text, m_sel});
}

void CROSMETEditRules::Replace(int from, int to, WStringView s, bool undoable) {
    if (from == to && s.empty()) return;
    if (undoable) PushUndo();
    m_text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), s);
    const int caret = from + static_cast<int>(s.size());
    m_sel = {caret, caret};
}

void CROSMETEditRules::DefaultInsert(char16_t c) {
    const WStringView s = c == u'\r' ? WStringView(u"\r\n") : WStringView(&c, 1);
    int from = m_sel.start, to = m_sel.end;
    // Overwrite takes the character at the caret, never a line break.
    const int L = static_cast<int>(m_text.size());
    if (from == to && !m_bInsertMode && c != u'\r' && from < L && m_text[from] != u'\r') ++to;
    Replace(from, to, s, true);
}

void CROSMETEditRules::DefaultDelete(bool forward) {
    int from = m_sel.start, to = m_sel.end;
    const int L = static_cast<int>(m_text.size());
    if (from == to) {
        if (forward) {
            if (from >= L) return;
            to = from + (IsLineBreakAt(m_text, from) ? 2 : 1);
        } else {
            if (from <= 0) return;
            // A line break goes as a whole: in a, CR, LF, b with the caret at 3, the break is
            // found at 1 and both its characters are removed.
            from = to - (IsLineBreakAt(m_text, to - 2) ? 2 : 1);
        }
    }
    Replace(from, to, WStringView(), true);
}

bool CROSMETEditRules::HandlesKey(int key) const {
    return key == VK_INSERT || key == VK_BACK || key == VK_RETURN || key == VK_DELETE;
}

EditOutcome CROSMETEditRules::OnKeyDown(int key) {
    const WString before = m_text;
    const Selection sel_before = m_sel;
    auto done = [&]() {
        EditOutcome o;
        o.text = m_text != before || m_sel.start != sel_before.start || m_sel.end != sel_before.end;
        o.modified = o.pane = m_text != before;
        return o;
    };
    switch (key) {
        case VK_INSERT:
            m_bInsertMode = !m_bInsertMode;
            return {};
        case VK_BACK:
            if (m_sel.start != m_sel.end) return {};
            // Steps back onto the end marker, because SelectToken does not count a caret behind it
            // as inside. In "a[N]b" the caret goes from 4 to 3, then 1 to 4 is selected and
            // deleted together with its variable.
            if (IsCaretAfterToken(false, false)) m_sel.start = m_sel.end = m_sel.start - 1;
            if (SelectToken(true, true)) RemoveVariableAtSelection();
            DefaultDelete(false);
            return done();
        case VK_DELETE:
            // Anywhere inside a token or just before it, Delete takes the whole token. Any other
            // selection holding a marker is refused, as it could cut a token in half or remove one
            // without its variable.
            if (SelectToken(true, true) || IsCaretBeforeToken(true, true))
                RemoveVariableAtSelection();
            else if (SelectionHoldsMarker())
                return {};
            DefaultDelete(true);
            return done();
        case VK_RETURN: {
            if (SelectToken(true, false)) {
                EditOutcome o;
                o.text = o.properties = o.pane = true;
                return o;
            }
            if (SelectionHoldsMarker() || m_sel.start != m_sel.end) return {};
            DefaultInsert(u'\r');
            return done();
        }
        default:
            return {};
    }
}

EditOutcome CROSMETEditRules::OnChar(char16_t c) {
    if (SelectToken(false, false)) return {};
    // Overwriting here would replace the start marker. Both token tests pass false, so they look
    // without moving the selection.
    if (!m_bInsertMode && IsCaretBeforeToken(false, false)) return {};
    if (c == T::kStart || c == T::kEnd) return {};
    const bool has_selection = m_sel.end > m_sel.start;
    if (c == u'\r' && has_selection) return {};
    // DisplayToFormat turns these two characters back into tab and blank. Zero means the character
    // has no replacement; a typed tab, being below 32, gets past the next test only because it has
    // one.
    const char16_t replacement = c == u'\t' ? T::kTab : c == u' ' ? T::kBlank : 0;
    // The control inserts no other control character.
    if (!replacement && c != u'\r' && (c < 32 || c == 127)) return {};
    const Snapshot kept{m_text, m_sel};
    if (has_selection) {
        // A tab or blank over a selection changes nothing; a character replaces the selection
        // only when every token stays whole.
        if (replacement) return {};
        DefaultInsert(c);
        if (Shape(m_text) != Shape(kept.text)) {
            SetText(kept.text, kept.sel);
            EditOutcome o;
            o.text = true;
            return o;
        }
    } else if (replacement) {
        Replace(m_sel.start, m_sel.start, WStringView(&replacement, 1), false);
    } else {
        DefaultInsert(c);
    }
    EditOutcome o;
    o.text = o.modified = o.pane = true;
    return o;
}

EditOutcome CROSMETEditRules::OnEditPaste(WStringView clipboard) {
    if (SelectToken(false, false) || m_sel.start != m_sel.end) return {};
    WString plain;
    plain.reserve(clipboard.size());
    for (size_t i = 0; i < clipboard.size(); ++i) {
        const char16_t c = clipboard[i];
        // CR, LF and the pair CR LF each become one CR LF; the skip below keeps a pair from giving
        // two breaks.
        if (c == u'\r' || c == u'\n') {
            plain += u"\r\n";
            if (c == u'\r' && i + 1 < clipboard.size() && clipboard[i + 1] == u'\n') ++i;
        } else if (c == u'\t') {
            plain.push_back(T::kTab);
        } else if (c == u' ') {
            plain.push_back(T::kBlank);
        } else if (c < 32 || c == 127) {
            ShowFormatStringError();
            return {};
        } else {
            plain.push_back(c);
        }
    }
    if (plain.empty()) return {};
    const Snapshot kept{m_text, m_sel};
    Replace(m_sel.start, m_sel.start, plain, true);
    EditOutcome o;
    o.text = true;
    if (Shape(m_text) != Shape(kept.text)) {
        SetText(kept.text, kept.sel);
        return o;
    }
    o.modified = o.pane = true;
    return o;
}

EditOutcome CROSMETEditRules::OnEditUndo() {
    if (m_sel.start != m_sel.end || m_undo.empty()) return {};
    const Snapshot kept{m_text, m_sel};
    Snapshot back = std::move(m_undo.back());
    m_undo.pop_back();
    EditOutcome o;
    o.text = true;
    // Inserting a variable empties the buffer, so within one history the token count can only
    // fall, and equal shapes mean the same tokens. The step before a token's deletion has one
    // token more, but its variable is gone from the list, so that undo is refused and SetText
    // empties the buffer.
    if (Shape(back.text) != Shape(kept.text)) {
        SetText(kept.text, kept.sel);
        return o;
    }
    // Assigned directly, because SetText would throw away the older steps still in the buffer.
    m_text = std::move(back.text);
    SetSelection(back.sel.start, back.sel.end);
    o.modified = o.pane = m_text != kept.text;
    return o;
}

EditOutcome CROSMETEditRules::OnDoubleClick() {
    EditOutcome o;
    if (SelectToken(true, false)) o.text = o.properties = o.pane = true;
    return o;
}

EditOutcome CROSMETEditRules::OnInsertVariable(unsigned code) {
    if (static_cast<int>(m_listVariables.size()) >= m_nMaxVariables) {
        CErrorMessage::ShowMessage(IDS_TOO_MANY_VARIABLES, true, ToW(m_nMaxVariables));
        return {};
    }
    if (SelectToken(false, false) || m_sel.start != m_sel.end) return {};
    const int c = m_sel.start;
    // The tokens complete before the caret give the place in the list. In "[A][B]" with the caret
    // at 3, k is 1, so the new variable goes between the two entries.
    const int k = T::CountTokens(WStringView(m_text).substr(0, static_cast<size_t>(c)));
    auto var = std::make_unique<CROSMETEditVar>(code, m_nGroup == 3);
    const WString token = WString(1, T::kStart) + var->GetVariableName() + WString(1, T::kEnd);
    m_listVariables.insert(m_listVariables.begin() + k, std::move(var));
    WString text = m_text;
    text.insert(static_cast<size_t>(c), token);
    const int caret = c + static_cast<int>(token.size());
    // Older snapshots lack the new token while the list now has its variable, so the insertion
    // goes through SetText and cannot be undone.
    SetText(std::move(text), {caret, caret});
    EditOutcome o;
    o.text = o.modified = o.pane = true;
    return o;
}

}  // namespace rosmet
