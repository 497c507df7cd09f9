/*
 * Shows the PC's drives and folders and the instrument ports as tree items, each carrying its name
 * bytes, image number and flags in data roles. Paths are rebuilt from the names up the parent
 * chain, and a leading '/' marks a PC path. Folder contents are read when an item opens and
 * dropped when it closes; a placeholder child keeps the expand button meanwhile. The tree's
 * signals lead to the handlers unless m_nBusy is set, which keeps the code's own changes from
 * re-entering them. The per-drive tables share their index with m_drives and must move with it.
 */
#include "data_exchange/app/tree/drive_view.h"

#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

#include "data_exchange/app/core/folder_listing.h"
#include "data_exchange/app/core/port_list.h"
#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/tree/image_drag.h"
#include "data_exchange/app/tree/tree_edit.h"
#include "data_exchange/app/tree/tree_icon_source.h"
#include "data_exchange/app/tree/tree_images.h"
#include "data_exchange/app/tree/tree_names.h"
#include "data_exchange/app/tree/wait_cursor.h"
#include "data_exchange/app/tree/watcher/drive_watcher.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/drivers/files/pc_drives.h"
#include "platform/serial_port.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"

using namespace travan::tree;

CDriveViewEx::CDriveViewEx(QWidget* parent)
    : QTreeWidget(parent), m_evStop(std::make_unique<travan::StopSignal>()) {
    // Unknown means no medium has been seen yet; IsMediumUnchanged accepts whatever serial it then
    // finds first.
    m_dwVolumeSerial.fill(kSerialUnknown);
    m_volumeSerial = [](const std::string& root) { return platform::VolumeSerial(root); };
    m_pTreeEdit = new CTreeEdit(this);
    m_pTreeEdit->hide();

    // Buttons, lines (the style's branches), lines at the root, label edits, and the selection
    // kept in view when the tree loses the focus.
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setColumnCount(1);
    // FillFolder puts the items in order itself, folders before files; the widget's own sorting
    // would mix the two.
    setSortingEnabled(false);
    // Lets Qt take the height of one row for all, which matters in folders of thousands of files.
    // It holds only while no item is given a different height.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(kTreeIconSize, kTreeIconSize));
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The delegate asks TreeEdit() each time instead of keeping a pointer, because the edit can be
    // deleted and made again.
    setItemDelegate(new CTreeEditDelegate(this, [this] { return TreeEdit(); }));
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);

    // The signal comes after the tree has opened the item, so OnItemExpanding cannot prevent an
    // expansion, only close the item again. The folder picture is updated even while m_nBusy is
    // set.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        FollowExpansion(item, true);
        if (!m_nBusy) OnItemExpanding(item);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        FollowExpansion(item, false);
        if (!m_nBusy) OnItemCollapsing(item);
    });
    // Deleting items can move the current item too; m_nBusy keeps such moves from being handled as
    // a choice by the user.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                if (!m_nBusy) OnSelChanged(current);
            });
}

CDriveViewEx::~CDriveViewEx() {
    CancelDrag();
    OnDestroy();
    // The icon cache goes with a view, and the next view makes the image list afresh.
    TreeIconCache().Clear();
    ClearSharedImageListMark();
    // The pointer is null when the tree has deleted the edit already, and deleting null does
    // nothing.
    delete m_pTreeEdit.data();
}

// Null without a document and also when the document is of another class, so callers must test the
// result.
CTravanDoc* CDriveViewEx::Document() const {
    return dynamic_cast<CTravanDoc*>(GetDocument());
}

travan::InstrumentSide* CDriveViewEx::Instruments() const {
    CTravanDoc* document = Document();
    return document ? &document->Instruments() : nullptr;
}

// Empty without a document, in which case FillTree adds no ports.
std::vector<std::string> CDriveViewEx::PortList() const {
    const travan::InstrumentSide* side = Instruments();
    return side ? side->Ports() : std::vector<std::string>{};
}

CTreeEdit* CDriveViewEx::TreeEdit() {
    if (!m_pTreeEdit) {  // the tree deleted it when its item went during an edit
        m_pTreeEdit = new CTreeEdit(this);
        m_pTreeEdit->hide();
    }
    return m_pTreeEdit;
}

// ---- initial fill ------------------------------------------------------------------------

void CDriveViewEx::OnInitialUpdate() {
    // The image list has to exist before the fill, because NewItem fetches a picture for each item
    // it makes.
    if (!SharedImageListCreated()) CreateSharedImageList();
    FillTree();
}

// The result counts the drives AddDriveItem recognised and the ports that could be opened. A drive
// of a known kind counts even when the view flags keep it out of the tree, so the result can
// exceed the number of top-level items.
int CDriveViewEx::FillTree() {
    const WaitCursor wait;
    // A new document fills the panes again: from an empty tree, so no drive is listed twice.
    {
        // Held for the clearing alone: the selection made further down must reach OnSelChanged so
        // that the address text is set.
        const Busy busy(this);
        clear();
    }
    int count = 0;
    if (m_nViewFlags & (DVF_FIXED | DVF_FLOPPY_CD | DVF_REMOTE | DVF_RAMDISK)) {
        // The list is adopted before any item is made, since AddDriveItem takes an index into
        // m_drives.
        AdoptDriveList(travan::RereadPcDrives(m_driveSources));
        for (int i = 0; i < int(m_drives.size()); ++i)
            if (AddDriveItem(i)) ++count;
        // The home folder stands where the PC's first hard disk stood.
        if (!m_drives.empty()) SelectDriveItem(m_drives.front().root);
    } else {
        // A view that shows none of these drives still needs the list, because DriveOfPath looks
        // paths up in it.
        SyncDriveList();
    }
    // AddPortItem makes its item the current one, so the last port that opens ends up selected.
    if (m_nViewFlags & DVF_PORTS)
        for (const std::string& name : PortList())
            if (AddPortItem(name, 1)) ++count;
    UpdateWatches();
    return count;
}

// Falls back to the first top-level item when no name matches, and does nothing in an empty tree.
void CDriveViewEx::SelectDriveItem(const std::string& root) {
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < topLevelItemCount() && !found; ++i)
        if (EqualsIgnoringCase(ItemName(topLevelItem(i)), root)) found = topLevelItem(i);
    if (!found && topLevelItemCount() > 0) found = topLevelItem(0);
    if (found) setCurrentItem(found);
}

// False means a bad index or an unknown kind of drive; a drive hidden by the flags still gives
// true. Fixed drives, RAM disks and card drives get their watcher here, while floppy-type and
// remote drives wait for OnItemExpanding to start it.
bool CDriveViewEx::AddDriveItem(int drive_index) {
    if (!ValidDrive(drive_index)) return false;
    const platform::Drive& drive = m_drives[size_t(drive_index)];
    const auto add = [&](int image, uint32_t data) {
        QTreeWidgetItem* item = NewItem(drive.root, image, data, true);
        addTopLevelItem(item);
        return item;
    };
    switch (drive.kind) {
        case platform::DriveKind::Removable:
            if (m_nViewFlags & DVF_FLOPPY_CD) {
                // Watched from its first expansion.
                AddPlaceholderChild(add(kImageHardDisk, kRootData));
                m_dwVolumeSerial[size_t(drive_index)] = kSerialUnknown;
            } else if (m_nViewFlags & DVF_CARDS) {
                QTreeWidgetItem* item = add(kImageHardDisk, kRootData);
                bool present = false;
                // With no card in, the root gets the notice child and its own flags in place of
                // the expandable placeholder.
                IsCardRoot(drive.root, &present);
                if (present) {
                    AddPlaceholderChild(item);
                } else {
                    AddNoCardChild(item);
                    SetItemFlags(item, kNoCardRootData);
                }
                m_dwVolumeSerial[size_t(drive_index)] = kSerialUnknown;
                StartDriveWatcher(drive_index);
            }
            return true;
        case platform::DriveKind::Fixed:
            if (m_nViewFlags & DVF_FIXED) {
                QTreeWidgetItem* item = add(kImageHardDisk, kRootData);
                // A drive with nothing to show gets no child and therefore no expand button.
                if (HasSubItems(drive.root)) AddPlaceholderChild(item);
                StartDriveWatcher(drive_index);
            }
            return true;
        case platform::DriveKind::Remote:
            // Not read before the user opens it: a share whose server went away must not hold
            // up the start; an empty one loses nothing but is refused at its expansion.
            if (m_nViewFlags & DVF_REMOTE) AddPlaceholderChild(add(kImageNetwork, kRootData));
            return true;
        case platform::DriveKind::CdRom:
            if (m_nViewFlags & DVF_FLOPPY_CD) {
                AddPlaceholderChild(add(kImageCdRom, kCdRootData));
                m_dwVolumeSerial[size_t(drive_index)] = kSerialUnknown;
                // Setting the mark without a watcher keeps OnItemExpanding from starting one at
                // the first expansion.
                m_bWatching[size_t(drive_index)] = true;  // never watched
            }
            return true;
        case platform::DriveKind::RamDisk:
            if (m_nViewFlags & DVF_RAMDISK) {
                QTreeWidgetItem* item = add(kImageFolder, kRootData);
                if (HasSubItems(drive.root)) AddPlaceholderChild(item);
                StartDriveWatcher(drive_index);
            }
            return true;
        case platform::DriveKind::Unknown:
            break;
    }
    return false;
}

bool CDriveViewEx::AddPortItem(const std::string& port_name, int /*mode*/) {
    // Held by another program, or no such device. Probed without touching the line settings.
    if (!travan::PortOpensExclusively(port_name)) return false;
    QTreeWidgetItem* item = NewItem(port_name, kImagePort, kPortData, false);
    addTopLevelItem(item);
    // Selecting comes before the hook, so an override of OnPortItemAdded finds its port already
    // current and the address text set.
    setCurrentItem(item);
    OnPortItemAdded(item);
    return true;
}

// ---- items -------------------------------------------------------------------------------

std::string CDriveViewEx::ItemName(const QTreeWidgetItem* item) {
    if (!item) return {};
    // The stored bytes come before the label, because paths are built from names and a label may
    // show a name differently.
    const QVariant name = item->data(0, kNameRole);
    if (name.isValid()) return name.toByteArray().toStdString();
    return platform::ui::ToBytes(item->text(0));  // an item the drivers labelled themselves
}

QTreeWidgetItem* CDriveViewEx::NewItem(std::string_view name, int image, uint32_t flags,
                                       bool pc_name) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, pc_name ? PcNameLabel(name) : platform::ui::FromBytes(name));
    // QByteArray copies the bytes here, so the caller's buffer need not outlive the call.
    item->setData(0, kNameRole, QByteArray(name.data(), qsizetype(name.size())));
    SetItemImage(item, image);
    SetItemFlags(item, flags);
    return item;
}

// kImageCallback stands for a folder whose picture depends on its state. The role keeps that
// value, which FollowExpansion tests, while the icon starts as the closed folder.
void CDriveViewEx::SetItemImage(QTreeWidgetItem* item, int image) {
    item->setData(0, kImageRole, image);
    item->setIcon(0, SharedImage(image == kImageCallback ? kImageFolder : image));
}

void CDriveViewEx::FollowExpansion(QTreeWidgetItem* item, bool expanded) {
    if (item && item->data(0, kImageRole).toInt() == kImageCallback)
        item->setIcon(0, SharedImage(expanded ? kImageOpenFolder : kImageFolder));
}

uint32_t CDriveViewEx::GetItemFlags(const QTreeWidgetItem* item) {
    return item ? item->data(0, kFlagsRole).toUInt() : 0;
}

// Replaces the whole value and keeps no earlier bit, so setting kRootData also ends the no-card
// state of a root.
void CDriveViewEx::SetItemFlags(QTreeWidgetItem* item, uint32_t flags) {
    item->setData(0, kFlagsRole, flags);
}

// Collects the items from the leaf up and joins their names from the root down. Under the root "/"
// the items "a" and "b" give "/a/b"; under a root "P" the same items give "P\a\b". A null item
// gives an empty path.
std::string CDriveViewEx::GetItemPath(const QTreeWidgetItem* item) const {
    std::vector<const QTreeWidgetItem*> chain;
    for (; item; item = item->parent()) chain.push_back(item);
    if (chain.empty()) return {};
    std::string path = ItemName(chain.back());
    const char separator = IsDrivePath(path) ? '/' : '\\';
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        // A root such as "/" already ends in the separator, which must not be doubled.
        if (path.empty() || path.back() != separator) path += separator;
        path += ItemName(*it);
    }
    return path;
}

// The test that divides PC items from instrument items throughout the view: whatever does not
// begin with '/' is not read from the disk here.
bool CDriveViewEx::IsDrivePath(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

bool CDriveViewEx::IsFolderItem(const QTreeWidgetItem* item) {
    return item && (GetItemFlags(item) & DIF_FOLDER);
}

// DVF_FLOPPY_CD wins over DVF_CARDS: with both set, a removable drive is treated as a plain one,
// the same choice AddDriveItem makes.
bool CDriveViewEx::IsCardDrive(const std::string& path) const {
    const int drive = DriveOfPath(path);
    return drive >= 0 && m_drives[size_t(drive)].kind == platform::DriveKind::Removable &&
           !(m_nViewFlags & DVF_FLOPPY_CD) && (m_nViewFlags & DVF_CARDS);
}

// The result says whether this is the root of a card drive, not whether a card is in; that goes to
// card_present, which is false on every early return. A path below the root does not qualify.
bool CDriveViewEx::IsCardRoot(const std::string& root, bool* card_present) const {
    if (card_present) *card_present = false;
    const int drive = DriveOfPath(root);
    if (drive < 0 || m_drives[size_t(drive)].root != root || !IsCardDrive(root)) return false;
    // A card is in when its root can be entered.
    if (card_present) *card_present = ::access(root.c_str(), X_OK) == 0;
    return true;
}

// Cuts at the first colon, then at the first backslash, ignoring either at position 0, and gives
// up on results longer than five characters. "AB12:\X" gives "AB12", "AB\X" gives "AB", and
// "ABCDEF\X" gives an empty string.
std::string CDriveViewEx::GetDrivePrefix(std::string_view path) {
    std::string_view prefix = path;
    if (const size_t colon = prefix.find(':'); colon != std::string_view::npos && colon > 0)
        prefix = prefix.substr(0, colon);
    if (const size_t slash = prefix.find('\\'); slash != std::string_view::npos && slash > 0)
        prefix = prefix.substr(0, slash);
    return prefix.size() > 5 ? std::string() : std::string(prefix);
}

// Searches from first onward through its later siblings, ignoring case; earlier siblings are not
// looked at. Pass the first child to search a whole folder.
QTreeWidgetItem* CDriveViewEx::FindChildByName(QTreeWidgetItem* first, std::string_view name) {
    if (!first) return nullptr;
    QTreeWidgetItem* parent = first->parent();
    QTreeWidget* tree = first->treeWidget();
    const int start =
        parent ? parent->indexOfChild(first) : (tree ? tree->indexOfTopLevelItem(first) : -1);
    // An item that belongs to no parent and no tree has no siblings to search, so it is compared
    // alone.
    if (start < 0) return EqualsIgnoringCase(ItemName(first), name) ? first : nullptr;
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = start; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : tree->topLevelItem(i);
        if (EqualsIgnoringCase(ItemName(item), name)) return item;
    }
    return nullptr;
}

bool CDriveViewEx::IsDirectChild(const QTreeWidgetItem* parent, const QTreeWidgetItem* item) {
    // Without the test for a null parent, every top-level item would count as a child of null.
    return parent && item && item->parent() == parent;
}

// Takes all children off in one step and then deletes them with everything below, so pointers to
// items under this one are invalid afterwards. The result counts direct children.
int CDriveViewEx::DeleteChildren(QTreeWidgetItem* item) {
    if (!item) return 0;
    const QList<QTreeWidgetItem*> children = item->takeChildren();
    qDeleteAll(children);
    return int(children.size());
}

QTreeWidgetItem* CDriveViewEx::GetRootItem(QTreeWidgetItem* item) {
    while (item && item->parent()) item = item->parent();
    return item;
}

bool CDriveViewEx::IsRootItem(const QTreeWidgetItem* item) {
    return item && !item->parent();
}

// The nameless child exists to give the item an expand button. Code that fills the item must
// delete it first, because FillFolder appends.
void CDriveViewEx::AddPlaceholderChild(QTreeWidgetItem* item) {
    item->addChild(NewItem("", kImageFolder, 0, true));
}

void CDriveViewEx::AddNoCardChild(QTreeWidgetItem* root) {
    root->addChild(
        NewItem(travan::Strings().Load(travan::IDS_NO_MEMORY_CARD), kImageNoCard, 0, false));
}

// Recognises the notice by its picture, not its text. Callers need this because FillFolder returns
// 1 for the notice, which would otherwise look like one real entry.
bool CDriveViewEx::ShowsNoCard(const QTreeWidgetItem* root) {
    return root->childCount() == 1 && root->child(0)->data(0, kImageRole).toInt() == kImageNoCard;
}

// Null also for a valid drive that the view flags keep out of the tree. The name must match
// exactly, case included.
QTreeWidgetItem* CDriveViewEx::DriveRootItem(int drive_index) const {
    if (!ValidDrive(drive_index)) return nullptr;
    const std::string& root = m_drives[size_t(drive_index)].root;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (ItemName(topLevelItem(i)) == root) return topLevelItem(i);
    return nullptr;
}

// ---- folders -----------------------------------------------------------------------------

bool CDriveViewEx::HasSubItems(const std::string& path) const {
    // Hands on the same file flag and filter that FillFolder lists by, so the button agrees with
    // what an expansion would show.
    return travan::HasSubItems(path, m_nViewFlags & DVF_FILES, m_strFilter);
}

// Adjusts only the expand button: children already present are kept as they are when the folder
// still has contents, and nothing is re-read into the item.
void CDriveViewEx::UpdateChildIndicator(const std::string& path, QTreeWidgetItem* item) {
    if (!IsDrivePath(path)) return;
    const bool has = HasSubItems(path);
    if (has && item->childCount() == 0) {
        AddPlaceholderChild(item);
        viewport()->update();
    } else if (!has && item->childCount() > 0) {
        DeleteChildren(item);
    }
}

// Appends the folder's entries to parent and returns how many, so parent must be empty beforehand.
// When a drive root cannot be read its children are replaced: a card drive gets the notice and
// returns 1, which lets it open, and another drive gets a placeholder and returns 0.
int CDriveViewEx::FillFolder(const std::string& path, QTreeWidgetItem* parent) {
    const auto entries = travan::ReadFolder(path);
    if (!entries) {
        const int drive = DriveOfPath(path);
        if (IsRootItem(parent) && drive >= 0 && m_drives[size_t(drive)].root == path) {
            DeleteChildren(parent);
            if (IsCardDrive(path)) {
                AddNoCardChild(parent);
                SetItemFlags(parent, kNoCardRootData);
                return 1;
            }
            AddPlaceholderChild(parent);
        }
        return 0;  // a folder that cannot be read shows no children
    }
    bool card_present = false;
    const int drive = DriveOfPath(path);
    const bool on_card =
        drive >= 0 && IsCardRoot(m_drives[size_t(drive)].root, &card_present) && card_present;
    struct Named {
        // Points into entries, which therefore has to stay alive and unchanged until sorting is
        // done.
        const travan::FolderEntry* entry;
        QTreeWidgetItem* item;
    };
    std::vector<Named> folders, files;
    const bool list_files = m_nViewFlags & DVF_FILES;
    for (const travan::FolderEntry& entry : *entries) {
        const std::string full = JoinPcPath(path, entry.name);
        // The hidden mark and the name filter are tested for files alone; folders are listed
        // whatever they are called.
        if (entry.is_folder) {
            // Read-only is tested first, so a write-protected QXF folder on a card gets the
            // read-only flags and not the QXF ones.
            uint32_t data = kFolderData;
            if (entry.read_only)
                data = kReadOnlyFolderData;
            else if (on_card && EqualsIgnoringCase(entry.name, "QXF"))
                data = kCardQxfFolderData;
            QTreeWidgetItem* item = NewItem(entry.name, kImageCallback, data, true);
            if (HasSubItems(full)) AddPlaceholderChild(item);
            folders.push_back({&entry, item});
        } else if (list_files && !entry.hidden && travan::MatchFilter(entry.name, m_strFilter)) {
            QTreeWidgetItem* item = NewItem(entry.name, GetFileIconIndex(full, true),
                                            entry.read_only ? kReadOnlyFileData : kFileData, true);
            files.push_back({&entry, item});
        }
    }
    // Folders first, then files, each in the tree's order.
    const auto by_name = [](const Named& a, const Named& b) {
        return CompareNames(a.entry->name, b.entry->name) < 0;
    };
    std::sort(folders.begin(), folders.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(folders.size() + files.size()));
    for (const Named& n : folders) items.push_back(n.item);
    for (const Named& n : files) items.push_back(n.item);
    // Adding the finished list in one call spares the tree an update per item, and parent owns the
    // items from here on.
    parent->addChildren(items);
    return int(items.size());
}

int CDriveViewEx::GetFileIconIndex(const std::string& path, bool allow_add) {
    // The cache hands out positions in the shared image list, so the list is made first if no view
    // has done so yet.
    if (!SharedImageListCreated()) CreateSharedImageList();
    return TreeIconCache().GetIconIndex(path, allow_add);
}

// ---- media -------------------------------------------------------------------------------

bool CDriveViewEx::IsMediumUnchanged(const std::string& path) {
    // Tells whether the tree still matches the medium in the drive. Paths on no listed drive, and
    // drives that are neither removable nor CD, count as unchanged.
    const int drive = DriveOfPath(path);
    if (drive < 0) return true;
    const platform::DriveKind kind = m_drives[size_t(drive)].kind;
    if (kind != platform::DriveKind::Removable && kind != platform::DriveKind::CdRom) return true;
    QTreeWidgetItem* root = DriveRootItem(drive);
    if (!root) return false;
    // A closed root shows nothing that could be out of date, and the serial is noted when it
    // opens.
    if (!root->isExpanded()) return true;
    uint64_t& stored = m_dwVolumeSerial[size_t(drive)];
    const std::optional<uint64_t> serial = m_volumeSerial(m_drives[size_t(drive)].root);
    // No serial means no readable medium: the old one is forgotten, so the next medium is accepted
    // without comparison.
    if (!serial) {
        stored = kSerialUnknown;
        return false;
    }
    // The new serial is stored even on a mismatch, so a change is reported once and the caller
    // must reset the root right away. With unknown stored, serial 7 gives true; a following 9
    // gives false, and 9 again gives true.
    const bool same = stored == kSerialUnknown || stored == *serial;
    stored = *serial;
    return same;
}

// Records the present medium as the one to compare with later, without judging it. The index is
// not checked here and must be valid.
void CDriveViewEx::NoteMedium(int drive_index) {
    const platform::DriveKind kind = m_drives[size_t(drive_index)].kind;
    if (kind != platform::DriveKind::Removable && kind != platform::DriveKind::CdRom) return;
    m_dwVolumeSerial[size_t(drive_index)] =
        m_volumeSerial(m_drives[size_t(drive_index)].root).value_or(kSerialUnknown);
}

// Returns a drive to its unopened state, deleting all items below it. Collapsing comes first,
// because it also moves the selection up to the root before the children go.
void CDriveViewEx::ResetDriveRoot(QTreeWidgetItem* root, int drive_index) {
    ExpandOrCollapse(root, kCollapse);
    DeleteChildren(root);
    if (ValidDrive(drive_index) && IsCardDrive(m_drives[size_t(drive_index)].root)) {
        AddNoCardChild(root);
        SetItemFlags(root, kNoCardRootData);
    } else {
        AddPlaceholderChild(root);
    }
}

// For changes the code makes itself: the handlers stay out, so nothing is read or deleted. The
// picture is set here directly and does not depend on the signal.
void CDriveViewEx::SetExpandedQuietly(QTreeWidgetItem* item, bool expanded) {
    const Busy busy(this);
    item->setExpanded(expanded);
    FollowExpansion(item, expanded);
}

void CDriveViewEx::MoveSelectionOutOf(QTreeWidgetItem* item) {
    // Up to the folder before it forgets its contents; the address follows as for any
    // selection.
    for (QTreeWidgetItem* at = currentItem(); at; at = at->parent())
        if (at->parent() == item) {
            setCurrentItem(item);
            return;
        }
}

// Opens or closes an item from code, filling or emptying PC folders on the way. Unlike
// OnItemExpanding it does not compare the medium, ask CanAccessPath or call OnItemExpanded. An
// item already in the wanted state is left as it is.
void CDriveViewEx::ExpandOrCollapse(QTreeWidgetItem* item, int action) {
    if (!item) return;
    const std::string path = GetItemPath(item);
    const bool below_root = !IsRootItem(item);
    if (below_root && !IsFolderItem(item)) return;  // a file, or an instrument file
    // Instrument items keep their children when closed, since nothing here could read them in
    // again.
    if (!IsDrivePath(path)) {
        SetExpandedQuietly(item, action == kExpand);
        return;
    }
    if (item->isExpanded() && action == kCollapse) {
        // Must precede the deletion, which would otherwise take the current item away; it also
        // runs outside Busy so that the address text follows.
        MoveSelectionOutOf(item);
        SetExpandedQuietly(item, false);
        DeleteChildren(item);
        AddPlaceholderChild(item);
    } else if (!item->isExpanded() && action == kExpand) {
        // Opening a drive's root accepts whatever medium is in now, so the serial is renewed
        // before the contents are read.
        if (const int drive = DriveOfPath(path);
            !below_root && drive >= 0 && item == DriveRootItem(drive))
            NoteMedium(drive);
        DeleteChildren(item);
        if (FillFolder(path, item) > 0) {
            if (!below_root && !ShowsNoCard(item)) SetItemFlags(item, kRootData);
            SetExpandedQuietly(item, true);
        } else if (below_root) {
            // An empty folder opens all the same and merely shows nothing, while an empty drive
            // root stays closed with its button.
            SetExpandedQuietly(item, true);
        } else {
            // Starts as true so that a root that is no card drive at all takes the branch for an
            // empty drive.
            bool present = true;
            if (IsCardRoot(path, &present) && !present) {
                DeleteChildren(item);
                AddNoCardChild(item);
                SetItemFlags(item, kNoCardRootData);
                SetExpandedQuietly(item, true);
            } else {
                DeleteChildren(item);
                AddPlaceholderChild(item);
                SetItemFlags(item, kRootData);
            }
        }
    }
    UpdateWatches();
}

// ---- notices of the tree -----------------------------------------------------------------

void CDriveViewEx::OnItemExpanding(QTreeWidgetItem* item) {
    // Fills an item the tree has just opened, and closes it again where that is refused. The item
    // may be deleted on the way, so a caller must not use it afterwards.
    const WaitCursor wait;
    std::string path = GetItemPath(item);
    if (!IsDrivePath(path)) {
        OnItemExpanded(item);
        return;
    }
    const Busy busy(this);
    const int drive = DriveOfPath(path);
    // Drives not watched since the fill get their watcher at this point.
    if (drive >= 0 && !m_bWatching[size_t(drive)]) StartDriveWatcher(drive);

    if (drive >= 0 && item == DriveRootItem(drive)) {
        // The root opens on whatever medium is in now (the tree shows it open already).
        NoteMedium(drive);
    } else if (!IsMediumUnchanged(path)) {
        // The root goes back to its button; the item itself may be gone with its children.
        QTreeWidgetItem* root = drive >= 0 ? DriveRootItem(drive) : GetRootItem(item);
        // Below another root (a medium shown inside "/"), the item outlives the reset.
        const bool survives = root != GetRootItem(item);
        // The reset deletes everything below the root, which may include item; that is why its
        // survival was worked out before this call.
        if (root) ResetDriveRoot(root, drive);
        if (survives) SetExpandedQuietly(item, false);
        UpdateWatches();
        return;
    }
    // The path goes in by reference, so an override can alter what is read below. A refusal
    // removes the item from the tree.
    if (!CanAccessPath(path)) {
        delete item;
        UpdateWatches();
        return;
    }
    DeleteChildren(item);
    const int added = FillFolder(path, item);
    // Becomes false only for an empty drive root; an empty folder below it stays open.
    bool allowed = true;
    if (added > 0) {
        if (IsRootItem(item) && !ShowsNoCard(item)) SetItemFlags(item, kRootData);
    } else if (IsRootItem(item)) {
        bool present = true;
        if (IsCardRoot(path, &present) && !present) {
            DeleteChildren(item);
            AddNoCardChild(item);
            SetItemFlags(item, kNoCardRootData);
        } else {
            // An empty drive root keeps its button but does not open.
            DeleteChildren(item);
            AddPlaceholderChild(item);
            SetItemFlags(item, kRootData);
            allowed = false;
        }
    }
    // The tree has already opened the item, so refusing means closing it again without running the
    // collapse handler.
    if (!allowed) SetExpandedQuietly(item, false);
    UpdateWatches();
    if (allowed) OnItemExpanded(item);
}

void CDriveViewEx::OnItemCollapsing(QTreeWidgetItem* item) {
    const WaitCursor wait;
    if (!IsDrivePath(GetItemPath(item))) return;
    // Done before Busy is set, so that OnSelChanged still runs for the folder and updates the
    // address text.
    MoveSelectionOutOf(item);
    const Busy busy(this);
    DeleteChildren(item);
    // The contents are read anew at the next expansion; until then the placeholder keeps the
    // button.
    AddPlaceholderChild(item);
    UpdateWatches();
}

void CDriveViewEx::OnSelChanged(QTreeWidgetItem* item) {
    if (!item) return;
    std::string path = GetItemPath(item);
    if (!IsDrivePath(path)) {
        SetAddressText(path);
        return;
    }
    // Deleting the item or selecting the root below changes the current item again, which must not
    // re-enter this handler.
    const Busy busy(this);
    if (IsMediumUnchanged(path)) {
        if (CanAccessPath(path))
            SetAddressText(path);
        else
            delete item;
        return;
    }
    const int drive = DriveOfPath(path);
    QTreeWidgetItem* root = drive >= 0 ? DriveRootItem(drive) : GetRootItem(item);
    // After a change of medium the items shown belong to the old one, so the whole drive is closed
    // and its root selected in place of the item the user chose.
    if (root) ResetDriveRoot(root, drive);
    if (root) setCurrentItem(root);
    // Set directly, because Busy keeps the selection of the root from reaching the code that
    // normally does it.
    if (drive >= 0) SetAddressText(m_drives[size_t(drive)].root);
    UpdateWatches();
}

// Takes posted messages and the Tab key before the tree sees them. A WM_USER message carries a
// drive index in its wparam.
bool CDriveViewEx::event(QEvent* event) {
    if (event->type() == platform::ui::PostedMessage::TypeOf(platform::ui::WM_USER)) {
        const auto* message = static_cast<platform::ui::PostedMessage*>(event);
        if (message->message() == platform::ui::WM_USER) {
            OnDriveChanged(int(message->wparam()));
            return true;
        }
    }
    if (event->type() == platform::ui::PostedMessage::TypeOf(platform::ui::WM_USER + 13)) {
        OnCopyFinished();
        return true;
    }
    // Tab is caught here because Qt's own event handling uses it to move the focus before
    // keyPressEvent would see it. Shift+Tab counts too; with Ctrl or Alt the key goes on to the
    // tree.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Tab goes to the other pane, never along the frame's focus chain.
            CDriveViewEx* next = GetNextView();
            if (next && next != this) next->setFocus(Qt::TabFocusReason);
            // Swallowed even when there is no other pane, so the focus stays where it is.
            return true;
        }
    }
    return QTreeWidget::event(event);
}

void CDriveViewEx::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    if (m_sizeHook) m_sizeHook(this);
}

// Looks through the document's views after this one, wrapping round and skipping views of other
// classes. With views A, X, B, where X is of another class, A leads to B and B back to A. Without
// a document or another pane the result is this view, not null.
CDriveViewEx* CDriveViewEx::GetNextView() const {
    const platform::ui::Document* document = GetDocument();
    if (!document) return const_cast<CDriveViewEx*>(this);
    const std::vector<platform::ui::View*>& views = document->GetViews();
    const auto self = std::find(views.begin(), views.end(), static_cast<const View*>(this));
    if (self == views.end()) return const_cast<CDriveViewEx*>(this);
    const size_t at = size_t(self - views.begin());
    for (size_t step = 1; step <= views.size(); ++step)
        if (auto* next = dynamic_cast<CDriveViewEx*>(views[(at + step) % views.size()]))
            return next;
    return const_cast<CDriveViewEx*>(this);
}

// ---- virtual operations of the base -------------------------------------------------------

void CDriveViewEx::NewFolderRemote(QTreeWidgetItem* /*item*/) {}

int CDriveViewEx::OnPortItemAdded(QTreeWidgetItem* /*item*/) {
    return 0;
}

bool CDriveViewEx::RenameRemote(const std::string& /*old_path*/, const std::string& /*new_path*/,
                                QTreeWidgetItem* /*item*/) {
    return false;
}

int CDriveViewEx::DeleteRemote(QTreeWidgetItem* /*item*/) {
    return 0;
}

int CDriveViewEx::QueryDropEffect(CDriveViewEx* /*source*/, QTreeWidgetItem* dragged,
                                  QTreeWidgetItem* target) {
    // The base answer singles out just an item dropped onto itself; the source pane plays no part.
    return target != dragged ? 3 : 0;
}

void CDriveViewEx::DropItem(CDriveViewEx* /*source*/, QTreeWidgetItem* /*dragged*/,
                            QTreeWidgetItem* /*target*/, int /*mode*/) {}

void CDriveViewEx::SetAddressText(const std::string& path) {
    // The address bar is optional; without one the text is simply not shown.
    if (!m_pAddressBar) return;
    m_pAddressBar->setText(QStringLiteral(" ") +
                           (IsDrivePath(path) ? PcNameLabel(path) : platform::ui::FromBytes(path)));
}

bool CDriveViewEx::CanAccessPath(std::string& /*path*/) {
    // The base refuses nothing. An override that returns false makes OnItemExpanding and
    // OnSelChanged delete the item.
    return true;
}

// ---- the drive list ----------------------------------------------------------------------

bool CDriveViewEx::ValidDrive(int drive_index) const {
    // The per-drive tables have kMaxDrives places, so an index has to fit them as well as the
    // list.
    return drive_index >= 0 && drive_index < kMaxDrives && size_t(drive_index) < m_drives.size();
}

int CDriveViewEx::DriveOfPath(std::string_view path) const {
    const int drive = platform::DriveIndexOf(m_drives, path);
    // A drive beyond the tables counts as not found, which lets callers index them after testing
    // for a negative result alone.
    return drive < kMaxDrives ? drive : -1;
}

// Adopts the current list only if a root, a kind or the order differs. The sizes are compared
// first because std::equal reads as many elements from the second list as the first has.
void CDriveViewEx::SyncDriveList() {
    std::vector<platform::Drive> drives = travan::PcDrives();
    const bool same = drives.size() == m_drives.size() &&
                      std::equal(drives.begin(), drives.end(), m_drives.begin(),
                                 [](const platform::Drive& a, const platform::Drive& b) {
                                     return a.root == b.root && a.kind == b.kind;
                                 });
    if (!same) AdoptDriveList(std::move(drives));
}

// Drives are matched by root path. If A, B, C becomes C, A, then A moves from 0 to 1, C from 2 to
// 0, and B is gone: its table entries are dropped and its watcher gets index -1.
void CDriveViewEx::AdoptDriveList(std::vector<platform::Drive> drives) {
    if (drives.size() > size_t(kMaxDrives)) drives.resize(size_t(kMaxDrives));
    // The tables follow each drive to its new position; a new drive starts afresh.
    std::array<uint64_t, kMaxDrives> serial;
    serial.fill(kSerialUnknown);
    std::array<bool, kMaxDrives> watching{};
    std::array<int, kMaxDrives> state{};
    std::array<uint64_t, kMaxDrives> armed{};
    std::array<int, kMaxDrives> moved;
    // -1 remains for every old drive whose root is missing from the new list.
    moved.fill(-1);
    for (size_t old = 0; old < m_drives.size(); ++old)
        for (size_t now = 0; now < drives.size(); ++now)
            if (drives[now].root == m_drives[old].root) {
                serial[now] = m_dwVolumeSerial[old];
                watching[now] = m_bWatching[old];
                state[now] = m_nDriveState[old];
                armed[now] = m_armedChanges[old];
                moved[old] = int(now);
            }
    for (const auto& watcher : m_pWatchers) {
        const int old = watcher->DriveIndex();
        watcher->SetDriveIndex(old >= 0 && old < kMaxDrives ? moved[size_t(old)] : -1);
    }
    // The tables are replaced together, after the loop has finished reading the old ones, so that
    // each index means the same drive in all of them.
    m_dwVolumeSerial = serial;
    m_bWatching = watching;
    m_nDriveState = state;
    m_armedChanges = armed;
    m_drives = std::move(drives);
}

// True also for a CD drive in the tree, whose mark is set without a watcher. The index is checked
// against the table size, not the list's length, and one out of range gives false.
bool CDriveViewEx::IsWatching(int drive_index) const {
    return drive_index >= 0 && drive_index < kMaxDrives && m_bWatching[size_t(drive_index)];
}

int CDriveViewEx::DriveState(int drive_index) const {
    return drive_index >= 0 && drive_index < kMaxDrives ? m_nDriveState[size_t(drive_index)] : 0;
}

bool CDriveViewEx::PortNeedsRefresh(int number) const {
    const travan::InstrumentSide* side = Instruments();
    // Without a document there is no instrument side, and no port needs a refresh.
    return side && side->PortNeedsRefresh(number);
}

void CDriveViewEx::ClearPortRefreshFlags() {
    if (travan::InstrumentSide* side = Instruments()) side->ClearPortRefreshFlags();
}
