#pragma once
// The property sheet and page of the class extensions: the sheet can drop or rename its
// buttons and opens on a chosen page; a page keeps checked fields (CPicEdit) and keeps the
// sheet's OK button disabled while its OnEnableOk says no.
#include <QString>
#include <map>

#include "outside/class_extensions/export.h"
#include "outside/class_extensions/pic_edit.h"
#include "outside/class_extensions/uav_client.h"
#include "platform/ui/property_sheet.h"

class CLASS_EXTENSIONS_API CPropertyPageEx : public platform::ui::PropertyPage, public CUavClient {
public:
    explicit CPropertyPageEx(const QString& title, QWidget* parent = nullptr);

    // Makes the page's CPicEdit of control `id` a checked field of that kind; its changes
    // re-evaluate OK. Null when the page has no such field.
    CPicEdit* AddPicEdit(int id, const PicEditSpec& spec);
    CPicEdit* PicEdit(int id) const;
    void AllowEmptyField(int id, bool allow);

    // Asks OnEnableOk (of this page and of every other shown page of the sheet) and enables
    // the sheet's OK button accordingly.
    void EnableOkButton();
    // The base: every enabled checked field holds an acceptable entry.
    virtual bool OnEnableOk();

    void SetModified(bool modified) { modified_ = modified; }
    bool IsModified() const { return modified_; }

    // The page becomes current: OK is evaluated again.
    bool OnSetActive() override;

private:
    std::map<int, CPicEdit*> fields_;
    bool modified_ = false;
};

class CLASS_EXTENSIONS_API CPropertySheetEx : public platform::ui::PropertySheet,
                                              public CUavClient {
public:
    // `select_page` is the page shown first when the sheet opens.
    CPropertySheetEx(const QString& caption, QWidget* parent = nullptr, int select_page = 0);

    void RemoveApplyButton(bool remove);
    void RemoveOKButton(bool remove);
    void RenameApplyButton(const QString& text);
    void RenameCancelButton(const QString& text);

    void SetStartPage(int page) { start_page_ = page; }
    int StartPage() const { return start_page_; }

    // Opens on the start page (the first one when it has none of that number).
    bool OnInitDialog() override;
    // The modal run, with the launcher's "Active" at 0 while the sheet is up.
    int DoModal() override;

private:
    int start_page_;
};
