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
    IDS_NEW_ARCHIVE = 105,
    IDS_ARCHIVE_PROPERTIES = 106,
    IDS_RATE_ALL = 61080,  // the observation rates follow: 61081 "1" ... 61092 "60"
    IDS_DATE_FORMAT = 61446,
    IDS_PROJECT_MANAGEMENT = 61447,
    IDS_TIMESPAN_FORMAT = 61448,
    IDS_COPY_TO = 61457,
    IDS_MOVE_TO = 61458,
    IDS_ARCHIVE_MANAGEMENT = 61449,
    IDS_COORD_SET_MANAGEMENT = 61450,
    IDS_TREE_CONTENTS = 61451,
    IDS_GENERAL = 61452,
    IDS_COORD_SET_MANAGEMENT_PAGE = 61453,
    IDS_ASSIGN = 61454,
    IDS_CLOSE = 61455,
    IDS_ASSIGN_BUTTON = 61456,
    IDS_PROJECT_NAME_LABEL = 61459,
    IDS_POINTS = 61460,
    IDS_ANTENNAS = 61461,
    IDS_VIEW_DATA = 61462,
    IDS_OPEN_BUTTON = 61463,
    IDS_OPEN_TITLE = 61464,
    IDS_PROJECTS = 61465,
    IDS_COORD_SETS = 61466,
    IDS_OPEN_PROJECT = 61467,
    IDS_OPEN_COORD_SET = 61468,
};

// Menus.
enum MenuId : int {
    IDR_PROJECT_TREE = 130,
    IDR_PROJECT_LIST = 131,
    IDR_ARCHIVE_TREE = 132,
    IDR_ARCHIVE_LIST = 133,
    IDR_PROJECT_COORD_SET_TREE = 134,
};

// Dialog templates of the pages.
enum DialogId : int {
    IDD_PROJECT_GENERAL = 103,
    IDD_PROJECT_COORDINATES = 104,
    IDD_PROJECT_DICTIONARY = 105,
    IDD_ARCHIVE_GENERAL = 107,
    IDD_VIEW_DATA = 142,
    IDD_ASSIGN_SETTINGS = 143,
    IDD_MANAGEMENT_PAGE = 134,
};

// Controls of the archive page (107).
enum ArchiveControl : int {
    IDC_ARCHIVE_NAME = 1000,
    IDC_ARCHIVE_LOCATION = 1001,
    IDC_ARCHIVE_NOTE = 1014,
    IDC_ARCHIVE_CREATED = 1021,
    IDC_ARCHIVE_CREATED_LABEL = 1029,
};

// Controls of the management page (134) and of the assignment's settings page (143).
enum PageControl : int {
    IDC_VIEW_PLACEHOLDER = 1000,
    IDC_OBSERVATION_RATE = 1005,
    IDC_MERGE_INTERVALS = 1006,
    IDC_GROUND_PLANE = 1007,
};

// The lists that tell a management view of their selected line (its VIEW_ID).
enum ListId : int {
    kNoListId = 0,
    kProjectListId = 1,
    kCoordSetListId = 2,
};

// The button of the sheets that the open and assign sheets rename.
inline constexpr int kApplyButton = 12321;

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

// Commands of the archive list's menus (menu 133); the header's are those of the project list.
enum ArchiveCommand : unsigned {
    ID_ARCHIVE_MODIFY = 32787,
    ID_ARCHIVE_DELETE = 32788,
    ID_ARCHIVE_SAVE_AS = 32789,
    ID_ARCHIVE_NEW = 32790,
    ID_ARCHIVE_PROPERTIES = 32819,
    ID_ARCHIVE_OPEN = 32875,
};

// Window messages the select invokers send to the main window of their thread, with the
// address of the chosen record in the first parameter.
inline constexpr unsigned kProjectSelectedMessage = 0x52E;
inline constexpr unsigned kCoordSetSelectedMessage = 0x52F;

// Database task numbers.
enum TaskNumber : int {
    kProjectDbTask = 1,
    kPatternTask = 2,
    kCoordSystemTask = 3,
    kCoordSetTask = 4,
    kCorePointTask = 5,
    kRawDataTask = 6,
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
inline constexpr const char* kArchiveRecentValuesBlob = "filearchiveRECENTVALUES";
inline constexpr const char* kAssignSettingsBlob = "projectASSIGN_SETTINGS";

}  // namespace merrow_views
