/*
 * Reads card folders through the remote-call library and brings the instrument tree in line with
 * them. ListCardFolder leads: ReadCardFolder fetches one whole folder and ends the library's list,
 * MergeCardListing updates the items and returns the folders to descend into, and ListCardFolder
 * then calls itself for those. Renaming stands apart and lists the target folder for a clash
 * before it asks for the rename. The library's current folder is shared state: both listing
 * routines set it before they start a list and do not restore it.
 */
#include "data_exchange/drivers/card/card_listing.h"

#include <cctype>

#include "data_exchange/drivers/card/card_names.h"
#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/krv.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace travan {
namespace {

// Tells folders from files in an item's data: kCardFolderData (0x46F) has this bit and
// kCardFileData (0x487) does not. The card's own attribute byte uses the different bit below.
constexpr uint32_t kFolderBit = 0x08;
constexpr uint8_t kFolderAttribute = 0x10;

constexpr short kNoMedium = 3964;
constexpr short kFreshlyInserted = 3966;

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (platform::AsciiToUpper(a[i]) != platform::AsciiToUpper(b[i])) return false;
    return true;
}

// The order of the listing: folders first, then names byte by byte.
bool Before(bool folder, const std::string& name, bool other_folder, const std::string& other) {
    if (folder != other_folder) return folder;
    return name < other;
}

// Replaces control characters with "?" for display. The cast is needed because a plain char may be
// signed, and bytes from 0x80 up would then count as below 0x20.
std::string Printable(std::string name) {
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return name;
}

}  // namespace

short ReadCardFolder(const std::string& folder, CardFolderListing& out) {
    // Emptied before anything can fail, so a caller that reuses a listing never sees the entries
    // of an earlier folder.
    out = CardFolderListing{};
    if (folder.size() > kMaxCardPath) return kCardPathRefused;
    if (const short code = FIL_SetCurrDir(folder.c_str())) return code;
    FIL_DSTAT entry{};
    short code = FIL_StartList("*.*", &entry);
    if (code == kCardNoMatch) {
        FIL_EndList();
        return 0;
    }
    if (code != 0) return code;
    while (code == 0) {
        const std::string name = CKRV::CardEntryName(entry);
        if (name == "." || name == "..")
            ;  // the folder itself and its parent
        else if (!IsSafeCardEntryName(name))
            out.refused.push_back(name);
        else
            CKRV::InsertSortedEntry(out.entries, entry);
        // Cleared before each call so that nothing of the previous entry, such as the end of a
        // longer name, can remain in the structure.
        entry = FIL_DSTAT{};
        code = FIL_NextList(&entry);
    }
    FIL_EndList();
    return 0;
}

// Walks the children and the entries side by side, which works only if both are in the order of
// Before. With children D1 (folder), A, C and entries D1, B, C: D1 is kept, A sorts before B and
// is deleted, B is inserted after D1, and C is kept.
std::vector<TreeItem> MergeCardListing(DriverTree& tree, TreeItem parent,
                                       const std::vector<FIL_DSTAT>& entries, bool recursive) {
    std::vector<TreeItem> queued;
    TreeItem cursor = tree.FirstChild(parent);
    TreeItem after = nullptr;  // the first place
    bool any = false;
    for (const FIL_DSTAT& entry : entries) {
        const std::string name = CKRV::CardEntryName(entry);
        const bool folder = entry.attrib & kFolderAttribute;
        // Items that sort before the entry are no longer on the card.
        while (cursor &&
               Before(tree.ItemData(cursor) & kFolderBit, tree.ItemText(cursor), folder, name)) {
            // The next sibling is fetched first, because a deleted item can no longer be asked for
            // it.
            const TreeItem next = tree.NextSibling(cursor);
            tree.DeleteItem(cursor);
            cursor = next;
        }
        any = true;
        if (cursor && tree.ItemText(cursor) == name &&
            bool(tree.ItemData(cursor) & kFolderBit) == folder) {
            // Only folders keep their children. A file item that stays is collapsed and emptied,
            // so nothing shown below it outlives the refresh.
            if (!folder && tree.FirstChild(cursor)) {
                tree.Expand(cursor, false);
                while (const TreeItem child = tree.FirstChild(cursor)) tree.DeleteItem(child);
            }
            if (folder && recursive) queued.push_back(cursor);
            after = cursor;
            cursor = tree.NextSibling(cursor);
            continue;
        }
        after =
            folder ? tree.InsertItemAfter(parent, after, name, kTreeImageFolders, kCardFolderData)
                   : tree.InsertItemAfter(parent, after, name, tree.FileImage(name), kCardFileData);
        // A new folder is queued even without recursive, since its item has no children yet.
        if (folder) queued.push_back(after);
    }
    if (!any) cursor = tree.FirstChild(parent);  // an empty folder: nothing stays below it
    // Whatever the cursor has not passed sorts after the last entry and is no longer on the card.
    while (cursor) {
        const TreeItem next = tree.NextSibling(cursor);
        tree.DeleteItem(cursor);
        cursor = next;
    }
    return queued;
}

bool ListCardFolder(DriverTree& tree, TreeItem parent, const std::string& folder, bool recursive,
                    std::vector<std::string>* refused) {
    CardFolderListing listing;
    // A failed read returns before the merge, so the items already shown under parent stay
    // untouched.
    if (ReadCardFolder(folder, listing) != 0) return false;
    if (refused)
        for (std::string& name : listing.refused) refused->push_back(CKRV::JoinPath(folder, name));
    // The result of the nested calls is ignored: a subfolder that cannot be read keeps its items
    // and does not fail the whole listing. Below the first level recursive is always true, so kept
    // folders are refreshed there as well.
    for (const TreeItem item : MergeCardListing(tree, parent, listing.entries, recursive)) {
        const std::string below = CKRV::JoinPath(folder, tree.ItemText(item));
        // A folder too deep for a card path keeps what it showed; the rest goes on.
        if (below.size() <= kMaxCardPath) ListCardFolder(tree, item, below, true, refused);
    }
    return true;
}

void ReportRefusedCardNames(const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::string shown;
    for (const std::string& name : names) shown += " " + Printable(name);
    CKRV::ShowErrorWithName(0, IDS_ERROR, IDS_CARD_BAD_NAME, shown);
}

// An empty slot is an answer, not an error: it returns 0 with present false. Any other unexpected
// code is returned, also with present false.
short CheckCardSlot(bool& present) {
    const short code = FIL_Medium("A:");
    present = code == 0 || code == kFreshlyInserted;
    return code == 0 || code == kFreshlyInserted || code == kNoMedium ? 0 : code;
}

// "A:\JOBS\X.QXF" gives "A:\JOBS", but "A:\X.QXF" gives "A:\", because the root needs its
// backslash. A path without a backslash gives an empty string.
std::string CardFolderOf(const std::string& card_path) {
    const size_t cut = card_path.rfind('\\');
    if (cut == std::string::npos) return {};
    return cut <= 2 ? card_path.substr(0, 3) : card_path.substr(0, cut);
}

// Renames within one folder only; two paths with different folders are refused before any call to
// the instrument.
short RenameCardEntry(const std::string& old_card, const std::string& new_card, bool folder) {
    const std::string where = CardFolderOf(new_card);
    if (where.empty() || where != CardFolderOf(old_card)) return kCardPathRefused;
    if (const short code = FIL_SetCurrDir(where.c_str())) return code;
    const std::string new_name = new_card.substr(new_card.rfind('\\') + 1);
    FIL_DSTAT entry{};
    short code = FIL_StartList("*.*", &entry);
    if (code != 0 && code != kCardNoMatch) return code;
    for (; code == 0; entry = FIL_DSTAT{}, code = FIL_NextList(&entry))
        if (SameNoCase(CKRV::CardEntryName(entry), new_name)) break;
    // The loop leaves code at 0 only when it broke off at a matching name; running out of entries
    // leaves the code that ended the list.
    const bool taken = code == 0;
    FIL_EndList();
    if (taken) return kCardNameTaken;
    return folder ? FIL_RenDir(old_card.c_str(), new_card.c_str())
                  : FIL_Rename(old_card.c_str(), new_card.c_str());
}

void ShowCardRenameClash() {
    const ActiveBracket active;
    platform::MessageBox(platform::MessageBoxRequest{DriverStrings().Load(IDS_RENAME_CLASH), "",
                                                     platform::MB_OK | platform::MB_ICONWARNING,
                                                     IDS_RENAME_CLASH});
}

}  // namespace travan
