#pragma once
// The numbers of the project database views: strings, menus, dialog templates, controls and
// commands, and the blob keys the views read and write.
#include <cstdint>

namespace merrow_views {

// Strings.
enum StringId : unsigned {
    IDS_NEW_PROJECT = 102,
    IDS_PROJECT_PROPERTIES = 103,
    IDS_CONTENTS = 104,
    IDS_DATE_FORMAT = 61446,
    IDS_PROJECT_MANAGEMENT = 61447,
    IDS_TIMESPAN_FORMAT = 61448,
    IDS_COPY_TO = 61457,
    IDS_MOVE_TO = 61458,
    IDS_PROJECT_NAME_LABEL = 61459,
    IDS_POINTS = 61460,
    IDS_ANTENNAS = 61461,
};

// Menus.
enum MenuId : int {
    IDR_PROJECT_TREE = 130,
    IDR_PROJECT_LIST = 131,
};

// Dialog templates of the project sheet's pages.
enum DialogId : int {
    IDD_PROJECT_GENERAL = 103,
    IDD_PROJECT_COORDINATES = 104,
    IDD_PROJECT_DICTIONARY = 105,
};

// Controls of the general page (103).
enum GeneralControl : int {
    IDC_NAME = 1000,
    IDC_LOCATION = 1001,
    IDC_MINUTES = 1007,
    IDC_HOURS = 1008,
    IDC_CREATED = 1021,
    IDC_LAST_USED = 1022,
    IDC_LAST_ARCHIVED = 1023,
    IDC_CREATED_LABEL = 1029,
    IDC_LAST_USED_LABEL = 1030,
    IDC_LAST_ARCHIVED_LABEL = 1031,
    IDC_TIME_ZONE_LABEL = 1032,
    IDC_MINUTES_LABEL = 1033,
    IDC_HOURS_LABEL = 1034,
};

// Controls of the coordinates page (104).
enum CoordinateControl : int {
    IDC_ELLIPSOID = 1001,
    IDC_PROJECTION = 1002,
    IDC_TRANSFORMATION = 1003,
    IDC_GEOID_MODEL = 1004,
    IDC_VIEW_SYSTEMS = 1010,
    IDC_POSITION_LIMIT = 1011,
    IDC_HEIGHT_LIMIT = 1012,
    IDC_COORD_SYSTEMS = 1024,
};

// Controls of the dictionary page (105).
enum DictionaryControl : int {
    IDC_NOTE = 1014,
    IDC_MANAGER = 1015,
    IDC_CLIENT = 1016,
    IDC_STREET = 1017,
    IDC_MAP_REFERENCE = 1018,
    IDC_PRINT_HEADER = 1019,
    IDC_PRINT_FOOTER = 1020,
};

// Commands of the project list's menus (menu 131) and of the tree's nodes (menu 130).
enum Command : unsigned {
    ID_PROJECT_COPY = 32776,
    ID_PROJECT_MOVE = 32777,
    ID_PROJECT_MODIFY = 32787,
    ID_PROJECT_DELETE = 32788,
    ID_PROJECT_SAVE_AS = 32789,
    ID_PROJECT_NEW = 32790,
    ID_PROJECT_UPDATE = 32791,
    ID_PROJECT_MERGE = 32792,
    ID_PROJECT_BACKUP = 32794,
    ID_HEADER_VIEW = 32816,
    ID_HEADER_HIDE = 32817,
    ID_PROJECT_PROPERTIES = 32819,
    ID_PROJECT_OPEN = 32875,
    ID_TREE_GENERAL = 32773,
    ID_TREE_POINTS = 32778,
    ID_TREE_ANTENNAS = 32781,
    ID_TREE_DICTIONARY = 136,
    ID_TREE_STATISTICS = 137,
    ID_TREE_COORDINATES = 138,
};

// Database task numbers.
enum TaskNumber : int {
    kCoordSystemTask = 3,
    kCorePointTask = 5,
    kAntennaTask = 8,
};

// The kind of coordinate systems whose names the views list.
inline constexpr unsigned kCoordSystemNameKind = 0x2001;

// Blob keys: id text and blob type.
inline constexpr const char* kSettingsBlob = "projectSETTINGS";
inline constexpr int32_t kSettingsBlobType = 1;
inline constexpr const char* kStatisticsBlob = "projectSTATISTICS";
inline constexpr int32_t kStatisticsBlobType = 2;
inline constexpr const char* kRecentValuesBlob = "projectRECENTVALUES";
inline constexpr int32_t kRecentValuesBlobType = 3;

}  // namespace merrow_views
