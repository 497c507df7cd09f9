/*
 * Turns a LandXML document into plain job records, section by section. Units and points are found
 * directly below the document element, while the instrument and the setups come from the Survey
 * that ChooseSurvey picks. Points must be read before setups, because each observation is
 * completed from the point list by name. Stored texts pass through Cut and coordinates through
 * ParseCoordinateText, so the length limit and the marking of missing values each have one place.
 * Elements, labels and values that are not recognised are skipped or leave the field as it was.
 */
#include "data_exchange/formats/landxml/landxml_reader.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "platform/c_locale.h"

namespace formats {

namespace {

// Counts bytes, not characters: a text of 200 bytes keeps its first 127, and one of exactly 127 is
// unchanged.
std::string Cut(std::string text) {
    if (text.size() > kMaxJobText) text.resize(kMaxJobText);
    return text;
}

std::string Text(const CXmlNode& node, const char* name) {
    return Cut(node.GetAttributeString(name));
}

// Visits the element children in document order; a list the wrapper cannot give counts as no
// children.
template <typename Visit>
void ForEachChild(const CXmlNodeList& list, Visit visit) {
    // A count of zero or below ends the loop before the first item is fetched.
    const long count = list.GetCount();
    for (long i = 0; i < count; ++i) {
        CXmlNode child = list.GetItem(i);
        visit(child);
    }
}

template <typename Visit>
void ForEachChild(const CXmlNode& node, Visit visit) {
    ForEachChild(node.GetChildElements(), visit);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// When the text has more than three fields the parse fails and the coordinates keep what they
// held, 0.0 in a fresh record. That differs from an empty text, which sets northing and easting to
// kNoValue.
void ReadCoordinates(LandXmlPointData& data, const CXmlNode& element) {
    double values[3] = {};
    if (ParseCoordinateText(values, element.GetValue())) {
        data.northing = values[0];
        data.easting = values[1];
        data.elevation = values[2];
    }
}

// First point of each name, so that each observation finds its target at once.
class PointsByName {
public:
    explicit PointsByName(const std::vector<LandXmlPoint>& points) {
        index_.reserve(points.size());
        // emplace does not replace an existing key, so of two points with the same name the first
        // in the file stays.
        for (const auto& p : points) index_.emplace(p.data.name, &p);
    }
    const LandXmlPoint* Find(const std::string& name) const {
        const auto it = index_.find(name);
        return it == index_.end() ? nullptr : it->second;
    }

private:
    // The keys are views of the names inside the point list and the values point at its elements.
    // The list must therefore outlive the index and must not grow, shrink or be reordered while
    // the index is in use.
    std::unordered_map<std::string_view, const LandXmlPoint*> index_;
};

// Reads the RawObservation children of one setup and completes each target from the point index.
// The count goes up once for each record pushed, so it equals the list size on return.
void ReadObservations(std::vector<LandXmlObservation>& observations, int& count,
                      const CXmlNode& setup, const PointsByName& points) {
    observations.clear();
    count = 0;
    const CXmlNodeList children = setup.GetChildElements();
    // Other children are counted too, so this is an upper bound. The clamp keeps a negative count
    // from turning into a huge size_t.
    observations.reserve(static_cast<size_t>(std::max(0L, children.GetCount())));
    ForEachChild(children, [&](CXmlNode& child) {
        if (child.GetName() != "RawObservation") return;
        ++count;
        LandXmlObservation obs;
        obs.setupID = Text(child, "setupID");
        obs.targetHeight = child.GetAttributeDouble("targetHeight", 0.0);
        obs.horizAngle = child.GetAttributeDouble("horizAngle", 0.0);
        obs.zenithAngle = child.GetAttributeDouble("zenithAngle", 0.0);
        obs.horizDistance = child.GetAttributeDouble("horizDistance", 0.0);
        obs.slopeDistance = child.GetAttributeDouble("slopeDistance", 0.0);
        obs.directFace = child.GetAttributeBool("directFace", false);
        const std::string purpose = child.GetAttributeString("purpose", "normal");
        // The comparison is exact and case-sensitive: "resection" gives 3, while "Resection" falls
        // through to normal.
        obs.purpose = purpose == "resection"   ? kPurposeResection
                      : purpose == "backsight" ? kPurposeBacksight
                                               : kPurposeNormal;
        // An observation without child elements keeps an empty target name and is not looked up,
        // so it cannot match a point that has no name itself.
        if (child.HasChildElements()) {
            obs.target.name = Text(child.SelectChild("TargetPoint", false), "name");
            if (const LandXmlPoint* p = points.Find(obs.target.name)) {
                // The id comes from the point's oID, because ReadLandXmlPoints stores the
                // identifier there and leaves data.id empty.
                obs.target.id = p->oID;
                obs.target.code = p->data.code;
                obs.target.desc = p->data.desc;
                obs.target.attributes = p->data.attributes;
                obs.target.northing = p->data.northing;
                obs.target.easting = p->data.easting;
                obs.target.elevation = p->data.elevation;
            }
        }
        // Each observation starts from fresh EDM defaults, so settings of the previous one do not
        // carry over.
        ReadLandXmlEdmSettings(obs.edm, child.SelectChild("Feature", false));
        observations.push_back(std::move(obs));
    });
}

// Attribute slot 1 to 8 named by a Feature property label, or -1.
int AttributeSlot(const std::string& label) {
    // The word may stand anywhere in the label. Finding it also proves that the label is not
    // empty, which back() needs.
    if (label.find("Attribute") == std::string::npos) return -1;
    const char last = label.back();
    if (last < '1' || last > '8') return -1;
    // Zero-based, to index the attribute array directly: "Attribute3" gives 2 and "MyAttribute8"
    // gives 7. Only the last character counts, so "Attribute12" gives 1.
    return last - '1';
}

}  // namespace

bool ParseCoordinateText(double values[3], const std::string& text) {
    std::vector<std::string_view> fields;
    const std::string_view all(text);
    size_t i = 0;
    // Each pass skips blanks, then takes one field up to the next blank. For " 1 2 " the fields
    // are "1" and "2", and the trailing blank ends the loop at the break below.
    while (i < all.size()) {
        while (i < all.size() && IsBlank(all[i])) ++i;
        if (i == all.size()) break;
        size_t end = i;
        while (end < all.size() && !IsBlank(all[end])) ++end;
        fields.push_back(all.substr(i, end - i));
        // Leaves before anything is written to the output, and stops at the fourth field however
        // long the text is.
        if (fields.size() > 3) return false;
        i = end;
    }
    auto read = [](std::string_view field) {
        // Only a field that is exactly "I" marks a missing value; the others go through the number
        // parser, where "1,5" reads as 1 and "abc" as 0.
        if (field == "I") return kNoValue;
        return platform::LeadingDouble(field);
    };
    switch (fields.size()) {
        case 0:
            values[0] = values[1] = kNoValue;
            values[2] = 0.0;
            return true;
        case 1:
            values[0] = values[1] = kNoValue;
            values[2] = read(fields[0]);
            return true;
        case 2:
            values[0] = read(fields[0]);
            values[1] = read(fields[1]);
            values[2] = kNoValue;
            return true;
        // Exactly three fields here, since a fourth has already returned false.
        default:
            for (int k = 0; k < 3; ++k) values[k] = read(fields[k]);
            return true;
    }
}

CXmlNode ChooseSurvey(const CXmlDocument& document) {
    CXmlNode root = document.GetDocumentElement();
    bool seen = false;
    CXmlNode chosen;
    ForEachChild(root, [&](CXmlNode& child) {
        if (child.GetName() != "Survey") return;
        seen = true;
        // A Survey without a header also qualifies, because the missing node gives an empty name.
        // One without child elements does not, yet it still counts as seen and so blocks the
        // fallback below.
        if (child.HasChildElements() &&
            child.SelectChild("SurveyHeader", false).GetAttributeString("name").empty()) {
            // Overwritten by each later match, which is how the last qualifying Survey wins.
            chosen = child;
        }
    });
    // Without any element named exactly "Survey", the first child whose local name is Survey
    // stands in, whatever its prefix and header (an absent one reads as no Survey).
    if (!seen) return root.SelectChild("Survey", false);
    return chosen;
}

// Walks the children of Units in order and lets later ones override single settings of earlier
// ones. Returns 0 when there are no children or when a child without any known attribute stops the
// walk; ReadLandXmlJob does not look at the result.
int ReadLandXmlUnits(LandXmlUnits& units, CXmlDocument document) {
    const CXmlNodeList children =
        document.GetDocumentElement().SelectChild("Units", false).GetChildElements();
    const long count = children.GetCount();
    if (count <= 0) return 0;
    struct Attribute {
        const char* name;
        int LandXmlUnits::*field;
        // The position in this array is the code that gets stored, so "grads" at index 2 gives
        // angularUnit 2. Reordering the texts would change the meaning of stored jobs' units;
        // nullptr fills the unused third place.
        const char* values[3];
    };
    static const Attribute kAttributes[] = {
        {"linearUnit", &LandXmlUnits::linearUnit, {"meter", "foot", nullptr}},
        {"areaUnit", &LandXmlUnits::areaUnit, {"squareMeter", "squareFoot", nullptr}},
        {"volumeUnit", &LandXmlUnits::volumeUnit, {"cubicMeter", "cubicFeet", nullptr}},
        {"angularUnit",
         &LandXmlUnits::angularUnit,
         {"decimal degrees", "decimal dd.mm.ss", "grads"}},
        {"temperatureUnit", &LandXmlUnits::temperatureUnit, {"celsius", "fahrenheit", nullptr}},
        {"pressureUnit", &LandXmlUnits::pressureUnit, {"HPA", "inchHG", nullptr}},
    };
    for (long i = 0; i < count; ++i) {
        const CXmlNode child = children.GetItem(i);
        units.unitSystem = Cut(child.GetName());
        // Counts down once per absent attribute and reaches 0 when all six are absent. The start
        // value must equal the number of entries in kAttributes.
        int missing = 6;
        for (const auto& a : kAttributes) {
            const std::string text = child.GetAttributeString(a.name);
            if (text.empty()) {
                --missing;
                continue;
            }
            for (int code = 0; code < 3; ++code) {
                // A text that matches no entry changes nothing: "grads" in one child followed by
                // "Grads" in the next leaves the code at 2.
                if (a.values[code] && text == a.values[code]) units.*a.field = code;
            }
        }
        // What earlier children set stays, and unitSystem already holds the name of this child.
        if (missing == 0) return 0;
    }
    return 1;
}

int ReadLandXmlInstrument(LandXmlInstrument& instrument, CXmlDocument document) {
    CXmlNode survey = ChooseSurvey(document);
    CXmlNode details =
        survey.SelectChild("Equipment", false).SelectChild("InstrumentDetails", false);
    // Details without child elements are treated as absent: even their own id and model are not
    // read, and the correction list is emptied.
    if (!details.HasChildElements()) {
        instrument.corrections.clear();
        instrument.correctionCount = 0;
        return 1;
    }
    instrument.id = Text(details, "id");
    instrument.manufacturer = Text(details, "manufacturer");
    instrument.model = Text(details, "model");
    // The current value is passed as the default, so an absent attribute leaves the field alone.
    instrument.serialNumber = details.GetAttributeInt("serialNumber", instrument.serialNumber);
    instrument.horizCollimation =
        details.GetAttributeDouble("horizCollimation", instrument.horizCollimation);
    instrument.vertCollimation =
        details.GetAttributeDouble("vertCollimation", instrument.vertCollimation);
    ReadLandXmlCorrectionSets(instrument.corrections, instrument.correctionCount, details);
    return 1;
}

// Makes one set for each child element whatever its name, including a child without a Feature,
// whose set keeps its zeros.
int ReadLandXmlCorrectionSets(std::vector<LandXmlCorrectionSet>& sets, int& count,
                              CXmlNode instrumentDetails) {
    sets.clear();
    count = 0;
    struct Field {
        const char* label;
        double LandXmlCorrectionSet::*field;
    };
    static const Field kFields[] = {
        {"referenceRadius", &LandXmlCorrectionSet::referenceRadius},
        {"offsetCentralMeridian", &LandXmlCorrectionSet::offsetCentralMeridian},
        {"scaleFactorCentralMeridian", &LandXmlCorrectionSet::scaleFactorCentralMeridian},
        {"dryTemperature", &LandXmlCorrectionSet::dryTemperature},
        {"wetTemperature", &LandXmlCorrectionSet::wetTemperature},
        {"pressure", &LandXmlCorrectionSet::pressure},
        {"refractionCoefficient", &LandXmlCorrectionSet::refractionCoefficient},
        {"atmosphericPPM", &LandXmlCorrectionSet::atmosphericPPM},
        {"projectionPPM", &LandXmlCorrectionSet::projectionPPM},
        {"heightReductionPPM", &LandXmlCorrectionSet::heightReductionPPM},
        {"individualPPM", &LandXmlCorrectionSet::individualPPM},
    };
    ForEachChild(instrumentDetails, [&](CXmlNode& child) {
        ++count;
        LandXmlCorrectionSet set;
        ForEachChild(child.SelectChild("Feature", false), [&](CXmlNode& property) {
            const std::string label = property.GetAttributeString("label");
            // oID is an int and does not fit the table of double members, so it is handled first.
            if (label == "oID") {
                set.oID = property.GetAttributeInt("value", set.oID);
                return;
            }
            for (const auto& f : kFields) {
                if (label == f.label) {
                    // A label that occurs twice takes the later value: pressure 1013.2 and then
                    // 990 gives 990. The element name is not checked here, unlike in
                    // ReadLandXmlPoints.
                    set.*f.field = property.GetAttributeDouble("value", set.*f.field);
                    return;
                }
            }
        });
        sets.push_back(set);
    });
    return 1;
}

// Appends the points of all CgPoints groups to one list, in file order. A Feature is a sibling
// that follows its point, not a child of it, so the current point is the last one pushed.
int ReadLandXmlPoints(std::vector<LandXmlPoint>& points, int& count, CXmlDocument document) {
    points.clear();
    count = 0;
    ForEachChild(document.GetDocumentElement(), [&](CXmlNode& group) {
        if (group.GetName() != "CgPoints") return;
        // A Feature before the group's first point belongs to no point and is dropped.
        LandXmlPoint scratch;
        bool haveCurrent = false;
        const CXmlNodeList children = group.GetChildElements();
        // Room for the group, growing at least twofold so that many small groups stay linear.
        const size_t needed =
            points.size() + static_cast<size_t>(std::max(0L, children.GetCount()));
        // Reserving the exact need for each group would copy the whole list every time. With 100
        // points in a capacity of 100, a group of one child asks for 101 and gets 200.
        if (needed > points.capacity()) points.reserve(std::max(needed, 2 * points.capacity()));
        ForEachChild(children, [&](CXmlNode& child) {
            const std::string name = child.GetName();
            if (name == "CgPoint") {
                ++count;
                LandXmlPoint p;
                p.data.name = Text(child, "name");
                p.oID = Text(child, "oID");
                p.data.code = Text(child, "code");
                p.data.desc = Text(child, "desc");
                ReadCoordinates(p.data, child);
                const std::string role = child.GetAttributeString("role");
                // An absent or unknown role becomes kRoleOther, although a default-constructed
                // point starts as a control point.
                p.role = role == "measured"        ? kRoleMeasured
                         : role == "control point" ? kRoleControlPoint
                                                   : kRoleOther;
                points.push_back(std::move(p));
                haveCurrent = true;
            } else if (name == "Feature") {
                // haveCurrent is reset for each group, so a leading Feature cannot alter the last
                // point of the group before. The reference stays valid because nothing is pushed
                // while the Feature is being read.
                LandXmlPoint& current = haveCurrent ? points.back() : scratch;
                ForEachChild(child, [&](CXmlNode& property) {
                    if (property.GetName() != "Property") return;
                    const int slot = AttributeSlot(property.GetAttributeString("label"));
                    if (slot >= 0) current.data.attributes[slot] = Text(property, "value");
                });
            }
        });
    });
    return 1;
}

int ReadLandXmlSetups(std::vector<LandXmlSetup>& setups, int& count, CXmlDocument document,
                      const LandXmlJob& job) {
    setups.clear();
    count = 0;
    const CXmlNode survey = ChooseSurvey(document);
    if (!survey.HasChildElements()) return 1;
    // Built once for all setups, so each target costs a hash lookup instead of a pass over the
    // points.
    const PointsByName points(job.points);
    ForEachChild(survey, [&](CXmlNode& child) {
        if (child.GetName() != "InstrumentSetup") return;
        LandXmlSetup setup;
        setup.id = Text(child, "id");
        setup.instrumentDetailsID = Text(child, "instrumentDetailsID");
        // The cut to 127 bytes comes first, then the cut at the mark: "12@A" is stored as "12".
        setup.stationName = CutAtMark(Text(child, "stationName"));
        setup.instrumentHeight = child.GetAttributeDouble("instrumentHeight", 0.0);
        setup.orientationAzimuth = child.GetAttributeDouble("orientationAzimuth", 0.0);
        const CXmlNode station = child.SelectChild("InstrumentPoint", false);
        setup.instrumentPoint.id = Text(station, "pntRef");
        setup.instrumentPoint.name = Text(station, "name");
        // Without an InstrumentPoint the text is empty, so northing and easting become kNoValue
        // and elevation 0.0.
        ReadCoordinates(setup.instrumentPoint, station);
        ReadObservations(setup.observations, setup.observationCount, child, points);
        setups.push_back(std::move(setup));
        ++count;
    });
    return 1;
}

int ReadLandXmlEdmSettings(LandXmlEdmSettings& edm, CXmlNode feature) {
    ForEachChild(feature, [&](CXmlNode& property) {
        const std::string label = property.GetAttributeString("label");
        if (label == "KRVCorrectionRef") {
            edm.correctionRef = property.GetAttributeInt("value", edm.correctionRef);
        } else if (label == "EDMType") {
            const std::string type = property.GetAttributeString("value");
            // An unknown type, such as "laser", keeps the value already set, which is reflector
            // for a fresh record.
            if (type == "reflector") edm.edmType = kEdmReflector;
            if (type == "reflectorLess") edm.edmType = kEdmReflectorLess;
        } else if (label == "reflectorName") {
            edm.reflectorName = Text(property, "value");
        } else if (label == "reflectorConstant") {
            edm.reflectorConstant = property.GetAttributeDouble("value", edm.reflectorConstant);
        }
    });
    return 1;
}

int ReadLandXmlJob(LandXmlJob& job, const std::string& path) {
    // Resetting first means that a reused job keeps nothing from its previous file, even when the
    // new one does not exist.
    job = LandXmlJob{};
    if (!CXmlDocument::FileExists(path)) return 0;
    CXmlDocument document;
    document.Load(path);  // a file that does not parse reads as a document without elements
    ReadLandXmlUnits(job.units, document);
    ReadLandXmlPoints(job.points, job.pointCount, document);
    ReadLandXmlInstrument(job.instrument, document);
    // Needs the finished point list. The job is passed both as target and as source, which works
    // because the setup reader empties and fills job.setups but reads only job.points through the
    // const reference.
    ReadLandXmlSetups(job.setups, job.setupCount, document, job);
    return 1;
}

}  // namespace formats
