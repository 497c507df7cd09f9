#pragma once
// The run-time replacement flags as a one-column list of check items headed "Flags", on a small
// report-view layer: CReportView, a list in report style, and CReportViewItem, one item of it.
// A click on a row's check box changes that item's value at once; the flags page copies the
// values into the flags on OK.
#include <QTreeWidget>
#include <deque>
#include <vector>

#include "format_editor/model/wtext.h"

// One item of a report view: its text per column, a changed mark and a state.
class CReportViewItem {
public:
    virtual ~CReportViewItem() = default;
    virtual rosmet::WString GetText(int column) const = 0;
    virtual rosmet::WString GetFirstText() const { return GetText(0); }
    virtual void MarkChanged() {
        OnChanged();
        m_nChanged = 1;
    }
    virtual void OnChanged() {}
    virtual int SetState(int state) { return m_nState = state; }

protected:
    int m_nChanged = 0;
    int m_nState = 0;
};

// A list in report style: rows of items under column headers, whole rows selected.
class CReportView : public QTreeWidget {
public:
    explicit CReportView(QWidget* parent = nullptr);
};

class CRosmetFlagsReportView : public CReportView {
public:
    class CRosmetFlagsReportViewItem : public CReportViewItem {
    public:
        CRosmetFlagsReportViewItem() = default;
        CRosmetFlagsReportViewItem(rosmet::WString name, int value)
            : m_strName(std::move(name)), m_nValue(value) {}
        rosmet::WString GetText(int) const override { return m_strName; }
        const rosmet::WString& Name() const { return m_strName; }
        int Value() const { return m_nValue; }
        void SetValue(int value) { m_nValue = value; }

    private:
        rosmet::WString m_strName;
        int m_nValue = 0;  // 1 checked, 0 clear
    };
    using Item = CRosmetFlagsReportViewItem;

    explicit CRosmetFlagsReportView(QWidget* parent = nullptr);
    ~CRosmetFlagsReportView() override;

    // A name already listed takes the value; a new one is appended. Null is ignored.
    void AddItem(const char16_t* name, int value);
    // Hides the page's placeholder control and, when asked, runs the initial update.
    void AttachToPage(QWidget* page, int placeholder_id, bool initial_update);
    void OnInitialUpdate();

    int GetItemCount() const { return static_cast<int>(m_pointers.size()); }
    // Out of range: std::out_of_range.
    Item& GetItem(int index) const;
    int GetItemValue(int index) const;
    virtual void SetItemValue(int index, int value);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    void OnItemChanged(QTreeWidgetItem* row);

    std::deque<Item> m_items;       // in the order added; references stay valid
    std::vector<Item*> m_pointers;  // one per item, built when the list is first shown
    bool m_bShown = false;
};
