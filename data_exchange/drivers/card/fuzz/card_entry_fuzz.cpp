// Any bytes as listing entries of a card folder: the entry names never reach past their
// fields, a name taken as safe stays one entry below its folder, and the merge into the tree
// gives the safe entries folders first in byte order, twice over with the same items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data_exchange/drivers/card/card_listing.h"
#include "data_exchange/drivers/card/card_names.h"
#include "data_exchange/drivers/krv.h"
#include "data_exchange/drivers/tests/fakes.h"

namespace {

using travan::CKRV;

std::vector<std::string> Children(const travan::testing::FakeTree& tree, travan::TreeItem parent) {
    std::vector<std::string> names;
    for (auto child = tree.FirstChild(parent); child; child = tree.NextSibling(child))
        names.push_back(tree.ItemText(child) +
                        (tree.ItemData(child) == travan::kCardFolderData ? "/" : ""));
    return names;
}

std::vector<std::string> Expected(const std::vector<FIL_DSTAT>& sorted) {
    std::vector<std::string> names;
    for (const FIL_DSTAT& entry : sorted)
        names.push_back(CKRV::CardEntryName(entry) + (entry.attrib & 0x10 ? "/" : ""));
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<FIL_DSTAT> all, every_other;
    for (size_t at = 0; at + sizeof(FIL_DSTAT) <= size && all.size() < 64;
         at += sizeof(FIL_DSTAT)) {
        FIL_DSTAT entry;
        std::memcpy(&entry, data + at, sizeof entry);
        const std::string name = CKRV::CardEntryName(entry);
        if (name.size() > sizeof entry.name + 1 + sizeof entry.ext) std::abort();
        if (!travan::IsSafeCardEntryName(name)) continue;
        // A safe name is one entry of its folder.
        const std::string below = CKRV::JoinPath("A:\\JOBS", name);
        if (below.compare(0, 8, "A:\\JOBS\\") != 0 || below.find('\\', 8) != std::string::npos)
            std::abort();
        std::string card;
        if (!travan::CardPathOf(below, card) || card != below) std::abort();
        CKRV::InsertSortedEntry(all, entry);
        if (all.size() % 2) CKRV::InsertSortedEntry(every_other, entry);
    }
    travan::testing::FakeTree tree;
    const travan::TreeItem root = tree.InsertItem(nullptr, "Memory card", -1, 0x46B);
    travan::MergeCardListing(tree, root, all, false);
    if (Children(tree, root) != Expected(all)) std::abort();
    std::vector<travan::TreeItem> before;
    for (auto child = tree.FirstChild(root); child; child = tree.NextSibling(child))
        before.push_back(child);
    travan::MergeCardListing(tree, root, all, true);
    std::vector<travan::TreeItem> after;
    for (auto child = tree.FirstChild(root); child; child = tree.NextSibling(child))
        after.push_back(child);
    if (after != before) std::abort();
    travan::MergeCardListing(tree, root, every_other, false);
    if (Children(tree, root) != Expected(every_other)) std::abort();
    return 0;
}
