/*
 * Runs a modal dialog over pages it does not own, shown as tabs or as a wizard's stack. Tab
 * clicks, wizard steps and the start of DoModal all go through SetActivePage(int), which asks the
 * pages involved before it moves active_, the index into pages_ or -1 for none. switching_ is
 * raised while the sheet changes its own tabs, so that OnTabChanged does not take this for a
 * click. A page's initialized_ marks it as visited in this run, and OK and Cancel reach visited
 * pages only.
 */
#include "platform/ui/property_sheet.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/modal_result.h"

namespace platform::ui {
namespace {

// The first control of `page` in tab order that the user can reach with Tab, as a dialog's
// first tab stop; none when the page has no such control.
QWidget* FirstTabStop(QWidget* page) {
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // page and passes over widgets outside it. Visibility is tested relative to the page, which
    // may itself still be hidden.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) &&
            w->isEnabled() && w->isVisibleTo(page))
            return w;
    return nullptr;
}

}  // namespace

PropertyPage::PropertyPage(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title) {}

PropertyPage::~PropertyPage() = default;

PropertySheet::PropertySheet(const QString& caption, QWidget* parent, Style style)
    : QDialog(parent), style_(style), caption_(caption) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    if (style_ == Style::Tabs) {
        tabs_ = new QTabWidget(this);
        layout->addWidget(tabs_);
        connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { OnTabChanged(i); });
    } else {
        heading_ = new QLabel(this);
        QFont bold = heading_->font();
        bold.setBold(true);
        heading_->setFont(bold);
        layout->addWidget(heading_);
        stack_ = new QStackedWidget(this);
        layout->addWidget(stack_);
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto add = [&](ButtonId id, const QString& text) {
        auto* b = WithId(new QPushButton(text, this), int(id));
        // Push buttons in a dialog are auto-default unless told otherwise; with that off, Enter is
        // left to the button named by setDefault.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    if (style_ == Style::Tabs) {
        QPushButton* ok = add(kOk, tr("OK"));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { OnOkClicked(); });
        connect(add(kCancel, tr("Cancel")), &QPushButton::clicked, this, [this] { reject(); });
        connect(add(kApply, tr("&Apply")), &QPushButton::clicked, this,
                [this] { OnApplyButton(); });
    } else {
        connect(add(kBack, tr("< &Back")), &QPushButton::clicked, this, [this] { OnBack(); });
        connect(add(kNext, tr("&Next >")), &QPushButton::clicked, this, [this] { OnNext(); });
        connect(add(kFinish, tr("Finish")), &QPushButton::clicked, this, [this] { OnFinish(); });
        connect(add(kCancel, tr("Cancel")), &QPushButton::clicked, this, [this] { reject(); });
    }
    add(kHelp, tr("Help"));
    layout->addLayout(row);
}

PropertySheet::~PropertySheet() {
    DetachPages();
}

void PropertySheet::DetachPages() {
    // The pages belong to the caller: take them out before Qt deletes the sheet's children.
    // The tabs shift as they go; that is no change of page, so no page is asked to leave.
    switching_ = true;
    for (auto& p : pages_) {
        // The entry is null when the caller has already deleted the page.
        if (!p) continue;
        p->hide();
        p->setParent(nullptr);
        p->sheet_ = nullptr;
    }
    pages_.clear();
    active_ = -1;
    switching_ = false;
}

void PropertySheet::AddPage(PropertyPage* page) {
    page->sheet_ = this;
    pages_.emplace_back(page);
    // The first tab added becomes current and is signalled at once; without the flag the page
    // would be initialised and activated before DoModal runs.
    switching_ = true;
    if (tabs_)
        tabs_->addTab(page, page->Title());
    else
        stack_->addWidget(page);
    switching_ = false;
}

bool PropertySheet::RemovePage(PropertyPage* page) {
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    // The null test matters because the entry of a deleted page also compares equal to null.
    if (page == nullptr || it == pages_.end()) return false;
    const int index = int(it - pages_.begin());
    switching_ = true;
    if (tabs_)
        tabs_->removeTab(index);
    else
        stack_->removeWidget(page);
    switching_ = false;
    pages_.erase(it);
    page->hide();
    page->setParent(nullptr);
    page->sheet_ = nullptr;
    // Keeps active_ on the same page after the shift: with page 2 active, removing page 0 makes it
    // 1, and removing page 2 itself makes it -1. The removed page gets no OnKillActive.
    if (active_ == index)
        active_ = -1;
    else if (active_ > index)
        --active_;
    return true;
}

// Asks the active page alone, without OnKillActive, and leaves the sheet open whatever the page
// returns.
void PropertySheet::OnApplyButton() {
    if (PropertyPage* p = ActivePage()) p->OnApply();
}

PropertyPage* PropertySheet::Page(int index) const {
    // Null for a bad index lets callers step past either end or pass an active_ of -1 without a
    // check of their own.
    return index >= 0 && index < PageCount() ? pages_[size_t(index)].data() : nullptr;
}

PropertyPage* PropertySheet::ActivePage() const {
    return Page(active_);
}

QPushButton* PropertySheet::Button(ButtonId id) const {
    return Control<QPushButton>(this, int(id));
}

void PropertySheet::ShowApplyButton(bool show) {
    if (QPushButton* b = Button(kApply)) b->setVisible(show);
}

void PropertySheet::ShowHelpButton(bool show) {
    if (QPushButton* b = Button(kHelp)) b->setVisible(show);
}

// The current page must agree to leave before the next one is initialised and asked to become
// active. active_ moves only after both agree, so ActivePage still returns the old page inside
// these hooks, and a refusal leaves the index as it was.
bool PropertySheet::SetActivePage(int index) {
    PropertyPage* next = Page(index);
    if (!next) return false;
    if (index == active_) return true;
    if (PropertyPage* current = ActivePage(); current && !current->OnKillActive()) return false;
    if (!next->initialized_) {
        // Set before the hook, so a hook that activates its own page again does not start a second
        // initialisation.
        next->initialized_ = true;
        next->OnInitDialog();
    }
    if (!next->OnSetActive()) return false;
    active_ = index;
    switching_ = true;
    if (tabs_) {
        tabs_->setCurrentIndex(index);
    } else {
        // A wizard puts the user on the first control of the page it shows (not on the Next
        // button just pressed), unless the page chose a control of its own as it became active.
        const QWidget* chosen = focusWidget();
        // Worked out before the stack switches, since the switch can move the focus itself.
        const bool page_chose = chosen && next->isAncestorOf(chosen);
        stack_->setCurrentIndex(index);
        heading_->setText(next->Title());
        if (caption_.isEmpty()) setWindowTitle(next->Title());
        if (!page_chose)
            if (QWidget* first = FirstTabStop(next)) first->setFocus(Qt::TabFocusReason);
    }
    switching_ = false;
    UpdateWizardButtons();
    return true;
}

bool PropertySheet::SetActivePage(PropertyPage* page) {
    const int index = IndexOf(page);
    return index >= 0 && SetActivePage(index);
}

int PropertySheet::IndexOf(const PropertyPage* page) const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (page && pages_[i].data() == page) return int(i);
    return -1;
}

// A button whose flag is missing is disabled or hidden. For example, kWizBack | kWizDisabledFinish
// (9) enables Back, hides Next and shows a Finish that stays disabled, because the kWizFinish bit
// is 0. The mark that pages set the buttons also lasts into later runs of DoModal.
void PropertySheet::SetWizardButtons(unsigned flags) {
    if (style_ != Style::Wizard) return;
    pages_set_buttons_ = true;
    const bool finish = flags & (kWizFinish | kWizDisabledFinish);
    Button(kBack)->setEnabled(flags & kWizBack);
    Button(kNext)->setVisible(!finish);
    Button(kNext)->setEnabled(flags & kWizNext);
    Button(kFinish)->setVisible(finish);
    Button(kFinish)->setEnabled(flags & kWizFinish);
    Button(finish ? kFinish : kNext)->setDefault(true);
}

void PropertySheet::OnTabChanged(int index) {
    if (switching_ || index == active_) return;
    // The signal arrives after the tab widget has moved, so a refusal has to move it back: a
    // refused click from tab 0 to tab 2 selects tab 0 again.
    if (!SetActivePage(index)) {
        switching_ = true;
        tabs_->setCurrentIndex(active_);
        switching_ = false;
    }
}

bool PropertySheet::OnInitDialog() {
    return SetActivePage(0);
}

int PropertySheet::DoModal() {
    // Pages outlive a run, so each run starts afresh. Without the -1, SetActivePage(0) could take
    // the first page for already active and skip its hooks.
    active_ = -1;
    for (auto& p : pages_)
        if (p) p->initialized_ = false;
    OnInitDialog();
    const int result = ToDialogResult(exec());
    OnDestroy();
    return result;
}

bool PropertySheet::ApplyAll() {
    if (PropertyPage* current = ActivePage(); current && !current->OnKillActive()) return false;
    // Goes in page order and stops at the first refusal. With pages 0 and 2 visited, page 1 is
    // skipped; if page 2 refuses, page 0 has already applied and applies again at the next OK, so
    // OnApply must bear repeated calls.
    for (auto& p : pages_)
        if (p && p->initialized_ && !p->OnApply()) return false;
    return true;
}

void PropertySheet::OnOkClicked() {
    if (ApplyAll()) done(QDialog::Accepted);
}

void PropertySheet::reject() {
    for (auto& p : pages_)
        if (p && p->initialized_) p->OnCancel();
    QDialog::reject();
}

void PropertySheet::OnNext() {
    PropertyPage* p = ActivePage();
    // active_ is read after the hook, so a page that jumps from 1 to 3 itself and then returns
    // true would land the user on 4. On the last page the index is out of range and nothing moves.
    if (p && p->OnWizardNext()) SetActivePage(active_ + 1);
}

void PropertySheet::OnBack() {
    PropertyPage* p = ActivePage();
    if (p && p->OnWizardBack()) SetActivePage(active_ - 1);
}

void PropertySheet::OnFinish() {
    PropertyPage* p = ActivePage();
    // Asks the active page alone and does not go through ApplyAll, so earlier pages get no OnApply
    // from here.
    if (p && p->OnWizardFinish()) done(QDialog::Accepted);
}

void PropertySheet::UpdateWizardButtons() {
    if (style_ != Style::Wizard || pages_set_buttons_) return;
    // With three pages, page 0 has Back disabled and Next shown, and page 2 has Finish in place of
    // Next. A single page is first and last at once, so it offers Finish with Back disabled.
    const bool last = active_ == PageCount() - 1;
    Button(kBack)->setEnabled(active_ > 0);
    Button(kNext)->setEnabled(!last);
    Button(kNext)->setVisible(!last);
    Button(kFinish)->setEnabled(last);
    Button(kFinish)->setVisible(last);
}

}  // namespace platform::ui
