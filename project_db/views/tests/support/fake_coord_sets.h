#pragma once
// The coordinate-set task (4) as a fake: its sets, each recording what it was asked (the kinds
// of data it was asked to take, its imports), and the views the task offers by class name: the
// list of the sets ("CCoordSetView"), the points of one set ("CCoordSetPointView") and a tree
// of the sets alone ("CCoordSetTree").
#include <QLabel>
#include <deque>
#include <string>
#include <vector>

#include "outside/class_extensions/report_view.h"
#include "outside/class_extensions/tree_view_ex.h"
#include "outside/class_extensions/uav_client.h"
#include "outside/database_tasks/task_interfaces.h"
#include "outside/database_tasks/task_views.h"
#include "project_db/views/tests/support/fake_tasks.h"

namespace merrow_views::testing {

class FakeCoordSetTask;

class FakeCoordSet : public ICoordSet {
public:
    FakeCoordSet(FakeCoordSetTask* task, const std::string& name, double last_used);
    const _COORDSET* GetData() override { return &record; }
    _COORDSET* CopyRecord(_COORDSET* buffer) override;
    int CanTakeData(unsigned flags) override;
    int ImportData(int form, void* data, int flag) override;
    void EndImport() override { ++ends; }
    void Release() override;

    _COORDSET record;
    double last_used;
    std::vector<unsigned> asked;  // the kinds of data it was asked to take
    std::vector<int> imports;     // the forms it imported by
    int ends = 0;
    bool refuse_data = false;
    bool refuse_import = false;

private:
    FakeCoordSetTask* task_;
};

class FakeCoordSetTask : public FakeTaskBase<ICoordSetTask> {
public:
    ICoordSet* FindCoordSet(const char* name) override;
    FakeCoordSet& Add(const std::string& name, double last_used = 0);
    FakeCoordSet* Find(const std::string& name);

    std::deque<FakeCoordSet> sets;
    int objects_out = 0;  // sets found and not yet released
};

// One line of the list: a set.
class FakeCoordSetLine : public CReportViewItem {
public:
    explicit FakeCoordSetLine(FakeCoordSet* set) : set(set) {}
    const char* GetText(int column) override;
    int Compare(CReportViewItem& other, int column) override;
    FakeCoordSet* set;

private:
    std::string text_;
};

class FakeCoordSetView : public CReportView, public CUavClient, public ICoordSetView {
public:
    FakeCoordSetView();
    const CRuntimeClass* GetRuntimeClass() const override;
    void OnInitialUpdate() override;
    bool OnUpdateView(CUavClient* sender, intptr_t hint, void* object) override;

    ICoordSet* GetCoordSet(CReportViewItem* line) override;
    void SelectLastUsedCoordSet() override;
    bool UpdateStatistics(CReportViewItem* line, unsigned value) override;

    // The screen line of the set `name`, -1 when it shows none.
    int LineOf(const std::string& name) const;

    std::vector<std::string> notes;  // "hint NAME KIND" of the notifications, "statistics NAME V"

protected:
    void OnLineSelectionChanged(const std::vector<int>& indexes) override;

private:
    std::vector<FakeCoordSetLine> lines_;
    std::vector<CReportViewItem*> pointers_;
};

class FakeCoordSetPointView : public QLabel,
                              public platform::ui::View,
                              public CObject,
                              public CUavClient,
                              public ICoordSetPointView {
public:
    FakeCoordSetPointView();
    const CRuntimeClass* GetRuntimeClass() const override;
    void SetCoordSet(ICoordSet* set) override;
    void RefreshView(int flag, int redraw) override;
    bool OnUpdateView(CUavClient* sender, intptr_t hint, void* object) override;
    std::vector<std::string> notes;  // "set NAME", "refresh F R", "update NAME"
};

class FakeCoordSetTree : public CTreeViewEx, public ICoordSetTree {
public:
    const CRuntimeClass* GetRuntimeClass() const override;
    void OnInitialUpdate() override;
    void SetSplitterParent(CExplorerView* parent) override { splitter_parent = parent; }
    CExplorerView* splitter_parent = nullptr;

protected:
    void OnAddItems(int level, std::vector<CReportViewItem*>& items, unsigned& image,
                    int& unavailable, HTREEITEM parent) override;
    void OnItemSelected(HTREEITEM old_node, HTREEITEM new_node) override;
};

const CRuntimeClass& CoordSetViewClass();
const CRuntimeClass& CoordSetPointViewClass();
const CRuntimeClass& CoordSetTreeClass();

}  // namespace merrow_views::testing
