// The upload checks: each group of the upload list against what the instrument holds and the
// version limits of its firmware, the language slots made ready for the texts that will go,
// and the user asked where a choice is needed.
#include <cstring>

#include "instrument_rpc/garvik107.h"
#include "platform/c_locale.h"
#include "platform/text.h"
#include "upload/engine/engine_box.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/krv_codes.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/vocabulary.h"

using namespace ulmar;

namespace {

// low and high are in the form release * 100 + version, both ends included. texts holds the same
// bounds split up for the message, so 214 stands there as "2" and "14"; a change to one needs the
// same change in the other.
struct Limits {
    int low;
    int high;
    const char* texts[4];  // lowest release and version, highest release and version
};

// The limits of firmware that does not know the limit query, by its system version.
const Limits* BuiltInLimits(int system) {
    // The tables are static, so the returned pointer stays valid after the call.
    static const Limits k1{100, 199, {"1", "0", "1", "99"}};
    static const Limits k2{200, 209, {"2", "0", "2", "9"}};
    static const Limits k21{210, 214, {"2", "10", "2", "14"}};
    static const Limits k22{220, 229, {"2", "20", "2", "29"}};
    // The systems matched here are fewer than the objects their row admits: system 106 gets the
    // row 100 to 199, while system 107 gets none and so has no limits.
    if (system >= 100 && system <= 106) return &k1;
    if (system == 200 || system == 201) return &k2;
    if (system >= 210 && system <= 213) return &k21;
    if (system == 220) return &k22;
    return nullptr;
}

std::string Upper(const std::string& s) {
    return platform::ToUpperAscii(s);
}

// Entries of the text array can be null, so the first one set is searched for; null comes back
// when the group has no text.
const CDlInfoObject* FirstText(const CDlFileGroup& group) {
    for (const CDlInfoObject* t : group.text)
        if (t) return t;
    return nullptr;
}

// The question of a refused group: OK drops it and the run goes on, Cancel ends the run.
bool AskGoOn(const std::string& first, const std::string& second, unsigned id) {
    return EngineBox(first + "\n" + second, id,
                     platform::MB_OKCANCEL | platform::MB_ICONQUESTION) == platform::IDOK;
}

}  // namespace

// Returns the slot, 0 to 2, whose language name equals the given one exactly, or -1. The search
// stops at the first slot that does not answer, so -1 with free_slot true means there is room, and
// -1 with free_slot false means three other languages fill the slots. Callers rely on that
// difference; free_slot may be null when it does not matter.
int CKRVDownload::FindLanguage(const std::string& language, bool* free_slot) {
    if (free_slot) *free_slot = false;
    for (unsigned char slot = 0; slot < 3; ++slot) {
        char name[kRpcTextSize] = {};
        if (TXT_GetLangName(slot, name, sizeof name) != 0) {
            if (free_slot) *free_slot = true;  // the first slot that does not answer is free
            return -1;
        }
        if (language == name) return slot;
    }
    return -1;
}

// Gives the case number that CheckUploadList switches on. The order of the tests decides: type 109
// comes before everything, then the first text, then the character sets, and the type of the main
// object counts only after these. A group with a main object of type 105 and a character set is
// therefore 13, not 14.
int CKRVDownload::ClassifyUploadFile(const CDlFileGroup* group) {
    if (!group) return -1;
    const CDlInfoObject* main = group->main;
    if (main && main->GetType() == 109) return 15;
    if (const CDlInfoObject* text = group->text[0]) {
        const uint32_t id = text->GetId();
        // Has to stand before the range test, which 4000 would pass as well: such a text is
        // handled with the applications, not as a system language.
        if (text->GetType() == 100 && id == 4000) return 12;
        if (id >= 1000 && id <= 11000) return 11;
        if (text->GetName() == "System 8" || platform::EqualsNoCase(text->GetName(), "System"))
            return 11;
    }
    if (group->font[0]) return 13;
    // What is left without a main object goes the application way, where CheckApplication holds
    // lone texts against the loaded program.
    if (!main) return 12;
    switch (main->GetType()) {
        case 4:
        case 5:
        case 6:
        case 105:
        case 106:
        case 111:
            return 14;
        case 202:
        case 204:
        case 211:
            return 101;
        default:
            return 12;
    }
}

// Returns 1 if the object lies within the limits, 0 if it does not or no limits are known, and -1
// if the line is lost. The minor number comes first in the parameters: minor 29 and major 1 make
// the object 129. The four limit strings are filled on the way for the message the caller may
// show.
int CKRVDownload::CheckVersionLimits(short minor, short major) {
    const int object = major * 100 + minor;
    const int system = m_nSystemVersion;
    // Emptied first, so that limits of an earlier object cannot show up in a message about this
    // one.
    m_strMinRelease = m_strMinVersion = m_strMaxRelease = m_strMaxVersion = "";
    short v[6] = {};
    const short code = LDR_GetApplSWVersionLimits(v[0], v[1], v[2], v[3], v[4], v[5]);
    if (code == 0) {
        // The reply is two groups of three numbers: release and version of the lower bound are at
        // 0 and 1, those of the upper bound at 3 and 4. The third number of each group plays no
        // part here.
        m_strMinRelease = std::to_string(v[0]);
        m_strMinVersion = std::to_string(v[1]);
        m_strMaxRelease = std::to_string(v[3]);
        m_strMaxVersion = std::to_string(v[4]);
        // 1.29 is a dividing line that holds whatever the instrument answered. On system 128 an
        // object 130 is refused and the highest version shown becomes 1.28; on system 129 an
        // object 128 is refused and the lowest shown becomes 1.29.
        if (system < 129 && object >= 129) {
            m_strMaxRelease = "1";
            m_strMaxVersion = "28";
            return 0;
        }
        if (system >= 129 && object < 129) {
            m_strMinRelease = "1";
            m_strMinVersion = "29";
            return 0;
        }
        return v[0] * 100 + v[1] <= object && object <= v[3] * 100 + v[4] ? 1 : 0;
    }
    // A lost line is kept apart from a refusal, because the callers end the whole run on -1 but
    // only drop the group on 0.
    if (LineLost(code)) {
        m_nReturnCode = code;
        ReportError("LDR_GetApplSWVersionLimits");
        return -1;
    }
    // Only an instrument that does not know the query falls back to the built-in table. After any
    // other error the object counts as not allowed and the limit strings stay empty.
    if (code != kUnknownProcedure) return 0;
    const Limits* limits = BuiltInLimits(system);
    if (!limits) return 0;
    m_strMinRelease = limits->texts[0];
    m_strMinVersion = limits->texts[1];
    m_strMaxRelease = limits->texts[2];
    m_strMaxVersion = limits->texts[3];
    return limits->low <= object && object <= limits->high ? 1 : 0;
}

// Returns 0 when the group may go on; CheckUploadList drops the group on any other result. Besides
// checking, it prepares the language slots, so a call can delete texts or define a language on the
// instrument.
int CKRVDownload::CheckApplication(const CDlFileGroup& group) {
    if (group.main && group.main->GetType() == 2) {
        const bool old_system = m_nSystemVersion <= 201;
        // System and object must lie on the same side of 201: an object 220 is refused on system
        // 201, and an object 200 on system 210.
        if (old_system != (group.main->Version() <= 201)) {
            EngineBox(IDS_TEXT_BAD_VERSION);
            return kFailed;
        }
    }
    const CDlInfoObject* first = FirstText(group);
    // Texts that come without a main object belong to a program that must be on the instrument
    // already, so its name, number and version are compared with those of the first text.
    if (!group.main && !group.font[0] && first) {
        short count = 0;
        LDR_GEN_OBJ_TY loaded{};
        if (LDR_GetPrgmInfo(count, &loaded, first->GetName().c_str()) != 0) {
            EngineBox(IDS_NO_APPLICATION_FOR_TEXT);
            return kFailed;
        }
        // Upper and lower case are not told apart here.
        if (Upper(FieldText(loaded.name)) != Upper(first->GetName())) {
            EngineBox(IDS_APPLICATION_NAME_MISMATCH);
            return kFailed;
        }
        if (first->GetId() != loaded.v[2]) {
            EngineBox(IDS_ARTICLE_MISMATCH);
            return kFailed;
        }
        if (first->GetMajorVersion() != uint16_t(loaded.a) ||
            first->GetMinorVersion() != uint16_t(loaded.b)) {
            EngineBox(IDS_TEXT_VERSION_MISMATCH);
            return kFailed;
        }
    }
    int result = 0;
    for (const CDlInfoObject* text : group.text) {
        // Only texts of type 0 and 100 need a language slot. The first failure ends the loop, so
        // slots prepared for earlier texts stay as they are.
        if (!text || (text->GetType() != 0 && text->GetType() != 100)) continue;
        result = PrepareTextLanguage(text->GetName(), text->GetDescription());
        if (result != 0) return result;
    }
    return result;
}

// Makes a language slot ready for the texts of one application. If the language is present, the
// application's old texts in it are deleted; if a slot is free, the language is defined. When all
// slots are taken it still returns 0, so the group is not refused for that.
int CKRVDownload::PrepareTextLanguage(std::string application, std::string language) {
    bool free_slot = false;
    const int slot = FindLanguage(language, &free_slot);
    if (slot >= 0) {
        short handle = 0;
        // The handle leads to the text module to delete: handle 3 means module 14.
        const short code = LDR_GetApplHandle(handle, application.c_str());
        // A program that is not loaded has no old texts to remove.
        if (code == kNotLoaded) return 0;
        if (code != 0) {
            m_nReturnCode = code;
            ReportError("LDR_GetApplHandle");
            return kFailed;
        }
        // The application's old texts of this language go before the new ones.
        const short deleted = TXT_DeleteTextModul(uint8_t(slot), short(handle + 11), FALSE);
        // A module that was not there leaves the same state as one just deleted, so this code is
        // no error.
        if (deleted != 0 && deleted != kTextModuleGone) {
            m_nReturnCode = deleted;
            ReportError("TXT_DeleteTextModul");
            return kFailed;
        }
        return 0;
    }
    if (!free_slot) return 0;  // every slot holds another language: nothing is defined
    unsigned char defined = 0;
    if (const short code = TXT_DefineLang(language.c_str(), 0, defined)) {
        m_nReturnCode = code;
        ReportError("TXT_DefineLang");
        return kFailed;
    }
    return 0;
}

// Changes nothing on the instrument. It fails, after telling the user, only when three other
// languages fill the slots; a free slot is enough to pass.
int CKRVDownload::CheckLanguageLoaded(const CDlInfoObject& text) {
    bool free_slot = false;
    if (FindLanguage(text.GetDescription(), &free_slot) >= 0 || free_slot) return 0;
    EngineBox(FormatString(IDS_LANGUAGE_MISSING, BoxText(text.GetDescription())),
              IDS_LANGUAGE_MISSING);
    return kFailed;
}

// Does for a system language what PrepareTextLanguage does for an application's texts, with one
// difference: full slots are not passed over. The user must then agree to delete a language, and a
// refusal makes the call fail.
int CKRVDownload::PrepareSystemLanguage(const CDlInfoObject& text) {
    bool free_slot = false;
    const int slot = FindLanguage(text.GetDescription(), &free_slot);
    if (slot >= 0) {
        // The module number is the text's id in thousands, with the rest cut off: 3000 and 3500
        // both give module 3.
        const short code = TXT_DeleteTextModul(uint8_t(slot), short(text.GetId() / 1000), FALSE);
        if (code != 0 && code != kTextModuleGone) {
            m_nReturnCode = code;
            CheckReturnCode("TXT_DeleteTextModul");
            return kFailed;
        }
        return 0;
    }
    if (!free_slot) {
        // Set before the question, so it stays 1 even if the user cancels. CheckUploadList reads
        // it to leave out its version message after the user has already had this box.
        m_bContentChanged = 1;
        if (EngineBox(IDS_LANGUAGES_FULL, platform::MB_OKCANCEL) != platform::IDOK) return kFailed;
        if (!CurrentEngineHost()->RunMaintenanceDialog(MaintenanceDialog::DeleteSystemLanguage))
            return kFailed;
    }
    // Reached with a free slot, or after the maintenance dialog has reported success.
    unsigned char defined = 0;
    m_nReturnCode = TXT_DefineLang(text.GetDescription().c_str(), 0, defined);
    if (CheckReturnCode("TXT_DefineLang")) return kFailed;
    return 0;
}

// Needs font[0] to be set, which ClassifyUploadFile ensures for class 13. Returns 0 when the
// character set may go.
int CKRVDownload::CheckCharacterSet(const CDlFileGroup& group) {
    BMM_CHARSET_STAT status{};
    if (const short code = BMM_GetCharSetsStat(&status)) {
        m_nReturnCode = code;
        ReportError("BMM_GetCharSetsStat");
        return kFailed;
    }
    const short loaded = BMM_IsCharSetLoaded(group.font[0]->GetCharSet());
    // CheckUploadList has already dropped sets that answer 0, so its calls come in here through
    // the second condition: the set is unknown and value[2] of the status is 0. The dialog's
    // result alone then decides; the instrument is not asked again.
    if (loaded == 0 || (loaded == kUnknownCharSet && status.value[2] == 0)) {
        // No free place: the user makes one.
        m_bContentChanged = 1;
        return CurrentEngineHost()->RunMaintenanceDialog(MaintenanceDialog::DeleteCharacterSets)
                   ? 0
                   : kFailed;
    }
    // An unknown set is the good case here, as it is not loaded yet and there is room for it. Any
    // other code refuses it.
    return loaded == kUnknownCharSet ? 0 : kFailed;
}

// Returns 1 when the main object is not to be sent and 0 when it may go. With ask at 0 a loaded
// program of the same name is kept without a question; otherwise the user decides. The build
// version is accepted but not used.
int CKRVDownload::CheckExistingApplication(std::string name, short minor, short major, short,
                                           int ask) {
    const bool classic = m_nInstrumentKind == kKindKRV1000;
    const bool series_1100 = m_nInstrumentKind == kKindKRV1100;
    // For any other instrument kind there are no slots to search, so both loops are skipped and
    // the object may go.
    const int slots = classic ? 16 : series_1100 ? 51 : 0;
    struct Loaded {
        int type;
        short release, version;
        std::string name;
    };
    // Reads one slot with the call that fits the instrument and brings both reply layouts into one
    // form. False means that the slot gave no program information, and the loops pass over it.
    auto loaded_at = [&](int slot, Loaded& out) {
        if (classic) {
            LDR_GEN_OBJ_TY h{};
            if (LDR_GetPrgmInfo(short(slot), h) != 0) return false;
            out = {h.object_type, h.a, h.b, FieldText(h.name)};
        } else {
            LDR_OBJ_GEN_1100_TYPE h{};
            if (LDR_GetPrgmInfo_1100(short(slot), h) != 0) return false;
            // This layout carries the type in flags, which is why the loop below compares with 103
            // here and with 3 on the other series.
            out = {h.flags, h.a, h.b, FieldText(h.name)};
        }
        return true;
    };
    if (name == "BasicInterpreter") {
        short release = 0, version = 0;
        for (int slot = 0; slot < slots; ++slot) {
            Loaded p;
            if (!loaded_at(slot, p) || p.type != (classic ? 3 : 103)) continue;
            if (p.release > release) {
                release = p.release;
                version = p.version;
            } else if (p.version > version) {
                version = p.version;
            }
        }
        // An equal version passes. With release 2 and version 10 found, an interpreter 2.9 is
        // refused and 2.10 may go.
        if (major < release || (major == release && minor < version)) {
            EngineBox(IDS_INTERPRETER_TOO_OLD);
            return 1;
        }
    }
    for (int slot = 0; slot < slots; ++slot) {
        Loaded p;
        // The name must match exactly, including upper and lower case, unlike the comparison in
        // CheckApplication.
        if (!loaded_at(slot, p) || p.name != name) continue;
        if (!ask) return 1;
        const std::string question = EngineStrings().Load(IDS_ASK_OVERWRITE) + BoxText(name);
        if (EngineBox(question, IDS_ASK_OVERWRITE, platform::MB_YESNO) != platform::IDYES) return 1;
        // The old program stays until its replacement's transfer opens.
        overwrite_confirmed_.insert(name);
        return 0;
    }
    return 0;
}

// Walks the list once and edits it in place. Each path through the loop must end in exactly one
// keep() or drop(), or in a return: with neither the loop would stay on the same group, with both
// it would skip one. kFailed ends the run; after 0 the groups still in the list are the ones to
// send.
int CKRVDownload::CheckUploadList(CDlFileList& list, int* interpreter) {
    if (interpreter) *interpreter = 0;
    m_bSkipReinit = 0;
    m_bContentChanged = 0;
    // These flags carry decisions from one group to the next, so the order of the list matters.
    // While font_blocked is set, the application and system text groups that follow are dropped
    // too; a later character set that is loaded or accepted clears it.
    bool font_blocked = false, font_accepted = false, system_language_shown = false;
    bool ata_accepted = false, edm_accepted = false, type111_seen = false;
    battery_volts_ = 0.0;  // no voltage known at the start of a run

    auto& groups = list.groups();
    for (auto it = groups.begin(); it != groups.end();) {
        CDlFileGroup* group = it->get();
        auto keep = [&] { ++it; };
        // Erasing may destroy the group, so nothing reached through group may be read after this
        // call. Messages are therefore built and shown before it.
        auto drop = [&] { it = groups.erase(it); };
        // Empty entries and groups with a main object of type 107 stay in the list unchecked.
        if (!group || (group->main && group->main->GetType() == 107)) {
            keep();
            continue;
        }
        const CDlInfoObject* main = group->main;
        switch (ClassifyUploadFile(group)) {
            case 15:
                keep();
                break;
            case 12: {
                // font_blocked is tested first, so a blocked group does not get as far as
                // CheckApplication, which could change language slots.
                if (font_blocked || CheckApplication(*group) != 0) {
                    drop();
                    break;
                }
                // Without a main object there is no version to hold against the limits.
                if (!main) {
                    keep();
                    break;
                }
                const int allowed = CheckVersionLimits(short(main->GetMinorVersion()),
                                                       short(main->GetMajorVersion()));
                // A negative result means a lost line, so the run ends instead of going on to the
                // next group.
                if (allowed < 0) return kFailed;
                if (!allowed) {
                    const std::string first =
                        FormatString(IDS_CANNOT_UPLOAD_APPLICATION, BoxText(main->GetName()),
                                     FormatVersion(short(main->GetMajorVersion()),
                                                   short(main->GetMinorVersion())));
                    const std::string second = FormatString(
                        IDS_REQUIRED_SYSTEM, FormatVersionLimits(), FormatSystemVersion());
                    const bool go_on = AskGoOn(first, second, IDS_CANNOT_UPLOAD_APPLICATION);
                    m_bSkipReinit = 1;
                    drop();
                    if (!go_on) return kFailed;
                    break;
                }
                const short type = main->GetType();
                const bool is_interpreter = type == 2 || type == 102;
                if (is_interpreter && interpreter) *interpreter = 1;
                // Interpreters pass ask as 0: one that is already loaded under this name is kept
                // without asking the user.
                if (CheckExistingApplication(main->GetName(), short(main->GetMinorVersion()),
                                             short(main->GetMajorVersion()),
                                             short(main->GetBuildVersion()),
                                             is_interpreter ? 0 : 1) == 1)
                    group->main = nullptr;  // its texts and character sets still go
                keep();
                break;
            }
            case 11: {
                const CDlInfoObject& text = *group->text[0];
                if (font_blocked) {
                    drop();
                    break;
                }
                const std::string version =
                    FormatVersion(short(text.GetMajorVersion()), short(text.GetMinorVersion()));
                if (text.GetName() == "System 8") {
                    // No slot is changed for this text, but a language that finds no place ends
                    // the whole run, not just this group.
                    if (CheckLanguageLoaded(text) != 0) return kFailed;
                    const int allowed = CheckVersionLimits(short(text.GetMinorVersion()),
                                                           short(text.GetMajorVersion()));
                    if (allowed < 0) return kFailed;
                    // Being outside the limits is not enough for a refusal; the system must also
                    // be newer than the text. With limits of 2.20 to 2.29 on system 220, a text
                    // 210 is refused while a text 230 stays.
                    if (!allowed && m_nSystemVersion > text.Version()) {
                        const std::string first =
                            FormatString(IDS_CANNOT_UPLOAD_UNIVERSAL_LANGUAGE,
                                         BoxText(text.GetDescription()), version);
                        const std::string second = FormatString(
                            IDS_REQUIRED_SYSTEM, FormatVersionLimits(), FormatSystemVersion());
                        const bool go_on =
                            AskGoOn(first, second, IDS_CANNOT_UPLOAD_UNIVERSAL_LANGUAGE);
                        m_bSkipReinit = 1;
                        drop();
                        if (!go_on) return kFailed;
                        break;
                    }
                    keep();
                    break;
                }
                if (PrepareSystemLanguage(text) != 0) {
                    // The version message is left out when m_bContentChanged is set, as the user
                    // has then already been asked about the full slots. The run ends in either
                    // case.
                    if (text.Version() != m_nSystemVersion && !system_language_shown &&
                        !m_bContentChanged) {
                        const std::string first =
                            FormatString(IDS_CANNOT_UPLOAD_SYSTEM_LANGUAGE,
                                         BoxText(text.GetDescription()), version);
                        const std::string second = FormatString(
                            IDS_REQUIRED_SYSTEM, FormatSystemVersion(), FormatSystemVersion());
                        AskGoOn(first, second, IDS_CANNOT_UPLOAD_SYSTEM_LANGUAGE);
                        m_bSkipReinit = 1;
                        m_bContentChanged = 0;
                    }
                    return kFailed;
                }
                keep();
                break;
            }
            case 13: {
                const CDlInfoObject& font = *group->font[0];
                // A set that is on the instrument already needs no upload, and after one accepted
                // set the further ones are dropped, so at most one goes per run. Clearing
                // font_blocked lets the texts that follow go again.
                if (BMM_IsCharSetLoaded(font.GetCharSet()) == 0 || font_accepted) {
                    font_blocked = false;
                    drop();
                    break;
                }
                // Returns true to go on. It asks nothing when a character set was refused before
                // or the user has already been sent to the deletion dialog.
                auto ask_fonts = [&]() {
                    if (font_blocked || m_bContentChanged) return true;
                    const std::string first =
                        FormatString(IDS_CANNOT_UPLOAD_FONTS, BoxText(font.GetDescription()),
                                     FormatVersion(short(font.GetMajorVersion()),
                                                   short(font.GetMinorVersion())));
                    const std::string second = FormatString(
                        IDS_REQUIRED_SYSTEM, FormatSystemVersion(), FormatSystemVersion());
                    m_bSkipReinit = 1;
                    return AskGoOn(first, second, IDS_CANNOT_UPLOAD_FONTS);
                };
                const int allowed = CheckVersionLimits(short(font.GetMinorVersion()),
                                                       short(font.GetMajorVersion()));
                if (allowed < 0) return kFailed;
                if (!allowed) {
                    // Has to come before font_blocked is set, because ask_fonts stays silent once
                    // that flag is true.
                    const bool go_on = ask_fonts();
                    font_blocked = true;
                    drop();
                    if (!go_on) return kFailed;
                    break;
                }
                if (CheckCharacterSet(*group) == 0) {
                    font_blocked = false;
                    font_accepted = true;
                    keep();
                    break;
                }
                // Silent if CheckCharacterSet got as far as its dialog, which sets
                // m_bContentChanged; the box appears only for the failures before that point.
                ask_fonts();
                font_blocked = true;
                return kFailed;
            }
            case 14: {
                const short type = main->GetType();
                const std::string& name = main->GetName();
                // Common path of both sensor firmwares, each with its own flag. Once one group is
                // accepted, later ones for that sensor are dropped unchecked. kSkip drops this
                // group alone and leaves the flag clear, so the next one is still checked; any
                // other failure ends the run.
                auto sensor = [&](bool& accepted) {
                    if (accepted) return drop(), 0;
                    const int r = CheckSensorFirmware(*group);
                    if (r == kSkip) return drop(), 0;
                    if (r != 0) return int(kFailed);
                    accepted = true;
                    keep();
                    return 0;
                };
                // Type or name is enough, so a main object of type 4, 5 or 6 is checked as sensor
                // firmware too if it bears the sensor's name.
                if (type == 106 || name == g_strFirmwareATA) {
                    if (sensor(ata_accepted)) return kFailed;
                } else if (type == 111) {
                    // The first group of this type stays without a check and later ones are
                    // dropped.
                    if (type111_seen) {
                        drop();
                    } else {
                        type111_seen = true;
                        keep();
                    }
                } else if (type == 105 || name == g_strFirmwareEDM) {
                    if (sensor(edm_accepted)) return kFailed;
                } else {
                    keep();
                }
                break;
            }
            case 101: {
                // Each battery-checked group reads the voltage at its own turn.
                unsigned short capacity = 0;
                CSV_POWER_PATH active{}, suggested{};
                CSV_CheckPower(capacity, active, suggested);
                if (active == 1) {  // external power
                    // Any value outside the window tested below would do: 10.0 lets external power
                    // pass.
                    battery_volts_ = 10.0;
                } else {
                    // A failed read keeps the voltage the run knew: what a failing reply
                    // carries is not the battery's.
                    double volts = 0.0;
                    // A failed read is reported but does not end the run. If no voltage was read
                    // before, the value is still 0.0, which the test below lets through.
                    if (const short code = CSV_GetVBat(volts)) {
                        m_nReturnCode = code;
                        ReportError("CSV_GetVBat");
                    } else {
                        battery_volts_ = volts;
                    }
                }
                // Both ends are excluded: 5.5 stops the run, 6.0 does not.
                if (battery_volts_ > 4.0 && battery_volts_ < 6.0) {
                    m_nReturnCode = kLowPower;
                    // The string table may lack this entry, so a fixed caption takes its place.
                    const std::string caption = EngineStrings().Has(IDS_LOW_BATTERY_POWER)
                                                    ? EngineStrings().Load(IDS_LOW_BATTERY_POWER)
                                                    : std::string("Weak battery");
                    CheckReturnCode(caption.c_str());
                    return kFailed;
                }
                keep();
                break;
            }
            // Not reached with the present classes: -1 is given only for a null group, which is
            // kept before the switch. A class added later would pass unchecked here.
            default:
                keep();
                break;
        }
    }
    return 0;
}
