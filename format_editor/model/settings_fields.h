#pragma once
// What the settings pages decide without a window: the number fields and their refusals, and
// the units of a format as the units page shows and stores them.
#include <array>

#include "format_editor/model/wtext.h"

namespace rosmet {

class CDocFormat;
class CROSMETProfile;

enum class FieldCheck { kOk, kNotANumber, kOutOfRange };

// A number field: blanks around it allowed, nothing else; finite and within [min, max].
FieldCheck ParseNumberField(WStringView text, double min, double max, double& value);
// A whole-number field, within [min, max].
FieldCheck ParseWholeField(WStringView text, long long min, long long max, long long& value);
// The text of a refusal ("Enter a number between ..."); `min` and `max` as the page shows them.
WString FieldMessage(FieldCheck check, bool whole, WStringView min, WStringView max);

// The four unit types in the pages' order, with their profile names and ".frt" header tags.
constexpr std::array<const char16_t*, 4> kUnitTypeNames = {u"Angular", u"Linear", u"Temperature",
                                                           u"Pressure"};
constexpr std::array<const char16_t*, 4> kUnitTags = {u"#W", u"#L", u"#T", u"#P"};

struct FormatUnits {
    std::array<WString, 4> texts;  // the format's unit text of each type
    std::array<int, 4> listed{};   // its index among the profile's units, -1 when not listed
    bool instrument = false;       // none is listed ("0" each): the instrument's own units
};

// The format's units against the profile's lists.
FormatUnits ReadFormatUnits(CDocFormat& doc, const CROSMETProfile& profile);

// The unit text of type `type` to store: "0" for the instrument's units; else the value of the
// profile's unit `chosen`, or the format's own text when no unit is chosen.
WString UnitToStore(const CROSMETProfile& profile, size_t type, bool instrument, int chosen,
                    const WString& original);

}  // namespace rosmet
