#pragma once
// The conversion pages of the settings sheets: the export defaults of the profile (206), the
// options and unit of one output variable (214), and the run-time replacement flags (208) of
// the profile or of one variable. Each applies on OK only.
#include <QPointer>
#include <memory>

#include "format_editor/app/settings/flags_report_view.h"
#include "format_editor/app/settings/rosmet_property_sheet.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace rosmet {
class CROSMETEditVar;
class CROSMETPrintFDefFloat;
class CROSMETPrintFDefInteger;
class CROSMETPrintFDefStrings;
class CROSMETPrintFDefChar;
class CROSMETProfDefault;
class CROSMETProfile;
class CROSMETVariableFlags;
}  // namespace rosmet

// The conversion options as the two pages show them: the combo codes (entry index, -1 none),
// width (-1 none) and precision.
struct ConversionOptions {
    int align = -1, notation = -1, sign = -1, alternate = -1, fill = -1;
    int length = -1, precision = 0;
    bool operator==(const ConversionOptions&) const = default;
};

// The option controls of a page, built under their ids.
class ConversionControls {
public:
    struct Ids {
        int align, notation, sign, alternate, length, precision, fill;
    };
    ConversionControls(QWidget* page, QGridLayout* grid, const Ids& ids);

    void Show(const ConversionOptions& options);
    // The combos into `options`; the edits are the pages' own to check.
    void ReadCombos(ConversionOptions& options) const;
    // "Fill character" is usable unless the alignment is left (and the class has a use for it).
    void UpdateFill(bool usable = true);

    QComboBox *align, *notation, *sign, *alternate, *fill;
    QLineEdit *length, *precision;
};

class CROSMETExportDefaultsPage : public CRosmetPage {
public:
    enum : int {
        IDD = 206,
        IDC_ALIGN = 2032,
        IDC_NOTATION = 2033,
        IDC_SIGN = 2034,
        IDC_LENGTH = 2035,
        IDC_PRECISION = 2036,
        IDC_FILL = 2037,
        IDC_ALTERNATE = 2038
    };

    CROSMETExportDefaultsPage();
    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;
    const ConversionControls& Controls() const { return *m_controls; }

private:
    void Bind();
    bool ReadEdits(ConversionOptions& options) const;

    int m_nLength = 0, m_nPrecision = 0;
    rosmet::CROSMETProfDefault* m_pProfDefault = nullptr;
    rosmet::CROSMETPrintFDefFloat* m_pFloat = nullptr;
    rosmet::CROSMETPrintFDefInteger* m_pInteger = nullptr;
    rosmet::CROSMETPrintFDefStrings* m_pStrings = nullptr;
    rosmet::CROSMETPrintFDefChar* m_pChar = nullptr;
    std::unique_ptr<ConversionControls> m_controls;
};

class CROSMETExpVarPage : public CRosmetPage {
public:
    enum : int {
        IDD = 214,
        IDC_NAME = 2016,
        IDC_ALIGN = 2005,
        IDC_NOTATION = 2006,
        IDC_FILL = 2007,
        IDC_LENGTH = 2008,
        IDC_PRECISION = 2009,
        IDC_SIGN = 2010,
        IDC_ALTERNATE = 2011,
        IDC_UNIT = 2088,
        IDC_INSTRUMENT_UNIT = 2089,
        IDC_NO_UNIT = 2090
    };

    CROSMETExpVarPage();
    // With a variable: keeps it. Either way reloads width and precision from it.
    void SetVariable(rosmet::CROSMETEditVar* var);
    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;
    int MaxLength() const { return m_nMaxLength; }
    const ConversionControls& Controls() const { return *m_controls; }

private:
    bool ReadEdits(ConversionOptions& options) const;
    void InitUnits();
    // Whether the variable's data-type class uses "Fill character".
    bool ClassUsesFill() const;

    int m_nLength = -1, m_nPrecision = 0;
    rosmet::CROSMETEditVar* m_pVar = nullptr;
    bool m_bExplicitUnit = true;
    bool m_bNoUnit = false;
    rosmet::CROSMETProfile* m_pProfile = nullptr;
    int m_nMaxLength = 20;
    int m_nUnit = 0;  // the unit the page starts from (the variable's, resolved against the format)
    std::unique_ptr<ConversionControls> m_controls;
    QLabel* m_name = nullptr;
    QComboBox* m_unitList = nullptr;
    QCheckBox* m_checkInstrument = nullptr;
    QLabel* m_noUnit = nullptr;
};

class CROSMETVariableFlagsPage : public CRosmetPage {
public:
    enum : int { IDD = 208, IDC_PLACEHOLDER = 2068 };

    CROSMETVariableFlagsPage();
    // Keeps a non-null variable: its own flags are edited instead of the profile's.
    void SetVariable(rosmet::CROSMETEditVar* var) {
        if (var) m_pVar = var;
    }
    bool OnInitDialog() override;
    // Refuses a combination of flags whose value a variable cannot store (10 or more).
    bool OnKillActive() override;
    bool OnApply() override;
    CRosmetFlagsReportView* FlagsView() const { return m_pFlagsView; }

    bool m_bShowApply = true;

private:
    // The flags as the list's check states would make them; false when a name has no flag.
    bool ApplyItems(rosmet::CROSMETVariableFlags& flags) const;

    QPointer<CRosmetFlagsReportView> m_pFlagsView;
    rosmet::CROSMETVariableFlags* m_pFlags = nullptr;
    rosmet::CROSMETEditVar* m_pVar = nullptr;
    QWidget* m_frame = nullptr;
    QLabel* m_placeholder = nullptr;
};
