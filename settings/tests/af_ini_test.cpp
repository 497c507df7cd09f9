/*
 * Checks the settings store against real files in a test folder, comparing results and, for
 * writes, the file's text. Tests place an af.ini with UseFixture or WriteIni, then call the static
 * functions of CAfIni. The store keeps its loaded lists in static members, so ResetStore has to
 * come before another file is loaded within one test. Other values are read from the file on each
 * call, which lets a test change them midway with platform::WriteProfileString. The last test
 * reaches the store through looked-up C functions instead.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/profile.h"
#include "settings/af_ini.h"
#include "settings/tests/store_fixture.h"

using Strings = std::vector<std::string>;

// ---- where the file lies ---------------------------------------------------------------------

TEST_F(StoreTest, RegistryNamesTheFolderOnlyWhenBothValuesArePresent) {
    struct Case {
        const char* shared;
        const char* app;
        const char* shared_result;  // nullptr: null
        const char* app_result;
    };
    // The shared folder is the stored value up to its last separator, so "/opt/tervik/shared"
    // gives "/opt/tervik". The application folder is the stored value with "/Global" added, and an
    // empty value counts as missing. The third row shows that a missing shared value makes the
    // application path null too, although its own value is set.
    const Case cases[] = {
        {"/opt/tervik/shared", "/opt/tervik", "/opt/tervik", "/opt/tervik/Global"},
        {"shared", "/opt/tervik", "shared", "/opt/tervik/Global"},  // no separator: whole
        {nullptr, "/opt/tervik", nullptr, nullptr},  // "Path" missing: no file at all
        {"/opt/x", nullptr, "/opt", nullptr},
        {"/opt/x", "", "/opt", nullptr},
    };
    for (const Case& c : cases) {
        SetRegistry(c.shared, c.app);
        const char* shared = CAfIni::GetNorvastrelPath();
        const char* app = CAfIni::GetApplicationPath();
        // A std::string must not be built from a null pointer, so null is turned into a marker
        // text first. This also keeps null and an empty string apart.
        EXPECT_EQ(shared ? std::string(shared) : "<null>",
                  c.shared_result ? c.shared_result : "<null>");
        EXPECT_EQ(app ? std::string(app) : "<null>", c.app_result ? c.app_result : "<null>");
    }
}

// ---- loading -----------------------------------------------------------------------------------

TEST_F(StoreTest, DamagedOrForeignFilesGiveZeroResultsAndStayUntouched) {
    const std::string good = platform::testing::ReadFixture("settings", "af.ini");
    // The literal is split after \x7f because the E that follows would be read as another hex
    // digit. The explicit length is needed because the text holds zero bytes, at which a plain C
    // string would end.
    const std::string binary(
        "\x7f"
        "ELF\x02\x01\x00\x00[FileHeader]\x00\xff\xfe",
        20);
    // Each file fails the load for a different reason. In the second, 8 characters of
    // "Type=AF_INI" are kept, which leaves "Type=AF_". The third has a valid file behind a wrong
    // first header, so it would load if a later entry could win.
    const Strings files = {
        "",                                            // empty
        good.substr(0, good.find("Type=AF_INI") + 8),  // cut inside the header
        "[FileHeader]\r\nType=AF_INIX\r\n" + good,     // first entry wins: not ours
        "[FileHeader]\r\nType=AF_INI\r\n[INSTRUMENT_CLASSES]\r\nList=\r\n",      // no classes
        "[FileHeader]\r\nType=AF_INI\r\n[INSTRUMENT_CLASSES]\r\nList=VK70\r\n",  // no instruments
        binary,
    };
    for (const auto& text : files) {
        // The reset drops the state left by the previous file, so each load is judged by its own
        // text.
        ResetStore();
        WriteIni(text);
        EXPECT_EQ(CAfIni::Initialize(), 0) << text.size();

        // Operations that need the loaded store fail and write nothing.
        unsigned port = 7;
        // The 7 and "keep" are markers: finding them unchanged proves that a failed read does not
        // touch its output arguments.
        std::string instrument = "keep";
        SETTINGS settings;
        Strings list;
        EXPECT_EQ(CAfIni::GetSelectedPortInstrument(port, instrument), 0);
        EXPECT_EQ(port, 7u);
        EXPECT_EQ(instrument, "keep");
        EXPECT_EQ(CAfIni::StoreSettings("VK70", settings), 0);
        EXPECT_EQ(CAfIni::SelectPort(2), 0);
        EXPECT_EQ(CAfIni::StoreInstalledInstruments({"VK70"}), 0);
        EXPECT_EQ(CAfIni::GetBaudrates("VK70", list), 0);
        EXPECT_EQ(CAfIni::GetToolCount("Office"), 0u);
        // Comparing the whole text catches a write by any of the failed calls above, whichever key
        // it went to.
        EXPECT_EQ(IniText(), text);
    }

    ResetStore();
    std::remove(IniPath().c_str());
    EXPECT_EQ(CAfIni::Initialize(), 0);
    EXPECT_FALSE(platform::FileExists(IniPath())) << "a missing file is not created";
}

TEST_F(StoreTest, LoadsEveryClassWithItsOwnInstrumentsOnce) {
    UseFixture();
    ASSERT_EQ(CAfIni::Initialize(), 1);
    EXPECT_EQ(CAfIni::m_csPath, IniPath());
    EXPECT_EQ(CAfIni::m_arrClasses, (Strings{"VK70", "LVQ"}));
    // Index 1 is the second instrument, because indexes start at 0. With three instruments, 3 is
    // the first index past the end; it gives an empty text, as -1 does.
    ASSERT_EQ(CAfIni::GetInstrCount(), 3u);
    EXPECT_EQ(CAfIni::GetInstr(1), "VK72");
    EXPECT_EQ(CAfIni::GetInstr(3), "");
    EXPECT_EQ(CAfIni::GetInstr(-1), "");
    EXPECT_EQ(CAfIni::FindClass("VK72"), "VK70");
    EXPECT_EQ(CAfIni::FindClass("LVQ"), "LVQ");
    EXPECT_EQ(CAfIni::FindClass("KRV1000"), "");

    EXPECT_EQ(CAfIni::GetClassCount(), 2u);
    // The pointer starts non-null, so the null after the last call shows that GetClass clears it
    // for an index out of range.
    const char* type = "x";
    EXPECT_EQ(CAfIni::GetClass(1, type), 1);
    EXPECT_STREQ(type, "LVQ");
    EXPECT_EQ(CAfIni::GetClass(2, type), 0);
    EXPECT_EQ(type, nullptr);

    // The lists are read once per process; every other value on each call.
    WriteIni(IniText() + "[INSTRUMENT_CLASSES]\r\n");
    // If the class list were read again, the count below would drop to 1. It stays 2, while the
    // new value of "Selected" is seen at once.
    platform::WriteProfileString(IniPath(), "INSTRUMENT_CLASSES", "List", "KRV1000");
    platform::WriteProfileString(IniPath(), "COM", "Selected", "1");
    ASSERT_EQ(CAfIni::Initialize(), 1);
    EXPECT_EQ(CAfIni::GetClassCount(), 2u);
    unsigned slot = 0;
    EXPECT_EQ(CAfIni::GetSelectedPort(slot), 1);
    EXPECT_EQ(slot, 1u);
}

TEST_F(StoreTest, FailedLoadCanBeRetriedWithoutDoubleEntries) {
    // Without the shared value there is no path to a file, so the first load fails although a good
    // file is in place. Counts of 4 and 6 at the end would mean that the retry had added its
    // entries twice.
    SetRegistry(nullptr, install_.c_str());
    UseFixture();
    EXPECT_EQ(CAfIni::Initialize(), 0);
    SetRegistry(install_, install_);
    ASSERT_EQ(CAfIni::Initialize(), 1);
    EXPECT_EQ(CAfIni::GetClassCount(), 2u);
    EXPECT_EQ(CAfIni::GetInstrCount(), 3u);
}

TEST_F(StoreTest, ReadOnlyFileIsMadeWritableByTheFirstLoad) {
    UseFixture();
    ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
    ASSERT_EQ(CAfIni::Initialize(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(IniPath().c_str(), &st), 0);
    // The mode is tested as well as the write, because a process with root rights could write to a
    // 0444 file anyway.
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_EQ(CAfIni::SelectPort(1), 1);
}

// ---- raw access and lists --------------------------------------------------------------------

TEST_F(StoreTest, RawReadsFollowTheZeroOneRules) {
    std::string out = "untouched";
    EXPECT_EQ(CAfIni::getProfileString("COM", "COM1", "d", out), 0) << "no path yet";
    EXPECT_EQ(out, "untouched");

    UseFixture();
    ASSERT_EQ(CAfIni::Initialize(), 1);
    EXPECT_EQ(CAfIni::getProfileString("COM", "COM1", "", out), 1);
    EXPECT_EQ(out, "LVQ");
    // A default that is not empty counts as a success when the key is missing. A key that is
    // present but empty also yields the default, yet returns 0, so the result tells the two cases
    // apart.
    EXPECT_EQ(CAfIni::getProfileString("COM", "COM9", "dflt", out), 1);  // missing key, default
    EXPECT_EQ(out, "dflt");
    EXPECT_EQ(CAfIni::getProfileString("COM", "COM2", "xxx", out), 0);  // empty value
    EXPECT_EQ(out, "xxx");
    // With an empty default the output is overwritten with an empty text, unlike the call before
    // the load, which left it alone.
    EXPECT_EQ(CAfIni::getProfileString("COM", "COM9", "", out), 0);
    EXPECT_EQ(out, "");

    // A value longer than the old fixed read buffer is read whole.
    const std::string long_list(3000, 'A');
    ASSERT_EQ(CAfIni::setProfileString("INSTRUMENTS_IN_USE", "List", long_list), 1);
    EXPECT_EQ(CAfIni::getProfileString("INSTRUMENTS_IN_USE", "List", "", out), 1);
    EXPECT_EQ(out, long_list);

    unsigned n = 99;
    EXPECT_EQ(CAfIni::getProfileInt("COM", "Selected", n), 1);
    EXPECT_EQ(n, 3u);
    // A missing number sets the output to 0 instead of keeping the 3 from the call before.
    EXPECT_EQ(CAfIni::getProfileInt("COM", "Nothing", n), 0);
    EXPECT_EQ(n, 0u);
}

TEST(StoreLists, CommaListsSplitAtEveryCommaAndSkipEmptyItems) {
    struct Case {
        std::string text;
        Strings items;
    };
    const Case cases[] = {
        {"A,B,C", {"A", "B", "C"}}, {"A", {"A"}},         {",A,B", {"A", "B"}},
        {"A,,B", {"A", "B"}},       {"A,B,", {"A", "B"}}, {",", {}},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // The entry put in first shows that FillStringList appends rather than replaces. It is
        // removed again before the items are compared.
        Strings out = {"kept"};
        // The result is 0 when no item was found: "," holds only empty items.
        EXPECT_EQ(CAfIni::FillStringList(text, out), c.items.empty() ? 0 : 1) << c.text;
        out.erase(out.begin());
        EXPECT_EQ(out, c.items) << c.text;
    }

    std::string text = "A,B";
    // ParseItem cuts the first item and its comma off the text. Once no comma is left it returns
    // an empty text and leaves the rest in place, so the caller has to take the last item itself.
    EXPECT_EQ(CAfIni::ParseItem(text), "A");
    EXPECT_EQ(text, "B");
    EXPECT_EQ(CAfIni::ParseItem(text), "");
    EXPECT_EQ(text, "B");
}

TEST_F(StoreTest, RegistrationListsReadAndStore) {
    UseFixture();
    Strings list;
    EXPECT_EQ(CAfIni::GetInstalledInstruments(list), 1);
    EXPECT_EQ(list, Strings{"VK70"});
    // The readers append to the list, so it is cleared before each new read.
    list.clear();
    EXPECT_EQ(CAfIni::GetInstalledClasses(list), 1);
    EXPECT_EQ(list, (Strings{"VK70", "LVQ"}));

    // VK70 is registered already and VK72 belongs to the same class, so the call adds only VK72
    // and does not list VK70 twice.
    EXPECT_EQ(CAfIni::InstallInstrumentsByClass("VK70"), 1);
    list.clear();
    CAfIni::GetInstalledInstruments(list);
    EXPECT_EQ(list, (Strings{"VK70", "VK72"}));

    EXPECT_EQ(CAfIni::StoreInstalledInstruments({}), 1);
    list.clear();
    EXPECT_EQ(CAfIni::GetInstalledInstruments(list), 0) << "an empty list reads as missing";
    EXPECT_EQ(CAfIni::InstallInstrumentsByClass("LVQ"), 0);
}

// ---- ports -----------------------------------------------------------------------------------

TEST_F(StoreTest, SelectedPortInstrumentTakesThePortFromTheStoredName) {
    UseFixture();
    struct Case {
        const char* port_name;  // nullptr: no "Portname3"
        int result;
        unsigned port;
    };
    // The name belongs to slot 3, which the fixture selects. "COM12" gives port 12 whatever slot
    // it is in, and "COM" may be in lower case, while "usb" is refused. "USB" is reported as 99. A
    // missing or empty name falls back to the slot number, 3. Numbers outside 1 to 255 fail.
    const Case cases[] = {
        {"COM12", 1, 12},   {"com7", 1, 7}, {"USB", 1, 99}, {nullptr, 1, 3}, {"", 1, 3},
        {"COM123", 1, 123},  // ports run to COM255
        {"COM256", 0, 0},   {"COM0", 0, 0}, {"COMx", 0, 0}, {"LPT1", 0, 0},  {"usb", 0, 0},
    };
    for (const Case& c : cases) {
        ResetStore();
        std::optional<std::string_view> value;
        // An optional without a value removes the key, which is a different case from storing an
        // empty name.
        if (c.port_name) value = c.port_name;
        platform::WriteProfileString(IniPath(), "COM", "Portname3", value);
        // On failure both outputs must keep these start values, 55 and "before".
        unsigned port = 55;
        std::string instrument = "before";
        EXPECT_EQ(CAfIni::GetSelectedPortInstrument(port, instrument), c.result)
            << (c.port_name ? c.port_name : "<none>");
        EXPECT_EQ(port, c.result ? c.port : 55u);
        EXPECT_EQ(instrument, c.result ? "VK70" : "before");
    }

    platform::WriteProfileString(IniPath(), "COM", "Selected", "2");  // slot without instrument
    unsigned port = 0;
    std::string instrument;
    EXPECT_EQ(CAfIni::GetSelectedPortInstrument(port, instrument), 0);
    // Slot 0 means that nothing is selected, so both readers fail until SelectPort stores a slot.
    platform::WriteProfileString(IniPath(), "COM", "Selected", "0");
    EXPECT_EQ(CAfIni::GetSelectedPortInstrument(port, instrument), 0);
    EXPECT_EQ(CAfIni::GetSelectedPort(port), 0);
    EXPECT_EQ(CAfIni::SelectPort(5), 1);
    EXPECT_EQ(CAfIni::GetSelectedPort(port), 1);
    EXPECT_EQ(port, 5u);
}

TEST_F(StoreTest, SlotsAndTheirInstruments) {
    UseFixture();
    ASSERT_EQ(CAfIni::Initialize(), 1);
    EXPECT_EQ(CAfIni::SearchForPort("COM1"), 1u);
    EXPECT_EQ(CAfIni::SearchForPort("COM12"), 0u) << "stops at slot 2, which has no name";

    // The string is both input and output. Empty, it leaves the choice to the slot number; holding
    // a port name, it overrides the number, so slot 3 is passed but "COM1" leads to the LVQ in
    // slot 1.
    std::string instrument;
    EXPECT_EQ(CAfIni::GetInstrument(3, instrument), 1);
    EXPECT_EQ(instrument, "VK70");
    instrument = "COM1";  // a port name selects the slot
    EXPECT_EQ(CAfIni::GetInstrument(3, instrument), 1);
    EXPECT_EQ(instrument, "LVQ");
    instrument = "COM12";
    EXPECT_EQ(CAfIni::GetInstrument(3, instrument), 0);

    Strings mapped;
    EXPECT_EQ(CAfIni::GetMappedInstruments(mapped), 1);
    EXPECT_EQ(mapped, Strings{"LVQ"}) << "stops at the first slot without an instrument";
    EXPECT_EQ(CAfIni::IsMapped("LVQ"), 1);
    EXPECT_EQ(CAfIni::IsMapped("VK70"), 0);

    // This list has one element per slot, 255 in all, and slot n is at index n - 1. Empty slots
    // stay in as empty texts, so slots 3 and 5 are visible here although GetMappedInstruments
    // stops at slot 2.
    Strings series;
    EXPECT_EQ(CAfIni::GetMappedSeries(series), 1);
    ASSERT_EQ(series.size(), 255u);
    EXPECT_EQ(series[0], "LVQ");
    EXPECT_EQ(series[1], "");
    EXPECT_EQ(series[2], "VK70");
    EXPECT_EQ(series[4], "LVQ");

    EXPECT_EQ(CAfIni::StorePortInstrument("COM1", "VK72"), 1);
    // Storing by port name needs the slot search, which does not get past slot 2, so "COM12" is
    // not found. The next call gives the slot number and needs no search.
    EXPECT_EQ(CAfIni::StorePortInstrument("COM12", "VK72"), 0);
    EXPECT_EQ(CAfIni::StorePortInstrument(2u, "VK70"), 1);
    mapped.clear();
    CAfIni::GetMappedInstruments(mapped);
    // Filling slot 2 closes the gap, so the reader now gets as far as slot 3. It stops at slot 4,
    // before the LVQ in slot 5.
    EXPECT_EQ(mapped, (Strings{"VK72", "VK70", "VK70"}));
}

// ---- serial-line settings --------------------------------------------------------------------

TEST_F(StoreTest, SettingsReadInOrderAndStopAtTheFirstGap) {
    UseFixture();
    SETTINGS s;
    EXPECT_EQ(CAfIni::GetSettings("VK70", s), 1);
    EXPECT_EQ(s.baudRate, "38400");
    EXPECT_EQ(s.parity, 2);
    EXPECT_EQ(s.dataBits, "7");
    EXPECT_EQ(s.endMark, "CR");
    EXPECT_EQ(s.stopBits, "1.5");

    // The baud rate is read before the parity, so 4800 has already been stored when parity 0 ends
    // the read. The 1 and the "7" are the defaults of SETTINGS.
    SETTINGS level;
    EXPECT_EQ(CAfIni::GetSettings("LVQ", level), 0) << "parity 0";
    EXPECT_EQ(level.baudRate, "4800");
    EXPECT_EQ(level.parity, 1);
    EXPECT_EQ(level.dataBits, "7") << "fields after the gap stay as they were";

    SETTINGS none;
    EXPECT_EQ(CAfIni::GetSettings("VK72", none), 0);
    EXPECT_EQ(none.baudRate, "9600");

    // The class defaults are kept apart from the current settings: the same name gives 115200 here
    // and 38400 above.
    SETTINGS defaults;
    EXPECT_EQ(CAfIni::GetDefaultSettings("VK70", defaults), 1);
    EXPECT_EQ(defaults.baudRate, "115200");
    EXPECT_EQ(defaults.dataBits, "8");

    SETTINGS stored;
    stored.parity = 3;
    stored.baudRate = "2400";
    ASSERT_EQ(CAfIni::StoreSettings("VK72", stored), 1);
    SETTINGS back;
    back.baudRate = "x";
    EXPECT_EQ(CAfIni::GetSettings("VK72", back), 1);
    EXPECT_EQ(back.parity, 3);
    EXPECT_EQ(back.baudRate, "2400");
    EXPECT_EQ(back.endMark, "CRLF");
    // The raw text pins down the section name, the line ends and the order of the keys, which a
    // read through the store would not show.
    EXPECT_NE(IniText().find("[CURRENTSETTINGS_VK72]\r\nBaudrate=2400\r\nParity=3\r\n"),
              std::string::npos);
}

TEST_F(StoreTest, ValueListsOfAClass) {
    UseFixture();
    Strings parities;
    EXPECT_EQ(CAfIni::GetParities("VK70", parities), 1);
    // Each parity text carries its stored value behind the underscore: "Even_2" stands for parity
    // 2.
    EXPECT_EQ(parities, (Strings{"None_1", "Even_2", "Odd_3"}));
    Strings bauds;
    EXPECT_EQ(CAfIni::GetBaudrates("VK70", bauds), 1);
    EXPECT_EQ(bauds, (Strings{"115200", "9600"}));
    Strings stops;
    EXPECT_EQ(CAfIni::GetStopBits("VK70", stops), 1);
    EXPECT_EQ(stops, (Strings{"1", "1.5", "2"}));
    // One list serves all three failing calls, so the single check at the end shows that none of
    // them added anything.
    Strings missing;
    EXPECT_EQ(CAfIni::GetEndmarks("VK70", missing), 0);
    EXPECT_EQ(CAfIni::GetDatabits("LVQ", missing), 0);
    EXPECT_EQ(CAfIni::GetParities("LVQ", missing), 0);
    EXPECT_TRUE(missing.empty());
}

// ---- units and tools -------------------------------------------------------------------------

TEST_F(StoreTest, UnitsByKind) {
    UseFixture();
    Strings units;
    unsigned selected = 0;
    EXPECT_EQ(CAfIni::GetUnits(units, selected, 1), 1);
    EXPECT_EQ(units, (Strings{"gon", "deg"}));
    EXPECT_EQ(selected, 2u);

    units.clear();
    // Kind 7 is read from the linear section, where the fixture has no selection, so the result is
    // 0.
    EXPECT_EQ(CAfIni::GetUnits(units, selected, 7), 0) << "every other kind is Linear";
    EXPECT_EQ(CAfIni::StoreUnitSelection(1, 9), 1);
    // Reading the file directly instead of through GetUnits proves the section name itself, which
    // is made from a word of the string table.
    EXPECT_EQ(platform::GetProfileString(IniPath(), "UNITS_Linear", "Selected", ""), "1");
    for (int kind : {3, 4}) EXPECT_EQ(CAfIni::StoreUnitSelection(2, kind), 1);
    EXPECT_EQ(platform::GetProfileString(IniPath(), "UNITS_Temperature", "Selected", ""), "2");
    EXPECT_EQ(platform::GetProfileString(IniPath(), "UNITS_Pressure", "Selected", ""), "2");
}

TEST_F(StoreTest, ToolGroupsAndTools) {
    UseFixture();
    Strings groups;
    EXPECT_EQ(CAfIni::GetAvailableGroups(groups), 1);
    EXPECT_EQ(groups, Strings{"Office"});
    EXPECT_EQ(CAfIni::GetMenuText("Office"), "Office tools");
    EXPECT_EQ(CAfIni::GetMenuText("Field"), "");

    EXPECT_EQ(CAfIni::AddToolGroup("Field", nullptr), 1);
    EXPECT_EQ(CAfIni::m_arrGroups, (Strings{"Office", "Field"}));
    EXPECT_EQ(CAfIni::GetMenuText("Field"), "Field");
    // The group exists already, so the list does not grow and only its menu text changes. The
    // stored list further down confirms that "Office" appears once.
    EXPECT_EQ(CAfIni::AddToolGroup("Office", "Desk"), 1);
    EXPECT_EQ(CAfIni::GetMenuText("Office"), "Desk");
    EXPECT_EQ(platform::GetProfileString(IniPath(), "AVAILABLE_GROUPS", "List", ""),
              "Office,Field");

    EXPECT_EQ(CAfIni::GetToolCount("Office"), 1u);
    const std::string before = IniText();
    // The fixture's tool already has this path and program. The new name does not matter, so the
    // call succeeds without adding a tool.
    EXPECT_EQ(CAfIni::AddUserTool("Office", "Vi again", "/usr/bin", "vi"), 1);
    EXPECT_EQ(IniText(), before) << "same path and program: nothing written";
    EXPECT_EQ(CAfIni::AddUserTool("Office", "Calc", "/opt/calc", "calc"), 1);
    // With a null path the name is written as the third entry before the path fails. The count
    // rises to 3, but GetToolSettings finds no path for this tool and returns 0.
    EXPECT_EQ(CAfIni::AddUserTool("Office", "Broken", nullptr, "b"), 0);
    EXPECT_EQ(CAfIni::GetToolCount("Office"), 3u) << "the name written before the failure stays";
    Strings tools;
    EXPECT_EQ(CAfIni::GetInstalledTools("Office", tools), 1);
    EXPECT_EQ(tools, (Strings{"Editor", "Calc", "Broken"}));

    std::string path, exe;
    EXPECT_EQ(CAfIni::GetToolSettings("Calc", path, exe), 1);
    EXPECT_EQ(path, "/opt/calc");
    EXPECT_EQ(exe, "calc");
    EXPECT_EQ(CAfIni::GetToolSettings("Broken", path, exe), 0);
    EXPECT_EQ(CAfIni::GetToolSettings("Nope", path, exe), 0);
    // Two lookups have failed since "Calc" was found, and the path still holds its value.
    EXPECT_EQ(path, "/opt/calc");
}

TEST_F(StoreTest, WritesChangeOnlyTheirKeys) {
    UseFixture();
    // The expected text gets the same edits as the file, step by step, so the one comparison at
    // the end shows any other byte that changed.
    std::string expected = IniText();
    // Only the first occurrence is replaced. If the text were not found, std::string::replace
    // would throw for the position npos, so a changed fixture cannot pass unnoticed.
    const auto replace = [&](const std::string& from, const std::string& to) {
        expected.replace(expected.find(from), from.size(), to);
    };
    ASSERT_EQ(CAfIni::SelectPort(1), 1);
    replace("Selected=3", "Selected=1");
    ASSERT_EQ(CAfIni::StorePortInstrument(1u, "VK72"), 1);
    replace("COM1=LVQ", "COM1=VK72");
    // A default record is stored, so all five values come from the member initialisers of
    // SETTINGS, while the keys keep their places in the section.
    ASSERT_EQ(CAfIni::StoreSettings("VK70", SETTINGS{}), 1);
    replace("Baudrate=38400\r\nParity=2\r\nDatabits=7\r\nEndmark=CR\r\nStopbits=1.5",
            "Baudrate=9600\r\nParity=1\r\nDatabits=7\r\nEndmark=CRLF\r\nStopbits=1");
    EXPECT_EQ(IniText(), expected);
}

TEST(SettingsRecord, Defaults) {
    // These values matter beyond new records: a read that stops early leaves them in the fields it
    // did not reach.
    const SETTINGS s;
    EXPECT_EQ(s.parity, 1);
    EXPECT_EQ(s.endMark, "CRLF");
    EXPECT_EQ(s.dataBits, "7");
    EXPECT_EQ(s.baudRate, "9600");
    EXPECT_EQ(s.stopBits, "1");
}

// ---- the plain names ---------------------------------------------------------------------------

// Six operations of the store are also exported under their plain names, as C functions that
// forward to the store; they are looked up in the library as a program that loads it would.
TEST_F(StoreTest, SixOperationsAreExportedUnderTheirPlainNames) {
    UseFixture();
    ASSERT_EQ(CAfIni::Initialize(), 1);
    // RTLD_NOLOAD returns a handle only if the library is already in the process. The functions
    // found therefore work on the same static store that the fixture has set up, not on a second
    // copy.
    void* library = dlopen(SELVANE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the tests link the library";
    // EXPECT is used because the fatal ASSERT macros return without a value and cannot stand in a
    // function that returns one. Null results are caught together further down.
    const auto find = [&](const char* name) {
        void* symbol = dlsym(library, name);
        EXPECT_NE(symbol, nullptr) << name << " is not exported";
        return symbol;
    };
    // Neither dlsym nor the cast checks a signature, so each pointer type here has to match its
    // exported function exactly.
    const auto class_count = reinterpret_cast<unsigned (*)()>(find("GetClassCount"));
    const auto get_class = reinterpret_cast<int (*)(int, const char**)>(find("GetClass"));
    const auto install = reinterpret_cast<int (*)(const char*)>(find("InstallInstrumentsByClass"));
    const auto add_group =
        reinterpret_cast<int (*)(const char*, const char*)>(find("AddToolGroup"));
    const auto add_tool =
        reinterpret_cast<int (*)(const char*, const char*, const char*, const char*)>(
            find("AddUserTool"));
    const auto tool_count = reinterpret_cast<unsigned (*)(const char*)>(find("GetToolCount"));
    // This gives back only the reference taken by dlopen. The test program itself links the
    // library, so it stays loaded and the pointers remain valid.
    dlclose(library);
    // A fatal check, because calling a null pointer below would crash the whole test program.
    ASSERT_TRUE(class_count && get_class && install && add_group && add_tool && tool_count);

    EXPECT_EQ(class_count(), 2u);
    const char* type = "x";
    // The C form takes the address of a pointer where the class function takes a reference, so it
    // can also be passed null, as the last call of this group does.
    EXPECT_EQ(get_class(1, &type), 1);
    EXPECT_STREQ(type, "LVQ");
    EXPECT_EQ(get_class(2, &type), 0);
    EXPECT_EQ(type, nullptr);
    EXPECT_EQ(get_class(0, nullptr), 0) << "no place for the answer";

    EXPECT_EQ(install("VK70"), 1);
    Strings list;
    CAfIni::GetInstalledInstruments(list);
    EXPECT_EQ(list, (Strings{"VK70", "VK72"}));

    EXPECT_EQ(add_group("Field", "Field tools"), 1);
    EXPECT_EQ(CAfIni::GetMenuText("Field"), "Field tools");
    // A new group has a menu text but no tools yet, so its first tool gets number 1.
    EXPECT_EQ(tool_count("Field"), 0u);
    EXPECT_EQ(add_tool("Field", "Level", "/opt/level", "level"), 1);
    EXPECT_EQ(tool_count("Field"), 1u);
    std::string path, exe;
    EXPECT_EQ(CAfIni::GetToolSettings("Level", path, exe), 1);
    EXPECT_EQ(path, "/opt/level");

    // A missing group or type is a failure that writes nothing.
    const std::string before = IniText();
    // The class functions take std::string, which must not be built from null, so the C functions
    // have to answer a null group or type themselves.
    EXPECT_EQ(install(nullptr), 0);
    EXPECT_EQ(add_group(nullptr, "x"), 0);
    EXPECT_EQ(add_tool(nullptr, "a", "b", "c"), 0);
    EXPECT_EQ(tool_count(nullptr), 0u);
    EXPECT_EQ(IniText(), before);
}
