// Every remote procedure sends its number and arguments; the stateful simulator answers.
#include <cstring>
#include <functional>
#include <memory>

#include "instrument_rpc/tests/link_fixture.h"
#include "tools/instrument_sim/rpc/model.h"

namespace rpc_test {
namespace {

// Puts a model with memory behind the simulator, so that what one call stores a later call can
// read back. Its folder lies in the fixture's temporary directory, which gives each test a fresh
// instrument.
class ProceduresTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        // The model has to be installed before a test connects, so that its handlers are there for
        // the first request. It is destroyed only after TearDown has stopped the runner, so no
        // request can reach a model that is gone.
        model_ = std::make_unique<instrument_sim::rpc::RpcModel>(dir_ / "instrument");
        model_->Install(sim_);
    }
    std::unique_ptr<instrument_sim::rpc::RpcModel> model_;
};

// Turns a plain number into whichever enum a parameter needs. The table below can then show the
// same number in the call and in the expected argument text.
template <typename E>
E En(int v) {
    return static_cast<E>(v);
}

// Runs one long table of calls over a single ASCII connection. The order of the rows is part of
// the test: a row works on what earlier rows left in the simulator and in the locals below.
// Inserting, removing or moving a row can therefore change the expected text or the result of
// later ones.
TEST_F(ProceduresTest, EachProcedureSendsItsRequestLine) {
    Connect();
    // The locals are shared by many rows, as outputs and sometimes as inputs. Most of these are
    // overwritten freely because their values are not checked, but ul carries a file handle from
    // one row to the next and must not be used for anything else in between. That is why FIL_Test,
    // which runs while a file is still open, gets ul2.
    short s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0;
    long l = 0;
    unsigned long ul = 0, ul2 = 0;
    unsigned short us = 0;
    unsigned char uc = 0;
    double d = 0;
    BOOLE b = FALSE;
    // The text calls in the table pass no size, unlike the later CSV_GetInstrumentName(name,
    // sizeof name), so the buffer is declared with the interface's own constant.
    char text[kRpcTextSize];
    SW_VERSION version{};
    // COM_L_GetParms runs before COM_L_SetParms and fills this same record. The set row therefore
    // sends back what the get row received: the fields expected as 1 are zero here and come from
    // the simulator's answer.
    COM_L_PARM parm{};
    // Three bytes, so that the null after CR LF is copied too.
    std::memcpy(parm.terminator, "\r\n", 3);
    parm.rate = En<COM_V24_RATE>(55);
    // The year is sent as a decimal number, the other five fields as bytes in quotes with two hex
    // digits. The values 5 to 9 look the same in both notations; a month of 12 would go out as
    // '0c'.
    DATIME when{2024, 5, 6, 7, 8, 9};
    KRV_DEVICE device{};
    EDM_DEVICE_TYPE edm{};
    BMM_CHARSET_STAT stat{};
    MEM_INFO mem{};
    MEM_FLASH_STATUS_TY flash{};
    FLASHMEM fm{};
    RAMMEM rm{};
    MOT_GEAR gear{};
    CSV_POWER_PATH p1{}, p2{};
    CTL_LRSTATUS lr{};
    FIL_DSTAT entry{};
    FIL_DEVINFO devinfo{};
    FIL_CARD_STATUS card{};
    FIL_BUFFER fbuf{};
    // FIL_Write with number 7028 sends exactly count bytes as unquoted hex, here ab01. The later
    // FIL_Read with number 7027 uses the same buffer for its answer, so these values hold only up
    // to that row.
    fbuf.count = 2;
    fbuf.data[0] = 0xAB;
    fbuf.data[1] = 0x01;
    FIL_TEST_RESULTS tr{};
    LDR_GEN_OBJ_TY gen{};
    // The name is the one field of this record that is not zero, which makes it easy to find in
    // the expected text of the first loader row. Later LDR_GetPrgmInfo rows take the record as
    // their output.
    std::strcpy(gen.name, "APP");
    LDR_OBJ_GEN_1100_TYPE gen1100{};
    std::strcpy(gen1100.name, "APP");
    LDR_BUFFER block{};
    block.count = 1;
    // 0x5A appears as '5a' in the expected text, which shows that bytes are written in hex with
    // small letters.
    block.data[0] = 0x5A;
    TXT_LANG_TY langs[3]{};

    struct Case {
        // The name only labels failures. A suffix tells apart overloads and repeated calls, as in
        // FIL_Open/7019 and FIL_Open/7018.
        const char* name;
        // The call is wrapped and not made here: it has to run in the loop, after the log was
        // cleared. The captures are by reference, so a row sees the values its predecessors left,
        // for example the handle in ul, and not those at the time the table was built.
        std::function<short()> call;
        // Numbers need not be unique: COM_SetKRVAccuracy and COM_SetDoublePrecision both send 107.
        uint16_t number;
        // The argument text as the simulator logs it, without header or terminator. Quotes and
        // backslashes inside a string are escaped on the line and once more in the C++ literal:
        // the directory A:\DATA travels with two backslashes and is written here with four. A null
        // pointer means that the text is not compared, as for several of the large loader records;
        // the number and the result are still checked.
        const char* args;
    };
    // The file rows form one story. The first open returns handle 1, which the writes and the
    // first close send; the second returns 2, used by the reads and by FIL_Close/2. These numbers
    // are literals in the expected text, so one more open ahead of them would break the rows after
    // it. Names without a path refer to A:\DATA because FIL_SetCurrDir ran earlier. Both files are
    // deleted before the directory is renamed and removed. In the loader rows, every opened
    // transfer is closed or cancelled before the next one is opened.
    const Case cases[] = {
        {"COM_NullProc", [&] { return COM_NullProc(); }, 0, ""},
        {"COM_Version", [&] { return COM_Version(version); }, 100, ""},
        {"COM_L_GetParms", [&] { return COM_L_GetParms(0, En<COM_L_PARMS_TYPE>(1), parm); }, 104,
         "0,1"},
        {"COM_L_SetParms", [&] { return COM_L_SetParms(0, En<COM_L_PARMS_TYPE>(1), parm); }, 105,
         "0,1,55,1,1,\"\\x0d\\x0a\",1,1"},
        {"COM_QXFOnLine", [&] { return COM_QXFOnLine(ON); }, 106, "1"},
        {"COM_SetKRVAccuracy", [&] { return COM_SetKRVAccuracy(7); }, 107, "7"},
        {"COM_GetKRVAccuracy", [&] { return COM_GetKRVAccuracy(s1); }, 108, ""},
        {"COM_SetSendDelay", [&] { return COM_SetSendDelay(20); }, 109, "20"},
        {"COM_GetSWVersion", [&] { return COM_GetSWVersion(s1, s2, s3); }, 110, ""},
        {"COM_SwitchOnKRV", [&] { return COM_SwitchOnKRV(En<COM_KRV_STARTUP_MODE>(0)); }, 111, "0"},
        {"COM_GetBinaryAvailable", [&] { return COM_GetBinaryAvailable(b); }, 113, ""},
        {"COM_SetBinaryAvailable", [&] { return COM_SetBinaryAvailable(TRUE); }, 114, "1"},
        {"COM_EnableSignOff", [&] { return COM_EnableSignOff(TRUE); }, 115, "1"},
        {"COM_GetDoublePrecision", [&] { return COM_GetDoublePrecision(s1); }, 108, ""},
        {"COM_SetDoublePrecision", [&] { return COM_SetDoublePrecision(9); }, 107, "9"},
        {"CSV_GetSWVersion/2", [&] { return CSV_GetSWVersion(s1, s2); }, 5001, ""},
        {"CSV_SetPassword", [&] { return CSV_SetPassword("se\"cret"); }, 5002, "\"se\\\"cret\""},
        {"CSV_GetInstrumentNo", [&] { return CSV_GetInstrumentNo(l); }, 5003, ""},
        {"CSV_GetInstrumentName", [&] { return CSV_GetInstrumentName(text); }, 5004, ""},
        {"CSV_SetUserInstrumentName", [&] { return CSV_SetUserInstrumentName("Mine"); }, 5005,
         "\"Mine\""},
        {"CSV_GetUserInstrumentName", [&] { return CSV_GetUserInstrumentName(text); }, 5006, ""},
        {"CSV_SetDateTime", [&] { return CSV_SetDateTime(when); }, 5007,
         "2024,'05','06','07','08','09'"},
        {"CSV_GetDateTime", [&] { return CSV_GetDateTime(when); }, 5008, ""},
        {"CSV_GetVBat", [&] { return CSV_GetVBat(d); }, 5009, ""},
        {"CSV_GetIntTemp", [&] { return CSV_GetIntTemp(d); }, 5011, ""},
        {"CSV_SetInstrumentNo", [&] { return CSV_SetInstrumentNo(-12); }, 5016, "-12"},
        {"CSV_SetInstrumentName", [&] { return CSV_SetInstrumentName("TS"); }, 5017, "\"TS\""},
        {"CSV_GetExtTemp", [&] { return CSV_GetExtTemp(d); }, 5028, ""},
        {"CSV_GetSWVersion/3", [&] { return CSV_GetSWVersion(s1, s2, s3); }, 5034, ""},
        {"CSV_GetDeviceConfig", [&] { return CSV_GetDeviceConfig(device); }, 5035, ""},
        {"CSV_GetSWCreationDate", [&] { return CSV_GetSWCreationDate(text); }, 5038, ""},
        {"CSV_CheckPower", [&] { return CSV_CheckPower(us, p1, p2); }, 5039, ""},
        {"CTL_ReInitSystem", [&] { return CTL_ReInitSystem(En<INIT_MODE>(1)); }, 12001, "1"},
        {"CTL_GetLRStatus", [&] { return CTL_GetLRStatus(lr); }, 12002, ""},
        {"CTL_GetUpCounter", [&] { return CTL_GetUpCounter(s1, s2); }, 12003, ""},
        {"EDM_Init", [&] { return EDM_Init(En<INIT_MODE>(0)); }, 1012, "0"},
        {"EDM_GetSWVersion", [&] { return EDM_GetSWVersion(s1, s2, s3); }, 1054, ""},
        {"EDM_GetDevice", [&] { return EDM_GetDevice(edm); }, 1056, ""},
        {"ATA_GetSWVersion", [&] { return ATA_GetSWVersion(s1, s2, s3); }, 16057, ""},
        {"ATA_QY_GetVersionNumber", [&] { return ATA_QY_GetVersionNumber(s1, s2, s3); }, 16090, ""},
        {"AUT_SetQLKStatus", [&] { return AUT_SetQLKStatus(OFF); }, 9018, "0"},
        {"BMM_IsCharSetLoaded", [&] { return BMM_IsCharSetLoaded(2); }, 11012, "'02'"},
        {"BMM_GetCharSetsStat", [&] { return BMM_GetCharSetsStat(&stat); }, 11013, ""},
        {"BMM_GetChrMngTabItem", [&] { return BMM_GetChrMngTabItem(1, uc, text); }, 11017, "1"},
        {"BMM_WriteText", [&] { return BMM_WriteText(3, 4, "Hi", En<BMM_ATTR_TYPE>(1), 2); }, 11036,
         "3,4,\"Hi\",1,'02'"},
        {"BMM_DeleteCharSet", [&] { return BMM_DeleteCharSet(2, TRUE, FALSE); }, 11015, "'02',1,0"},
        {"CNF_GetCurrentConfig", [&] { return CNF_GetCurrentConfig(s1); }, 21000, ""},
        {"CNF_SetCurrentConfig", [&] { return CNF_SetCurrentConfig(2); }, 21001, "2"},
        {"CNF_SetupParam", [&] { return CNF_SetupParam(); }, 21002, ""},
        {"CNF_LoadParam", [&] { return CNF_LoadParam(En<INIT_MODE>(1), "P.CNF"); }, 21003,
         "1,\"P.CNF\""},
        {"CNF_SaveParam", [&] { return CNF_SaveParam("P.CNF"); }, 21004, "\"P.CNF\""},
        {"CNF_LoadConfig", [&] { return CNF_LoadConfig("C.CNF"); }, 21005, "\"C.CNF\""},
        {"MEM_GetMemInfo", [&] { return MEM_GetMemInfo(mem); }, 15001, ""},
        {"MEM_GetMemoryResources", [&] { return MEM_GetMemoryResources(fm, rm); }, 15002, ""},
        {"MEM_FlashStatus", [&] { return MEM_FlashStatus(flash); }, 15005, ""},
        {"MEM_ReorganizeMemory", [&] { return MEM_ReorganizeMemory(); }, 15011, ""},
        {"MMI_SetLanguage", [&] { return MMI_SetLanguage(1); }, 19001, "'01'"},
        {"MMI_GetLanguage", [&] { return MMI_GetLanguage(uc, text); }, 19002, ""},
        {"MOT_GetGearVersion", [&] { return MOT_GetGearVersion(gear); }, 6024, ""},
        {"TXT_DefineLang", [&] { return TXT_DefineLang("SVENSKA", 1, uc); }, 10001,
         "\"SVENSKA\",'01'"},
        {"TXT_GetLangName", [&] { return TXT_GetLangName(1, text); }, 10002, "'01'"},
        {"TXT_CharSetUsed", [&] { return TXT_CharSetUsed(1, b); }, 10005, "'01'"},
        {"TXT_GetCharSet", [&] { return TXT_GetCharSet(1, uc); }, 10006, "'01'"},
        {"TXT_DeleteTextModul", [&] { return TXT_DeleteTextModul(1, 5, TRUE); }, 10007, "'01',5,1"},
        {"TXT_DeleteLang", [&] { return TXT_DeleteLang(2); }, 10003, "'02'"},
        {"FIL_MkDir", [&] { return FIL_MkDir("A:\\DATA"); }, 7006, "\"A:\\\\DATA\""},
        {"FIL_SetCurrDir", [&] { return FIL_SetCurrDir("A:\\DATA"); }, 7008, "\"A:\\\\DATA\""},
        {"FIL_GetCurrDir", [&] { return FIL_GetCurrDir(text); }, 7009, ""},
        {"FIL_Open/7019", [&] { return FIL_Open("A:\\DATA\\X.TXT", "w", ul); }, 7019,
         "\"A:\\\\DATA\\\\X.TXT\",\"w\""},
        {"FIL_Write/7017", [&] { return FIL_Write(ul, 0, 2, "hi", us, -1); }, 7017,
         "1,0,2,\"hi\",-1"},
        {"FIL_Write/7028", [&] { return FIL_Write(ul, fbuf, -1); }, 7028, "1,ab01,-1"},
        {"FIL_Close", [&] { return FIL_Close(ul); }, 7005, "1"},
        {"FIL_Open/7018", [&] { return FIL_Open("A:\\DATA\\X.TXT", 0, 1, ul); }, 7018,
         "\"A:\\\\DATA\\\\X.TXT\",0,'01'"},
        {"FIL_Read/7016", [&] { return FIL_Read(ul, 0, 2, text, us, 0); }, 7016, "2,0,2,0"},
        {"FIL_Read/7027", [&] { return FIL_Read(ul, 4, fbuf, 0); }, 7027, "2,4,0"},
        {"FIL_GetAttrib", [&] { return FIL_GetAttrib("A:\\DATA\\X.TXT", uc); }, 7002,
         "\"A:\\\\DATA\\\\X.TXT\""},
        {"FIL_Copy", [&] { return FIL_Copy("X.TXT", "Y.TXT"); }, 7003, "\"X.TXT\",\"Y.TXT\""},
        {"FIL_Rename", [&] { return FIL_Rename("Y.TXT", "Z.TXT"); }, 7031, "\"Y.TXT\",\"Z.TXT\""},
        {"FIL_StartList", [&] { return FIL_StartList("*.*", &entry); }, 7011, "\"*.*\""},
        {"FIL_NextList", [&] { return FIL_NextList(&entry); }, 7012, ""},
        {"FIL_EndList", [&] { return FIL_EndList(); }, 7013, ""},
        {"FIL_Delete", [&] { return FIL_Delete("A:\\DATA\\Z.TXT"); }, 7004,
         "\"A:\\\\DATA\\\\Z.TXT\""},
        {"FIL_Label", [&] { return FIL_Label("A:", "CARD2"); }, 7014, "\"A:\",\"CARD2\""},
        {"FIL_GetLabel", [&] { return FIL_GetLabel("A:", text); }, 7020, "\"A:\""},
        {"FIL_InquireDevice", [&] { return FIL_InquireDevice("A:", devinfo); }, 7015, "\"A:\""},
        {"FIL_ErrorCheck", [&] { return FIL_ErrorCheck(); }, 7023, ""},
        {"FIL_MemCardStatus", [&] { return FIL_MemCardStatus(&card); }, 7025, ""},
        {"FIL_Medium", [&] { return FIL_Medium("A:"); }, 7029, "\"A:\""},
        {"FIL_Test", [&] { return FIL_Test("A:", En<FIL_TEST_TYPE>(1), ul2, tr); }, 7030,
         "\"A:\",1"},
        {"FIL_Close/2", [&] { return FIL_Close(ul); }, 7005, "2"},
        {"FIL_Delete/2", [&] { return FIL_Delete("X.TXT"); }, 7004, "\"X.TXT\""},
        {"FIL_RenDir", [&] { return FIL_RenDir("A:\\DATA", "A:\\OLD"); }, 7010,
         "\"A:\\\\DATA\",\"A:\\\\OLD\""},
        {"FIL_RmDir", [&] { return FIL_RmDir("A:\\OLD"); }, 7007, "\"A:\\\\OLD\""},
        {"LDR_OpenTransfer/text",
         [&] {
             // The record starts as all zeros and gets only a name, so the expected text shows its
             // layout: numbers as 0, single bytes as '00', and "T" in the place of the name. The
             // first part of that text, up to "APP" and the zeros behind it, comes from gen.
             LDR_OBJ_TEXT_TY o{};
             std::strcpy(o.name, "T");
             return LDR_OpenTransfer(gen, o);
         },
         13003, "0,0,0,0,\"APP\",0,0,0,0,\"T\",0,0,'00',0,0,'00'"},
        {"LDR_Transfer", [&] { return LDR_Transfer(block, 7, En<LDR_MEMORY_TY>(1)); }, 13023,
         "'5a',7,1"},
        {"LDR_CancelTransfer", [&] { return LDR_CancelTransfer(); }, 13005, ""},
        {"LDR_OpenTransfer/chrset", [&] { return LDR_OpenTransfer(gen, LDR_OBJ_CHRSET_TY{}); },
         13022, nullptr},
        {"LDR_Transfer_1100", [&] { return LDR_Transfer_1100(block, 1, En<LDR_MEMORY_TY>(0)); },
         13045, "'5a',1,0"},
        {"LDR_CloseTransfer", [&] { return LDR_CloseTransfer(); }, 13004, ""},
        {"LDR_GetApplHandle", [&] { return LDR_GetApplHandle(s1, "APP"); }, 13006, "\"APP\""},
        {"LDR_GetPrgmInfo/name", [&] { return LDR_GetPrgmInfo(s2, &gen, "APP"); }, 13011,
         "\"APP\""},
        {"LDR_GetPrgmInfo/index", [&] { return LDR_GetPrgmInfo(0, gen); }, 13018, "0"},
        {"LDR_GetPrgmInfo_1100/name", [&] { return LDR_GetPrgmInfo_1100(s2, &gen1100, "APP"); },
         13046, "\"APP\""},
        {"LDR_GetPrgmInfo_1100/index", [&] { return LDR_GetPrgmInfo_1100(0, gen1100); }, 13047,
         "0"},
        {"LDR_GetLoadedLangToAppl", [&] { return LDR_GetLoadedLangToAppl(1, s1, langs); }, 13014,
         "1"},
        {"LDR_DelPrgm", [&] { return LDR_DelPrgm(1); }, 13008, "1"},
        {"LDR_GetApplSWVersionLimits",
         [&] { return LDR_GetApplSWVersionLimits(s1, s2, s3, s4, s5, s6); }, 13036, ""},
        {"LDR_LoadBasicApplFile", [&] { return LDR_LoadBasicApplFile("A.HB"); }, 13037, "\"A.HB\""},
        {"LDR_LoadCApplFile", [&] { return LDR_LoadCApplFile("A.C"); }, 13038, "\"A.C\""},
        {"LDR_LoadTextFile", [&] { return LDR_LoadTextFile("A.T"); }, 13039, "\"A.T\""},
        {"LDR_LoadCharsetFile", [&] { return LDR_LoadCharsetFile("A.F"); }, 13040, "\"A.F\""},
        {"LDR_OpenTransfer_C_1100",
         [&] { return LDR_OpenTransfer_C_1100(gen1100, LDR_OBJ_C_TY{}); }, 13041, nullptr},
        {"LDR_CancelTransfer/2", [&] { return LDR_CancelTransfer(); }, 13005, ""},
        {"LDR_OpenTransfer_HB_1100",
         [&] { return LDR_OpenTransfer_HB_1100(gen1100, LDR_OBJ_BASIC_TY{}); }, 13042, nullptr},
        {"LDR_CancelTransfer/3", [&] { return LDR_CancelTransfer(); }, 13005, ""},
        {"LDR_OpenTransfer_TXT_1100",
         [&] { return LDR_OpenTransfer_TXT_1100(gen1100, LDR_OBJ_TEXT_1100_TYPE{}); }, 13043,
         nullptr},
        {"LDR_CancelTransfer/4", [&] { return LDR_CancelTransfer(); }, 13005, ""},
        {"LDR_OpenTransfer_CHSET_1100",
         [&] { return LDR_OpenTransfer_CHSET_1100(gen1100, LDR_OBJ_CHRSET_1100_TYPE{}); }, 13044,
         nullptr},
        {"LDR_CancelTransfer/5", [&] { return LDR_CancelTransfer(); }, 13005, ""},
        {"LDR_OpenTransfer/C", [&] { return LDR_OpenTransfer(gen, LDR_OBJ_C_TY{}); }, 13001,
         nullptr},
        {"LDR_CancelTransfer/6", [&] { return LDR_CancelTransfer(); }, 13005, ""},
        {"LDR_OpenTransfer/basic", [&] { return LDR_OpenTransfer(gen, LDR_OBJ_BASIC_TY{}); }, 13002,
         nullptr},
        {"LDR_CancelTransfer/7", [&] { return LDR_CancelTransfer(); }, 13005, ""},
        {"LDR_StartSLDR", [&] { return LDR_StartSLDR(); }, 13017, ""},
        {"SLDR_OpenTransfer", [&] { return SLDR_OpenTransfer(); }, 90, ""},
        {"SLDR_Erase", [&] { return SLDR_Erase(); }, 92, ""},
        {"SLDR_Transfer", [&] { return SLDR_Transfer("S00600004844521B"); }, 93,
         "\"S00600004844521B\""},
        {"SLDR_CloseTransfer", [&] { return SLDR_CloseTransfer(); }, 91, ""},
        {"SLDR_GetSWVersion", [&] { return SLDR_GetSWVersion(s1, s2, s3); }, 95, ""},
        {"SLDR_GetHWType", [&] { return SLDR_GetHWType(l); }, 96, ""},
        {"EDM_SLDR_OpenTransfer", [&] { return EDM_SLDR_OpenTransfer(En<EDM_LOAD_FW_KIND>(2)); },
         1050, "2"},
        {"EDM_SLDR_Erase", [&] { return EDM_SLDR_Erase(); }, 1051, ""},
        {"EDM_SLDR_Transfer", [&] { return EDM_SLDR_Transfer("S9030000FC"); }, 1052,
         "\"S9030000FC\""},
        {"EDM_SLDR_CloseTransfer", [&] { return EDM_SLDR_CloseTransfer(); }, 1053, ""},
        {"ATA_SLDR_OpenTransfer", [&] { return ATA_SLDR_OpenTransfer(En<ATA_LOAD_FW_KIND>(1)); },
         16050, "1"},
        {"ATA_SLDR_Erase", [&] { return ATA_SLDR_Erase(); }, 16051, ""},
        {"ATA_SLDR_Transfer", [&] { return ATA_SLDR_Transfer("S9030000FC"); }, 16052,
         "\"S9030000FC\""},
        {"ATA_SLDR_CloseTransfer", [&] { return ATA_SLDR_CloseTransfer(); }, 16053, ""},
        {"ATA_QY_SLDR_OpenTransfer", [&] { return ATA_QY_SLDR_OpenTransfer(); }, 16117, ""},
        {"ATA_QY_SLDR_Erase", [&] { return ATA_QY_SLDR_Erase(); }, 16118, ""},
        {"ATA_QY_SLDR_Transfer", [&] { return ATA_QY_SLDR_Transfer("S9030000FC"); }, 16119,
         "\"S9030000FC\""},
        {"ATA_QY_SLDR_CloseTransfer", [&] { return ATA_QY_SLDR_CloseTransfer(); }, 16120, ""},
        {"ATA_QY_SLDR_LoadFW_MC", [&] { return ATA_QY_SLDR_LoadFW_MC("QY.FW"); }, 16121,
         "\"QY.FW\""},
    };
    for (const auto& c : cases) {
        // Clearing the log before each call ties the request found afterwards to this row alone.
        sim_.ClearLog();
        // A wrong result is reported with the row's name and the loop goes on, so one run can show
        // several broken procedures. Rows that depend on the failed one may then fail as well, so
        // the first failure is the one to look at.
        EXPECT_EQ(c.call(), 0) << c.name;
        auto requests = sim_.Requests();
        // Exactly one request is allowed, so a repeated or additional one fails the row too. This
        // check has to stop the test, because requests[0] below does not exist when nothing was
        // sent.
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].number, c.number) << c.name;
        // Comparing with a null pointer would build a std::string from it, so rows without an
        // expected text are skipped here.
        if (c.args) {
            EXPECT_EQ(requests[0].args, c.args) << c.name;
        }
    }
    // What came back went where it belongs.
    EXPECT_EQ(std::string(text).empty(), false);
    // This comes from LDR_GetLoadedLangToAppl, the one row that fills the array, and shows that a
    // list in a reply is unpacked from its first entry on.
    EXPECT_STREQ(langs[0].name, "ENGLISH");
    // EXPECT_EQ takes its arguments by reference, and a reference to a double inside a packed
    // record may be misaligned. The copy is an ordinary, aligned variable.
    const double edm_number = edm.number;  // the record packs its double on 4 bytes
    EXPECT_EQ(edm_number, 0.5);
}

TEST_F(ProceduresTest, ModelAnswersAndKeepsItsStateInItsFolder) {
    // The binary form is used here, so these values also test the binary encoding, while the table
    // above covers the ASCII text.
    Connect(true);
    char name[32];
    ASSERT_EQ(CSV_SetInstrumentName("TS16"), 0);
    ASSERT_EQ(CSV_GetInstrumentName(name, sizeof name), 0);
    EXPECT_STREQ(name, "TS16");
    long serial = 0;
    ASSERT_EQ(CSV_SetInstrumentNo(7654321), 0);
    ASSERT_EQ(CSV_GetInstrumentNo(serial), 0);
    // A value above 65535 shows that the number is not cut to 16 bits on its way there and back.
    EXPECT_EQ(serial, 7654321);
    DATIME when{2025, 12, 31, 23, 59, 58};
    ASSERT_EQ(CSV_SetDateTime(when), 0);
    DATIME back{};
    ASSERT_EQ(CSV_GetDateTime(back), 0);
    // Seven bytes are the two of the year and one for each of the other five fields. Comparing
    // sizeof(DATIME) instead could take in padding, whose content is not defined.
    EXPECT_EQ(0, std::memcmp(&when, &back, 7));
    SW_VERSION v{};
    ASSERT_EQ(COM_Version(v), 0);
    // The name was set through CSV_SetInstrumentName, so both procedures must draw on the same
    // stored value.
    EXPECT_STREQ(v.name, "TS16");
    double volts = 0;
    ASSERT_EQ(CSV_GetVBat(volts), 0);
    EXPECT_DOUBLE_EQ(volts, 7.2);
    unsigned char language = 0;
    ASSERT_EQ(TXT_DefineLang("SVENSKA", 1, language), 0);
    // The model starts with ENGLISH as 1 and DEUTSCH as 2, so the first new language gets 3.
    EXPECT_EQ(language, 3);
    // Defining the same name twice is refused with 2571 and must not add an entry: the list read
    // at the end holds SVENSKA once.
    EXPECT_EQ(TXT_DefineLang("SVENSKA", 1, language), 2571);
    MEM_INFO mem{};
    ASSERT_EQ(MEM_GetMemInfo(mem), 0);
    EXPECT_EQ(mem.a, 1048576u);
    // A second model opens the same folder while the first is still alive. It can see the new
    // values only if each change is written out when it is made, not when the model is destroyed.
    instrument_sim::rpc::RpcModel reread(model_->Folder());
    EXPECT_EQ(reread.Get("name"), "TS16");
    EXPECT_EQ(reread.Get("languages"), "1:ENGLISH,2:DEUTSCH,3:SVENSKA");
}

TEST_F(ProceduresTest, CardFileSystem) {
    Connect(true);
    ASSERT_EQ(FIL_MkDir("A:\\JOBS"), 0);
    // An existing directory is an error, not a silent success.
    EXPECT_EQ(FIL_MkDir("A:\\JOBS"), 3978);
    unsigned long handle = 0;
    ASSERT_EQ(FIL_Open("A:\\JOBS\\J1.QXF", "w", handle), 0);
    FIL_BUFFER out{};
    // The values wrap after 255, so the 450 bytes contain every byte value at least once. Among
    // them are 0x0D and 0xDD, which have to be escaped on the binary link, and 0x00, which would
    // cut the data short if it were handled as text.
    for (int i = 0; i < 450; ++i) out.data[i] = static_cast<uint8_t>(i);
    out.count = 450;
    ASSERT_EQ(FIL_Write(handle, out, -1), 0);
    // The file is closed before the card is queried and before it is opened again for reading.
    ASSERT_EQ(FIL_Close(handle), 0);
    FIL_DEVINFO info{};
    ASSERT_EQ(FIL_InquireDevice("A:", info), 0);
    // Written data counts to the byte, with no rounding to blocks, and the directory made above
    // costs nothing: 2097152 - 450 = 2096702.
    EXPECT_EQ(info.b, 2u * 1024 * 1024 - 450);

    ASSERT_EQ(FIL_Open("A:\\JOBS\\J1.QXF", "r", handle), 0);
    FIL_BUFFER in{};
    ASSERT_EQ(FIL_Read(handle, 450, in, 0), 0);
    EXPECT_EQ(in.count, 450);
    EXPECT_EQ(0, std::memcmp(in.data, out.data, 450));
    // The first read took all 450 bytes, so going on with -1 finds nothing left and returns 3924
    // rather than an empty success.
    EXPECT_EQ(FIL_Read(handle, 450, in, -1), 3924);
    FIL_Close(handle);

    ASSERT_EQ(FIL_Rename("A:\\JOBS\\J1.QXF", "A:\\JOBS\\J2.QXF"), 0);
    // From here on names without a path are looked up in JOBS; the search pattern and both deletes
    // of J2.QXF rely on it.
    ASSERT_EQ(FIL_SetCurrDir("A:\\JOBS"), 0);
    FIL_DSTAT entry{};
    ASSERT_EQ(FIL_StartList("J*.*", &entry), 0);
    // The name is filled with blanks to eight characters and the extension stands apart without
    // the dot, so code that joins the two has to trim the blanks first.
    EXPECT_STREQ(reinterpret_cast<char*>(entry.name), "J2      ");
    EXPECT_STREQ(reinterpret_cast<char*>(entry.ext), "QXF");
    EXPECT_EQ(entry.size, 450u);
    // The rename left a single match, so the list is already at its end. 3845 is the normal way
    // for it to finish, and FIL_EndList still succeeds afterwards.
    EXPECT_EQ(FIL_NextList(&entry), 3845);
    EXPECT_EQ(FIL_EndList(), 0);
    ASSERT_EQ(FIL_Delete("J2.QXF"), 0);
    // The second delete finds no file and gives the same 3845 as the end of a list.
    EXPECT_EQ(FIL_Delete("J2.QXF"), 3845);
    EXPECT_EQ(FIL_Delete("A:\\..\\..\\escape"), 3888) << "paths stay on the card";
}

}  // namespace
}  // namespace rpc_test
