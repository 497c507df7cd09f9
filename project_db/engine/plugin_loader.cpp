/*
 * Turns a library name and a class name into a run-time class record exported by a plug-in. Both
 * names are checked before a path is built from them. The module list then opens the file, checks
 * its layout version and keeps the handle, and the symbol made of "RuntimeClass_" and the class
 * name is looked up in that library alone. A returned record lies inside the plug-in, so it is
 * valid only while the module list that loaded it lives.
 */
#include "project_db/engine/plugin_loader.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/paths.h"

namespace {

// The name becomes part of a symbol, so only ASCII letters, digits and underscores pass, whatever
// the locale, and a digit may not come first.
bool IsIdentifier(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

bool EndsWithDll(std::string_view name) {
    // With fewer than four characters, size() - 4 below would wrap around.
    if (name.size() < 4) return false;
    const std::string_view tail = name.substr(name.size() - 4);
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return tail[0] == '.' && lower(tail[1]) == 'd' && lower(tail[2]) == 'l' &&
           lower(tail[3]) == 'l';
}

// The address of `name` when the plug-in itself defines it. dlsym also searches the libraries
// the plug-in depends on, which would let it pass off their records as its own.
void* OwnSymbol(void* handle, const char* name) {
    void* address = ::dlsym(handle, name);
    link_map* map = nullptr;
    Dl_info info{};
    if (address == nullptr || ::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        ::dladdr(address, &info) == 0 || info.dli_fname == nullptr || map->l_name == nullptr)
        return nullptr;
    // One name is the file that contains the address, the other the file the handle stands for;
    // they differ when dlsym found the symbol in a dependency.
    return std::strcmp(info.dli_fname, map->l_name) == 0 ? address : nullptr;
}

}  // namespace

CPlugInModules::~CPlugInModules() {
    for (void* handle : m_handles) ::dlclose(handle);
}

void* CPlugInModules::Load(const std::string& path) {
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the plug-in's symbols from serving libraries loaded later.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    const auto* abi = static_cast<const int32_t*>(OwnSymbol(handle, "SuiteRuntimeClassAbi"));
    const bool known = std::find(m_handles.begin(), m_handles.end(), handle) != m_handles.end();
    // The close drops just the reference this call took, so a library already in the list stays
    // loaded.
    if (!abi || *abi != SUITE_RUNTIME_CLASS_ABI) {
        ::dlclose(handle);
        return nullptr;
    }
    // A library loaded again gives the same handle with one more reference: keep one.
    if (known)
        ::dlclose(handle);
    else
        m_handles.push_back(handle);
    return handle;
}

CPlugInModules& PlugInModules() {
    static CPlugInModules modules;
    return modules;
}

std::string PlugInFileName(std::string_view library) {
    // "Tools.Dll" and "Tools" both end as "Tools.so", while "Tools.ocx" gives an empty string.
    std::string_view stem = library;
    if (EndsWithDll(stem))
        stem.remove_suffix(4);
    else if (stem.find('.') != std::string_view::npos)
        return {};  // an ending other than ".DLL" names no plug-in
    if (!platform::IsSafeFileName(stem) || stem.find('\\') != std::string_view::npos ||
        stem.find("..") != std::string_view::npos)
        return {};
    return std::string(stem) + ".so";
}

std::string PlugInFolder() {
    Dl_info info{};
    // Only an absolute name gives a folder that does not depend on the working directory.
    if (::dladdr(reinterpret_cast<void*>(&PlugInFolder), &info) && info.dli_fname &&
        info.dli_fname[0] == '/')
        return platform::DirName(info.dli_fname);
    return platform::ProgramDir();  // linked into the program itself
}

const CRuntimeClass* LoadPlugInRuntimeClass(CPlugInModules& modules, const std::string& folder,
                                            const char* library, const char* class_name) {
    if (!library || !*library || !class_name || !IsIdentifier(class_name)) return nullptr;
    const std::string file = PlugInFileName(library);
    if (file.empty() || folder.empty()) return nullptr;
    void* handle = modules.Load(platform::JoinPath(folder, file));
    if (!handle) return nullptr;
    const std::string symbol = std::string("RuntimeClass_") + class_name;
    return static_cast<const CRuntimeClass*>(OwnSymbol(handle, symbol.c_str()));
}

namespace {

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

}  // namespace

void OverridePlugInFolder(const std::string& folder) {
    FolderOverride() = folder;
}

const CRuntimeClass* LoadPlugInRuntimeClass(const char* library, const char* class_name) {
    const std::string& folder = FolderOverride();
    return LoadPlugInRuntimeClass(PlugInModules(), folder.empty() ? PlugInFolder() : folder,
                                  library, class_name);
}
