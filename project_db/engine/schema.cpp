/*
 * Builds the data dictionary that describes the project database's records, fields, keys and sets.
 * Text and Number make the plain field entries, Build assembles them into one om::Dictionary, and
 * ProjDbDictionary hands out a single shared copy. Widths and offsets are written by hand and must
 * match the packed structs in records.h, whose static_asserts check total sizes but not single
 * offsets.
 */
#include "project_db/engine/schema.h"

#include <string>

#include "project_db/engine/records.h"

namespace projdb {

namespace {

using om::FieldType;
using om::KeyKind;

om::FieldDef Text(int id, const char* name, int width, int offset, KeyKind key = KeyKind::None) {
    return {id, name, FieldType::Text, width, offset, key, {}};
}
// The width follows from the type: 8 bytes for a Double, 4 for anything else, so a numeric type of
// another size would need a change here.
om::FieldDef Number(int id, const char* name, FieldType type, int offset,
                    KeyKind key = KeyKind::None) {
    return {id, name, type, type == FieldType::Double ? 8 : 4, offset, key, {}};
}

om::Dictionary Build() {
    om::Dictionary d;
    d.name = "tervik-projdb";
    d.system_type = SYSTEM;
    d.records.push_back(
        {CCODELISTLOCATION,
         "CCODELISTLOCATION",
         313,
         {Text(0, "SZCODELISTNAME", 41, 0, KeyKind::Unique), Text(1, "SZCODELISTPATH", 256, 41),
          Number(2, "LCODELISTID", FieldType::Long, 297, KeyKind::Unique),
          Number(3, "DWPARAM", FieldType::ULong, 301),
          Number(4, "DLASTINUSE", FieldType::Double, 305)}});
    // The compound CPROJECTKEY has offset -1 because it has no storage of its own. Its width is
    // the sum of its parts, 41 for the name plus 4 for the type = 45, the same layout CProjectKeys
    // packs. Name and type may each repeat, but not the pair.
    d.records.push_back(
        {CPROJECT,
         "CPROJECT",
         718,
         {Text(1000, "SZPROJECTNAME", 41, 0, KeyKind::Duplicates),
          Number(1001, "EPROJECTTYPE", FieldType::Long, 41, KeyKind::Duplicates),
          Text(1002, "SZPROJECTPATH", 256, 45),
          Text(1003, "SZPROJECTFILENAME", 9, 301, KeyKind::Unique),
          Text(1004, "SZPROJECTNOTE", 256, 310),
          Text(1005, "SZMANAGER", 32, 566),
          Text(1006, "SZCLIENT", 32, 598),
          Text(1007, "SZSTREET", 32, 630),
          Text(1008, "SZMAPREF", 32, 662),
          Number(1009, "DCREATED", FieldType::Double, 694),
          Number(1010, "DLASTINUSE", FieldType::Double, 702),
          Number(1011, "DLASTARCHIVED", FieldType::Double, 710),
          {1012, "CPROJECTKEY", FieldType::Compound, 45, -1, KeyKind::Unique, {1000, 1001}}}});
    d.records.push_back(
        {CFILEARCHIVE,
         "CFILEARCHIVE",
         561,
         {Text(2000, "SZFILEARCHIVENAME", 41, 0, KeyKind::Unique),
          Text(2001, "SZFILEARCHIVEPATH", 256, 41), Text(2002, "SZFILEARCHIVENOTE", 256, 297),
          Number(2003, "DCREATED", FieldType::Double, 553)}});
    // The parts of CDBBLOBKEY are not adjacent in the record: id at 0, type at 41, owner at 53.
    // The key is 41 + 4 + 4 = 49 bytes, so it can't be read as one run of record bytes.
    d.records.push_back(
        {CDBBLOB,
         "CDBBLOB",
         57,
         {Text(3000, "SZDBBLOBID", 41, 0, KeyKind::Duplicates),
          Number(3001, "EDBBLOBTYPE", FieldType::Long, 41, KeyKind::Duplicates),
          Number(3002, "ESLICETYPE", FieldType::Long, 45),
          Number(3003, "ULDBBLOBSIZE", FieldType::ULong, 49),
          Number(3004, "DBAOWNER", FieldType::Address, 53, KeyKind::Duplicates),
          {3005, "CDBBLOBKEY", FieldType::Compound, 49, -1, KeyKind::Unique, {3000, 3001, 3004}}}});
    const char* const slices[8] = {"CDBBLOBSLICE32",   "CDBBLOBSLICE64",   "CDBBLOBSLICE128",
                                   "CDBBLOBSLICE256",  "CDBBLOBSLICE1024", "CDBBLOBSLICE4096",
                                   "CDBBLOBSLICE8192", "CDBBLOBSLICE16384"};
    std::vector<int> slice_types;
    for (int i = 0; i < 8; ++i) {
        // Relies on the eight slice types being numbered consecutively and in the order of slices
        // and kSlicePayloads. For i = 2 this gives type 10006, field id 6000 and 110 payload
        // bytes.
        const int type = CDBBLOBSLICE32 + i;
        slice_types.push_back(type);
        d.records.push_back({type,
                             slices[i],
                             kSlicePayloads[i],
                             {{4000 + 1000 * i,
                               "BYSLICE",
                               FieldType::Bytes,
                               kSlicePayloads[i],
                               0,
                               KeyKind::None,
                               {}}}});
    }
    d.records.push_back({SYSTEM, "SYSTEM", 0, {}});
    // The three SYSTEM sets sort descending on a time field, so the latest comes first.
    // BLOB_BLOBSLICE takes all eight slice types as members and has no sort field (-1).
    d.sets = {
        {SYS_CODELISTLOCATION,
         "SYS_CODELISTLOCATION",
         SYSTEM,
         {CCODELISTLOCATION},
         om::SetOrder::Descending,
         F_CL_DLASTINUSE},
        {SYS_PROJECTS,
         "SYS_PROJECTS",
         SYSTEM,
         {CPROJECT},
         om::SetOrder::Descending,
         F_PR_DLASTINUSE},
        {SYS_FILEARCHIVES,
         "SYS_FILEARCHIVES",
         SYSTEM,
         {CFILEARCHIVE},
         om::SetOrder::Descending,
         F_FA_DCREATED},
        {BLOB_BLOBSLICE, "BLOB_BLOBSLICE", CDBBLOB, slice_types, om::SetOrder::Last, -1},
    };
    return d;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const om::Dictionary& ProjDbDictionary() {
    static const om::Dictionary dictionary = Build();
    return dictionary;
}

}  // namespace projdb
