#pragma once
// The print and scan engine of the output preview, with its own printf dialect, and the value
// adaptors that supply sample values for variables.
#include <array>
#include <cstdint>
#include <vector>

#include "format_editor/model/format.h"

namespace rosmet {

// Output buffer size of a print, in characters including the terminator.
constexpr size_t kPrintBufferSize = 10000;

class CAdaptor {
public:
    virtual ~CAdaptor() = default;
    virtual int GetValue(uint16_t code, const void** value, int type) = 0;
    virtual int SetValue(uint16_t code, const void* value) = 0;
    unsigned SetFormat(CFormat* format);
    CFormat* GetFormat() const { return m_pFormat; }
    void ForgetFormat() { m_pFormat = nullptr; }

protected:
    CFormat* m_pFormat = nullptr;
};

class CAdaptorEx : public CAdaptor {
public:
    // Result 1: *value points at a value of `type` (1-7 integers of their width, 8 and 9
    // double, 10 float, 11 a terminated wide string, 12 one wide character). Result 3: none.
    virtual int GetVarValue(FormatVariable* entry, const void** value, int type) = 0;
    virtual int SetVarValue(FormatVariable* entry, const void* value) = 0;
};

// Sample values from the template's variable pool. Every answer points into the adaptor's own
// slots and stays valid until the next call.
class CAdaptorROSMET : public CAdaptorEx {
public:
    int GetValue(uint16_t code, const void** value, int type) override;
    int SetValue(uint16_t, const void*) override { return 1; }
    int GetVarValue(FormatVariable* entry, const void** value, int type) override;
    int SetVarValue(FormatVariable*, const void*) override { return 1; }

private:
    int Supply(int code, bool scaled, int unit_type, const void** value, int type);
    union {
        double d;
        float f;
        int32_t i32;
        uint32_t u32;
        int16_t i16;
        uint16_t u16;
    } m_value{};
    std::array<char16_t, 2048> m_text{};
};

class CPrintfImpl {
public:
    explicit CPrintfImpl(CAdaptorEx& adaptor) : m_adaptor(adaptor) {}
    virtual ~CPrintfImpl() = default;
    virtual int SetFormat(CFormat* format);
    virtual int Print(FormatStringRecord* record, char16_t* out);
    // The same into a buffer of `capacity` characters (terminator included).
    int Print(FormatStringRecord* record, char16_t* out, size_t capacity);
    CFormat* GetFormat() const { return m_pFormat; }
    void ForgetFormat() { m_pFormat = nullptr; }

private:
    CAdaptorEx& m_adaptor;
    CFormat* m_pFormat = nullptr;
};

struct ScanState {
    uint16_t flags = 0;
    uint8_t automaton = 0;
    uint16_t conversion = 0;
    std::array<char16_t, 2048> ring{};
    const char16_t* format_pos = nullptr;
    uint16_t mark = 0;
    uint16_t fill = 0;
    uint16_t position = 0;
    CFormat* format = nullptr;
    FormatStringRecord* record = nullptr;
    uint8_t block_type = 0;
    uint16_t variable = 0;
    // Work of the string being matched: the fields it took, delivered only once it matched.
    int field_width = 0;
    int pending_count = 0;
    int result = 0;
};

class CPSEngine {
public:
    virtual ~CPSEngine() = default;
    virtual int SetFormat(CFormat* format) = 0;
    virtual int Print(FormatStringRecord* record, char16_t* out) = 0;
    virtual int BeginScan(CFormat* format, uint8_t block_type) = 0;
    virtual int Scan(const char16_t* text) = 0;
    virtual bool IsScanDone() = 0;
};

class CPSEngineWin32 : public CPSEngine {
public:
    explicit CPSEngineWin32(CAdaptorEx& adaptor) : m_print(adaptor), m_adaptor(adaptor) {}
    int SetFormat(CFormat* format) override;
    int Print(FormatStringRecord* record, char16_t* out) override {
        return m_print.Print(record, out);
    }
    int Print(FormatStringRecord* record, char16_t* out, size_t capacity) {
        return m_print.Print(record, out, capacity);
    }
    int BeginScan(CFormat* format, uint8_t block_type) override;
    int Scan(const char16_t* text) override;
    bool IsScanDone() override;
    CFormat* GetFormat() const { return m_print.GetFormat(); }
    // Forgets a format that is about to be destroyed, so no print ever reaches it.
    void ForgetFormat(const CFormat* format);

private:
    int Append(const char16_t* text);
    int MatchString();
    int MatchField(char16_t type);
    char16_t Read();
    void StepBack();
    int Outcome() const;
    void Deliver();

    CPrintfImpl m_print;
    CAdaptorEx& m_adaptor;
    ScanState m_scan;
    struct Pending {
        FormatVariable* entry;
        int kind;  // 0 integer, 1 double, 2 float, 3 text
        int32_t i;
        double d;
        float f;
        std::array<char16_t, 200> text;
    };
    std::vector<Pending> m_pending;
};

// Formats |value| in the engine's dialect (digits, point, exponent; no sign) into `out` of
// `capacity` characters; false when it does not fit.
bool FormatFloat(double value, char16_t* out, size_t capacity, char letter, int precision,
                 bool capitals, bool strip_zeros, bool alternate, bool truncate);

extern CAdaptorROSMET g_adaptor;
extern CPSEngineWin32 g_engine;

}  // namespace rosmet
