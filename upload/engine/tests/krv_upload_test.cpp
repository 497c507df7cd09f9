// Uploads of the remote-call engine end to end: upload files made in the test, the engine's
// Download on a pseudo-terminal, the simulated instrument's loader on its far end.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "hosting/active_flags.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/tests/krv_fixture.h"
#include "upload/engine/tests/upload_files.h"
#include "upload/engine/vocabulary.h"

namespace ulmar::test {
namespace {

using End = instrument_sim::rpc::LoaderModel::End;
using Memory = instrument_sim::rpc::LoaderModel::Memory;
using Transfer = instrument_sim::rpc::LoaderModel::Transfer;
using Program = instrument_sim::rpc::ProgramModel::Program;

// Binary mode keeps line ends and zero bytes as stored, which the byte-for-byte comparisons need.
// A file that cannot be opened gives an empty string, so a check against non-empty contents fails.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each byte is the seed plus seven times its index, cut to a char: with 'a' (97) the run starts
// 97, 104, 111. The pattern repeats after 256 bytes, and 450, the block size of a text, is no
// multiple of that, so a lost or swapped block changes the contents.
std::string Bytes(size_t n, char seed) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = char(seed + i * 7);
    return out;
}

// Records of a C application: with and without headers, a long header among them.
std::vector<CRecord> SurveyRecords() {
    return {{"", Bytes(200, 'a')},
            {"\x10\x20\x30", Bytes(255, 'b')},
            {"\x10\x20\x83\x01\x02\x03", Bytes(100, 'c')},
            {"", Bytes(7, 'd')}};
}

// Joins the parts of an upload: files written into a temporary folder, the engine that reads them,
// and the simulated instrument whose loader, programs and boxes the tests inspect afterwards. The
// engine is one member for the whole test, so a second Upload in a test runs on the same object.
class KrvUploadTest : public KrvEngineTest {
protected:
    void SetUp() override {
        KrvEngineTest::SetUp();
        // ENGLISH takes slot 0, so English texts find their language defined; DEUTSCH or FRANCAIS
        // has to be added by a test or by the upload itself.
        programs_.SetLanguage(0, {"ENGLISH", 0});
        upload_dir_ = (dir_ / "upload").string();
        std::filesystem::create_directory(upload_dir_);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        return WriteUploadFile(upload_dir_, name, bytes);
    }
    // A C application of the classic family, with its size in its header.
    void WriteSurvey(const std::string& file = "survey.bin", uint16_t minor = 10) {
        // The first header number tells the kinds of object apart: in the classic files here 0 is
        // a text, 2 a C application and 3 a Tarnbasic one; the 1100 series uses 100, 102 and 103
        // for the same three.
        ClassicHeader h{2, 2, minor, "SURVEY"};
        // The engine compares this size with the records it finds; a value one too high makes it
        // refuse the file.
        h.words[1] = CRecordsSize(SurveyRecords());
        Write(file, ClassicFile(h, CRecordHeader(), CRecords(SurveyRecords(), true)));
    }
    void WriteText(const std::string& file, const std::string& language,
                   const std::string& application, const std::string& data) {
        Write(file, ClassicFile({0, 2, 10, language}, TextRecord(application), data));
    }
    // A Tarnbasic application: 16 bytes before its code, then `code` and `second`.
    std::string Tarnbasic(const std::string& name, uint16_t major, uint16_t minor,
                          const std::string& code, const std::string& second, bool series_1100) {
        // The code starts at offset 16, the value BasicRecord is given, so the object's size is 16
        // plus both parts: 120000 bytes of code and no second part make 120016.
        const std::string data = std::string(16, '\x55') + code + second;
        const std::string record = BasicRecord(16, uint32_t(code.size()), uint32_t(second.size()));
        if (series_1100)
            return File1100({103, int16_t(major), int16_t(minor), 0, name}, record, data);
        return ClassicFile({3, major, minor, name}, record, data);
    }
    // An instrument of the 1100 series with DEUTSCH in its second language slot, and a
    // configuration table of `bytes` bytes with its text in that language.
    void SetUpConfiguration() {
        model_.Set("family", "1100");
        programs_.SetLanguage(1, {"DEUTSCH", 0});
    }
    static std::string ConfigurationTable(size_t bytes) {
        return File1100({107, 2, 20, 0, "Config"},
                        TextRecord1100("Definition", 0, 0, 0, "", "Set 1"), Bytes(bytes, 'q'));
    }
    static std::string ConfigurationText() {
        return File1100({100, 2, 20, 0, "DEUTSCH"}, TextRecord1100("Definition"), Bytes(300, 'w'));
    }
    // Download of the files of the upload folder named in `names` as the document's kind.
    short Upload(int kind, const std::vector<std::string>& names) {
        // The document and Init get the same port, rate and kind, so the engine is told of one
        // instrument from both sides. The list is the folder followed by each name with a > in
        // front, for example dir>a.bin>b.bin. Init runs before each Download, so each call starts
        // with a list of its own.
        host_.document = {3, 9600, kind};
        std::string list = upload_dir_;
        for (const std::string& n : names) list += ">" + n;
        engine_.Init(3, 9600, kind, list);
        return engine_.Download(1);
    }
    // One id for each box, in the order shown. A box without a string id has 0 here, as the memory
    // question does.
    std::vector<unsigned> BoxIds() const {
        std::vector<unsigned> out;
        for (const auto& box : boxes_.Shown()) out.push_back(box.string_id);
        return out;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& box : boxes_.Shown()) out.push_back(box.text);
        return out;
    }
    // Leaves out the transfers that were refused or cancelled, which Transfers() lists too.
    std::vector<Transfer> Closed() const {
        std::vector<Transfer> out;
        for (const Transfer& t : loader_.Transfers())
            if (t.end == End::Closed) out.push_back(t);
        return out;
    }
    // The result points at one static copy, not into the program table. It stays usable after the
    // table changes, but the next successful Find overwrites it, so compare one program's fields
    // before looking up another.
    const Program* Find(const std::string& name) const {
        static Program found;
        for (const auto& [slot, p] : programs_.Programs())
            if (p.name == name) return &(found = p);
        return nullptr;
    }

    std::string upload_dir_;
    CKRVDownload engine_;
};

TEST_F(KrvUploadTest, ACApplicationWithTwoLanguagesGoesInRecordsAndBecomesAProgram) {
    WriteSurvey();
    WriteText("survey_e.bin", "ENGLISH", "SURVEY", Bytes(600, 'e'));
    WriteText("survey_d.bin", "DEUTSCH", "SURVEY", Bytes(30, 'g'));
    const Memory before = loader_.GetMemory();
    SetLauncherActiveFlag(1);
    std::vector<uint32_t> active_while_shown;
    // The flag is back at 1 when Upload returns, so it has to be sampled while a box is open. The
    // callback takes one sample for each box, so the single 0 expected below also stands for a
    // single box.
    boxes_.WhileShown([&](const auto&) { active_while_shown.push_back(GetActiveFlag()); });

    EXPECT_EQ(Upload(kKindKRV1000, {"survey.bin", "survey_e.bin", "survey_d.bin"}), 0);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_ALL_FILES_UPLOADED});
    // The launcher is told the program is busy while the box is up.
    EXPECT_EQ(active_while_shown, std::vector<uint32_t>{0});
    EXPECT_EQ(GetActiveFlag(), 1u);

    const Program* survey = Find("SURVEY");
    ASSERT_TRUE(survey);
    EXPECT_EQ(survey->release, 2);
    EXPECT_EQ(survey->version, 10);
    EXPECT_EQ(survey->languages, (std::vector<int>{0, 1}));  // DEUTSCH defined on the way
    EXPECT_EQ(programs_.Languages()[1].name, "DEUTSCH");

    const auto closed = Closed();
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_EQ(engine_.m_nFilesSent, 3) << "each object the instrument took is counted";
    // One block per record, its header first and counted in the second argument; the fillers,
    // the dropped byte and the lengths stay behind.
    const Transfer& app = closed[0];
    ASSERT_EQ(app.blocks.size(), 4u);
    EXPECT_EQ(app.bytes.substr(0, 200), Bytes(200, 'a'));
    // One mark byte and the three header bytes make 4; the six-byte header of the next record
    // makes 7 the same way.
    EXPECT_EQ(app.blocks[1].number, 4);
    EXPECT_EQ(app.bytes.substr(200, 4 + 255), "\xE2\x10\x20\x30" + Bytes(255, 'b'));
    EXPECT_EQ(app.blocks[2].number, 7);
    // A text goes in blocks of 450 with its language's slot.
    EXPECT_EQ(closed[1].bytes, Bytes(600, 'e'));
    // 600 bytes split into 450 and 150.
    EXPECT_EQ(closed[1].blocks.size(), 2u);
    // Slot 1, the one DEUTSCH was given during this upload.
    EXPECT_EQ(closed[2].language, 1);

    // The three objects use up exactly their own sizes: the survey's records as CRecordsSize
    // counts them, 600 bytes of English and 30 of German text.
    const uint32_t sizes = CRecordsSize(SurveyRecords()) + 600 + 30;
    EXPECT_EQ(loader_.GetMemory().free, before.free - sizes);
    // Each object cleared the loader before it went, and the instrument was re-initialised.
    EXPECT_EQ(Count(13005), 3);
    EXPECT_EQ(Count(12001), 1);
}

TEST_F(KrvUploadTest, ATarnbasicApplicationOfThe1100SeriesNeedsItsInterpreter) {
    model_.Set("family", "1100");
    const std::string code = Bytes(500, 'k'), second = Bytes(40, 's');
    Write("level.bin", Tarnbasic("LEVEL", 2, 30, code, second, true));
    Header1100 interpreter{102, 2, 20, 0, "BasicInterpreter"};
    // The object's size: the single record holds the three bytes of "run".
    interpreter.words[3] = 3;
    Write("interp.bin", File1100(interpreter, CRecordHeader(), CRecords({{"", "run"}})));

    // The instrument has no interpreter yet, so the engine stops with one box and kNoAction; the
    // missing 12001 call shows that the instrument was not re-initialised either.
    EXPECT_EQ(Upload(kKindKRV1100, {"level.bin"}), CKRVDownload::kNoAction);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("Please upload Tarnbaisc interpreter"), std::string::npos);
    EXPECT_EQ(Find("LEVEL"), nullptr);
    EXPECT_EQ(Count(12001), 0);

    boxes_.Clear();
    // With both files in the list the upload itself brings the interpreter that the application
    // needs.
    EXPECT_EQ(Upload(kKindKRV1100, {"interp.bin", "level.bin"}), 0);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_ALL_FILES_UPLOADED});
    ASSERT_TRUE(Find("BasicInterpreter"));
    ASSERT_TRUE(Find("LEVEL"));
    // Copied by value, because Closed() returns a temporary vector that is gone after this
    // statement.
    const Transfer level = Closed().back();
    EXPECT_EQ(level.bytes, code + second);
    ASSERT_EQ(level.blocks.size(), 3u);  // the code in 450 and 50, then the second part
    // The last two blocks go to different memories: block 1 is the code's tail of 50 bytes and
    // goes to memory 1, block 2 holds the 40 bytes of the second part and goes to memory 0.
    EXPECT_EQ(level.blocks[1].memory, 1);
    EXPECT_EQ(level.blocks[2].memory, 0);
    EXPECT_EQ(level.blocks[2].size, 40u);
}

TEST_F(KrvUploadTest, AReplacedProgramGoesWhenTheUserAgreesAndTheMemoryIsReorganised) {
    Program old;
    old.name = "LEVEL";
    old.release = 2;
    old.version = 5;
    old.type = 3;
    old.size = 50000;
    programs_.SetProgram(0, old);
    // Enough memory, but in pieces: no block holds the new program.
    loader_.SetMemory({600000, 100000, 50000});
    model_.Set("reinit_answer", "7");
    // The program needs 120016 bytes: less than the 600000 free, more than the largest block of
    // 100000.
    Write("level.bin", Tarnbasic("LEVEL", 2, 20, Bytes(120000, 'l'), "", false));

    // No answer is queued with Answer, and the run goes on as if each question had been agreed to.
    EXPECT_EQ(Upload(kKindKRV1000, {"level.bin"}), 0);
    // Overwrite? Yes. The instrument takes no namesake: delete the old one first? Yes. The
    // memory question: Yes. Done.
    ASSERT_EQ(boxes_.Shown().size(), 4u);
    EXPECT_EQ(boxes_.Shown()[0].string_id, IDS_ASK_OVERWRITE);
    EXPECT_EQ(boxes_.Shown()[1].string_id, IDS_ASK_REPLACE_IN_PLACE);
    EXPECT_NE(boxes_.Shown()[1].text.find("LEVEL"), std::string::npos);
    EXPECT_NE(boxes_.Shown()[2].text.find("memory"), std::string::npos);
    EXPECT_EQ(boxes_.Shown()[3].string_id, IDS_ALL_FILES_UPLOADED);
    const Program* level = Find("LEVEL");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->version, 20);
    EXPECT_EQ(level->size, 16u + 120000);  // the size its header gives
    const auto transfers = loader_.Transfers();
    // One file takes three opens: the engine opens again after deleting the old program and once
    // more after reorganising the memory.
    ASSERT_EQ(transfers.size(), 3u);
    EXPECT_EQ(transfers[0].code, 2052);  // refused beside its namesake
    EXPECT_EQ(transfers[1].code, 2055);  // refused before the reorganisation
    EXPECT_EQ(transfers[2].end, End::Closed);
    // The old program went after the first open; firmware before 2.19 reorganises by
    // re-initialising.
    const auto numbers = Numbers();
    // Position of the first open. The single 13008, the deletion, must stand behind it, so the old
    // program is not given up before the instrument has been asked to take the new one.
    const auto open = std::find(numbers.begin(), numbers.end(), 13002);
    ASSERT_NE(open, numbers.end());
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 13008), 1);
    EXPECT_GT(std::find(numbers.begin(), numbers.end(), 13008), open);
    // That is 529984 bytes: the old program's 50000 come back and the new one's 120016 go.
    EXPECT_EQ(loader_.GetMemory().free, 600000u + 50000 - 120016);

    // Declining the question ends the upload; the memory stays as it is.
    for (const auto& [slot, p] : programs_.Programs()) programs_.ClearProgram(slot);
    loader_.SetMemory({600000, 100000, 50000});
    boxes_.Clear();
    // One queued No is enough here: LEVEL has been cleared, so neither the overwrite nor the
    // replace question comes before the memory question.
    boxes_.Answer(platform::IDNO);
    EXPECT_EQ(Upload(kKindKRV1000, {"level.bin"}), CKRVDownload::kFailed);
    EXPECT_EQ(BoxIds().back(), IDS_UPLOAD_ABORTED);
    EXPECT_EQ(Find("LEVEL"), nullptr);
    EXPECT_EQ(loader_.GetMemory().largest, 100000u);
}

// Replacing a program leaves the instrument with neither version only where the user was told
// so first.
TEST_F(KrvUploadTest, AReplacedProgramStaysUntilItsSuccessorsTransferIsOpen) {
    Write("level.bin", Tarnbasic("LEVEL", 2, 20, Bytes(120000, 'l'), "", false));
    // The new LEVEL needs 120016 bytes. A 0 in the expected boxes stands for the memory question,
    // which has no string id. In the last case 110000 bytes are free, too few, but with the old
    // program's 50000 there are 160000, so it fits only in the old one's place.
    const struct {
        const char* what;
        bool takes_namesakes;
        Memory memory;
        std::vector<int> answers;  // after Yes to overwriting
        bool replaced;
        std::vector<unsigned> boxes;
    } cases[] = {
        {"room for both",
         true,
         {600000, 600000, 50000},
         {},
         true,
         {IDS_ASK_OVERWRITE, IDS_ALL_FILES_UPLOADED}},
        // The memory question comes while the old one is loaded; No keeps it.
        {"room in pieces, not reorganised",
         true,
         {600000, 100000, 50000},
         {platform::IDNO},
         false,
         {IDS_ASK_OVERWRITE, 0, IDS_UPLOAD_ABORTED}},
        {"no namesake taken, old one kept",
         false,
         {600000, 600000, 50000},
         {platform::IDNO},
         false,
         {IDS_ASK_OVERWRITE, IDS_ASK_REPLACE_IN_PLACE, IDS_UPLOAD_ABORTED}},
        {"no namesake taken, old one given up",
         false,
         {600000, 600000, 50000},
         {platform::IDYES},
         true,
         {IDS_ASK_OVERWRITE, IDS_ASK_REPLACE_IN_PLACE, IDS_ALL_FILES_UPLOADED}},
        // Reorganised, and still no room beside the old one: asked before it goes.
        {"room only in the old one's place",
         true,
         {110000, 60000, 50000},
         {platform::IDYES, platform::IDNO},
         false,
         {IDS_ASK_OVERWRITE, 0, IDS_ASK_REPLACE_IN_PLACE, IDS_UPLOAD_ABORTED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [slot, p] : programs_.Programs()) programs_.ClearProgram(slot);
        Program old;
        old.name = "LEVEL";
        old.release = 2;
        old.version = 5;
        old.type = 3;
        old.size = 50000;
        programs_.SetProgram(0, old);
        model_.Set("takes_namesakes", c.takes_namesakes ? "1" : "0");
        model_.Set("reinit_answer", "7");
        loader_.SetMemory(c.memory);
        boxes_.Clear();
        sim_.ClearLog();
        // The first answer goes to the overwrite question; the case's own answers follow in the
        // order the boxes come up.
        boxes_.Answer(platform::IDYES);
        for (int answer : c.answers) boxes_.Answer(answer);

        const short result = Upload(kKindKRV1000, {"level.bin"});
        EXPECT_EQ(result, c.replaced ? 0 : CKRVDownload::kFailed);
        EXPECT_EQ(BoxIds(), c.boxes);
        // Counting, not just finding, shows that there is one LEVEL, neither two side by side nor
        // none; the version then tells which.
        int loaded = 0;
        for (const auto& [slot, p] : programs_.Programs()) loaded += p.name == "LEVEL";
        EXPECT_EQ(loaded, 1);
        ASSERT_TRUE(Find("LEVEL"));
        EXPECT_EQ(Find("LEVEL")->version, c.replaced ? 20 : 5);
        const auto numbers = Numbers();
        const auto deleted = std::find(numbers.begin(), numbers.end(), 13008);
        // 13008 deletes the old program, so it must appear exactly when the case replaces it.
        EXPECT_EQ(deleted != numbers.end(), c.replaced);
        if (c.takes_namesakes && c.replaced) {
            // Deleted once the new one's open was taken, before its first block.
            const auto open = std::find(numbers.begin(), numbers.end(), 13002);
            EXPECT_LT(open, deleted);
            EXPECT_LT(deleted, std::find(numbers.begin(), numbers.end(), 13023));
        }
    }
}

TEST_F(KrvUploadTest, AnInstrumentThatCannotTakeTheObjectSaysWhyUnderTheOpenCall) {
    Write("level.bin", Tarnbasic("LEVEL", 2, 20, Bytes(1000, 'l'), "", false));
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* code_name;
    } cases[] = {
        {"every slot taken",
         [this] {
             // Sixteen programs fill the slots 0 to 15, so the open fails though there is memory
             // enough.
             for (int slot = 0; slot < 16; ++slot) {
                 Program p;
                 p.name = "P" + std::to_string(slot);
                 p.release = 2;
                 p.version = 10;
                 programs_.SetProgram(slot, p);
             }
         },
         "LDR_PRGM_OCC"},
        // Free memory in one block already: reorganising wins nothing, so no question.
        {"memory full",
         [this] {
             loader_.SetMemory({500, 500, 900000});
         },
         "LDR_MEM_ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [slot, p] : programs_.Programs()) programs_.ClearProgram(slot);
        // Plenty of memory in one block before each case, so that the slot case fails for its
        // slots alone; the memory case then overrides it in arrange.
        loader_.SetMemory({600000, 600000, 0});
        c.arrange();
        boxes_.Clear();
        sim_.ClearLog();
        EXPECT_EQ(Upload(kKindKRV1000, {"level.bin"}), CKRVDownload::kFailed);
        ASSERT_FALSE(boxes_.Shown().empty());
        // The box gives the library call as its caption and the error's name in its text, so the
        // two cases share the caption and differ in the text.
        EXPECT_EQ(boxes_.Shown()[0].caption, "LDR_OpenTransfer");
        EXPECT_NE(boxes_.Shown()[0].text.find(c.code_name), std::string::npos);
        EXPECT_EQ(Find("LEVEL"), nullptr);
        // Counts cannot be negative, so a sum of 0 rules out both calls.
        EXPECT_EQ(Count(15011) + Count(12001), 0);  // no reorganising, no re-initialising
    }
}

TEST_F(KrvUploadTest, CancelDuringTheBlocksDeletesThePartlyUploadedObjectSilently) {
    Write("big.bin", ClassicFile({0, 2, 10, "ENGLISH"}, TextRecord("SURVEY"), Bytes(9000, 't')));
    WriteSurvey();
    // The text's application has to be on the instrument, since big.bin is sent without it; its
    // version 2.10 matches the text's.
    programs_.SetProgram(0, [] {
        Program p;
        p.name = "SURVEY";
        p.release = 2;
        p.version = 10;
        return p;
    }());
    // Runs when the engine pumps messages, so the cancel arrives in the middle of Upload, once
    // three block calls have been counted.
    host_.on_pump = [this] {
        if (Count(13023) >= 3) engine_.Cancel();
    };
    EXPECT_EQ(Upload(kKindKRV1000, {"big.bin"}), CKRVDownload::kFailed);
    EXPECT_TRUE(boxes_.Shown().empty());  // the user knows: no "upload aborted"
    const auto transfers = loader_.Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].end, End::Cancelled);
    // 9000 bytes make 20 blocks of 450, so fewer than 20 shows that the sending stopped early.
    EXPECT_LT(transfers[0].blocks.size(), 20u);
    const auto shown = std::find(host_.log.begin(), host_.log.end(), "cancel window shown");
    ASSERT_NE(shown, host_.log.end());
    // Searched from the position of the first entry, so this checks the order too: the window is
    // shown and then gone.
    EXPECT_NE(std::find(shown, host_.log.end(), "cancel window gone"), host_.log.end());
    // The cancelled text has not been entered among its application's languages.
    EXPECT_EQ(Find("SURVEY")->languages, std::vector<int>{});
    EXPECT_EQ(Count(12001), 0);
}

TEST_F(KrvUploadTest, ATransferLeftOpenByABrokenUploadIsClearedByTheNextOne) {
    // An upload that lost its line left its transfer open on the instrument.
    COM_BAUD_RATE baud = COM_BAUD_9600;
    COM_Init();
    ASSERT_EQ(COM_OpenConnection(2, baud, 1), 0);
    LDR_GEN_OBJ_TY header{};
    std::strcpy(header.name, "OLD");
    header.object_type = 2;
    ASSERT_EQ(LDR_OpenTransfer(header, LDR_OBJ_C_TY{}), 0);
    // Closing the line does not end the transfer; that is what leaves OLD open on the instrument.
    COM_CloseConnection();
    COM_End();

    WriteSurvey();
    EXPECT_EQ(Upload(kKindKRV1000, {"survey.bin"}), 0);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_ALL_FILES_UPLOADED});
    const auto transfers = loader_.Transfers();
    // The leftover is entry 0, cancelled by the new upload; entry 1 is the survey's own transfer.
    ASSERT_EQ(transfers.size(), 2u);
    EXPECT_EQ(transfers[0].end, End::Cancelled);
    EXPECT_EQ(transfers[1].end, End::Closed);
}

TEST_F(KrvUploadTest, AFileThatDoesNotHoldWhatItsHeaderSaysIsRefusedBeforeAnythingGoes) {
    ClassicHeader c{2, 2, 10, "OTHER"};
    c.words[1] = CRecordsSize(SurveyRecords()) + 1;  // more than the records hold
    // One byte short: the last byte of the second part is missing while the record still gives 10.
    std::string cut = Tarnbasic("LEVEL", 2, 20, Bytes(900, 'l'), Bytes(10, 'm'), false);
    cut.resize(cut.size() - 1);
    // The header promises 5000 bytes and the file holds 100.
    ClassicHeader t{0, 2, 10, "ENGLISH"};
    t.words[1] = 5000;
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"c.bin", ClassicFile(c, CRecordHeader(), CRecords(SurveyRecords()))},
        {"b.bin", cut},
        {"t.bin", ClassicFile(t, TextRecord("SURVEY"), Bytes(100, 'x'))},
    };
    Program survey;
    survey.name = "SURVEY";
    survey.release = 2;
    survey.version = 10;
    programs_.SetProgram(0, survey);  // the text's application
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.bytes);
        boxes_.Clear();
        sim_.ClearLog();
        EXPECT_EQ(Upload(kKindKRV1000, {c.file}), CKRVDownload::kFailed);
        EXPECT_EQ(BoxIds().front(), IDS_NOT_VALID_UPLOAD_FILE);
        // None of the three calls may occur, so each file is judged before a transfer is asked
        // for.
        for (uint16_t open : {13001, 13002, 13003}) EXPECT_EQ(Count(open), 0);
    }
    EXPECT_TRUE(loader_.Transfers().empty());
}

TEST_F(KrvUploadTest, AnApplicationOutsideTheSystemsLimitsIsAskedAbout) {
    model_.Set("limits", "1,0,0,2,50,0");  // 1.00 to 2.50
    // Version 3.10 lies above the upper limit of 2.50, so the question comes; Cancel ends the run
    // as a failure with no transfer opened.
    Write("new.bin", Tarnbasic("NEW", 3, 10, Bytes(100, 'n'), "", false));
    boxes_.Answer(platform::IDCANCEL);
    EXPECT_EQ(Upload(kKindKRV1000, {"new.bin"}), CKRVDownload::kFailed);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    const auto box = boxes_.Shown()[0];
    EXPECT_EQ(box.string_id, IDS_CANNOT_UPLOAD_APPLICATION);
    EXPECT_NE(box.text.find("3.10"), std::string::npos);
    EXPECT_NE(box.text.find("1.0 - 2.50"), std::string::npos);
    EXPECT_TRUE(loader_.Transfers().empty());
}

TEST_F(KrvUploadTest, FirmwareWithoutTheLimitQueryUsesTheBuiltInLimitsOfItsSystem) {
    // The limit query answers with code 3081, and the engine then takes the limits from its own
    // table by the system's version.
    model_.Set("limits_answer", "3081");
    // System 2.12 allows 2.10 to 2.14, so 14 is the last minor version that passes and 15 the
    // first that does not. System 1.50 has no row; the text then holds just the dash between two
    // missing limits.
    const struct {
        const char *major, *minor;  // the system
        uint16_t app_minor;         // of an application 2.x
        bool allowed;
        const char* limits;  // in the question
    } cases[] =
        {
            {"2", "12", 14, true, ""},     {"2", "12", 15, false, "2.10 - 2.14"},
            {"2", "20", 29, true, ""},     {"2", "1", 9, true, ""},
            {"1", "50", 10, false, " - "},  // no row: every application refused, no limits
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.major) + "." + c.minor + " " + std::to_string(c.app_minor));
        model_.Set("sw_major", c.major);
        model_.Set("sw_minor", c.minor);
        // Without this the APP of an earlier case could satisfy the Find below.
        for (const auto& [slot, p] : programs_.Programs()) programs_.ClearProgram(slot);
        Write("app.bin", Tarnbasic("APP", 2, c.app_minor, Bytes(100, 'n'), "", false));
        boxes_.Clear();
        sim_.ClearLog();
        // An answer is queued just for the refused cases; in an allowed one no question may come
        // up.
        if (!c.allowed) boxes_.Answer(platform::IDCANCEL);
        const short result = Upload(kKindKRV1000, {"app.bin"});
        if (c.allowed) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_ALL_FILES_UPLOADED});
            EXPECT_TRUE(Find("APP"));
        } else {
            EXPECT_EQ(result, CKRVDownload::kFailed);
            ASSERT_EQ(boxes_.Shown().size(), 1u);
            EXPECT_EQ(boxes_.Shown()[0].string_id, IDS_CANNOT_UPLOAD_APPLICATION);
            EXPECT_NE(boxes_.Shown()[0].text.find(c.limits), std::string::npos);
            EXPECT_EQ(Count(13002), 0);
        }
    }
}

TEST_F(KrvUploadTest, AnApplicationOfThe1100SeriesGoesToAWMC1100AsToAKRV1100) {
    model_.Set("family", "1100");
    for (const int kind : {kKindKRV1100, kKindWMC1100}) {
        SCOPED_TRACE(kind);
        for (const auto& [slot, p] : programs_.Programs()) programs_.ClearProgram(slot);
        boxes_.Clear();
        sim_.ClearLog();
        const std::vector<CRecord> records = {{"", std::string(200, 'r')}, {"", "road"}};
        Header1100 roads{102, 2, 20, 0, "ROADS"};
        roads.words[3] = CRecordsSize(records);  // the object's size
        Write("roads.bin", File1100(roads, CRecordHeader(), CRecords(records)));
        Write("roads_e.bin",
              File1100({100, 2, 20, 0, "ENGLISH"}, TextRecord1100("ROADS"), Bytes(500, 'e')));
        EXPECT_EQ(Upload(kind, {"roads.bin", "roads_e.bin"}), 0);
        EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_ALL_FILES_UPLOADED});
        const Program* roads_program = Find("ROADS");
        ASSERT_TRUE(roads_program);
        EXPECT_EQ(roads_program->languages, std::vector<int>{0});
        EXPECT_EQ(Closed().back().bytes, Bytes(500, 'e'));
        // One re-initialisation for the group of two files, not one for each file; the log was
        // cleared above, so the count covers this kind alone.
        EXPECT_EQ(Count(12001), 1);
    }
}

TEST_F(KrvUploadTest, ATextOfALanguageTheFullInstrumentLacksIsRefusedWithItsBox) {
    model_.Set("family", "1100");
    // With ENGLISH from SetUp these fill the three language slots, so FRANCAIS finds none.
    programs_.SetLanguage(1, {"DEUTSCH", 0});
    programs_.SetLanguage(2, {"ITALIANO", 0});
    Header1100 roads{102, 2, 20, 0, "ROADS"};
    roads.words[3] = 70;
    Write("roads.bin", File1100(roads, CRecordHeader(), CRecords({{"", std::string(70, 'r')}})));
    Write("roads_f.bin",
          File1100({100, 2, 20, 0, "FRANCAIS"}, TextRecord1100("ROADS"), Bytes(50, 'f')));
    EXPECT_EQ(Upload(kKindKRV1100, {"roads.bin", "roads_f.bin"}), CKRVDownload::kFailed);
    ASSERT_FALSE(boxes_.Shown().empty());
    EXPECT_EQ(boxes_.Shown()[0].string_id, IDS_LANGUAGES_FULL);
    // The application went; its text did not, and no language was defined in its place.
    EXPECT_TRUE(Find("ROADS"));
    EXPECT_EQ(Closed().size(), 1u);
    EXPECT_EQ(programs_.Languages().size(), 3u);
}

TEST_F(KrvUploadTest, SystemSoftwareGoesAloneAsLinesAndTheInstrumentRestartsWithIt) {
    const std::string body = SRecordBody(Bytes(3000, 'y'), 0x8000, "KRV 2.20");
    Write("system.bin", SystemFirmwareFile(6, 2, 20, "SYSTEM", body));
    WriteSurvey();
    EXPECT_EQ(Upload(kKindKRV1000, {"system.bin", "survey.bin"}), 0);
    // Only the system software goes; the user is told so, asked to keep the power on, told
    // the outcome.
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{IDS_ONLY_SYSTEM_SOFTWARE, IDS_POWER_NOTICE,
                                               IDS_SYSTEM_UPLOADED}));
    // The notice says how long it takes at the connection's rate.
    EXPECT_NE(boxes_.Shown()[1].text.find(EngineStrings().Load(IDS_DURATION_9600)),
              std::string::npos);
    // The expected lines are the body split at its line feeds. getline leaves the carriage return
    // on the line, so it is taken off here, and blank lines are dropped.
    std::vector<std::string> lines;
    std::istringstream in(body);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    EXPECT_EQ(loader_.FirmwareLines("system"), lines);
    EXPECT_EQ(model_.Get("version"), "2.20");
    EXPECT_FALSE(loader_.InSystemLoader());
    EXPECT_EQ(Find("SURVEY"), nullptr);
    EXPECT_EQ(Count(92), 1);  // erased once
    // The lines went at the system loader's 19200 baud.
    const auto received = sim_.Lines();
    // The log may hold other calls at 19200 baud, so the number of firmware lines is a lower
    // bound.
    EXPECT_GE(std::count_if(received.begin(), received.end(),
                            [](const auto& l) { return l.answered && l.line.baud == 19200; }),
              std::ptrdiff_t(lines.size()));

    // Declining the notice sends nothing.
    boxes_.Clear();
    sim_.ClearLog();
    // Answers are used up in box order, so the OK for the note on system software must be queued
    // before the No that ends the run.
    boxes_.Answer(platform::IDOK);  // only system software goes
    boxes_.Answer(platform::IDNO);
    EXPECT_EQ(Upload(kKindKRV1000, {"system.bin", "survey.bin"}), CKRVDownload::kFailed);
    EXPECT_EQ(Count(13017), 0);
}

// The new system is in although the instrument does not answer after its restart: the user
// learns both, not the connect error alone.
TEST_F(KrvUploadTest, SystemSoftwareLoadedIsToldAlsoWhenTheInstrumentStaysSilentAfterwards) {
    Write("system.bin",
          SystemFirmwareFile(6, 2, 20, "SYSTEM", SRecordBody(Bytes(600, 'y'), 0x8000, "KRV 2.20")));
    // 600000 ms are ten minutes; the engine gives up on the new connection before that.
    model_.Set("restart_ms", "600000");
    // The result stays 0 because the software was taken; the failed connection adds a box of its
    // own between the power notice and the final one.
    EXPECT_EQ(Upload(kKindKRV1000, {"system.bin"}), 0);
    EXPECT_EQ(model_.Get("version"), "2.20");
    EXPECT_EQ(BoxCaptions().size(), 3u);
    EXPECT_EQ(BoxCaptions()[1], "COM_OpenConnection");
    EXPECT_EQ(BoxIds().back(), IDS_SYSTEM_UPLOADED);
}

TEST_F(KrvUploadTest, AnOlderSystemOfThe1100SeriesEndsWithTheTargetSensorHint) {
    model_.Set("family", "1100");
    // With gear at 0 and system 1.21 loaded, the run closes with the QLK variant of the box
    // instead of IDS_SYSTEM_UPLOADED.
    model_.Set("gear", "0");
    const std::string body = SRecordBody(Bytes(1000, 'o'), 0x8000, "KRV 1.21");
    Write("system.bin", SystemFirmwareFile(104, 1, 21, "SYSTEM", body));
    EXPECT_EQ(Upload(kKindKRV1100, {"system.bin"}), 0);
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{IDS_POWER_NOTICE, IDS_SYSTEM_UPLOADED_QLK}));
    EXPECT_EQ(model_.Get("version"), "1.21");
    // Each record line ends with one line feed, so counting them gives the number of lines the
    // loader must hold.
    EXPECT_EQ(loader_.FirmwareLines("system").size(),
              size_t(std::count(body.begin(), body.end(), '\n')));
}

TEST_F(KrvUploadTest, AParameterFileGoesToTheInternalMemoryAndIsLoaded) {
    model_.Set("family", "1100");
    Write("PARAM1.PAR", ParameterIni("Params", "2.20"));
    EXPECT_EQ(Upload(kKindKRV1100, {"PARAM1.PAR"}), 0);
    EXPECT_EQ(model_.Get("param_file"), "C:\\CONF\\PARAM1.PAR");
    // The setting above is a path on the instrument; PathOf maps it to the file behind the
    // simulated card, which is then compared byte for byte.
    const auto stored = model_.Card().PathOf("C:\\CONF\\PARAM1.PAR");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(ReadAll(stored), ParameterIni("Params", "2.20"));

    // A parameter file of the other system generation is refused.
    boxes_.Clear();
    Write("OLD.PAR", ParameterIni("Params", "1.20"));
    EXPECT_EQ(Upload(kKindKRV1100, {"OLD.PAR"}), CKRVDownload::kFailed);
    EXPECT_EQ(BoxIds().front(), IDS_TEXT_BAD_VERSION);
}

TEST_F(KrvUploadTest, AConfigurationSetAndItsLanguageBecomeTheCurrentSet) {
    SetUpConfiguration();
    const std::string table = ConfigurationTable(900);
    const std::string text = ConfigurationText();
    // The set before is the opposite of the one expected, so each case has to switch. The third
    // case shows that letter case matters in the name: CONFIG0.TLF goes to set 0, Config0.tlf to
    // set 1.
    const struct {
        const char* file;
        const char* set;
        const char* before;
    } cases[] = {{"CONFIG1.TLF", "1", "0"}, {"CONFIG0.TLF", "0", "1"}, {"Config0.tlf", "1", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string set = std::string("C:\\CONF\\CONFIG") + c.set;
        model_.Set("config", c.before);
        model_.Set("language", "0");
        boxes_.Clear();
        sim_.ClearLog();
        Write(c.file, table);
        Write("DEF_D.BIN", text);
        EXPECT_EQ(Upload(kKindKRV1100, {c.file, "DEF_D.BIN"}), 0);
        EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_ALL_FILES_UPLOADED});
        // Both go as files of the internal memory, the text named by its language's slot.
        EXPECT_EQ(ReadAll(model_.Card().PathOf(set + ".TLF")), table);
        // DEUTSCH sits in slot 1, counted from zero, and the extension counts from one, hence ._2.
        EXPECT_EQ(ReadAll(model_.Card().PathOf(set + "._2")), text);
        EXPECT_EQ(model_.Get("config"), c.set);
        // Set 1 switches the display language to the text's; set 0 leaves it.
        EXPECT_EQ(model_.Get("language"), std::string(c.set) == "1" ? "1" : "0");
        EXPECT_TRUE(loader_.Transfers().empty());  // nothing through the loader
        // Removed so that the folder holds just one table when the next case writes its own.
        std::filesystem::remove(std::filesystem::path(upload_dir_) / c.file);
    }
}

TEST_F(KrvUploadTest, ASystemLanguageGetsItsSlotAndReplacesItsOldModule) {
    model_.Set("family", "1100");
    const std::string text =
        File1100({100, 2, 20, 0, "FRANCAIS"}, TextRecord1100("System", 0, 2000), Bytes(800, 'v'));
    Write("sys_f.bin", text);
    // Without the text's character set the user is told and nothing goes.
    EXPECT_EQ(Upload(kKindKRV1100, {"sys_f.bin"}), CKRVDownload::kFailed);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_FONT_NOT_UPLOADED});
    EXPECT_TRUE(loader_.Transfers().empty());
    // STANDARD is the set the text asks for; with it in the table the same file goes.
    programs_.SetCharSets({{0, "STANDARD"}});
    // The first run puts FRANCAIS into the free slot 1; the second finds it there and has to
    // remove its module before sending the new one.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        boxes_.Clear();
        sim_.ClearLog();
        EXPECT_EQ(Upload(kKindKRV1100, {"sys_f.bin"}), 0);
        EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_ALL_FILES_UPLOADED});
        EXPECT_EQ(programs_.Languages()[1].name, "FRANCAIS");
        EXPECT_EQ(model_.Get("text_modules"), "1:2");
        EXPECT_EQ(Closed().back().language, 1);
    }
    // The second time the module that was there went first.
    EXPECT_GE(Count(10007), 1);
    // ClearLog empties the call log but not the list of transfers, so both runs count here while
    // the 10007 calls above belong to the second run alone.
    EXPECT_EQ(Closed().size(), 2u);
}

// The text of a system language's configuration is made the instrument's own only when the
// instrument takes it: a refused load or language switch is reported at the end of the run,
// and the run does not end as a success.
TEST_F(KrvUploadTest, ALanguageTheInstrumentDoesNotTakeIsReported) {
    model_.Set("family", "1100");
    programs_.SetCharSets({{0, "STANDARD"}});
    Write("sys_f.bin", File1100({100, 2, 20, 0, "FRANCAIS"}, TextRecord1100("System", 0, 2000),
                                Bytes(800, 'v')));
    Write("sys_c.bin", File1100({100, 2, 20, 0, "FRANCAIS"}, TextRecord1100("System", 0, 4000),
                                Bytes(300, 'c')));
    const std::string table = ConfigurationTable(900);
    const std::string text = ConfigurationText();
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* config_before;
        uint16_t refusing;  // the procedure that answers 2562, 0 for none
    };
    // A refusing procedure stays refusing for the cases after it.
    const Case cases[] = {
        {"system language, taken", {"sys_f.bin", "sys_c.bin"}, "0", 0},
        {"system language, switch refused", {"sys_f.bin", "sys_c.bin"}, "0", 19001},
        {"configuration set 1, switch refused", {"CONFIG1.TLF", "DEF_D.BIN"}, "0", 19001},
        {"system language, load refused", {"sys_f.bin", "sys_c.bin"}, "0", 13039},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("CONFIG1.TLF", table);
        Write("DEF_D.BIN", text);
        programs_.SetLanguage(1, {"DEUTSCH", 0});
        model_.Set("lang2", "");  // a free slot for the system language
        model_.Set("config", c.config_before);
        model_.Set("text_file", "");
        boxes_.Clear();
        // Handlers are not taken out again, so the case without a refusal has to come first; in
        // the last case both 19001 and 13039 refuse.
        if (c.refusing)
            sim_.SetHandler(c.refusing, [](const auto&, auto&, auto&) {
                return instrument_sim::rpc::Reply{2562, {}};
            });
        const short result = Upload(kKindKRV1100, c.files);
        if (c.refusing == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_ALL_FILES_UPLOADED});
            // text_file was emptied above, so a value here comes from this run's load.
            EXPECT_NE(model_.Get("text_file"), "");
        } else {
            EXPECT_NE(result, 0);
            // One box and no more: its caption names the engine's step and its text carries the
            // refusing code 2562. No IDS_UPLOAD_ABORTED box follows.
            EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"TransferFileFromPc2Sensor"});
            ASSERT_FALSE(boxes_.Shown().empty());
            EXPECT_NE(boxes_.Shown()[0].text.find("2562"), std::string::npos)
                << boxes_.Shown()[0].text;
        }
    }
}

TEST_F(KrvUploadTest, ACharacterSetOfThe1100SeriesJoinsTheTable) {
    model_.Set("family", "1100");
    programs_.SetCharSets({{0, "STANDARD"}});
    Write("font.bin", File1100({101, 2, 20, 0, "CYRILLIC"}, CharSetRecord1100(5), Bytes(700, 'f')));
    // A set goes with the 1100 series' applications only; a numbered one as a group of its own.
    Header1100 roads{102, 2, 20, 0, "ROADS"};
    roads.words[3] = 3;
    Write("roads.bin", File1100(roads, CRecordHeader(), CRecords({{"", "abc"}})));
    // roads.bin is named first and font.bin second, so the order of the transfers checked below is
    // the engine's own, not the list's.
    EXPECT_EQ(Upload(kKindKRV1100, {"roads.bin", "font.bin"}), 0);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_ALL_FILES_UPLOADED});
    const auto sets = programs_.CharSets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].number, 5);
    EXPECT_EQ(Closed().front().bytes, Bytes(700, 'f'));  // first: its group stands in front
    EXPECT_TRUE(Find("ROADS"));
}

// A run whose files the checks all keep out (here a character set the instrument holds) sent
// nothing: its end says so, not that all files were uploaded.
TEST_F(KrvUploadTest, ARunThatSentNothingDoesNotReportSuccess) {
    model_.Set("family", "1100");
    programs_.SetCharSets({{0, "STANDARD"}, {5, "CYRILLIC"}});
    Write("font.bin", File1100({101, 2, 20, 0, "CYRILLIC"}, CharSetRecord1100(5), Bytes(700, 'f')));
    // The result is 0, since nothing failed; it is the closing box and m_nFilesSent that tell this
    // run from one that sent something.
    EXPECT_EQ(Upload(kKindKRV1100, {"font.bin"}), 0);
    EXPECT_TRUE(loader_.Transfers().empty());
    EXPECT_EQ(engine_.m_nFilesSent, 0);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_NOTHING_UPLOADED});
}

TEST_F(KrvUploadTest, ALoaderFileOfASerialInstrumentGoesThroughTheSystemLoaderOnAGoodBattery) {
    const std::string body = SRecordBody(Bytes(2000, 'p'), 0x4000);
    Write("loader.bin", SystemLoaderFile(211, 1, 4, "PROG", body));
    // With power_active at 0 the engine goes by the battery: 5.1 is too weak and 7.2 is enough. At
    // 5.1 the run ends before the power notice, so the low-battery box is the only one.
    for (const int kind : {kKindLVQ, kKindVKS600}) {
        SCOPED_TRACE(kind);
        boxes_.Clear();
        sim_.ClearLog();
        model_.Set("power_active", "0");  // on its battery
        model_.Set("battery", "5.1");
        EXPECT_EQ(Upload(kind, {"loader.bin"}), CKRVDownload::kFailed);
        ASSERT_EQ(boxes_.Shown().size(), 1u);
        EXPECT_EQ(boxes_.Shown()[0].caption, EngineStrings().Load(IDS_LOW_BATTERY_POWER));
        EXPECT_EQ(Count(13017), 0);

        model_.Set("battery", "7.2");
        boxes_.Clear();
        EXPECT_EQ(Upload(kind, {"loader.bin"}), 0);
        // Keep the power on? Yes. Done.
        EXPECT_EQ(BoxIds(), (std::vector<unsigned>{IDS_POWER_NOTICE, IDS_ALL_FILES_UPLOADED}));
        // The count is one body's lines in the second round too, so the loader holds the latest
        // image and not the sum of both.
        EXPECT_EQ(loader_.FirmwareLines("system").size(),
                  size_t(std::count(body.begin(), body.end(), '\n')));
        EXPECT_FALSE(loader_.InSystemLoader());
    }
}

// A battery read that fails keeps the voltage the run knew (none at its start): the values a
// failing reply carries are not the battery's.
TEST_F(KrvUploadTest, AFailedBatteryReadKeepsTheVoltageAsItWas) {
    const std::string body = SRecordBody(Bytes(2000, 'p'), 0x4000);
    Write("loader.bin", SystemLoaderFile(211, 1, 4, "PROG", body));
    model_.Set("power_active", "0");  // on its battery
    sim_.SetHandler(5009, [](const instrument_sim::rpc::Request&, instrument_sim::rpc::ArgReader&,
                             instrument_sim::rpc::ResultWriter& out) {
        out.Double(5.1);  // a weak battery's figure in a reply that fails
        instrument_sim::rpc::Reply reply;
        reply.code = 1;
        return reply;
    });
    // A valid reading of 5.1 would stop the run as a low battery; here it goes through with 0,
    // because the value of a failed reply is not used.
    EXPECT_EQ(Upload(kKindLVQ, {"loader.bin"}), 0);
    std::vector<std::string> captions;
    for (const auto& box : boxes_.Shown()) captions.push_back(box.caption);
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions[0], "CSV_GetVBat");
    EXPECT_NE(captions[1], EngineStrings().Load(IDS_LOW_BATTERY_POWER));
    EXPECT_EQ(BoxIds()[1], IDS_POWER_NOTICE);
    EXPECT_EQ(BoxIds()[2], IDS_ALL_FILES_UPLOADED);
    EXPECT_EQ(loader_.FirmwareLines("system").size(),
              size_t(std::count(body.begin(), body.end(), '\n')));

    // A second battery-checked group whose read fails goes by the first group's good read.
    Write("second.bin", SystemLoaderFile(202, 1, 4, "BOOT", body));
    // Read 1 succeeds with 7.2, read 2 fails and carries 5.1. The handler holds a reference to
    // this counter, so the counter must outlive the uploads that call it.
    int reads = 0;
    sim_.SetHandler(5009,
                    [&reads](const instrument_sim::rpc::Request&, instrument_sim::rpc::ArgReader&,
                             instrument_sim::rpc::ResultWriter& out) {
                        instrument_sim::rpc::Reply reply;
                        out.Double(++reads == 1 ? 7.2 : 5.1);
                        if (reads > 1) reply.code = 1;
                        return reply;
                    });
    boxes_.Clear();
    Upload(kKindLVQ, {"loader.bin", "second.bin"});
    EXPECT_EQ(reads, 2);
    captions.clear();
    for (const auto& box : boxes_.Shown()) captions.push_back(box.caption);
    ASSERT_FALSE(captions.empty());
    // Only the second read fails, and its box is the first of the run, so both battery reads come
    // before any other box.
    EXPECT_EQ(captions[0], "CSV_GetVBat");
    EXPECT_EQ(
        std::count(captions.begin(), captions.end(), EngineStrings().Load(IDS_LOW_BATTERY_POWER)),
        0);
}

TEST_F(KrvUploadTest, SensorFirmwareGoesToItsOwnLoaderAndGivesTheSensorsNewVersion) {
    model_.Set("family", "1100");
    model_.Set("edm_device", "1,0,0,0");  // a distance meter is fitted
    model_.Set("sw_major", "2");
    model_.Set("sw_minor", "20");
    // Each row pairs the file's type and name with the loader that must take the lines and the key
    // under which the simulated instrument keeps that sensor's version. The two can differ:
    // Firmware_ATA goes to the loader ata but its version stands under qlk.
    const struct {
        int16_t type;
        const char* name;
        const char* loader;
        const char* version_key;
    } cases[] = {
        {105, "EDM", "edm", "edm"},
        {106, "Firmware_ATA", "ata", "qlk"},
        {111, "WIDESWEEP", "ata_qy", "widesweep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loader);
        const std::string body = SRecordBody(Bytes(1200, 'z'), 0x100, "SENSOR 2.30");
        Write("sensor.bin", SensorFirmwareFile(c.type, 2, 30, c.name, body));
        boxes_.Clear();
        EXPECT_EQ(Upload(kKindKRV1100, {"sensor.bin"}), 0);
        EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_ALL_FILES_UPLOADED});
        EXPECT_EQ(loader_.FirmwareLines(c.loader).size(),
                  size_t(std::count(body.begin(), body.end(), '\n')));
        EXPECT_EQ(model_.Get(std::string(c.version_key) + "_major"), "2");
        EXPECT_EQ(model_.Get(std::string(c.version_key) + "_minor"), "30");
    }
}

TEST_F(KrvUploadTest, DistanceMeterFirmwareForAnInstrumentWithoutOneIsRefusedWithABox) {
    model_.Set("family", "1100");
    // The first figure is the one that is 1 where a distance meter is fitted; at 0 the engine
    // refuses before a line goes out.
    model_.Set("edm_device", "0,0,0,0");
    Write("sensor.bin", SensorFirmwareFile(105, 2, 30, "EDM",
                                           SRecordBody(Bytes(600, 'z'), 0x100, "SENSOR 2.30")));
    EXPECT_EQ(Upload(kKindKRV1100, {"sensor.bin"}), CKRVDownload::kFailed);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_NO_DISTANCE_METER});
    EXPECT_TRUE(loader_.FirmwareLines("edm").empty());
}

TEST_F(KrvUploadTest, AFailedCopyToTheInternalMemoryEndsTheGroupAndLeavesNoPartOfTheFile) {
    SetUpConfiguration();
    Write("CONFIG1.TLF", ConfigurationTable(1200));
    Write("DEF_D.BIN", ConfigurationText());
    Write("PARAM1.PAR", ParameterIni("Params", "2.20"));
    // A skip of 1 lets the table's first block through, so part of the file exists when the second
    // is refused; a skip of 0 refuses the very first block.
    const struct {
        std::vector<std::string> files;
        const char* target;
        int skip;  // the blocks that arrive before the instrument refuses one
    } cases[] = {
        {{"CONFIG1.TLF", "DEF_D.BIN"}, "C:\\CONF\\CONFIG1.TLF", 1},
        {{"PARAM1.PAR"}, "C:\\CONF\\PARAM1.PAR", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        model_.Set("config", "0");
        boxes_.Clear();
        model_.Card().FailOn(7028, c.target, 3931, c.skip);  // FIL_Write: medium full
        EXPECT_EQ(Upload(kKindKRV1100, c.files), CKRVDownload::kFailed);
        ASSERT_EQ(boxes_.Shown().size(), 2u);
        EXPECT_EQ(boxes_.Shown()[0].caption, "FIL_Write");
        EXPECT_EQ(boxes_.Shown()[1].string_id, IDS_UPLOAD_ABORTED);
        // The part already written has to be deleted; a table cut off after one block would
        // otherwise stay under the name of a real set.
        EXPECT_FALSE(std::filesystem::exists(model_.Card().PathOf(c.target)));
        // Nothing after the copy: no text, no set switched, no parameters loaded.
        EXPECT_FALSE(std::filesystem::exists(model_.Card().PathOf("C:\\CONF\\CONFIG1._2")));
        EXPECT_EQ(model_.Get("config"), "0");
        EXPECT_EQ(model_.Get("param_file"), "");
        EXPECT_EQ(engine_.m_nFilesSent, 0) << "a file refused half-way was not taken";
    }
}

TEST_F(KrvUploadTest, TheParameterFileIsCopiedWhereNoOtherFileOfThatNameIsTouched) {
    model_.Set("family", "1100");
    const platform::testing::ScopedTempDir shared{"shared"};
    // TMPDIR points the engine's temporary files into a folder the test can look into. The file
    // placed there bears the name PARAM1.PAR, the one site.par gets on the instrument, so a copy
    // made straight into this folder would overwrite it.
    const platform::testing::ScopedEnv tmpdir{"TMPDIR", shared.path()};
    const std::filesystem::path theirs = std::filesystem::path(shared.path()) / "PARAM1.PAR";
    std::ofstream(theirs) << "another user's file";
    Write("site.par", ParameterIni("Site", "2.20"));
    EXPECT_EQ(Upload(kKindKRV1100, {"site.par"}), 0);
    // A file copied to the internal memory counts as sent, as an object through the loader does.
    EXPECT_EQ(engine_.m_nFilesSent, 1);
    EXPECT_EQ(ReadAll(model_.Card().PathOf("C:\\CONF\\PARAM1.PAR")), ParameterIni("Site", "2.20"));
    EXPECT_EQ(ReadAll(theirs), "another user's file");
    // The private copy is gone with its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared.path()), {}), 1);
}

TEST_F(KrvUploadTest, ARefusedSensorFirmwareLineFailsTheUploadOnceEveryLineWent) {
    model_.Set("family", "1100");
    model_.Set("edm_device", "1,0,0,0");
    model_.Set("sw_major", "2");
    model_.Set("sw_minor", "20");
    const std::string version_before = model_.Get("edm_minor");
    std::string body = SRecordBody(Bytes(1200, 'z'), 0x100, "SENSOR 2.30");
    // Put in at the start of a line, behind the first line feed past the middle, so good records
    // stand on both sides of it.
    body.insert(body.find('\n', body.size() / 2) + 1, "XBAD\r\n");  // no record: refused
    Write("sensor.bin", SensorFirmwareFile(105, 2, 30, "EDM", body));
    EXPECT_EQ(Upload(kKindKRV1100, {"sensor.bin"}), CKRVDownload::kFailed);
    ASSERT_EQ(boxes_.Shown().size(), 2u);
    EXPECT_EQ(boxes_.Shown()[0].caption, "SLDR_Transfer");
    EXPECT_EQ(boxes_.Shown()[1].string_id, IDS_UPLOAD_ABORTED);
    // The lines after the refused one went too; the loader was not closed on a broken image.
    EXPECT_EQ(loader_.FirmwareLines("edm").size(),
              size_t(std::count(body.begin(), body.end(), '\n')) - 1);
    // The sensor still reports its earlier minor version, since the load was not completed.
    EXPECT_EQ(model_.Get("edm_minor"), version_before);
    EXPECT_EQ(Count(1053), 0);
}

TEST_F(KrvUploadTest, AFailedEraseGivesTheTimeOutBackAndClosesTheGaugeBeforeItsBox) {
    model_.Set("edm_device", "1,0,0,0");
    model_.Set("version", "2.20");
    sim_.SetHandler(1051, [](const auto&, auto&, auto&) {
        instrument_sim::rpc::Reply refused;
        refused.code = 1;
        return refused;
    });
    Write("edm.bin", SensorFirmwareFile(4, 2, 30, "EDM", SRecordBody(Bytes(300, 'e'), 0x100)));
    short time_out_at_box = 0;
    std::string gauge_at_box;
    // The samples are taken while the box is open, because after Upload returns they could no
    // longer tell the order. The callback reads the time-out from the library and keeps the last
    // view gauge entry logged so far; other boxes are passed over.
    boxes_.WhileShown([&](const platform::MessageBoxRequest& box) {
        if (box.string_id != IDS_CANNOT_DELETE_FIRMWARE) return;
        COM_GetTimeOut(time_out_at_box);
        for (const std::string& entry : host_.log)
            if (entry.rfind("view gauge", 0) == 0) gauge_at_box = entry;
    });
    EXPECT_EQ(Upload(kKindKRV1000, {"edm.bin"}), CKRVDownload::kFailed);
    EXPECT_EQ(BoxIds(), (std::vector<unsigned>{IDS_CANNOT_DELETE_FIRMWARE, IDS_UPLOAD_ABORTED}));
    EXPECT_EQ(time_out_at_box, 15);  // the connection's, not the erase's
    EXPECT_EQ(gauge_at_box, "view gauge cleared");
}

TEST_F(KrvUploadTest, ALoaderFileLineTooLongForTheBufferIsAReadErrorBeforeAnyOfItGoes) {
    const std::string body = SRecordBody(Bytes(200, 'p'), 0x4000);
    const std::string long_line = "S1" + std::string(600, '0') + "\r\n";
    // The long line, 604 characters with its line end, stands between two good bodies. The first
    // body's lines arrive, and nothing from the long line on.
    Write("loader.bin", SystemLoaderFile(211, 1, 4, "PROG", body + long_line + body));
    model_.Set("power_active", "1");  // on external power
    EXPECT_EQ(Upload(kKindLVQ, {"loader.bin"}), CKRVDownload::kFailed);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              EngineStrings().Load(IDS_POWER_NOTICE),
                              "A file read error occurred during the transfer.",
                              EngineStrings().Load(IDS_UPLOAD_ABORTED),
                          }));
    EXPECT_EQ(loader_.FirmwareLines("system").size(),
              size_t(std::count(body.begin(), body.end(), '\n')));
    // No loader transfer was open, so there is nothing to cancel; the closing steps end the
    // system loader.
    EXPECT_EQ(std::count(host_.log.begin(), host_.log.end(), "cancel window shown"), 0);
    EXPECT_FALSE(loader_.InSystemLoader());
}

TEST_F(KrvUploadTest, CancelAfterTheTransferClosedKeepsTheObjectAndCancelsNothing) {
    WriteSurvey();
    host_.on_pump = [this] {
        // The count of 13004 reaches 1 when the transfer is closed, so the cancel comes too late
        // to take the object back. The run still ends as kFailed, but without a box.
        if (Count(13004) >= 1) engine_.Cancel();  // pressed while the transfer closed
    };
    EXPECT_EQ(Upload(kKindKRV1000, {"survey.bin"}), CKRVDownload::kFailed);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(std::count(host_.log.begin(), host_.log.end(), "cancel window shown"), 0);
    EXPECT_TRUE(Find("SURVEY"));
    ASSERT_EQ(Closed().size(), 1u);
}

TEST_F(KrvUploadTest, ASelectionTheGroupingRefusesIsAFailureWithNothingSent) {
    WriteSurvey();  // 2.10
    // The text is 2.11 and the application 2.10; one minor version apart is enough for the
    // refusal.
    Write("survey_e.bin", ClassicFile({0, 2, 11, "ENGLISH"}, TextRecord("SURVEY"), Bytes(50, 'e')));
    EXPECT_EQ(Upload(kKindKRV1000, {"survey.bin", "survey_e.bin"}), CKRVDownload::kFailed);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_TEXT_VERSION_MISMATCH});
    EXPECT_TRUE(loader_.Transfers().empty());
    EXPECT_EQ(Count(12001), 0);
}

TEST_F(KrvUploadTest, ATextWhoseApplicationIsNotThereRemovesNoTextModule) {
    programs_.SetLanguage(1, {"DEUTSCH", 0});
    model_.Set("text_modules", "1:10");  // a system text module of the second language
    for (int slot = 0; slot < 16; ++slot) {
        Program p;
        p.name = "P" + std::to_string(slot);
        programs_.SetProgram(slot, p);  // no slot left: the application cannot go
    }
    WriteSurvey();
    WriteText("survey_e.bin", "ENGLISH", "SURVEY", Bytes(100, 'e'));
    WriteText("survey_d.bin", "DEUTSCH", "SURVEY", Bytes(100, 'd'));
    EXPECT_EQ(Upload(kKindKRV1000, {"survey.bin", "survey_e.bin", "survey_d.bin"}),
              CKRVDownload::kFailed);
    // Both texts are in the list, but since their application failed, the German one must not
    // clear out the module that stands in its language's slot.
    EXPECT_EQ(model_.Get("text_modules"), "1:10");
    EXPECT_EQ(Count(10007), 0);
}

TEST_F(KrvUploadTest, AGroupWhoseProgramFailedIsAFailureThoughItsLaterTextsWent) {
    model_.Set("family", "1100");
    programs_.SetLanguage(1, {"DEUTSCH", 0});
    programs_.SetLanguage(2, {"FRANCAIS", 0});
    Program old;
    old.name = "ROADS";
    old.release = 2;
    old.version = 20;
    programs_.SetProgram(0, old);  // the open of the new one is refused: it is there
    const std::vector<CRecord> records = {{"", std::string(200, 'r')}};
    Header1100 roads{102, 2, 20, 0, "ROADS"};
    roads.words[3] = CRecordsSize(records);
    Write("roads.bin", File1100(roads, CRecordHeader(), CRecords(records)));
    // ENGLISH, DEUTSCH and FRANCAIS have the slots 0, 1 and 2. The languages expected below are 1
    // and 2, so the English text is the one that does not go, and the other two join the old
    // ROADS.
    for (const auto& [file, language] : {std::pair{"roads_e.bin", "ENGLISH"},
                                         {"roads_d.bin", "DEUTSCH"},
                                         {"roads_f.bin", "FRANCAIS"}})
        Write(file, File1100({100, 2, 20, 0, language}, TextRecord1100("ROADS"), Bytes(90, 't')));
    // A later success does not wipe out the earlier failure, which is why the result is kFailed
    // although two texts were taken.
    EXPECT_EQ(Upload(kKindWMC1100, {"roads.bin", "roads_e.bin", "roads_d.bin", "roads_f.bin"}),
              CKRVDownload::kFailed);
    ASSERT_EQ(boxes_.Shown().size(), 2u);
    EXPECT_EQ(boxes_.Shown()[0].caption, "LDR_OpenTransfer");
    EXPECT_EQ(boxes_.Shown()[1].string_id, IDS_UPLOAD_ABORTED);
    // The first text waits for its program; the second and third go all the same.
    EXPECT_EQ(Find("ROADS")->languages, (std::vector<int>{1, 2}));
    EXPECT_EQ(Count(12001), 0);  // not re-initialised
}

}  // namespace
}  // namespace ulmar::test
