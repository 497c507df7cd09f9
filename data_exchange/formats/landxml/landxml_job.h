#pragma once
// One measurement job as read from a LandXML file: only what the conversions use. Texts hold
// at most kMaxJobText Windows-1252 bytes; angles, lengths, temperatures and pressures are kept
// in the units that `units` names, unconverted.
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace formats {

// A coordinate that the file marks as not given.
inline constexpr double kNoValue = -999999999.0;
inline bool IsNoValue(double value) {
    return std::fabs(value - kNoValue) <= 0.1;
}

// Texts of the job records keep their first 127 bytes (they were fixed 128-byte fields).
inline constexpr std::size_t kMaxJobText = 127;

struct LandXmlUnits {
    std::string unitSystem;   // name of the "Units" child read last
    int linearUnit = 0;       // 0 meter, 1 foot
    int areaUnit = 0;         // 0 squareMeter, 1 squareFoot
    int volumeUnit = 0;       // 0 cubicMeter, 1 cubicFeet
    int angularUnit = 0;      // 0 decimal degrees, 1 ddd.mmss, 2 grads
    int temperatureUnit = 0;  // 0 celsius, 1 fahrenheit
    int pressureUnit = 0;     // 0 HPA, 1 inchHG
};

struct LandXmlCorrectionSet {
    int oID = 0;
    double referenceRadius = 0.0;
    double offsetCentralMeridian = 0.0;
    double scaleFactorCentralMeridian = 0.0;
    double dryTemperature = 0.0;
    double wetTemperature = 0.0;
    double pressure = 0.0;
    double refractionCoefficient = 0.0;
    double atmosphericPPM = 0.0;
    double projectionPPM = 0.0;
    double heightReductionPPM = 0.0;
    double individualPPM = 0.0;
};

struct LandXmlInstrument {
    std::string id;
    std::string manufacturer;
    std::string model;
    int serialNumber = 0;
    double horizCollimation = 0.0;
    double vertCollimation = 0.0;
    std::vector<LandXmlCorrectionSet> corrections;
    int correctionCount = 0;
};

struct LandXmlPointData {
    std::string id;
    std::string name;
    std::string code;
    std::string desc;
    std::array<std::string, 8> attributes;  // attribute 1 to 8
    double northing = 0.0;
    double easting = 0.0;
    double elevation = 0.0;
};

enum LandXmlPointRole { kRoleControlPoint = 0, kRoleMeasured = 1, kRoleOther = 2 };

struct LandXmlPoint {
    int role = kRoleControlPoint;
    LandXmlPointData data;
    std::string oID;
};

enum LandXmlEdmType { kEdmReflector = 0, kEdmReflectorLess = 1 };

struct LandXmlEdmSettings {
    int correctionRef = 0;  // oID of a correction set
    int edmType = kEdmReflector;
    std::string reflectorName;
    double reflectorConstant = 0.0;  // metres
};

enum LandXmlPurpose { kPurposeNormal = 0, kPurposeBacksight = 1, kPurposeResection = 3 };

struct LandXmlObservation {
    std::string setupID;
    int purpose = kPurposeNormal;
    double targetHeight = 0.0;
    double horizAngle = 0.0;
    double zenithAngle = 0.0;
    double horizDistance = 0.0;
    double slopeDistance = 0.0;
    bool directFace = false;
    // Name from the file; the rest copied from the job point of that name.
    LandXmlPointData target;
    LandXmlEdmSettings edm;
};

struct LandXmlSetup {
    std::string id;
    std::string instrumentDetailsID;
    std::string stationName;
    double instrumentHeight = 0.0;
    double orientationAzimuth = 0.0;
    LandXmlPointData instrumentPoint;
    std::vector<LandXmlObservation> observations;
    int observationCount = 0;
};

// The counts are kept beside the lists as the readers counted them; FreeJobLists checks them.
struct LandXmlJob {
    LandXmlUnits units;
    std::vector<LandXmlPoint> points;
    int pointCount = 0;
    LandXmlInstrument instrument;
    std::vector<LandXmlSetup> setups;
    int setupCount = 0;
};

// Releases the point, setup (with observation) and correction lists. Returns 1 when the point
// and setup counts matched their lists, else 0.
int FreeJobLists(LandXmlJob& job);

// The text up to its first "@".
std::string CutAtMark(const std::string& text);

}  // namespace formats
