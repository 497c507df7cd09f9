#pragma once
// The ASCII export settings sheet: page "Overall" (dialog 136: heading switch 1135, header 1136,
// footer 1137) and page "Point" (dialog 102: switches 1004 to 1014). Each page reads its last
// values from section "AsciiLastExportedColumns" when it is made and writes them after OK when
// it was shown.
#include <QString>
#include <string>

#include "platform/ui/property_sheet.h"
#include "pointlist_editor/app/logic/export_settings_store.h"

class QCheckBox;
class QLineEdit;

class CExportASCIIGenPropPage : public platform::ui::PropertyPage {
public:
    enum : int { IDD = 136, IDC_HEADING = 1135, IDC_HEADER = 1136, IDC_FOOTER = 1137 };

    explicit CExportASCIIGenPropPage(const std::string& ini_file);

    bool OnInitDialog() override;
    // Texts of more than 80 characters keep the sheet open with a message.
    bool OnApply() override;

    ostrin::ExportGeneralValues m_values;
    QCheckBox* m_heading = nullptr;
    QLineEdit* m_header = nullptr;
    QLineEdit* m_footer = nullptr;

private:
    std::string m_ini;
};

class CExportASCIIPointsPropPage : public platform::ui::PropertyPage {
public:
    enum : int { IDD = 102, IDC_FIRST = 1004 };

    explicit CExportASCIIPointsPropPage(const std::string& ini_file);

    bool OnInitDialog() override;
    bool OnApply() override;

    ostrin::ExportPointValues m_values;
    QCheckBox* m_boxes[11] = {};

private:
    std::string m_ini;
};

class CExpASCIIPropSheet : public platform::ui::PropertySheet {
public:
    CExpASCIIPropSheet(const QString& title, const std::string& ini_file);
    ~CExpASCIIPropSheet() override;

    // "Active" 0 while the sheet is up (its destroy hook writes 1, unless an outer step such as
    // a save prompt keeps the launcher waiting).
    int DoModal() override;
    bool OnInitDialog() override;
    void OnDestroy() override;

    ostrin::ExportSettings Settings() const;
    CExportASCIIGenPropPage& GeneralPage() { return m_pageGeneral; }
    CExportASCIIPointsPropPage& PointsPage() { return m_pagePoints; }

private:
    CExportASCIIGenPropPage m_pageGeneral;
    CExportASCIIPointsPropPage m_pagePoints;
    bool m_bOuterActive = false;
};
