#pragma once
// The code views of the right pane: CKELMOCodeView lists the codes of the current layer,
// CKELMOAllCodeView every code of the current code list, layer after layer. One row per code
// (code, shortcut, description, type) and the empty entry row, into which a code is typed.
#include <string>
#include <vector>

#include "codelist_editor/app/dialogs/grid_ctrls.h"
#include "codelist_editor/app/views/form_view.h"

namespace kelmo {

// What both code views share; `all_codes` picks the all-code behaviour.
class CKELMOCodeViewCommon : public CKELMOFormView {
public:
    void OnInitialUpdate() override;
    void SaveColumnWidths() override;
    int GetCurrentItemKind(std::string* text) override;
    void Refresh() override;

    void AddRow(const std::string& name) override;
    void RemoveRow(const std::string& name) override;
    void Refill() override;
    void UpdateRow(const std::string& old_name, const std::string& new_name) override;

    CKELMOGridCtrl* Grid() override { return &m_grid; }
    CCodeGridCtrl& CodeGrid() { return m_grid; }
    // The end of an in-place edit of (row, col) as if `text` had been typed there.
    void EndEdit(int row, int col, const QString& text);
    // The right button at a point of the grid's viewport.
    void OnGridRightButton(const QPoint& grid_pos);

protected:
    CKELMOCodeViewCommon(Class kind, bool all_codes, QWidget* parent);

    bool IsViewCommand(unsigned id) const override;
    bool OnViewCommand(unsigned id) override;
    ObjectKind ListedKind() const override { return ObjectKind::kCode; }
    // Insert only in the all-code view; its new codes go into the layer "Default".
    bool MayInsert() const override { return all_codes_; }
    void BeforeNew() override;
    void AfterAdded() override { RebuildTree(); }
    // A code that stays has its Description cell emptied.
    void OnDeleteRefused(int row) override;
    void OnEndEdit(int row, int col) override;
    // The edit with the row's code as it was before the cell took the text.
    void ApplyEdit(int row, int col, const std::string& text, const std::string& old_code);

    // The four display texts of the current code.
    std::vector<std::string> CurrentCodeRow() const;
    // Makes the layer "Default" current, adding it when the code list has none.
    void SelectDefaultLayer();
    void ListLayerCodes();

    void RebuildTree();

    void EditCode(int row, const std::string& old_code, const std::string& text);
    void EditShortcut(int row, std::string text);
    void EditType(int row, std::string text);

    CCodeGridCtrl m_grid;
    bool m_bGridCreated = false;
    bool all_codes_;
};

class CKELMOCodeView : public CKELMOCodeViewCommon {
public:
    explicit CKELMOCodeView(QWidget* parent = nullptr);
    bool SetTemplate(const CCLTemplate* tpl) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class CKELMOAllCodeView : public CKELMOCodeViewCommon {
public:
    explicit CKELMOAllCodeView(QWidget* parent = nullptr);
    // Hides the Shortcuts, Description and Type columns by the template's switches.
    bool SetTemplate(const CCLTemplate* tpl) override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace kelmo
