#pragma once
// Exchange-format reader and writer (OVX_*): the records the data exchange conversions hand to
// and receive from it, and the calls they make. Records are byte layouts (packed,
// little-endian, texts NUL-terminated); every record is zeroed before it is filled.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are little-endian");

// Results.
constexpr int OVX_OK = 0;
constexpr int OVX_ERR_OPEN = 2560;         // the data file cannot be read
constexpr int OVX_ERR_NOT_OVIX = 2565;     // not an exchange file of this program
constexpr int OVX_ERR_FORMAT = 2566;       // a record line that cannot be read, or a cut file
constexpr int OVX_STOP = 2574;             // callback: stop; analyser: stopped by its callback
constexpr int OVX_ERR_WRITE = 2575;        // no data file set, or writing it failed
constexpr int OVX_ERR_RECORD_TYPE = 2576;  // a record type this library does not know

// Record types.
constexpr int OVX_REC_FORMAT = 1;  // also 10, 12, 13, 14, 15: record-layout lists
constexpr int OVX_REC_FILE_HEADER = 5;
constexpr int OVX_REC_UNITS = 6;
constexpr int OVX_REC_OBSERVATION = 8;
constexpr int OVX_REC_LAYER = 17;
constexpr int OVX_REC_CHOICE_ITEM = 19;
constexpr int OVX_REC_CODELIST = 20;
constexpr int OVX_REC_CODE = 21;
constexpr int OVX_REC_ATTRIBUTE = 22;
constexpr int OVX_REC_POINT = 34;

// Length units of the units record; value 130 marks a set option in attribute records.
constexpr int32_t OVX_UNIT_METRE = 10;
constexpr int32_t OVX_UNIT_FOOT = 12;
constexpr int32_t OVX_OPTION_SET = 130;
// End of the number list of a format record.
constexpr int32_t OVX_LIST_END = 131;

// Kinds of a code record.
constexpr int32_t OVX_KIND_POINT = 110;
constexpr int32_t OVX_KIND_POLYGON = 111;
constexpr int32_t OVX_KIND_LINE = 112;
constexpr int32_t OVX_KIND_FREE = 113;
// Value types of an attribute record.
constexpr int32_t OVX_VALUE_TEXT = 100;
constexpr int32_t OVX_VALUE_REAL = 101;
constexpr int32_t OVX_VALUE_INTEGER = 102;

#pragma pack(push, 1)

struct _OVX_DATIME {
    uint16_t year, month, day, hour, minute, second, zero;
};

// Types 1, 10, 12, 13, 14, 15: the numbers of the fields a later record type carries.
struct OVX_FORMAT_RECORD {
    uint8_t reserved[250];
    int32_t numbers[40];  // ends with OVX_LIST_END
};

struct OVX_FILE_HEADER {  // type 5
    float version;
    char converter[63];
};

struct OVX_UNITS {  // type 6
    uint8_t reserved[12];
    int32_t lengthUnit;
};

struct OVX_OBSERVATION {  // type 8
    char target[24];
    double horizAngle;
    double zenithAngle;
    double slopeDistance;
};

struct OVX_LAYER {  // type 17
    uint16_t number;
    char name[31];
};

struct OVX_CHOICE_ITEM {  // type 19
    uint16_t list;
    char text[31];
};

struct OVX_CODELIST {  // type 20
    char name[31];
    char description[31];
    uint8_t reserved[30];
    _OVX_DATIME created;
    uint16_t listClass;
};

struct OVX_CODE {  // type 21
    uint16_t number;
    char code[9];
    char description[31];
    int32_t kind;  // OVX_KIND_*
    uint16_t layer;
    uint16_t shortcut;
    uint8_t flags;  // bit 0: no shortcut
    uint8_t reserved;
};

struct OVX_ATTRIBUTE {  // type 22
    char name[31];
    int32_t valueType;  // OVX_VALUE_*
    int32_t mandatory;  // OVX_OPTION_SET
    uint16_t codeNumber;
    char code[9];
    uint16_t choiceList;
    double value;
    double lowest;
    double highest;
    uint8_t flags;  // bit 0 choice list, bit 1 no value given
    char valueText[41];
    int32_t fixed;   // OVX_OPTION_SET
    int32_t option;  // OVX_OPTION_SET
};

struct OVX_POINT {  // type 34
    uint32_t number;
    char name[24];
    double easting;
    double northing;
    double height;
    uint8_t reserved[140];
    uint16_t flags;  // bit 0: skip
};

#pragma pack(pop)

static_assert(sizeof(_OVX_DATIME) == 14);
static_assert(offsetof(OVX_FORMAT_RECORD, numbers) == 250 && sizeof(OVX_FORMAT_RECORD) == 410);
static_assert(sizeof(OVX_FILE_HEADER) == 67);
static_assert(offsetof(OVX_UNITS, lengthUnit) == 12);
static_assert(offsetof(OVX_LAYER, name) == 2);
static_assert(offsetof(OVX_CHOICE_ITEM, text) == 2 && sizeof(OVX_CHOICE_ITEM) == 33);
static_assert(offsetof(OVX_CODELIST, description) == 31 && offsetof(OVX_CODELIST, created) == 92 &&
              offsetof(OVX_CODELIST, listClass) == 106);
static_assert(offsetof(OVX_CODE, description) == 11 && offsetof(OVX_CODE, kind) == 42 &&
              offsetof(OVX_CODE, layer) == 46 && offsetof(OVX_CODE, shortcut) == 48 &&
              offsetof(OVX_CODE, flags) == 50);
static_assert(offsetof(OVX_ATTRIBUTE, valueType) == 31 &&
              offsetof(OVX_ATTRIBUTE, mandatory) == 35 &&
              offsetof(OVX_ATTRIBUTE, codeNumber) == 39 && offsetof(OVX_ATTRIBUTE, code) == 41 &&
              offsetof(OVX_ATTRIBUTE, choiceList) == 50 && offsetof(OVX_ATTRIBUTE, value) == 52 &&
              offsetof(OVX_ATTRIBUTE, lowest) == 60 && offsetof(OVX_ATTRIBUTE, highest) == 68 &&
              offsetof(OVX_ATTRIBUTE, flags) == 76 && offsetof(OVX_ATTRIBUTE, valueText) == 77 &&
              offsetof(OVX_ATTRIBUTE, fixed) == 118 && offsetof(OVX_ATTRIBUTE, option) == 122);
static_assert(offsetof(OVX_POINT, name) == 4 && offsetof(OVX_POINT, easting) == 28 &&
              offsetof(OVX_POINT, northing) == 36 && offsetof(OVX_POINT, height) == 44 &&
              offsetof(OVX_POINT, flags) == 192);

// Called once per record with its type and a pointer to a zero-filled record of that type;
// returns 0 to go on or OVX_STOP.
using OVX_CALLBACK = int (*)(int recordType, void* record);

// Reads `dataFile` and hands every record to `callback`. Messages go to `errorFile` (when not
// null; a file that cannot be written only loses the messages). `mode` is accepted and not
// used. `records` (when not null) gets the number of records handed over, `errorLine` the line
// of the first error (0 for none).
int OVX_Analyse(const char* dataFile, const char* errorFile, OVX_CALLBACK callback, int mode,
                int* records, int* errorLine);

// Writer of the calling thread: one data file at a time, records appended as they come.
int OVX_SetDataFile(const char* path);
int OVX_Write(int recordType, const void* record);
int OVX_CloseDataFile();
