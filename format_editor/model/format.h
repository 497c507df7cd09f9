/*
 * Each slot of a format's table owns one record, which combines a key, a text, its variables and
 * the applications it is meant for. CFormat creates records through the virtual CreateRecord and
 * hands out plain pointers that remain its property. CFormatEx adds the file header and a line
 * parser that points back at it, and overrides CreateRecord so that its records are
 * PoolStringRecord objects, on which the cast in GetPoolAt depends. The text setters cut their
 * input to a fixed capacity without reporting it.
 */
#pragma once
// The in-memory model of one format file: its header, units, scales, default texts and the
// table of format strings, with the lookups that the editor and the engine use.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "format_editor/model/status.h"
#include "format_editor/model/wtext.h"

namespace rosmet {

// The lookups build keys with braces, as in {1, 2, block_type, 0}, so the field order must not
// change.
struct FormatStringKey {
    uint8_t direction = 1;  // 1 output, 2 input
    uint8_t kind = 1;       // 1 data block ... 7 default output
    uint8_t block_type = 0;
    uint16_t number = 0;
    // Compares all four fields, so a lookup by key must also give the right number.
    bool operator==(const FormatStringKey&) const = default;
};

// One entry per variable of a format string, in the order AddVariable was called.
struct FormatVariable {
    uint16_t code = 0;
    uint16_t unit_type = 2;
    uint16_t data_type = 0;
    uint16_t width_class = 0;
    // Bit set read by the four tests below: 5 means scaled and cut, and the default 1 means scaled
    // only.
    uint8_t flags = 1;
    bool operator==(const FormatVariable&) const = default;

    bool IsScaled() const { return flags & 1; }
    bool IsTruncated() const { return flags & 2; }
    bool IsCut() const { return flags & 4; }
    bool IsNegative() const { return flags & 8; }
};

// Field capacities (characters, without the terminator).
constexpr size_t kMaxFormatText = 1927;
// These limits count characters, not bytes, and the setters apply them with substr, which also
// accepts shorter texts.
constexpr size_t kMaxNameText = 199;
constexpr size_t kMaxInfoText = 127;
constexpr size_t kMaxInstrumentText = 8;

// Base record, usable on its own in a plain CFormat. Its status-returning methods give kOk on
// success.
class FormatStringRecord {
public:
    // Has to be virtual because CFormat owns derived records through a pointer to this base.
    virtual ~FormatStringRecord() = default;

    unsigned SetKey(const FormatStringKey& key) {
        m_key = key;
        return kOk;
    }
    const FormatStringKey& GetKey() const { return m_key; }
    uint8_t GetBlockType() const { return m_key.block_type; }

    // Texts beyond the field are cut to its capacity; the readers refuse them before.
    void SetText(WStringView text) { m_text = WString(text.substr(0, kMaxFormatText)); }
    const WString& GetText() const { return m_text; }
    // An empty text makes the record invisible to FindFormatString and FindNext, even though it
    // still counts in GetCount.
    bool HasText() const { return !m_text.empty(); }

    // Adding may move the vector's storage, so pointers obtained from GetVariable must not be kept
    // across this call.
    unsigned AddVariable(const FormatVariable& v) {
        m_variables.push_back(v);
        return kOk;
    }
    int GetVariableCount() const { return static_cast<int>(m_variables.size()); }
    unsigned GetVariable(int index, FormatVariable** out);
    const std::vector<FormatVariable>& Variables() const { return m_variables; }

    unsigned AddApplication(uint16_t id);
    bool HasApplication(uint16_t id) const;
    int GetApplicationCount() const { return static_cast<int>(m_applications.size()); }
    uint16_t GetApplication(int index) const;

    unsigned Clear();
    // The index of the last successful GetVariable, or 0 after a request past the end.
    int GetCurrentVariableIndex() const { return m_current; }

private:
    FormatStringKey m_key;
    std::vector<FormatVariable> m_variables;
    // An empty list is a state of its own, matched by application 0.
    std::vector<uint16_t> m_applications;
    WString m_text;
    int32_t m_current = 0;
};

// The position in the array is the meaning of the text, and the accessors of PoolStringRecord use
// the same numbers 0 to 4.
struct PoolStringInfo {
    std::array<WString, 5> texts;  // name, about, author, date created, template name
    bool operator==(const PoolStringInfo&) const = default;
};

// Adds an item code and descriptive texts to a format string. The code starts at 0, so
// FindByItemCode with 0 returns the first record whose code was never set.
class PoolStringRecord : public FormatStringRecord {
public:
    void SetItemCode(uint32_t code) { m_itemCode = code; }
    uint32_t GetItemCode() const { return m_itemCode; }

    unsigned SetInfo(const PoolStringInfo& info);
    unsigned GetInfo(PoolStringInfo& info) const {
        info = m_info;
        return kOk;
    }
    const WString& GetName() const { return m_info.texts[0]; }
    void SetName(WStringView t) { SetInfoText(0, t); }
    void SetAbout(WStringView t) { SetInfoText(1, t); }
    void SetAuthor(WStringView t) { SetInfoText(2, t); }
    void SetDateCreated(WStringView t) { SetInfoText(3, t); }
    void SetTemplateName(WStringView t) { SetInfoText(4, t); }
    const WString& GetTemplateName() const { return m_info.texts[4]; }

private:
    // The index is not checked and must be 0 to 4. Longer texts keep their first 127 characters.
    void SetInfoText(int i, WStringView t) { m_info.texts[i] = WString(t.substr(0, kMaxInfoText)); }
    uint32_t m_itemCode = 0;
    PoolStringInfo m_info;
};

// Owns its records and the state of one running search. Records are added at the end and not
// removed singly, so an index stays valid for the life of the format.
class CFormat {
public:
    CFormat() = default;
    virtual ~CFormat() = default;
    // Copying is ruled out because the records have a single owner, and because the parser in
    // CFormatEx keeps the address of its format. This also suppresses moving.
    CFormat(const CFormat&) = delete;
    CFormat& operator=(const CFormat&) = delete;

    // Passing 0 selects the standard 27 slots.
    virtual unsigned Init() { return Reserve(0); }
    virtual unsigned NewFormatString(FormatStringRecord** out, const FormatStringKey& key);
    virtual unsigned FindSoftwareString(FormatStringRecord** out, int16_t application);
    virtual unsigned FindBlockHeader(FormatStringRecord** out, uint8_t block_type);
    virtual unsigned FindFileHeader(FormatStringRecord** out);
    virtual unsigned FindFileFooter(FormatStringRecord** out);

    // Prepares an empty table of n slots (27 when n is 0). The table must hold no strings yet;
    // on a table that does, the strings are kept and only the slot count changes (never below
    // the strings held).
    unsigned Reserve(int n);
    // m_count is the last used index, so an empty table has -1 and a count of 0.
    int GetCount() const { return m_count + 1; }
    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
    FormatStringRecord* GetAt(int index) const;

    // application < 0: no application filter.
    unsigned FindFormatString(FormatStringRecord** out, const FormatStringKey& key,
                              int16_t application);
    unsigned FindNext(FormatStringRecord** out);
    // application 65535: any.
    int CountFormatStrings(const FormatStringKey& key, uint16_t application);

    unsigned SetName(const char16_t* text);
    // A view need not end in a null character, so a terminated copy is made that lives until the
    // call returns. The name therefore ends at the first null character inside the view.
    unsigned SetName(WStringView text) { return SetName(WString(text).c_str()); }
    const WString& GetName() const { return m_name; }

    unsigned SetUnitChar(int unit_type, char c);
    char GetUnitChar(int unit_type) const;
    unsigned SetScale(int unit_type, double value);
    double GetScale(int unit_type) const;
    unsigned SetDefaultValue(int data_type, WStringView text);
    const WString& GetDefaultValue(int data_type) const;

    // Bit 1 is set once an output string was added and bit 2 for an input string, so 3 means both.
    // Clearing a record does not take its bit back.
    uint8_t GetPresence() const { return m_presence; }

protected:
    // Lets a derived format choose the record type while the base version of NewFormatString does
    // the storing.
    virtual std::unique_ptr<FormatStringRecord> CreateRecord() {
        return std::make_unique<FormatStringRecord>();
    }

private:
    // Unit characters and scales: linear, angular, temperature, pressure.
    char m_unitLinear = 'M', m_unitAngular = 'R', m_unitTemperature = 'C', m_unitPressure = 'T';
    // Linear comes first here, but unit type 1 is angular and 2 linear; SetScale and GetScale do
    // the mapping.
    double m_scaleLinear = 1.0, m_scaleAngular = 1.0, m_scaleTemperature = 1.0,
           m_scalePressure = 1.0;
    WString m_defaultFloat = u"0000000000000000";
    WString m_defaultInteger = u"0000000000000000";
    WString m_defaultText = u"0000000000000000";
    // Where FindNext resumes; -1 means that no search is open.
    int m_nextIndex = -1;
    FormatStringKey m_searchKey;
    // Records are held by pointer so that their addresses survive a resize.
    std::vector<std::unique_ptr<FormatStringRecord>> m_slots;
    int m_count = -1;
    WString m_name;
    uint8_t m_presence = 0;
};

// The initial values stand for any field that is not set.
struct FormatFileHeader {
    WString file_type = u"@t:FRT";
    WString instrument = u"Unknown";
    WString version = u"Unknown";
    WString author = u"Unknown";
    WString company = u"Unknown";
    WString date_created = u"Unknown";
    WString about = u"Unknown";
    WString format_type = u"Unknown";
    bool operator==(const FormatFileHeader&) const = default;
};

// Needed because the parser points to the format while the format contains a parser.
class CFormatEx;

// Parse state of the ".frt" reader; bound to its format for life.
class FrtLineParser {
public:
    // Runs while the format is still under construction, so it may store the pointer but must not
    // use it.
    explicit FrtLineParser(CFormatEx* format) : m_format(format), m_bound(format != nullptr) {}

    unsigned CheckHeaderLine(const WString* line);
    unsigned CheckInstrumentLine(const WString* line);
    unsigned ParseLine(const WString* line);
    unsigned CheckComplete() const;

    // The sum of both counters, which GetLineNumber passes on to callers of the format.
    uint32_t LineNumber() const { return m_uncounted + m_counted; }
    uint8_t Form() const { return m_form; }

private:
    unsigned ParseFrtLine(WStringView line);
    unsigned ParseLetterLine(WStringView line);
    bool TakeItem(uint16_t bit);

    CFormatEx* m_format;
    uint32_t m_uncounted = 0;
    uint32_t m_counted = 0;
    bool m_bound;
    bool m_headerSeen = false;
    bool m_instrumentAccepted = false;
    uint16_t m_items = 0;
    uint8_t m_form = 1;
};

// A format with file header and ".frt" reading and writing. Its strings carry pool information as
// well.
class CFormatEx : public CFormat {
public:
    CFormatEx() : m_parser(this) {}
    // Seeds units (angular, linear, temperature, pressure) and scales in that order.
    CFormatEx(const std::array<char, 4>& units, const std::array<double, 4>& scales);

    unsigned NewFormatString(FormatStringRecord** out, const FormatStringKey& key) override;

    const FormatFileHeader& GetHeader() const { return m_header; }
    unsigned SetHeader(const FormatFileHeader& header);
    const WString& GetFileType() const { return m_header.file_type; }
    const WString& GetInstrument() const { return m_header.instrument; }
    const WString& GetVersion() const { return m_header.version; }
    const WString& GetAuthor() const { return m_header.author; }
    const WString& GetCompany() const { return m_header.company; }
    const WString& GetDateCreated() const { return m_header.date_created; }
    const WString& GetAbout() const { return m_header.about; }
    const WString& GetFormatType() const { return m_header.format_type; }
    // The setters return the stored text, so a caller can see what was cut: SetVersion with
    // "12345678" returns "1234567".
    const WString& SetFileType(WStringView t) { return Set(m_header.file_type, t, 8); }
    const WString& SetInstrument(WStringView t) {
        return Set(m_header.instrument, t, kMaxInstrumentText);
    }
    const WString& SetVersion(WStringView t) { return Set(m_header.version, t, 7); }
    const WString& SetAuthor(WStringView t) { return Set(m_header.author, t, kMaxNameText); }
    const WString& SetCompany(WStringView t) { return Set(m_header.company, t, kMaxNameText); }
    const WString& SetDateCreated(WStringView t) {
        return Set(m_header.date_created, t, kMaxNameText);
    }
    const WString& SetAbout(WStringView t) { return Set(m_header.about, t, kMaxNameText); }
    const WString& SetFormatType(WStringView t) {
        return Set(m_header.format_type, t, kMaxNameText);
    }

    unsigned FindByItemCode(PoolStringRecord** out, uint32_t code);
    // The cast is unchecked and holds only while CreateRecord makes nothing but PoolStringRecord
    // objects. A null from GetAt stays null.
    PoolStringRecord* GetPoolAt(int index) const {
        return static_cast<PoolStringRecord*>(GetAt(index));
    }

    // The ".frt" file (frt_file.cpp).
    unsigned ReadHeader(const char* path, bool frt_only);
    unsigned Read(const char* path);
    unsigned Save(const char* path, int variant);
    // The same on bytes in memory, for callers that already hold the file.
    unsigned ReadHeaderBytes(std::string_view bytes, bool frt_only);
    unsigned ReadBytes(std::string_view bytes);
    unsigned Write(int variant, std::string& bytes) const;

    uint32_t GetLineNumber() const { return m_parser.LineNumber(); }
    bool IsHeaderRead() const { return m_headerRead; }

protected:
    // Must keep returning a PoolStringRecord or a class derived from it, because GetPoolAt relies
    // on it.
    std::unique_ptr<FormatStringRecord> CreateRecord() override {
        return std::make_unique<PoolStringRecord>();
    }

private:
    friend class FrtLineParser;
    static const WString& Set(WString& field, WStringView t, size_t cap) {
        // The copy is complete before the assignment, so the view may refer to the field itself.
        field = WString(t.substr(0, cap));
        return field;
    }
    unsigned ReadHeaderLines(const std::vector<WString>& lines, size_t& next, bool frt_only);

    // Declared ahead of m_header and so constructed before it, which is another reason for the
    // parser's constructor not to read the format.
    FrtLineParser m_parser;
    FormatFileHeader m_header;
    bool m_headerRead = false;
};

}  // namespace rosmet
