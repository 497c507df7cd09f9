#pragma once
// The format string editor's edit rules without a window: the string being edited in its
// display form, the caret and selection, one variable per token, the keys, typing, paste, undo
// and variable insertion, loading and reading back within the template's limits. The editor
// view shows what this holds and hands every key and command to it first.
#include <cstdint>
#include <memory>
#include <vector>

#include "format_editor/model/edit_text.h"
#include "format_editor/model/edit_var.h"

namespace rosmet {

class CDocFormat;
class CFormatTemplate;

// What an operation did; the view mirrors the text and selection, marks the document modified
// and refreshes the pane as it says.
struct EditOutcome {
    bool text = false;        // the text or the selection changed
    bool modified = false;    // an accepted edit: the document is marked modified
    bool pane = false;        // the pane shows the string's sample output again
    bool properties = false;  // the variable properties of the selected token are asked for
};

class CROSMETEditRules {
public:
    using Selection = CROSMETEditText::Selection;

    enum Key : int { VK_BACK = 8, VK_RETURN = 13, VK_INSERT = 45, VK_DELETE = 46 };

    CROSMETEditRules() = default;
    CROSMETEditRules(const CROSMETEditRules&) = delete;
    CROSMETEditRules& operator=(const CROSMETEditRules&) = delete;

    // The template whose limits and allowed variables count (the document's).
    void SetTemplate(CFormatTemplate* t) { m_pTemplate = t; }

    // Shows a string given in the format form. False (after box 1117) when a variable or its
    // conversion cannot be taken over: the editor is then empty and holds no string.
    bool LoadFormatString(uint32_t code, int group, WStringView text, WStringView variables,
                          WStringView appl_ids, bool modified);
    void Clear();
    // The string back in the format form; false (after its box) when it breaks a limit, holds a
    // variable no slot of its direction allows, or its tokens and variables disagree.
    bool GetFormatString(WString& text, WString& variables, WString& appl_ids);
    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified) { m_bModified = modified; }
    void SetApplicationIds(WStringView ids) { m_strApplIds = WString(ids); }
    // The string as read back has reached the document: it is the new unmodified state.
    void SetStored(WStringView text, WStringView variables, WStringView appl_ids);
    // The pane's text: empty for input strings, else the sample output of `doc`.
    WString PaneText(CDocFormat* doc) const;

    // A key the editor acts on (the Key values); other keys are the control's own (false).
    bool HandlesKey(int key) const;
    EditOutcome OnKeyDown(int key);
    EditOutcome OnChar(char16_t c);
    // Pastes plain text; characters 1 to 4 and other control characters (but tab and line
    // breaks) refuse it with box 1117.
    EditOutcome OnEditPaste(WStringView clipboard);
    EditOutcome OnEditUndo();
    EditOutcome OnInsertVariable(unsigned code);
    // A double-click at the caret: inside a token it selects the token's name and asks for the
    // variable's properties; elsewhere nothing happens.
    EditOutcome OnDoubleClick();

    // The caret or selection in window-text indices; snapped into the text, never between the
    // two characters of a line break.
    void SetSelection(int start, int end);
    Selection GetSelection() const { return m_sel; }
    const WString& GetText() const { return m_text; }
    bool IsInsertMode() const { return m_bInsertMode; }
    int GetGroup() const { return m_nGroup; }
    uint32_t GetItemCode() const { return m_nItemCode; }
    int GetMaxLength() const { return m_nMaxLength; }
    int GetMaxVariables() const { return m_nMaxVariables; }
    const std::vector<std::unique_ptr<CROSMETEditVar>>& Variables() const {
        return m_listVariables;
    }
    // The variable of the token that ends at or holds the selection's end (after SelectToken).
    CROSMETEditVar* VariableAtSelection();
    bool CanUndo() const { return !m_undo.empty(); }

private:
    struct Snapshot {
        WString text;
        Selection sel;
    };

    void SetLimits();
    bool IsVariableAllowed(int code) const;
    void SetText(WString text, Selection sel);  // the control's text: the undo buffer empties
    bool SelectToken(bool select, bool include_end);
    bool IsCaretBeforeToken(bool select, bool include_end);
    bool IsCaretAfterToken(bool select, bool include_end);
    bool SelectionHoldsMarker() const;
    void RemoveVariableAtSelection();
    // The control's own editing: replace the selection (or the character at the caret in
    // overwrite mode) by `s`, delete forward or backward; undoable when asked.
    void Replace(int from, int to, WStringView s, bool undoable);
    void DefaultInsert(char16_t c);
    void DefaultDelete(bool forward);
    void PushUndo();

    CFormatTemplate* m_pTemplate = nullptr;
    WString m_text;
    Selection m_sel;
    uint32_t m_nItemCode = 0;
    int m_nGroup = 0;
    bool m_bInsertMode = true;
    bool m_bModified = false;
    WString m_strApplIds;
    WString m_strOrigText, m_strOrigVariables, m_strOrigApplIds;
    int m_nMaxVariables = 0;
    int m_nMaxLength = 0;
    std::vector<std::unique_ptr<CROSMETEditVar>> m_listVariables;
    std::vector<Snapshot> m_undo;
};

}  // namespace rosmet
