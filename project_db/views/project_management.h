#pragma once
// The project management window: an MDI child frame in explorer style with the project tree on
// the left and the project list on the right (and the point and antenna views of the tasks
// when they offer them). Frame, document and view are made from their run-time classes by the
// hosting program's document template; the document holds no data.
#include "outside/class_extensions/explorer_view.h"
#include "platform/runtime_class.h"
#include "platform/ui/document.h"
#include "platform/ui/mdi.h"
#include "project_db/views/export.h"

SUITE_DECLARE_RUNTIME_CLASS(CProjectManagmentChildFrame);
SUITE_DECLARE_RUNTIME_CLASS(CProjectManagmentDoc);
SUITE_DECLARE_RUNTIME_CLASS(CProjectManagmentView);

class MERROW_VIEWS_API CProjectManagmentChildFrame : public platform::ui::MdiChildFrame,
                                                     public CObject {
public:
    CProjectManagmentChildFrame();
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectManagmentChildFrame;
    }
};

class MERROW_VIEWS_API CProjectManagmentDoc : public platform::ui::Document, public CObject {
public:
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectManagmentDoc;
    }
    bool OnNewDocument() override { return platform::ui::Document::OnNewDocument(); }
};

class MERROW_VIEWS_API CProjectManagmentView : public CExplorerView {
public:
    CProjectManagmentView();
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectManagmentView;
    }

    bool Create(QWidget* parent) override;
    void OnInitialUpdate() override;
};
