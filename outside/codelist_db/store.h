#pragma once
// One code list in one database file: the SQLite schema, its checks on open, and the record
// operations behind the DBM_* calls. Results are DBM_* codes.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "outside/codelist_db/dbm.h"
#include "outside/sqlite/sqlite_statement.h"

namespace codelist_db {

using sqlite_util::Connection;
using sqlite_util::Statement;

struct Header {
    std::string name;
    std::string description;
    double created = 0.0;
    uint16_t listClass = 0;
};

// Bytes of a fixed text field up to its first NUL (never past the field).
std::string FieldText(const char* field, size_t width);
// Copies text into a fixed field, cut so that the NUL fits.
void SetFieldText(char* field, size_t width, std::string_view text);

class Store {
public:
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A control database (".ref") holds several lists, chosen by name; a code-list database
    // holds one, whatever the name asked for.
    static int16_t Open(const std::string& path, bool write, bool control,
                        const std::string& listName, std::unique_ptr<Store>* out);
    // A new code-list database (a missing or empty file), or a new list in a control database.
    static int16_t Create(const std::string& path, bool control, const Header& header);

    const std::string& path() const { return path_; }
    bool writable() const { return write_; }

    int16_t Commit();
    int16_t ReadHeader(Header* header);
    int16_t UpdateHeader(const Header& header);
    int16_t Version(_DBM_RELEASE* release);

    int16_t AddLayer(_DBM_LAYER* layer);
    int16_t ReadLayer(_DBM_LAYER* layer, int sequence);
    int16_t FindLayer(_DBM_LAYER* layer, int key);

    int16_t AddCode(_DBM_THEMCODE* code);
    int16_t ReadCode(_DBM_THEMCODE* code, int sequence);
    int16_t FindCode(_DBM_THEMCODE* code, int key);

    int16_t AddShortcut(DBM_CODE_SHORTCUT* shortcut);
    int16_t FindShortcut(DBM_CODE_SHORTCUT* shortcut, int key);

    int16_t AddAttribute(_DBM_ATTRIB* attribute, char separator);
    int16_t ReadAttribute(_DBM_ATTRIB* attribute, int sequence, char separator);
    int16_t FindAttribute(_DBM_ATTRIB* attribute, int key, char separator);

    // Whole-list walks for the export, in reading order.
    struct Attribute {
        _DBM_ATTRIB record;
        std::vector<std::string> items;  // of a choice list or a range
        std::string defaultText;         // of an attribute without items
    };
    int16_t AllLayers(std::vector<_DBM_LAYER>* layers);
    int16_t AllCodes(std::vector<_DBM_THEMCODE>* codes);
    int16_t ShortcutOf(uint16_t code, std::optional<uint16_t>* shortcut);
    int16_t AttributesOf(uint16_t code, std::vector<Attribute>* attributes);

    // Copies list `sourceList` of the control database at `sourcePath` into this (empty) one.
    int16_t CopyContentsFrom(const std::string& sourcePath, int64_t sourceList);
    int64_t listId() const { return list_; }

private:
    Store(Connection db, std::string path, bool write, int64_t list)
        : db_(std::move(db)), path_(std::move(path)), write_(write), list_(list) {}
    int16_t BeginWrite();
    int16_t NextNumber(const char* sql, uint16_t* number);
    int16_t FillCode(Statement& s, _DBM_THEMCODE* code);
    int16_t FillAttribute(Statement& s, _DBM_ATTRIB* attribute, char separator);
    int16_t Items(int64_t attribute, std::vector<std::string>* items);

    Connection db_;
    std::string path_;
    bool write_;
    bool inTransaction_ = false;
    int64_t list_;
    std::optional<uint16_t> layerCursor_;
    std::optional<std::pair<uint16_t, uint16_t>> codeCursor_;       // layer, number
    std::optional<std::pair<uint16_t, uint16_t>> attributeCursor_;  // code, number
};

}  // namespace codelist_db
