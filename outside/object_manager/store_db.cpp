/*
 * Keeps packed records in an SQLite file, one table per record type of a dictionary, and finds
 * them by address, by key or through owner-member sets. Record images are split into typed values
 * for binding and rebuilt from columns on reading. Walks use a cursor that fetches rows in batches
 * and remembers the position of the last row handed out. On top of this, a layer of short calls
 * works on a current record and on an owner and member per set, so those must be set first. Reads
 * and writes need a successful OpenFile before them.
 */
#include "outside/object_manager/store_db.h"

#include <sys/stat.h>

#include <cstring>
#include <set>
#include <tuple>

#include "outside/database_tasks/trans_action.h"

using om::FieldDef;
using om::FieldType;
using om::Row;
using om::Value;

namespace {

// Rows asked for by one Fetch. The LIMIT in the SQL and the test that marks a cursor exhausted
// both use it, and they must agree.
constexpr int kBatch = 256;

// Makes a name usable as an SQL identifier even when it is a keyword. The name is inserted as it
// stands, so it must not contain a double quote itself.
std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// A field's value in a packed image; a text without terminator ends at its width less one.
Value FromImage(const FieldDef& field, const unsigned char* p) {
    Value v;
    switch (field.type) {
        case FieldType::Text: {
            v.kind = Value::Text;
            // The last byte of the field is reserved for the terminator. With a width of 8, the
            // eight bytes ABCDEFGH without a terminator give the text ABCDEFG.
            const size_t n = strnlen(reinterpret_cast<const char*>(p), size_t(field.width - 1));
            v.s.assign(reinterpret_cast<const char*>(p), n);
            break;
        }
        case FieldType::Long: {
            // Copied bytewise because a field in a packed image need not be aligned for its type.
            int32_t x;
            std::memcpy(&x, p, 4);
            v.i = x;
            break;
        }
        case FieldType::ULong:
        case FieldType::Address: {
            // Read as unsigned before widening to 64 bits: the bytes FF FF FF FF become 4294967295
            // here, where a Long gives -1. The column's CHECK accepts only the unsigned form.
            uint32_t x;
            std::memcpy(&x, p, 4);
            v.i = x;
            break;
        }
        case FieldType::Double:
            v.kind = Value::Real;
            std::memcpy(&v.d, p, 8);
            break;
        case FieldType::Bytes:
            v.kind = Value::Blob;
            v.s.assign(reinterpret_cast<const char*>(p), size_t(field.width));
            break;
        // A compound key has no bytes of its own to read; its components are separate fields, and
        // callers expand them before they come here.
        case FieldType::Compound:
            break;
    }
    return v;
}

// A column of a result as the field's value; a stored text or blob is cut to the field.
Value FromColumn(const FieldDef& field, const sqlite_util::Statement& s, int col) {
    Value v;
    size_t size = 0;
    switch (field.type) {
        case FieldType::Text: {
            v.kind = Value::Text;
            const unsigned char* p = s.Bytes(col, &size);
            if (p != nullptr) {
                size_t n = std::min(size, size_t(field.width - 1));
                // A stored text may hold a zero byte; the value ends there, as it would when read
                // from an image.
                n = strnlen(reinterpret_cast<const char*>(p), n);
                v.s.assign(reinterpret_cast<const char*>(p), n);
            }
            break;
        }
        case FieldType::Long:
        case FieldType::ULong:
        case FieldType::Address:
            v.i = s.Int(col);
            break;
        case FieldType::Double:
            v.kind = Value::Real;
            v.d = s.Real(col);
            break;
        case FieldType::Bytes: {
            v.kind = Value::Blob;
            const unsigned char* p = s.Bytes(col, &size);
            if (p != nullptr) v.s.assign(reinterpret_cast<const char*>(p), size);
            break;
        }
        case FieldType::Compound:
            break;
    }
    return v;
}

// Writes a value into its place in an image, the reverse of FromImage. The caller provides at
// least the field's width at p.
void ToImage(const FieldDef& field, const Value& v, unsigned char* p) {
    switch (field.type) {
        case FieldType::Text:
        case FieldType::Bytes: {
            // A text keeps one byte back for its terminator, a byte field uses its whole width.
            // With a width of 8, a text of ten bytes is cut to seven and the eighth byte stays
            // zero.
            const size_t room = size_t(field.width) - (field.type == FieldType::Text ? 1 : 0);
            // Clearing first pads short values with zeros, so no earlier content of the buffer
            // remains behind the value.
            std::memset(p, 0, size_t(field.width));
            std::memcpy(p, v.s.data(), std::min(room, v.s.size()));
            break;
        }
        case FieldType::Long: {
            const int32_t x = int32_t(v.i);
            std::memcpy(p, &x, 4);
            break;
        }
        case FieldType::ULong:
        case FieldType::Address: {
            const uint32_t x = uint32_t(v.i);
            std::memcpy(p, &x, 4);
            break;
        }
        case FieldType::Double:
            std::memcpy(p, &v.d, 8);
            break;
        case FieldType::Compound:
            break;
    }
}

// Chooses the bind call by the value's kind. The tables are STRICT, so a text bound as a blob, or
// the reverse, would be rejected by the column.
void Bind(sqlite_util::Statement& s, int index, const Value& v) {
    switch (v.kind) {
        case Value::Integer:
            s.Bind(index, v.i);
            break;
        case Value::Real:
            s.Bind(index, v.d);
            break;
        case Value::Text:
            s.Bind(index, std::string_view(v.s));
            break;
        case Value::Blob:
            s.BindBlob(index, v.s.data(), v.s.size());
            break;
    }
}

// Builds a column definition whose CHECK repeats the limits of the packed field, so that a row
// accepted by the table fits back into an image without loss.
std::string ColumnType(const FieldDef& field) {
    const std::string c = Quoted(field.name);
    switch (field.type) {
        case FieldType::Text:
            // The cast to BLOB makes length count bytes; on a TEXT value it would count
            // characters, and a multibyte text could pass and still overflow the field. A width of
            // 8 admits up to 7 bytes.
            return c + " TEXT NOT NULL CHECK(length(CAST(" + c + " AS BLOB)) < " +
                   std::to_string(field.width) + ")";
        case FieldType::Long:
            return c + " INTEGER NOT NULL CHECK(" + c + " BETWEEN -2147483648 AND 2147483647)";
        case FieldType::ULong:
        case FieldType::Address:
            return c + " INTEGER NOT NULL CHECK(" + c + " BETWEEN 0 AND 4294967295)";
        case FieldType::Double:
            return c + " REAL NOT NULL";
        case FieldType::Bytes:
            return c + " BLOB NOT NULL CHECK(length(" + c + ") = " + std::to_string(field.width) +
                   ")";
        case FieldType::Compound:
            break;
    }
    return {};
}

// The schema's statements, in the order they run; every name comes from the dictionary.
std::vector<std::string> SchemaSql(const om::Dictionary& d) {
    // AUTOINCREMENT keeps the address of a deleted record from being given out again. The primary
    // key of om_member lets a record be in a given set once only, under one owner, while seq holds
    // its place among that owner's members.
    std::vector<std::string> sql = {
        "CREATE TABLE om_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL) STRICT",
        "CREATE TABLE om_address(dba INTEGER PRIMARY KEY AUTOINCREMENT, rectype INTEGER NOT "
        "NULL) STRICT",
        "CREATE TABLE om_member(set_id INTEGER NOT NULL, owner INTEGER NOT NULL, member INTEGER "
        "NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY(set_id, member)) STRICT, WITHOUT ROWID",
        "CREATE INDEX om_member_order ON om_member(set_id, owner, seq)",
        "CREATE INDEX om_member_owner ON om_member(owner)",
    };
    // Index names share one namespace in a database, so a running number across the records keeps
    // two keys with the same field name apart: key0_ and key1_ before that name.
    int key_number = 0;
    for (const om::RecordDef& r : d.records) {
        std::string create = "CREATE TABLE " + Quoted(r.name) + "(dba INTEGER PRIMARY KEY";
        for (const FieldDef& f : r.fields)
            if (f.type != FieldType::Compound) create += ", " + ColumnType(f);
        sql.push_back(create + ") STRICT");
        for (const FieldDef& f : r.fields) {
            if (f.key == om::KeyKind::None) continue;
            std::string columns;
            if (f.type == FieldType::Compound) {
                // The index columns follow the order of the components; Fetch compares and sorts
                // in the same order, which lets the index serve the walk.
                for (int id : f.components) {
                    if (!columns.empty()) columns += ", ";
                    columns += Quoted(d.Field(id)->name);
                }
            } else {
                columns = Quoted(f.name);
            }
            const std::string index = Quoted("key" + std::to_string(key_number++) + "_" + f.name);
            sql.push_back(std::string("CREATE ") + (f.key == om::KeyKind::Unique ? "UNIQUE " : "") +
                          "INDEX " + index + " ON " + Quoted(r.name) + "(" + columns + ")");
        }
    }
    for (const om::SetDef& s : d.sets) {
        // Sets ordered by insertion are served by om_member_order. The others need an index on the
        // member's sort field, which Fetch walks; SQLite ends each index entry with the rowid,
        // here dba, so ties are in address order too.
        if (s.order == om::SetOrder::Last) continue;
        const om::RecordDef* member = d.Record(s.member_types.at(0));
        sql.push_back("CREATE INDEX " + Quoted("order_" + s.name) + " ON " + Quoted(member->name) +
                      "(" + Quoted(d.Field(s.sort_field)->name) + ")");
    }
    return sql;
}

using SchemaRows = std::set<std::tuple<std::string, std::string, std::string, std::string>>;

// Collects the schema as a set, so the order in which objects were created does not matter. Root
// pages are left out because they may differ between equal schemas. *ok is true only if the read
// ran to its end; otherwise the rows are incomplete.
SchemaRows ReadSchema(sqlite3* db, bool* ok) {
    SchemaRows rows;
    sqlite_util::Statement s(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema");
    int rc;
    // SQLite's automatic indexes have a null sql column; the dash stands in for it so that they
    // still take part in the comparison.
    while ((rc = s.Step()) == SQLITE_ROW)
        rows.emplace(s.Text(0), s.Text(1), s.Text(2), s.IsNull(3) ? "-" : s.Text(3));
    *ok = s.ok() && rc == SQLITE_DONE;
    return rows;
}

}  // namespace

// What StoreDb needs to move one record type between image and table: its stored fields and
// ready-made SQL texts. The field order in columns decides the column order in the SQL, the
// parameter numbers and the positions in a result, so these must change together.
struct StoreDb::Table {
    // Points into the dictionary, as do the entries of columns, so the dictionary's records and
    // fields must stay where they are while the table is in use.
    const om::RecordDef* def = nullptr;
    std::vector<const FieldDef*> columns;  // the stored fields, in record order
    std::string name;                      // quoted
    std::string column_list;               // "A", "B", ...
    std::string read;
    std::string insert;
    // Empty when the record has no stored fields, since there is nothing to SET.
    std::string update;
    std::string erase;

    // Begins with a comma, so it can follow directly after a first column such as dba and is
    // simply empty when there are no fields.
    std::string Prefixed(const std::string& prefix) const {
        std::string out;
        for (const FieldDef* f : columns) out += ", " + prefix + Quoted(f->name);
        return out;
    }
    // Binds the image's fields from `first` on.
    void BindImage(sqlite_util::Statement& s, const unsigned char* data, int first) const {
        for (size_t i = 0; i < columns.size(); ++i)
            Bind(s, first + int(i), FromImage(*columns[i], data + columns[i]->offset));
    }
    void ReadImage(const sqlite_util::Statement& s, int first, unsigned char* data) const {
        // Bytes not covered by a stored field, such as gaps in the record, come back as zero
        // rather than as old buffer content.
        std::memset(data, 0, size_t(def->size));
        for (size_t i = 0; i < columns.size(); ++i)
            ToImage(*columns[i], FromColumn(*columns[i], s, first + int(i)),
                    data + columns[i]->offset);
    }
};

// ---------------------------------------------------------------------------------------------
// RDXDb: calls on the current record.

short RDXDb::setor(int set) {
    if (current_ == 0) return om::S_NOCR;
    Currency& c = sets_[set];
    c.owner = current_;
    c.member = 0;
    return om::S_OKAY;
}

// Moves to the first member of the set's owner. Set currency and current record change together
// and only on success; at S_EOS both keep their old values.
short RDXDb::findfm(int set) {
    StoreDb& db = static_cast<StoreDb&>(*this);
    Currency& c = sets_[set];
    if (c.owner == 0) return om::S_NOCR;
    om::Cursor cursor;
    Row row;
    const short status = db.SetFirst(cursor, set, c.owner, &row);
    if (status != om::S_OKAY) return status;
    current_ = c.member = row.dba;
    return om::S_OKAY;
}

// Steps from the current member to the next. No cursor is kept between calls: it is rebuilt each
// time from the member's stored position, so records added or removed in between are taken into
// account.
short RDXDb::findnm(int set) {
    StoreDb& db = static_cast<StoreDb&>(*this);
    Currency& c = sets_[set];
    // No member yet, after setor or after the member was deleted: start from the first.
    if (c.member == 0) return findfm(set);
    om::Cursor cursor;
    DB_ADDR owner = 0;
    // The owner is read from the stored membership rather than from the currency, so this works
    // after csmset alone, without a setor.
    short status = db.MemberPosition(set, c.member, &cursor.last, &owner);
    if (status != om::S_OKAY) return status;
    cursor.kind = om::Cursor::Set;
    cursor.set = set;
    cursor.owner = owner;
    // Makes Fetch continue strictly after cursor.last; otherwise it would ignore the position and
    // return the first member again.
    cursor.started = true;
    cursor.generation = db.generation_;
    Row row;
    status = db.Next(cursor, &row);
    if (status != om::S_OKAY) return status;
    current_ = c.member = row.dba;
    return om::S_OKAY;
}

// Looks up the type first, because the address alone does not say which table holds the record.
// The buffer must have room for that type's full size; the second argument is not used.
short RDXDb::recread(void* buffer, int) {
    StoreDb& db = static_cast<StoreDb&>(*this);
    if (current_ == 0) return om::S_NOCR;
    int type = 0;
    const short status = db.RecordType(current_, &type);
    return status != om::S_OKAY ? status : db.ReadRecord(current_, type, buffer);
}

short RDXDb::crget(DB_ADDR* address) {
    if (current_ == 0) return om::S_NOCR;
    *address = current_;
    return om::S_OKAY;
}

// The address is checked against om_address first, so an unknown one leaves the current record as
// it was.
short RDXDb::crset(const DB_ADDR* address) {
    int type = 0;
    const short status = static_cast<StoreDb&>(*this).RecordType(*address, &type);
    if (status == om::S_OKAY) current_ = *address;
    return status;
}

// Sets only the member of the set: the address must belong to the set, or S_NOCR comes back. The
// owner currency and the current record are left alone, so a later connect still uses the owner
// from setor.
short RDXDb::csmset(int set, const DB_ADDR* address) {
    std::vector<Value> order;
    DB_ADDR owner = 0;
    const short status = static_cast<StoreDb&>(*this).MemberPosition(set, *address, &order, &owner);
    if (status == om::S_OKAY) sets_[set].member = *address;
    return status;
}

// Stores a new record and makes it current. It belongs to no set until connect is called.
short RDXDb::fillnew(int rectype, const void* data) {
    DB_ADDR dba = 0;
    const short status = static_cast<StoreDb&>(*this).InsertRecord(rectype, data, &dba);
    if (status == om::S_OKAY) current_ = dba;
    return status;
}

// Puts the current record into the set under the owner chosen by setor, and makes it the set's
// member on success.
short RDXDb::connect(int set) {
    if (current_ == 0) return om::S_NOCR;
    Currency& c = sets_[set];
    if (c.owner == 0) return om::S_NOCR;
    const short status = static_cast<StoreDb&>(*this).Connect(set, c.owner, current_);
    if (status == om::S_OKAY) c.member = current_;
    return status;
}

// DeleteRecord also clears the current record and the set currencies that name it, so nothing is
// left to reset here.
short RDXDb::disdel() {
    if (current_ == 0) return om::S_NOCR;
    return static_cast<StoreDb&>(*this).DeleteRecord(current_);
}

// ---------------------------------------------------------------------------------------------
// StoreDb

StoreDb::StoreDb(StoreDb** default_db, const om::Dictionary& dictionary)
    : default_db_(default_db), dictionary_(dictionary), dictionary_valid_(dictionary.IsValid()) {
    for (const om::RecordDef& r : dictionary_.records) {
        Table t;
        t.def = &r;
        t.name = Quoted(r.name);
        for (const FieldDef& f : r.fields)
            if (f.type != FieldType::Compound) t.columns.push_back(&f);
        std::string marks;
        for (const FieldDef* f : t.columns) {
            if (!t.column_list.empty()) t.column_list += ", ";
            t.column_list += Quoted(f->name);
            marks += ", ?";
        }
        const std::string cols = t.column_list.empty() ? "" : ", " + t.column_list;
        t.read = "SELECT dba" + cols + " FROM " + t.name + " WHERE dba = ?";
        t.insert = "INSERT INTO " + t.name + "(dba" + cols + ") VALUES(?" + marks + ")";
        std::string sets;
        int i = 1;
        for (const FieldDef* f : t.columns) {
            if (!sets.empty()) sets += ", ";
            sets += Quoted(f->name) + " = ?" + std::to_string(i++);
        }
        t.update = sets.empty()
                       ? std::string()
                       : "UPDATE " + t.name + " SET " + sets + " WHERE dba = ?" + std::to_string(i);
        t.erase = "DELETE FROM " + t.name + " WHERE dba = ?";
        tables_[r.type] = std::move(t);
    }
}

// Closes the file, then withdraws this object from the transaction library and from the default
// pointer. The pointer is cleared only if it still names this object, since another database may
// have become current since.
StoreDb::~StoreDb() {
    Close();
    CTransAction::ForgetDatabase(this);
    if (default_db_ != nullptr && *default_db_ == this) *default_db_ = nullptr;
}

void StoreDb::MakeCurrent() {
    if (default_db_ != nullptr) *default_db_ = this;
    CTransAction::SetDatabase(this);
}

const StoreDb::Table* StoreDb::TableOf(int rectype) const {
    const auto it = tables_.find(rectype);
    return it == tables_.end() ? nullptr : &it->second;
}

// Returns the cached statement for this exact SQL text, compiling it on first use. Two uses of the
// same text share one statement, so one must be finished before the other begins. Values belong in
// parameters, as each different text adds an entry that stays until Close.
sqlite_util::Statement& StoreDb::Prepared(const std::string& sql) {
    auto& slot = statements_[sql];
    if (!slot) slot = std::make_unique<sqlite_util::Statement>(db_.get(), sql.c_str());
    slot->Reset();
    return *slot;
}

// Maps extended SQLite result codes, which OpenFile switches on; with plain codes a duplicate key
// could not be told from a failed CHECK. The latter ends as S_DBERR.
short StoreDb::StatusOf(int rc) const {
    switch (rc) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_BUSY_SNAPSHOT:
            return om::S_BUSY;
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return om::S_DUPLICATE;
        default:
            return om::S_DBERR;
    }
}

// Reopens the file of the last successful OpenFile, or the name otherwise held, and never creates
// one. An already open database counts as success.
T_F StoreDb::Open() {
    if (IsOpen()) return 1;
    bool created = false;
    return OpenFile(name_, false, &created) ? 1 : 0;
}

T_F StoreDb::Close() {
    if (!IsOpen()) return 0;
    // The statements belong to the connection and must go before it. The new generation makes
    // cursors drop rows they fetched from this connection.
    statements_.clear();
    db_ = sqlite_util::Connection();
    current_ = 0;
    sets_.clear();
    ++generation_;
    return 1;
}

// Writes the tables, the format tag and the single system record. It opens no transaction itself;
// OpenFile runs it inside one, so a failure halfway leaves no partial schema in the file.
bool StoreDb::CreateSchema(sqlite3* db) const {
    for (const std::string& sql : SchemaSql(dictionary_))
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite_util::Statement meta(db, "INSERT INTO om_meta(key, value) VALUES('format', ?)");
    if (!meta.Bind(1, std::string_view(dictionary_.name)).Run()) return false;
    sqlite_util::Statement address(db, "INSERT INTO om_address(rectype) VALUES(?)");
    if (!address.Bind(1, int64_t(dictionary_.system_type)).Run()) return false;
    const om::RecordDef* system = dictionary_.Record(dictionary_.system_type);
    if (system == nullptr) return false;
    const std::string insert = "INSERT INTO " + Quoted(system->name) + "(dba) VALUES(?)";
    sqlite_util::Statement row(db, insert.c_str());
    // The record takes the address just given out by om_address, so no other insert may come
    // between the two.
    return row.Bind(1, int64_t(sqlite3_last_insert_rowid(db))).Run();
}

// Ours: sound pages, exactly the schema this dictionary makes (nothing added, no trigger, no
// view), our format tag and one system record.
bool StoreDb::IsOurs(sqlite3* db) const {
    // Quick_check reports a sound file as a single row "ok"; anything else is a description of
    // damage.
    sqlite_util::Statement check(db, "PRAGMA quick_check");
    if (check.Step() != SQLITE_ROW || check.Text(0) != "ok") return false;
    bool ok = false;
    const SchemaRows found = ReadSchema(db, &ok);
    if (!ok) return false;
    // The expected schema comes from running CreateSchema on an in-memory database, once per
    // dictionary. The comparison includes the SQL text, so a change to the wording in SchemaSql
    // makes files written before it fail this test.
    static std::map<const om::Dictionary*, SchemaRows> expected_by_dictionary;
    auto it = expected_by_dictionary.find(&dictionary_);
    if (it == expected_by_dictionary.end()) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
        sqlite_util::Connection memory(raw);
        if (!CreateSchema(raw)) return false;
        bool read = false;
        SchemaRows rows = ReadSchema(raw, &read);
        if (!read) return false;
        it = expected_by_dictionary.emplace(&dictionary_, std::move(rows)).first;
    }
    if (found != it->second) return false;
    sqlite_util::Statement tag(db, "SELECT value FROM om_meta WHERE key = 'format'");
    if (tag.Step() != SQLITE_ROW || tag.Text(0) != dictionary_.name) return false;
    const om::RecordDef* system = dictionary_.Record(dictionary_.system_type);
    const std::string count = "SELECT count(*) FROM " + Quoted(system->name);
    sqlite_util::Statement one(db, count.c_str());
    return one.Step() == SQLITE_ROW && one.Int(0) == 1;
}

// Opens the file and takes it over only after every check has passed. The database open before is
// closed at once, so after a failure nothing is open, but name_ still holds the previous name.
bool StoreDb::OpenFile(const std::string& file, bool create, bool* created) {
    *created = false;
    Close();
    // SQLite would take an empty name as a request for a temporary database.
    if (file.empty() || !dictionary_valid_) return false;
    struct stat st {};
    const bool existed = ::stat(file.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) return false;
    if (!existed && !create) return false;
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    // Wrapped before rc is checked, because SQLite normally hands out a handle even when opening
    // fails and it has to be closed.
    sqlite_util::Connection db(raw);
    if (rc != SQLITE_OK) return false;
    // The file comes from the user's disk: its schema must not run anything on our behalf.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // Set before BEGIN IMMEDIATE, so that the wait also applies to another process holding the
    // write lock.
    sqlite3_busy_timeout(raw, busy_wait_ms_);

    // Two processes may make the same new file at once: the schema is written under the
    // write lock, by whichever comes first.
    if (!db.Exec("BEGIN IMMEDIATE")) return false;
    // Counted under the lock: a process that waited while another wrote the schema now sees it and
    // goes to the IsOurs check. An existing file without any schema is filled if create is set and
    // refused if not.
    sqlite_util::Statement objects(raw, "SELECT count(*) FROM sqlite_schema");
    const bool empty = objects.Step() == SQLITE_ROW && objects.Int(0) == 0;
    objects.Reset();
    bool ok = false;
    if (empty && create) {
        ok = CreateSchema(raw);
        *created = ok;
    } else if (!empty) {
        ok = IsOurs(raw);
    }
    if (!ok || !db.Exec("COMMIT")) {
        db.Exec("ROLLBACK");
        *created = false;
        return false;
    }
    // Readers and the writer of other processes do not wait for each other.
    sqlite_util::Statement wal(raw, "PRAGMA journal_mode=WAL");
    if (wal.Step() != SQLITE_ROW) return false;
    wal.Reset();

    const om::RecordDef* system = dictionary_.Record(dictionary_.system_type);
    const std::string find = "SELECT dba FROM " + Quoted(system->name);
    sqlite_util::Statement s(raw, find.c_str());
    if (s.Step() != SQLITE_ROW) return false;
    system_ = DB_ADDR(s.Int(0));
    s.Reset();

    // From here on the object counts as open. The earlier returns drop the local connection
    // instead.
    db_ = std::move(db);
    name_ = file;
    ++generation_;
    MakeCurrent();
    return true;
}

// Remembers the wait for later opens and applies it to the open connection as well.
void StoreDb::SetBusyWaitMs(int ms) {
    busy_wait_ms_ = ms;
    if (IsOpen()) sqlite3_busy_timeout(db_.get(), ms);
}

bool StoreDb::BeginTransaction() {
    // IMMEDIATE takes the write lock at the start, so a busy file is noticed here and not at some
    // later write with half the work done.
    return IsOpen() && db_.Exec("BEGIN IMMEDIATE");
}

bool StoreDb::CommitTransaction() {
    Wrote();
    return IsOpen() && db_.Exec("COMMIT");
}

void StoreDb::RollbackTransaction() {
    // A rollback changes what the file shows just as a write does, so it is reported in the same
    // way.
    Wrote();
    if (IsOpen()) db_.Exec("ROLLBACK");
}

// Finds the type through om_address, which has a row for each record whatever its table. An
// address without a row gives S_INVADDR.
short StoreDb::RecordType(DB_ADDR dba, int* rectype) {
    if (!IsOpen()) return om::S_NOTOPEN;
    auto& s = Prepared("SELECT rectype FROM om_address WHERE dba = ?");
    s.Bind(1, int64_t(dba));
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return om::S_INVADDR;
    if (rc != SQLITE_ROW) return StatusOf(rc);
    *rectype = int(s.Int(0));
    // A statement left standing on a row keeps its read transaction open; Reset ends it.
    s.Reset();
    return om::S_OKAY;
}

// Reads a record as an image of the type's full size. With a null data it only tests that the
// record exists; a wrong rectype finds no row and gives S_INVADDR.
short StoreDb::ReadRecord(DB_ADDR dba, int rectype, void* data) {
    if (!IsOpen()) return om::S_NOTOPEN;
    const Table* t = TableOf(rectype);
    if (t == nullptr) return om::S_INVREC;
    auto& s = Prepared(t->read);
    s.Bind(1, int64_t(dba));
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return om::S_INVADDR;
    if (rc != SQLITE_ROW) return StatusOf(rc);
    if (data != nullptr) t->ReadImage(s, 1, static_cast<unsigned char*>(data));
    s.Reset();
    return om::S_OKAY;
}

// Inside a transaction of the task library the write takes part in it on this file; where
// the transaction cannot run here (another process held the file past the wait), nothing is
// written piecemeal.
bool StoreDb::WriteRefused() {
    if (!CTransAction::IsActive()) return false;
    // Autocommit still on after joining means that no transaction is open on this connection, so
    // the write would be committed on its own and escape a later rollback.
    return !CTransAction::Join(this) || sqlite3_get_autocommit(db_.get()) != 0;
}

short StoreDb::InsertRecord(int rectype, const void* data, DB_ADDR* dba) {
    if (!IsOpen()) return om::S_NOTOPEN;
    if (WriteRefused()) return om::S_BUSY;
    const Table* t = TableOf(rectype);
    // A second system record would make IsOurs reject the file, which expects exactly one.
    if (t == nullptr || rectype == dictionary_.system_type) return om::S_INVREC;
    // The address row and the record row must appear together. Outside a transaction the savepoint
    // opens one and RELEASE commits it; inside one it only marks the point to return to.
    if (!db_.Exec("SAVEPOINT om_insert")) return om::S_BUSY;
    // ROLLBACK TO undoes the changes but leaves the savepoint standing; RELEASE then removes it.
    auto fail = [&](short status) {
        db_.Exec("ROLLBACK TO om_insert");
        db_.Exec("RELEASE om_insert");
        return status;
    };
    auto& a = Prepared("INSERT INTO om_address(rectype) VALUES(?)");
    a.Bind(1, int64_t(rectype));
    int rc = a.Step();
    a.Reset();
    if (rc != SQLITE_DONE) return fail(StatusOf(rc));
    const int64_t address = sqlite3_last_insert_rowid(db_.get());
    // Address fields are 32 bits wide, and 0 stands for no record in the currencies, so only 1 to
    // 4294967295 can be used.
    if (address <= 0 || address > int64_t(UINT32_MAX)) return fail(om::S_DBERR);
    auto& s = Prepared(t->insert);
    s.Bind(1, address);
    t->BindImage(s, static_cast<const unsigned char*>(data), 2);
    rc = s.Step();
    s.Reset();
    // A violated unique key arrives here as S_DUPLICATE, and the address row inserted above is
    // undone with it.
    if (rc != SQLITE_DONE) return fail(StatusOf(rc));
    if (!db_.Exec("RELEASE om_insert")) return fail(om::S_DBERR);
    Wrote();
    *dba = DB_ADDR(address);
    return om::S_OKAY;
}

short StoreDb::UpdateRecord(DB_ADDR dba, int rectype, const void* data) {
    if (!IsOpen()) return om::S_NOTOPEN;
    if (WriteRefused()) return om::S_BUSY;
    const Table* t = TableOf(rectype);
    if (t == nullptr) return om::S_INVREC;
    // Nothing is stored but the address, so there is nothing to write; whether the record exists
    // is not checked in this case.
    if (t->update.empty()) return om::S_OKAY;
    auto& s = Prepared(t->update);
    t->BindImage(s, static_cast<const unsigned char*>(data), 1);
    s.Bind(int(t->columns.size()) + 1, int64_t(dba));
    const int rc = s.Step();
    s.Reset();
    if (rc != SQLITE_DONE) return StatusOf(rc);
    Wrote();
    // An UPDATE that matches no row is no error to SQLite; the count of changed rows shows that
    // the address has no record in this table.
    return sqlite3_changes(db_.get()) == 1 ? om::S_OKAY : om::S_INVADDR;
}

// Removes a record with its memberships and its address. One that still owns members in some set
// is refused, as those memberships would be left without an owner.
short StoreDb::DeleteRecord(DB_ADDR dba) {
    int rectype = 0;
    short status = RecordType(dba, &rectype);
    if (status != om::S_OKAY) return status;
    if (rectype == dictionary_.system_type) return om::S_INVREC;
    if (WriteRefused()) return om::S_BUSY;
    {
        auto& owns = Prepared("SELECT 1 FROM om_member WHERE owner = ? LIMIT 1");
        owns.Bind(1, int64_t(dba));
        const int rc = owns.Step();
        owns.Reset();
        if (rc == SQLITE_ROW) return om::S_HASMEMBERS;
        if (rc != SQLITE_DONE) return StatusOf(rc);
    }
    if (!db_.Exec("SAVEPOINT om_delete")) return om::S_BUSY;
    // The null marks the place of the record's own table, whose statement depends on the type.
    const char* const steps[] = {"DELETE FROM om_member WHERE member = ?", nullptr,
                                 "DELETE FROM om_address WHERE dba = ?"};
    for (const char* step : steps) {
        auto& s = Prepared(step ? std::string(step) : TableOf(rectype)->erase);
        s.Bind(1, int64_t(dba));
        const int rc = s.Step();
        s.Reset();
        if (rc != SQLITE_DONE) {
            db_.Exec("ROLLBACK TO om_delete");
            db_.Exec("RELEASE om_delete");
            return StatusOf(rc);
        }
    }
    if (!db_.Exec("RELEASE om_delete")) return om::S_DBERR;
    Wrote();
    if (current_ == dba) current_ = 0;
    // Clears currencies that name the deleted record. Where it was the member, findnm starts again
    // from the first; where it was the owner, findfm reports S_NOCR.
    for (auto& [set, c] : sets_) {
        if (c.member == dba) c.member = 0;
        if (c.owner == dba) c.owner = 0;
    }
    return om::S_OKAY;
}

// Adds a member at the end of the owner's list after checking both record types against the set.
// The RecordType calls also cover a closed database and unknown addresses.
short StoreDb::Connect(int set, DB_ADDR owner, DB_ADDR member) {
    const om::SetDef* def = dictionary_.Set(set);
    if (def == nullptr) return om::S_INVSET;
    int owner_type = 0, member_type = 0;
    short status = RecordType(owner, &owner_type);
    if (status == om::S_OKAY) status = RecordType(member, &member_type);
    if (status != om::S_OKAY) return status;
    bool allowed = false;
    for (int type : def->member_types) allowed = allowed || type == member_type;
    if (!allowed || owner_type != def->owner_type) return om::S_INVSET;
    if (WriteRefused()) return om::S_BUSY;
    // The order index finds the last member in one step; the owner index, which the planner
    // would take, walks all of them.
    auto& s = Prepared(
        "INSERT INTO om_member(set_id, owner, member, seq) SELECT ?1, ?2, ?3, "
        "COALESCE(MAX(seq), 0) + 1 FROM om_member INDEXED BY om_member_order "
        "WHERE set_id = ?1 AND owner = ?2");
    s.Bind(1, int64_t(set)).Bind(2, int64_t(owner)).Bind(3, int64_t(member));
    const int rc = s.Step();
    s.Reset();
    if (rc != SQLITE_DONE) {
        const short st = StatusOf(rc);
        // The only key that can clash is set and member, so a duplicate means the record is
        // already in this set, perhaps under another owner.
        return st == om::S_DUPLICATE ? short(om::S_ISMEMBER) : st;
    }
    Wrote();
    return om::S_OKAY;
}

// An owner without members, or an address that has no record, gives a count of 0 and S_OKAY.
short StoreDb::CountMembers(int set, DB_ADDR owner, int32_t* count) {
    if (!IsOpen()) return om::S_NOTOPEN;
    auto& s = Prepared("SELECT count(*) FROM om_member WHERE set_id = ? AND owner = ?");
    s.Bind(1, int64_t(set)).Bind(2, int64_t(owner));
    const int rc = s.Step();
    if (rc != SQLITE_ROW) return StatusOf(rc);
    *count = int32_t(s.Int(0));
    s.Reset();
    return om::S_OKAY;
}

// Returns the owner and the position of a member, in the form Fetch puts into Row::order: the seq
// alone for insertion order, otherwise the sort value followed by the address. Both must keep the
// same form, because findnm uses this result as a cursor position.
short StoreDb::MemberPosition(int set, DB_ADDR member, std::vector<Value>* order, DB_ADDR* owner) {
    if (!IsOpen()) return om::S_NOTOPEN;
    const om::SetDef* def = dictionary_.Set(set);
    if (def == nullptr) return om::S_INVSET;
    auto& s = Prepared("SELECT owner, seq FROM om_member WHERE set_id = ? AND member = ?");
    s.Bind(1, int64_t(set)).Bind(2, int64_t(member));
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return om::S_NOCR;
    if (rc != SQLITE_ROW) return StatusOf(rc);
    *owner = DB_ADDR(s.Int(0));
    Value seq;
    seq.i = s.Int(1);
    s.Reset();
    order->clear();
    if (def->order != om::SetOrder::Last) {
        const FieldDef* sort = dictionary_.Field(def->sort_field);
        const Table* t = TableOf(def->member_types.at(0));
        auto& v = Prepared("SELECT " + Quoted(sort->name) + " FROM " + t->name + " WHERE dba = ?");
        v.Bind(1, int64_t(member));
        if (v.Step() != SQLITE_ROW) return om::S_INVADDR;
        order->push_back(FromColumn(*sort, v, 0));
        v.Reset();
        order->push_back(Value{Value::Integer, member, 0, {}});
        return om::S_OKAY;
    }
    order->push_back(seq);
    return om::S_OKAY;
}

// Tells whether a row has exactly the searched key. KeyFirst and Next run on past equal keys, so a
// caller that wants only matches can stop when this turns false. Rows without an image, as in sets
// of several member types, never match.
bool StoreDb::KeyEquals(int field, const Row& row, const void* value) const {
    const om::RecordDef* record = nullptr;
    const FieldDef* f = dictionary_.Field(field, &record);
    if (f == nullptr || row.image.size() != size_t(record->size)) return false;
    std::vector<const FieldDef*> parts;
    if (f->type == FieldType::Compound)
        for (int id : f->components) parts.push_back(dictionary_.Field(id));
    else
        parts.push_back(f);
    const unsigned char* p = static_cast<const unsigned char*>(value);
    for (const FieldDef* part : parts) {
        const Value a = FromImage(*part, p);
        const Value b = FromImage(*part, row.image.data() + part->offset);
        // Each value fills only the member for its kind, so comparing all three covers every type.
        // Doubles are compared by their bits, which makes 0.0 and -0.0 different.
        if (a.i != b.i || a.s != b.s || std::memcmp(&a.d, &b.d, 8) != 0) return false;
        // The search value holds its parts one after another without gaps, while in the record
        // each part is at its own offset.
        p += part->width;
    }
    return true;
}

// Starts a walk in key order at the first record whose key is not less than the value: with keys
// 10, 20 and 30, a search for 15 returns 20. Only S_NOTFOUND means that no such record is left.
short StoreDb::KeyFirst(om::Cursor& cursor, int rectype, int field, const void* value, Row* row) {
    cursor = om::Cursor();
    if (!IsOpen()) return om::S_NOTOPEN;
    const om::RecordDef* record = nullptr;
    const FieldDef* f = dictionary_.Field(field, &record);
    if (f == nullptr || f->key == om::KeyKind::None) return om::S_INVFLD;
    if (record->type != rectype) return om::S_INVFLD;
    cursor.kind = om::Cursor::Key;
    cursor.rectype = rectype;
    cursor.field = field;
    std::vector<const FieldDef*> parts;
    if (f->type == FieldType::Compound)
        for (int id : f->components) parts.push_back(dictionary_.Field(id));
    else
        parts.push_back(f);
    const unsigned char* p = static_cast<const unsigned char*>(value);
    for (const FieldDef* part : parts) {
        // Until the first row is returned, last holds the bare key without an address; Fetch
        // relies on this to choose between its two conditions.
        cursor.last.push_back(FromImage(*part, p));
        p += part->width;
    }
    cursor.generation = generation_;
    return Next(cursor, row);
}

// Starts a walk over an owner's members in the order of the set. An owner without members gives
// S_EOS at once.
short StoreDb::SetFirst(om::Cursor& cursor, int set, DB_ADDR owner, Row* row) {
    cursor = om::Cursor();
    if (!IsOpen()) return om::S_NOTOPEN;
    if (dictionary_.Set(set) == nullptr) return om::S_INVSET;
    cursor.kind = om::Cursor::Set;
    cursor.set = set;
    cursor.owner = owner;
    cursor.generation = generation_;
    return Next(cursor, row);
}

// Hands out the next row from the batch and fetches more when it is empty. The end is S_EOS for a
// set and S_NOTFOUND for a key walk.
short StoreDb::Next(om::Cursor& cursor, Row* row) {
    const short end = cursor.kind == om::Cursor::Set ? om::S_EOS : om::S_NOTFOUND;
    if (cursor.kind == om::Cursor::None) return end;
    if (!IsOpen()) return om::S_NOTOPEN;
    // The fetched rows may be out of date. They are dropped and read again from after the last row
    // handed out, so none is skipped; clearing exhausted lets the walk see rows added behind the
    // former end.
    if (cursor.generation != generation_) {
        cursor.batch.clear();
        cursor.exhausted = false;
        cursor.generation = generation_;
    }
    if (cursor.batch.empty() && !cursor.exhausted) {
        const short status = Fetch(cursor);
        if (status != om::S_OKAY) return status;
    }
    if (cursor.batch.empty()) return end;
    *row = std::move(cursor.batch.front());
    cursor.batch.pop_front();
    // The position follows the rows handed out, not those fetched; a batch can therefore be
    // dropped at any time.
    cursor.last = row->order;
    cursor.started = true;
    return om::S_OKAY;
}

// Reads up to kBatch rows after the cursor's position into its batch. Each batch is a new query
// that starts from the last order values, so no statement stays open between calls and other
// writes can happen in between.
short StoreDb::Fetch(om::Cursor& cursor) {
    std::string sql;
    std::vector<Value> binds;
    const Table* table = nullptr;
    std::vector<const FieldDef*> order_fields;  // key walks: the key's columns
    const om::SetDef* set = nullptr;
    bool joined = false;
    if (cursor.kind == om::Cursor::Key) {
        table = TableOf(cursor.rectype);
        const FieldDef* f = dictionary_.Field(cursor.field);
        if (f->type == FieldType::Compound)
            for (int id : f->components) order_fields.push_back(dictionary_.Field(id));
        else
            order_fields.push_back(f);
        std::string columns;
        for (const FieldDef* part : order_fields) columns += Quoted(part->name) + ", ";
        const std::string tuple = "(" + columns + "dba)";
        sql = "SELECT dba" + table->Prefixed("") + " FROM " + table->name + " WHERE ";
        // The address as last part makes the position unique among equal keys. With records 5 and
        // 9 both under key 10, continuing after (10, 5) finds 9; comparing the key alone would
        // skip it or return 5 again.
        if (cursor.started) {
            std::string marks;
            // One mark more than there are key parts, for the address; cursor.last has the same
            // length once a row has been returned.
            for (size_t i = 0; i <= order_fields.size(); ++i) marks += i ? ", ?" : "?";
            sql += tuple + " > (" + marks + ")";
        } else {
            std::string marks;
            for (size_t i = 0; i < order_fields.size(); ++i) marks += i ? ", ?" : "?";
            // The substr removes the comma and blank after the last column.
            sql += "(" + columns.substr(0, columns.size() - 2) + ") >= (" + marks + ")";
        }
        sql += " ORDER BY " + columns + "dba LIMIT " + std::to_string(kBatch);
        binds = cursor.last;
    } else {
        set = dictionary_.Set(cursor.set);
        joined = set->member_types.size() == 1;
        binds = {Value{Value::Integer, cursor.set, 0, {}},
                 Value{Value::Integer, cursor.owner, 0, {}}};
        if (set->order != om::SetOrder::Last) {
            // Sorted sets have one member type: walk its sort index, ties by address, and
            // look the membership up for each record.
            joined = true;
            table = TableOf(set->member_types[0]);
            const std::string s = "r." + Quoted(dictionary_.Field(set->sort_field)->name);
            const bool down = set->order == om::SetOrder::Descending;
            // In SQLite, CROSS JOIN fixes the order of the tables: records are walked in sort
            // order and each is looked up in om_member. Otherwise the planner could start from the
            // members and sort them all for each batch.
            sql =
                "SELECT m.seq, r.dba" + table->Prefixed("r.") + " FROM " + table->name +
                " r CROSS JOIN om_member m ON m.set_id = ? AND m.member = r.dba WHERE m.owner = ?";
            if (cursor.started) {
                // Descending order turns both parts round, address included, so one row comparison
                // still describes everything after the position.
                sql += " AND (" + s + ", r.dba) " + (down ? "<" : ">") + " (?, ?)";
                binds.push_back(cursor.last.at(0));
                binds.push_back(cursor.last.at(1));
            }
            sql += " ORDER BY " + s + (down ? " DESC, r.dba DESC" : " ASC, r.dba ASC");
        } else if (joined) {
            table = TableOf(set->member_types[0]);
            sql = "SELECT m.seq, r.dba" + table->Prefixed("r.") + " FROM om_member m JOIN " +
                  table->name + " r ON r.dba = m.member WHERE m.set_id = ? AND m.owner = ?";
            if (cursor.started) {
                sql += " AND m.seq > ?";
                binds.push_back(cursor.last.at(0));
            }
            sql += " ORDER BY m.seq";
        } else {
            // With several member types there is no single table to join, so only address and type
            // are fetched. Row.image stays empty and the record has to be read separately.
            sql =
                "SELECT m.seq, m.member, a.rectype FROM om_member m JOIN om_address a ON a.dba "
                "= m.member WHERE m.set_id = ? AND m.owner = ?";
            if (cursor.started) {
                sql += " AND m.seq > ?";
                binds.push_back(cursor.last.at(0));
            }
            sql += " ORDER BY m.seq";
        }
        sql += " LIMIT " + std::to_string(kBatch);
    }
    auto& s = Prepared(sql);
    for (size_t i = 0; i < binds.size(); ++i) Bind(s, int(i) + 1, binds[i]);
    int rc;
    int n = 0;
    while ((rc = s.Step()) == SQLITE_ROW) {
        ++n;
        Row row;
        if (cursor.kind == om::Cursor::Key) {
            row.dba = DB_ADDR(s.Int(0));
            row.type = cursor.rectype;
            row.image.resize(size_t(table->def->size));
            table->ReadImage(s, 1, row.image.data());
            // The order values come from the image just built, which gives the next comparison the
            // values in the same form as a search key.
            for (const FieldDef* part : order_fields)
                row.order.push_back(FromImage(*part, row.image.data() + part->offset));
            row.order.push_back(Value{Value::Integer, row.dba, 0, {}});
        } else if (joined) {
            const Value seq{Value::Integer, s.Int(0), 0, {}};
            row.dba = DB_ADDR(s.Int(1));
            row.type = table->def->type;
            row.image.resize(size_t(table->def->size));
            // Fields start at column 2 here, after seq and address; in a key walk they start at 1.
            table->ReadImage(s, 2, row.image.data());
            if (set->order != om::SetOrder::Last) {
                const FieldDef* sort = dictionary_.Field(set->sort_field);
                row.order.push_back(FromImage(*sort, row.image.data() + sort->offset));
                row.order.push_back(Value{Value::Integer, row.dba, 0, {}});
            } else {
                row.order.push_back(seq);
            }
        } else {
            row.order.push_back(Value{Value::Integer, s.Int(0), 0, {}});
            row.dba = DB_ADDR(s.Int(1));
            row.type = int(s.Int(2));
        }
        cursor.batch.push_back(std::move(row));
    }
    s.Reset();
    if (rc != SQLITE_DONE) return StatusOf(rc);
    // A full batch may or may not be the last. With exactly 256 rows, the next call fetches none,
    // sets this flag and lets Next report the end.
    cursor.exhausted = n < kBatch;
    return om::S_OKAY;
}
