#pragma once
// Loads classes of the run-time class system from plug-in libraries named at run time. A
// plug-in "X.DLL" (any case of the ending, or "X" alone) is the file "X.so" in the folder of
// the module that holds this loader (beside the Merrow library); no other folder is searched,
// and a name with a folder part, "..", a backslash or a control character is refused. A
// plug-in must export SuiteRuntimeClassAbi equal to SUITE_RUNTIME_CLASS_ABI; one that does not
// is unloaded again at once.
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime_class.h"
#include "project_db/engine/export.h"

// The plug-in libraries loaded so far, in load order, one handle each; all of them are
// unloaded, first to last, when the list goes.
class CPlugInModules {
public:
    CPlugInModules() = default;
    ~CPlugInModules();
    CPlugInModules(const CPlugInModules&) = delete;
    CPlugInModules& operator=(const CPlugInModules&) = delete;

    // Loads the plug-in at `path` (or takes the handle it already has) and checks its layout
    // version; nullptr when it cannot be loaded or is of another version.
    void* Load(const std::string& path);
    int GetSize() const { return int(m_handles.size()); }

private:
    std::vector<void*> m_handles;
};

// The library's one module list, alive until the library is unloaded.
CPlugInModules& PlugInModules();

// The file a plug-in name stands for, without folder: "X.so"; empty when the name is refused.
std::string PlugInFileName(std::string_view library);

// The folder plug-ins are loaded from.
std::string PlugInFolder();

// The exported run-time class record of `class_name` in the plug-in `library`, or nullptr.
// An empty or NULL text gives nullptr without loading anything; a class the plug-in does not
// export gives nullptr and the plug-in stays loaded.
MERROW_API const CRuntimeClass* LoadPlugInRuntimeClass(const char* library, const char* class_name);
// Points the library-wide loader at another folder for the rest of the process (tests load
// plug-ins of their own from there); an empty text points it back beside the library.
MERROW_API void OverridePlugInFolder(const std::string& folder);
const CRuntimeClass* LoadPlugInRuntimeClass(CPlugInModules& modules, const std::string& folder,
                                            const char* library, const char* class_name);
