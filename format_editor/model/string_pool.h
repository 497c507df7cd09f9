#pragma once
// The pool of named format strings kept from one run to the next in "pool.dat".
#include <map>
#include <memory>
#include <string>

#include "format_editor/model/format.h"

namespace rosmet {

class CFormatStringPool {
public:
    explicit CFormatStringPool(std::string path) : m_strPath(std::move(path)) {}
    ~CFormatStringPool();
    CFormatStringPool(const CFormatStringPool&) = delete;
    CFormatStringPool& operator=(const CFormatStringPool&) = delete;

    unsigned SetFileName(const char* name);
    int GetCount() const { return static_cast<int>(m_records.size()); }
    void SetModified() { m_bModified = true; }
    bool IsModified() const { return m_bModified; }
    unsigned Add(std::unique_ptr<PoolStringRecord> record);
    unsigned Remove(const WString& name);
    unsigned Find(const WString& name, PoolStringRecord** out) const;
    unsigned GetAt(const WString& name, PoolStringRecord** out) const;
    unsigned FindFirst(const FormatStringKey& filter, const WString& template_name,
                       PoolStringRecord** out);
    PoolStringRecord* FindNext();
    int CountByType(int direction, int block_type) const;
    PoolStringRecord* GetNextRecord();
    unsigned Save();
    unsigned Load();

    // The file form of the pool.
    std::string Serialize() const;
    // Reads records from bytes; a block longer than its field or an early end stops with 28,
    // keeping the records before.
    unsigned Deserialize(std::string_view bytes);

private:
    using Map = std::map<WString, std::unique_ptr<PoolStringRecord>>;
    bool Matches(const PoolStringRecord& r) const;

    Map m_records;
    bool m_bModified = false;
    std::string m_strPath;
    Map::iterator m_search = m_records.end();
    bool m_searching = false;
    FormatStringKey m_filter;
    WString m_filterTemplate;
    WString m_walkName;  // where GetNextRecord stands: the name it returned last
    bool m_walkStarted = false;
};

}  // namespace rosmet
