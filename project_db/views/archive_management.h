#pragma once
// The file-archive management window: an MDI child frame in explorer style with the archive
// tree on the left and the archive list on the right. Frame, document and view are made from
// their run-time classes by the hosting program's document template; the document holds no
// data.
#include "outside/class_extensions/explorer_view.h"
#include "platform/runtime_class.h"
#include "platform/ui/document.h"
#include "platform/ui/mdi.h"
#include "project_db/views/export.h"

SUITE_DECLARE_RUNTIME_CLASS(CFileArchiveManagmentChildFrame);
SUITE_DECLARE_RUNTIME_CLASS(CFileArchiveManagmentDoc);
SUITE_DECLARE_RUNTIME_CLASS(CFileArchiveManagmentView);

class MERROW_VIEWS_API CFileArchiveManagmentChildFrame : public platform::ui::MdiChildFrame,
                                                         public CObject {
public:
    CFileArchiveManagmentChildFrame();
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CFileArchiveManagmentChildFrame;
    }
};

class MERROW_VIEWS_API CFileArchiveManagmentDoc : public platform::ui::Document, public CObject {
public:
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CFileArchiveManagmentDoc;
    }
    bool OnNewDocument() override { return platform::ui::Document::OnNewDocument(); }
};

class MERROW_VIEWS_API CFileArchiveManagmentView : public CExplorerView {
public:
    CFileArchiveManagmentView();
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CFileArchiveManagmentView;
    }

    bool Create(QWidget* parent) override;
    void OnInitialUpdate() override;
};
