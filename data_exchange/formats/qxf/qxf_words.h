#pragma once
// QXF words as the program writes them from a job: "*11....+0000000000000042 " and the like.
// Each word is an index, an information field, a sign and a zero-filled data field of 8 (short
// form) or 16 (long form) characters, followed by one blank.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "data_exchange/formats/landxml/landxml_job.h"

namespace formats {

// A word never exceeds this many characters; a value that does not fit is left out.
inline constexpr std::size_t kMaxQXFWord = 31;

// The 26 word slots of one block, in line order. An empty slot is an absent word.
class QXFBlock {
public:
    static constexpr std::array<int, 26> kWords = {11, 21, 22, 31, 32, 0,  51, 0,  0,
                                                   41, 42, 43, 44, 45, 46, 47, 48, 49,
                                                   81, 82, 83, 84, 85, 86, 87, 88};
    // The slot of word `index` (one of kWords, not 0).
    std::string& Word(int index);
    const std::string& Word(int index) const;
    const std::array<std::string, 26>& Slots() const { return slots_; }
    void Clear();

private:
    std::array<std::string, 26> slots_;
};

// Length unit digit for the job's linear unit (0 metres "8", 1 feet "7"), angle unit digit for
// its angular unit (0 decimal degrees "3", 1 ddd.mmss "4", otherwise gon "2").
char QXFLengthUnitDigit(int distanceUnit);
char QXFAngleUnitDigit(int angleUnit);

// Word formatters. Each returns 1 when it wrote a word or an empty input left the slot empty.
int FormatQXFPointIdWord(std::string& slot, bool withoutNumber, int blockNumber,
                         const std::string& text, bool longForm);
int FormatQXFCodeWord(std::string& slot, const std::string& code, bool longForm);
int FormatQXFAttributeWord(std::string& slot, const std::string& text, int index, bool longForm);
// 0 and the slot untouched for a "no value" length, or one too large for a word.
int FormatQXFLengthWord(std::string& slot, int wordIndex, double value, bool longForm,
                        int distanceUnit, int decimals);
// 0 and the slot untouched only for an angle that is not a finite number of sensible size.
int FormatQXFAngleWord(std::string& slot, int wordIndex, double angle, bool longForm, int angleUnit,
                       int decimals, double addend);
int FormatQXFCorrectionWord(std::string& slot, double ppm, double reflectorConstant, bool longForm);

// Angle sum in the unit's own arithmetic, wrapped once at the full circle.
double AddQXFAngles(double angle, double addend, int angleUnit);

// The job with the look-ups the block builders need, made once per output file.
class QXFJobView {
public:
    explicit QXFJobView(const LandXmlJob& job);
    const LandXmlJob& Job() const { return job_; }
    const LandXmlCorrectionSet* FindCorrectionSet(int oID) const;

private:
    const LandXmlJob& job_;
    std::unordered_map<int, const LandXmlCorrectionSet*> corrections_;
};

// Block builders: each fills the zeroed block from one record of the job and returns 1, or 0
// when the record is not of the kind the block takes. Observation blocks take the counter as
// their number and increase it.
int BuildQXFStationBlock(QXFBlock& block, const LandXmlPoint& point, const QXFJobView& job,
                         bool longForm);
int BuildQXFSetupBlock(QXFBlock& block, const LandXmlSetup& setup, const QXFJobView& job,
                       bool longForm);
int BuildQXFObservationBlock(QXFBlock& block, int& counter, const LandXmlObservation& observation,
                             const LandXmlSetup& setup, const QXFJobView& job, bool longForm);
int BuildQXFResectionBlock(QXFBlock& block, int& counter, const LandXmlObservation& observation,
                           const LandXmlSetup& setup, const QXFJobView& job, bool longForm);
int BuildQXFPointBlock(QXFBlock& block, const LandXmlPoint& point, const QXFJobView& job,
                       bool longForm);

// Lines of a filled block, each ended by CR LF, appended to `out`.
void AppendQXFStationLine(std::string& out, const QXFBlock& block);
void AppendQXFSetupLine(std::string& out, const QXFBlock& block);
void AppendQXFObservationLines(std::string& out, const QXFBlock& block);
void AppendQXFPointLine(std::string& out, const QXFBlock& block);

}  // namespace formats
