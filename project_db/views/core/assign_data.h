#pragma once
// What the data of an assignment offers the assign sheet. The data belongs to the plug-in that
// holds it; the plug-in hands it over as an untyped pointer to an `IAssignData`, and passes
// the same pointer on to the tasks' imports and to its own "View data" page, which know its
// type. Every operation has a default, so a holder implements only those of its kind.
#include <cstdint>

#pragma pack(push, 1)
// The coordinates' description (kinds 5 and 6): the coordinate kind in the second 32-bit value
// and the coordinate system's name as text from the ninth byte. The name need not end within
// the record; it is read only up to the record's end.
struct _COORDDESCRIPTION {
    int32_t nHolder = 0;  // the holder's own
    int32_t nCoordKind = 0;
    char szCoordSystem[56] = {};
};

// The settings of an ASCII import (kind 6); its seventh 32-bit value tells the system: 0 the
// global system, 1 a local one, any other value the description's name.
struct _ASCIIIMPORTSETTINGS {
    int32_t nHolder[6] = {};  // the holder's own
    int32_t nSystemChoice = 0;
    int32_t nReserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(_COORDDESCRIPTION) == 64);
static_assert(sizeof(_ASCIIIMPORTSETTINGS) == 32);

class IAssignData {
public:
    // Kinds 1 and 2: the folders of the raw data, each kind with a list of its own.
    virtual int GetFolderCount(int /*kind*/) { return 0; }
    virtual const char* GetFolder(int /*kind*/, int /*index*/) { return nullptr; }
    // Kinds 5 and 6: the description of the coordinates, or null.
    virtual const _COORDDESCRIPTION* GetCoordDescription() { return nullptr; }
    // Kind 6: the import's settings, or null.
    virtual const _ASCIIIMPORTSETTINGS* GetImportSettings() { return nullptr; }

protected:
    ~IAssignData() = default;
};
