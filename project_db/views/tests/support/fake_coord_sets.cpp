/*
 * Test doubles for coordinate sets: a task that holds named sets, a list view with a line for
 * each, a point view and a tree. The list reads the sets of the current FakeTasks in
 * OnInitialUpdate and keeps pointers to them, so the sets must outlive its lines. The tree takes
 * its nodes from the lines the list shows, and a selection in the list is passed up to the nearest
 * host among the parent widgets. Many calls leave a trace in vectors such as notes, where tests
 * can read what arrived and in which order.
 */
#include "project_db/views/tests/support/fake_coord_sets.h"

#include <cstring>

#include "project_db/views/core/view_records.h"
#include "project_db/views/tree_lines.h"

namespace merrow_views::testing {

namespace {

using M = MenuTableItem;

// Thirteen columns, as the tree's property views name them.
const MenuTable& ListMenu() {
    // Built on the first call and kept, so the returned reference stays valid. The number of
    // titles must match the two vectors of 13 in OnInitialUpdate.
    static const MenuTable menu = [] {
        const char* titles[] = {"Name",     "Location", "Note",    "Created", "Last Used",
                                "System",   "Points",   "Manager", "Client",  "Street",
                                "Map Ref.", "Header",   "Footer"};
        MenuTable columns;
        for (const char* title : titles)
            columns.push_back(M::Popup(title, {M::Popup("Header", {}), M::Popup("Column", {})}));
        return columns;
    }();
    return menu;
}

}  // namespace

// The data bytes get a pattern other than zero, so a copy that leaves them out differs from a full
// one.
FakeCoordSet::FakeCoordSet(FakeCoordSetTask* task, const std::string& name, double last_used)
    : last_used(last_used), task_(task) {
    CopyText(record.SZCOORDSETNAME, name.c_str());
    std::memset(record.data, 0x5A, sizeof record.data);
}

// Copies the whole record into the caller's buffer, which must not be null, and returns that same
// buffer.
_COORDSET* FakeCoordSet::CopyRecord(_COORDSET* buffer) {
    *buffer = record;
    return buffer;
}

// The flags are noted before the answer, so refused questions are recorded too.
int FakeCoordSet::CanTakeData(unsigned flags) {
    asked.push_back(flags);
    return refuse_data ? 0 : 1;
}

int FakeCoordSet::ImportData(int form, void*, int) {
    imports.push_back(form);
    return refuse_import ? 0 : 1;
}

// Only lowers the task's count; the set stays in the task's container. When objects_out is back at
// 0, the calls to FindCoordSet and Release are balanced.
void FakeCoordSet::Release() {
    --task_->objects_out;
}

// Only a set that was found is counted, so a null or unknown name needs no Release.
ICoordSet* FakeCoordSetTask::FindCoordSet(const char* name) {
    FakeCoordSet* set = name ? Find(name) : nullptr;
    if (set) ++objects_out;
    return set;
}

// List lines hold pointers to these elements, so the container must not move them when it grows. A
// set added after the list was filled appears once OnInitialUpdate runs again.
FakeCoordSet& FakeCoordSetTask::Add(const std::string& name, double last_used) {
    return sets.emplace_back(this, name, last_used);
}

// Doesn't touch objects_out, unlike FindCoordSet. Of two sets with the same name the first added
// wins.
FakeCoordSet* FakeCoordSetTask::Find(const std::string& name) {
    for (FakeCoordSet& set : sets)
        if (name == set.record.SZCOORDSETNAME) return &set;
    return nullptr;
}

// The pointer leads into text_ and holds until the next GetText on this line. For a set "A",
// column 0 gives "A", column 1 "/sets/A" and the others an empty text.
const char* FakeCoordSetLine::GetText(int column) {
    const std::string name = set->record.SZCOORDSETNAME;
    text_ = column == 0 ? name : column == 1 ? "/sets/" + name : std::string();
    return text_.c_str();
}

// Answers whether this line sorts before the other, 1 or 0, and is no three-way result. The own
// text is copied first, because comparing a line with itself would overwrite text_.
int FakeCoordSetLine::Compare(CReportViewItem& other, int column) {
    const std::string a = GetText(column);
    return a < other.GetText(column) ? 1 : 0;
}

FakeCoordSetView::FakeCoordSetView() {
    RegisterUavClient(&CoordSetViewClass());
}

const CRuntimeClass* FakeCoordSetView::GetRuntimeClass() const {
    return &CoordSetViewClass();
}

void FakeCoordSetView::OnInitialUpdate() {
    ColumnLabels(ListMenu(), std::vector<int>(13, 90), std::vector<int>(13, 0));
    CReportView::OnInitialUpdate();
    // The view lets go of its items before lines_ is cleared, or it would hold pointers to
    // destroyed lines.
    ReleaseContents();
    lines_.clear();
    pointers_.clear();
    if (FakeTasks* tasks = FakeTasks::Current(); tasks && tasks->coord_sets())
        for (FakeCoordSet& set : tasks->coord_sets()->sets) lines_.emplace_back(&set);
    // Addresses are taken only when all lines exist, so adding a line can't invalidate one already
    // collected.
    for (FakeCoordSetLine& line : lines_) pointers_.push_back(&line);
    if (!pointers_.empty()) InsertItems(pointers_);
    SortList(0, true);
}

bool FakeCoordSetView::OnUpdateView(CUavClient*, intptr_t hint, void*) {
    // The hint carries the address of a record. A hint of 0 leaves no note, yet the update still
    // counts as handled.
    if (const auto* record = reinterpret_cast<const _UPDATE_HINT*>(hint))
        notes.push_back("hint " + std::string(record->szName) + " " +
                        std::to_string(record->nKind));
    return true;
}

// A null or foreign line gives null. The set is handed out without raising objects_out.
ICoordSet* FakeCoordSetView::GetCoordSet(CReportViewItem* line) {
    auto* own = dynamic_cast<FakeCoordSetLine*>(line);
    return own ? own->set : nullptr;
}

void FakeCoordSetView::SelectLastUsedCoordSet() {
    int best = -1;
    double latest = 0;
    for (int line = 0; line < GetItemCount(); ++line) {
        auto* item = dynamic_cast<FakeCoordSetLine*>(ItemAtLine(line));
        if (item && item->set->last_used > latest) {
            latest = item->set->last_used;
            best = line;
        }
    }
    if (best >= 0) SelectLine(best);
}

bool FakeCoordSetView::UpdateStatistics(CReportViewItem* line, unsigned value) {
    auto* own = dynamic_cast<FakeCoordSetLine*>(line);
    if (own)
        notes.push_back("statistics " + std::string(own->set->record.SZCOORDSETNAME) + " " +
                        std::to_string(value));
    return own != nullptr;
}

int FakeCoordSetView::LineOf(const std::string& name) const {
    for (int line = 0; line < GetItemCount(); ++line)
        if (auto* item = dynamic_cast<FakeCoordSetLine*>(ItemAtLine(line));
            item && name == item->set->record.SZCOORDSETNAME)
            return line;
    return -1;
}

// The host gets a line only for exactly one index within range; an empty or multiple selection
// reaches it as null. Without a host among the parents nothing is sent.
void FakeCoordSetView::OnLineSelectionChanged(const std::vector<int>& indexes) {
    IListSelectionHost* host = nullptr;
    for (QWidget* w = parentWidget(); w && !host; w = w->parentWidget())
        host = dynamic_cast<IListSelectionHost*>(w);
    if (!host) return;
    CReportViewItem* line = nullptr;
    if (indexes.size() == 1 && indexes[0] >= 0 && size_t(indexes[0]) < pointers_.size())
        line = pointers_[size_t(indexes[0])];
    host->OnViewSelectionChanged(2, line);
}

FakeCoordSetPointView::FakeCoordSetPointView() {
    setText("Points of the coordinate set");
    RegisterUavClient(&CoordSetPointViewClass());
}

const CRuntimeClass* FakeCoordSetPointView::GetRuntimeClass() const {
    return &CoordSetPointViewClass();
}

void FakeCoordSetPointView::SetCoordSet(ICoordSet* set) {
    notes.push_back("set " + std::string(set ? set->GetData()->SZCOORDSETNAME : "(none)"));
}

void FakeCoordSetPointView::RefreshView(int flag, int redraw) {
    notes.push_back("refresh " + std::to_string(flag) + " " + std::to_string(redraw));
}

// The object is read as a C string, so callers must pass text or null.
bool FakeCoordSetPointView::OnUpdateView(CUavClient*, intptr_t, void* object) {
    notes.push_back("update " + std::string(object ? static_cast<const char*>(object) : ""));
    return true;
}

const CRuntimeClass* FakeCoordSetTree::GetRuntimeClass() const {
    return &CoordSetTreeClass();
}

void FakeCoordSetTree::OnInitialUpdate() {
    // The nodes have to exist before the root can be selected, so InitTree comes first.
    InitTree({M::Popup("Coordinate Sets", {M::Popup("%01", {})})});
    if (GetRootItem()) SelectItem(GetRootItem());
}

// Only level 1 is filled, from the list's shown lines; without a list the items stay as they came.
void FakeCoordSetTree::OnAddItems(int level, std::vector<CReportViewItem*>& items, unsigned&,
                                  int& unavailable, HTREEITEM) {
    unavailable = 0;
    if (level != 1) return;
    if (CReportView* list = ReportView(0)) items = ShownLines(*list);
}

void FakeCoordSetTree::OnItemSelected(HTREEITEM old_node, HTREEITEM new_node) {
    SwitchView(old_node, new_node);
}

// A local static is made on first use, so the constructors can register it at any time, and its
// address stays the same for each caller.
const CRuntimeClass& CoordSetViewClass() {
    static const CRuntimeClass c{"CCoordSetView", int32_t(sizeof(FakeCoordSetView)), 0xFFFF,
                                 []() -> CObject* { return new FakeCoordSetView; },
                                 &RuntimeClass_CReportView};
    return c;
}

const CRuntimeClass& CoordSetPointViewClass() {
    static const CRuntimeClass c{"CCoordSetPointView", int32_t(sizeof(FakeCoordSetPointView)),
                                 0xFFFF, []() -> CObject* { return new FakeCoordSetPointView; },
                                 nullptr};
    return c;
}

const CRuntimeClass& CoordSetTreeClass() {
    static const CRuntimeClass c{"CCoordSetTree", int32_t(sizeof(FakeCoordSetTree)), 0xFFFF,
                                 []() -> CObject* { return new FakeCoordSetTree; },
                                 &RuntimeClass_CTreeViewEx};
    return c;
}

}  // namespace merrow_views::testing
