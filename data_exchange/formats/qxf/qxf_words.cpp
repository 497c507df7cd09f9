/*
 * Turns the points, setups and observations of a LandXML job into the words and lines of a QXF
 * file. A Build function fills the slots of one QXFBlock through the word formatters, taking units
 * and correction sets from QXFJobView, and an Append function then joins the slots into text ended
 * by CR LF. Several formatters leave the slot as it was when their input is empty or unusable, so
 * a block has to be cleared before it takes the next record. A slot that stays empty adds nothing
 * to the line. Observation numbers run through a counter the caller owns and passes from block to
 * block.
 */
#include "data_exchange/formats/qxf/qxf_words.h"

#include <cmath>
#include <cstdlib>

#include "platform/c_locale.h"

namespace formats {

namespace {

// Lengths go out as integers of the fifth decimal: 12.345 becomes 1234500.
constexpr int kLengthDecimals = 5;
// A ddd.mmss angle is added as the integer dddmmsst (tenths of seconds in the last digit), since
// the digits of the double itself are not exact: 137.42 x 100 is 13741.99999... in binary.
constexpr double kTenthsPerDegree = 100000.0;
// Beyond this the angle word cannot hold the sum anyway; the double sum is then passed on as is.
constexpr double kMaxPackedAngle = 1e11;

// Rounding restores the intended digits: 137.42 gives 13742000 although the product may fall just
// below it. The caller keeps the input under kMaxPackedAngle, so the result stays within about
// 1e16 and fits a long long.
long long PackedTenths(double packed) {
    return std::llround(packed * kTenthsPerDegree);
}

// Digits split toward zero, as for the fractional parts of a negative angle; seconds and minutes
// carry into the next place, and the sum wraps once at the full circle.
long long AddPackedAngles(long long a, long long b) {
    // The last three digits are seconds in tenths, so 600 is a full minute; the two digits above
    // them are the minutes.
    const long long secondsSum = a % 1000 + b % 1000;
    const bool secondsCarry = secondsSum >= 600;
    const bool minutesCarry = (a / 1000) % 100 + (b / 1000) % 100 + (secondsCarry ? 1 : 0) >= 60;
    long long sum = a + b;
    // A carry skips the unused part of the place: 600 tenths become 1000, hence +400, and 60
    // minutes (60000) become one degree (100000), hence +40000. For 10.3040 + 0.3030 the plain sum
    // 1060700 has 700 tenths and, with the carry, 61 minutes; adding both gives 1101100, which is
    // 11.0110.
    if (secondsCarry) sum += 400;
    if (minutesCarry) sum += 40000;
    if (sum >= 360 * 100000LL) sum -= 360 * 100000LL;
    return sum;
}

// Linear search for the first match. Index 0 marks the unnamed slots in kWords and would find the
// first of them instead of aborting, so callers pass real word numbers.
size_t SlotOf(int index) {
    for (size_t i = 0; i < QXFBlock::kWords.size(); ++i) {
        if (QXFBlock::kWords[i] == index) return i;
    }
    std::abort();  // a word the block has no slot for is a programming error
}

// The text right-aligned in the data field, filled with "0"; a longer text keeps its first
// characters so that the word keeps its width.
std::string DataField(std::string_view text, bool longForm) {
    const size_t width = longForm ? 16 : 8;
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), '0') + std::string(text);
}

// Without an "@" find returns npos and the whole text is kept; a text that starts with "@" gives
// an empty view. The view points into the argument, so it must be used while that string is alive.
std::string_view BeforeMark(const std::string& text) {
    return std::string_view(text).substr(0, text.find('@'));
}

int AngleDecimals(int angleUnit) {
    return angleUnit == 0 ? 3 : 4;
}

}  // namespace

std::string& QXFBlock::Word(int index) {
    return slots_[SlotOf(index)];
}
const std::string& QXFBlock::Word(int index) const {
    return slots_[SlotOf(index)];
}
// Call this before filling a block again. An empty code or a missing length does not overwrite its
// slot, so the old word would otherwise reappear in the next line.
void QXFBlock::Clear() {
    for (auto& s : slots_) s.clear();
}

char QXFLengthUnitDigit(int distanceUnit) {
    return distanceUnit == 1 ? '7' : '8';
}

char QXFAngleUnitDigit(int angleUnit) {
    if (angleUnit == 0) return '3';
    if (angleUnit == 1) return '4';
    return '2';
}

// The number has at least four digits and grows beyond that. The longest case, a ten-digit number
// with the long field, takes 3 + 10 + 1 + 16 + 1 = 31 characters, which is kMaxQXFWord.
int FormatQXFPointIdWord(std::string& slot, bool withoutNumber, int blockNumber,
                         const std::string& text, bool longForm) {
    slot = withoutNumber ? std::string("*11....+") : platform::CFormat("*11%04d+", blockNumber);
    slot += DataField(BeforeMark(text), longForm);
    slot += ' ';
    return 1;
}

int FormatQXFCodeWord(std::string& slot, const std::string& code, bool longForm) {
    if (code.empty()) return 1;
    slot = "*41....+" + DataField(BeforeMark(code), longForm) + " ";
    return 1;
}

int FormatQXFAttributeWord(std::string& slot, const std::string& text, int index, bool longForm) {
    // Indexes 0 to 7 map to words 42 to 49. Unlike ids and codes, the text is not cut at "@".
    if (index < 0 || index > 7) return 0;
    if (text.empty()) return 1;
    slot = platform::CFormat("4%d....+", index + 2) + DataField(text, longForm) + " ";
    return 1;
}

int FormatQXFLengthWord(std::string& slot, int wordIndex, double value, bool longForm,
                        int distanceUnit, int decimals) {
    if (IsNoValue(value) || !std::isfinite(value)) return 0;
    const double scaled = value * std::pow(10.0, decimals);
    const char sign = scaled >= 0 ? '+' : '-';
    const std::string digits =
        platform::CFormat(longForm ? "%016.0f" : "%08.0f", std::fabs(scaled));
    std::string word =
        platform::CFormat("%02d...%c%c", wordIndex, QXFLengthUnitDigit(distanceUnit), sign) +
        digits + " ";
    // The parts around the digits take 8 characters, so up to 23 digits pass. A value wider than
    // its 8 or 16 digit field is therefore written in full, not cut.
    if (word.size() > kMaxQXFWord) return 0;
    slot = std::move(word);
    return 1;
}

double AddQXFAngles(double angle, double addend, int angleUnit) {
    // The size test also keeps NaN and infinity away from llround, because both comparisons fail
    // for them; they go through the plain sum and are refused later by the word formatter.
    if (angleUnit == 1 && std::fabs(angle) < kMaxPackedAngle &&
        std::fabs(addend) < kMaxPackedAngle) {
        return static_cast<double>(AddPackedAngles(PackedTenths(angle), PackedTenths(addend))) /
               kTenthsPerDegree;
    }
    double sum = angle + addend;
    const double circle = angleUnit == 0 || angleUnit == 1 ? 360.0 : 400.0;
    if (sum >= circle) sum -= circle;
    return sum;
}

int FormatQXFAngleWord(std::string& slot, int wordIndex, double angle, bool longForm, int angleUnit,
                       int decimals, double addend) {
    const double scaled = AddQXFAngles(angle, addend, angleUnit) * std::pow(10.0, decimals) + 0.5;
    // With the scaled value below 1e15, the appended zero gives at most 16 digits, so the long
    // field holds it and the cast cannot overflow.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e15) return 0;
    // Rounds half up for negative sums too, where a plain cut would go toward zero.
    const long long value = static_cast<long long>(std::floor(scaled)) * 10;
    // The sign is taken after rounding, so a small negative angle that rounds to zero gets "+".
    const char sign = value < 0 ? '-' : '+';
    slot = platform::CFormat("%02d.02%c%c", wordIndex, QXFAngleUnitDigit(angleUnit), sign) +
           platform::CFormat(longForm ? "%016lld" : "%08lld", std::llabs(value)) + " ";
    return 1;
}

int FormatQXFCorrectionWord(std::string& slot, double ppm, double reflectorConstant,
                            bool longForm) {
    // Each value carries its own sign; the magnitudes are held to their digit counts.
    auto rounded = [](double v, long limit) {
        // NaN and infinity count as 0, since converting them to long is undefined.
        if (!std::isfinite(v)) return 0L;
        const double r = std::round(v);
        if (r > limit) return limit;
        if (r < -limit) return -limit;
        return static_cast<long>(r);
    };
    const long p = rounded(ppm, 9999);
    const long c = rounded(reflectorConstant * 1000.0, 999);
    // The second sign sits inside the data field: 4 digits, a sign and 3 digits make 8 characters,
    // and the long form puts eight zeros in front to reach 16.
    slot =
        platform::CFormat("51....%c%s%04ld%c%03ld ", p < 0 ? '-' : '+', longForm ? "00000000" : "",
                          std::labs(p), c < 0 ? '-' : '+', std::labs(c));
    return 1;
}

// Keeps a reference to the job and pointers to its correction sets, so the job must outlive the
// view and its corrections must not be moved or resized meanwhile. If two sets share an oID,
// emplace keeps the first.
QXFJobView::QXFJobView(const LandXmlJob& job) : job_(job) {
    for (const auto& set : job.instrument.corrections) corrections_.emplace(set.oID, &set);
}

const LandXmlCorrectionSet* QXFJobView::FindCorrectionSet(int oID) const {
    const auto it = corrections_.find(oID);
    return it == corrections_.end() ? nullptr : it->second;
}

namespace {

// The formatter's result is ignored on purpose of the layout: a length without a value leaves its
// slot empty and the word is absent from the line.
void FillLengths(QXFBlock& block, const QXFJobView& job, bool longForm,
                 std::initializer_list<std::pair<int, double>> words) {
    for (const auto& [index, value] : words) {
        FormatQXFLengthWord(block.Word(index), index, value, longForm, job.Job().units.linearUnit,
                            kLengthDecimals);
    }
}

void FillMeasurement(QXFBlock& block, int& counter, const LandXmlObservation& obs,
                     const LandXmlSetup& setup, const QXFJobView& job, bool longForm) {
    const int angleUnit = job.Job().units.angularUnit;
    // The block takes the counter's present value, and the counter then moves on by one.
    FormatQXFPointIdWord(block.Word(11), false, counter++, obs.target.name, longForm);
    FormatQXFCodeWord(block.Word(41), obs.target.code, longForm);
    for (int i = 0; i < 8; ++i) {
        FormatQXFAttributeWord(block.Word(42 + i), obs.target.attributes[i], i, longForm);
    }
    FillLengths(block, job, longForm,
                {{81, obs.target.easting},
                 {82, obs.target.northing},
                 {83, obs.target.elevation},
                 {87, obs.targetHeight},
                 {31, obs.slopeDistance},
                 {32, obs.horizDistance}});
    FormatQXFAngleWord(block.Word(22), 22, obs.zenithAngle, longForm, angleUnit,
                       AngleDecimals(angleUnit), 0.0);
    // The setup's azimuth is added for normal observations alone; backsight and resection
    // directions are written as measured, apart from the wrap at the full circle.
    FormatQXFAngleWord(block.Word(21), 21, obs.horizAngle, longForm, angleUnit,
                       AngleDecimals(angleUnit),
                       obs.purpose == kPurposeNormal ? setup.orientationAzimuth : 0.0);
    // With no matching correction set, word 51 stays absent, even if the reflector constant is
    // set.
    if (const auto* set = job.FindCorrectionSet(obs.edm.correctionRef)) {
        FormatQXFCorrectionWord(block.Word(51), set->atmosphericPPM + set->individualPPM,
                                obs.edm.reflectorConstant, longForm);
    }
}

void AppendWords(std::string& out, const QXFBlock& block, std::initializer_list<int> words) {
    for (int index : words) out += block.Word(index);
}

}  // namespace

int BuildQXFStationBlock(QXFBlock& block, const LandXmlPoint& point, const QXFJobView& job,
                         bool longForm) {
    // Other roles return before anything is written, so the block is unchanged.
    if (point.role != kRoleControlPoint) return 0;
    FormatQXFPointIdWord(block.Word(11), true, 0, point.oID, longForm);
    FormatQXFCodeWord(block.Word(41), point.data.code, longForm);
    FillLengths(block, job, longForm,
                {{84, point.data.easting}, {85, point.data.northing}, {86, point.data.elevation}});
    return 1;
}

int BuildQXFSetupBlock(QXFBlock& block, const LandXmlSetup& setup, const QXFJobView& job,
                       bool longForm) {
    FormatQXFPointIdWord(block.Word(11), true, 0, setup.instrumentPoint.name, longForm);
    FillLengths(block, job, longForm,
                {{84, setup.instrumentPoint.easting},
                 {85, setup.instrumentPoint.northing},
                 {86, setup.instrumentPoint.elevation},
                 {88, setup.instrumentHeight}});
    return 1;
}

int BuildQXFObservationBlock(QXFBlock& block, int& counter, const LandXmlObservation& observation,
                             const LandXmlSetup& setup, const QXFJobView& job, bool longForm) {
    // The purpose is tested before FillMeasurement, so a refused record uses up no block number.
    if (observation.purpose != kPurposeNormal && observation.purpose != kPurposeBacksight) return 0;
    FillMeasurement(block, counter, observation, setup, job, longForm);
    return 1;
}

int BuildQXFResectionBlock(QXFBlock& block, int& counter, const LandXmlObservation& observation,
                           const LandXmlSetup& setup, const QXFJobView& job, bool longForm) {
    if (observation.purpose != kPurposeResection) return 0;
    FillMeasurement(block, counter, observation, setup, job, longForm);
    return 1;
}

int BuildQXFPointBlock(QXFBlock& block, const LandXmlPoint& point, const QXFJobView& job,
                       bool longForm) {
    FormatQXFPointIdWord(block.Word(11), true, 0, point.oID, longForm);
    FormatQXFCodeWord(block.Word(41), point.data.code, longForm);
    FillLengths(block, job, longForm,
                {{81, point.data.easting}, {82, point.data.northing}, {83, point.data.elevation}});
    return 1;
}

void AppendQXFStationLine(std::string& out, const QXFBlock& block) {
    AppendWords(out, block, {11, 41, 84, 85, 86});
    out += "\r\n";
}

void AppendQXFSetupLine(std::string& out, const QXFBlock& block) {
    // Slot order is line order here, and the unnamed slots are empty and add nothing.
    for (const auto& slot : block.Slots()) out += slot;
    out += "\r\n";
}

void AppendQXFObservationLines(std::string& out, const QXFBlock& block) {
    // The code and its attributes form a line of their own before the measurement; without a code
    // that line is left out, attributes included.
    if (!block.Word(41).empty()) {
        AppendWords(out, block, {41, 42, 43, 44, 45, 46, 47, 48, 49});
        out += "\r\n";
    }
    AppendWords(out, block, {11, 21, 22, 31, 32, 51, 81, 82, 83, 84, 85, 86, 87, 88});
    out += "\r\n";
}

// Unlike an observation, a point has its code inside the single line, after word 51, and attribute
// words are not written.
void AppendQXFPointLine(std::string& out, const QXFBlock& block) {
    AppendWords(out, block, {11, 21, 22, 31, 32, 51, 41, 81, 82, 83, 84, 85, 86, 87, 88});
    out += "\r\n";
}

}  // namespace formats
