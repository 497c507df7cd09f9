/*
 * Builds the about box entirely in its constructor: a grid with the icon on the left, two lines of
 * text in the middle and the button on the right, which closes the dialog with an accepted result.
 */
#include "alignment_editor/app/about_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "alignment_editor/app/dorvek_icon.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(platform::ui::ControlName(IDD));
    setWindowTitle(platform::ui::FromUtf8(dorvek::Strings().Text(dorvek::IDS_ABOUT_CAPTION)));
    auto* layout = new QGridLayout(this);
    auto* icon = new QLabel;
    icon->setPixmap(dorvek::ui::ProgramIcon().pixmap(32, 32));
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(
        new QLabel(platform::ui::FromUtf8(dorvek::Strings().Text(dorvek::IDS_ABOUT_VERSION))), 0,
        1);
    layout->addWidget(new QLabel(QStringLiteral("Build: ") + QStringLiteral(__DATE__)), 1, 1);
    auto* ok = platform::ui::WithId(new QPushButton(QStringLiteral("Ok")), 1);  // IDOK
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
    // The size is fixed at the layout's hint, but at least 300 by 90: a hint of 240 by 110 gives
    // 300 by 110.
    setFixedSize(sizeHint().expandedTo(QSize(300, 90)));
}
