// Where the shared settings file lies: below the folders the registry names.
#include <string>

#include "platform/registry.h"
#include "settings/af_ini.h"

namespace {

std::string KeyPath(const char* last) {
    return std::string(CAfIni::m_szRegKeySoftware) + "\\" + CAfIni::m_szRegKeyCompany + "\\" + last;
}

}  // namespace

const char* CAfIni::GetNorvastrelPath() {
    static std::string buffer;
    const platform::RegistryKey key(platform::RegRoot::LocalMachine, KeyPath(m_szRegKeyShared));
    if (!key.Exists()) return nullptr;
    const auto value = key.GetString(m_szRegValueSharedPath);
    if (!value) return nullptr;
    // The last path component goes; a value without a folder separator stays whole.
    const size_t cut = value->rfind('/');
    buffer = cut == std::string::npos ? *value : value->substr(0, cut);
    return buffer.c_str();
}

const char* CAfIni::GetApplicationPath() {
    static std::string buffer;
    if (!GetNorvastrelPath()) return nullptr;
    const platform::RegistryKey key(platform::RegRoot::LocalMachine, KeyPath(m_szSectionTandrel));
    if (!key.Exists()) return nullptr;
    const auto value = key.GetString(m_szRegValueApplicationPath);
    if (!value || value->empty()) return nullptr;
    buffer = *value + m_szApplSubFolderGlobal;
    return buffer.c_str();
}
