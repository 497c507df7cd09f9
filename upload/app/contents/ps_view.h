#pragma once
// CPSView, "View application software and systems ": the sheet of what a remote-call instrument
// holds, on three pages: its identity (CPPGeneralView, template 147), its operating environment
// (CPPSysEnvView, 178: system software, languages, sensor firmware) and its loaded programs with
// their languages (CPPAppView, 179). Each page reads the instrument once, when it is first
// shown, over a connection of its own; nothing on the sheet can be edited. The sheet opens on
// the software page and shows "Close" and "Help" (the help stand-in, topic of the active page).
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/property_sheet.h"

class CKRVDownload;
class QLabel;

// The connection a page reads over: Init with the document's port, baud rate and kind, then
// Connect; null for a kind other than 0, 1 and 4, or when connecting failed (reported there).
std::unique_ptr<CKRVDownload> ConnectForPage(int* kind);

// The remote calls of one page's read. The first call that finds the line lost (the
// instrument fell silent, or the connection went) is told in one box under its name, and no
// call is made after it: each would wait the whole time-out in vain. The page then leaves the
// fields it has not filled with their template texts.
class PageCalls {
public:
    explicit PageCalls(CKRVDownload& engine) : engine_(engine) {}
    // The call's code; kNotAsked, without calling, once the line is lost.
    short operator()(const char* name, const std::function<short()>& call);
    bool LineLost() const { return lost_; }

    static constexpr short kNotAsked = -1;

private:
    CKRVDownload& engine_;
    bool lost_ = false;
};

class CPPGeneralView : public platform::ui::PropertyPage {
public:
    enum ControlId { IDC_SERIES = 1044, IDC_TYPE = 1045, IDC_NAME = 1046, IDC_SERIAL = 1047 };
    static constexpr int kTemplateId = 147;
    static constexpr unsigned kHelpTopic = 0x20093;

    CPPGeneralView();
    bool OnInitDialog() override;
    // The instrument series by its device class ("cannot get KRV device configuration " when
    // the call fails).
    static std::string GetSeriesText(PageCalls& calls);

private:
    void FillFromInstrument(PageCalls& calls);
    QLabel* series_;
    QLabel* type_;
    QLabel* name_;
    QLabel* serial_;
};

class CPPSysEnvView : public platform::ui::PropertyPage {
public:
    enum ControlId {
        IDC_SYSTEM_VERSION = 1050,
        IDC_DATE = 1051,
        IDC_BOARD_LABEL = 1052,
        IDC_BOARD = 1053,
        IDC_LANGUAGE1 = 1054,
        IDC_LANGUAGE2 = 1055,
        IDC_LANGUAGE3 = 1056,
        IDC_QLK = 1057,
        IDC_EDM = 1058,
        IDC_SEARCH_LABEL = 1059,
        IDC_SEARCH = 1060,
        IDC_EDM_TYPE_LABEL = 1061,
        IDC_EDM_TYPE = 1062,
    };
    static constexpr int kTemplateId = 178;
    static constexpr unsigned kHelpTopic = 0x200B2;

    CPPSysEnvView();
    bool OnInitDialog() override;

    // "Version " release "." version (two digits) and, for a subversion, "." and it (two digits).
    static std::string VersionText(short release, short version, short subversion);
    static std::string GetQlkVersionText(PageCalls& calls);
    // The distance meter's firmware version, or with m_bEdmTypeText its type.
    std::string GetEdmText(PageCalls& calls) const;
    static std::string GetWideSweepVersionText(PageCalls& calls);

    bool m_bEdmTypeText = false;

private:
    void Fill(int kind, PageCalls& calls);
    // Sets the field's text unless the line was lost before the text was made.
    void Show(int id, const std::string& text, const PageCalls& calls) const;
    QLabel* Field(int id) const;
};

class CPPAppView : public platform::ui::PropertyPage {
public:
    enum ControlId { IDC_PROGRAMS = 1070 };
    static constexpr int kTemplateId = 179;
    static constexpr unsigned kHelpTopic = 0x200B3;

    CPPAppView();
    bool OnInitDialog() override;
    QPlainTextEdit* Programs() const { return programs_; }

private:
    std::string ProgramsText(int kind, PageCalls& calls) const;
    QPlainTextEdit* programs_;
};

class CPSView : public platform::ui::PropertySheet {
public:
    explicit CPSView(QWidget* parent);
    ~CPSView() override;
    bool OnInitDialog() override;
    // Help (ID_HELP) and the help key: the topic of the active page.
    void OnHelp();

    CPPGeneralView m_pageGeneral;
    CPPSysEnvView m_pageEnvironment;
    CPPAppView m_pageSoftware;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
