#pragma once
// What the project database views need of the view classes that tasks offer by name
// (`IDatabaseTask::QueryRuntimeClass`). An object made from such a class is a widget that
// derives from the interface below; the views reach it with a dynamic_cast.
class IProject;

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
