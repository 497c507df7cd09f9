#pragma once
// Common base of every class read from "ROSMET.tpl" or "ROSMET.ini": typed key readers that
// collect an error text instead of failing at once, the profile key writer, comma lists, and the
// load and save protocol of the derived classes.
#include <string>

#include "format_editor/model/wtext.h"

namespace rosmet {

class CIni;
class CFormatTemplate;

class CFTBase {
public:
    CFTBase();
    explicit CFTBase(CFormatTemplate* owner);
    virtual ~CFTBase() = default;
    CFTBase(const CFTBase&) = default;
    CFTBase& operator=(const CFTBase&) = default;

    virtual bool IsValid() const { return m_strError.empty(); }
    virtual bool Load();
    virtual bool Save();
    virtual WString ReadString(CIni& ini, int fileKind, WString section, WString key,
                               WString expected, WString allowed, bool allowEmpty, int length);
    virtual int ReadInt(CIni& ini, int fileKind, WString section, WString key, bool checkRange,
                        int min, int max, bool hasAlternative, int alternative);
    virtual WString ReadDouble(CIni& ini, int fileKind, WString section, WString key);
    virtual void WriteString(WString section, WString key, WString value);
    virtual void ShowError();
    virtual WString ReadList(WString& list);
    virtual WString SplitList(WString& list);
    virtual bool ReadKeys();
    virtual bool WriteKeys();

    int GetNumber() const { return m_nNumber; }
    const WString& GetErrorText() const { return m_strError; }
    int GetFileKind() const { return m_nFileKind; }
    const std::string& GetIniFile() const { return m_strIniFile; }
    const std::string& GetTplFile() const { return m_strTplFile; }

    // A required text key (no expected text, no list, no length).
    WString ReadRequired(CIni& ini, int fileKind, const WString& section, const WString& key) {
        return ReadString(ini, fileKind, section, key, {}, {}, false, -1);
    }
    int ReadRanged(CIni& ini, int fileKind, const WString& section, const WString& key, int min,
                   int max) {
        return ReadInt(ini, fileKind, section, key, true, min, max, false, 0);
    }

protected:
    int m_nNumber = 0;
    WString m_strError;
    int m_nFileKind = 0;
    CFormatTemplate* m_pOwner = nullptr;
    std::string m_strIniFile;
    std::string m_strTplFile;
};

// One user action that writes several profile keys: while one exists, a key that cannot be
// written is not shown as the start-up's message 1010 by each object that wrote it; the last
// batch to go shows one box, 1104 with the first key that failed. The objects' results still
// tell their callers.
class ProfileWriteBatch {
public:
    ProfileWriteBatch();
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
    // Whether a key failed since this batch began.
    bool Failed() const;

private:
    size_t m_failuresBefore;
};

// The missing-integer value that readers return for an absent key.
constexpr int kMissingInt = -9999;

}  // namespace rosmet
