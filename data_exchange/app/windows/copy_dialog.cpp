/*
 * Builds the window of a PC copy or move in two steps. The constructor makes the buttons under
 * their control ids; ShowCopyProgress deletes them, fixes the size, adds two captions with their
 * values and shows the window without blocking. Each such call adds four labels and removes none,
 * so it is meant to run once per dialog.
 */
#include "data_exchange/app/windows/copy_dialog.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/windows/dialog_helpers.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

using platform::ui::FromBytes;
using platform::ui::WithId;
using travan::ui::FromTable;

CCopyDialog::CCopyDialog() : QDialog(nullptr) {
    setObjectName(QString::number(kTemplateId));
    setModal(false);
    // The template's buttons, which the progress form takes away.
    WithId(new QPushButton("OK", this), 1);
    WithId(new QPushButton("Cancel", this), 2);
    WithId(new QPushButton("Stop", this), IDC_EXTRA);
}

CCopyDialog::~CCopyDialog() = default;

void CCopyDialog::ShowCopyProgress(const std::string& title, const std::string& source,
                                   const std::string& destination) {
    for (int id : {1, 2, int(IDC_EXTRA)}) delete platform::ui::Control<QWidget>(this, id);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setGeometry(0, 0, 400, 120);
    setFixedSize(400, 120);
    setWindowTitle(FromBytes(title));
    travan::ui::CenterOver(this, nullptr);
    AddText(FromTable(travan::IDS_SOURCE_FILE) + ":", 10, 20, 100, 40);
    AddText(FromTable(travan::IDS_DESTINATION) + ":", 10, 50, 100, 70);
    AddText(FromBytes(source), 80, 20, 390, 40);
    AddText(FromBytes(destination), 80, 50, 390, 70);
    show();
}

QLabel* CCopyDialog::AddText(const QString& text, int left, int top, int right, int bottom) {
    auto* label = new QLabel(text, this);
    // Without this Qt may take a path that looks like markup for rich text and not show it
    // literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // The arguments are edges, but Qt takes a width and a height: 80, 20, 390, 40 becomes a label
    // of 310 by 20.
    label->setGeometry(left, top, right - left, bottom - top);
    label->show();
    return label;
}
