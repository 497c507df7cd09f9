#pragma once
// CFixPtView, form 131, the alignment editor: the intersection points ("Cross Point Data") on
// the left, the main points ("Main Point Data") on the right, each half with its fields, its
// table and its file, and ">>" between them, which derives the main points from the
// intersection points. The tables are the document's; the form shows and edits them.
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/document.h"

class CDobleEdit;
class CDorvekDoc;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CFixPtView : public QWidget, public platform::ui::View {
public:
    static constexpr int IDD = 131;
    enum : int {
        IDC_CROSS_CHAINAGE = 1020,
        IDC_CROSS_X = 1021,
        IDC_CROSS_Y = 1022,
        IDC_CROSS_ANGLE = 1023,
        IDC_CROSS_RADIUS = 1024,
        IDC_CROSS_SPIRAL_IN = 1025,
        IDC_CROSS_SPIRAL_OUT = 1026,
        IDC_CROSS_FILE = 1027,
        IDC_CROSS_OPEN = 1028,
        IDC_CROSS_ADD = 1029,
        IDC_CROSS_DELETE = 1030,
        IDC_CROSS_SAVE = 1031,
        IDC_CROSS_LIST = 1040,
        IDC_MAIN_CHAINAGE = 1032,
        IDC_MAIN_X = 1033,
        IDC_MAIN_Y = 1034,
        IDC_MAIN_LINE_TYPE = 1015,
        IDC_MAIN_RADIUS = 1016,
        IDC_MAIN_FILE = 1035,
        IDC_MAIN_OPEN = 1036,
        IDC_MAIN_ADD = 1037,
        IDC_MAIN_DELETE = 1038,
        IDC_MAIN_SAVE = 1041,
        IDC_MAIN_LIST = 1006,
        IDC_COMPUTE = 1039,
    };

    // The form over `document`, which outlives it.
    explicit CFixPtView(CDorvekDoc& document, QWidget* parent = nullptr);
    ~CFixPtView() override;

    void OnInitialUpdate() override;

    void AddIntersectionPoint();
    void AddMainPoint();
    void DeleteIntersectionPoint();
    void DeleteMainPoint();
    void SelectIntersectionPoint();
    void SelectMainPoint();
    void OnOpenIntersectionPoints();
    // The Save buttons: false when the dialog was cancelled or the file could not be written.
    bool OnSaveIntersectionPoints();
    void OnOpenMainPoints();
    bool OnSaveMainPoints();
    void OnComputeMainPoints();

private:
    // The fields bound to the controls (DoDataExchange in both directions).
    struct Fields {
        std::string chainage, x, y, angle, radius, spiral_in = "0", spiral_out = "0", cross_file;
        std::string main_chainage, main_x, main_y, main_type, main_radius, main_file;
    };
    void StoreFields();   // controls -> fields
    void LoadControls();  // fields -> controls

    QWidget* BuildCrossHalf();
    QWidget* BuildMainHalf();
    void FillCrossList();
    void FillMainList();
    // Shows each message of a file command in an information box.
    void ShowMessages(const std::vector<std::string>& messages);
    void ShowInformation(unsigned id);

    CDorvekDoc& m_doc;
    Fields m_fields;

    CDobleEdit* m_edits[10] = {};  // 1020-1026, 1032-1034
    QLineEdit* m_crossFile = nullptr;
    QLineEdit* m_mainFile = nullptr;
    QComboBox* m_lineType = nullptr;
    QComboBox* m_radius = nullptr;
    QPushButton* m_crossDelete = nullptr;
    QPushButton* m_mainDelete = nullptr;
    QTreeWidget* m_crossList = nullptr;
    QTreeWidget* m_mainList = nullptr;
};
