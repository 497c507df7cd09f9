/*
 * Builds, places and paints a wait window entirely in its constructor, so the caller has it on
 * screen as soon as the object exists and makes no further call to show it.
 */
#include "upload/app/windows/cancel_upload_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/control_id.h"
#include "platform/ui/window_place.h"
#include "upload/app/frame/tool_bar_icons.h"

using platform::ui::WithId;

CCancelUploadDlg::CCancelUploadDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("upload software"));
    setModal(false);
    auto* icon = WithId(new QLabel(this), IDI_DELETE);
    icon->setPixmap(ulmar::DeleteIcon());
    auto* frame = new QGroupBox(this);
    auto* text = new QLabel(QStringLiteral("The instrument is currently deleting the partly "
                                           "uploaded data. This will last a few seconds."),
                            frame);
    text->setWordWrap(true);
    text->setMinimumWidth(260);
    auto* wait = new QLabel(QStringLiteral("please wait"), frame);
    auto* lines = new QVBoxLayout(frame);
    lines->addWidget(text);
    lines->addWidget(wait);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(frame);

    // The size is settled before centring, since the centred position depends on it.
    adjustSize();
    platform::ui::CenterOver(this, nullptr);
    show();
    // show() leaves the first paint to the event loop. repaint() draws the window now, so its
    // texts are visible even if the caller goes on to keep this thread busy.
    repaint();
}
