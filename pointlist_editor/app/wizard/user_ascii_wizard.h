#pragma once
// The user ASCII import wizard: CUserAsciiWizardSheet ("Import assistant ", the shared sheet
// in wizard mode, Help hidden) over the lines of one text file and the caller's template
// descriptor, with its four steps: the layout and the lines (step 1), the delimiters or the
// column boundaries (step 2), the columns' meanings and the unit (step 3), the template's name
// (step 4). Its result: 12325 after Finish, 678 after Back on step 1, 2 after Cancel.
#include <QPointer>
#include <QString>
#include <string>

#include "platform/ui/property_sheet.h"
#include "pointlist_editor/app/wizard/list_wizard_menu.h"
#include "pointlist_editor/app/wizard/list_wizard_view.h"
#include "pointlist_editor/core/import_lines.h"
#include "pointlist_editor/core/import_wizard_rules.h"

class CUserAsciiWizardSheet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The candidate lines from the starting to the ending line, as the previews show them.
class WorkingLines : public CListWizardView::RowSource {
public:
    WorkingLines(const ostrin::ImportLines& lines, const ostrin::LineRange& range)
        : lines_(lines), range_(range) {}
    size_t RowCount() const override {
        return range_.end >= range_.start ? size_t(range_.end - range_.start + 1) : 0;
    }
    std::string_view RowLine(size_t row) const override {
        return lines_.Candidate(size_t(range_.start - 1) + row);
    }
    size_t RowNumber(size_t row) const override { return size_t(range_.start) + row; }
    size_t MaxRowNumber() const override { return size_t(range_.candidates); }

private:
    const ostrin::ImportLines& lines_;
    const ostrin::LineRange& range_;
};

class CUserAsciiWizardPage1 : public platform::ui::PropertyPage {
public:
    enum : int {
        IDD = 121,
        IDC_FREE = 1007,
        IDC_FIXED = 1008,
        IDC_START = 1010,
        IDC_KEY_WORDS = 1011,
        IDC_END = 1012
    };
    explicit CUserAsciiWizardPage1(CUserAsciiWizardSheet& sheet);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    // Back on the first step ends the wizard with 678.
    bool OnWizardBack() override;

    void OnKeyWordsChanged();
    void OnStartingLineChanged();
    void OnEndingLineChanged();
    void OnFree();
    void OnFixed();
    CListWizardView* Preview() const { return m_pPreview; }

private:
    // The candidates of `key_words`, the range over all of them, the preview refilled.
    void ApplyKeyWords(const std::string& key_words);
    void RefillPreview();

    CUserAsciiWizardSheet& m_sheet;
    QPointer<CListWizardView> m_pPreview;
    QRadioButton* m_free;
    QRadioButton* m_fixed;
    QLineEdit* m_start;
    QLineEdit* m_end;
    QLineEdit* m_keyWords;
    std::string m_strKeyWords;
    std::string m_strFirstKeyWords;
};

class CUserAsciiWizardPage2 : public platform::ui::PropertyPage {
public:
    enum : int {
        IDD = 122,
        IDC_TAB = 1016,
        IDC_SEMICOLON = 1017,
        IDC_COMMA = 1018,
        IDC_SPACE = 1019,
        IDC_OTHER = 1020,
        IDC_OTHER_TEXT = 1021,
        IDC_CONSECUTIVE = 1134
    };
    explicit CUserAsciiWizardPage2(CUserAsciiWizardSheet& sheet);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    void OnDelimitersChanged();
    void OnOtherTextChanged();
    CListWizardView* Preview() const { return m_pPreview; }

private:
    enum class Shows { kNothing, kDelimited, kFixedWidth };
    void ShowDelimited();
    void ShowFixedWidth();
    void ShowControls(bool delimited);
    ostrin::DelimiterChoices ReadChoices() const;
    void LimitOtherText();

    CUserAsciiWizardSheet& m_sheet;
    QPointer<CListWizardView> m_pPreview;
    QCheckBox* m_boxes[5];  // Tab, Semicolon, Comma, Space, Other
    QLineEdit* m_other;
    QCheckBox* m_consecutive;
    std::vector<QWidget*> m_delimitedStatics;
    std::vector<QWidget*> m_fixedStatics;
    Shows m_shows = Shows::kNothing;
};

class CUserAsciiWizardPage3 : public platform::ui::PropertyPage {
public:
    enum : int { IDD = 123, IDC_UNIT = 1036 };
    explicit CUserAsciiWizardPage3(CUserAsciiWizardSheet& sheet);

    bool OnInitDialog() override;
    bool OnSetActive() override;

    // From the preview in assignment mode.
    void OnPreviewRightClick(const QPoint& pos, const QPoint& global);
    void OnPreviewDoubleClick(const QPoint& pos);
    // The header menu's commands on the selected column.
    void OnCommand(int command);
    void OnUnitChanged(int index);

    CListWizardView* Preview() const { return m_pPreview; }
    // Step 4 borrows the preview; this page takes it back when it becomes active.
    void TakeBackPreview();
    CListWizardMenu& Menu() { return m_menu; }
    int SelectedColumn() const { return m_nSelected; }

private:
    void Assign(int type, int command);
    void Delete(int column);
    void CheckAssignment();
    QString NumberTitle(int column) const { return QString::number(column); }

    CUserAsciiWizardSheet& m_sheet;
    QPointer<CListWizardView> m_pPreview;
    QWidget* m_previewArea = nullptr;
    QComboBox* m_unit;
    CListWizardMenu m_menu;
    int m_nSelected = -1;
};

class CUserAsciiWizardPage4 : public platform::ui::PropertyPage {
public:
    enum : int { IDD = 132, IDC_NAME = 1038 };
    CUserAsciiWizardPage4(CUserAsciiWizardSheet& sheet, CUserAsciiWizardPage3& step3);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    // Stores the template under the name when there is one; false stays on the step.
    bool OnWizardFinish() override;
    void OnNameChanged();

    QLineEdit* NameField() const { return m_name; }
    QWidget* PreviewArea() const { return m_previewArea; }

private:
    // A store that failed says so, naming the missing folder or the file; false.
    bool Stored(bool written);

    CUserAsciiWizardSheet& m_sheet;
    CUserAsciiWizardPage3& m_step3;
    QLineEdit* m_name;
    QWidget* m_previewArea;
    ostrin::TemplateList m_templates;
};

class CUserAsciiWizardSheet : public platform::ui::PropertySheet {
public:
    enum : int { kBackOnFirstStep = 678 };

    CUserAsciiWizardSheet(QWidget* parent, ostrin::UserAsciiFile* descriptor,
                          std::string template_file);
    ~CUserAsciiWizardSheet() override;

    // The file's lines; false when it cannot be read (the wizard is then not shown).
    bool LoadFile(const std::string& path);
    // "Active" 0 while the wizard is up; 12325 after Finish, 678, or 2.
    int DoModal() override;
    void OnDestroy() override;

    ostrin::UserAsciiFile& Descriptor() { return *m_pDescriptor; }
    const std::string& TemplateFile() const { return m_strTemplateFile; }
    const std::string& FileName() const { return m_strFileName; }
    // The previews of the working lines: one column with the template's boundaries, or the
    // delimited fields with the template's separators.
    void FillFixedWidth(CListWizardView& view);
    void FillDelimited(CListWizardView& view, bool merge_runs);
    // A box of the wizard with its text of the string table, filled with `arg`.
    int Box(unsigned string_id, unsigned type, const QString& arg = {});

    ostrin::ImportLines m_lines;  // all lines, and the candidates of the key words
    ostrin::LineRange m_range;    // the working lines among the candidates
    WorkingLines m_working{m_lines, m_range};
    bool m_bColumnsValid = false;

    CUserAsciiWizardPage1& Step1() { return m_page1; }
    CUserAsciiWizardPage2& Step2() { return m_page2; }
    CUserAsciiWizardPage3& Step3() { return m_page3; }
    CUserAsciiWizardPage4& Step4() { return m_page4; }

private:
    ostrin::UserAsciiFile* m_pDescriptor;
    std::string m_strTemplateFile;
    std::string m_strFileName;
    bool m_bOuterActive = false;
    CUserAsciiWizardPage1 m_page1;
    CUserAsciiWizardPage2 m_page2;
    CUserAsciiWizardPage3 m_page3;
    CUserAsciiWizardPage4 m_page4;
};
