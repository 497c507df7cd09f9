#pragma once
// The records of the project database as they cross its interface: packed images of the record
// data (zero-filled when built), with the numbers by which record types, sets and fields are
// named.
#include <cstdint>

using DB_ADDR = uint32_t;  // a record's database address; 0 = none

#pragma pack(push, 1)
struct _CODELISTLOCATION {
    char SZCODELISTNAME[41] = {};
    char SZCODELISTPATH[256] = {};
    int32_t LCODELISTID = 0;
    uint32_t DWPARAM = 0;
    double DLASTINUSE = 0;
};

struct _PROJECT {
    char SZPROJECTNAME[41] = {};
    int32_t EPROJECTTYPE = 0;
    char SZPROJECTPATH[256] = {};
    char SZPROJECTFILENAME[9] = {};
    char SZPROJECTNOTE[256] = {};
    char SZMANAGER[32] = {};
    char SZCLIENT[32] = {};
    char SZSTREET[32] = {};
    char SZMAPREF[32] = {};
    double DCREATED = 0;
    double DLASTINUSE = 0;
    double DLASTARCHIVED = 0;
};

struct _FILEARCHIVE {
    char SZFILEARCHIVENAME[41] = {};
    char SZFILEARCHIVEPATH[256] = {};
    char SZFILEARCHIVENOTE[256] = {};
    double DCREATED = 0;
};

struct _DBBLOB {
    char SZDBBLOBID[41] = {};
    int32_t EDBBLOBTYPE = 0;
    int32_t ESLICETYPE = 0;
    uint32_t ULDBBLOBSIZE = 0;
    DB_ADDR DBAOWNER = 0;
};
#pragma pack(pop)

static_assert(sizeof(_CODELISTLOCATION) == 313);
static_assert(sizeof(_PROJECT) == 718);
static_assert(sizeof(_FILEARCHIVE) == 561);
static_assert(sizeof(_DBBLOB) == 57);

namespace projdb {

enum RecordType : int {
    CCODELISTLOCATION = 10000,
    CPROJECT = 10001,
    CFILEARCHIVE = 10002,
    CDBBLOB = 10003,
    CDBBLOBSLICE32 = 10004,
    CDBBLOBSLICE64 = 10005,
    CDBBLOBSLICE128 = 10006,
    CDBBLOBSLICE256 = 10007,
    CDBBLOBSLICE1024 = 10008,
    CDBBLOBSLICE4096 = 10009,
    CDBBLOBSLICE8192 = 10010,
    CDBBLOBSLICE16384 = 10011,
    SYSTEM = 10012,
};

enum SetId : int {
    SYS_CODELISTLOCATION = 20000,
    SYS_PROJECTS = 20001,
    SYS_FILEARCHIVES = 20002,
    BLOB_BLOBSLICE = 20003,
};

// Field id = 1000 x record index + position; compound keys count as fields.
enum FieldId : int {
    F_SZCODELISTNAME = 0,
    F_SZCODELISTPATH = 1,
    F_LCODELISTID = 2,
    F_DWPARAM = 3,
    F_CL_DLASTINUSE = 4,
    F_SZPROJECTNAME = 1000,
    F_EPROJECTTYPE = 1001,
    F_SZPROJECTPATH = 1002,
    F_SZPROJECTFILENAME = 1003,
    F_SZPROJECTNOTE = 1004,
    F_SZMANAGER = 1005,
    F_SZCLIENT = 1006,
    F_SZSTREET = 1007,
    F_SZMAPREF = 1008,
    F_PR_DCREATED = 1009,
    F_PR_DLASTINUSE = 1010,
    F_DLASTARCHIVED = 1011,
    F_CPROJECTKEY = 1012,
    F_SZFILEARCHIVENAME = 2000,
    F_SZFILEARCHIVEPATH = 2001,
    F_SZFILEARCHIVENOTE = 2002,
    F_FA_DCREATED = 2003,
    F_SZDBBLOBID = 3000,
    F_EDBBLOBTYPE = 3001,
    F_ESLICETYPE = 3002,
    F_ULDBBLOBSIZE = 3003,
    F_DBAOWNER = 3004,
    F_CDBBLOBKEY = 3005,
    F_BYSLICE32 = 4000,
    F_BYSLICE64 = 5000,
    F_BYSLICE128 = 6000,
    F_BYSLICE256 = 7000,
    F_BYSLICE1024 = 8000,
    F_BYSLICE4096 = 9000,
    F_BYSLICE8192 = 10000,
    F_BYSLICE16384 = 11000,
};

// Payload bytes of the eight slice types, in record-type order.
inline constexpr int kSlicePayloads[8] = {14, 46, 110, 238, 1006, 4078, 8174, 16366};

}  // namespace projdb
