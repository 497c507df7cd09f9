/*
 * Tests turning a library name into a file in the plug-in folder, loading it and fetching a class
 * record from it. A CPlugInModules list keeps what was loaded, once per plug-in, and unloads it
 * when destroyed, so records and objects are used only while their list lives. IsLoaded asks the
 * dynamic linker what is really in memory. The test of the library-wide list comes last because
 * its plug-in stays loaded, which would upset the earlier checks.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/plugin_loader.h"

namespace {

// The test plug-ins are built beside the test program, which holds the loader here.
std::string PlugIn(const char* name) {
    return platform::JoinPath(PlugInFolder(), name);
}

bool IsLoaded(const std::string& path) {
    // RTLD_NOLOAD gives a handle only if the library is already loaded, but that handle adds a
    // reference; without the dlclose the query itself would keep it in memory.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

}  // namespace

TEST(PlugInLoader, FileNameOfAPlugIn) {
    struct Case {
        const char* library;
        const char* file;
    };
    // An empty file name stands for a refusal: another extension, a folder separator of either
    // kind, "..", a control character or no stem. One trailing ".dll" in any case is dropped, so
    // "My.Pages.dll" keeps its first dot.
    const Case cases[] = {
        {"Pages.DLL", "Pages.so"},
        {"Pages.dll", "Pages.so"},
        {"Pages.Dll", "Pages.so"},
        {"Pages", "Pages.so"},
        {"My.Pages.dll", "My.Pages.so"},
        {"Pages.so", ""},
        {"Pages.txt", ""},
        {".dll", ""},
        {"../Pages.dll", ""},
        {"sub/Pages.dll", ""},
        {"/lib/Pages.dll", ""},
        {"..", ""},
        {"a..b.dll", ""},
        {"sub\\Pages.dll", ""},
        {"Pa\nges.dll", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PlugInFileName(c.library), c.file) << c.library;
}

TEST(PlugInLoader, LoadsTheClassRecordOfAPlugInOfItsVersion) {
    EXPECT_EQ(PlugInFolder(), platform::ProgramDir());
    CPlugInModules modules;
    const std::string folder = PlugInFolder();
    const CRuntimeClass* sub =
        LoadPlugInRuntimeClass(modules, folder, "TestPages.DLL", "CTestSubPage");
    ASSERT_NE(sub, nullptr);
    EXPECT_STREQ(sub->m_lpszClassName, "CTestSubPage");
    const CRuntimeClass* page = LoadPlugInRuntimeClass(modules, folder, "testpages", "CTestPage");
    EXPECT_EQ(page, nullptr);  // the stem keeps its case: "testpages.so" is no file
    page = LoadPlugInRuntimeClass(modules, folder, "TestPages.dll", "CTestPage");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(sub->IsDerivedFrom(page));
    EXPECT_FALSE(page->IsDerivedFrom(sub));
    // The derived class adds a 100-byte array.
    EXPECT_GT(sub->m_nObjectSize, page->m_nObjectSize);

    CObject* object = sub->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRuntimeClass(), sub);
    EXPECT_TRUE(object->IsKindOf(page));
    // Deleted while modules still lives, since the destructor's code is in the plug-in.
    delete object;

    // Loaded twice, kept once; the list unloads it when it goes.
    EXPECT_EQ(modules.GetSize(), 1);
    EXPECT_TRUE(IsLoaded(PlugIn("TestPages.so")));
}

TEST(PlugInLoader, UnloadsEveryPlugInWithTheList) {
    {
        CPlugInModules modules;
        ASSERT_NE(LoadPlugInRuntimeClass(modules, PlugInFolder(), "TestPages.dll", "CTestPage"),
                  nullptr);
        // dlopen counts its calls, so a second load must be balanced too or the library would
        // outlive the list.
        ASSERT_NE(LoadPlugInRuntimeClass(modules, PlugInFolder(), "TestPages.dll", "CTestPage"),
                  nullptr);
        EXPECT_EQ(modules.GetSize(), 1);
    }
    EXPECT_FALSE(IsLoaded(PlugIn("TestPages.so")));
}

TEST(PlugInLoader, UnknownClassGivesNullAndThePlugInStays) {
    CPlugInModules modules;
    EXPECT_EQ(LoadPlugInRuntimeClass(modules, PlugInFolder(), "TestPages.dll", "CMissingPage"),
              nullptr);
    EXPECT_EQ(modules.GetSize(), 1);
    EXPECT_TRUE(IsLoaded(PlugIn("TestPages.so")));
}

TEST(PlugInLoader, RefusesWithoutLoading) {
    CPlugInModules modules;
    const std::string folder = PlugInFolder();
    const std::string full_path = folder + "/TestPages.dll";
    struct Case {
        const char* library;
        const char* class_name;
    };
    // dlsym on a library also searches those it links, so LinkedPages.dll is refused only if the
    // loader checks where the symbols are defined.
    const Case cases[] = {
        {"TestPages.dll", ""},
        {"TestPages.dll", nullptr},
        {"", "CTestPage"},
        {nullptr, "CTestPage"},
        {"../tests/TestPages.dll", "CTestPage"},  // the same file, reached through a folder
        {full_path.c_str(), "CTestPage"},
        {"TestPages.dll", "CTest Page"},
        {"TestPages.dll", "CTestPage@x"},
        {"OtherPages.dll", "CTestPage"},   // another layout version
        {"BarePages.dll", "CTestPage"},    // no version at all
        {"LinkedPages.dll", "CTestPage"},  // version and record only in a library it links
        {"Missing.dll", "CTestPage"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadPlugInRuntimeClass(modules, folder, c.library, c.class_name), nullptr)
            << (c.library ? c.library : "NULL") << " " << (c.class_name ? c.class_name : "NULL");
    EXPECT_EQ(modules.GetSize(), 0);
    // A size of 0 would not reveal a library opened for a look and left open, so the linker is
    // asked as well.
    EXPECT_FALSE(IsLoaded(PlugIn("TestPages.so")));
    EXPECT_FALSE(IsLoaded(PlugIn("OtherPages.so")));
    EXPECT_FALSE(IsLoaded(PlugIn("BarePages.so")));
    EXPECT_FALSE(IsLoaded(PlugIn("LinkedPages.so")));
}

TEST(PlugInLoader, LooksOnlyInItsFolder) {
    platform::testing::ScopedTempDir dir;
    // Declared after dir, so the copied plug-in is unloaded before its folder is removed.
    CPlugInModules modules;
    EXPECT_EQ(LoadPlugInRuntimeClass(modules, dir.path(), "TestPages.dll", "CTestPage"), nullptr);
    std::filesystem::copy_file(PlugIn("TestPages.so"), dir.File("Copied.so"));
    const CRuntimeClass* page =
        LoadPlugInRuntimeClass(modules, dir.path(), "Copied.dll", "CTestPage");
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->m_lpszClassName, "CTestPage");
}

TEST(PlugInLoader, LibraryWideListAndFolder) {
    EXPECT_EQ(LoadPlugInRuntimeClass(nullptr, "CTestPage"), nullptr);
    EXPECT_NE(LoadPlugInRuntimeClass("TestPages.DLL", "CTestPage"), nullptr);
    EXPECT_EQ(PlugInModules().GetSize(), 1);
}
