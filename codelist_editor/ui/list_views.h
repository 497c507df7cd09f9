#pragma once
// The right pane's list views: what the tree and the main view reach of them. Until their
// grids are built each shows an empty form.
#include <QWidget>

class CCLTemplate;
#include <cstdint>
#include <string>

namespace kelmo {

class CCLObjectManager;

class CKELMOTreeView;

class CKELMOFormView : public QWidget {
public:
    // The five classes the main view picks from, in the order of its class table.
    enum Class { kCodelistView, kLayerView, kCodeView, kAllCodeView, kAttributeView };

    explicit CKELMOFormView(Class kind, QWidget* parent = nullptr);

    Class ViewClass() const { return class_; }

    void SetObjectManager(CCLObjectManager* om) { om_ = om; }
    CCLObjectManager* GetObjectManager() const { return om_; }
    void SetTemplate(const CCLTemplate* tpl) { template_ = tpl; }
    void SetTreeView(CKELMOTreeView* tree) { tree_ = tree; }
    CKELMOTreeView* GetTreeView() const { return tree_; }

    virtual void OnInitialUpdate() {}
    virtual void Refresh() {}
    void SetListKind(int kind) { list_kind_ = kind; }
    int GetListKind() const { return list_kind_; }
    virtual void PreMenuHook() {}
    // The value the object manager hands to the right pane.
    void Notify(int32_t value) { notified_ = value; }
    int32_t Notified() const { return notified_; }
    // The tree's notifications.
    virtual void RemoveRow(const std::string& /*name*/) {}
    virtual void Refill() {}
    virtual void UpdateRow(const std::string& /*old_name*/, const std::string& /*new_name*/) {}

private:
    Class class_;
    CCLObjectManager* om_ = nullptr;
    const CCLTemplate* template_ = nullptr;
    CKELMOTreeView* tree_ = nullptr;
    int list_kind_ = 0;
    int32_t notified_ = 0;
};

// A list view of the class, as the main view makes them.
CKELMOFormView* CreateListView(CKELMOFormView::Class kind, QWidget* parent);

}  // namespace kelmo
