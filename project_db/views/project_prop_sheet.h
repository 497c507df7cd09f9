#pragma once
// The project property sheet: creates a new project or edits one, on three pages (general,
// coordinates, dictionary). The sheet does the database work: it prefills the pages from the
// stored values, checks the name while it is typed, and after OK stores the record, the
// settings and the values the next new project starts with, opens the project's point
// database and registers the project with its coordinate system.
#include <string>

#include "outside/class_extensions/property_sheet_ex.h"
#include "project_db/engine/proj_db.h"
#include "project_db/views/core/view_records.h"
#include "project_db/views/export.h"

class ICoordSystemTask;
class QComboBox;
class QLabel;
class QPushButton;

class MERROW_VIEWS_API CProjectPropSheet : public CPropertySheetEx {
public:
    // The general page (dialog 103).
    class MERROW_VIEWS_API CGeneralPropPage : public CPropertyPageEx {
    public:
        struct _GENERAL_DATA {
            std::string name;
            std::string location;
            double time_zone = 10.0;  // days; 10.0: not set
            double created = 0;
            double last_used = 0;
            double last_archived = 0;
        };

        explicit CGeneralPropPage(CProjectPropSheet* sheet);
        _GENERAL_DATA* GetPageData() { return &data_; }
        void HideStatistics() { hide_statistics_ = true; }
        void HideTimeZone() { hide_time_zone_ = true; }
        void DisablePath() { disable_location_ = true; }

        bool OnInitDialog() override;
        bool OnApply() override;
        bool OnEnableOk() override;

    private:
        void OnChangeName();
        void OnChangeLocation();

        CProjectPropSheet* sheet_;
        _GENERAL_DATA data_;
        bool hide_statistics_ = false;
        bool hide_time_zone_ = false;
        bool disable_location_ = false;
        std::string typed_folder_;
        bool location_typed_ = false;
    };

    // The coordinates page (dialog 104).
    class MERROW_VIEWS_API CCoordPropPage : public CPropertyPageEx {
    public:
        struct _COORDINATE_DATA {
            std::string coord_system = "WGS84";
            double height_limit = 0.075;
            double position_limit = 0.075;
        };

        explicit CCoordPropPage(CProjectPropSheet* sheet);
        ~CCoordPropPage() override;
        _COORDINATE_DATA* GetPageData() { return &data_; }

        bool OnInitDialog() override;
        bool OnApply() override;

    private:
        void LoadCoordinateSystems();
        void OnButtonViewCoordSystems();
        void OnSelChangeComboCoordSystems();
        void ShowSystemTexts(const char* ellipsoid, const char* projection,
                             const char* transformation, const char* geoid);

        _COORDINATE_DATA data_;
        const CRuntimeClass* management_sheet_ = nullptr;
        struct Task;
        Task* task_ = nullptr;  // the coordinate-system task, kept while the page lives
        std::string selected_ = "WGS 1984";
        QComboBox* systems_ = nullptr;
    };

    // The dictionary page (dialog 105).
    class MERROW_VIEWS_API CDictPropPage : public CPropertyPageEx {
    public:
        struct _DICTIONARY_DATA {
            std::string note, manager, client, street, map_reference, print_header, print_footer;
        };

        explicit CDictPropPage(CProjectPropSheet* sheet);
        _DICTIONARY_DATA* GetPageData() { return &data_; }

        bool OnInitDialog() override;
        bool OnApply() override;

    private:
        _DICTIONARY_DATA data_;
    };

    CProjectPropSheet(unsigned caption_id, QWidget* parent = nullptr, int select_page = 0);
    CProjectPropSheet(const QString& caption, QWidget* parent = nullptr, int select_page = 0);
    ~CProjectPropSheet() override;

    bool OnInitDialog() override;

    // The rule by which the general page enables OK.
    bool ValidProjectName(const std::string& name);
    // Shows the sheet for a new project of `type` and creates it; the new project (owned by
    // `projects`, or by the collection the sheet fetched when that is null), or null.
    IProject* CreateNewProject(int32_t type, IProjects* projects);
    // Shows the sheet for `project` (page 0, 1 or 2 first when asked) and stores the changes;
    // true when they were stored. A null project fails with 1 to the caller.
    bool EditProject(IProject* project, int page);

    CGeneralPropPage& GeneralPage() { return general_; }
    CCoordPropPage& CoordPage() { return coord_; }
    CDictPropPage& DictPage() { return dict_; }

private:
    void Init();
    // Takes the service, opens the default database and fetches all projects into the sheet's
    // own collection; fails with 1 or 2.
    void FetchAllProjects();
    bool InitPages(IProject* project);
    bool InitPages(const _PROJECT& record, const ProjDb::_projectSETTINGS& settings);
    // The settings as the pages hold them after OK, over `settings`.
    void TakePageSettings(ProjDb::_projectSETTINGS& settings);

    bool owns_projects_ = false;
    CGeneralPropPage general_;
    CCoordPropPage coord_;
    CDictPropPage dict_;
    IProjDb* db_ = nullptr;
    IProject* project_ = nullptr;
    IProjects* projects_ = nullptr;
};
