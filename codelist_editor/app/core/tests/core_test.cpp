// The context menus' entries after their rules, the databases' start with its "Active" values,
// and the folder of a chosen file.
#include <gtest/gtest.h>

#include "codelist_editor/app/core/command_states.h"
#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/core/list_menus.h"
#include "codelist_editor/app/core/startup.h"
#include "codelist_editor/app/core/tree_menus.h"
#include "hosting/active_flags.h"
#include "outside/database_tasks/database_task.h"
#include "project_db/engine/proj_db.h"

namespace kelmo {
namespace {

using Ids = std::vector<unsigned>;

// One row: the menu to load, whether attribute names may be edited, and the command ids that must
// remain, in menu order with sub-menu entries in place.
struct MenuCase {
    int menu;
    bool attr_name_edit_on;
    Ids expected;
};

// The document always sets the single-code-list flag.
TEST(TreeMenus, EntriesLeftForTheSingleCodeList) {
    // The expected ids are written as numbers, so a changed constant shows up here. Without name
    // editing the code menu loses only 41040, which sits in its sub-menu, while the attribute menu
    // shrinks to 41042.
    const MenuCase cases[] = {
        {IDR_ATTRIBUTE_MENU, true, {41040, 41020, 41044, 41042}},
        {IDR_ATTRIBUTE_MENU, false, {41042}},
        {IDR_LAYER_MENU, true, {41000, 41046, 41023, 41001, 41004}},
        {IDR_CODE_MENU, true, {41046, 41040, 41022, 41047, 41048}},
        {IDR_CODE_MENU, false, {41046, 41022, 41047, 41048}},
        {IDR_CODELIST_LAYER_MENU, true, {41000, 41012}},
        {IDR_CODELIST_MENU, true, {41046, 41012}},
        {IDR_EMPTY_LAYER_MENU, true, {33042}},
        {IDR_EMPTY_MENU, true, {}},
    };
    for (const MenuCase& c : cases) {
        MenuResource menu = LoadTreeMenu(c.menu);
        // The flag is on for every row, yet the attribute, layer and code menus pass this call
        // unchanged, so whatever they lose comes from the name rule below.
        PrepareContextMenu(menu, true);
        if (!c.attr_name_edit_on) RemoveAttributeNameEntries(menu);
        EXPECT_EQ(MenuCommands(menu), c.expected) << "menu " << c.menu;
    }
}

TEST(TreeMenus, AttributeMenuWithoutNameEditingHasNoLeadingSeparator) {
    MenuResource menu = LoadTreeMenu(IDR_ATTRIBUTE_MENU);
    RemoveAttributeNameEntries(menu);
    // MenuCommands skips separators and could not show one left behind, so the test counts the
    // entries themselves.
    ASSERT_EQ(menu.entries.size(), 1u);
    EXPECT_STREQ(menu.entries[0].text, "Properties...");
}

TEST(TreeMenus, WithoutTheFlagNothingGoes) {
    MenuResource menu = LoadTreeMenu(IDR_CODELIST_MENU);
    PrepareContextMenu(menu, false);
    // 41008 and 41046 come first because they are nested in the sub-menu at the top; the other
    // three are top-level commands.
    EXPECT_EQ(MenuCommands(menu), (Ids{41008, 41046, 41024, 41009, 41012}));
    // The code-list menu's sub-menu still stands, without its first entry once prepared.
    PrepareContextMenu(menu, true);
    ASSERT_TRUE(IsSubMenu(menu.entries[0]));
    EXPECT_STREQ(menu.entries[0].text, "(&N)New file");
    EXPECT_EQ(menu.entries[0].entries.size(), 1u);
}

// Entries go by command at any depth, or the first of the pop-up; a menu of an unknown id has
// none to show.
TEST(TreeMenus, EntriesGoByCommandOrPosition) {
    std::vector<MenuEntry> entries = {{41000, "&New layer"},
                                      {platform::ui::kSeparator},
                                      {platform::ui::kPopup, "more", {{41001, "&Delete"}}},
                                      {41004, "&Properties"}};
    // 41001 exists only inside the pop-up, so finding it takes the recursive search.
    EXPECT_TRUE(RemoveCommand(entries, 41001)) << "inside the sub-menu";
    EXPECT_TRUE(entries[2].entries.empty());
    EXPECT_TRUE(RemoveCommand(entries, 41004));
    // The only 41004 went with the call before, so this one searches the whole tree and reports a
    // miss.
    EXPECT_FALSE(RemoveCommand(entries, 41004));
    EXPECT_TRUE(RemoveFirst(entries));
    // Of the four entries 41004 and 41000 are gone. The separator and the emptied pop-up remain,
    // since removing a nested command does not remove its parent.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(IsSeparator(entries[0]));
    EXPECT_TRUE(LoadTreeMenu(4242).entries.empty());
    EXPECT_TRUE(LoadListMenu(4242).entries.empty());
    std::vector<MenuEntry> none;
    // Erasing the first element of an empty vector is undefined behaviour, so RemoveFirst has to
    // test for it and answer false.
    EXPECT_FALSE(RemoveFirst(none));
}

TEST(TreeMenus, MenuByItemType) {
    // The third argument decides only for the empty area and the second only for a code list; for
    // the remaining item types the result depends on the type alone.
    EXPECT_EQ(ContextMenuFor(kItemNone, true, true), IDR_EMPTY_LAYER_MENU);
    EXPECT_EQ(ContextMenuFor(kItemNone, true, false), IDR_EMPTY_MENU);
    EXPECT_EQ(ContextMenuFor(kItemCodelist, true, true), IDR_CODELIST_LAYER_MENU);
    EXPECT_EQ(ContextMenuFor(kItemCodelist, false, true), IDR_CODELIST_MENU);
    EXPECT_EQ(ContextMenuFor(kItemLayer, true, true), IDR_LAYER_MENU);
    EXPECT_EQ(ContextMenuFor(kItemLayerCode, true, true), IDR_CODE_MENU);
    EXPECT_EQ(ContextMenuFor(kItemCode, false, true), IDR_CODE_MENU);
    EXPECT_EQ(ContextMenuFor(kItemLayerAttribute, true, true), IDR_ATTRIBUTE_MENU);
    EXPECT_EQ(ContextMenuFor(kItemAttribute, false, true), IDR_ATTRIBUTE_MENU);
}

// The file commands' states in the tree and in a list view, which differ for Save of a list
// never saved, for Print, and without an object manager.
TEST(FileCommands, EnabledByPane) {
    using P = FilePane;
    const CodelistState none{};
    const CodelistState fresh{true, true, true, false, true};    // new, not yet saved
    const CodelistState changed{true, true, false, true, true};  // saved, then changed
    const CodelistState saved{true, true, false, false, false};
    const CodelistState unnamed{true, false, true, false, true};
    const struct {
        int id;
        P pane;
        CodelistState state;
        // An empty optional is a third answer beside true and false. It is expected for
        // ID_APP_EXIT and for the tree rows with `none`, while the list rows with `none` expect a
        // plain false.
        std::optional<bool> enabled;
    } cases[] = {
        {ID_FILE_SAVE, P::kTree, fresh, false},        {ID_FILE_SAVE, P::kList, fresh, true},
        {ID_FILE_SAVE, P::kTree, changed, true},       {ID_FILE_SAVE, P::kList, changed, true},
        {ID_FILE_SAVE, P::kList, saved, false},        {ID_FILE_SAVE, P::kList, unnamed, false},
        {ID_FILE_SAVE_AS, P::kTree, saved, true},      {ID_FILE_SAVE_AS, P::kList, unnamed, false},
        {ID_SAVE_ALL, P::kTree, fresh, true},          {ID_SAVE_ALL, P::kList, saved, false},
        {ID_FILE_PRINT, P::kTree, saved, true},        {ID_FILE_PRINT, P::kTree, unnamed, false},
        {ID_FILE_PRINT, P::kList, saved, false},       {ID_FILE_SAVE, P::kTree, none, std::nullopt},
        {ID_FILE_PRINT, P::kTree, none, std::nullopt}, {ID_FILE_SAVE_AS, P::kList, none, false},
        {ID_FILE_PRINT, P::kList, none, false},        {ID_APP_EXIT, P::kList, fresh, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileCommandEnabled(c.id, c.pane, c.state), c.enabled)
            << c.id << (c.pane == P::kTree ? " tree" : " list");
    }
}

// Records the Active flag and the application pointer at the moment StartUp is called, then
// answers with the state given to the constructor. Recording is needed because StartDatabases has
// set the flag back to 1 by the time a test can look.
class FakeTask : public IDatabaseTask {
public:
    explicit FakeTask(int state) : state_(state) {}
    int StartUp(void* application) override {
        active_seen = GetActiveFlag();
        application_seen = application;
        return state_;
    }
    // StartDatabases sets only 1 and 2, so 99 tells a StartUp that was never called from one that
    // saw either.
    uint32_t active_seen = 99;
    void* application_seen = nullptr;

private:
    int state_;
};

TEST(ListMenus, RemovalRules) {
    struct Case {
        int menu;
        bool single;
        bool name_edit;
        std::vector<unsigned> left;
    };
    // Two menus appear twice to show the effect of the flags: the empty code-list menu keeps
    // ID_CODELIST_NEW only in the row with `single` off, and the empty attribute menu keeps
    // ID_ATTRIBUTE_NEW only in the row with `name_edit` on.
    const Case cases[] = {
        {IDR_LV_CODELIST_LAYER_MENU, true, true, {ID_GOTO_LAYERS, ID_CODELIST_PROPERTIES}},
        {IDR_LV_CODELIST_MENU, true, true, {ID_GOTO_CODES, ID_CODELIST_PROPERTIES}},
        {IDR_LV_CODELIST_EMPTY_MENU, true, true, {}},
        {IDR_LV_CODELIST_EMPTY_MENU, false, false, {ID_CODELIST_NEW}},
        {IDR_LV_LAYER_MENU,
         true,
         false,
         {ID_LAYER_NEW, ID_LAYER_INSERT, ID_LAYER_DELETE, ID_LAYER_GOTO_CODEBLOCKS,
          ID_LAYER_GOTO_CODES, ID_LAYER_PROPERTIES}},
        {IDR_LV_ATTRIBUTE_MENU, false, false, {ID_ATTRIBUTE_GOTO_CODES, ID_ATTRIBUTE_PROPERTIES}},
        {IDR_LV_ATTRIBUTE_EMPTY_MENU, false, false, {ID_ATTRIBUTE_GOTO_CODES}},
        {IDR_LV_ATTRIBUTE_EMPTY_MENU, true, true, {ID_ATTRIBUTE_NEW, ID_ATTRIBUTE_GOTO_CODES}},
    };
    for (const Case& c : cases) {
        // Adds the menu id to a failure of either check below, as the rows share the same two
        // assertions.
        SCOPED_TRACE(c.menu);
        MenuResource menu = LoadListMenu(c.menu);
        PrepareListMenu(menu, c.single, c.name_edit);
        EXPECT_EQ(MenuCommands(menu), c.left);
        // No menu is left starting with a separator.
        if (!menu.entries.empty()) {
            // front() needs at least one entry, and one row expects no command to be left.
            EXPECT_FALSE(IsSeparator(menu.entries.front()));
        }
    }
}

TEST(StartDatabases, ActiveIsTwoWhileTheTasksStartThenOne) {
    FakeTask task(1);
    int app = 0;
    // Starting from 1 means that the 2 seen by the fake must have been set by StartDatabases.
    SetLauncherActiveFlag(1);
    // StartDatabases releases the database object but not the task, so the address of a local fake
    // can be handed out. The project database is the library's own, so kReady here also needs the
    // default database to open.
    const DatabaseServices services{[&] { return &task; }, [] { return GetIProjDb(); }};
    EXPECT_EQ(StartDatabases(services, &app), DatabaseStartUp::kReady);
    EXPECT_EQ(task.active_seen, 2u);
    EXPECT_EQ(task.application_seen, &app);
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST(StartDatabases, EveryWayOutLeavesActiveAtOne) {
    FakeTask ready(1), not_ready(0);
    // The callback exists but returns null, so the open step is skipped and db_state stays 0.
    const auto no_db = [] { return static_cast<IProjDb*>(nullptr); };
    struct Case {
        DatabaseServices services;
        DatabaseStartUp expected;
    } cases[] = {
        {{[] { return static_cast<IDatabaseTask*>(nullptr); }, no_db},
         DatabaseStartUp::kNoTaskObject},
        {{[&] { return &ready; }, no_db}, DatabaseStartUp::kDatabaseFailed},
        // Tasks that are not ready end the start-up even with a database that opens.
        {{[&] { return &not_ready; }, [] { return GetIProjDb(); }},
         DatabaseStartUp::kTasksNotReady},
    };
    for (const Case& c : cases) {
        // StartDatabases never sets 0, so a 1 found afterwards was written by this call and is not
        // left over from the row before.
        SetLauncherActiveFlag(0);
        EXPECT_EQ(StartDatabases(c.services, nullptr), c.expected);
        EXPECT_EQ(GetActiveFlag(), 1u);
    }
}

TEST(Paths, FolderAndTitleOfAChosenFile) {
    // The last '/' is at index 13, and the 13 characters before it are the folder, without a
    // trailing slash.
    EXPECT_EQ(FolderOfPath("/home/u/lists/a.crf"), "/home/u/lists");
    // Here the only '/' is at index 0; cutting before it would give an empty string, so the root
    // is returned as a case of its own.
    EXPECT_EQ(FolderOfPath("/a.crf"), "/");
    EXPECT_EQ(FolderOfPath("a.crf"), "a.crf");
    EXPECT_EQ(TitleOfPath("/home/u/lists/Roads.crf"), "Roads");
    // Only the text after the last dot is cut, so the inner dot of "my.list" survives.
    EXPECT_EQ(TitleOfPath("/x/my.list.crf"), "my.list");
    EXPECT_EQ(TitleOfPath("/x/.crf"), ".crf");
}

}  // namespace
}  // namespace kelmo
