#pragma once
// CROSMETViewEdit, the format string editor: the one string that the format tree has selected,
// its literal text editable, each variable a token shown bold between green "«" and "»", tabs
// and blanks shown as "¬" and "·". Every key, typed character, paste, undo and inserted
// variable goes through the edit rules first; the control only shows what they hold.
#include <QTextCharFormat>
#include <QTextEdit>

#include "format_editor/model/command_states.h"
#include "format_editor/model/edit_rules.h"
#include "platform/ui/document.h"

namespace rosmet {
class CROSMETDoc;
}
class CROSMETViewTree;
class CROSMETViewPre;

class CROSMETViewEdit : public QTextEdit, public platform::ui::View {
public:
    // The message the variable-insert window sends: wparam the variable's code.
    static constexpr unsigned kInsertVariable = 0x400 + 100;
    enum : int { ID_EDIT_PASTE = rosmet::ID_EDIT_PASTE, ID_EDIT_UNDO = rosmet::ID_EDIT_UNDO };

    CROSMETViewEdit(platform::ui::Document* document, rosmet::CROSMETDoc* core,
                    QWidget* parent = nullptr);
    ~CROSMETViewEdit() override;

    void OnInitialUpdate() override;
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(platform::ui::CmdUI& ui) override;

    // Called by the tree view.
    bool LoadFormatString(uint32_t code, int group, const rosmet::WString& text,
                          const rosmet::WString& variables, const rosmet::WString& appl_ids,
                          bool modified);
    void Clear();
    bool GetFormatString(rosmet::WString& text, rosmet::WString& variables,
                         rosmet::WString& appl_ids);
    bool IsModified() const { return m_rules.IsModified(); }
    void SetApplicationIds(const rosmet::WString& ids) { m_rules.SetApplicationIds(ids); }
    void UpdatePane();

    void OnEditPaste();
    void OnEditUndo();
    void OnInsertVariable(unsigned code);

    const rosmet::CROSMETEditRules& Rules() const { return m_rules; }
    rosmet::CROSMETEditRules& Rules() { return m_rules; }

    // The output variable whose options a double-click or Enter asks for (the token under the
    // selection of an output string), else null. The frame opens its options sheet.
    rosmet::CROSMETEditVar* PropertiesVariable();
    // The options sheet changed the variable: the string and the document are modified.
    void OnVariableChanged();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    // Copies the selection as the string holds it, not as the control shows it.
    QMimeData* createMimeDataFromSelection() const override;

private:
    CROSMETViewTree* TreeView() const;
    CROSMETViewPre* PreView() const;
    void Apply(const rosmet::EditOutcome& outcome);
    // Shows the rules' text and selection in the control, changing only what differs.
    void Mirror();
    void TakeSelection();
    void ShowVariableProperties();
    void InitCharFormats();

    rosmet::CROSMETDoc* m_pCore;
    rosmet::CROSMETEditRules m_rules;
    QTextCharFormat m_cfNormal, m_cfToken, m_cfMarker;
    // Shows the rules' text afresh, after the control's text was changed behind the rules
    // (a selection dragged out with a move).
    void Reshow();

    rosmet::WString m_shown;  // the rules' text as the control last showed it
    bool m_mirroring = false;
    bool m_reshowQueued = false;
};
