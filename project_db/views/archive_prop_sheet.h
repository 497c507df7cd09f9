#pragma once
// The file-archive property sheet: creates a new file archive or edits one, on one page (name,
// location, note, and the creation time of an archive that exists). The name is checked
// against the stored archives while it is typed; a new archive is proposed the folder and note
// the last one was made with, and every write runs inside one transaction.
#include <string>

#include "outside/class_extensions/property_sheet_ex.h"
#include "project_db/engine/proj_db.h"
#include "project_db/views/export.h"

class MERROW_VIEWS_API CFileArchivePropSheet : public CPropertySheetEx {
public:
    // The general page (dialog 107).
    class MERROW_VIEWS_API CGeneralPropPage : public CPropertyPageEx {
    public:
        struct _GENERAL_DATA {
            std::string strName;
            std::string strLocation;
            double dCreated = 0;  // 0 or less: not set
            std::string strNote;
        };

        explicit CGeneralPropPage(CFileArchivePropSheet* sheet);
        _GENERAL_DATA* GetPageData() { return &data_; }
        void HideStatistics() { hide_statistics_ = true; }
        void DisablePath() { disable_path_ = true; }

        bool OnInitDialog() override;
        bool OnApply() override;
        bool OnEnableOk() override;

    private:
        CFileArchivePropSheet* sheet_;
        _GENERAL_DATA data_;
        bool hide_statistics_ = false;
        bool disable_path_ = false;
        std::string date_format_;
    };

    CFileArchivePropSheet(unsigned caption_id, QWidget* parent = nullptr, int select_page = 0);
    CFileArchivePropSheet(const QString& caption, QWidget* parent = nullptr, int select_page = 0);
    ~CFileArchivePropSheet() override;

    bool OnInitDialog() override;

    // The rule by which the page enables OK: not empty, and no other stored archive's name (the
    // edited archive may keep its own, exactly as it is).
    bool ValidFileArchiveName(const std::string& name);
    // Shows the sheet for a new archive and stores it; the new archive (owned by `archives`, or
    // by the collection the sheet fetched when that is null), or null.
    IFileArchive* CreateNewFileArchive(IFileArchives* archives);
    // Shows the sheet for `archive` and stores the changes; true when they were stored. A null
    // archive fails with 1 to the caller.
    bool EditFileArchive(IFileArchive* archive);

    CGeneralPropPage& GeneralPage() { return general_; }

private:
    bool InitPages(IFileArchive* archive);
    bool InitPages(const _FILEARCHIVE& record);
    // Opens the database once to fetch the archives as a collection the sheet lets go of.
    void FetchOwnCollection();

    bool own_collection_ = false;
    CGeneralPropPage general_;
    IProjDb* db_ = nullptr;
    IFileArchive* archive_ = nullptr;
    IFileArchives* archives_ = nullptr;
};
