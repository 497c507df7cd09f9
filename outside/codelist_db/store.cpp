/*
 * Keeps code lists in an SQLite file: layers, codes, shortcuts and attributes, each numbered
 * within its list. Open checks that the file has the expected format and binds a Store to one
 * list, whose id goes into the queries that follow. Edits share a transaction that BeginWrite
 * starts on the first change and Commit ends; a Store destroyed before that rolls it back. Record
 * reads go through cursors that the find calls also set, so a find followed by "next" carries on
 * from the record found. Texts are converted between the callers' single-byte form and UTF-8 at
 * this boundary.
 */
#include "outside/codelist_db/store.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include "platform/c_locale.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace codelist_db {
namespace {

// Create writes this tag into meta and IsOurs compares it, so a changed tag makes existing files
// come back as DBM_ERR_NOT_DB.
constexpr const char* kFormatTag = "tervik-codelist";
// Create stores both numbers as text rows in meta and Version reads them back; IsOurs does not
// compare them, so raising one does not by itself shut out older files.
constexpr int kMajor = 1;
constexpr int kMinor = 0;

// One file can hold several lists, so the record tables carry the list id in their primary key and
// numbering starts at 1 in each list. The shortcut and attribute tables declare no reference to
// code, which is why AddShortcut and AddAttribute look up the parent code themselves. A code's
// layer may be 0, meaning no layer, and so has no reference either. The two indexes match the
// order in which ReadCode and ReadAttribute walk.
constexpr const char* kSchema = R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE codelist(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  description TEXT NOT NULL,
  created REAL NOT NULL,
  list_class INTEGER NOT NULL);
CREATE TABLE layer(
  list INTEGER NOT NULL REFERENCES codelist(id),
  number INTEGER NOT NULL,
  name TEXT NOT NULL,
  PRIMARY KEY(list, number),
  UNIQUE(list, name));
CREATE TABLE code(
  list INTEGER NOT NULL REFERENCES codelist(id),
  number INTEGER NOT NULL,
  layer INTEGER NOT NULL,
  code TEXT NOT NULL,
  description TEXT NOT NULL,
  kind INTEGER NOT NULL,
  PRIMARY KEY(list, number),
  UNIQUE(list, code));
CREATE INDEX code_by_layer ON code(list, layer, number);
CREATE TABLE shortcut(
  list INTEGER NOT NULL,
  code INTEGER NOT NULL,
  shortcut INTEGER NOT NULL,
  PRIMARY KEY(list, code));
CREATE TABLE attribute(
  list INTEGER NOT NULL,
  number INTEGER NOT NULL,
  code INTEGER NOT NULL,
  name TEXT NOT NULL,
  value_type INTEGER NOT NULL,
  flags INTEGER NOT NULL,
  value REAL NOT NULL,
  default_text TEXT,
  PRIMARY KEY(list, number),
  UNIQUE(list, code, name));
CREATE INDEX attribute_by_code ON attribute(list, code, number);
CREATE TABLE attribute_item(
  list INTEGER NOT NULL,
  attribute INTEGER NOT NULL,
  position INTEGER NOT NULL,
  text TEXT NOT NULL,
  PRIMARY KEY(list, attribute, position));
)sql";

// False covers every failure of stat, not just a missing file, and leaves *size untouched, so
// callers set it to 0 beforehand.
bool FileSize(const std::string& path, off_t* size) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    *size = st.st_size;
    return true;
}

// Opens the file and applies the settings the rest of the code counts on. *out is assigned only on
// success.
int16_t OpenConnection(const std::string& path, int flags, Connection* out) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // The raw handle is wrapped before rc is looked at, because SQLite usually hands back a handle
    // even when the open fails, and that one has to be released too.
    Connection db(raw);
    if (rc != SQLITE_OK) return DBM_ERR_STORAGE;
    // The file comes from the user's disk: its schema must not run anything on our behalf.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Triggers and views are switched off here although IsOurs refuses files that contain them:
    // IsOurs has to query the file before it knows, and meta itself could be a view.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // The insert methods tell a duplicate from other failures by SQLITE_CONSTRAINT_UNIQUE, which
    // is an extended code. Without this, SQLite reports plain SQLITE_CONSTRAINT and a duplicate
    // would come out as DBM_ERR_STORAGE instead of DBM_EXISTS.
    sqlite3_extended_result_codes(raw, 1);
    // A lock held by another connection is waited for, up to 2000 milliseconds, before a statement
    // fails as busy.
    sqlite3_busy_timeout(raw, 2000);
    *out = std::move(db);
    return DBM_OK;
}

// A database of ours: the format tag and nothing in the schema but our tables and indexes.
bool IsOurs(const Connection& db) {
    // A file without a meta table fails at this step as well, since the statement then yields no
    // row.
    Statement tag(db.get(), "SELECT value FROM meta WHERE key = 'format'");
    if (tag.Step() != SQLITE_ROW || tag.Text(0) != kFormatTag) return false;
    Statement other(db.get(),
                    "SELECT count(*) FROM sqlite_schema WHERE type NOT IN ('table', 'index')");
    if (other.Step() != SQLITE_ROW || other.Int(0) != 0) return false;
    // Record numbers are whole 16-bit numbers; anything else (a file written by other means)
    // could make a reader that walks the records go round in circles.
    Statement numbers(db.get(), R"sql(
SELECT (SELECT count(*) FROM layer
        WHERE typeof(list) != 'integer' OR typeof(number) != 'integer'
           OR number NOT BETWEEN 1 AND 65535)
     + (SELECT count(*) FROM code
        WHERE typeof(list) != 'integer' OR typeof(number) != 'integer'
           OR typeof(layer) != 'integer' OR number NOT BETWEEN 1 AND 65535
           OR layer NOT BETWEEN 0 AND 65535)
     + (SELECT count(*) FROM attribute
        WHERE typeof(list) != 'integer' OR typeof(number) != 'integer'
           OR typeof(code) != 'integer' OR number NOT BETWEEN 1 AND 65535
           OR code NOT BETWEEN 0 AND 65535))sql");
    // The three counts are added up, so a single bad record in any list refuses the whole file.
    // SQLite columns accept values of other types than declared, hence the typeof tests. The range
    // tests are what let the readers cast numbers to uint16_t without losing bits.
    return numbers.Step() == SQLITE_ROW && numbers.Int(0) == 0;
}

// The texts are UTF-8 in the file, so that any SQLite tool reads them; the library's callers
// hold the suite's single-byte text, converted here on the way in and out.
std::string ToStored(std::string_view text) {
    return platform::Cp1252ToUtf8(text);
}

// The length of the well-formed UTF-8 sequence at `at`, 0 when none starts there.
size_t Utf8Length(std::string_view text, size_t at) {
    // Goes through unsigned char because plain char may be signed, and bytes from 0x80 up would
    // then compare as negative.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t n = 0;
    uint32_t cp = 0;
    // The lead byte gives the length and the top bits of the code point. C0 and C1 are left out
    // because they could only start overlong forms, and F5 and above because they would pass
    // 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, cp = lead & 0x07;
    } else {
        return 0;
    }
    if (at + n > text.size()) return 0;
    // Each continuation byte adds six bits. For E2 82 AC the lead leaves 2, then (2 << 6) | 0x02 =
    // 0x82, then (0x82 << 6) | 0x2C = 0x20AC, the euro sign, and the result is 3.
    for (size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    // Forms longer than needed are refused: E0 80 80 decodes to 0, below the 0x800 where three
    // bytes start. Surrogates and values past 0x10FFFF, such as F4 90 80 80, are refused as well.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

// A stored text as the suite's text. A text that is not UTF-8 comes from a file written before
// in the single-byte text and is taken as it is; a character the code page lacks (a file
// another tool wrote) becomes "?".
std::string FromStored(const std::string& stored) {
    // The whole text is tried first; the loop below runs only when that conversion fails, and has
    // to find out which of the two reasons applies.
    if (auto text = platform::Utf8ToCp1252(stored)) return *text;
    std::string out;
    for (size_t at = 0; at < stored.size();) {
        const size_t n = Utf8Length(stored, at);
        // One malformed byte decides for the whole text, and what was gathered in out is dropped.
        // With the stored bytes 41 E9, E9 announces three bytes but only one is left, so the text
        // counts as single-byte and is returned unchanged. The bytes 41 CE A9 are well formed, but
        // the code page has no Greek omega, so they give "A?".
        if (n == 0) return stored;
        const auto c = platform::Utf8ToCp1252(std::string_view(stored).substr(at, n));
        out += c ? *c : "?";
        at += n;
    }
    return out;
}

// Adds only the list's own row. It opens no transaction, so it is permanent at once unless the
// caller has begun one. List names are unique in the file, and a second use gives DBM_EXISTS.
int16_t InsertList(const Connection& db, const Header& h, int64_t* id) {
    Statement s(db.get(),
                "INSERT INTO codelist(name, description, created, list_class) "
                "VALUES(?, ?, ?, ?)");
    s.Bind(1, ToStored(h.name)).Bind(2, ToStored(h.description)).Bind(3, h.created);
    s.Bind(4, int64_t(h.listClass));
    const int rc = s.Step();
    if (rc == SQLITE_CONSTRAINT_UNIQUE) return DBM_EXISTS;
    if (rc != SQLITE_DONE) return DBM_ERR_STORAGE;
    *id = sqlite3_last_insert_rowid(db.get());
    return DBM_OK;
}

// Empty text gives no items, but empty parts of a longer text are kept: "a;b;" split at ";" gives
// "a", "b" and "". Item order is kept and becomes the stored position.
std::vector<std::string> SplitItems(std::string_view text, char separator) {
    std::vector<std::string> items;
    if (text.empty()) return items;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        items.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return items;
}

// Reverses SplitItems for items that do not contain the separator. No items and a single empty
// item both give empty text, which splits back into none.
std::string JoinItems(const std::vector<std::string>& items, char separator) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) text.push_back(separator);
        text += items[i];
    }
    return text;
}

}  // namespace

// A field filled to its full width has no terminating zero, so the length is bounded by width and
// not left to strlen.
std::string FieldText(const char* field, size_t width) {
    return std::string(field, strnlen(field, width));
}

// Keeps at most width - 1 bytes and zeroes the rest, so the field always ends in a zero and holds
// no leftover bytes. In a field of 8, "ABCDEFGHIJ" is cut without notice to "ABCDEFG", and "AB" is
// followed by six zeros. The width must be at least 1, or width - 1 wraps around.
void SetFieldText(char* field, size_t width, std::string_view text) {
    const size_t n = std::min(text.size(), width - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, width - n);
}

// The body runs before the members are destroyed, so the connection is still open for the
// rollback.
Store::~Store() {
    // A handle dropped without its close keeps nothing half-written.
    if (inTransaction_) db_.Exec("ROLLBACK");
}

// Picks the list by name only when control is set and listName is not empty; otherwise it takes
// the list with the lowest id. *out is set on success alone. A named list that is absent gives
// DBM_NOT_FOUND, while a file with no list at all gives DBM_NOT_FOUND with control and
// DBM_ERR_NOT_DB without it.
int16_t Store::Open(const std::string& path, bool write, bool control, const std::string& listName,
                    std::unique_ptr<Store>* out) {
    off_t size = 0;
    if (!FileSize(path, &size)) return DBM_ERR_NO_FILE;
    Connection db;
    const int flags = write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (const int16_t rc = OpenConnection(path, flags, &db); rc != DBM_OK) return rc;
    // SQLite opens a zero-length file as a valid empty database, so the size is tested separately.
    if (size == 0 || !IsOurs(db)) return DBM_ERR_NOT_DB;
    int64_t list = 0;
    if (control && !listName.empty()) {
        // A file written before holds the name in the single-byte text.
        Statement s(db.get(), "SELECT id FROM codelist WHERE name IN (?, ?)");
        s.Bind(1, ToStored(listName)).Bind(2, listName);
        if (s.Step() != SQLITE_ROW) return DBM_NOT_FOUND;
        list = s.Int(0);
    } else {
        Statement s(db.get(), "SELECT id FROM codelist ORDER BY id LIMIT 1");
        if (s.Step() != SQLITE_ROW) return control ? DBM_NOT_FOUND : DBM_ERR_NOT_DB;
        list = s.Int(0);
    }
    out->reset(new Store(std::move(db), path, write, list));
    return DBM_OK;
}

// Has two outcomes: a new file with schema, meta rows and its first list, or, with control set and
// a file that already has content, one more list in that file. An existing empty file is treated
// as a new one. Without control, a file with content is left alone and gives DBM_EXISTS.
int16_t Store::Create(const std::string& path, bool control, const Header& header) {
    if (header.name.empty()) return DBM_ERR_ARGUMENT;
    off_t size = 0;
    const bool existed = FileSize(path, &size);
    if (existed && size > 0) {
        if (!control) return DBM_EXISTS;
        std::unique_ptr<Store> store;
        // When Open answers DBM_ERR_NOT_DB, store stays empty and the check below returns that
        // code.
        if (const int16_t rc = Open(path, true, false, {}, &store);
            rc != DBM_OK && rc != DBM_ERR_NOT_DB)
            return rc;
        if (!store) return DBM_ERR_NOT_DB;
        int64_t id = 0;
        // No transaction is open on this connection, so SQLite commits the insert by itself.
        if (const int16_t rc = InsertList(store->db_, header, &id); rc != DBM_OK) return rc;
        return DBM_OK;
    }
    // Starts as a failure, so an open, BEGIN or schema that does not succeed falls through to the
    // cleanup below without setting anything.
    int16_t result = DBM_ERR_STORAGE;
    {
        // The inner scope closes the connection before the cleanup touches the file.
        Connection db;
        // Schema, meta rows and first list go into one transaction, so no other process can see a
        // database that has tables but no format tag or list.
        if (OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &db) == DBM_OK &&
            db.Exec("BEGIN IMMEDIATE") && db.Exec(kSchema)) {
            Statement meta(db.get(), "INSERT INTO meta(key, value) VALUES(?, ?)");
            bool ok = meta.Bind(1, std::string_view("format"))
                          .Bind(2, std::string_view(kFormatTag))
                          .Run();
            for (const auto& [key, value] :
                 {std::pair{"major", kMajor}, std::pair{"minor", kMinor}}) {
                Statement s(db.get(), "INSERT INTO meta(key, value) VALUES(?, ?)");
                // Once one insert has failed, the && skips the remaining ones, and ok stays false
                // for the decision after the loop.
                ok = ok && s.Bind(1, std::string_view(key)).Bind(2, std::to_string(value)).Run();
            }
            int64_t id = 0;
            result = ok ? InsertList(db, header, &id) : DBM_ERR_STORAGE;
            if (result == DBM_OK && !db.Exec("COMMIT")) result = DBM_ERR_STORAGE;
            if (result != DBM_OK) db.Exec("ROLLBACK");
        }
    }
    if (result != DBM_OK) {
        // Leave the place as it was: no file, or the empty file that stood there.
        if (existed) {
            // Opening with "wb" cuts the file back to zero length, and the handle is dropped at
            // once.
            platform::UniqueFile(std::fopen(path.c_str(), "wb"));
        } else {
            std::remove(path.c_str());
        }
        // SQLite keeps its rollback journal under this name beside the database. One left behind
        // could be taken for the journal of a file created later at the same path.
        std::remove((path + "-journal").c_str());
    }
    return result;
}

// Each edit calls this first; only the first call starts a transaction, and later ones join it
// until Commit. IMMEDIATE takes the write lock at once, so a competing writer shows up here and
// not halfway through an edit. Holding the lock also keeps the parent checks and NextNumber valid
// until the insert that relies on them.
int16_t Store::BeginWrite() {
    if (!write_) return DBM_ERR_READ_ONLY;
    if (!inTransaction_) {
        if (!db_.Exec("BEGIN IMMEDIATE")) return DBM_ERR_STORAGE;
        inTransaction_ = true;
    }
    return DBM_OK;
}

// Ends the transaction shared by the edits since the first BeginWrite; with nothing pending it
// succeeds. SQLite can leave the transaction open when COMMIT fails, for example on a busy file,
// so the rollback is needed, and it discards all of those edits together.
int16_t Store::Commit() {
    if (!inTransaction_) return DBM_OK;
    inTransaction_ = false;
    if (db_.Exec("COMMIT")) return DBM_OK;
    db_.Exec("ROLLBACK");
    return DBM_ERR_STORAGE;
}

int16_t Store::ReadHeader(Header* h) {
    Statement s(db_.get(),
                "SELECT name, description, created, list_class FROM codelist WHERE id = ?");
    s.Bind(1, list_);
    if (s.Step() != SQLITE_ROW) return DBM_ERR_STORAGE;
    h->name = FromStored(s.Text(0));
    h->description = FromStored(s.Text(1));
    h->created = s.Real(2);
    h->listClass = uint16_t(s.Int(3));
    return DBM_OK;
}

// An empty name keeps the stored one: nullif turns '' into NULL and coalesce then falls back to
// the column. The other fields have no such rule, so an empty description overwrites the old one.
// The change stays pending until Commit.
int16_t Store::UpdateHeader(const Header& h) {
    if (const int16_t rc = BeginWrite(); rc != DBM_OK) return rc;
    Statement s(db_.get(),
                "UPDATE codelist SET name = coalesce(nullif(?, ''), name), description = ?, "
                "created = ?, list_class = ? WHERE id = ?");
    s.Bind(1, ToStored(h.name)).Bind(2, ToStored(h.description)).Bind(3, h.created);
    s.Bind(4, int64_t(h.listClass));
    s.Bind(5, list_);
    const int rc = s.Step();
    if (rc == SQLITE_CONSTRAINT_UNIQUE) return DBM_EXISTS;
    return rc == SQLITE_DONE ? DBM_OK : DBM_ERR_STORAGE;
}

int16_t Store::Version(_DBM_RELEASE* release) {
    *release = {};
    for (const char* key : {"major", "minor"}) {
        Statement s(db_.get(), "SELECT value FROM meta WHERE key = ?");
        s.Bind(1, std::string_view(key));
        if (s.Step() != SQLITE_ROW) return DBM_ERR_STORAGE;
        // The value column holds text, so it is parsed here. The second letter of the key, 'a' in
        // "major" and 'i' in "minor", picks the member to fill.
        const long long v = platform::LeadingInt(s.Text(0));
        (key[1] == 'a' ? release->major : release->minor) = uint8_t(v);
    }
    return DBM_OK;
}

// The sql must return one number, the highest in use, and take the list id as its only parameter.
// The callers' coalesce makes that 0 for an empty list, so the first record gets 1 and 0 stays
// free to mean "none". Gaps below the highest number are not filled: with 1, 2 and 5 in use the
// next is 6. A highest number of 65535 gives 65536, which no longer fits, hence DBM_ERR_FULL.
int16_t Store::NextNumber(const char* sql, uint16_t* number) {
    Statement s(db_.get(), sql);
    s.Bind(1, list_);
    if (s.Step() != SQLITE_ROW) return DBM_ERR_STORAGE;
    const int64_t next = s.Int(0) + 1;
    if (next > 0xffff) return DBM_ERR_FULL;
    *number = uint16_t(next);
    return DBM_OK;
}

// Layers -------------------------------------------------------------------------------------

int16_t Store::AddLayer(_DBM_LAYER* layer) {
    // The number is chosen here and written back to the record only after the insert succeeds. A
    // name already used in this list gives DBM_EXISTS; that failure undoes just the one insert,
    // and earlier edits stay in the open transaction.
    const std::string name = FieldText(layer->name, sizeof layer->name);
    if (name.empty()) return DBM_ERR_ARGUMENT;
    if (const int16_t rc = BeginWrite(); rc != DBM_OK) return rc;
    uint16_t number = 0;
    if (const int16_t rc =
            NextNumber("SELECT coalesce(max(number), 0) FROM layer WHERE list = ?", &number);
        rc != DBM_OK)
        return rc;
    Statement s(db_.get(), "INSERT INTO layer(list, number, name) VALUES(?, ?, ?)");
    s.Bind(1, list_).Bind(2, int64_t(number)).Bind(3, ToStored(name));
    const int rc = s.Step();
    if (rc == SQLITE_CONSTRAINT_UNIQUE) return DBM_EXISTS;
    if (rc != SQLITE_DONE) return DBM_ERR_STORAGE;
    layer->number = number;
    return DBM_OK;
}

// Fetches the first layer, or the one with the next higher number after layerCursor_, by a fresh
// query on each call. No statement stays open between calls, so layers added during a walk are
// still found. DBM_END leaves the record and the cursor as they were.
int16_t Store::ReadLayer(_DBM_LAYER* layer, int sequence) {
    if (sequence != DBM_SEQ_FIRST && sequence != DBM_SEQ_NEXT) return DBM_ERR_ARGUMENT;
    // "Next" before any layer has been read behaves like "first": the bound becomes -1, which lies
    // below every layer number.
    const bool next = sequence == DBM_SEQ_NEXT && layerCursor_;
    Statement s(db_.get(),
                "SELECT number, name FROM layer WHERE list = ? AND number > ? "
                "ORDER BY number LIMIT 1");
    s.Bind(1, list_).Bind(2, int64_t(next ? *layerCursor_ : -1));
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return DBM_END;
    if (rc != SQLITE_ROW) return DBM_ERR_STORAGE;
    *layer = {};
    layer->number = uint16_t(s.Int(0));
    SetFieldText(layer->name, sizeof layer->name, FromStored(s.Text(1)));
    layerCursor_ = layer->number;
    return DBM_OK;
}

int16_t Store::FindLayer(_DBM_LAYER* layer, int key) {
    if (key != DBM_KEY_LAYER_NAME) return DBM_ERR_ARGUMENT;
    // Both forms of the name are looked up, because a file may hold it as UTF-8 or in the older
    // single-byte text.
    Statement s(db_.get(), "SELECT number, name FROM layer WHERE list = ? AND name IN (?, ?)");
    const std::string name = FieldText(layer->name, sizeof layer->name);
    s.Bind(1, list_).Bind(2, ToStored(name)).Bind(3, name);
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return DBM_NOT_FOUND;
    if (rc != SQLITE_ROW) return DBM_ERR_STORAGE;
    *layer = {};
    layer->number = uint16_t(s.Int(0));
    SetFieldText(layer->name, sizeof layer->name, FromStored(s.Text(1)));
    // Lets ReadLayer with DBM_SEQ_NEXT go on after the layer that was found.
    layerCursor_ = layer->number;
    return DBM_OK;
}

// Leaves layerCursor_ alone, so it can be called in the middle of a ReadLayer walk. On a storage
// error the vector keeps the rows read so far.
int16_t Store::AllLayers(std::vector<_DBM_LAYER>* layers) {
    layers->clear();
    Statement s(db_.get(), "SELECT number, name FROM layer WHERE list = ? ORDER BY number");
    s.Bind(1, list_);
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
        _DBM_LAYER l{};
        l.number = uint16_t(s.Int(0));
        SetFieldText(l.name, sizeof l.name, FromStored(s.Text(1)));
        layers->push_back(l);
    }
    return rc == SQLITE_DONE ? DBM_OK : DBM_ERR_STORAGE;
}

// Codes and shortcuts ------------------------------------------------------------------------

int16_t Store::FillCode(Statement& s, _DBM_THEMCODE* code) {
    // Steps the statement once and unpacks the row. The select must give number, layer, code,
    // description and kind in that order, as columns are read by position. Running out of rows is
    // DBM_NOT_FOUND, which ReadCode turns into DBM_END and AllCodes into success.
    const int rc = s.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? DBM_NOT_FOUND : DBM_ERR_STORAGE;
    *code = {};
    code->number = uint16_t(s.Int(0));
    code->layer = uint16_t(s.Int(1));
    SetFieldText(code->code, sizeof code->code, FromStored(s.Text(2)));
    SetFieldText(code->description, sizeof code->description, FromStored(s.Text(3)));
    code->kind = uint8_t(s.Int(4));
    // The cursor is the pair (layer, number), because codes are walked by layer first and by
    // number within it.
    codeCursor_ = {code->layer, code->number};
    return DBM_OK;
}

// Layer 0 stands for no layer and is accepted as it is; another number must belong to an existing
// layer of this list, or the result is DBM_ERR_PARENT. The code text must be unique in the whole
// list, not just in its layer.
int16_t Store::AddCode(_DBM_THEMCODE* code) {
    const std::string text = FieldText(code->code, sizeof code->code);
    if (text.empty()) return DBM_ERR_ARGUMENT;
    if (const int16_t rc = BeginWrite(); rc != DBM_OK) return rc;
    if (code->layer != 0) {
        Statement l(db_.get(), "SELECT 1 FROM layer WHERE list = ? AND number = ?");
        l.Bind(1, list_).Bind(2, int64_t(code->layer));
        if (l.Step() != SQLITE_ROW) return DBM_ERR_PARENT;
    }
    uint16_t number = 0;
    if (const int16_t rc =
            NextNumber("SELECT coalesce(max(number), 0) FROM code WHERE list = ?", &number);
        rc != DBM_OK)
        return rc;
    Statement s(db_.get(),
                "INSERT INTO code(list, number, layer, code, description, kind) "
                "VALUES(?, ?, ?, ?, ?, ?)");
    s.Bind(1, list_).Bind(2, int64_t(number)).Bind(3, int64_t(code->layer));
    s.Bind(4, ToStored(text));
    s.Bind(5, ToStored(FieldText(code->description, sizeof code->description)));
    s.Bind(6, int64_t(code->kind));
    const int rc = s.Step();
    if (rc == SQLITE_CONSTRAINT_UNIQUE) return DBM_EXISTS;
    if (rc != SQLITE_DONE) return DBM_ERR_STORAGE;
    code->number = number;
    return DBM_OK;
}

// Walks in (layer, number) order using SQLite's row comparison. After the cursor (2, 7), the codes
// (2, 9) and (3, 1) still follow, while (1, 12) does not.
int16_t Store::ReadCode(_DBM_THEMCODE* code, int sequence) {
    if (sequence != DBM_SEQ_FIRST && sequence != DBM_SEQ_NEXT) return DBM_ERR_ARGUMENT;
    const auto from = sequence == DBM_SEQ_NEXT && codeCursor_ ? *codeCursor_
                                                              : std::pair<uint16_t, uint16_t>{0, 0};
    // Without a cursor to go on from, the walk starts at (0, 0) inclusive, which takes in the
    // codes that have no layer.
    const bool inclusive = !(sequence == DBM_SEQ_NEXT && codeCursor_);
    Statement s(db_.get(), inclusive ? "SELECT number, layer, code, description, kind FROM code "
                                       "WHERE list = ? AND (layer, number) >= (?, ?) "
                                       "ORDER BY layer, number LIMIT 1"
                                     : "SELECT number, layer, code, description, kind FROM code "
                                       "WHERE list = ? AND (layer, number) > (?, ?) "
                                       "ORDER BY layer, number LIMIT 1");
    s.Bind(1, list_).Bind(2, int64_t(from.first)).Bind(3, int64_t(from.second));
    const int16_t rc = FillCode(s, code);
    return rc == DBM_NOT_FOUND ? DBM_END : rc;
}

int16_t Store::FindCode(_DBM_THEMCODE* code, int key) {
    // Finds the lowest-numbered code of the layer given in code->layer. ReadCode with DBM_SEQ_NEXT
    // goes on from there but does not stop at the end of the layer, so a caller who wants one
    // layer has to watch code->layer.
    if (key == DBM_KEY_CODES_OF_LAYER) {
        Statement s(db_.get(),
                    "SELECT number, layer, code, description, kind FROM code "
                    "WHERE list = ? AND layer = ? ORDER BY number LIMIT 1");
        s.Bind(1, list_).Bind(2, int64_t(code->layer));
        return FillCode(s, code);
    }
    if (key == DBM_KEY_CODE_TEXT) {
        Statement s(db_.get(),
                    "SELECT number, layer, code, description, kind FROM code "
                    "WHERE list = ? AND code IN (?, ?)");
        const std::string text = FieldText(code->code, sizeof code->code);
        s.Bind(1, list_).Bind(2, ToStored(text)).Bind(3, text);
        return FillCode(s, code);
    }
    return DBM_ERR_ARGUMENT;
}

// Reads through FillCode and therefore moves codeCursor_, which ends on the last code; a "next"
// read afterwards gives DBM_END.
int16_t Store::AllCodes(std::vector<_DBM_THEMCODE>* codes) {
    codes->clear();
    Statement s(db_.get(),
                "SELECT number, layer, code, description, kind FROM code WHERE list = ? "
                "ORDER BY layer, number");
    s.Bind(1, list_);
    _DBM_THEMCODE c;
    int16_t rc;
    while ((rc = FillCode(s, &c)) == DBM_OK) codes->push_back(c);
    return rc == DBM_NOT_FOUND ? DBM_OK : rc;
}

// A code has at most one shortcut, since (list, code) is the primary key, and a second one gives
// DBM_EXISTS. Nothing stops two codes from having the same shortcut value.
int16_t Store::AddShortcut(DBM_CODE_SHORTCUT* shortcut) {
    if (const int16_t rc = BeginWrite(); rc != DBM_OK) return rc;
    Statement c(db_.get(), "SELECT 1 FROM code WHERE list = ? AND number = ?");
    c.Bind(1, list_).Bind(2, int64_t(shortcut->code));
    if (c.Step() != SQLITE_ROW) return DBM_ERR_PARENT;
    Statement s(db_.get(), "INSERT INTO shortcut(list, code, shortcut) VALUES(?, ?, ?)");
    s.Bind(1, list_).Bind(2, int64_t(shortcut->code)).Bind(3, int64_t(shortcut->shortcut));
    const int rc = s.Step();
    // A clash on the primary key is reported under its own extended code, apart from the one for
    // other unique constraints, so both are tested.
    if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE) return DBM_EXISTS;
    return rc == SQLITE_DONE ? DBM_OK : DBM_ERR_STORAGE;
}

int16_t Store::FindShortcut(DBM_CODE_SHORTCUT* shortcut, int key) {
    if (key != DBM_KEY_OF_CODE) return DBM_ERR_ARGUMENT;
    std::optional<uint16_t> value;
    if (const int16_t rc = ShortcutOf(shortcut->code, &value); rc != DBM_OK) return rc;
    if (!value) return DBM_NOT_FOUND;
    shortcut->shortcut = *value;
    return DBM_OK;
}

// A code without a shortcut is not an error here: the result is DBM_OK with an empty optional.
// FindShortcut turns that into DBM_NOT_FOUND.
int16_t Store::ShortcutOf(uint16_t code, std::optional<uint16_t>* shortcut) {
    Statement s(db_.get(), "SELECT shortcut FROM shortcut WHERE list = ? AND code = ?");
    s.Bind(1, list_).Bind(2, int64_t(code));
    const int rc = s.Step();
    shortcut->reset();
    if (rc == SQLITE_ROW) *shortcut = uint16_t(s.Int(0));
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? DBM_OK : DBM_ERR_STORAGE;
}

// Attributes ---------------------------------------------------------------------------------

int16_t Store::Items(int64_t attribute, std::vector<std::string>* items) {
    // Gives the items in the order AddAttribute numbered them; an attribute without items gives an
    // empty vector and DBM_OK.
    items->clear();
    Statement s(db_.get(),
                "SELECT text FROM attribute_item WHERE list = ? AND attribute = ? "
                "ORDER BY position");
    s.Bind(1, list_).Bind(2, attribute);
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) items->push_back(FromStored(s.Text(0)));
    return rc == SQLITE_DONE ? DBM_OK : DBM_ERR_STORAGE;
}

// Steps once and unpacks the row by column position, so the selects in ReadAttribute,
// FindAttribute and AttributesOf must keep the same column order. The separator is used only for
// attributes with items.
int16_t Store::FillAttribute(Statement& s, _DBM_ATTRIB* a, char separator) {
    const int rc = s.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? DBM_NOT_FOUND : DBM_ERR_STORAGE;
    *a = {};
    a->number = uint16_t(s.Int(0));
    a->code = uint16_t(s.Int(1));
    SetFieldText(a->name, sizeof a->name, FromStored(s.Text(2)));
    a->valueType = uint8_t(s.Int(3));
    a->flags = uint8_t(s.Int(4));
    a->value = s.Real(5);
    std::string text = FromStored(s.Text(6));
    // A NULL default_text marks an attribute whose text lives in attribute_item, and this test
    // goes by that and not by the flags. The items are joined into a->text, where SetFieldText
    // cuts them if they do not fit.
    if (s.IsNull(6)) {
        std::vector<std::string> items;
        if (const int16_t r = Items(a->number, &items); r != DBM_OK) return r;
        text = JoinItems(items, separator);
    }
    SetFieldText(a->text, sizeof a->text, text);
    attributeCursor_ = {a->code, a->number};
    return DBM_OK;
}

// With the choice or range flag, a->text is taken as a list split at the separator and stored as
// one row per item; otherwise it is stored whole as the default text. The separator itself is not
// stored, so a reader may ask for a different one. The name must be unique within the code, and
// the code must exist.
int16_t Store::AddAttribute(_DBM_ATTRIB* a, char separator) {
    const std::string name = FieldText(a->name, sizeof a->name);
    if (name.empty()) return DBM_ERR_ARGUMENT;
    if (const int16_t rc = BeginWrite(); rc != DBM_OK) return rc;
    Statement c(db_.get(), "SELECT 1 FROM code WHERE list = ? AND number = ?");
    c.Bind(1, list_).Bind(2, int64_t(a->code));
    if (c.Step() != SQLITE_ROW) return DBM_ERR_PARENT;
    uint16_t number = 0;
    if (const int16_t rc =
            NextNumber("SELECT coalesce(max(number), 0) FROM attribute WHERE list = ?", &number);
        rc != DBM_OK)
        return rc;
    const std::string text = FieldText(a->text, sizeof a->text);
    const bool hasItems = (a->flags & (DBM_ATTR_CHOICE | DBM_ATTR_RANGE)) != 0;
    Statement s(db_.get(),
                "INSERT INTO attribute(list, number, code, name, value_type, flags, value, "
                "default_text) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, list_).Bind(2, int64_t(number)).Bind(3, int64_t(a->code)).Bind(4, ToStored(name));
    s.Bind(5, int64_t(a->valueType)).Bind(6, int64_t(a->flags)).Bind(7, a->value);
    // The NULL is what FillAttribute and AttributesOf later recognise, so an attribute with items
    // must not get an empty string here.
    if (hasItems)
        s.BindNull(8);
    else
        s.Bind(8, ToStored(text));
    const int rc = s.Step();
    if (rc == SQLITE_CONSTRAINT_UNIQUE) return DBM_EXISTS;
    if (rc != SQLITE_DONE) return DBM_ERR_STORAGE;
    if (hasItems) {
        int64_t position = 0;
        // Positions start at 1: "red;green" split at ";" stores red at 1 and green at 2. Empty
        // text stores no item rows.
        for (const std::string& item : SplitItems(text, separator)) {
            Statement i(db_.get(),
                        "INSERT INTO attribute_item(list, attribute, position, text) "
                        "VALUES(?, ?, ?, ?)");
            i.Bind(1, list_).Bind(2, int64_t(number)).Bind(3, ++position).Bind(4, ToStored(item));
            if (!i.Run()) return DBM_ERR_STORAGE;
        }
    }
    a->number = number;
    return DBM_OK;
}

// Walks in (code, number) order, so the attributes of one code come together. "Next" without a
// cursor starts at the beginning, and DBM_END leaves the record and the cursor unchanged.
int16_t Store::ReadAttribute(_DBM_ATTRIB* a, int sequence, char separator) {
    if (sequence != DBM_SEQ_FIRST && sequence != DBM_SEQ_NEXT) return DBM_ERR_ARGUMENT;
    const bool next = sequence == DBM_SEQ_NEXT && attributeCursor_;
    const auto from = next ? *attributeCursor_ : std::pair<uint16_t, uint16_t>{0, 0};
    Statement s(db_.get(), next ? "SELECT number, code, name, value_type, flags, value, "
                                  "default_text FROM attribute "
                                  "WHERE list = ? AND (code, number) > (?, ?) "
                                  "ORDER BY code, number LIMIT 1"
                                : "SELECT number, code, name, value_type, flags, value, "
                                  "default_text FROM attribute "
                                  "WHERE list = ? AND (code, number) >= (?, ?) "
                                  "ORDER BY code, number LIMIT 1");
    s.Bind(1, list_).Bind(2, int64_t(from.first)).Bind(3, int64_t(from.second));
    const int16_t rc = FillAttribute(s, a, separator);
    return rc == DBM_NOT_FOUND ? DBM_END : rc;
}

// Finds the lowest-numbered attribute of a->code. Reading on with DBM_SEQ_NEXT runs into the
// attributes of later codes, so the caller has to compare a->code to see the end.
int16_t Store::FindAttribute(_DBM_ATTRIB* a, int key, char separator) {
    if (key != DBM_KEY_OF_CODE) return DBM_ERR_ARGUMENT;
    Statement s(db_.get(),
                "SELECT number, code, name, value_type, flags, value, default_text "
                "FROM attribute WHERE list = ? AND code = ? ORDER BY number LIMIT 1");
    s.Bind(1, list_).Bind(2, int64_t(a->code));
    return FillAttribute(s, a, separator);
}

// Collects the attributes of one code in number order; a code with none gives an empty vector and
// DBM_OK. It reads through FillAttribute and so moves attributeCursor_, which matters to a caller
// in the middle of a ReadAttribute walk.
int16_t Store::AttributesOf(uint16_t code, std::vector<Attribute>* attributes) {
    attributes->clear();
    Statement s(db_.get(),
                "SELECT number, code, name, value_type, flags, value, default_text "
                "FROM attribute WHERE list = ? AND code = ? ORDER BY number");
    s.Bind(1, list_).Bind(2, int64_t(code));
    for (;;) {
        Attribute a{};
        // The record's text field gets the items joined with byte 1 and cut to the field's width;
        // the items vector filled below has them separately and at full length.
        const int16_t rc = FillAttribute(s, &a.record, '\x01');
        if (rc == DBM_NOT_FOUND) break;
        if (rc != DBM_OK) return rc;
        if (s.IsNull(6)) {
            if (const int16_t r = Items(a.record.number, &a.items); r != DBM_OK) return r;
        } else {
            a.defaultText = s.Text(6);
        }
        attributes->push_back(std::move(a));
    }
    return DBM_OK;
}

// Copies the layers, codes, shortcuts, attributes and items of a list in another file into this
// store's list, but not the source's header row. Numbers are kept, so codes still point to their
// layers and attributes to their codes. For the same reason a number already used in this list
// makes the copy fail, and everything copied is rolled back. It commits by itself, unlike the
// other edits.
int16_t Store::CopyContentsFrom(const std::string& sourcePath, int64_t sourceList) {
    // SQLite attaches and detaches only outside a transaction.
    if (!write_ || inTransaction_) return DBM_ERR_ARGUMENT;
    Statement attach(db_.get(), "ATTACH DATABASE ? AS source");
    // The path is bound as a parameter, so quotes in it need no escaping.
    attach.Bind(1, sourcePath);
    if (!attach.Run()) return DBM_ERR_STORAGE;
    // The write transaction can start only now, after ATTACH; if it fails, the source is detached
    // again so that the name is free for another try.
    if (const int16_t rc = BeginWrite(); rc != DBM_OK) {
        db_.Exec("DETACH DATABASE source");
        return rc;
    }
    static constexpr const char* kCopies[] = {
        "INSERT INTO main.layer(list, number, name) "
        "SELECT ?1, number, name FROM source.layer WHERE list = ?2",
        "INSERT INTO main.code(list, number, layer, code, description, kind) "
        "SELECT ?1, number, layer, code, description, kind FROM source.code WHERE list = ?2",
        "INSERT INTO main.shortcut(list, code, shortcut) "
        "SELECT ?1, code, shortcut FROM source.shortcut WHERE list = ?2",
        "INSERT INTO main.attribute(list, number, code, name, value_type, flags, value, "
        "default_text) SELECT ?1, number, code, name, value_type, flags, value, default_text "
        "FROM source.attribute WHERE list = ?2",
        "INSERT INTO main.attribute_item(list, attribute, position, text) "
        "SELECT ?1, attribute, position, text FROM source.attribute_item WHERE list = ?2",
    };
    bool ok = true;
    for (const char* sql : kCopies) {
        Statement s(db_.get(), sql);
        // ?1 is this store's list and ?2 the one in the source, so the rows change owner on the
        // way. After one failed copy the && skips the rest.
        ok = ok && s.Bind(1, list_).Bind(2, sourceList).Run();
    }
    const int16_t rc = ok ? Commit() : DBM_ERR_STORAGE;
    // Reached with inTransaction_ still set only when a copy failed, since Commit clears the flag
    // and does its own rollback. Either way the transaction is over before DETACH, which SQLite
    // refuses inside one.
    if (rc != DBM_OK && inTransaction_) {
        db_.Exec("ROLLBACK");
        inTransaction_ = false;
    }
    db_.Exec("DETACH DATABASE source");
    return rc;
}

}  // namespace codelist_db
