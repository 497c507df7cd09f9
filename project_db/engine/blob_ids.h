/*
 * Holds the names and type numbers under which settings blobs are stored, as constants only. A
 * blob is addressed by an id string together with a type number. The named constants at the end
 * spell out the first five table entries again, so a change to one of those ids has to be made in
 * both places.
 */
#pragma once
// The blob ids the library knows, in their order. An id names one settings structure: the part
// before the upper-case suffix the tool or sheet, the suffix the kind (type 1 SETTINGS,
// 2 STATISTICS, 3 RECENTVALUES).
#include <cstdint>

// The type is a number of its own and cannot always be worked out from the id: suffixes such as
// CONFIGURATION or PARAMETERS match none of these three names.
inline constexpr int32_t kBlobTypeSettings = 1;
inline constexpr int32_t kBlobTypeStatistics = 2;
inline constexpr int32_t kBlobTypeRecentValues = 3;

// The array takes its length from the list and has no null entry at the end, so loop over it by
// range or std::size. Keep the comma after each entry: without it the compiler joins two
// neighbouring strings into one id.
inline constexpr const char* kBlobIds[] = {
    "projectSETTINGS",
    "projectSTATISTICS",
    "projectRECENTVALUES",
    "projectASSIGN_SETTINGS",
    "filearchiveRECENTVALUES",
    "adjustSTOCHASTICCONTROL",
    "adjustSTOCHASTICSTANDARD",
    "adjustSTOCHASTICCENTRING",
    "adjustSTOCHASTICKNOWNSTATION",
    "adjustSTOCHASTICTESTCRIT",
    "adjustSTOCHASTICCOORDSYSTEM",
    "adjustSTOCHASTICLOGFILE",
    "adjustTERRVERTICALREFRACTION",
    "adjustTERRAZIMUTHOFFSET",
    "adjustTERRSCALEFACTOR",
    "adjustDATACREATIONOBS",
    "adjustDATACREATIONSETUP",
    "coordanalysisOUTLIERDETECTION",
    "coordanalysisCOORDTYPE",
    "coordanalysisMATCHSTRATEGY",
    "datummapOUTLIERDETECTION",
    "datummapPARAMETERS",
    "datummapCLASSICAL3D",
    "geoviewACCURACY",
    "geoviewCOLOR",
    "geoviewFONT",
    "geoviewGRID",
    "geoviewVIEW",
    "corepointsetuppageRECENTVALUES",
    "corepointpropsheetRECENTVALUES",
    "manualselectionstylescolorsSETTINGS",
    "dataprocparageneralSETTINGS",
    "dataprocparaextendedSETTINGS",
    "dataprocparaautoprocSETTINGS",
    "dataprocparasppSETTINGS",
    "dataprocparadatafilterSETTINGS",
    "caddisGFileRECENTVALUES",
    "caddisVexExpRECENTVALUES",
    "caddisUserSettingsRECENTVALUES",
    "caddisVexImportRECENTVALUES",
    "caddisUserImportRECENTVALUES",
    "coordsetSETTINGS",
    "coordsetSTATISTICS",
    "coordsetRECENTVALUES",
    "coordsetpointpropsheetRECENTVALUES",
    "coordsetpointviewCONFIGURATION",
    "crdspointpropsheetCONFIGURATION",
    "crdsysproppageRECENTVALUES",
    "crdsysselectionRECENTVALUES",
    "crdsysselectionVEXASCII",
    "crdsysselectionUSERASCII",
    "geoidproppageRECENTVALUES",
    "projTMproppageRECENTVALUES",
    "projUTMproppageRECENTVALUES",
    "projOMproppageRECENTVALUES",
    "projRSOproppageRECENTVALUES",
    "trans2DproppageRECENTVALUES",
    "trans3DproppageRECENTVALUES",
    "zoneTMproppageRECENTVALUES",
    "zoneOMproppageRECENTVALUES",
    "manualselectiongeneralSETTINGS",
    "manualselectionCONFIGURATION",
    "corepointviewCONFIGURATION",
    "corepointpropsheetCONFIGURATION",
    "obstructionRECENTVALUES",
    "siteRECENTVALUES",
};

// The five the project and archive views use, each with its fixed type.
inline constexpr const char* kProjectSettingsBlob = "projectSETTINGS";
// Same text as kBlobIds[1]. Compare ids by content, not by pointer, since equal literals need not
// share an address.
inline constexpr const char* kProjectStatisticsBlob = "projectSTATISTICS";
inline constexpr const char* kProjectRecentValuesBlob = "projectRECENTVALUES";
// Here the suffix is ASSIGN_SETTINGS, which keeps this id distinct from projectSETTINGS although
// both start with project.
inline constexpr const char* kProjectAssignSettingsBlob = "projectASSIGN_SETTINGS";
// The fifth table entry, at index 4, and the only one of these constants whose id does not start
// with project.
inline constexpr const char* kFileArchiveRecentValuesBlob = "filearchiveRECENTVALUES";
