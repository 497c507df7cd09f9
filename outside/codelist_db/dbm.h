#pragma once
// Code-list database (DBM_*): code lists with their layers, codes, shortcuts and attributes,
// one list per ".crf" file; control databases (".ref") hold several lists to extract from.
// Records are byte layouts (packed, little-endian, texts NUL-terminated), zeroed by the caller
// before it fills them. Every call answers a 16-bit result, 0 for success.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "outside/ovix/ovx.h"

// Results.
constexpr int16_t DBM_OK = 0;
constexpr int16_t DBM_OPEN_WARNING = 3330;   // opened with a warning; the handle is valid
constexpr int16_t DBM_ERR_FOLDER = 3331;     // no working folder, or not a folder
constexpr int16_t DBM_ERR_NO_FILE = 3332;    // no database file of that name
constexpr int16_t DBM_ERR_HANDLE = 3333;     // not an open handle
constexpr int16_t DBM_ERR_READ_ONLY = 3334;  // a change through a handle opened for reading
constexpr int16_t DBM_ERR_STORAGE = 3335;    // the file could not be read or written
constexpr int16_t DBM_ERR_ARGUMENT = 3336;   // bad argument: key, mode, name, empty text
constexpr int16_t DBM_ERR_NOT_DB = 3337;     // the file is no code-list database
constexpr int16_t DBM_ERR_PARENT = 3338;     // the layer or code a record names does not exist
constexpr int16_t DBM_ERR_FULL = 3339;       // no number left for a new record
constexpr int16_t DBM_EXISTS = 3340;         // a record (or database) of that key exists
constexpr int16_t DBM_NOT_FOUND = 3346;      // a find found nothing
constexpr int16_t DBM_END = 3347;            // a read went past the last record

// Open modes.
constexpr int DBM_OPEN_READ = 83;
constexpr int DBM_OPEN_WRITE = 69;
// Sequences of DBM_Read.
constexpr int DBM_SEQ_FIRST = 3;
constexpr int DBM_SEQ_NEXT = 1;
// Keys of DBM_Find.
constexpr int DBM_KEY_LIST_NAME = 2;        // code list by name
constexpr int DBM_KEY_CODES_OF_LAYER = 21;  // first code of the record's layer
constexpr int DBM_KEY_LAYER_NAME = 22;      // layer by name
constexpr int DBM_KEY_OF_CODE = 23;         // first attribute, or the shortcut, of a code
constexpr int DBM_KEY_CODE_TEXT = 24;       // code by its text
constexpr int DBM_KEY_LIST_FILE = 56;       // code list by file name
constexpr int DBM_COMP_EQUAL = 1;
// Database type of the version calls.
constexpr int DBM_TYPE_CODELIST = 7;

// Code kinds (_DBM_THEMCODE::kind) and attribute value types (_DBM_ATTRIB::valueType).
constexpr uint8_t DBM_KIND_POINT = 1;
constexpr uint8_t DBM_KIND_LINE = 2;
constexpr uint8_t DBM_KIND_POLYGON = 3;
constexpr uint8_t DBM_KIND_FREE = 4;
constexpr uint8_t DBM_VALUE_TEXT = 1;
constexpr uint8_t DBM_VALUE_REAL = 2;
constexpr uint8_t DBM_VALUE_INTEGER = 3;

// Attribute flags.
constexpr uint8_t DBM_ATTR_CHOICE = 1;
constexpr uint8_t DBM_ATTR_RANGE = 2;
constexpr uint8_t DBM_ATTR_MANDATORY = 4;
constexpr uint8_t DBM_ATTR_VALUE = 8;
constexpr uint8_t DBM_ATTR_FIXED = 16;
constexpr uint8_t DBM_ATTR_OPTION = 32;

#pragma pack(push, 1)

struct _DBM_CODELIST {
    uint8_t reserved[4];
    char name[31];
    char description[31];  // the author, as the editor calls it
    double created;        // modified Julian date
    char fileName[514];    // with or without ".crf"/".ref"; filled on a find
    uint16_t listClass;    // the template number to the editor
};

struct _DBM_LAYER {
    uint16_t number;
    char name[31];
};

struct _DBM_THEMCODE {
    uint16_t number;
    uint16_t layer;  // 0: none
    char code[9];
    char description[31];
    uint8_t kind;  // DBM_KIND_*
};

struct _DBM_ATTRIB {
    uint16_t number;
    uint16_t code;
    char name[31];
    uint8_t valueType;  // DBM_VALUE_*
    char text[255];  // items of a choice list or a range (separated by byte 1), or the default text
    uint8_t flags;   // DBM_ATTR_*
    double value;
};

struct DBM_CODE_SHORTCUT {
    uint16_t code;
    uint16_t shortcut;
};

struct _DBM_RELEASE {
    uint8_t major;
    uint8_t minor;
    uint8_t reserved[25];
};

#pragma pack(pop)

static_assert(offsetof(_DBM_CODELIST, name) == 4 && offsetof(_DBM_CODELIST, description) == 35 &&
              offsetof(_DBM_CODELIST, created) == 66 && offsetof(_DBM_CODELIST, fileName) == 74 &&
              offsetof(_DBM_CODELIST, listClass) == 588 && sizeof(_DBM_CODELIST) == 590);
static_assert(sizeof(_DBM_LAYER) == 33);
static_assert(offsetof(_DBM_THEMCODE, code) == 4 && offsetof(_DBM_THEMCODE, description) == 13 &&
              offsetof(_DBM_THEMCODE, kind) == 44 && sizeof(_DBM_THEMCODE) == 45);
static_assert(offsetof(_DBM_ATTRIB, name) == 4 && offsetof(_DBM_ATTRIB, valueType) == 35 &&
              offsetof(_DBM_ATTRIB, text) == 36 && offsetof(_DBM_ATTRIB, flags) == 291 &&
              offsetof(_DBM_ATTRIB, value) == 292 && sizeof(_DBM_ATTRIB) == 300);
static_assert(sizeof(DBM_CODE_SHORTCUT) == 4 && sizeof(_DBM_RELEASE) == 27);

// Folder of the calling thread's following path-based calls (create, open, find and remove of
// a code list, extract). Fails when it is no folder.
int16_t DBM_SetWorkDB(const char* folder);

// The file is DatabaseFileName of the record's file name, else its list name and ".crf", in the
// working folder. In a control database the list is chosen by name.
int16_t DBM_Open(_DBM_CODELIST* list, int16_t* handle, int mode);
int16_t DBM_Create(_DBM_CODELIST* list);
int16_t DBM_Close(int16_t handle);  // commits what the handle changed
int16_t DBM_SetSecurityLevel(int16_t handle, int level);

int16_t DBM_Read(int16_t handle, _DBM_LAYER* layer, int sequence);
int16_t DBM_Read(int16_t handle, _DBM_THEMCODE* code, int sequence);
int16_t DBM_Read(int16_t handle, _DBM_ATTRIB* attribute, int sequence);

int16_t DBM_Find(_DBM_CODELIST* list, int key, int comparison);
int16_t DBM_Find(int16_t handle, _DBM_LAYER* layer, int key, int comparison);
int16_t DBM_Find(int16_t handle, _DBM_THEMCODE* code, int key, int comparison);
int16_t DBM_Find(int16_t handle, _DBM_ATTRIB* attribute, int key, int comparison);
int16_t DBM_Find(int16_t handle, DBM_CODE_SHORTCUT* shortcut, int key, int comparison);

int16_t DBM_Add(int16_t handle, _DBM_LAYER* layer);
int16_t DBM_Add(int16_t handle, _DBM_THEMCODE* code);
int16_t DBM_Add(int16_t handle, _DBM_ATTRIB* attribute);
int16_t DBM_Add(int16_t handle, DBM_CODE_SHORTCUT* shortcut);

// Rewrites the header (name, description, date, class) of the list the record names.
int16_t DBM_Update(_DBM_CODELIST* list);
// Deletes the database file the record names.
int16_t DBM_Remove(_DBM_CODELIST* list);

int16_t DBM_DTtoMJD(const _OVX_DATIME* dateTime, double* mjd);
int16_t DBM_GetVersion(int16_t handle, int databaseType, _DBM_RELEASE* release);
int16_t DBM_GetDBMVersion(int databaseType, _DBM_RELEASE* release);

// Copies the list of the record's name from a control database (".ref") of the working folder
// into a new code-list database "<name>.crf" there.
int16_t DBM_ExtractCLstFromCtrlDB(_DBM_CODELIST* list);

// Writes the list open under `handle` as an exchange file at `outputPath`: the records of
// `headerFile` (an exchange file, possibly still without its end line) first, then the list.
int16_t DBI_WriteDBCodelistToOVIX(int16_t handle, const char* outputPath, const char* headerFile);

namespace codelist_db {

// The database file a record's file name stands for: the name itself when it ends in ".crf" or
// ".ref" (any case), else the name and ".crf".
std::string DatabaseFileName(std::string_view name);

// A modified Julian date back to a date and time (whole seconds), the reverse of DBM_DTtoMJD.
_OVX_DATIME MjdToDateTime(double mjd);

}  // namespace codelist_db
