/*
 * Moves instrument names between a list of known instruments on the left and a list of registered
 * ones on the right. DoModal fills both lists and then runs the modal loop, in which the buttons
 * and double-clicks call the move handlers. registered_ mirrors the right list row by row, so a
 * handler that changes one must change the other at the same index. The handlers also keep the
 * buttons in step with the list counts. The settings file is written when OnOK hands registered_
 * to CAfIni; Cancel drops the changes.
 */
#include "settings/ui/register_instruments.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "settings/af_ini.h"
#include "settings/com_app.h"
#include "settings/ui/dialog_strings.h"

using platform::ui::FromBytes;
using platform::ui::ToBytes;
using platform::ui::WithId;
using namespace selvane;
using namespace selvane::ui;

// The lists stay empty here; OnInitDialog fills them. With require_one set, Confirm is disabled
// whenever the right list is empty.
CRegisterInstruments::CRegisterInstruments(int require_one, QWidget* parent)
    : QDialog(parent), require_one_(require_one) {
    setObjectName(QString::number(kTemplateId));
    setWindowTitle("Register instruments");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The tool-tip loop below reads each control's id back from its object name, so a control
    // added to that loop needs a numeric name.
    left_ = WithId(new QListWidget(this), IDC_KNOWN);
    right_ = WithId(new QListWidget(this), IDC_REGISTERED);
    add_ = WithId(new QPushButton(">", this), IDC_ADD);
    remove_ = WithId(new QPushButton("<", this), IDC_REMOVE);
    add_all_ = WithId(new QPushButton(">>", this), IDC_ADD_ALL);
    remove_all_ = WithId(new QPushButton("<<", this), IDC_REMOVE_ALL);
    confirm_ = WithId(new QPushButton("Confirm", this), IDC_CONFIRM);
    auto* cancel = WithId(new QPushButton("Cancel", this), IDC_CANCEL);
    // An auto-default button would take over the Enter key while it has the focus; with this off,
    // Enter goes to Confirm.
    for (QPushButton* b : {add_, remove_, add_all_, remove_all_, confirm_, cancel})
        b->setAutoDefault(false);
    confirm_->setDefault(true);

    // Tool tips come from the library's texts, control by control.
    for (QWidget* w :
         std::initializer_list<QWidget*>{add_, remove_, left_, add_all_, remove_all_, right_})
        w->setToolTip(platform::ui::FromUtf8(OnNeedText(w->objectName().toInt())));

    auto group = [this](const char* title, QListWidget* list) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(box);
        l->addWidget(list);
        list->setMinimumSize(170, 200);
        return box;
    };
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : {add_, add_all_, remove_, remove_all_}) middle->addWidget(b);
    middle->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(group("Tervik instruments", left_));
    lists->addLayout(middle);
    lists->addWidget(group("Supported instruments", right_));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);

    connect(add_, &QPushButton::clicked, this, [this] { OnAddinstr(); });
    connect(remove_, &QPushButton::clicked, this, [this] { OnDelinstr(); });
    connect(add_all_, &QPushButton::clicked, this, [this] { OnAddAll(); });
    connect(remove_all_, &QPushButton::clicked, this, [this] { OnDelAll(); });
    connect(left_, &QListWidget::itemDoubleClicked, this, [this] { OnAddinstr(); });
    connect(right_, &QListWidget::itemDoubleClicked, this, [this] { OnDelinstr(); });
    connect(confirm_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

CRegisterInstruments::~CRegisterInstruments() = default;

std::string CRegisterInstruments::OnNeedText(int control_id) {
    switch (control_id) {
        case IDC_ADD:
            return Text(IDS_SUPPORT_NEW);
        case IDC_REMOVE:
            return Text(IDS_CANCEL_SUPPORT);
        case IDC_KNOWN:
            return Text(IDS_ALL_TERVIK);
        case IDC_ADD_ALL:
            return Text(IDS_SUPPORT_ALL);
        case IDC_REMOVE_ALL:
            return Text(IDS_CANCEL_ALL);
        case IDC_REGISTERED:
            return Text(IDS_ALL_SUPPORTED);
        default:
            return {};
    }
}

// The lists are filled before exec, and the library's resources stay switched on for both steps. A
// failed store also ends as IDCANCEL, because OnOK then closes with Rejected.
int CRegisterInstruments::DoModal() {
    UseLibraryResources(1);
    OnInitDialog();
    const int result = exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
    UseLibraryResources(0);
    return result;
}

// Covers the list and its single-move button only. Callers set the "all" button themselves, since
// it needs more than one entry rather than at least one.
void CRegisterInstruments::SetLeftEnabled(bool enable) {
    left_enabled_ = enable;
    left_->setEnabled(enable);
    add_->setEnabled(enable);
}

void CRegisterInstruments::SetRightEnabled(bool enable) {
    right_enabled_ = enable;
    right_->setEnabled(enable);
    remove_->setEnabled(enable);
}

// Clears everything first, so a second run does not append to the rows of the first.
bool CRegisterInstruments::OnInitDialog() {
    left_->clear();
    right_->clear();
    registered_.clear();
    CAfIni::Initialize();
    for (const INSTRUMENT& i : CAfIni::m_arrInstruments) left_->addItem(FromBytes(i.name));
    std::vector<std::string> installed;
    CAfIni::GetInstalledInstruments(installed);
    for (const std::string& name : installed) {
        right_->addItem(FromBytes(name));
        registered_.push_back(name);
        // A registered name must not show on both sides. Deleting the item also takes it out of
        // the left list; a name without a match there still appears on the right.
        const auto matches = left_->findItems(FromBytes(name), Qt::MatchExactly);
        if (!matches.isEmpty()) delete matches.front();
    }
    if (require_one_ && registered_.empty()) confirm_->setEnabled(false);
    SetLeftEnabled(left_->count() > 0);
    add_all_->setEnabled(left_->count() > 1);
    if (left_->count()) left_->setCurrentRow(0);
    SetRightEnabled(right_->count() > 0);
    remove_all_->setEnabled(right_->count() > 1);
    if (right_->count()) right_->setCurrentRow(0);
    return true;
}

void CRegisterInstruments::OnAddinstr() {
    QListWidgetItem* item = left_->currentItem();
    if (!item) return;
    // The text and row are read before the item is deleted, because afterwards the pointer is
    // dead.
    const QString name = item->text();
    const int row = left_->row(item);
    if (!right_enabled_) SetRightEnabled(true);
    delete item;
    if (left_->count() == 0) {
        SetLeftEnabled(false);
        add_all_->setEnabled(false);
    } else {
        // Selects the entry above the removed one: after removing row 2 it is row 1, after
        // removing row 0 the new row 0.
        left_->setCurrentRow(row > 0 ? row - 1 : 0);
    }
    right_->addItem(name);
    // Appended at the end like the list item above, which keeps both indexes equal.
    registered_.push_back(ToBytes(name));
    right_->setCurrentRow(right_->count() - 1);
    remove_all_->setEnabled(right_->count() > 1);
    if (require_one_ && right_->count() == 1) confirm_->setEnabled(true);
}

// Moves the current right-hand name back to the left, unless a port still uses it. The left list
// takes it at the end, so the initial order is not restored.
void CRegisterInstruments::OnDelinstr() {
    QListWidgetItem* item = right_->currentItem();
    if (!item) return;
    const QString name = item->text();
    const int row = right_->row(item);
    if (CAfIni::IsMapped(ToBytes(name))) {
        ShowErrorMessage(IDS_MAPPED_INSTRUMENT);
        // A mapped name stays. stop_ and skip_ tell OnDelAll how to go on: on the last row there
        // is nothing further to try, otherwise the selection moves to the next row.
        if (row == right_->count() - 1) {
            stop_ = 1;
        } else {
            skip_ = 1;
            right_->setCurrentRow(row + 1);
        }
        return;
    }
    if (!left_enabled_) SetLeftEnabled(true);
    delete item;
    registered_.erase(registered_.begin() + row);
    if (right_->count() > 0) {
        if (right_->count() == 1) remove_all_->setEnabled(false);
        // The next name has slid into this row. After removing row 2 of three names, 2 < 2 fails
        // and the selection returns to row 0.
        right_->setCurrentRow(row < right_->count() ? row : 0);
    } else {
        SetRightEnabled(false);
    }
    left_->addItem(name);
    left_->setCurrentRow(left_->count() - 1);
    add_all_->setEnabled(left_->count() > 1);
    if (require_one_ && right_->count() == 0) confirm_->setEnabled(false);
}

void CRegisterInstruments::OnAddAll() {
    while (left_->count() > 0) {
        // OnAddinstr does nothing without a current item, so the loop would never end if none were
        // selected.
        if (!left_->currentItem()) left_->setCurrentRow(0);
        OnAddinstr();
    }
}

void CRegisterInstruments::OnDelAll() {
    // Single removals set these flags too, so leftovers must be cleared before the loop.
    stop_ = 0;
    skip_ = 0;
    // With A mapped, then B and C free, A sets skip_ to 1, B and C go, and the loop ends at 1 > 1.
    while (right_->count() > skip_ && !stop_) {
        if (!right_->currentItem()) right_->setCurrentRow(0);
        OnDelinstr();
    }
}

void CRegisterInstruments::OnOK() {
    if (CAfIni::StoreInstalledInstruments(registered_)) {
        done(QDialog::Accepted);
        return;
    }
    // The dialog closes even when storing fails; the user sees the message and the caller gets the
    // cancel result.
    ShowErrorMessage(IDS_STORE_FAILED);
    done(QDialog::Rejected);
}
