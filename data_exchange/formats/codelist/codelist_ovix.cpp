/*
 * Converts code lists between OVIX files and the code-list database in both directions, and OVIX
 * points into QXF lines. Both readers run the analyser twice: once with a callback that ignores
 * the records, to check the source, and once with the callback that converts them. The callbacks
 * get no context argument, so they share thread-local state that the calling function sets up
 * before the run and clears after it. Results are built aside and take the target's place as the
 * last step. The export writes its opening records to a temporary file first and hands that to the
 * database library.
 */
#include "data_exchange/formats/codelist/codelist_ovix.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "data_exchange/formats/codelist/import_db.h"
#include "data_exchange/formats/detection/conversion_result.h"
#include "data_exchange/formats/detection/detect_file_kind.h"
#include "outside/codelist_db/dbm.h"
#include "outside/codelist_db/ovix_codes.h"
#include "outside/codelist_db/store.h"
#include "outside/ovix/ovx.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/paths.h"

using codelist_db::FieldText;
using codelist_db::SetFieldText;

namespace {

constexpr int16_t kNullArgument = 3351;
// Joins the items of a choice list, and the two limits of a range, inside the one text field of an
// attribute.
constexpr char kItemSeparator = '\x01';

// What an import keeps while the analyser runs; per thread, as drivers convert on workers.
struct ImportState {
    int16_t handle = -1;
    bool open = false;
    _DBM_CODELIST list{};
    std::string listName;
    // Numbers in the file and in the database differ, so later records are translated through
    // these pairs.
    std::vector<std::pair<uint16_t, uint16_t>> layers;  // exchange number, database number
    std::vector<std::pair<uint16_t, uint16_t>> codes;
    std::vector<std::pair<uint16_t, std::string>> choiceItems;  // list number, text
};
thread_local ImportState t_import;

struct PointsState {
    // The whole output is collected here and written only when the analyser has come through.
    std::string out;
    // Goes into each coordinate word: '0' for metres, '1' for feet.
    char unitDigit = '0';
    bool feet = false;
    int status = conversion::kDone;
};
thread_local PointsState t_points;

// Copies the bytes, so the record pointer needs no particular alignment. T must match the record
// type the analyser reported.
template <typename T>
T RecordAs(const void* record) {
    T r;
    std::memcpy(&r, record, sizeof r);
    return r;
}

// The error file of a conversion: the caller's, or a fresh temporary one deleted at the end.
class ErrorFile {
public:
    explicit ErrorFile(const char* given) {
        if (given) {
            path_ = given;
        } else {
            path_ = platform::MakeTempFile("OVIXERROR");
            // Only a temporary file is deleted later; the caller's file stays. An empty path means
            // that none could be made, which ok() reports.
            owned_ = !path_.empty();
        }
    }
    ~ErrorFile() {
        if (owned_) std::remove(path_.c_str());
    }
    // A copy would delete the same temporary file a second time.
    ErrorFile(const ErrorFile&) = delete;
    ErrorFile& operator=(const ErrorFile&) = delete;
    bool ok() const { return !path_.empty(); }
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
    bool owned_ = false;
};

// Reads the whole source without converting anything, so a malformed file is found before the
// target is touched. A format error keeps its own result code; other errors become kFailed.
int CheckPass(const char* source, const ErrorFile& errors) {
    const int rc = OVX_Analyse(source, errors.path(), IgnoreRecordCallback, 100, nullptr, nullptr);
    if (rc == OVX_ERR_FORMAT) return conversion::kAnalyserFormat;
    return rc == OVX_OK ? conversion::kDone : conversion::kFailed;
}

// The first match wins, and null means the number was not imported. The result points into the
// vector, so it must be used before the next pair is added.
const uint16_t* Lookup(const std::vector<std::pair<uint16_t, uint16_t>>& map, uint16_t key) {
    for (const auto& [from, to] : map)
        if (from == key) return &to;
    return nullptr;
}

// Finds a code already in the open database by its text; `number` is left alone when there is
// none.
bool FindCodeByText(const char* text, uint16_t* number) {
    _DBM_THEMCODE code{};
    SetFieldText(code.code, sizeof code.code, FieldText(text, sizeof code.code));
    if (DBM_Find(t_import.handle, &code, DBM_KEY_CODE_TEXT, DBM_COMP_EQUAL) != DBM_OK) return false;
    *number = code.number;
    return true;
}

// A layer whose name already exists is looked up instead, so the file's number still gets a
// database number. If file layer 7 is stored as 2, the pair is (7, 2).
int ImportLayer(const OVX_LAYER& r) {
    _DBM_LAYER layer{};
    SetFieldText(layer.name, sizeof layer.name, FieldText(r.name, sizeof r.name));
    int16_t rc = DBM_Add(t_import.handle, &layer);
    if (rc == DBM_EXISTS)
        rc = DBM_Find(t_import.handle, &layer, DBM_KEY_LAYER_NAME, DBM_COMP_EQUAL);
    if (rc != DBM_OK) return OVX_STOP;
    t_import.layers.emplace_back(r.number, layer.number);
    return 0;
}

int ImportHeader(const OVX_CODELIST& r) {
    _DBM_CODELIST& list = t_import.list;
    SetFieldText(list.description, sizeof list.description,
                 FieldText(r.description, sizeof r.description));
    double created = 0.0;
    // A year up to 1900 counts as no date; then, or when the conversion fails, the list gets the
    // present time.
    if (r.created.year <= 1900 || DBM_DTtoMJD(&r.created, &created) != DBM_OK) created = NowAsMJD();
    list.created = created;
    // The name comes from the import's target, not from the record.
    SetFieldText(list.name, sizeof list.name, t_import.listName);
    list.listClass = r.listClass;
    return DBM_Update(&list) == DBM_OK ? 0 : OVX_STOP;
}

int ImportCode(const OVX_CODE& r) {
    _DBM_THEMCODE code{};
    // Layer 0 means none. Any other layer must have arrived before its codes, or the import stops.
    if (r.layer != 0) {
        const uint16_t* layer = Lookup(t_import.layers, r.layer);
        if (!layer) return OVX_STOP;
        code.layer = *layer;
    }
    SetFieldText(code.code, sizeof code.code, FieldText(r.code, sizeof r.code));
    SetFieldText(code.description, sizeof code.description,
                 FieldText(r.description, sizeof r.description));
    code.kind = codelist_db::FromOvix(codelist_db::kKindCodes, r.kind);
    const int16_t rc = DBM_Add(t_import.handle, &code);
    if (rc == DBM_OK) {
        // Bit 0 set means that the code has no shortcut. Only a newly added code gets one; a code
        // that was already there keeps what it has.
        if (!(r.flags & 1)) {
            DBM_CODE_SHORTCUT shortcut{code.number, r.shortcut};
            if (DBM_Add(t_import.handle, &shortcut) != DBM_OK) return OVX_STOP;
        }
    } else if (rc != DBM_EXISTS || !FindCodeByText(r.code, &code.number)) {
        return OVX_STOP;
    }
    // Reached for new and existing codes alike, so attributes can refer to both.
    t_import.codes.emplace_back(r.number, code.number);
    return 0;
}

int ImportAttribute(const OVX_ATTRIBUTE& r) {
    _DBM_ATTRIB a{};
    // An attribute names its code by number or, when that is 0, by text. Either way the code must
    // already be in the database.
    if (r.codeNumber != 0) {
        const uint16_t* code = Lookup(t_import.codes, r.codeNumber);
        if (!code) return OVX_STOP;
        a.code = *code;
    } else if (!FindCodeByText(r.code, &a.code)) {
        return OVX_STOP;
    }
    SetFieldText(a.name, sizeof a.name, FieldText(r.name, sizeof r.name));
    a.valueType = codelist_db::FromOvix(codelist_db::kValueTypeCodes, r.valueType);
    // With bit 0 set but list number 0, the attribute gets neither choices nor a range.
    const bool choice = (r.flags & 1) && r.choiceList != 0;
    if (choice) {
        std::string text;
        // A flag and not text.empty(), so that an empty first item keeps its separator: "" and "B"
        // give the separator followed by "B".
        bool first = true;
        for (const auto& [list, item] : t_import.choiceItems) {
            if (list != r.choiceList) continue;
            if (!first) text.push_back(kItemSeparator);
            text += item;
            first = false;
        }
        SetFieldText(a.text, sizeof a.text, text);
        a.flags |= DBM_ATTR_CHOICE;
    } else if (!(r.flags & 1) && a.valueType != 1) {
        // A text attribute has no range: its limits would be sent as its value.
        SetFieldText(a.text, sizeof a.text,
                     platform::CFormat("%f", r.lowest) + kItemSeparator +
                         platform::CFormat("%f", r.highest));
        a.flags |= DBM_ATTR_RANGE;
    }
    if (r.mandatory == OVX_OPTION_SET) a.flags |= DBM_ATTR_MANDATORY;
    if (r.fixed == OVX_OPTION_SET) a.flags |= DBM_ATTR_FIXED;
    // An option attribute is marked fixed as well, even when the record's own fixed field is not
    // set.
    if (r.option == OVX_OPTION_SET) a.flags |= DBM_ATTR_FIXED | DBM_ATTR_OPTION;
    // Bit 1 clear means that a value is present. A text value goes into the text field only
    // without a choice list, because it would overwrite the joined items there.
    if (!(r.flags & 2)) {
        if (a.valueType == DBM_VALUE_TEXT && !choice)
            SetFieldText(a.text, sizeof a.text, FieldText(r.valueText, sizeof r.valueText));
        else
            a.value = r.value;
        a.flags |= DBM_ATTR_VALUE;
    }
    const int16_t rc = DBM_Add(t_import.handle, &a);
    // An attribute that already exists counts as success and is not changed.
    return rc == DBM_OK || rc == DBM_EXISTS ? 0 : OVX_STOP;
}

int16_t CreateNamed(const std::string& folder, const std::string& fileName,
                    const std::string& listName) {
    // Starts from a clean state; if opening fails, `open` stays false and the callback refuses
    // every record.
    t_import = ImportState{};
    int16_t handle = -1;
    if (const int16_t rc = OpenOrCreateCodelistDb(folder, fileName, listName, 0, &handle);
        rc != DBM_OK)
        return rc;
    t_import.handle = handle;
    t_import.open = true;
    SetFieldText(t_import.list.fileName, sizeof t_import.list.fileName, fileName);
    t_import.listName = listName;
    return DBM_OK;
}

}  // namespace

// Returning 0 lets the analyser go on to the next record.
int IgnoreRecordCallback(int, void*) {
    return 0;
}

// Stores one record in the database that CreateNamed opened on this thread. Without an open
// database it stops the analyser; record types it does not know are passed over.
int CodelistImportCallback(int recordType, void* record) {
    if (!record || !t_import.open) return OVX_STOP;
    switch (recordType) {
        case OVX_REC_LAYER:
            return ImportLayer(RecordAs<OVX_LAYER>(record));
        case OVX_REC_CHOICE_ITEM: {
            const auto r = RecordAs<OVX_CHOICE_ITEM>(record);
            // Only collected here: ImportAttribute writes the items, so a list must be complete
            // before the attribute that uses it arrives.
            t_import.choiceItems.emplace_back(r.list, FieldText(r.text, sizeof r.text));
            return 0;
        }
        case OVX_REC_CODELIST:
            return ImportHeader(RecordAs<OVX_CODELIST>(record));
        case OVX_REC_CODE:
            return ImportCode(RecordAs<OVX_CODE>(record));
        case OVX_REC_ATTRIBUTE:
            return ImportAttribute(RecordAs<OVX_ATTRIBUTE>(record));
        default:
            return 0;
    }
}

int16_t CreateCodelistDb(const char* folder, const char* fileName) {
    if (!folder || !fileName) return kNullArgument;
    return CreateNamed(folder, fileName, ListNameOf(fileName));
}

// Answers DBM_OK when nothing is open, so a second call does no harm. The state is cleared even
// when closing fails.
int16_t CloseCodelistDb() {
    int16_t rc = DBM_OK;
    if (t_import.open) {
        DBM_SetSecurityLevel(t_import.handle, 0);
        rc = DBM_Close(t_import.handle);
    }
    t_import = ImportState{};
    return rc;
}

int CodelistDbToOVIX(const char* databasePath, const char* ovixPath, const char* /*unused*/,
                     int flags) {
    if (!databasePath || !ovixPath) return conversion::kNullPath;
    if (!(flags & conversion::kWantCodelist)) return conversion::kFlagMissing;
    const std::string header = platform::MakeTempFile("CFF");
    if (header.empty()) return conversion::kFailed;

    // From here on OVX_Write goes to the temporary file, until OVX_CloseDataFile.
    OVX_SetDataFile(header.c_str());
    OVX_FORMAT_RECORD format{};
    const auto writeFormat = [&](int type, std::initializer_list<int32_t> numbers) {
        size_t i = 0;
        for (int32_t n : numbers) format.numbers[i++] = n;
        // The record is reused, so the end mark hides numbers left from a longer list. It needs a
        // slot of its own: the eleven numbers of type 15 take twelve.
        format.numbers[i] = OVX_LIST_END;
        OVX_Write(type, &format);
    };
    writeFormat(1, {1, 2});
    OVX_FILE_HEADER fileHeader{};
    fileHeader.version = 1.0f;
    SetFieldText(fileHeader.converter, sizeof fileHeader.converter, "OVIX Converter, Version 1.0");
    OVX_Write(OVX_REC_FILE_HEADER, &fileHeader);
    writeFormat(10, {23, 24});
    writeFormat(12, {26, 27});
    writeFormat(13, {20, 8, 19, 204});
    writeFormat(14, {209, 28, 29, 30, 23, 187});
    writeFormat(15, {31, 32, 209, 28, 26, 33, 34, 35, 36, 207, 208});

    int result = conversion::kFailed;
    std::string folder, name, ext;
    SplitDirAndName(databasePath, &folder, &name, &ext);
    // The list record carries only the file name, so the folder must be set before the database is
    // opened.
    if (DBM_SetWorkDB(folder.c_str()) == DBM_OK) {
        _DBM_CODELIST list{};
        SetFieldText(list.fileName, sizeof list.fileName, name + ext);
        int16_t handle = -1;
        const int16_t opened = DBM_Open(&list, &handle, DBM_OPEN_READ);
        // A warning still comes with an open handle, which is used and closed in the same way.
        if (opened == DBM_OK || opened == DBM_OPEN_WARNING) {
            if (DBI_WriteDBCodelistToOVIX(handle, ovixPath, header.c_str()) == DBM_OK)
                result = conversion::kDone;
            DBM_Close(handle);
        }
    }
    // Closing and deleting also run after a failed export, and a failure in either replaces the
    // earlier result, even kDone.
    if (OVX_CloseDataFile() != OVX_OK) result = conversion::kCloseFailed;
    if (std::remove(header.c_str()) != 0) result = conversion::kCloseFailed;
    return result;
}

int OVIXToCodelistDb(const char* ovixPath, const char* databasePath, const char* errorFile,
                     int flags) {
    if (!ovixPath || !databasePath) return conversion::kNullPath;
    const ErrorFile errors(errorFile);
    if (!errors.ok()) return conversion::kFailed;
    if (!(flags & conversion::kWantCodelist)) return conversion::kFlagMissing;
    if (const int rc = CheckPass(ovixPath, errors); rc != conversion::kDone) return rc;

    std::string folder, name, ext;
    SplitDirAndName(databasePath, &folder, &name, &ext);
    platform::ReplaceOnSuccess target(databasePath, codelist_db::DatabaseFileName(name + ext));
    if (!target.ok()) return conversion::kFailed;
    // The database is built in the temporary folder; each return before Commit gives up the new
    // one.
    if (CreateNamed(target.tempFolder(), name + ext, name) != DBM_OK) return conversion::kFailed;
    const int analysed =
        OVX_Analyse(ovixPath, errors.path(), CodelistImportCallback, 100, nullptr, nullptr);
    // Closed before the results are looked at, so a stopped analysis leaves no open handle, and
    // before Commit moves on to the finished file.
    const int16_t closed = CloseCodelistDb();
    if (analysed != OVX_OK || closed != DBM_OK) return conversion::kFailed;
    return target.Commit() ? conversion::kDone : conversion::kFailed;
}

// Adds one line for each point record. A units record sets the unit for the points after it; until
// one comes, metres apply.
int PointsToQXFCallback(int recordType, void* record) {
    if (!record) return OVX_STOP;
    if (recordType == OVX_REC_UNITS) {
        const auto units = RecordAs<OVX_UNITS>(record);
        if (units.lengthUnit == OVX_UNIT_METRE) {
            t_points.unitDigit = '0';
            t_points.feet = false;
        } else if (units.lengthUnit == OVX_UNIT_FOOT) {
            t_points.unitDigit = '1';
            t_points.feet = true;
        } else {
            t_points.status = conversion::kBadUnits;
            return OVX_STOP;
        }
        return 0;
    }
    if (recordType != OVX_REC_POINT) return 0;
    const auto point = RecordAs<OVX_POINT>(record);
    // Points with bit 0 set are left out without a warning.
    if (point.flags & 1) return 0;
    std::string name = FieldText(point.name, sizeof point.name);
    if (name.size() > 16) {
        // The word has room for 16 characters.
        name.resize(16);
        t_points.status = conversion::kWarning;
    }
    // Filled with zeros on the left: "P1" becomes fourteen zeros and "P1". The cut above keeps the
    // subtraction from going below zero.
    std::string line = "*11....+" + std::string(16 - name.size(), '0') + name + " ";
    const double coords[3] = {point.easting, point.northing, point.height};
    for (int i = 0; i < 3; ++i) {
        double v = coords[i];
        // The factor is about 3.28083, so 1 m is written as 3281 thousandths of a foot.
        if (t_points.feet) v = v * 3.937 / 1.2;
        // A sign and 16 digits, in thousandths: 12.345 m gives "+0000000000012345".
        std::string field = std::isfinite(v) ? platform::CFormat("%+017.0f", v * 1000.0) : "";
        // A value that is not finite or needs more than 16 digits becomes blanks, which keeps the
        // word's width, and the result turns into a warning.
        if (field.size() != 17) {
            t_points.status = conversion::kWarning;
            field.assign(17, ' ');
        }
        // Words 81, 82 and 83 hold easting, northing and height.
        line += platform::CFormat("8%d...%c", i + 1, t_points.unitDigit) + field + " ";
    }
    t_points.out += line + "\r\n";
    return 0;
}

int OVIXPointsToQXF(const char* ovixPath, const char* qxfPath, const char* errorFile, int flags) {
    if (!ovixPath || !qxfPath) return conversion::kNullPath;
    const ErrorFile errors(errorFile);
    if (!errors.ok()) return conversion::kFailed;
    if (!(flags & conversion::kWantPoints)) return conversion::kFlagMissing;
    if (const int rc = CheckPass(ovixPath, errors); rc != conversion::kDone) return rc;

    t_points = PointsState{};
    const int analysed =
        OVX_Analyse(ovixPath, errors.path(), PointsToQXFCallback, 100, nullptr, nullptr);
    // Taken out and reset before the first return, so the text does not stay behind on this
    // thread.
    PointsState state = std::move(t_points);
    t_points = PointsState{};
    // Stopped for its length unit, the conversion says so; any other stop is a failure.
    if (analysed != OVX_OK)
        return state.status == conversion::kBadUnits ? state.status : conversion::kFailed;
    if (!platform::WriteFileAtomically(qxfPath, state.out)) return conversion::kFailed;
    // Still kWarning when a name was cut or a coordinate left blank, although the file has been
    // written.
    return state.status;
}
