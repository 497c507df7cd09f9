#pragma once
// What the project database views need of the view classes that tasks offer by name
// (`IDatabaseTask::QueryRuntimeClass`). An object made from such a class is a widget that
// derives from the interface below; the views reach it with a dynamic_cast. The last one is
// what such a view may call on the window that holds it.
//
// Notifications the views send to those classes (`CUavClient::UpdateAllViews`), after an
// assignment: "CCoordSetView" the `_UPDATE_HINT` of the set by address as numeric hint;
// "CCoordSetPointView" numeric hint 0 and the set's name (a NUL-terminated text) as object;
// "CCorePointView" numeric hint 1 and a `PROJECT_LOCATION` as object.
class CExplorerView;
class CReportViewItem;
class ICoordSet;
class IProject;

// A project's folder and database file name.
struct PROJECT_LOCATION {
    const char* path;
    const char* file_name;
};

// "CCorePointView" of task 5: the points of one project.
class ICorePointView {
public:
    virtual void SetProject(IProject* project) = 0;
    virtual void RefreshView(int flag) = 0;

protected:
    ~ICorePointView() = default;
};

// "CAntennaView" of task 8: the antennas of the project in a folder and database file.
class IAntennaView {
public:
    virtual void SetProjectLocation(const char* path, const char* file_name) = 0;
    virtual void RefreshView(int flag) = 0;

protected:
    ~IAntennaView() = default;
};

// "CCoordSystemsManagementPropertySheet" of task 3: the modal sheet that manages the systems.
class ICoordSystemsManagementSheet {
public:
    virtual ~ICoordSystemsManagementSheet() = default;
    virtual void SetSelectedCoordSystem(const char* name) = 0;
    // IDOK or IDCANCEL.
    virtual int DoModal() = 0;
};

// "CCoordSetView" of task 4: the list of coordinate sets (a report view).
class ICoordSetView {
public:
    // The set a line stands for (the list's), or NULL.
    virtual ICoordSet* GetCoordSet(CReportViewItem* line) = 0;
    // Selects the line of the set used last.
    virtual void SelectLastUsedCoordSet() = 0;
    // Brings a line's statistics up to date.
    virtual bool UpdateStatistics(CReportViewItem* line, unsigned value) = 0;

protected:
    ~ICoordSetView() = default;
};

// "CCoordSetPointView" of task 4: the points of one coordinate set.
class ICoordSetPointView {
public:
    virtual void SetCoordSet(ICoordSet* set) = 0;
    virtual void RefreshView(int flag, int redraw) = 0;

protected:
    ~ICoordSetPointView() = default;
};

// "CCoordSetTree" of task 4: a tree of the coordinate sets alone, told which explorer view
// holds it.
class ICoordSetTree {
public:
    virtual void SetSplitterParent(CExplorerView* parent) = 0;

protected:
    ~ICoordSetTree() = default;
};

// A window that holds record lists and hears which one line a list has selected (null when
// not exactly one): `view_id` 1 a project list, 2 a coordinate-set list.
class IListSelectionHost {
public:
    virtual void OnViewSelectionChanged(int view_id, CReportViewItem* line) = 0;

protected:
    ~IListSelectionHost() = default;
};
