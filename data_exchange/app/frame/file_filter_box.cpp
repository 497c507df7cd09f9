#include "data_exchange/app/frame/file_filter_box.h"

#include <QAbstractItemView>
#include <QFocusEvent>

#include "data_exchange/app/frame/main_frame.h"
#include "platform/app_profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

CFileFilterBox::CFileFilterBox(QWidget* parent) : QComboBox(parent) {
    platform::ui::WithId(this, kId);
    setEditable(false);
    // activated: the user's choice only, not the frame filling or selecting in code.
    connect(this, &QComboBox::activated, this, [this](int) { OnSelChange(); });
}

CFileFilterBox::~CFileFilterBox() = default;

void CFileFilterBox::OnSetFocus() {
    m_bFilterPending = true;
}

void CFileFilterBox::OnSelChange() {
    m_bFilterPending = false;
    const QString text = currentIndex() >= 0 ? itemText(currentIndex()) : QStringLiteral("*");
    ApplyFilter(text);
    // A profile that cannot be written costs only the choice at the next start; the pick is in
    // force now either way, so there is nothing to tell the user.
    (void)platform::AppProfile::Current().WriteString("Settings", "FileFilter",
                                                      platform::ui::ToUtf8(text));
}

void CFileFilterBox::OnKillFocus() {
    if (m_bFilterPending) ApplyFilter(currentText());
}

bool CFileFilterBox::IsOwnListFocus(const QFocusEvent& event) const {
    return event.reason() == Qt::PopupFocusReason || view()->isVisible();
}

void CFileFilterBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    if (!IsOwnListFocus(*event)) OnSetFocus();
}

void CFileFilterBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (!IsOwnListFocus(*event)) OnKillFocus();
}

void CFileFilterBox::ApplyFilter(const QString& text) const {
    if (auto* frame = dynamic_cast<CMainFrame*>(window()))
        frame->ApplyFilter(platform::ui::ToUtf8(text));
}
