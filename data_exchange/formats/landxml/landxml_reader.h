#pragma once
// Reads a job that an instrument delivered as LandXML 1.1. The file is outside input: what it
// lacks, or gives in a form the reader does not know, stays empty or zero; nothing fails.
#include <string>
#include <vector>

#include "data_exchange/formats/landxml/landxml_job.h"
#include "data_exchange/formats/xml/xml_document.h"

namespace formats {

// 0 when the file does not exist (the job is empty), else 1, also for a file that is not XML.
int ReadLandXmlJob(LandXmlJob& job, const std::string& path);

// Section readers; each starts from the document element of its own copy of the document.
int ReadLandXmlUnits(LandXmlUnits& units, CXmlDocument document);
int ReadLandXmlInstrument(LandXmlInstrument& instrument, CXmlDocument document);
int ReadLandXmlCorrectionSets(std::vector<LandXmlCorrectionSet>& sets, int& count,
                              CXmlNode instrumentDetails);
int ReadLandXmlPoints(std::vector<LandXmlPoint>& points, int& count, CXmlDocument document);
// Uses the job's point list to complete the targets of raw observations.
int ReadLandXmlSetups(std::vector<LandXmlSetup>& setups, int& count, CXmlDocument document,
                      const LandXmlJob& job);
int ReadLandXmlEdmSettings(LandXmlEdmSettings& edm, CXmlNode feature);

// The last "Survey" element whose header has no name, or an empty node when Surveys were seen
// but none qualified; without any "Survey", the first child named Survey by its local name.
CXmlNode ChooseSurvey(const CXmlDocument& document);

// Northing, easting, elevation from the text of a point element: fields split at runs of
// white space; one field is the elevation alone, two are northing and easting, and a missing
// value is kNoValue; no text at all gives northing and easting kNoValue and elevation 0.0.
// TRUE for up to three fields; more give FALSE and leave `values` untouched.
bool ParseCoordinateText(double values[3], const std::string& text);

}  // namespace formats
