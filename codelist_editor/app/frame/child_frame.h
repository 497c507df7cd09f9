#pragma once
// CChildFrame, the MDI child of one document: holds the main view, keeps its caption and
// closes with the editor's save question.
#include "platform/ui/mdi.h"

class QCloseEvent;

namespace kelmo {

class CCLObjectManager;
class CKELMOTreeView;
class CKELMOulvDoc;
class CKELMOulvView;

class CChildFrame : public platform::ui::MdiChildFrame {
public:
    explicit CChildFrame(CKELMOulvDoc* document, QWidget* parent = nullptr);

    CKELMOulvView* MainView() const { return main_view_; }
    CKELMOTreeView* GetTreeView() const;
    CCLObjectManager* GetObjectManager() const;
    void UpdateTitle();
    // Ask: the save question first. False: the frame stays.
    bool CloseAskingToSave(bool ask);

protected:
    bool OnFrameCmdMsg(int id) override;
    bool OnFrameUpdateCmdUI(platform::ui::CmdUI& ui) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    CKELMOulvView* main_view_;
};

}  // namespace kelmo
