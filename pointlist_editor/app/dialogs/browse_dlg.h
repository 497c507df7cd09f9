#pragma once
// The open dialog of the point-list editor: a file dialog with a "Template" row (child template
// 151: label 1019, list 1002) that offers the user ASCII templates for a text file, enabled
// for the second filter (all files) only, with Delete and Delete all on the list's context
// menu (menu 142).
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <string>

#include "pointlist_editor/core/template_store.h"

class QLabel;

// A popup menu of a resource id whose commands go to its owner.
class CPopUpMenu : public QMenu {
public:
    CPopUpMenu(int menu_id, QWidget* owner);
    // Shows the menu at the screen point; 1.
    int Track(int x, int y);
    int MenuId() const { return m_nMenuId; }

protected:
    int m_nMenuId;
    QPointer<QWidget> m_pOwner;
};

class CUserAsciiTemplateComboBox : public QComboBox {
public:
    enum : int { ID_DELETE = 32785, ID_DELETE_ALL = 32784, IDR_CONTEXT_MENU = 142 };

    class CContextMenu : public CPopUpMenu {
    public:
        explicit CContextMenu(CUserAsciiTemplateComboBox* owner);
        QAction* DeleteAction() const { return m_delete; }
        QAction* DeleteAllAction() const { return m_deleteAll; }

    private:
        QAction* m_delete;
        QAction* m_deleteAll;
    };

    CUserAsciiTemplateComboBox(QWidget* dialog, QWidget* parent);

    // Fills from `list`: "<none>", then every name (the list keeps them in case-insensitive
    // order); entry 1 is selected when "LastUsedTemplate" of `ini_file` is not empty.
    void Fill(ostrin::TemplateList* list, const std::string& ini_file);
    // An entry at its place in case-insensitive order; its index.
    int AddString(const QString& text, int data);
    void OnDelete();
    void OnDeleteAll();
    CContextMenu* ContextMenu() { return &m_contextMenu; }

protected:
    // Every key is taken and does nothing: the selection changes by mouse only.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CContextMenu m_contextMenu;
    QPointer<QWidget> m_pDialog;
    ostrin::TemplateList* m_pList = nullptr;
};

// A file dialog with a child template laid into it.
class CCustomFileDialog : public QFileDialog {
public:
    CCustomFileDialog(int template_id, QWidget* parent);
    // Runs the dialog; IDOK or IDCANCEL.
    virtual int DoModal();
    int TemplateId() const { return m_nTemplateId; }

protected:
    int m_nTemplateId;
};

class COstrinBrowseDlg : public CCustomFileDialog {
public:
    enum : int { IDD_TEMPLATE = 151, IDC_TEMPLATE_LABEL = 1019, IDC_TEMPLATE_LIST = 1002 };

    COstrinBrowseDlg(const std::string& template_file, const std::string& filter,
                     QWidget* parent = nullptr);

    // After OK: the path, the filter index (from 1) and the template chosen ("" or a name,
    // "<none>" among them).
    std::string ChosenPath() const { return m_strPath; }
    int FilterIndex() const { return m_nFilterIndex; }
    std::string ChosenTemplateName() const { return m_strTemplate; }
    int CurrentFilterIndex() const;

    CUserAsciiTemplateComboBox* TemplateCombo() const { return m_pCombo; }
    QLabel* TemplateLabel() const { return m_pLabel; }

    // The platform's check of the name first; when it accepts, the choices are taken.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnTypeChange();

    ostrin::TemplateList m_templates;
    CUserAsciiTemplateComboBox* m_pCombo = nullptr;
    QLabel* m_pLabel = nullptr;
    std::string m_strPath;
    int m_nFilterIndex = 1;
    std::string m_strTemplate;
};
