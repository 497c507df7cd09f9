#pragma once
// The listing of a card folder and its merge into the instrument tree: the folder's entries,
// sorted folders first and then by name (byte order), become the children of the folder's
// item, in that order. Items whose entry is still there are kept as they are (with their
// children and expansion); the others go, new entries are inserted at their place. Shared by
// the remote-call card drivers and the level's card. The caller holds the connection.
#include <cstdint>
#include <string>
#include <vector>

#include "data_exchange/drivers/driver_host.h"
#include "instrument_rpc/garvik107.h"

namespace travan {

// Item data of the items a listing inserts.
inline constexpr uint32_t kCardFolderData = 0x46F;
inline constexpr uint32_t kCardFileData = 0x487;
// The return code of a listing without any entry ("Pattern does not match file names.").
inline constexpr short kCardNoMatch = 3932;

struct CardFolderListing {
    std::vector<FIL_DSTAT> entries;    // sorted; without "." and ".."
    std::vector<std::string> refused;  // names that cannot be used (IsSafeCardEntryName)
};

// Lists the card folder `folder` (an absolute card path: FIL_SetCurrDir, then "*.*"). 0, or
// the code of the call that failed (an empty folder is 0 with no entries).
short ReadCardFolder(const std::string& folder, CardFolderListing& out);

// Merges the sorted `entries` into the children of `parent` and returns the folder items to
// list next: every new folder, and the kept ones when `recursive`.
std::vector<TreeItem> MergeCardListing(DriverTree& tree, TreeItem parent,
                                       const std::vector<FIL_DSTAT>& entries, bool recursive);

// Lists `folder` into `parent` and then each folder item MergeCardListing gives, by its own
// absolute path (a folder whose path would be longer than a card path may be is not listed).
// False when `folder` itself cannot be listed; the refused names of every folder listed are
// added to `refused` when given.
bool ListCardFolder(DriverTree& tree, TreeItem parent, const std::string& folder, bool recursive,
                    std::vector<std::string>* refused = nullptr);

// The "refused and reported" box for entries whose names cannot be used ("Error").
void ReportRefusedCardNames(const std::vector<std::string>& names);

}  // namespace travan
