/*
 * Builds the tree of strings a template allows and moves one string at a time between the document
 * and the editor. m_nCurrentCode names the string being edited; at zero or below there is none and
 * nothing is stored. A selection change runs OnSelChanged, then ApplySelection, which first stores
 * the edited string through StoreOwnString and then loads the new one through LoadSelected, or
 * goes back to the old item if the store is refused. StoreEditedString does the storing for every
 * frame of the document. m_pTree exists only from OnInitialUpdate on, so the handlers test it
 * first.
 */
#include "format_editor/views/view_tree.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <unordered_set>

#include "format_editor/model/doc_format.h"
#include "format_editor/model/error_message.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/rosmet_doc.h"
#include "format_editor/model/utility.h"
#include "format_editor/views/dlg_variable_insert.h"
#include "format_editor/views/frame_of.h"
#include "format_editor/views/tree_ctrl.h"
#include "format_editor/views/view_edit.h"

using rosmet::CUtility;
using rosmet::WString;

namespace {

// The length is passed along, so a zero unit inside the string does not cut it short; the result
// is a copy.
QString Q(const WString& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

QString Text(unsigned id) {
    return Q(rosmet::LoadString(id));
}

// Application ids win over text: 4 with ids, 3 with text alone, 2 with neither, which is also the
// image BuildTree gives a new string item.
int ImageOf(const WString& text, const WString& appl_ids) {
    return !appl_ids.empty() ? 4 : !text.empty() ? 3 : 2;
}

}  // namespace

int CROSMETViewTree::MakeItemCode(int base, int id, int number) {
    return CUtility::MakeCode(base, id, number);
}

void CROSMETViewTree::SplitItemCode(int code, int& base, int& id, int& number) {
    CUtility::SplitCode(code, base, id, number);
}

int CROSMETViewTree::GetBlockTypeOfCode(int code) {
    return CUtility::GetCodeThousands(code);
}

CROSMETViewTree::CROSMETViewTree(platform::ui::Document* document, rosmet::CROSMETDoc* core,
                                 QWidget* parent)
    : QTreeWidget(parent), m_pCore(core) {
    setObjectName(QStringLiteral("CROSMETViewTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt raises no context menu event here; the right press opens the menu from mousePressEvent.
    setContextMenuPolicy(Qt::PreventContextMenu);
    AttachDocument(document);
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnSelChanged(); });
    // A click moves the current item first and selects afterwards: when the edited string
    // refused the move, the highlight would stand on the clicked item while the editor and
    // the tree's commands stay on the edited one.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_pTree) return;  // not built yet, or going
        if (QTreeWidgetItem* current = currentItem(); current && !current->isSelected())
            setCurrentItem(current);
    });
}

CROSMETViewTree::~CROSMETViewTree() {
    CloseVariableInsertDialog();
    // The items go with the control; the wrapper's objects before them.
    m_pTree.reset();
}

CROSMETViewEdit* CROSMETViewTree::EditView() const {
    return SiblingView<CROSMETViewEdit>(this);
}

void CROSMETViewTree::OnInitialUpdate() {
    // Both pointers are borrowed from the core document. Without a template BuildTree stops after
    // its first two headings.
    m_pDocFormat = m_pCore ? &m_pCore->GetDocFormat() : nullptr;
    m_pTemplate = m_pCore ? m_pCore->GetTemplate() : nullptr;

    {
        // Clearing and filling can move the current item; with signals blocked, OnSelChanged does
        // not act on a half-built tree.
        const QSignalBlocker block(this);
        clear();
        m_pTree = std::make_unique<CUTreeCtrl>(this);
        BuildTree();
    }
    ShowTemplateInStatusBar();
}

void CROSMETViewTree::BuildTree() {
    rosmet::CFormatTemplate* t = m_pTemplate;
    CUTreeCtrl& tree = *m_pTree;
    // Arguments are level, code, text and image. The level 0 codes 1, 2 and 3 are the root codes
    // by which ApplySelection chooses the variable window's content. Levels 0 and 1 are headings
    // and level 2 items are the strings; the headings under root 1 share code 1, so that code does
    // not identify one of them.
    tree.AddItem(0, 1, Text(rosmet::IDS_TREE_HEADER), 0);
    tree.AddItem(1, 1, Text(rosmet::IDS_TREE_OVERALL), 0);
    if (!t) return;
    if (t->m_nFileHeader == 1) tree.AddItem(2, 14000000, Text(rosmet::IDS_TREE_FILE_HEADER), 2);
    if (t->m_nFileFooter == 1) tree.AddItem(2, 15000000, Text(rosmet::IDS_TREE_FILE_FOOTER), 2);
    if (t->GetFirstAppl()) {
        tree.AddItem(1, 1, Text(rosmet::IDS_TREE_SOFTWARE), 0);
        // GetNextAppl takes no argument, so the position of the walk is kept outside this loop;
        // GetFirstAppl starts it again after the test above.
        for (rosmet::CFTAppl* a = t->GetFirstAppl(); a; a = t->GetNextAppl())
            if (a->m_nHeader > 0)
                tree.AddItem(2, static_cast<uint32_t>(13000000 + a->m_nId), Q(a->m_strItem), 2);
    }
    tree.AddItem(1, 1, Text(rosmet::IDS_TREE_BLOCK), 0);
    for (rosmet::CFTFormat* f = t->GetFirstExportFormat(); f; f = t->GetNextExportFormat())
        if (f->m_nHeader > 0)
            tree.AddItem(2, static_cast<uint32_t>(12000000 + f->m_nID * 1000), Q(f->m_strItem), 2);

    if (t->GetFirstImportFormat()) {
        tree.AddItem(0, 2, Text(rosmet::IDS_TREE_INPUT_GROUP), 0);
        for (rosmet::CFTImportFormat* f = t->GetFirstImportFormat(); f;
             f = t->GetNextImportFormat()) {
            // An input format with id 7 has stem 21007000: its strings are 21007001, 21007002 and
            // so on, its restriction 26007000 and its header 24007000. Strings count from 1, as
            // the bare stem is the format's own heading.
            const uint32_t stem = static_cast<uint32_t>(21000000 + f->m_nID * 1000);
            tree.AddItem(1, stem, Q(f->m_strItem), 1);
            for (int n = 1; n <= f->m_nStrCount; ++n)
                tree.AddItem(2, stem + static_cast<uint32_t>(n),
                             Text(rosmet::IDS_TREE_INPUT_STRING) + ' ' + QString::number(n), 2);
            if (f->m_nRestriction == 1)
                tree.AddItem(2, stem + 5000000, Text(rosmet::IDS_TREE_RESTRICTION), 2);
            if (f->m_nHeader == 1)
                tree.AddItem(2, stem + 3000000, Text(rosmet::IDS_TREE_INPUT_HEADER), 2);
        }
    }
    if (t->GetFirstExportFormat()) {
        tree.AddItem(0, 3, Text(rosmet::IDS_TREE_OUTPUT_GROUP), 0);
        for (rosmet::CFTExportFormat* f = t->GetFirstExportFormat(); f;
             f = t->GetNextExportFormat()) {
            // Same scheme for output: id 7 gives stem 11007000, second string 11007002, default
            // output 17007000. CheckSoftwareAssignment builds the same codes, so the two must
            // change together.
            const uint32_t stem = static_cast<uint32_t>(11000000 + f->m_nID * 1000);
            tree.AddItem(1, stem, Q(f->m_strItem), 1);
            for (int n = 1; n <= f->m_nStrCount; ++n)
                tree.AddItem(2, stem + static_cast<uint32_t>(n),
                             Text(rosmet::IDS_TREE_OUTPUT_STRING) + ' ' + QString::number(n), 2);
            // A format without numbered strings has this item alone, so it is labelled as a plain
            // output string.
            if (t->m_nPrintFDefaultStrings == 1)
                tree.AddItem(2, stem + 6000000,
                             Text(f->m_nStrCount > 0 ? rosmet::IDS_TREE_DEFAULT_OUTPUT
                                                     : rosmet::IDS_TREE_OUTPUT_STRING),
                             2);
        }
    }
    if (!m_pDocFormat) return;
    // One walk over the document's strings in place of a lookup per item: the first string of
    // each code decides its item's image.
    WString text, vars, ids;
    std::unordered_set<uint32_t> seen;
    rosmet::CFormatEx& format = m_pDocFormat->GetFormat();
    for (int i = 0; i < format.GetCount(); ++i) {
        rosmet::PoolStringRecord* r = format.GetPoolAt(i);
        if (!r || !seen.insert(r->GetItemCode()).second) continue;
        // The document may hold strings for which this template has no item; they are passed over.
        if (!tree.FindByCode(r->GetItemCode())) continue;
        m_pDocFormat->GetFormatString(r->GetItemCode(), text, vars, ids, r);
        // Items start with image 2, so an empty string needs no change.
        if (!text.empty()) tree.SetImageByCode(ids.empty() ? 3 : 4, r->GetItemCode());
    }
}

void CROSMETViewTree::ShowTemplateInStatusBar() {
    if (!m_pTemplate) return;
    // Pane 1 of the main frame's status bar, named by its indicator id.
    QWidget* main = window();
    auto* pane = main ? main->findChild<QLabel*>(QStringLiteral("61446")) : nullptr;
    const QString name = Q(m_pTemplate->m_strName);
    if (pane && pane->text().compare(name, Qt::CaseInsensitive) != 0) pane->setText(name);
}

void CROSMETViewTree::OnSelChanged() {
    if (!m_pTree) return;
    // Ends the round trip when ApplySelection puts the selection back on a refused string: the
    // code then equals the current one and nothing is stored or loaded again.
    if (m_pTree->GetSelectedCode() == m_nCurrentCode) return;
    ApplySelection();
}

void CROSMETViewTree::SetChildFrame(QWidget* frame) {
    if (m_pChildFrame) m_pChildFrame->removeEventFilter(this);
    m_pChildFrame = frame;
    if (frame) frame->installEventFilter(this);
}

bool CROSMETViewTree::eventFilter(QObject* watched, QEvent* e) {
    // One of several frames of the document closing: its edited string would go with it.
    // (The last frame's goes through the document's close.)
    if (watched == m_pChildFrame && e->type() == QEvent::Close && GetDocument()) {
        int trees = 0;
        for (platform::ui::View* view : GetDocument()->GetViews())
            if (dynamic_cast<CROSMETViewTree*>(view)) ++trees;
        if (trees > 1) StoreOwnString();
    }
    return QTreeWidget::eventFilter(watched, e);
}

bool CROSMETViewTree::StoreEditedString() {
    platform::ui::Document* doc = GetDocument();
    if (!doc) return StoreOwnString();
    // A document shown in several frames has an edited string in each: a save or close after
    // an edit in any of them takes it.
    bool ok = true;
    // StoreOwnString stands before "&& ok" so that it still runs for the remaining frames after
    // one has failed.
    for (platform::ui::View* view : doc->GetViews())
        if (auto* tree = dynamic_cast<CROSMETViewTree*>(view)) ok = tree->StoreOwnString() && ok;
    return ok;
}

bool CROSMETViewTree::StoreOwnString() {
    CROSMETViewEdit* edit = EditView();
    // Nothing being edited counts as success, so callers can go on.
    if (!m_pTree || !edit || m_nCurrentCode <= 0) return true;
    WString text, vars, ids;
    if (!edit->GetFormatString(text, vars, ids)) return false;
    // An unmodified string is not written back, so merely moving through the tree does not mark
    // the document as modified.
    if (edit->IsModified()) {
        if (GetDocument()) GetDocument()->SetModifiedFlag(true);
        if (m_pDocFormat)
            m_pDocFormat->SetFormatString(static_cast<uint32_t>(m_nCurrentCode), text, vars, ids);
        m_pTree->SetImageByCode(ImageOf(text, ids), m_nCurrentCode);
        // The document now holds what the editor shows.
        edit->Rules().SetStored(text, vars, ids);
    }
    return true;
}

bool CROSMETViewTree::ApplySelection() {
    CROSMETViewEdit* edit = EditView();
    if (!m_pTree || !edit) return false;
    if (m_nCurrentCode > 0) {
        if (!StoreOwnString()) {
            m_pTree->SelectByCode(static_cast<uint32_t>(m_nCurrentCode));
            return false;
        }
        // From here no string is being edited. If a heading is selected it stays so, and a later
        // store does not write the cleared editor over the old string.
        m_nCurrentCode = -1;
    }
    // The editor stays disabled unless LoadSelected succeeds, so nothing can be typed while a
    // heading is selected.
    edit->setEnabled(false);
    const int level = m_pTree->GetSelectedLevel();
    if (level == 0 || level == 1) {
        edit->Clear();
    } else if (level == 2) {
        const long root = m_pTree->GetSelectedRootCode();
        m_nCurrentCode = m_pTree->GetSelectedCode();
        if (root == 1) {
            CloseVariableInsertDialog();
        } else {
            // The window is created at the first input or output string and then reused; only its
            // list changes with the selection. Selecting a heading leaves it open.
            if (!m_pVarInsertDlg) {
                m_pVarInsertDlg = std::make_unique<CDlgVariableInsert>(this, m_pTemplate);
                m_pVarInsertDlg->show();
            }
            const int type = GetBlockTypeOfCode(static_cast<int>(m_nCurrentCode));
            if (root == 2)
                m_pVarInsertDlg->ShowInputVariables(type);
            else
                m_pVarInsertDlg->ShowOutputVariables(type);
        }
        LoadSelected(root);
    }
    return true;
}

void CROSMETViewTree::LoadSelected(long root) {
    CROSMETViewEdit* edit = EditView();
    WString text, vars, ids;
    if (m_pDocFormat)
        m_pDocFormat->GetFormatString(static_cast<uint32_t>(m_nCurrentCode), text, vars, ids);
    if (!edit->LoadFormatString(static_cast<uint32_t>(m_nCurrentCode), static_cast<int>(root), text,
                                vars, ids, false)) {
        // A string that cannot be shown is left as it is stored: nothing goes back.
        m_nCurrentCode = -1;
        return;
    }
    edit->setEnabled(true);
}

void CROSMETViewTree::CloseVariableInsertDialog() {
    m_pVarInsertDlg.reset();
}

bool CROSMETViewTree::CheckSoftwareAssignment() {
    // Stores this frame's string first, so the counts below read the document with the latest edit
    // in it.
    if (!ApplySelection()) return false;
    // An invalid string in another frame of the document refuses the save as well.
    if (!StoreEditedString()) return false;
    if (!m_pTemplate || !m_pDocFormat) return true;
    for (rosmet::CFTExportFormat* f = m_pTemplate->GetFirstExportFormat(); f;
         f = m_pTemplate->GetNextExportFormat()) {
        const uint32_t stem = static_cast<uint32_t>(11000000 + f->m_nID * 1000);
        // Counts per output format the numbered strings that have text and those that have
        // application ids. With text in three strings and ids in two, 3 != 2 refuses: the format's
        // heading is selected and the message shown. A format with no text and no ids passes with
        // 0 and 0.
        int with_text = 0, with_ids = 0;
        WString text, vars, ids;
        for (int n = 1; n <= f->m_nStrCount; ++n) {
            if (!m_pDocFormat->GetFormatString(stem + static_cast<uint32_t>(n), text, vars, ids))
                continue;
            if (!text.empty()) ++with_text;
            if (!ids.empty()) ++with_ids;
        }
        if (with_text != with_ids) {
            m_pTree->SelectByCode(stem);
            rosmet::CErrorMessage::ShowMessage(rosmet::IDS_NO_APPLICATION_DISTRIBUTED, true,
                                               WString());
            return false;
        }
    }
    return true;
}

void CROSMETViewTree::keyPressEvent(QKeyEvent* e) {
    QTreeWidget::keyPressEvent(e);
    if (e->key() == Qt::Key_Delete) OnDeleteString();
}

void CROSMETViewTree::OnDeleteString() {
    // Only a string item that is also being edited can be cleared; on a heading the key does
    // nothing here.
    if (m_nCurrentCode <= 0 || !m_pTree || m_pTree->GetSelectedLevel() != 2) return;
    CROSMETViewEdit* edit = EditView();
    if (!edit) return;
    // Loads an empty string marked as modified. The document's copy is not touched yet: the next
    // StoreOwnString sees the mark and writes the empty string over it.
    edit->LoadFormatString(static_cast<uint32_t>(m_nCurrentCode),
                           static_cast<int>(m_pTree->GetSelectedRootCode()), WString(), WString(),
                           WString(), true);
    m_pTree->SetImageByCode(2, -1);
    if (GetDocument()) GetDocument()->SetModifiedFlag(true);
}

void CROSMETViewTree::mousePressEvent(QMouseEvent* e) {
    // The base class goes first so that a right click selects the item under it before the menu
    // opens; the menu's command states depend on the selected item.
    QTreeWidget::mousePressEvent(e);
    if (e->button() == Qt::RightButton) OnRButtonDown(e->pos());
}
