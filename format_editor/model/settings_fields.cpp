/*
 * Checks the numbers typed into settings fields and translates a format's unit texts to positions
 * in the profile's lists and back. The parsers return a FieldCheck, which FieldMessage turns into
 * the refusal text. They write the caller's value only on kOk, so a refused entry leaves the old
 * number in place.
 */
#include "format_editor/model/settings_fields.h"

#include <charconv>
#include <cmath>

#include "format_editor/model/doc_format.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/profile.h"

namespace rosmet {
namespace {

WStringView Trimmed(WStringView text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Replaces the first "%s" left in the text for each value in turn: "%s to %s" with 1 and 10 gives
// "1 to 10". Values without a placeholder are dropped.
WString Fill(WString text, WStringView first, WStringView second) {
    for (WStringView v : {first, second}) {
        const size_t at = text.find(u"%s");
        if (at == WString::npos) break;
        text.replace(at, 2, v);
    }
    return text;
}

}  // namespace

FieldCheck ParseNumberField(WStringView text, double min, double max, double& value) {
    const WStringView t = Trimmed(text);
    size_t used = 0;
    const double v = LeadingDouble(t, &used);
    // The whole text must be used: "12 mm" stops after 2 of 5 characters and is refused.
    if (t.empty() || used != t.size() || !std::isfinite(v)) return FieldCheck::kNotANumber;
    if (v < min || v > max) return FieldCheck::kOutOfRange;
    value = v;
    return FieldCheck::kOk;
}

FieldCheck ParseWholeField(WStringView text, long long min, long long max, long long& value) {
    const std::string t = Narrow(Trimmed(text));
    long long v = 0;
    const char* begin = t.data();
    // std::from_chars takes a minus sign but no plus, so a plus is stepped over.
    if (!t.empty() && t.front() == '+') ++begin;
    const auto [end, error] = std::from_chars(begin, t.data() + t.size(), v);
    // On overflow from_chars still moves past all the digits, so a 30-digit number gets through
    // here and is reported as out of range.
    if (t.empty() || end != t.data() + t.size()) return FieldCheck::kNotANumber;
    if (error == std::errc::result_out_of_range) return FieldCheck::kOutOfRange;
    if (error != std::errc()) return FieldCheck::kNotANumber;
    if (v < min || v > max) return FieldCheck::kOutOfRange;
    value = v;
    return FieldCheck::kOk;
}

WString FieldMessage(FieldCheck check, bool whole, WStringView min, WStringView max) {
    if (check == FieldCheck::kNotANumber)
        return LoadString(whole ? IDS_ENTER_INTEGER : IDS_ENTER_NUMBER);
    return Fill(LoadString(whole ? IDS_ENTER_INTEGER_RANGE : IDS_ENTER_NUMBER_RANGE), min, max);
}

FormatUnits ReadFormatUnits(CDocFormat& doc, const CROSMETProfile& profile) {
    FormatUnits units;
    units.instrument = true;
    for (size_t i = 0; i < kUnitTags.size(); ++i) {
        doc.GetFileHeader(kUnitTags[i], units.texts[i]);
        units.listed[i] = profile.GetUnitIndex(kUnitTypeNames[i], units.texts[i]);
        // One listed unit is enough to rule out the instrument's own units.
        if (units.listed[i] >= 0) units.instrument = false;
    }
    return units;
}

WString UnitToStore(const CROSMETProfile& profile, size_t type, bool instrument, int chosen,
                    const WString& original) {
    if (instrument) return u"0";
    if (chosen < 0 || type >= kUnitTypeNames.size()) return original;
    const WString value = profile.GetUnitName(kUnitTypeNames[type], chosen);
    // An empty name from the profile keeps the format's text instead of wiping it.
    return value.empty() ? original : value;
}

}  // namespace rosmet
