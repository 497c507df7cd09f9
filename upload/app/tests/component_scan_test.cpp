// The install wizard's folder scan and lookups on folders of upload files made in the test run:
// what each file becomes, what merges, what each page's list keeps, what links, and every file a
// chosen component brings with it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/file_list.h"
#include "platform/testing/temp_dir.h"
#include "upload/app/core/component_scan.h"
#include "upload/app/core/wizard_lines.h"
#include "upload/app/tests/wizard_files.h"
#include "upload/engine/vocabulary.h"

namespace ulmar::test {
namespace {

using platform::testing::ScopedTempDir;
constexpr Family kClassic = Family::Classic;
constexpr Family k1100 = Family::Series1100;

// Plain copies of a component's values. They stay comparable after the next scan has refilled the
// list, which pointers to the components would not.
struct Seen {
    int type;
    std::string description, files;
    int major, minor;
    bool operator==(const Seen& o) const {
        return type == o.type && description == o.description && files == o.files &&
               major == o.major && minor == o.minor;
    }
};
// Lets a failed comparison print the values rather than raw bytes. It sits in the namespace of
// Seen because that is where the test library looks for it.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.type << " " << s.description << " " << s.files << " " << s.major << "."
               << s.minor;
}

// Each test fills a temporary folder of its own and scans it. A scan leaves its components in
// list_, replacing those of the scan before, and the lookups below work on whatever list_ holds at
// the time.
class ComponentScanTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& bytes) {
        WriteUploadFile(dir_.path(), name, bytes);
    }
    // An empty folder argument stands for the test's own folder. The returned values are for
    // comparing; tests that need the components themselves read list_ after the call.
    std::vector<Seen> Scan(short wanted, int kind = kKindKRV1000, bool applications = false,
                           std::string folder = {}) {
        ScanFolder(wanted, folder.empty() ? dir_.path() : folder, list_, "", applications, kind);
        std::vector<Seen> seen;
        for (const auto& c : list_)
            seen.push_back(
                {c->m_nType, c->m_strDescription, c->m_strFiles, c->m_nMajor, c->m_nMinor});
        return seen;
    }
    // The names of `names` in the order the folder lists them, joined by ">".
    std::string InListingOrder(std::vector<std::string> names) const {
        // The order of a folder listing depends on the file system, so the expected order is taken
        // from the same kind of listing and not written down. A name that the folder does not hold
        // simply drops out.
        const platform::CFileList list((dir_.path() + "/*.*").c_str());
        std::string joined;
        for (const std::string& n : list.GetNames())
            if (std::find(names.begin(), names.end(), n) != names.end())
                joined += (joined.empty() ? "" : ">") + n;
        return joined;
    }
    // The pointer belongs to list_ and is good only until the next scan. A component is found by
    // its list text, so a test has to set m_strListText before it looks.
    CTheoComponent* Listed(const std::string& line) { return FindComponentByText(line, list_, ""); }
    // Gives the names in the order in which they would be uploaded; comparing the whole vector
    // checks that order too.
    std::vector<std::string> UploadFiles(const CTheoComponent* c, const std::string& language) {
        std::vector<std::string> files;
        AddUploadFiles(c, language, list_, dir_.path(), files);
        return files;
    }
    // Gives every component its line as the page would.
    void Lines(std::string (*line)(const CTheoComponent&)) {
        for (const auto& c : list_) c->m_strListText = line(*c);
    }

    ScopedTempDir dir_{"wizard-scan"};
    ComponentList list_;
};

TEST_F(ComponentScanTest, EachKindOfFileBecomesItsComponent) {
    Write("cal.bin", SystemFirmware(6, 2, 5));
    Write("CALS1234.BIN", SystemFirmware(5, 3, 1));  // the board flag: 's' ninth from the end
    // Board kind 5 like the file before it, but here the ninth character from the end is the "l"
    // of "large.bin", so it becomes "large". In "CALS1234.BIN" that character is the S, which
    // makes it "calliper".
    Write("large.bin", SystemFirmware(5, 3, 2));
    Write("edm.bin", SensorFirmware(4, "Firmware_EDM", 2, 31));
    Write("ata.bin", SensorFirmware(4, "Firmware_ATA", 1, 9));  // listed as 2.20
    Write("other4.bin", SensorFirmware(4, "Firmware_XYZ", 1, 0));
    Write("basic.bin", BasicApplication("LEVEL", 1, 20, kClassic));
    Write("c.bin", CApplication("SURVEY", 2, 10, kClassic));
    Write("interp.bin", CApplication("BasicInterpreter", 2, 10, kClassic));
    Write("text.bin", Text("ENGLISH", "SURVEY", 2, 10, kClassic));
    Write("set.bin", CharacterSet("ENGLISH", 3, 1, 0, kClassic));
    Write("big.bin", BasicApplication("BIG", 101, 0, kClassic));  // beyond the version limit
    Write("bigsys.bin", SystemFirmware(6, 101, 0));               // never tested
    Write("k1100.bin", CApplication("ROADS", 2, 20, k1100));      // another instrument's

    // Sorted, because the folder may list its files in any order. Version() puts both parts into
    // one number, so 3.1 reads 301 and 101.0 reads 10100.
    const auto by = [&](int type) {
        std::vector<std::string> got;
        for (const auto& c : list_)
            if (c->m_nType == type)
                got.push_back(c->m_strDescription + " " + c->m_strFiles + " " +
                              std::to_string(c->Version()));
        std::sort(got.begin(), got.end());
        return got;
    };
    // The return value is not needed here: by() reads the list that the scan has just filled.
    Scan(CT_SYSTEM_FIRMWARE);
    EXPECT_EQ(by(CT_SYSTEM_FIRMWARE),
              (std::vector<std::string>{"calliper CALS1234.BIN 301", "large large.bin 302",
                                        "small bigsys.bin 10100", "small cal.bin 205"}));
    // Both sensor files carry the number 4, so it is the name inside that decides between this
    // page and the EDM page. The file named "Firmware_XYZ" turns up on neither.
    Scan(CT_QLK_FIRMWARE);
    EXPECT_EQ(by(CT_QLK_FIRMWARE), std::vector<std::string>{"Firmware_QLK ata.bin 220"});
    Scan(CT_EDM_FIRMWARE);
    EXPECT_EQ(by(CT_EDM_FIRMWARE), std::vector<std::string>{"Firmware_EDM edm.bin 231"});
    Scan(CT_INTERPRETED_APPLICATION, kKindKRV1000, true);
    EXPECT_EQ(list_.size(), 4u);  // no set, no firmware, no BIG, not the 1100 series' ROADS
    EXPECT_EQ(by(CT_INTERPRETED_APPLICATION), std::vector<std::string>{"LEVEL basic.bin 120"});
    EXPECT_EQ(by(CT_APPLICATION), std::vector<std::string>{"SURVEY c.bin 210"});
    EXPECT_EQ(by(CT_INTERPRETER), std::vector<std::string>{"BasicInterpreter interp.bin 210"});
    EXPECT_EQ(by(CT_TEXT), std::vector<std::string>{"ENGLISH text.bin 210"});
    // The 1100 series' instrument sees only its own file.
    EXPECT_EQ(Scan(CT_INTERPRETED_APPLICATION, kKindKRV1100, true),
              (std::vector<Seen>{{CT_APPLICATION, "ROADS", "k1100.bin", 2, 20}}));
}

TEST_F(ComponentScanTest, TheSeriesFilesOfThe1100AndTheWmc) {
    // The 104 file shows only for a KRV1100 and the 108 file only for a WMC1100, although both lie
    // in the same folder during both scans.
    Write("sys.bin", SystemFirmware(104, 3, 0));
    Write("wmc.bin", SystemFirmware(108, 1, 2));
    Write("edm.bin", SensorFirmware(105, "EDM", 2, 30));
    Write("qlk.bin", SensorFirmware(106, "QLK", 1, 40));
    Write("pws.bin", SensorFirmware(111, "PowerSearch", 1, 5));
    Write("conf.bin", Configuration("Config", 2, 20));
    Write("PARAM1.PAR", ParameterIni("Params", "2.20.3"));
    Write("sys_e.bin", Text("ENGLISH", "SYSTEM", 2, 20, k1100, 2000));
    Write("sys8_e.bin", Text("ENGLISH", "System", 2, 20, k1100, 4000));  // case ignored
    EXPECT_EQ(Scan(CT_SYSTEM_FIRMWARE, kKindKRV1100),
              (std::vector<Seen>{{CT_SYSTEM_FIRMWARE, "KRV 1100", "sys.bin", 3, 0}}));
    EXPECT_EQ(Scan(CT_SYSTEM_FIRMWARE, kKindWMC1100),
              (std::vector<Seen>{{CT_SYSTEM_FIRMWARE, "WMC 1100", "wmc.bin", 1, 2}}));
    EXPECT_EQ(Scan(CT_WIDESWEEP_FIRMWARE, kKindKRV1100),
              (std::vector<Seen>{{CT_WIDESWEEP_FIRMWARE, "PowerSearch", "pws.bin", 1, 5}}));
    EXPECT_EQ(Scan(CT_QLK_FIRMWARE, kKindKRV1100),
              (std::vector<Seen>{{CT_QLK_FIRMWARE, "QLK", "qlk.bin", 1, 40}}));
    Scan(CT_SYSTEM_LANGUAGE, kKindKRV1100);
    // Fatal on a wrong count. The language carries the extra text's file after its own, and the
    // extra text also stays on the list as a component by itself.
    ASSERT_EQ(list_.size(), 2u);  // the language and its extra text
    for (const auto& c : list_)
        EXPECT_EQ(c->m_strFiles,
                  c->m_nType == CT_SYSTEM_LANGUAGE ? "sys_e.bin>sys8_e.bin" : "sys8_e.bin");
    Scan(CT_CONFIGURATION, kKindKRV1100);
    std::vector<int> types;
    // Collected and sorted, so that the folder's order does not matter. The extra system text,
    // still listed on the language page, is missing from this one.
    for (const auto& c : list_) types.push_back(c->m_nType);
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int>{CT_SYSTEM_LANGUAGE, CT_CONFIGURATION, CT_PARAMETER_FILE}));
    for (const auto& c : list_)
        if (c->m_nType == CT_PARAMETER_FILE) {
            // A fixed text of the program, not the "Params" written into the file.
            EXPECT_EQ(c->m_strDescription, "Paramters");
            // "2.20.3" splits into major 2, minor 20 and build 3. The build is kept in the
            // component but left out of its line, which shows V2.20.
            EXPECT_EQ(c->m_nBuild, 3);
            EXPECT_EQ(ParameterFileLine(*c), "Parameter file: PARAM1.PAR (V2.20)");
        }
}

TEST_F(ComponentScanTest, SystemLanguagePartsMergeAndBringTheirExtraTextAndCharacterSet) {
    std::vector<std::string> parts;
    for (int n = 1; n <= 7; ++n) {
        const std::string name = "sys" + std::to_string(n) + ".bin";
        // The last argument, 4, is the character-set number, and it is what later brings in
        // set4.bin while set7.bin stays behind.
        Write(name, Text("ENGLISH", "System " + std::to_string(n), 1, 5, kClassic, 0, 4));
        parts.push_back(name);
    }
    Write("sys8.bin", Text("ENGLISH", "System 8", 1, 5, kClassic));
    // The same text in an older version: 1.2 loses to the 1.5 of sys8.bin and must not appear
    // among the language's files.
    Write("sys8_old.bin", Text("ENGLISH", "System 8", 1, 2, kClassic));
    Write("sys1_fr.bin", Text("FRANCAIS", "System 1", 1, 5, kClassic));
    Write("set4.bin", CharacterSet("LATIN", 4, 1, 0, kClassic));
    Write("set7.bin", CharacterSet("GREEK", 7, 1, 0, kClassic));
    Write("app_text.bin", Text("ENGLISH", "SURVEY", 1, 5, kClassic));  // no system text

    Scan(CT_SYSTEM_LANGUAGE);
    ASSERT_EQ(list_.size(), 5u);  // ENGLISH, its extra text, FRANCAIS, two sets
    CTheoComponent* english = nullptr;
    for (const auto& c : list_)
        if (c->m_nType == CT_SYSTEM_LANGUAGE && c->m_strDescription == "ENGLISH") english = c.get();
    ASSERT_TRUE(english);
    // The seven parts in listing order, then the newest extra text of the language.
    EXPECT_EQ(english->m_strFiles, InListingOrder(parts) + ">sys8.bin");
    // The line is set by hand here, as the page would do it, because the lookup that follows
    // compares against it.
    english->m_strListText = SystemLanguageLine(*english);
    EXPECT_EQ(english->m_strListText, "System Language (ENGLISH Version 1.05)");
    ASSERT_EQ(Listed("System Language (ENGLISH Version 1.05)"), english);
    std::vector<std::string> want;
    for (const std::string& n : {InListingOrder(parts), std::string("sys8.bin")}) {
        // Cuts a ">" list into single names; the rest after the last ">" is added once the loop
        // has ended.
        size_t start = 0;
        for (size_t end; (end = n.find('>', start)) != std::string::npos; start = end + 1)
            want.push_back(n.substr(start, end - start));
        want.push_back(n.substr(start));
    }
    want.push_back("set4.bin");  // the set of the texts' character-set number
    // The language argument is empty because the component is a language itself and needs no text
    // chosen for it.
    EXPECT_EQ(UploadFiles(english, ""), want);
    EXPECT_EQ(Listed("no such line"), nullptr);
}

TEST_F(ComponentScanTest, WhatMergesAndWhatStaysApart) {
    Write("edm231.bin", SensorFirmware(4, "Firmware_EDM", 2, 31));
    Write("edm235.bin", SensorFirmware(4, "Firmware_EDM", 2, 35));
    Write("edm241.bin", SensorFirmware(4, "Firmware_EDM", 2, 41));
    Write("sys_a.bin", SystemFirmware(6, 2, 5));
    Write("sys_b.bin", SystemFirmware(6, 2, 5));
    Scan(CT_EDM_FIRMWARE);
    // 2.31 and 2.35 share one component that holds both files, while 2.41 gets one of its own. The
    // check that follows sorts the two entries, since either may be listed first.
    ASSERT_EQ(list_.size(), 2u);
    std::vector<std::string> files{list_[0]->m_strFiles, list_[1]->m_strFiles};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{InListingOrder({"edm231.bin", "edm235.bin"}),
                                               "edm241.bin"}));
    // System firmware never merges: two lines for one board kind and version.
    EXPECT_EQ(Scan(CT_SYSTEM_FIRMWARE).size(), 2u);
}

TEST_F(ComponentScanTest, AnApplicationBringsItsTextCompanionAndInterpreter) {
    Write("level.bin", BasicApplication("LEVEL", 2, 5, k1100));
    // Names character set 6, and the folder does hold such a set. It still must not come along, as
    // the end of the test checks.
    Write("level.eng", Text("ENGLISH", "LEVEL", 2, 5, k1100, 0, 6));
    Write("level.deu", Text("DEUTSCH", "LEVEL", 2, 5, k1100));
    Write("old.bin", BasicApplication("OLD", 1, 20, k1100));
    Write("old.eng", Text("ENGLISH", "OLD", 1, 20, k1100));
    Write("new.bin", BasicApplication("NEW", 2, 30, k1100));
    Write("new.eng", Text("ENGLISH", "NEW", 2, 30, k1100));
    Write("interp.bin", CApplication("BasicInterpreter", 2, 10, k1100));
    Write("roads.bin", CApplication("ROADS", 3, 0, k1100));
    Write("ROADS.app", ApplicationIni("ROADS", "3.0.0"));
    Write("set6.bin", CharacterSet("CYRILLIC", 6, 1, 0, k1100));
    // Scan first, then the lines, as each scan makes new components without the texts given to the
    // old ones.
    Scan(CT_INTERPRETED_APPLICATION, kKindKRV1100, true);
    Lines(ApplicationLine);
    // Texts are passed over, so only an application or the interpreter can match. The answer
    // "none" keeps a component that is not on the list apart from one that brings just its own
    // file.
    const auto files_of = [&](const std::string& description, const std::string& language) {
        for (const auto& c : list_)
            if (c->m_strDescription == description && c->m_nType != CT_TEXT)
                return UploadFiles(c.get(), language);
        return std::vector<std::string>{"none"};
    };
    using Files = std::vector<std::string>;
    // The text of the language (its stem in the application's file name), and the interpreter of
    // the same version or newer: 2.10 serves 2.05 and, versions comparing as one number, 1.20, but
    // not 2.30.
    EXPECT_EQ(files_of("LEVEL", "ENGLISH"), (Files{"level.bin", "level.eng", "interp.bin"}));
    EXPECT_EQ(files_of("LEVEL", "DEUTSCH"), (Files{"level.bin", "level.deu", "interp.bin"}));
    EXPECT_EQ(files_of("OLD", "ENGLISH"), (Files{"old.bin", "old.eng", "interp.bin"}));
    EXPECT_EQ(files_of("NEW", "ENGLISH"), (Files{"new.bin", "new.eng"}));
    EXPECT_EQ(files_of("LEVEL", "FRANCAIS"), Files{"level.bin"});  // no text: nothing more
    // The description file goes with its application, whichever the folder lists first.
    const Files roads = files_of("ROADS", "ENGLISH");
    // Size and content are checked apart because the folder may list either of the two files
    // first.
    EXPECT_EQ(roads.size(), 2u);
    EXPECT_NE(std::find(roads.begin(), roads.end(), "ROADS.app"), roads.end());
    // The text's character set is not on this page's list, so none comes.
    for (const auto& c : list_) EXPECT_NE(c->m_nType, CT_CHARACTER_SET);
}

TEST_F(ComponentScanTest, AConfigurationTakesTheTextsOfItsVersionInTheLanguage) {
    Write("conf.bin", Configuration("Config", 2, 20));
    Write("conf_e.bin", Text("ENGLISH", "Definition", 2, 20, k1100));
    Write("conf_a.bin", Text("ARABIC", "Definition", 2, 20, k1100));
    Write("conf_old.bin", Text("ENGLISH", "Definition", 2, 10, k1100));
    Scan(CT_CONFIGURATION, kKindKRV1100);
    CTheoComponent* conf = nullptr;
    for (const auto& c : list_)
        if (c->m_nType == CT_CONFIGURATION) conf = c.get();
    ASSERT_TRUE(conf);
    // Every name is followed by ">", even a single one, so the result can be joined to further
    // names as it stands. The English text of version 2.10 is left out because the configuration
    // is 2.20.
    EXPECT_EQ(FindConfigurationTexts(*conf, "ENGLISH", list_), "conf_e.bin>");
    // The addition in brackets does not get in the way: the text stored as plain ARABIC is found.
    // Without a text in the language the result is empty.
    EXPECT_EQ(FindConfigurationTexts(*conf, "ARABIC (indian numbers)", list_), "conf_a.bin>");
    EXPECT_EQ(FindConfigurationTexts(*conf, "FRANCAIS", list_), "");
    conf->m_strListText = ConfigurationLine(*conf);
    EXPECT_EQ(conf->m_strListText, "Configuration: Config (V2.20)");
    // Looked up twice, the configuration's files stay its own.
    for (int run = 0; run < 2; ++run) {
        // If a lookup added the texts to the component's own files, the second turn would find
        // "conf_e.bin" in m_strFiles and list it twice.
        CTheoComponent* found = Listed("Configuration: Config (V2.20)");
        ASSERT_EQ(found, conf);
        EXPECT_EQ(found->m_strFiles, "conf.bin");
        EXPECT_EQ(UploadFiles(found, "ENGLISH"),
                  (std::vector<std::string>{"conf.bin", "conf_e.bin"}));
    }
}

TEST_F(ComponentScanTest, TheNewestExtraSystemTextOfALanguage) {
    ComponentList list;
    // Builds the list by hand, so the order of the entries is known; the rule for equal versions
    // depends on it.
    const auto add = [&](const std::string& files, const std::string& language, int major,
                         int minor) {
        auto c = std::make_unique<CTheoComponent>();
        c->Set(CT_EXTRA_SYSTEM_TEXT, files, language, major, minor, "System 8");
        list.push_back(std::move(c));
    };
    // As single numbers the versions are 305, 400, 310 and 400, so the highest occurs twice and
    // its later entry, b400, is the one returned.
    add("a305", "ENGLISH", 3, 5);
    add("a400", "ENGLISH", 4, 0);  // newer than 3.10 as one number
    add("a310", "ENGLISH", 3, 10);
    add("b400", "ENGLISH", 4, 0);  // of equal versions the last wins
    add("arabic", "ARABIC", 1, 0);
    EXPECT_EQ(FindNewestExtraSystemText(list, "ENGLISH"), "b400");
    EXPECT_EQ(FindNewestExtraSystemText(list, "ARABIC (indian numbers)"), "arabic");
    EXPECT_EQ(FindNewestExtraSystemText(list, "DEUTSCH"), "");
}

TEST_F(ComponentScanTest, FolderFormsAndBadEntriesAreSkippedWithoutAHang) {
    Write("edm.bin", SensorFirmware(4, "Firmware_EDM", 2, 31));
    // The result for the plain path is the measure for the next two scans: slashes at the end must
    // change neither the components nor their file names.
    const std::vector<Seen> plain = Scan(CT_EDM_FIRMWARE);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(Scan(CT_EDM_FIRMWARE, kKindKRV1000, false, dir_.path() + "/"), plain);
    EXPECT_EQ(Scan(CT_EDM_FIRMWARE, kKindKRV1000, false, dir_.path() + "//"), plain);
    EXPECT_TRUE(Scan(CT_EDM_FIRMWARE, kKindKRV1000, false, "relative/folder").empty());
    EXPECT_TRUE(Scan(CT_EDM_FIRMWARE, kKindKRV1000, false, dir_.path() + "/missing").empty());

    // A pipe (opening it would wait for a writer), a link loop, a name a selection cannot
    // carry, a name that is no valid text, files whose headers lie, an empty file.
    ASSERT_EQ(::mkfifo((dir_.path() + "/pipe.bin").c_str(), 0600), 0);
    // A link that points to itself, so it can never be resolved to a file.
    std::filesystem::create_symlink("loop.bin", dir_.path() + "/loop.bin");
    // ">" parts the names in a file list, so this one would be read as two files. It has to be
    // left out although its content is good.
    Write("a>b.bin", SensorFirmware(4, "Firmware_EDM", 3, 0));
    // These bytes are not valid UTF-8, yet the file belongs to the expected result: its name
    // passes through the scan byte for byte.
    Write("\xff\xfe.bin", SensorFirmware(4, "Firmware_EDM", 4, 0));
    // A valid file in memory, the source of two broken ones: the first 20 bytes alone, and a full
    // copy with one header byte changed.
    const std::string good = SensorFirmware(4, "Firmware_EDM", 5, 0);
    Write("cut.bin", good.substr(0, 20));
    std::string lying = good;
    lying[2] = 0x05;  // says system firmware, holds sensor firmware
    Write("lying.bin", lying);
    Write("empty.bin", "");
    Write("noise.bin", Data(4096, 'n'));
    Scan(CT_EDM_FIRMWARE);
    std::vector<std::string> files;
    for (const auto& c : list_) files.push_back(c->m_strFiles);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"edm.bin", "\xff\xfe.bin"}));

    // Many entries: one step per name.
    class Counter : public ScanProgress {
    public:
        void Begin(int count) override { total = count; }
        void Step(const std::string&) override { ++steps; }
        // The total starts at -1, so Begin(0) for an empty folder can be told from Begin() never
        // having been called.
        int total = -1, steps = 0;
    } empty_progress, progress;
    const ScopedTempDir empty("wizard-empty");
    ScanFolder(CT_EDM_FIRMWARE, empty.path(), list_, "", false, kKindKRV1000, &empty_progress);
    EXPECT_TRUE(list_.empty());
    EXPECT_EQ(empty_progress.total, 0);
    // Names without an extension, which shows that "*.*" takes these in as well.
    for (int i = 0; i < 3000; ++i) Write("n" + std::to_string(i), "x");
    ScanFolder(CT_EDM_FIRMWARE, dir_.path(), list_, "", false, kKindKRV1000, &progress);
    // The 8 are edm.bin, pipe.bin, "a>b.bin", the name that is not UTF-8, cut.bin, lying.bin,
    // empty.bin and noise.bin. Entries that yield no component still count as a step.
    EXPECT_EQ(progress.total, 3000 + 8);  // the pipe is listed, then skipped; the loop is not
    EXPECT_EQ(progress.steps, progress.total);
}

TEST_F(ComponentScanTest, TheListFilterOfEachPage) {
    // The kept types are written as numbers in rising order, the order in which the loop below
    // tries them. Types 1 and 9 belong to two pages each, and 11 to none of the seven.
    const struct {
        short wanted;
        bool applications;
        std::vector<int> kept;
    } cases[] = {
        {CT_SYSTEM_FIRMWARE, false, {0}},
        {CT_SYSTEM_LANGUAGE, false, {1, 2, 8}},
        {CT_EDM_FIRMWARE, false, {5}},
        {CT_QLK_FIRMWARE, false, {6}},
        {CT_WIDESWEEP_FIRMWARE, false, {14}},
        {CT_CONFIGURATION, false, {1, 9, 10, 13}},
        {CT_INTERPRETED_APPLICATION, true, {3, 4, 7, 9, 12}},
    };
    for (const auto& k : cases) {
        // Every type from 0 to 14 is offered to the filter, so a type kept by mistake fails the
        // comparison just as a missing one does.
        std::vector<int> kept;
        for (int type = 0; type <= 14; ++type)
            if (KeptInList(type, k.wanted, k.applications)) kept.push_back(type);
        EXPECT_EQ(kept, k.kept) << k.wanted;
    }
}

}  // namespace
}  // namespace ulmar::test
