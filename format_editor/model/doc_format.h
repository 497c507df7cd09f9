#pragma once
// The format file as the editor's views see it: header items by their ".frt" tag, format
// strings by their tree item code as three texts, the preview, and new, load and save with
// their messages.
#include <memory>
#include <string>

#include "format_editor/model/format.h"
#include "format_editor/model/ps_engine.h"

namespace rosmet {

class CFormatTemplate;
class CROSMETProfDefault;

class CDocFormat {
public:
    // The engine previews this format; it forgets the format when the object goes.
    explicit CDocFormat(CPSEngineWin32& engine = g_engine);
    ~CDocFormat();
    CDocFormat(const CDocFormat&) = delete;
    CDocFormat& operator=(const CDocFormat&) = delete;

    void SetTemplate(CFormatTemplate* t) { m_pTemplate = t; }
    CFormatTemplate* GetTemplate() const { return m_pTemplate; }
    CFormatEx& GetFormat() { return *m_pFormat; }

    bool SetFileHeader(WStringView tag, WStringView value);
    bool GetFileHeader(WStringView tag, WString& value);
    bool NewFormat();
    bool ReadTemplateName(const std::string& path, WString& name);
    bool LoadFormat(const std::string& path);
    bool SaveFormat(const std::string& path);
    bool GetFormatString(uint32_t code, WString& text, WString& variables, WString& applications,
                         PoolStringRecord* record = nullptr);
    void SetFormatString(uint32_t code, WStringView text, WStringView variables,
                         WStringView applications, PoolStringRecord* record = nullptr);
    void PreviewFormatString(WString& result, WStringView text, WStringView variables);
    void AssignItemCode(PoolStringRecord* record);
    static bool IsSoftwareCode(uint32_t code, int& application);

private:
    void AddVariables(FormatStringRecord* record, WStringView variables);

    CFormatTemplate* m_pTemplate = nullptr;
    CROSMETProfDefault* m_pProfDefault = nullptr;
    std::unique_ptr<CFormatEx> m_pFormat;
    CPSEngineWin32& m_engine;
    std::unique_ptr<char16_t[]> m_preview;
    std::unique_ptr<PoolStringRecord> m_scratch;
};

// A message box of the views and the document data: "Active" is written around it.
void ShowDocumentMessage(unsigned id, WString text, bool is_error);

}  // namespace rosmet
