/*
 * Declares the list view for layers, which supplies the row, grid and edit methods the base leaves
 * open and, by naming the layer as its listed kind, gets the base's add, insert, delete and
 * properties commands.
 */
#pragma once
// CKELMOLayerView, the layers of the current code list; a name typed into the empty last row
// makes a new layer.
#include "codelist_editor/app/dialogs/grid_ctrls.h"
#include "codelist_editor/app/views/form_view.h"

namespace kelmo {

class CKELMOLayerView : public CKELMOFormView {
public:
    explicit CKELMOLayerView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void SaveColumnWidths() override;
    bool SetTemplate(const CCLTemplate* tpl) override;
    int GetCurrentItemKind(std::string* out) override;
    void SetObjectManager(CCLObjectManager* om) override;
    void Refresh() override;
    CKELMOGridCtrl* Grid() override { return &m_Grid; }

    void AddRow(const std::string& name) override;
    void RemoveRow(const std::string& name) override;
    void Refill() override;
    void UpdateRow(const std::string& old_name, const std::string& new_name) override;

    // `grid_pos` is in the coordinates of the grid's viewport, not of this view.
    void OnGridRightButton(const QPoint& grid_pos);
    bool GridCreated() const { return m_bGridCreated; }

protected:
    bool OnViewCommand(unsigned id) override;
    bool IsViewCommand(unsigned id) const override;
    ObjectKind ListedKind() const override { return ObjectKind::kLayer; }
    void OnEndEdit(int row, int col) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The base keeps a plain pointer to this member from the initial update on, so it must not be
    // replaced while the view lives.
    CLayerGridCtrl m_Grid;
    bool m_bGridCreated = false;
};

}  // namespace kelmo
