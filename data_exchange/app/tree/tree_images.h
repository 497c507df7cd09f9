#pragma once
// The image list that every drive view of the process shares: the nine tree icons drawn for the
// suite at the indices the views use, then the file icons that the icon cache appends.
#include <QIcon>
#include <vector>

namespace travan::tree {

// Indices of the nine drawn icons.
enum TreeImage : int {
    kImageFolder = 0,      // closed folder (170)
    kImageOpenFolder = 1,  // open folder (171)
    kImageCdRom = 2,       // CD-ROM drive (175)
    kImageNetwork = 3,     // network drive (172)
    kImageHardDisk = 4,    // hard disk (173)
    kImageDocument = 5,    // document (174)
    kImagePort = 6,        // network plug (176)
    kImageProgram = 7,     // program document (178)
    kImageNoCard = 8,      // document with a red exclamation mark (134)
};
inline constexpr int kTreeIconSize = 20;

// The icon of a resource id of the tree (170, 171, 175, 172, 173, 174, 176, 178, 134), drawn;
// a null icon for another id.
QIcon DrawTreeIcon(int resource_id);

// The process's image list. Created by the first view's initial update; a view's destruction
// clears the mark so that the next view creates it afresh (items keep their own icon copies).
std::vector<QIcon>& SharedImageList();
bool SharedImageListCreated();
void CreateSharedImageList();
void ClearSharedImageListMark();
// Appends an icon; returns its index.
int AddToSharedImageList(const QIcon& icon);
// The icon at `index`, a null icon outside the list.
QIcon SharedImage(int index);

}  // namespace travan::tree
