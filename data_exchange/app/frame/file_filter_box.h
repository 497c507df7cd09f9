#pragma once
// The main frame's filter combo (control 32789): the user's pick becomes the PC pane's filter
// and the profile's "FileFilter"; leaving the box without a pick applies the shown filter again.
#include <QComboBox>

class CFileFilterBox : public QComboBox {
public:
    static constexpr int kId = 32789;

    explicit CFileFilterBox(QWidget* parent = nullptr);
    ~CFileFilterBox() override;

    bool FilterPending() const { return m_bFilterPending; }

    void OnSetFocus();
    void OnSelChange();
    void OnKillFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The focus going to the box's drop-down list or coming back from it: the box keeps the
    // focus in the user's eyes, so neither counts as a visit.
    bool IsOwnListFocus(const QFocusEvent& event) const;
    // The frame's ApplyFilter, when the box sits in a main frame.
    void ApplyFilter(const QString& text) const;

    bool m_bFilterPending = false;
};
